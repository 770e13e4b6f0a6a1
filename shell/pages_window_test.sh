#!/usr/bin/env bash
# pages_window_test.sh CORVANE [SHOTS]
# The sample pages of the families beside the live grid, used as a person
# does under a private Xvfb: regions drawn with the mouse over live video,
# saved to the built-in recorder and read back equal (motion grid, line-
# crossing rule, privacy mask, on-screen display); talk started and stopped;
# PTZ buttons beside the live video answered by the camera; the device's
# messages listed as they come; a remote test and a firmware upgrade with
# its progress, the file's path typed; a snapshot opened in the person's
# picture viewer and folder; records downloaded one by one with their
# progress, cancelled while they run and at once after Download (a row's
# Cancel, "Cancel every download"), leaving no file and no row waiting;
# the live grid's pages, which end at the last, and what they say once
# stopped, and a stream chosen after Stop; the days of a month with records
# and of one without, and an emptied month field; an upgrade after a
# finished one, and its Stop once none runs; the parameter page's answers
# in words (a page field that is no number, a page there is none of, a
# write done, the read-only guest's write refused); a recorder that refuses
# the account: the login page's words on a refused account and on an
# address where no device answers, every page's failed login said with
# why, the buttons that need the device then sending nothing, and an
# upgrade stopped while it runs; every page of a desktop where the control
# is not registered, and the parameter page's buttons pressed there.
# Screenshots are left in SHOTS.
set -uo pipefail
program=$(readlink -f "$1")
shots=${2:-}
scratch=$(mktemp -d /tmp/corvane-pages-XXXXXX)
name=pages
. "$(dirname "$0")/display.sh"
. "$(dirname "$0")/corvane_run.sh"
# Drive C and the person's picture viewer and file manager (a stand-in that
# notes what it opens); the recorder of its backup is not used here.
port=6010
. "$(dirname "$0")/desktop.sh"
# The firmware the upgrade sends, at the path the person types.
mkdir -p "$drive/KxVideo"
printf 'FW' > "$drive/KxVideo/firmware.sw"
start_corvane

# The control's place, x y w h, once a screenshot showed it.
place() { shoot; IFS=, read -r x y w h <<<"$(state control0)"; }
# A press, a move in steps and a release, as a hand drags.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  for i in 1 2 3 4; do
    sleep 0.1
    xdotool mousemove $(($1 + ($3 - $1) * i / 4)) $(($2 + ($4 - $2) * i / 4))
  done
  sleep 0.2
  xdotool mouseup 1
}
# The buttons beside the control (style.css: .pad, 10 pixels right of its
# border, 180 pixels wide, 34 pixels apart): a click on the centre of the
# wide pad's button in row N (from 0).
wide_button() { xdotool mousemove $((x + w + 11 + 90)) $((y - 1 + $1 * 34 + 16)) click 1; }
activate "$wid" || fail "the window did not take the keyboard"
# tab: the keys to the next field or button of the page, once a screenshot
# shows them there (the pages whose control shows nothing are used with keys:
# each gives the keys to its first button after the login).
tab() {
  probe "0,60,640,400"
  shoot
  local was; was=$(state probe0 | cut -d, -f1)
  xdotool key Tab
  moved() { shoot; [ "$(state probe0 | cut -d, -f1)" != "$was" ]; }
  wait_for 10 moved || fail "Tab moved nothing on $(state page_title)"
  probe
}

# Regions: each editor over channel 1's live video reads the device's
# regions, a drag draws, Save writes the device's page and reads it back.
# REGION KIND NAME EMPTY DRAWN X0 Y0 X1 Y1 (points in 1/100 of the element)
region() {
  local kind=$1 name=$2 empty=$3 drawn=$4
  open_page "regions.html?kind=$kind"
  title_is "Regions: channel 1 $name read from the device: $empty" 90 \
    || { fail "$name: not read ($(state page_title))"; return; }
  place
  moves 30 "" control0_hash || fail "$name: no pictures in the pane"
  drag $((x + w * $5 / 100)) $((y + h * $6 / 100)) $((x + w * $7 / 100)) $((y + h * $8 / 100))
  moves 30 "regions-$kind-drawn" control0_hash  # a picture composed after the drag
  wide_button 0
  title_is "Regions: channel 1 $name saved and read back the same: $drawn" 60 \
    && echo "ok: $name drawn, saved and read back equal ($(state page_title))" || fail "$name: $(state page_title)"
  shoot "regions-$kind-saved"
  # A new page, a new login: the device still holds what was drawn.
  open_page "regions.html?kind=$kind"
  title_is "Regions: channel 1 $name read from the device: $drawn" 90 \
    && echo "ok: $name read again from the device" || fail "$name read again: $(state page_title)"
}
# The motion grid is 15 x 15 cells: a drag from cell (1, 1) to (3, 3) sets 9.
region 6 "motion grid" "0 cells set" "9 cells set" 10 10 23 23
region 9 "line-crossing rule" "0 lines" "1 line" 20 30 60 70
region 5 "privacy mask" "0 masks" "1 mask" 30 30 60 60
# The display's items all start at 0,0: the drag moves the one on top.
region 3 "on-screen display" "name at 0,0, time at 0,0" "name at [0-9]*,[0-9]*, time at [0-9]*,[0-9]*" 1 2 40 50
case "$(state page_title)" in *"name at 0,0, time at 0,0") fail "no display item moved" ;; esac

