#!/usr/bin/env bash
# show_window_test.sh KXHOST LIBKXVIDEO [SHOTS]
# kxhost --show as a person uses it under a private Xvfb: each of the
# control's dialogs is the desktop's file chooser, where the person types a
# path (Ctrl+L, the path, Enter) and the page gets its drive path, or
# presses Escape and the page gets the cancel answer; the backup page
# exports the device's backup through the save dialog; "show this picture"
# and "open this folder" start the person's handler (a stand-in set through
# the XDG settings) with the mapped path, and a host path starts nothing;
# the pane's menu of a 320x180 control shows whole past the control's edge.
# Screenshots are left in the folder SHOTS.
set -uo pipefail
kxhost=$(readlink -f "$1")
library=$(readlink -f "$2")
shots=${3:-}
scratch=$(mktemp -d /tmp/kxhost-show-XXXXXX)
. "$(dirname "$0")/../shell/display.sh"
[ -n "$shots" ] && mkdir -p "$shots"

start_display
# The recorder of the backup export answers on this port.
port=6031
. "$(dirname "$0")/../shell/desktop.sh"

# The script comes line by line through a pipe, as the person acts.
mkfifo "$scratch/script"
"$kxhost" --register "$library" --show --size 320x180 --json "$scratch/script" >"$scratch/out" 2>"$scratch/err" &
kx=$!
pids+=($kx)
exec 4>"$scratch/script"
send() { printf '%s\n' "$1" >&4; }
logs=("$scratch/out" "$scratch/err")
# The script ends; the window would stay open for the person: it goes.
at_finish() {
  exec 4>&-
  kill -KILL "$kx" 2>/dev/null
}
# out_has TEXT: kxhost printed a line holding TEXT.
out_has() { grep -qF -- "$1" "$scratch/out"; }
lines() { wc -l < "$scratch/out"; }
# The line kxhost printed after line N that holds TEXT.
line_after() { tail -n +"$(($1 + 1))" "$scratch/out" | grep -F -- "$2" | head -n1; }
# The first window of a starved machine may take long to show.
wait_for 180 sh -c "xdotool search --onlyvisible --name '^kxhost\$' >/dev/null 2>&1" || { fail "no kxhost window"; finish; }

if [ "${ONLY:-}" != menu ]; then
# File open: the person types the file's host path; the page gets C:\...
n=$(lines)
send '{"MainType":54,"SubType":56}'
wid=$(chooser "Please select the param file") || fail "no file-open chooser"
[ -n "$shots" ] && scrot -o "$shots/open-chooser.png"
type_path "$wid" "$drive/params/camera.bin"
wait_for 30 out_has '"Code\":0,\"Data\":\"C:\\\\params\\\\camera.bin\"' || fail "file open: $(line_after "$n" answer)"

# Escape: the cancel answer, {"Code":0}. The chooser is open while the
# login runs: its event reaches the page meanwhile.
n=$(lines)
send '{"MainType":3,"Data":{"IP":"127.0.0.1","Port":6031,"UserName":"admin","Password":"admin123","Lan":0}}'
send '{"MainType":54,"SubType":56}'
wid=$(chooser "Please select the param file") || fail "no chooser for Escape"
wait_for 30 sh -c "tail -n +$((n + 1)) '$scratch/out' | grep -qF '\"SubType\":101'" || fail "no login event while the chooser is open"
gone_yet=$(line_after "$n" '"dialog"')
check "the chooser still open when the login event came" "$gone_yet" ""
activate "$wid" && xdotool key Escape
wait_for 30 sh -c "tail -n +$((n + 1)) '$scratch/out' | grep -qF '\"answer\":\"{\\\"Code\\\":0}'" ||
  fail "Escape: $(line_after "$n" answer)"

