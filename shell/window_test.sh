#!/usr/bin/env bash
# window_test.sh CORVANE [PNG]
# Starts the desktop program under a private Xvfb with a window manager, in a
# scratch folder of its own, and checks what a person would see: the sample
# page, the title, the window maximised with a minimum size of 800x570, and
# that Escape and Enter neither close it nor reach the page while other keys
# do. Leaves the screenshot at PNG.
set -uo pipefail
program=$(readlink -f "$1")
png=${2:-}
shots=""
name=window
scratch=$(mktemp -d /tmp/corvane-window-XXXXXX)
. "$(dirname "$0")/display.sh"
. "$(dirname "$0")/corvane_run.sh"

# The settings file is kept to compare; the registry has the browser's
# version, under which the program writes its emulation value.
cp "$scratch/cfg/execfg.ini" "$scratch/execfg.before"
cat > "$scratch/registry.json" <<'JSON'
{"keys":{"hklm":{"name":"HKLM","keys":{"software":{"name":"SOFTWARE","keys":{"microsoft":{"name":"Microsoft","keys":{
"internet explorer":{"name":"Internet Explorer","values":{"svcversion":{"name":"svcVersion","data":"11.0.9600.1"}},
"keys":{"main":{"name":"MAIN","keys":{"featurecontrol":{"name":"FeatureControl","keys":{
"feature_browser_emulation":{"name":"FEATURE_BROWSER_EMULATION"}}}}}}}}}}}}}}}
JSON
start_corvane

# The page may be painted later than the first screenshot: ask again.
drawn() { shoot && (($(state dark_pixels) > 3000)); }
if wait_for 30 drawn; then echo "ok: the page is drawn ($(state dark_pixels) dark pixels, screenshot $(state shots))"; else fail "the page looks blank"; fi

# What start-up decided.
check "title" "$(state title)" "Corvane window test"
check "page" "$(state uri)" "file://$scratch/www5/login.html"
check "page title" "$(state page_title)" "Corvane sample: www5"
check "settings file untouched" "$(cmp -s "$scratch/cfg/execfg.ini" "$scratch/execfg.before" && echo same)" same
check "emulation value written" "$(grep -c '"11001"' "$scratch/registry.json")" 1

# The window as the window manager sees it.
[ -n "$wid" ] || { fail "no visible window with the title"; finish; }
hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
check "minimum size hint" "$(grep -o 'minimum size: [0-9]* by [0-9]*' <<<"$hints")" "minimum size: 800 by 570"
check "the program's icon, small and big" "$(xprop -id "$wid" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')" \
  "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) Icon (128 x 128) "
wmstate=$(xprop -id "$wid" _NET_WM_STATE)
check "opens maximised" "$(grep -c '_NET_WM_STATE_MAXIMIZED_VERT.*_NET_WM_STATE_MAXIMIZED_HORZ\|_NET_WM_STATE_MAXIMIZED_HORZ.*_NET_WM_STATE_MAXIMIZED_VERT' <<<"$wmstate")" 1

# Keys: a plain key reaches the page, Enter and Escape do not and close nothing.
activate "$wid" || fail "the window did not take the keyboard"
xdotool key --delay 100 a
title_is -F "Corvane sample: www5; keys: a" 10
check "a plain key reaches the page" "$(state page_title)" "Corvane sample: www5; keys: a"
xdotool key --delay 100 Escape Return KP_Enter Escape b
title_is -F "Corvane sample: www5; keys: a b" 10
check "Enter and Escape stay out of the page" "$(state page_title)" "Corvane sample: www5; keys: a b"
check "still running after Enter and Escape" "$(kill -0 "$corvane" 2>/dev/null && echo yes)" yes
check "window still shown" "$(xdotool search --onlyvisible --name '^Corvane window test$' | head -n1)" "$wid"
# The screenshot to keep: maximised, with the keys the page received.
shoot
[ -n "$png" ] && cp "$scratch/shot.png" "$png" && echo "screenshot: $png"

# Restore it, resize it freely, then try to make it smaller than the minimum.
# Each size is waited for: the window manager answers a request before the
# window has changed, and each differs from the one before.
size() { xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p'; }
size_is() { [ "$(size)" = "$1" ]; }
wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz
wait_for 10 sh -c "grep -qx 'maximized=0' '$scratch/state'"
check "restores" "$(state maximized)" 0
xdotool windowsize "$wid" 900 650
wait_for 10 size_is 900x650
check "resizes above the minimum" "$(size)" "900x650"
xdotool windowsize "$wid" 400 300
wait_for 10 size_is 800x570
check "cannot be made smaller than 800x570" "$(size)" "800x570"
check "still running" "$(kill -0 "$corvane" 2>/dev/null && echo yes)" yes

# Closing the window ends the program.
wmctrl -i -c "$wid"
wait_for 30 sh -c "! kill -0 $corvane 2>/dev/null"
check "closing the window ends it" "$(kill -0 "$corvane" 2>/dev/null && echo running || echo ended)" ended
ended "$corvane" || finish
wait "$corvane"
check "exit status" "$?" 0

finish