# Addresses that are wrong: the page says what is wrong and sends its
# controls nothing; markup in the address shows as text (an image whose
# error would retitle the page, were it markup).
# WRONG SHOT PAGE KEY VALUE CONTROLS TITLE (VALUE as typed; TITLE the text itself)
wrong() {
  local address="$2?$3=$4" title=$6
  open_page "$2?$3=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$4")"
  title_is -F "$title" && echo "ok: $address said what is wrong" || fail "$address: $(state page_title)"
  check "$address: its controls sent nothing" "$(state controls) controls, $(state calls) calls" "$5 controls, 0 calls"
  still "address-$1"
  check "$address: the message stays text" "$(state page_title)" "$title"
}
kinds="the kinds are 6 (motion grid), 9 (line-crossing rule), 5 (privacy mask), 3 (on-screen display)."
markup="<img src=x onerror=\"document.title='markup ran'\">"
wrong kind-junk regions.html kind junk 1 "Regions: Unknown kind \"junk\" in the address: $kinds"
wrong kind-7 regions.html kind 7 1 "Regions: Unknown kind \"7\" in the address: $kinds"
wrong kind-bold regions.html kind "<b>x</b>" 1 "Regions: Unknown kind \"<b>x</b>\" in the address: $kinds"
wrong kind-markup regions.html kind "$markup" 1 "Regions: Unknown kind \"$markup\" in the address: $kinds"
wrong day-junk playback.html day junk 2 "Playback: The day \"junk\" in the address is not a date: write it as YYYY-MM-DD."
wrong day-short playback.html day 2026-2-3 2 "Playback: The day \"2026-2-3\" in the address is not a date: write it as YYYY-MM-DD."
wrong day-feb-30 playback.html day 2026-02-30 2 "Playback: The day \"2026-02-30\" in the address does not exist."
wrong day-feb-29 playback.html day 2027-02-29 2 "Playback: The day \"2027-02-29\" in the address does not exist."
wrong day-markup playback.html day "$markup" 2 "Playback: The day \"$markup\" in the address is not a date: write it as YYYY-MM-DD."
# After a wrong address the buttons that need an editor or a played search
# take no press: Save and Read back on the regions page, Stop on playback.
# Pressed, they send nothing and the message stays. What the page shows
# after them (the Editor list it opens, the day field emptied by keys: in
# the row under the page links) shows the presses were taken. The Editor
# list shows no editor chosen, so that its first one, the motion grid, is a
# choice; chosen, it logs in and opens its editor. "Search and play" logs in
# and plays the day typed into the field (yesterday: a day whose records
# have all been made, whatever the hour); Stop then stops.
# PRESSED WHAT TITLE: after the presses, nothing sent and the title TITLE.
pressed() {
  check "$1: nothing sent, the message stays" "$(state calls) calls, $(state page_title)" "0 calls, $2"
}
# opens NAME: screenshots until the screen differs from the one before the
# clicks (its dark pixels in $before), the last kept as NAME.
opens() {
  differs() { shoot; [ "$(state dark_pixels)" != "$before" ]; }
  wait_for 30 differs || fail "$1: nothing opened"
  shoot "$1"
}
open_page "regions.html?kind=junk"
title_is -F "Regions: Unknown kind \"junk\" in the address: $kinds" || fail "kind junk: $(state page_title)"
still address-kind-none
place
before=$(state dark_pixels)
wide_button 0
wide_button 1
xdotool mousemove 140 63 click 1
opens address-kind-list
pressed "Save and Read back after a wrong kind" "Regions: Unknown kind \"junk\" in the address: $kinds"
xdotool key Down Return
title_is "Regions: channel 1 motion grid read from the device: [0-9]* cells set" 90 \
  && echo "ok: the first editor chosen after a wrong kind opens" || fail "kind chosen: $(state page_title)"
