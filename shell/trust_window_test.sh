#!/usr/bin/env bash
# trust_window_test.sh CORVANE PAGES [SHOTS]
# What a page may and may not do to Corvane's line and controls, under a
# private Xvfb: a page of the program's own set links to a page of a local
# web server and to a page in another folder; the links go to the desktop's
# browser or nowhere, and neither page gets a control even when the window
# is made to show it, while the set's own page does. A call of 70 MB is
# refused alone; the 65th control says why it has none; a page shown again
# from the back-forward cache has a working control; a broken line is made
# again and the page's controls with it; closing the full-screen window
# brings the grid back into the page; the page's own clicks and typing are
# not taken for the person's; a connection that never says hello is closed;
# SIGTERM takes the socket's folder away. PAGES holds the test pages;
# screenshots are left in the folder SHOTS.
set -uo pipefail
program=$(readlink -f "$1")
pages=$(readlink -f "$2")
shots=${3:-}
scratch=$(mktemp -d /tmp/corvane-trust-XXXXXX)
name=trust
. "$(dirname "$0")/display.sh"
. "$(dirname "$0")/corvane_run.sh"
cp "$pages"/*.html "$scratch/www5/"
mkdir "$scratch/run" "$scratch/web" "$scratch/outside"
chmod 700 "$scratch/run"
# The foreign page, served by a local web server and lying in another folder.
cp "$pages/foreign.html" "$scratch/web/"
cp "$pages/foreign.html" "$scratch/outside/"
# The desktop's browser: a handler that notes the address it is given.
mkdir -p "$scratch/xdg-data/applications" "$scratch/xdg-config"
cat > "$scratch/browser.sh" <<SH
#!/bin/sh
echo "\$1" >> "$scratch/browser.log"
SH
chmod +x "$scratch/browser.sh"
printf '[Desktop Entry]\nType=Application\nName=Test browser\nExec=%s %%u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n' \
  "$scratch/browser.sh" > "$scratch/xdg-data/applications/test-browser.desktop"
printf '[Default Applications]\nx-scheme-handler/http=test-browser.desktop\nx-scheme-handler/https=test-browser.desktop\n' \
  > "$scratch/xdg-config/mimeapps.list"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$scratch/web" >"$scratch/web.log" 2>&1 &
pids+=($!)
export XDG_RUNTIME_DIR="$scratch/run" XDG_DATA_HOME="$scratch/xdg-data" XDG_CONFIG_HOME="$scratch/xdg-config"
export XDG_DATA_DIRS="$scratch/xdg-data:/usr/local/share:/usr/share"
start_corvane

# The set's own page has a working control.
open_page "trust.html?port=$port&outside=$scratch/outside/foreign.html"
title_is "trust: control answers 0" 60 && echo "ok: the program's own page has a working control" \
  || fail "own page: $(state page_title)"
check "one control" "$(state controls)" 1
shoot trust
IFS=, read -r x y w h <<<"$(state control0)"
# Its links lie under the element: the web server's page, then the other folder's.
xdotool mousemove $((x + 100)) $((y + 250)) click 1
wait_for 60 test -s "$scratch/browser.log" && echo "ok: the web page went to the browser: $(cat "$scratch/browser.log")" \
  || fail "the web link did not reach the browser"
check "the browser was given the address" "$(head -n1 "$scratch/browser.log" 2>/dev/null)" "http://127.0.0.1:$port/foreign.html"
# The other folder's link, then the web link again: once the browser has the
# second address, the click before it has been decided.
xdotool mousemove $((x + 100)) $((y + 330)) click 1
xdotool mousemove $((x + 100)) $((y + 250)) click 1
wait_for 60 sh -c "[ \$(wc -l < '$scratch/browser.log') -ge 2 ]" || fail "the second web link did not reach the browser"
check "the window stays on its page" "$(state uri)" "file://$scratch/www5/trust.html?port=$port&outside=$scratch/outside/foreign.html"
check "the other folder's page went nowhere" "$(sort -u "$scratch/browser.log")" "http://127.0.0.1:$port/foreign.html"
check "the page keeps its control" "$(state controls)" 1

# The line broken under the page: it is made again, and the control anew.
open_url break-lines
title_is "trust: renewed 1, control answers 0" 60 && echo "ok: a broken line is made again with the page's control" \
  || fail "after a broken line: $(state page_title)"

# Neither foreign page gets a control, even shown in the window.
refusal="KxVideo: only the program's own pages may embed the control; this page is not one of them"
open_url "http://127.0.0.1:$port/foreign.html"
title_is "foreign http: $refusal" 60 && echo "ok: the web server's page gets no control" || fail "web page: $(state page_title)"
check "no control for the web page" "$(state controls)" 0
open_url "file://$scratch/outside/foreign.html"
title_is "foreign file: $refusal" 60 && echo "ok: the other folder's page gets no control" || fail "other folder: $(state page_title)"
check "no control for the other folder's page" "$(state controls)" 0

# A call too large is refused alone: the next call works, and so does the next page.
# Its 70 MB take minutes to make and measure on a starved machine.
open_page big.html
title_is "big: refused; next call 0" 180 && echo "ok: 70 MB refused, the next call answered" \
  || fail "big call: $(state page_title)"
open_page "trust.html?port=$port"
title_is "trust: control answers 0" 60 && echo "ok: the next page's control works" || fail "next page: $(state page_title)"

# The 65th control says why it has none.
open_page limit.html
title_is "limit: first 0; 65th error: KxVideo: a page can hold at most 64 controls at once; after one went 0" 120 \
  && echo "ok: the 65th control gives its reason" || fail "limit: $(state page_title)"

# Back and forward: the page shown again has a working control.
open_page bfcache.html
title_is "bfcache: back (.*), control answers 0" 60 && echo "ok: $(state page_title)" || fail "bfcache: $(state page_title)"
check "the page shown again has its control" "$(state controls)" 1

# Full screen closed by the desktop (Alt+F4): the grid goes back into the
# page. Each step waits for what the one before it did; a step that did not
# happen ends the section with its failure and sends no further key (an
# Alt+F4 that reached Corvane's own window would close it).
full_screen_closed() {
  open_page live.html
  title_is "Live view: playing" 90 || { fail "no live video: $(state page_title)"; return; }
  # The title comes before the page has set up its grid: once video moves in
  # the element, the grid takes a double click, and the screenshots that saw
  # it have placed the element.
  moves 60 "" control0_hash || { fail "no video in the element"; return; }
  IFS=, read -r x y w h <<<"$(state control0)"
  full_screen_at $((x + w / 4)) $((y + h * 3 / 4)) || { fail "no full screen"; return; }
  echo "ok: full screen"
  local full
  full=$(shown "KxVideo full screen") || { fail "no full-screen window on the screen"; return; }
  key_to "$full" alt+F4 || { fail "the full-screen window did not take the keyboard"; return; }
  wait_for 60 sh -c "grep -qx 'fullscreen=0' '$scratch/state'" || { fail "still full screen"; return; }
  echo "ok: Alt+F4 left full screen"
  title_is "Live view: escape" 60 && echo "ok: the page heard it as Escape" || fail "the page: $(state page_title)"
  grid_back() {
    shoot alt-f4-grid-back
    IFS=, read -r gx0 gy0 gx1 gy1 <<<"$(state control0_green)"
    [ -n "$gx1" ] && [ "$gx0" -ge "$x" ] && [ "$gx1" -lt $((x + w)) ]
  }
  check "the grid is back in the page" "$(wait_for 60 grid_back && echo yes)" yes
  check "no full-screen window left" "$(wait_for 30 gone "KxVideo full screen" && echo yes)" yes
}
full_screen_closed

# A page's own clicks and typing are not the person's: what the web process
# writes of the page's input (type_into waits on it) moves for the person's
# click, not for the events the page dispatches after it, nor for the value
# it puts in the field; the person's typing that follows is there.
forged_input() {
  local clicks
  open_page forge.html
  title_is "forge: ready" 60 || { fail "forge page: $(state page_title)"; return; }
  page_written || { fail "the forge page's input is not written"; return; }
  clicks=$(page_state clicks)
  xdotool mousemove 200 150 click 1
  title_is "forge: forged" 60 || { fail "the page forged nothing: $(state page_title)"; return; }
  page_written || { fail "the forge page's input is not written"; return; }
  check "the page's own clicks are not counted" "$(page_state clicks)" $((clicks + 1))
  check "the page's own input is not the field's" "$(page_state field)" "f="
  type_into 200 150 f typed || { fail "the field did not take the person's typing: $(page_state field)"; return; }
  check "the person's clicks are counted" "$(page_state clicks)" $((clicks + 2))
}
forged_input

# A connection that never says hello is closed.
socket=$(ls -d "$scratch"/run/corvane-*/controls 2>/dev/null | head -n1)
[ -n "$socket" ] || fail "no socket in the runtime folder"
closed=$(timeout 60 python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]); t = time.time()
s.settimeout(50); print("closed" if s.recv(1) == b"" else "data")' "$socket" 2>&1)
check "a connection without hello is closed" "$closed" closed

# SIGTERM: the program ends and takes its socket's folder with it.
kill -TERM "$corvane"
wait_for 60 sh -c "! kill -0 $corvane 2>/dev/null" || fail "SIGTERM did not end Corvane"
check "the socket's folder is gone" "$(ls "$scratch/run" | grep -c corvane-)" 0
finish
