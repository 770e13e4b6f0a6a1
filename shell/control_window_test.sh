#!/usr/bin/env bash
# control_window_test.sh CORVANE PAGES [SHOTS]
# The control in Corvane's pages, as a person uses it under a private Xvfb:
# log in on the sample pages, a 4-pane live grid whose video moves inside the
# element, a click that selects a pane and reaches the page's handler, a
# double click to full screen and Escape back, the element resized by the
# page, the pane's menu closed by a click outside, leaving the page stopping
# the streams; a page with two controls; playback with a seek on the time
# line, records downloaded, a parameter page written; a page feeding the
# control bad input. PAGES holds the test's own pages; screenshots are left
# in the folder SHOTS.
set -uo pipefail
program=$(readlink -f "$1")
pages=$(readlink -f "$2")
shots=${3:-}
scratch=$(mktemp -d /tmp/corvane-control-XXXXXX)
name=control
. "$(dirname "$0")/display.sh"
. "$(dirname "$0")/corvane_run.sh"
cp "$pages"/*.html "$scratch/www5/"
start_corvane

threads() { ls "/proc/$corvane/task" | wc -l; }
rect() { state control0 | cut -d, -f"$1"; }

# Log in: the form's button, reached by Tab, then space (corvane_watch.sh).
wait_for 60 sh -c "grep -qx 'controls=1' '$scratch/state'" || fail "the login page embeds no control"
before=$(threads)
activate "$wid" || fail "the window did not take the keyboard"
on_button || fail "Tab did not reach the login button (title '$(state page_title)')"
press space || fail "the space pressed nothing (title '$(state page_title)')"
# Everything after depends on the login: a failed one ends the test.
title_is "Live view: playing" 60 && echo "ok: logged in, the live page plays" || {
  fail "no live video after the login (page $(state uri), title '$(state page_title)')"
  shoot login-failed
  finish
}
check "one control on the live page" "$(state controls)" 1

# Moving video inside the element: screenshots differ there. The first
# pictures may take a moment on a loaded machine.
check "the video moves inside the element" "$(moves 60 live-moved control0_hash && echo yes)" yes
x=$(rect 1) y=$(rect 2) w=$(rect 3) h=$(rect 4)
echo "element at $x,$y size ${w}x$h"
check "the element's size" "${w}x$h" 640x360

# A click on the second pane (top right): the page's handler hears it and
# selects the pane, which the control then draws green.
xdotool mousemove $((x + w * 3 / 4)) $((y + h / 4)) click 1
title_is "Live view: channel 2" 60 && echo "ok: the page's handler heard the click" || fail "the click did not reach the page"
# The control draws the selection with a later picture than the page hears the click.
on_second_pane() {
  shoot selected
  IFS=, read -r gx0 gy0 gx1 gy1 <<<"$(state control0_green)"
  [ -n "$gx1" ] && ((gx0 > x + w / 2 && gy1 < y + h / 2 && gx1 - gx0 > w / 4))
}
check "the selection drawn on the second pane" "$(wait_for 60 on_second_pane && echo yes)" yes

# Double click: full screen covers the screen; Escape, sent to it once it has
# the keyboard, leaves it and the page hears of it. A step that did not
# happen ends the section: no key goes to another window.
full_screen() {
  full_screen_at $((x + w / 4)) $((y + h * 3 / 4)) || { fail "no full screen"; return; }
  echo "ok: full screen"
  local full
  full=$(shown "KxVideo full screen") || { fail "no full-screen window on the screen"; return; }
  geometry() { xdotool getwindowgeometry "$full" 2>/dev/null | sed -n 's/.*Geometry: //p'; }
  covers() { [ "$(geometry)" = 1280x800 ]; }
  wait_for 30 covers
  shoot full-screen
  check "full screen covers the screen" "$(geometry)" 1280x800
  key_to "$full" Escape || { fail "the full-screen window did not take the keyboard"; return; }
  wait_for 60 sh -c "grep -qx 'fullscreen=0' '$scratch/state'" || { fail "Escape did not leave full screen"; return; }
  echo "ok: Escape left full screen"
  title_is "Live view: escape" 60 && echo "ok: the page heard Escape" || fail "no Escape event reached the page"
}
full_screen
# What follows uses the page: a full-screen view left over it ends the test.
wait_for 30 gone "KxVideo full screen" || { fail "the full-screen view stays over the page"; finish; }

# The page makes the element larger: the grid follows. The selection's
# width is measured once the screen shows the grid again: the full-screen
# view may stay on the screen a moment after the control has left it.
in_element() {
  local a b c d
  IFS=, read -r a b c d <<<"$(state control0_green)"
  [ -n "$c" ] && [ "$a" -ge "$x" ] && [ "$c" -lt $((x + w)) ] && [ "$d" -lt $((y + h)) ]
}
back_in_element() { shoot && in_element; }
wait_for 60 back_in_element
IFS=, read -r gx0 gy0 gx1 gy1 <<<"$(state control0_green)"
small=$((gx1 - gx0))
check "the selection back inside the element after full screen" "$(in_element && echo yes)" yes
activate "$wid" || fail "the window did not take the keyboard back"
xdotool mousemove 1200 700 click 1
key_to "$wid" plus
# The element's new size comes first, the grid's new layout with a later
# picture: wait for both.
grown() {
  grep -qx 'control0=[0-9]*,[0-9]*,960,540' "$scratch/state" || return 1
  local a b c d
  IFS=, read -r a b c d <<<"$(state control0_green)"
  [ -n "$c" ] && [ $((c - a)) -gt $((small * 14 / 10)) ]
}
larger() { shoot larger && grown; }
wait_for 60 larger
check "the element grew" "$(state control0 | cut -d, -f3,4)" 960,540
IFS=, read -r gx0 gy0 gx1 gy1 <<<"$(state control0_green)"
check "the grid grew with it (selected pane ${small} then $((gx1 - gx0)) wide)" "$((gx1 - gx0 > small * 14 / 10))" 1

# A right click opens the pane's menu over the page; a click on the page
# outside the control closes it, and the page goes on.
# The menu opens at the cursor: a right click at the grown element's first
# pane (measured anew: the element's rectangle changed).
x=$(rect 1) y=$(rect 2) w=$(rect 3) h=$(rect 4)
cx=$((x + w / 4)) cy=$((y + h / 4))
xdotool mousemove $cx $cy click 3
wait_for 60 sh -c "grep -qx 'menu=1' '$scratch/state'" && echo "ok: the pane's menu" || fail "no menu"
menu_window() {
  menu_at=""
  for cand in $(xdotool search --onlyvisible --classname Corvane 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$cand")"
    [ "$WIDTH" -lt 400 ] && [ "$HEIGHT" -lt 300 ] && menu_at="$X,$Y"
  done
  [ -n "$menu_at" ]
}
wait_for 30 menu_window
echo "right click at $cx,$cy; menu at ${menu_at:-nowhere}"
check "the menu opens at the cursor after the resize" "$menu_at" "$cx,$cy"
shoot menu
xdotool mousemove 1200 700 click 1
wait_for 60 sh -c "grep -qx 'menu=0' '$scratch/state'" || fail "the menu stayed open"
title_is "Live view: menu closed" 60 && echo "ok: a click outside closed the menu" || fail "the page: $(state page_title)"

# Leaving the page lets its control go: its streams stop.
key_to "$wid" b
wait_for 60 sh -c "grep -q '^uri=.*/login.html$' '$scratch/state'" || fail "the login page did not open again"
wait_for 60 sh -c "[ \$(ls /proc/$corvane/task | wc -l) -le $((before + 2)) ]" \
  && echo "ok: the streams' threads are gone ($(threads) threads, $before before the login)" \
  || fail "threads left running: $(threads), $before before the login"