open_page "playback.html?day=junk"
wrong_day="Playback: The day \"junk\" in the address is not a date: write it as YYYY-MM-DD."
title_is -F "$wrong_day" || fail "day junk: $(state page_title)"
still address-day-junk
before=$(state dark_pixels)
xdotool mousemove 439 63 click 1
type_into 97 63 day "" || fail "the day field was not emptied: $(page_state field)"
opens address-day-emptied
pressed "Stop after a wrong day" "$wrong_day"
yesterday=$(date -u -d yesterday +%F)
type_into 97 63 day "$yesterday" || fail "the day field did not take $yesterday: $(page_state field)"
xdotool mousemove 347 63 click 1
title_is "Playback: Playing from 00:00:00 on $yesterday\..*" 90 && echo "ok: a search after a wrong day plays the day typed" \
  || fail "search after a wrong day: $(state page_title)"
xdotool mousemove 439 63 click 1
title_is "Playback: Stopped\." && echo "ok: Stop stops what the search played" || fail "Stop: $(state page_title)"
# Addresses that are right still open their page: without a kind the
# motion grid; a leap day is a day (one without records: past, and older than
# the recorder's last three days whatever the clock reads).
open_page regions.html
title_is "Regions: channel 1 motion grid read from the device: [0-9]* cells set" 90 \
  && echo "ok: no kind opens the motion grid" || fail "no kind: $(state page_title)"
open_page "playback.html?day=2024-02-29"
title_is -F "Playback: No records that day." 90 && echo "ok: a leap day is searched" || fail "leap day: $(state page_title)"

# Talk: after the login the keys are at "Start talking", then Tab to "Stop".
open_page talk.html
title_is "Talk: Logged in: not talking\." 60 || fail "talk: $(state page_title)"
xdotool key space
title_is "Talk: Talking with the device\." && echo "ok: talk started" || fail "talk start: $(state page_title)"
shoot talk-started
tab
xdotool key space
title_is "Talk: Talk stopped\." && echo "ok: talk stopped" || fail "talk stop: $(state page_title)"

# The live page: the pane menu's bit rate; PTZ beside the video, a click on
# "up" (a press and a release), then a preset; the camera answers each.
open_page live.html
title_is "Live view: playing" 60 || fail "live: $(state page_title)"
place
# The pane's menu: "Show Bit Rate" (the last item, 118 pixels below the
# menu's top) asks the page to act, and the page turns the display on. The
# item is there once the pane plays: its pictures move.
check "the live video moves" "$(moves 60 "" control0_hash && echo yes)" yes
# pane_menu: the pane's menu over the first pane (its items, from the top:
# the three "All" streams, a line, MainStream at 74 pixels, SubStream, a
# line, Show Bit Rate at 118).
pane_menu() {
  xdotool mousemove $((x + w / 4)) $((y + h / 4)) click 3
  wait_for 30 sh -c "grep -qx 'menu=1' '$scratch/state'" || fail "no pane menu"
}
pane_menu
shoot live-menu
# Escape that only closes the menu leaves no full screen to report.
xdotool key Escape
wait_for 30 sh -c "grep -qx 'menu=0' '$scratch/state'" || fail "Escape left the menu open"
title_is "Live view: menu closed" && echo "ok: Escape closed the menu and nothing more" || fail "Escape: $(state page_title)"
pane_menu
xdotool mousemove $((x + w / 4 + 60)) $((y + h / 4 + 118)) click 1
title_is "Live view: bit rate on" && echo "ok: the page answered Show Bit Rate" || fail "bit rate: $(state page_title)"
# The rate is drawn in white in the first pane's title strip, beside the
# channel's name, where the second pane's strip has nothing.
probe "$((x + w / 8)),$((y + 12)),$((w * 3 / 8 - 12)),12" "$((x + w * 5 / 8)),$((y + 12)),$((w * 3 / 8 - 12)),12"
rate_drawn() {
  shoot "$1"
  local rate beside
  rate=$(state probe0 | cut -d, -f2) beside=$(state probe1 | cut -d, -f2)
  [ -n "$rate" ] && ((rate > ${beside:-0}))
}
wait_for 30 rate_drawn live-bit-rate && echo "ok: the bit rate is drawn" || fail "no bit rate drawn on the pane"
# The main stream for the pane: the pane starts its new stream without the
# bit rate, and the page says how to have it back; Show Bit Rate again
# brings it back.
pane_menu
xdotool mousemove $((x + w / 4 + 60)) $((y + h / 4 + 74)) click 1
title_is "Live view: stream 0, bit rate off" \
  && echo "ok: the page says the stream change turned the bit rate off" || fail "stream change: $(state page_title)"
