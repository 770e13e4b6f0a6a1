#!/usr/bin/env bash
# stopped_window_test.sh CORVANE PAGES [SHOTS]
# The page's web process ends under a private Xvfb, and Corvane says so in
# the page's place: killed (-9) while live video plays and a pane's menu is
# open, it says the process crashed or was killed, that the page's
# controls ended with it (the menu too), and one line on its output says
# it too; its Reload opens the page in a new web process, which logs in and
# plays again. Killed again while the records page downloads a record, it
# says the same of that page, the control's unfinished file goes and no
# file that looks complete is left; F5 brings the page back. Killed while
# the file chooser a page's call opened waits (test page dialogs.html), the
# chooser ends with the page. Ended by WebKit at the program's request
# while a pane shows full screen, it says that, over no full screen;
# Ctrl+R brings the page back. Closing the window then ends Corvane
# cleanly. Screenshots are left in SHOTS.
set -uo pipefail
program=$(readlink -f "$1")
pages=$(readlink -f "$2")
shots=${3:-}
scratch=$(mktemp -d /tmp/corvane-stopped-XXXXXX)
name=stopped
. "$(dirname "$0")/display.sh"
. "$(dirname "$0")/corvane_run.sh"
cp "$pages"/dialogs.html "$scratch/www5/"
mkdir "$scratch/run"
chmod 700 "$scratch/run"
export XDG_RUNTIME_DIR="$scratch/run"
# Drive C; the recorder of its profile (port 6010) is not used: the pages
# log in to the built-in one.
port=6010
. "$(dirname "$0")/desktop.sh"
# Under AddressSanitizer the end is checked for leaks: whole stacks, so
# that the suppressions (lsan.supp) see which library allocated.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
start_corvane
activate "$wid" || fail "the window did not take the keyboard"

# web_process: the web process that runs the page (WebKit starts its
# processes as Corvane's children); the one started last when there are
# more.
web_process() { pgrep -n -P "$corvane" -x WebKitWebProces; }
stopped_is() { wait_for "${2:-60}" grep -sqx "stopped=$1" "$scratch/state"; }
no_controls() { grep -sqx "controls=0" "$scratch/state"; }
said() { grep -c "corvane: the page .* stopped: its web process" "$scratch/corvane.log"; }
# notice PAGE CAUSE: the words the notice shows for PAGE, whose web process CAUSE.
notice() {
  echo "The page stopped The web process that ran $1 $2." \
    "Any video control on the page ended with it, and with the control what it was doing: live video," \
    "playback, downloads, talk or a firmware upgrade. A download that had not finished left no file. A local" \
    "recording was closed then and is kept, whole up to that moment, in the recording folder of the control's" \
    "settings." \
    "Reload (or F5, Ctrl+R) opens the page again in a new web process."
}
# ended_as PAGE CAUSE LINES SHOT: the notice stands in for PAGE, says why,
# the page's controls are gone and the output has said it, once more.
ended_as() {
  stopped_is 1 || { fail "$1: no notice once its web process ended: '$(state page_title)'"; return 1; }
  check "$1: the notice's words" "$(state stopped_text)" "$(notice "$1" "$2")"
  wait_for 30 no_controls || fail "$1: the page's controls stay: $(state controls)"
  check "$1: one line on the output" "$(said)" "$3"
  check "$1: the line names the page and why" \
    "$(grep -c "corvane: the page file://$scratch/www5/$1 stopped: its web process $2;" "$scratch/corvane.log")" 1
  still "$4"
}
# plays: the live page logs in and its video moves.
plays() {
  title_is "Live view: playing" 90 || { fail "$1: no live video: '$(state page_title)'"; return 1; }
  moves 30 "$1" control0_hash && echo "ok: $1: the video moves" || fail "$1: the video stands still"
}

