#!/usr/bin/env bash
# link_window_test.sh CORVANE [SHOTS]
# The sample pages with the device's link dropped after a good login and
# brought back, used as a person does under a private Xvfb. Each row has a
# recorder of its own, which the row takes away and brings back when it
# has set up what it checks (away and back, corvane_watch.sh): the page
# says the loss; a request it was waiting for (a PTZ command, a remote test
# and an upgrade, the device's status) is said as unanswered; a button that
# needs the device, pressed while the link is down, says what it did not do
# and why, and sends nothing (the state file's calls); once the link is back
# the page says so and works again. The login page, pressed while the device
# is away, says that the control keeps trying, and opens the live view when
# the device is back. The regions page, logged in as the read-only guest,
# says a refused save and then a read back as a read, not as a difference.
# A snapshot while the link is down says what it saved and keeps the loss
# said; a long message moves no button; a device that refuses the account
# when the control reconnects is said so. Screenshots are left in SHOTS.
set -uo pipefail
program=$(readlink -f "$1")
shots=${2:-}
scratch=$(mktemp -d /tmp/corvane-link-XXXXXX)
name=link
. "$(dirname "$0")/display.sh"
. "$(dirname "$0")/corvane_run.sh"
# One recorder a row, by port, all alike (one name: their video is encoded
# once): PTZ, the remote test and the status the device answers only after a
# minute, and an upgrade that holds at its start, so that each is under way
# when the link drops. The talk row's recorder has a long name, and the
# page's words on it a long line.
ports=(6031 6032 6033 6034 6035 6036 6037 6038)
talk_address=recorder-behind-the-stairs.example.net
{
  echo "["
  for port in "${ports[@]}"; do
    [ "$port" = "${ports[0]}" ] || echo ","
    address=127.0.0.1
    [ "$port" = "${ports[4]}" ] && address=$talk_address
    cat <<JSON
{"name": "Link recorder", "address": "$address", "port": $port, "kind": 4, "channels": 4, "autoParams": true,
 "accounts": [{"user": "admin", "password": "admin123", "admin": true},
              {"user": "guest", "password": "guest123", "readOnly": true}],
 "ptzDelayMs": 60000, "remoteTests": [{"test": 309, "delayMs": 60000}],
 "upgrade": {"codes": [{"code": 390}, {"code": 391}], "everyMs": 3600000},
 "replies": [{"main": 890, "sub": 610, "pushes": [{"afterMs": 60000, "message": 610, "size": 16}]}],
 $(flag_files "$port")}
JSON
  done
  echo "]"
} > "$scratch/recorders.json"
# The firmware the upgrade sends, at the path the page proposes.
mkdir -p "$scratch/C/KxVideo"
printf 'FW' > "$scratch/C/KxVideo/firmware.sw"
export KX_DEVICE_PROFILES="$scratch/recorders.json" KX_DRIVES="C=$scratch/C"
start_corvane
activate "$wid" || fail "the window did not take the keyboard"