shoot live-stream-change
pane_menu
xdotool mousemove $((x + w / 4 + 60)) $((y + h / 4 + 118)) click 1
title_is "Live view: bit rate on" && echo "ok: Show Bit Rate again after the stream change" || fail "bit rate again: $(state page_title)"
wait_for 30 rate_drawn live-bit-rate-again && echo "ok: the bit rate is drawn again" || fail "no bit rate after the stream change"
probe
xdotool mousemove $((x + w + 11 + 46 + 22)) $((y - 1 + 16)) click 1
title_is "Live view: PTZ done" && echo "ok: a PTZ click reached the camera" || fail "PTZ: $(state page_title)"
shoot ptz-up
xdotool mousemove $((x + w + 11 + 92 + 22)) $((y - 1 + 3 * 34 + 16)) click 1
title_is "Live view: PTZ at preset 1" && echo "ok: the camera went to its preset" || fail "preset: $(state page_title)"
shoot ptz-preset
# A snapshot of the selected pane (the wide buttons under PTZ: rows 4 to 6),
# then the picture and its folder opened in the person's programs.
pad_row() { xdotool mousemove $((x + w + 11 + 68)) $((y - 1 + $1 * 34 + 16)) click 1; }
pad_row 4
title_is "Live view: snapshot saved" && echo "ok: a snapshot saved" || fail "snapshot: $(state page_title)"
pad_row 5
title_is "Live view: asked to open the picture" || fail "open the picture: $(state page_title)"
pad_row 6
title_is "Live view: asked to open the folder" || fail "open the folder: $(state page_title)"
opened() { [ "$(cat "$scratch/viewer.args" 2>/dev/null | wc -l)" = 2 ]; }
wait_for 30 opened
picture=$(head -n1 "$scratch/viewer.args" 2>/dev/null)
case "$picture" in "$drive"/KxVideo/Capture/*.png) ;; *) fail "the viewer opened '$picture'" ;; esac
[ -s "$picture" ] && echo "ok: the picture opened: $picture" || fail "no picture at '$picture'"
check "its folder opened" "$(sed -n 2p "$scratch/viewer.args")" "$(dirname "$picture")"
[ -n "$shots" ] && [ -s "$picture" ] && cp "$picture" "$shots/snapshot.png"
shoot live-snapshot-opened
# Paging (the buttons < and > in the row under the page links): the 16
# channels make 4 pages of 4 panes. Two clicks past the last page count for
# nothing, so one click back shows the third page: a click on its first
# pane selects channel 9 (the control shows the last page for any page
# past it, where that pane holds channel 13).
xdotool mousemove 287 63 click 1 sleep 0.3 click 1 sleep 0.3 click 1
title_is "Live view: page 4" || fail "paging to the last page: $(state page_title)"
xdotool mousemove 287 63 click 1 sleep 0.3 click 1 sleep 0.3 mousemove 256 63 click 1
title_is "Live view: page 3" && echo "ok: paging stops at the last page" || fail "paging back: $(state page_title)"
xdotool mousemove $((x + w / 4)) $((y + h / 4)) click 1
title_is "Live view: channel 9" && echo "ok: the third page shows channels 9 to 12" || fail "page 3: $(state page_title)"
shoot live-page-3
# Stopped, every pane shows no video: a page turn and a split change say
# that live video is stopped. STOPPED X TITLE: a click on the button at X in
# that row (Stop, >, the split 1) and the title it leaves.
stopped() {
  xdotool mousemove "$1" 63 click 1
  title_is -F "Live view: $2" && echo "ok: $2" || fail "after Stop, $2: $(state page_title)"
}
stopped 488 "stopped"
stopped 287 "stopped, page 4"
stopped 75 "stopped, 1 pane a page"
still live-stopped-split
# The pane's menu still offers every pane's streams ("All MainStream", its
# first item): nothing plays, and the page says so.
pane_menu
xdotool mousemove $((x + w / 4 + 60)) $((y + h / 4 + 10)) click 1
title_is -F "Live view: stopped, no stream changed" && echo "ok: a stream chosen after Stop says nothing plays" \
  || fail "a stream after Stop: $(state page_title)"
shoot live-stopped-stream
# Sixteen panes a page: every channel of the recorder plays (the screenshot
# shows no "No video" pane).
open_page "live.html?panes=16"
title_is "Live view: playing" 60 || fail "16 panes: $(state page_title)"
place
panes=()
for ((i = 0; i < 16; i++)); do
  panes+=("$((x + 10 + (w - 20) * (i % 4) / 4)),$((y + 10 + (h - 20) * (i / 4) / 4)),$(((w - 20) / 4)),$(((h - 20) / 4))")
done
probe "${panes[@]}"
moves 60 live-16 probe{0..15} && echo "ok: every pane of 16 plays" || fail "not every pane of 16 plays"
probe
# ?panes= takes 1, 4, 9 or 16 panes a page, anything else the default
# four. The status line, which says how many, shows what it shows with
# ?panes=4 (its words, weight and size as the page has them: its pixels
# differ by a level of anti-aliasing from one paint to the next). The
# selected pane's green frame shows how many a row: the control's width
# over the frame's. Each page's "Stop" leaves a title the next page's
# "playing" does not share; its "small" comes once the page's state has,
# so the status line is final once the video shows small.
# LIVE_PANES VALUE: the page of ?panes=VALUE, playing and made small.
live_panes() {
  xdotool mousemove 488 63 click 1
  title_is "Live view: stopped" || fail "Stop: $(state page_title)"
  open_page "live.html?panes=$1"
  title_is "Live view: playing" 60 || { fail "panes=$1: $(state page_title)"; return 1; }
  xdotool mousemove 430 63 click 1
  small() { shoot; IFS=, read -r x y w h <<<"$(state control0)"; [ "$w" = 480 ]; }
  wait_for 30 small || { fail "panes=$1: the video was not made small"; return 1; }
  shoot "live-panes-$1"
}
# shown: the panes a page, from the selected pane's green frame.
shown() {
  local x0 y0 x1 y1 n
  IFS=, read -r x0 y0 x1 y1 <<<"$(state control0_green)"
  n=$(((w + (x1 - x0) / 2) / (x1 - x0 + 1)))
  echo "$((n * n)) a page"
}
live_panes 4 && four=$(look status)
check "?panes=4: four panes a page, said" "$(shown); ${four##*channels, }" "4 a page; 4 panes a page."
for panes in junk 0 5 -4 16.5; do
  live_panes "$panes" || continue
  check "live.html?panes=$panes: the status line and panes of four a page" "$(look status) $(shown)" "$four 4 a page"
done
live_panes 1 && check "?panes=1: one pane a page" "$(shown)" "1 a page"

# Messages: the recorder's status and channel list arrive after the login;
# asked for its status (the keys are at that button), it sends it again
# and the list grows.
open_page messages.html
title_is "Messages and alarms: Listening: [0-9]* received, [1-9][0-9]* messages*, the last 610 device status\." 60 \
  && echo "ok: the device's messages are listed ($(state page_title))" || fail "messages: $(state page_title)"
messages() { state page_title | sed -n 's/.* received, \([0-9]*\) message.*/\1/p'; }
before=$(messages)
xdotool key space
grown() { [ "$(messages)" -gt "$before" ] && state page_title | grep -q "the last 610 device status\.$"; }
wait_for 30 grown && echo "ok: the list grew with the device's answer ($before messages, then $(state page_title))" \
  || fail "asked: $(state page_title)"