# The live page had one control as well: the count is read once its
# streams have gone.
wait_for 60 sh -c "grep -qx 'controls=1' '$scratch/state'"
check "only the login page's control is left" "$(state controls)" 1

# Two controls on one page, each with its own login and events.
open_page two.html
title_is "Two controls: a device [0-9]*, b device [0-9]*" 90 || fail "two controls: $(state page_title)"
t=$(state page_title)
da=$(sed -n 's/.*a device \([0-9]*\),.*/\1/p' <<<"$t"); db=$(sed -n 's/.*b device \([0-9]*\)$/\1/p' <<<"$t")
check "two controls, two logins" "$((da != db))" 1
check "two controls embedded" "$(state controls)" 2
# Each control shows its own channel: the video moves inside both elements.
check "the video moves inside both controls" "$(moves 60 two-controls control0_hash control1_hash && echo yes)" yes

# Playback: the page finds a day's records and plays them; a click on the
# time line under the video seeks there, and the played time follows. The
# day is yesterday, whole on the recorder whatever the hour: today holds only
# the hours gone by (nothing at 4:00 before 4:00). A run that crosses
# midnight still finds it among the recorder's last days.
open_page "playback.html?day=$(date -u -d yesterday +%F)"
title_is "Playback: Playing from .* (at [0-9:]*)" 90 && echo "ok: recordings play" || fail "no playback: $(state page_title)"
shoot playback  # the controls' places come with a screenshot
check "video and time line embedded" "$(state controls)" 2
IFS=, read -r lx ly lw lh <<<"$(state control1)"
echo "time line at $lx,$ly size ${lw}x$lh"
# Its ruler runs from 0:00 to 24:00 with 30 pixels at either end; its first
# row (channel 1) lies under the ruler. 4:00 is inside the morning's records.
xdotool mousemove $((lx + 30 + (lw - 60) * 4 / 24)) $((ly + 28)) click 1
title_is "Playback: Seek to 0[34]:[0-9:]* on channel 1\. (at 0[34]:[0-9:]*)" 60 \
  && echo "ok: a click on the time line seeks ($(state page_title))" || fail "no seek: $(state page_title)"