# use PORT [USER PASSWORD [ADDRESS]]: the login page logs in to the recorder
# at PORT (and ADDRESS, default 127.0.0.1) and opens the live view.
use() {
  port=$1
  local address=${4:-127.0.0.1}
  open_page login.html
  [ "$address" = 127.0.0.1 ] || type_into 170 183 ip "$address" || fail "the address field did not take $address"
  type_into 325 183 port "$port" || fail "the port field did not take $port: $(page_state field)"
  if [ $# -gt 1 ]; then
    type_into 483 183 user "$2" || fail "the user field did not take $2: $(page_state field)"
    type_into 739 183 password "$3" || fail "the password field did not take it: $(page_state field)"
  fi
  xdotool mousemove 859 183 click 1
  title_is "Live view: playing" 60 || fail "login to $port: $(state page_title)"
  lost="the link to the device at $address:$port is lost (status 2)"
  back="The link to the device at $address:$port is back."
}
# said TITLE WHAT [SECONDS]: the page's title becomes TITLE (the text itself).
# The bound only ends a failing wait: a link back is said a second or so
# after `back`.
said() {
  title_is -F "$1" "${3:-60}" && echo "ok: $2" || fail "$2: $(state page_title)"
}
# unsent X Y TITLE WHAT: a click at X,Y while the link is down says TITLE
# and sends nothing.
unsent() {
  local calls; calls=$(state calls)
  xdotool mousemove "$1" "$2" click 1
  said "$3" "$4"
  check "$4: nothing sent" "$(state calls)" "$calls"
}
place() { shoot; IFS=, read -r x y w h <<<"$(state control0)"; }
# answered TITLE: the page's first title after TITLE that is no "...ing"
# (a later one may say something else: the first answer is the one checked).
answered() {
  local seen
  next() { seen=$(state page_title); [ "$seen" != "$1" ] && [[ "$seen" != *... ]]; }
  wait_for 30 next "$1"
  echo "$seen"
}

# Live: a PTZ click (the camera answers after a minute) is under way when
# the link drops, and said unanswered; the split and PTZ buttons pressed
# while it is down send nothing; a snapshot then says that it holds the
# last picture before the drop, and the loss stays said; once back the
# video plays again.
use "${ports[0]}"
place
# Pictures before the drop: the snapshot below saves the last of them.
moves 60 "" control0_hash || fail "live: no pictures before the drop"
# The pad beside the video: 44-pixel columns and 34-pixel rows from its
# corner, the snapshot's button across the three columns of row 4.
pad() { xdotool mousemove $((x + w + 11 + $1)) $((y - 1 + $2 * 34 + 16)) click 1; }
ptz_up() { pad 68 0; }
ptz_up
said "Live view: PTZ sent" "live: a PTZ click sent" 30
away "$port"
said "Live view: PTZ not answered" "live: the PTZ command under way said unanswered when the link dropped"
still link-live-lost
unsent 75 63 "Live view: No split changed: $lost; nothing was sent." "live: a split pressed while the link is down"
calls=$(state calls)
ptz_up
said "Live view: no PTZ sent" "live: a PTZ click while the link is down"
check "live: a PTZ click while the link is down: nothing sent" "$(state calls)" "$calls"
pad 68 4
said "Live view: snapshot of the last picture before the drop, link lost" \
  "live: a snapshot while the link is down says what it saved, and the loss"
shoot link-live-snapshot
back "$port"
said "Live view: link back" "live: the link back said"
check "live: the video plays again once the link is back" "$(moves 60 link-live-back control0_hash && echo yes)" yes

# The login page pressed while the device is away (the live view it opened
# says so): it says that the control keeps trying, and opens the live view
# once the device is back.
use "${ports[1]}"
away "$port"
said "Live view: link lost" "login: the live view says the link lost"
open_page login.html
type_into 325 183 port "$port" || fail "the port field did not take $port: $(page_state field)"
xdotool mousemove 859 183 click 1
said "Corvane sample: www5; login failed: no device answers at 127.0.0.1:$port (103); still trying" \
  "login: a login while the device is away says that the control keeps trying" 60
still link-login-trying
back "$port"
said "Live view: playing" "login: the live view opened once the device was back"

# Parameters: a read pressed while the link is down sends nothing and names
# the link; once back it reads. Then the device refuses the account when the
# control reconnects (104, which the control does not try again): said so,
# and a read then sends nothing and says why.
use "${ports[2]}"
open_page param.html
said "Parameters: Read page 711." "param: read after the login" 60
away "$port"
said "Parameters: ${lost^}: the control is reconnecting." "param: the link lost said"
unsent 144 114 "Parameters: Page 711 was not read: $lost; nothing was sent." "param: Read while the link is down"
still link-param-lost
back "$port"
said "Parameters: $back" "param: the link back said"
xdotool mousemove 144 114 click 1
said "Parameters: Read page 711." "param: Read once the link is back" 60
refuse "$port"
away "$port"
said "Parameters: ${lost^}: the control is reconnecting." "param: the link lost again"
back "$port"
refused="the device at 127.0.0.1:$port refused the user name or password (104)"
said "Parameters: ${refused^}: the control does not try again." "param: the account refused on reconnection said so"
unsent 144 114 "Parameters: Page 711 was not read: $refused; nothing was sent." "param: Read once the account is refused"
still link-param-refused

# Regions as the read-only guest: a refused save, then Read back says what
# it read (nothing was saved to compare with); Save while the link is down
# sends nothing; once back Read back reads again.
use "${ports[3]}" guest guest123
open_page regions.html
title_is "Regions: channel 1 motion grid read from the device: .*" 90 || fail "regions: not read: $(state page_title)"
read=$(state page_title)
place
wide_button() { xdotool mousemove $((x + w + 11 + 90)) $((y - 1 + $1 * 34 + 16)) click 1; }
# Cells drawn (a drag over the grid), then Save: the guest may not write.
moves 30 "" control0_hash || fail "regions: no pictures in the pane"
xdotool mousemove $((x + w / 10)) $((y + h / 10)) mousedown 1
for i in 1 2 3 4; do sleep 0.1; xdotool mousemove $((x + w / 10 + w * i / 30)) $((y + h / 10 + h * i / 30)); done
xdotool mouseup 1
moves 30 "" control0_hash
wide_button 0
refused="Regions: channel 1 motion grid not saved. Page 516 not written: the account has no right to write it."
said "$refused" "regions: the guest's save refused" 30
wide_button 1
check "regions: Read back after a refused save says what it read" "$(answered "$refused")" "$read"
away "$port"
said "Regions: ${lost^}: the control is reconnecting." "regions: the link lost said"
calls=$(state calls)
wide_button 0
said "Regions: Nothing saved: $lost; nothing was sent." "regions: Save while the link is down"
check "regions: Save while the link is down: nothing sent" "$(state calls)" "$calls"
still link-regions-lost
back "$port"
said "Regions: $back" "regions: the link back said"
wide_button 1
said "$read" "regions: Read back once the link is back" 30

# Talk: a talk that runs when the link drops ends with it, and the page says
# to start it again; Start, clicked under that long message (which moved it
# when the line wrapped), sends nothing; once back a talk starts (the keys
# are at "Start talking" from the login on).
use "${ports[4]}" admin admin123 "$talk_address"
open_page talk.html
said "Talk: Logged in: not talking." "talk: logged in" 60
xdotool key space
said "Talk: Talking with the device." "talk: talking" 30
away "$port"
said "Talk: The talk with the device ended: $lost. Start it again once the link is back." \
  "talk: the running talk said ended with the link"
still link-talk-ended
unsent 118 199 "Talk: No talk started: $lost; nothing was sent." "talk: Start clicked while the link is down"
still link-talk-lost
back "$port"
said "Talk: $back" "talk: the link back said"
xdotool key space
said "Talk: Talking with the device." "talk: talking once the link is back" 30

# Two controls: each says its link's state in words.
use "${ports[5]}"
open_page two.html
title_is "Two controls: a device [0-9]*, b device [0-9]*" 60 || fail "two: not logged in: $(state page_title)"
ids=$(state page_title | sed 's/Two controls: a device \([0-9]*\), b device \([0-9]*\)/\1 \2/')
away "$port"
said "Two controls: a the link dropped, b the link dropped" "two: both links said dropped, in words"
still link-two-lost
back "$port"
said "Two controls: a device ${ids% *}, the link is up, b device ${ids#* }, the link is up" "two: both links said up again"

# Messages: the status asked for (the keys are at that button) is under way
# when the link drops, and said unanswered; asked while the link is down,
# nothing is sent.
use "${ports[6]}"
open_page messages.html
title_is "Messages and alarms: Listening: .*" 60 || fail "messages: not listening: $(state page_title)"
xdotool key space
said "Messages and alarms: Status asked for: the device's answer is listed when it comes." "messages: the status asked for" 30
away "$port"
said "Messages and alarms: The status asked for: not answered, the link to the device at 127.0.0.1:$port was lost (status 2)." \
  "messages: the status asked for said unanswered when the link dropped"
calls=$(state calls)
xdotool key space
said "Messages and alarms: The status was not asked for: $lost; nothing was sent." "messages: asked while the link is down"
check "messages: asked while the link is down: nothing sent" "$(state calls)" "$calls"
still link-messages-lost
back "$port"
said "Messages and alarms: $back" "messages: the link back said"

# Test and upgrade: a remote test and an upgrade under way when the link
# drops are said unanswered, and the page lets the upgrade go; a test asked
# while it is down sends nothing; once back an upgrade starts again.
use "${ports[7]}"
open_page maintenance.html
said "Test and upgrade: Logged in." "maintenance: logged in" 60
xdotool key space
said "Test and upgrade: Test 309 running: waiting for the device's answer." "maintenance: the test under way" 30
xdotool mousemove 118 301 click 1
said "Test and upgrade: Upgrade started: 0 %." "maintenance: the upgrade under way" 30
away "$port"
said "Test and upgrade: Test 309 and the upgrade: not answered, the link to the device at 127.0.0.1:$port was lost (status 2)." \
  "maintenance: the test and the upgrade said unanswered when the link dropped"
unsent 118 199 "Test and upgrade: Test 309 not run: $lost; nothing was sent." "maintenance: a test while the link is down"
still link-maintenance-lost
back "$port"
said "Test and upgrade: $back" "maintenance: the link back said"
xdotool mousemove 118 301 click 1
said "Test and upgrade: Upgrade started: 0 %." "maintenance: an upgrade once the link is back" 30
xdotool mousemove 118 335 click 1
said "Test and upgrade: Upgrade stopped." "maintenance: the upgrade stopped" 30

wmctrl -i -c "$wid"
wait_for 60 sh -c "! kill -0 $corvane 2>/dev/null" || { fail "Corvane did not end"; finish; }
wait "$corvane"
check "exit status" "$?" 0
finish