still messages

# Records. After the list the first row's tick has the keys; Tab goes to
# its button, then to the next row's tick. Yesterday's: a day whose records
# have all ended (today's end at the recorder's clock). Each channel has
# three, 00:00 to 06:00, 08:00 to 08:02 and 12:30 to 12:31: rows 1 to 3 are
# channel 1's, rows 4 to 6 channel 2's.
day=$(date -u -d yesterday +%F)
downloads="$drive/KxVideo/Download/127.0.0.1"
open_page "records.html?day=$day"
title_is "Records: 12 records found\." 60 || fail "records: $(state page_title)"
shoot; before=$(state dark_pixels)
# Every record ticked (a) and downloaded (d), and at once "Cancel every
# download" (before the control said a word on the first record): shift+Tab
# goes to the box that ticks every record, then to that button, which the
# downloads enabled. Nothing is left to run: the next download starts.
xdotool key a d shift+Tab shift+Tab space
title_is "Records: Every download cancelled\." 30 && echo "ok: every download cancelled at once" \
  || fail "cancel every: $(state page_title)"
shoot_new records-cancel-every-at-once
# The keys went on to the box that ticks every record: space unticks them.
# Record 2's button (channel 1, 08:00 to 08:02): it downloads with its
# progress and is cancelled, leaving no file; record 3 (12:30 to 12:31)
# downloads to its end.
before=$(state dark_pixels)
xdotool key space Tab Tab Tab Tab space
title_is "Records: Downloading record 2: [1-9][0-9]* %\." 30 && echo "ok: record 2 downloads with its progress" \
  || fail "progress: $(state page_title)"