shoot playback-seek

# Records: the day's list, then every record ticked ("a") and downloaded
# ("d"). The page starts at today; the recorder's two short clips are on
# 2026-12-01.
open_page "records.html?day=2026-12-01"
title_is "Records: 2 records found\." 90 || fail "no records: $(state page_title)"
xdotool mousemove 1200 700 click 1
key_to "$wid" a d
title_is "Records: All 2 downloaded\." 120 && echo "ok: downloaded" || fail "downloads: $(state page_title)"
check "the downloaded files" "$(ls "$scratch"/home/drives/C/KxVideo/Download/127.0.0.1/*.mp4 2>/dev/null | wc -l)" 2
shoot records-downloaded

# Parameters: a page read, then written back (Ctrl+S); the page stays.
open_page param.html
title_is "Parameters: Read page 711\." 90 || fail "no parameters: $(state page_title)"
xdotool mousemove 1200 700 click 1
key_to "$wid" ctrl+s
title_is -F "Parameters: Page 711 written." 60 && echo "ok: written ($(state page_title))" || fail "not written: $(state page_title)"
check "the page keeps its control" "$(state controls)" 1

# Bad input: clear answers, no crash, nothing left running.
open_page bad.html
title_is "bad: pass" 120 || fail "bad input: $(state page_title)"
check "still running after the bad input" "$(kill -0 "$corvane" 2>/dev/null && echo yes)" yes
wait_for 60 sh -c "grep -qx 'controls=1' '$scratch/state'"
check "only the page's own control is left" "$(state controls)" 1

# Closing the window ends the program and its controls. A window manager on
# a loaded machine may miss the request: it is made again while the window
# stays on the screen.
close_window() { wmctrl -i -c "$wid"; wait_for 20 gone "Corvane $name test"; }
wait_for 60 close_window || fail "the window stays after the close"
wait_for 120 sh -c "! kill -0 $corvane 2>/dev/null" || { fail "Corvane did not end"; finish; }
wait "$corvane"
check "exit status" "$?" 0
finish
