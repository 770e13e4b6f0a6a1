#!/usr/bin/env bash
# ending_window_test.sh CORVANE PAGES [SHOTS]
# Corvane ends cleanly whatever is open when it is asked to, under a private
# Xvfb, on the test page dialogs.html: with a pane's menu open it is closed
# by the window manager, then sent SIGTERM, then SIGINT; in full screen on
# the live page and with the file chooser open it is sent SIGTERM; each
# time it ends with status 0, no sanitizer report and its socket's folder
# gone, and its web processes, once ended, never said that their line to
# Corvane broke. The window manager's close does nothing while the chooser is open,
# nor once it has ended. The control torn down
# while the backup's save dialog is open returns at once: the dialog ends
# as a Cancel, and leaves the screen at once also under another control's
# save dialog. Screenshots are left in the folder SHOTS.
set -uo pipefail
program=$(readlink -f "$1")
pages=$(readlink -f "$2")
shots=${3:-}
scratch=$(mktemp -d /tmp/corvane-ending-XXXXXX)
name=ending
. "$(dirname "$0")/display.sh"
. "$(dirname "$0")/corvane_run.sh"
cp "$pages"/dialogs.html "$pages"/two-saves.html "$scratch/www5/"
mkdir "$scratch/run"
chmod 700 "$scratch/run"
export XDG_RUNTIME_DIR="$scratch/run"
# Under AddressSanitizer each end is checked for leaks: whole stacks, so
# that the suppressions (lsan.supp) see which library allocated.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
# The page logs in to the built-in recorder's address: here it has a backup.
port=6000
. "$(dirname "$0")/desktop.sh"

title() { state page_title; }
ready() {
  open_page dialogs.html
  clicks=0
  title_is "dialogs: ready" 60 || fail "the page did not log in: '$(title)'"
}
folders() { find "$scratch/run" -maxdepth 1 -name 'corvane-*' | wc -l; }
running() { kill -0 "$corvane" 2>/dev/null; }
# ending: notes Corvane's web processes (WebKit starts them as its children)
# just before it is asked to end, in `web`: they write to its log too.
ending() { web=$(pgrep -P "$corvane" -x WebKitWebProces | tr '\n' ' '); }
web_gone() {
  local p
  for p in $web; do kill -0 "$p" 2>/dev/null && return 1; done
  return 0
}
# ends_cleanly HOW: Corvane ends by itself, with status 0, no sanitizer report and
# no socket's folder left; its web processes (noted by `ending`) end too,
# and none said that its line to Corvane broke: Corvane said bye on each
# line as it ended. Its log is kept as corvane-HOW.log.
ends_cleanly() {
  local how=$1 status log="$scratch/corvane-${1// /-}.log"
  if ! wait_for 60 sh -c "! kill -0 $corvane 2>/dev/null"; then
    fail "$how: Corvane runs on"
    kill -KILL "$corvane"
  fi
  wait "$corvane"
  status=$?
  [ -n "$web" ] || fail "$how: no web process was noted before the end"
  wait_for 60 web_gone || fail "$how: web processes run on: $web"
  cp "$scratch/corvane.log" "$log"
  logs+=("$log")
  check "$how: the exit status" "$status" 0
  check "$how: no sanitizer report" "$(grep -c 'Sanitizer' "$log")" 0
  check "$how: the socket's folder is gone" "$(folders)" 0
  check "$how: no web process said its line broke" "$(grep -c 'the line to Corvane broke' "$log")" 0
}
# The pane's menu, opened with a right click on the pane.
open_menu() {
  shoot # the state's control rectangles are measured on a screenshot
  IFS=, read -r x y w h <<<"$(state control0)"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 3
  wait_for 30 sh -c "grep -qx 'menu=1' '$scratch/state'" || fail "no menu"
}

# A pane's menu open, then the window manager's close, SIGTERM, SIGINT.
start_corvane
for how in close TERM INT; do
  ready
  open_menu
  [ "$how" = close ] && [ -n "$shots" ] && scrot -o "$shots/menu-open.png"
  ending
  case $how in
    close) wmctrl -i -c "$wid" ;;
    *) kill -"$how" "$corvane" ;;
  esac
  ends_cleanly "menu and $how"
  run_corvane
done