shoot_new records-downloading
before=$(state dark_pixels)
xdotool key space
title_is "Records: Record 2 cancelled\." 30 && echo "ok: record 2 cancelled" || fail "cancel: $(state page_title)"
shoot_new records-cancelled
xdotool key Tab Tab space
title_is "Records: Record 3 downloaded\." 60 && echo "ok: record 3 downloaded" || fail "record 3: $(state page_title)"
check "only record 3's file" "$(ls "$downloads" 2>&1)" "CH01_${day//-/}123000_123100.mp4"
# Records 4 (channel 2's six hours) and 6 ticked and downloaded (d), and at
# once the Cancel on record 4 (three shift+Tabs back from record 6's tick):
# record 4 stops, record 6 downloads to its end, no row stays waiting.
before=$(state dark_pixels)
xdotool key Tab space Tab Tab Tab Tab space d shift+Tab shift+Tab shift+Tab space
title_is "Records: Downloading record 6: [1-9][0-9]* %\." 30 && echo "ok: record 4 cancelled at once, record 6 downloads" \
  || fail "cancel at once: $(state page_title)"
shoot_new records-cancel-at-once
title_is "Records: 1 downloaded, 0 failed, 1 cancelled\." 120 && echo "ok: $(state page_title)" \
  || fail "after the cancel at once: $(state page_title)"
# Record 5's button (channel 2, 08:00 to 08:02) pressed three times at once:
# Download, Cancel, Download. The control's word on the cancelled download
# comes after the second one was handed over, and is not taken for it.
xdotool key Tab Tab space space space
title_is "Records: Record 5 downloaded\." 180 && echo "ok: record 5 downloaded after Download, Cancel, Download" \
  || fail "record 5: $(state page_title)"
listing=$(ls -A "$downloads" 2>&1)
echo "$listing" | sed 's/^/  download folder: /'
d=${day//-/}
check "the files of records 3, 5 and 6, none of a cancelled record" "$listing" \
  "$(printf 'CH01_%s123000_123100.mp4\nCH02_%s080000_080200.mp4\nCH02_%s123000_123100.mp4' "$d" "$d" "$d")"
before=$(state dark_pixels)
shoot_new records-downloaded
# "Days with records" (at 219,63) for the month of the address's day:
# yesterday's month has yesterday; a month of a day past the recorder's last
# days has none, and says so. MONTH DAY TITLE: the month of DAY searched
# leaves the title TITLE (a regular expression).
month() {
  open_page "records.html?day=$1"
  title_is "Records: [0-9]* records* found\." 60 || fail "records of $1: $(state page_title)"
  xdotool mousemove 219 63 click 1
  title_is "Records: $2" 60 && echo "ok: the month of $1: $(state page_title)" || fail "the month of $1: $(state page_title)"
  still "records-month-$1"
}
month "$day" "Days with records in ${day%-*}: \([0-9]*, \)*$(date -u -d "$day" +%-d)\(, [0-9]*\)*\."
month 2024-02-29 "No records in 2024-02\."
# The month field emptied (at 110,63): the page says what is wrong with it
# and searches nothing.
type_into 110 63 month "" || fail "the month field was not emptied: $(page_state field)"
calls=$(state calls)
xdotool mousemove 219 63 click 1
title_is -F "Records: The month \"\" in the month field is not a month: write it as YYYY-MM." \
  && echo "ok: an empty month field said" || fail "empty month: $(state page_title)"
check "an empty month field: nothing sent" "$(state calls)" "$calls"
still records-month-empty

# A remote test (the keys are at "Run the test"), then the upgrade from the
# file's typed path (the page also takes the file dialog's choice: Tab
# passes that button); the progress ends at 100 %.
open_page maintenance.html
title_is "Test and upgrade: Logged in\." 60 || fail "maintenance: $(state page_title)"
xdotool key space
title_is "Test and upgrade: Test 309 answered: 0 % done\." && echo "ok: the remote test answered" || fail "test: $(state page_title)"
tab
xdotool key ctrl+a
xdotool type --delay 60 'C:\KxVideo\firmware.sw'
tab
tab
xdotool key space
title_is "Test and upgrade: Upgrade done: 100 %\." 60 && echo "ok: upgraded with progress" || fail "upgrade: $(state page_title)"
still upgrade
# Another upgrade after it (the mouse on the path field at 118,234 and on
# Upgrade at 118,301): a file that is not there is refused, and the bar
# goes on showing the last upgrade's 100 %; the file typed again upgrades
# once more, with no "Stop the upgrade" between.
done_bar=$(look progress)
check "the bar once upgraded" "${done_bar#*, value }" "100 of 100"
upgrade_from() {
  type_into 118 234 file "$1" || fail "the path field did not take $1: $(page_state field)"
  xdotool mousemove 118 301 click 1
}
upgrade_from 'C:\KxVideo\none.sw'
title_is "Test and upgrade: Upgrade refused: .*" 60 && echo "ok: a file not there refused" || fail "no file: $(state page_title)"
shoot upgrade-refused
check "the bar after a refusal" "$(look progress)" "$done_bar"
upgrade_from 'C:\KxVideo\firmware.sw'
title_is "Test and upgrade: Upgrade done: 100 %\." 60 && echo "ok: upgraded again after a finished upgrade" \
  || fail "second upgrade: $(state page_title)"
# "Stop the upgrade" (at 118,335) once the page has let the finished one
# go: the control answers a stop the same whether it held one or not, and
# the page says that none ran.
xdotool mousemove 118 335 click 1
title_is -F "Test and upgrade: No upgrade was running: nothing was stopped." \
  && echo "ok: Stop with no upgrade running said" || fail "Stop with none running: $(state page_title)"

# Parameters (the page field at 87,114, Read at 144,114, Write at 202,114):
# each answer said for what it is. PARAM FIELD X TITLE: FIELD typed into the
# page field, the button at X pressed, and the title TITLE (the text
# itself); a field that holds no page number sends nothing.
param() {
  local calls
  type_into 87 114 page "$1" || fail "the page field did not take '$1': $(page_state field)"
  calls=$(state calls)
  xdotool mousemove "$2" 114 click 1
  title_is -F "Parameters: $3" && echo "ok: page '$1': $3" || fail "page '$1': $(state page_title)"
  case "$3" in *"not a page number"*) check "page '$1': nothing sent" "$(state calls)" "$calls" ;; esac
}
open_page param.html
title_is -F "Parameters: Read page 711." 90 || fail "parameters: $(state page_title)"
param abc 144 "The page \"abc\" is not a page number: write a whole number, such as 711."
param "" 202 "The page \"\" is not a page number: write a whole number, such as 711."
param 99999 144 "Page 99999 could not be read: the device failed to read it, or there is no such page."
param 99999 202 "Page 99999 not written: the write failed (there is no such page, or the device did not take it)."
param 711 202 "Page 711 written."
# Logged in as the read-only guest (the login page's user field at 483,183,
# its password at 739,183, its button at 859,183), a write is refused.
open_page login.html
type_into 483 183 user guest || fail "the user field did not take guest: $(page_state field)"
type_into 739 183 password guest123 || fail "the password field did not take the password: $(page_state field)"
xdotool mousemove 859 183 click 1
title_is "Live view: playing" 60 || fail "guest login: $(state page_title)"
open_page param.html
title_is -F "Parameters: Read page 711." 90 || fail "parameters as guest: $(state page_title)"
param 711 202 "Page 711 not written: the account has no right to write it."
# The mouse off the button: its tip would hide the words in the screenshot.
xdotool mousemove 600 600
still param-guest-refused