# A file beside the drives is no drive path: the chooser says so and stays
# open; OK, then Escape (the typed name, then the chooser): cancelled.
n=$(lines)
send '{"MainType":54,"SubType":56}'
wid=$(chooser "Please select the param file") || fail "no chooser"
type_path "$wid" "$scratch/elsewhere/outside.bin"
said() { [ "$(xdotool search --onlyvisible --name '^Please select the param file$' 2>/dev/null | wc -l)" -ge 2 ]; }
wait_for 30 said || fail "no word on a pick outside the drives"
xdotool key Return # OK
unsaid() { ! said; }
wait_for 30 unsaid || fail "the word on a pick outside the drives stays"
check "the chooser stays open on a pick outside the drives" "$(line_after "$n" '"dialog"')" ""
for _ in 1 2 3; do
  gone "Please select the param file" && break
  activate "$wid" && xdotool key Escape
  wait_for 5 gone "Please select the param file"
done
wait_for 30 sh -c "tail -n +$((n + 1)) '$scratch/out' | grep -qF '\"answer\":null'" || fail "outside the drives: $(line_after "$n" dialog)"

# Folder browse: the folder's drive path.
n=$(lines)
send '{"MainType":54,"SubType":55}'
wid=$(chooser "Please select the param file") || fail "no folder chooser"
[ -n "$shots" ] && scrot -o "$shots/folder-chooser.png"
pick_folder "$wid" "Please select the param file" "$drive/params/"
wait_for 30 sh -c "tail -n +$((n + 1)) '$scratch/out' | grep -qF 'C:\\\\params'" || fail "folder: $(line_after "$n" dialog)"
echo "folder: $(line_after "$n" dialog)"
# The settings' folder browser has no title of its own.
n=$(lines)
send '{"MainType":18,"SubType":20}'
wid=$(chooser "Select Folder") || fail "no settings folder chooser"
activate "$wid" && xdotool key Escape
wait_for 30 sh -c "tail -n +$((n + 1)) '$scratch/out' | grep -qF 'Code\\\":3'" || fail "settings folder Escape: $(line_after "$n" answer)"

# The backup page: the device's block saved through the save dialog, which
# proposes the block's name in the folder the page gives, asks before it
# creates the file, and writes the data the device sent.
n=$(lines)
send '{"MainType":33,"Data":{"Page":161121,"Type":0,"SubType":900,"Param":{"filePath":"C:\\backup"}}}'
wid=$(chooser "Please input the param file name") || fail "no save chooser"
[ -n "$shots" ] && scrot -o "$shots/save-chooser.png"
type_path "$wid" "$drive/backup/saved.bin"
asked() { [ "$(xdotool search --onlyvisible --name '^Please input the param file name$' 2>/dev/null | wc -l)" -ge 2 ]; }
wait_for 30 asked || fail "no question before the file is made"
[ -n "$shots" ] && scrot -o "$shots/save-create-prompt.png"
xdotool key Return  # Yes, the default
# kxhost delivers the page's events while a line runs: a wait step.
send '{"host":"wait","match":{"MainType":5,"SubType":34},"timeout":60000}'
wait_for 30 sh -c "tail -n +$((n + 1)) '$scratch/out' | grep -qF '\"ParamData\":\"suc\"'" || fail "export: $(line_after "$n" Page)"
check "the exported file" "$(od -An -tx1 "$drive/backup/saved.bin" 2>/dev/null | tr -d ' ')" "0102feff"
echo "save: $(line_after "$n" dialog)"

# Show a picture, open a folder: the person's handler, with the mapped path;
# a drawing that carries a script is never handed on.
send '{"MainType":25,"SubType":26,"Data":{"PicPath":"C:\\pics\\drawing.svg"}}'
send '{"MainType":25,"SubType":26,"Data":{"PicPath":"C:\\pics\\shot 1.png"}}'
wait_for 30 grep -sqxF "$drive/pics/shot 1.png" "$scratch/viewer.args" || fail "the picture viewer did not run"
wait_for 30 viewers_done
check "a drawing is not shown" "$(grep -c 'drawing.svg$' "$scratch/viewer.args")" "0"
send '{"MainType":25,"SubType":27,"Data":{"DirPath":"/tmp"}}'
send '{"MainType":25,"SubType":27,"Data":{"DirPath":"C:\\pics"}}'
wait_for 30 grep -sqxF "$drive/pics" "$scratch/viewer.args" || fail "the folder did not open"
check "a host path opens nothing" "$(grep -c '^/tmp$' "$scratch/viewer.args")" "0"
echo "viewer ran with:"; cat "$scratch/viewer.args"