# Full screen on the live page, then SIGTERM.
open_page live.html
title_is "Live view: playing" 60 || fail "no live video: '$(title)'"
shoot
IFS=, read -r x y w h <<<"$(state control0)"
"$bin/kx_test_clicks" $((x + w / 4)) $((y + h * 3 / 4)) 2 80
wait_for 20 sh -c "grep -qx 'fullscreen=1' '$scratch/state'" || fail "no full screen"
ending
kill -TERM "$corvane"
ends_cleanly "full screen and TERM"
run_corvane

# The file chooser open, then SIGTERM: the dialog ends as a Cancel and the
# program with it.
ready
page_key o
c=$(chooser "Please select the param file") || fail "no file-open chooser"
[ -n "$shots" ] && scrot -o "$shots/chooser-open.png"
ending
sent=$(date +%s%N)
kill -TERM "$corvane"
wait_for 60 sh -c "! kill -0 $corvane 2>/dev/null"
echo "SIGTERM with the chooser open: Corvane gone after $((($(date +%s%N) - sent) / 1000000)) ms"
ends_cleanly "chooser and TERM"

# The backup's save dialog open, then the control's teardown (the page
# sends it when the chooser takes the focus): the dialog ends as a Cancel,
# the page is answered as for one, and the teardown returns without waiting
# for the person.
run_corvane
ready
page_key w
if title_is "teardown: .* in [0-9]* ms; export: err" 60; then
  echo "the teardown with the save dialog open: $(title)"
else
  fail "the teardown did not return with the save dialog open: '$(title)'"
fi
wait_for 30 gone "Please input the param file name" || fail "the save chooser stays open"
page_key x
title_is "key x" || fail "the page after the teardown: '$(title)'"
ending
wmctrl -i -c "$wid"
ends_cleanly "after the teardown"

# The window manager's close with the chooser open: the chooser's grab
# takes it, and nothing is left to carry out once the chooser has ended.
# The window is then restored through the window manager too: once the
# program shows that, it has had the close before it.
run_corvane
ready
page_key o
c=$(chooser "Please select the param file") || fail "no chooser to close over"
wmctrl -i -c "$wid"
wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz
wait_for 30 sh -c "grep -qx 'maximized=0' '$scratch/state'" || fail "the window was not restored"
check "closed over the chooser: the chooser stays" "$(gone "Please select the param file" || echo open)" open
activate "$c" && xdotool key Escape
title_is -F 'open: {"Code":0}' || fail "Escape after the close: '$(title)'"
page_key x
title_is "key x" || fail "the page after the chooser: '$(title)'"
check "closed over the chooser: Corvane runs on once it has ended" "$(running && echo yes)" yes
ending
wmctrl -i -c "$wid"
ends_cleanly "closed after the chooser"

# Two controls' save dialogs, b's opened over a's, then a torn down: a's
# page has its Cancel and a's chooser leaves the screen at once, while b's
# nested loop still runs above a's; b's stays open until it is answered.
run_corvane
open_page two-saves.html
clicks=0
title_is "a: ready; b: ready" 60 || fail "the two controls did not log in: '$(title)'"
saves() { xdotool search --onlyvisible --name '^Please input the param file name$' 2>/dev/null; }
page_key w
ca=$(chooser "Please input the param file name") || fail "no save chooser of a"
open_url "file://$scratch/www5/two-saves.html#b"
two_saves() { [ "$(saves | wc -l)" -ge 2 ]; }
wait_for 60 two_saves || fail "no save chooser of b"
cb=$(saves | grep -vx "$ca" | head -n1)
title_is -F "a: export asked 0; b: export asked 0" || fail "the two exports: '$(title)'"
# Side by side in the screenshots: b's would hide a's.
xdotool windowmove "$cb" 0 0
[ -n "$shots" ] && scrot -o "$shots/two-saves-open.png"
open_url "file://$scratch/www5/two-saves.html#teardown"
title_is -F "a: export err (torn down 0); b: export asked 0" 60 || fail "a's teardown: '$(title)'"
a_gone() { ! saves | grep -qx "$ca"; }
wait_for 30 a_gone || fail "a's chooser stays on the screen under b's"
check "b's chooser stays open" "$(saves | grep -cx "$cb")" 1
[ -n "$shots" ] && scrot -o "$shots/two-saves-a-torn-down.png"
activate "$cb" && xdotool key Escape
title_is -F "a: export err (torn down 0); b: export err" || fail "b's Escape: '$(title)'"
wait_for 30 gone "Please input the param file name" || fail "b's chooser stays"
ending
wmctrl -i -c "$wid"
ends_cleanly "after the teardown under another dialog"
finish