# close_corvane: the window closed, and Corvane ends with status 0.
close_corvane() {
  wmctrl -i -c "$wid"
  wait_for 60 sh -c "! kill -0 $corvane 2>/dev/null" || { fail "Corvane did not end"; finish; }
  wait "$corvane"
  check "exit status" "$?" 0
}
close_corvane

# A recorder that refuses the pages' account (admin/admin123: it takes
# admin/other) in place of the built-in one, its upgrade held at its start.
# The login page says why a login failed: the account refused, no device at
# the address. Every page that logs in says that its login failed and why;
# a button that needs the device then says what it did not do and why, and
# sends nothing (the state file's calls). Logged in with the recorder's
# password, an upgrade that runs is stopped.
cat > "$scratch/locked.json" <<JSON
{"name": "Locked recorder", "address": "127.0.0.1", "port": 6000, "channels": 4,
 "accounts": [{"user": "admin", "password": "other", "admin": true}],
 "upgrade": {"codes": [{"code": 390}, {"code": 391}], "everyMs": 3600000}}
JSON
KX_DEVICE_PROFILES+=":$scratch/locked.json"
run_corvane
activate "$wid" || fail "the window did not take the keyboard"
refused="the device refused the user name or password (104)"
on_button || fail "Tab did not reach the login button (title '$(state page_title)')"
press space
title_is -F "Corvane sample: www5; login failed: $refused" 60 && echo "ok: login.html says the account was refused" \
  || fail "login.html, the account refused: $(state page_title)"
# The port field at 325,183, the button at 859,183.
type_into 325 183 port 6099 || fail "the port field did not take 6099: $(page_state field)"
xdotool mousemove 859 183 click 1
title_is -F "Corvane sample: www5; login failed: no device answers at 127.0.0.1:6099 (103); still trying" 60 \
  && echo "ok: login.html says no device answers" || fail "login.html, no device: $(state page_title)"