# Live video, then the page's web process killed.
open_page live.html
plays live-playing
# The pane's menu, opened by the page's call at a right click: the call
# runs the menu's loop until the menu ends.
IFS=, read -r x y w h <<<"$(state control0)"
xdotool mousemove $((x + w / 4)) $((y + h / 4)) click 3
wait_for 30 grep -sqx "menu=1" "$scratch/state" || fail "no menu"
web=$(web_process)
[ -n "$web" ] || fail "no web process found"
kill -KILL "$web"
ended_as live.html "crashed or was killed" 1 stopped-live
check "the pane's menu ended with the page" "$(state menu)" 0
# A click on Reload: the page comes back in a new web process and plays.
IFS=, read -r x y w h <<<"$(state reload_button)"
((w > 0)) || fail "no Reload button on the screen: $(state reload_button)"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
stopped_is 0 || fail "Reload left the notice"
plays live-reloaded
again=$(web_process)
check "Reload started a new web process" "$([ -n "$again" ] && [ "$again" != "$web" ] && echo new)" new
check "the page after Reload" "$(state uri)" "file://$scratch/www5/live.html"

# A download under way (record 1 of yesterday, six hours of channel 1:
# long enough to be cut), then the web process killed again.
day=$(date -u -d yesterday +%F)
downloads="$drive/KxVideo/Download/127.0.0.1"
open_page "records.html?day=$day"
title_is "Records: 12 records found\." 60 || fail "records: $(state page_title)"
# The first row's tick has the keys; Tab goes to its Download button.
xdotool key Tab space
part() { compgen -G "$downloads/*.part" >/dev/null; }
wait_for 60 part || fail "no download under way: $(state page_title); $(ls -A "$downloads" 2>&1)"
echo "downloading: $(ls -A "$downloads" 2>&1)"
web=$(web_process)
kill -KILL "$web"
ended_as "records.html?day=$day" "crashed or was killed" 2 stopped-records
check "no file of the cut download is left" "$(ls -A "$downloads" 2>&1)" ""
# F5 brings the page back.
key_to "$wid" F5
stopped_is 0 || fail "F5 left the notice"
title_is "Records: 12 records found\." 60 && echo "ok: F5 opened the records page again" \
  || fail "records after F5: $(state page_title)"

# The file chooser that a call of the page opened, then the page killed:
# the chooser ends with it. Reload brings the page back.
open_page dialogs.html
clicks=0
title_is "dialogs: ready" 60 || fail "dialogs.html did not log in: '$(state page_title)'"
page_key o
chooser "Please select the param file" >/dev/null || fail "no file chooser"
kill -KILL "$(web_process)"
ended_as dialogs.html "crashed or was killed" 3 stopped-chooser
wait_for 30 gone "Please select the param file"
check "the chooser ended with the page" "$(gone "Please select the param file" && echo gone)" gone
IFS=, read -r x y w h <<<"$(state reload_button)"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
title_is "dialogs: ready" 60 && echo "ok: Reload opened dialogs.html again" || fail "after Reload: '$(state page_title)'"

# WebKit ends the process at the program's request while a pane shows full
# screen: the full screen goes with the control, the notice shows; Ctrl+R
# brings the page back.
open_page live.html
plays live-again
IFS=, read -r x y w h <<<"$(state control0)"
full_screen_at $((x + w / 4)) $((y + h * 3 / 4)) || fail "no full screen"
open_url end-web-process
ended_as live.html "was ended by the program" 4 stopped-by-program
wait_for 30 grep -sqx "fullscreen=0" "$scratch/state"
check "the full screen went with the control" "$(state fullscreen)" 0
key_to "$wid" ctrl+r
stopped_is 0 || fail "Ctrl+R left the notice"
plays live-after-ctrl-r
# Closing the window still ends the program cleanly.
wmctrl -i -c "$wid"
wait_for 60 ended "$corvane" || fail "Corvane runs on after its window was closed"
wait "$corvane"
check "the exit status" "$?" 0
check "no sanitizer report" "$(grep -c Sanitizer "$scratch/corvane.log")" 0
finish