else
  send '{"MainType":3,"Data":{"IP":"127.0.0.1","Port":6031,"UserName":"admin","Password":"admin123","Lan":0}}'
  # kxhost takes the control's events while a line runs: a wait step.
  send '{"host":"wait","match":{"MainType":0,"SubType":101},"timeout":60000}'
  wait_for 60 grep -qF '"SubType":101' "$scratch/out" || fail "no login event"
fi

# The pane's menu of the 320x180 control, opened near its bottom right
# corner: a window of its own, whole past the control's edge.
send '{"MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":1,"showMode":0,"ChannelNum":4}}}'
n=$(lines)
send '{"host":"mouse","action":"click","x":280,"y":150,"button":"right"}'
wait_for 30 sh -c "tail -n +$((n + 1)) '$scratch/out' | grep -qF '\"SubType\":50005'" || fail "no menu event"
send '{"MainType":5,"SubType":50005,"Data":{"Channel":0,"Substream":1}}'
send '{"host":"sleep","ms":300}'
# Found by class: xdotool's name search passes over override-redirect windows.
menu_window() {
  local w
  for w in $(xdotool search --classname kxhost 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "kxhost menu" ] && echo "$w" && return 0
  done
  return 1
}
wait_for 30 menu_window >/dev/null
menu=$(menu_window)
main=$(xdotool search --onlyvisible --name '^kxhost$' | head -n1)
if [ -z "$menu" ]; then
  fail "no menu window"; xwininfo -root -tree | grep "kxhost menu"; echo "search: $(xdotool search --name "kxhost menu")/$(xdotool search --name menu)/$(xdotool search --classname kxhost)"
else
  eval "$(xdotool getwindowgeometry --shell "$main" | sed 's/^/MAIN_/')"
  eval "$(xdotool getwindowgeometry --shell "$menu" | sed 's/^/MENU_/')"
  echo "control at $MAIN_X,$MAIN_Y ${MAIN_WIDTH}x$MAIN_HEIGHT; menu at $MENU_X,$MENU_Y ${MENU_WIDTH}x$MENU_HEIGHT"
  ((MENU_X + MENU_WIDTH > MAIN_X + MAIN_WIDTH || MENU_Y + MENU_HEIGHT > MAIN_Y + MAIN_HEIGHT)) ||
    fail "the menu lies inside the control"
  check "the menu's three items" "$MENU_HEIGHT" "60"
  wait_for 10 sh -c "xwininfo -id $menu | grep -q IsViewable"
  [ -n "$shots" ] && scrot -o "$shots/menu.png"
fi
send '{"host":"menu","choose":"All MobileStream"}'
wait_for 30 sh -c "tail -n +$((n + 1)) '$scratch/out' | grep -qF '\"stream\":2'" || fail "All MobileStream not chosen"

# The backup's save dialog open, then the control's teardown: the dialog
# ends as a Cancel and the teardown returns without waiting for the person.
send '{"MainType":33,"Data":{"Page":161121,"Type":0,"SubType":900,"Param":{"filePath":"C:\\backup"}}}'
chooser "Please input the param file name" >/dev/null || fail "no save chooser before the teardown"
n=$(lines)
sent=$(date +%s%N)
send '{"MainType":4}'
if wait_for 60 sh -c "tail -n +$((n + 1)) '$scratch/out' | grep -q '^{\"answer\"'"; then
  echo "the teardown with the save dialog open answered after $((($(date +%s%N) - sent) / 1000000)) ms"
else
  fail "the teardown did not answer with the save dialog open"
fi
wait_for 30 gone "Please input the param file name" || fail "the save chooser stays open after the teardown"
check "the save dialog answered as a Cancel" "$(line_after "$n" '"SaveFile"' | grep -c '"answer":null')" 1
finish