still login-no-device
# refused_login PAGE: PAGE opened (an address), once its title says the
# login failed and why (the two controls' for each, in short); that title
# is left in `said`.
refused_login() {
  local file=${1%%\?*} title
  title=$(sed -n 's:.*<title>\(.*\)</title>.*:\1:p' "$scratch/www5/$file")
  case $file in
    live.html) said="$title: login failed: $refused" ;;
    two.html) said="$title: a login failed (104), b login failed (104)" ;;
    *) said="$title: Login failed: $refused." ;;
  esac
  open_page "$1"
  title_is -F "$said" 60 || { fail "$1, the account refused: $(state page_title)"; return 1; }
}
for page in "$(dirname "$0")"/pages/*.html; do
  page=${page##*/}
  [ "$page" = login.html ] && continue
  refused_login "$page" && echo "ok: $page says its login failed"
  still "login-refused-${page%.html}"
done
# UNLOGGED PAGE X Y WORDS: after PAGE's refused login a click at X,Y says
# WORDS and why, and sends nothing.
unlogged() {
  local calls
  refused_login "$1" || return
  calls=$(state calls)
  xdotool mousemove "$2" "$3" click 1
  title_is -F "${said%%: *}: $4: the login failed, $refused." && echo "ok: $1: $4" || fail "$1, $4: $(state page_title)"
  check "$1, $4: nothing sent" "$(state calls)" "$calls"
}
unlogged param.html 144 114 "Page 711 was not read"
unlogged records.html 219 63 "The month was not searched"
unlogged "playback.html?day=2024-02-29" 347 63 "2024-02-29 was not searched"
unlogged maintenance.html 118 199 "Test 309 not run"
unlogged maintenance.html 118 301 "No upgrade started"
unlogged messages.html 118 199 "The status was not asked for"
still unlogged-messages
unlogged live.html 488 63 "Nothing stopped"
still unlogged-live
open_page login.html
type_into 739 183 password other || fail "the password field did not take the password: $(page_state field)"
xdotool mousemove 859 183 click 1
title_is "Live view: playing" 60 || fail "the recorder's password: $(state page_title)"
open_page maintenance.html
title_is -F "Test and upgrade: Logged in." 60 || fail "maintenance, logged in: $(state page_title)"
xdotool mousemove 118 301 click 1
title_is -F "Test and upgrade: Upgrade started: 0 %." 60 || fail "the held upgrade: $(state page_title)"
xdotool mousemove 118 335 click 1
title_is -F "Test and upgrade: Upgrade stopped." && echo "ok: an upgrade that runs stopped" \
  || fail "Stop while it runs: $(state page_title)"
close_corvane

# A desktop where the control was never registered (and none lies beside
# the program to register): every page of the page set says that no control
# is there and how to register one (the title read here, the status line in
# the screenshots), whichever call it makes first (the login page's at its
# "Log in").
rm -f "$scratch/libKxVideo.so"
echo '{}' > "$scratch/registry.json"
run_corvane
activate "$wid" || fail "the window did not take the keyboard"
on_button || fail "Tab did not reach the login button (title '$(state page_title)')"
press space
no_control='No video control on this page (KxVideo: the video control could not be created). '
no_control+='Register the control once with "kxhost --register <prefix>/lib/libKxVideo.so" (the folder it was installed '
no_control+='to, /usr/local by default), then start Corvane again.'
# said_no_control PAGE: the page's title (from its file) with the words.
said_no_control() {
  local title; title=$(sed -n 's:.*<title>\(.*\)</title>.*:\1:p' "$scratch/www5/$1")
  title_is -F "$title: $no_control" 60 && echo "ok: $1 says that no control is there" \
    || fail "$1 without a control: $(state page_title)"
  still "no-control-${1%.html}"
}
# A press afterwards leaves the words: playback's "Search and play", which
# logs in when not logged in (the day field then takes a text, once the page
# has handled the press).
search_pressed() {
  xdotool mousemove 347 63 click 1
  type_into 97 63 day "$yesterday" || fail "the day field did not take $yesterday: $(page_state field)"
  check "Search and play without a control" "$(state page_title)" "Playback: $no_control"
  still no-control-playback-searched
}
# The parameters page's Write with no text, and Read with no page number in
# the field: what the page checks itself leaves the words (each press was
# handled once the page field has taken the next text).
param_pressed() {
  local at
  for at in "202 abc" "144 711"; do
    xdotool mousemove "${at% *}" 114 click 1
    type_into 87 114 page "${at#* }" || fail "the page field did not take ${at#* }: $(page_state field)"
    check "param.html's button at ${at% *} without a control" "$(state page_title)" "Parameters: $no_control"
  done
  still no-control-param-pressed
}
said_no_control login.html
# The pages of the set as the source holds them.
for page in "$(dirname "$0")"/pages/*.html; do
  page=${page##*/}
  [ "$page" = login.html ] && continue
  open_page "$page"
  said_no_control "$page"
  [ "$page" = playback.html ] && search_pressed
  [ "$page" = param.html ] && param_pressed
done
close_corvane
finish
