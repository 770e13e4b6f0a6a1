#!/usr/bin/env bash
# dialogs_window_test.sh CORVANE PAGES [SHOTS]
# The control's dialogs, "open with" and pane menu in Corvane as a person
# uses them under a private Xvfb, on the test page dialogs.html: each
# dialog is the desktop's file chooser, modal over the window, where the
# person types a path (Ctrl+L, the path, Enter) and the page gets its
# drive path, or presses Escape and the page gets the cancel answer; the
# backup page exports the device's backup through the save dialog; a
# picture and a folder open in the person's handler (a stand-in set through
# the XDG settings), a drawing that carries a script does not; the pane's menu of a 320x180 control shows whole past
# the control's edge and its items are chosen with the mouse there.
# Screenshots are left in the folder SHOTS.
set -uo pipefail
program=$(readlink -f "$1")
pages=$(readlink -f "$2")
shots=${3:-}
scratch=$(mktemp -d /tmp/corvane-dialogs-XXXXXX)
name=dialogs
. "$(dirname "$0")/display.sh"
. "$(dirname "$0")/corvane_run.sh"
cp "$pages"/dialogs.html "$scratch/www5/"
# The page logs in to the built-in recorder's address: here it has a backup.
port=6000
. "$(dirname "$0")/desktop.sh"
start_corvane
open_page dialogs.html
title() { state page_title; }
title_is "dialogs: ready" 60 || { fail "the page did not log in: '$(title)'"; finish; }
clicks=0

# File open: the drive path.
page_key o
c=$(chooser "Please select the param file") || fail "no file-open chooser"
check "the chooser is modal over the window" "$(xprop -id "$c" WM_TRANSIENT_FOR | grep -c "$(printf '0x%x' "$wid")")" 1
type_path "$c" "$drive/params/camera.bin"
title_is -F 'open: {"Code":0,"Data":"C:\\params\\camera.bin"}' || fail "file open: '$(title)'"
# Escape: the cancel answer.
page_key o
c=$(chooser "Please select the param file") || fail "no chooser for Escape"
activate "$c" && xdotool key Escape
title_is -F 'open: {"Code":0}' || fail "Escape: '$(title)'"
# A pick the chooser does not take (WHAT): it says why over itself and
# stays open; OK, then Escape leaves the typed name, then the chooser, and
# the page gets the cancel answer. Escape gave the same answer before: the
# title is set to another text first, so that only this dialog's answer
# matches.
choosers() { xdotool search --onlyvisible --name '^Please select the param file$' 2>/dev/null | wc -l; }
said() { [ "$(choosers)" -ge 2 ]; }
unsaid() { ! said; }
refused() {
  local what=$1 path=$2 shot=$3
  page_key x
  title_is "key x" || fail "no key before $what: '$(title)'"
  page_key o
  c=$(chooser "Please select the param file") || fail "no chooser for $what"
  type_path "$c" "$path"
  wait_for 30 said || fail "no word on $what"
  [ -n "$shots" ] && scrot -o "$shots/$shot.png"
  xdotool key Return # OK
  wait_for 30 unsaid || fail "the word on $what stays"
  check "the chooser stays open on $what" "$(choosers)" 1
  for _ in 1 2 3; do
    gone "Please select the param file" && break
    activate "$c" && xdotool key Escape
    wait_for 5 gone "Please select the param file"
  done
  title_is -F 'open: {"Code":0}' || fail "$what: '$(title)'"
}
refused "a pick outside the drives" "$scratch/elsewhere/outside.bin" open-outside-drives
refused "a missing file" "$drive/params/nothere.bin" open-missing-file
# Folders.
page_key f
c=$(chooser "Please select the param file") || fail "no folder chooser"
[ -n "$shots" ] && scrot -o "$shots/folder-chooser.png"
pick_folder "$c" "Please select the param file" "$drive/params/"
title_is -F 'folder: {"Code":0,"Data":"C:\\params"}' || fail "folder: '$(title)'"
page_key s
c=$(chooser "Select Folder") || fail "no settings folder chooser"
pick_folder "$c" "Select Folder" "$drive/pics/"
title_is -F 'settings folder: {"Code":0,"Data":{"Path":"C:\\pics"}}' || fail "settings folder: '$(title)'"
page_key s
c=$(chooser "Select Folder") || fail "no settings folder chooser"
activate "$c" && xdotool key Escape
title_is -F 'settings folder: {"Code":3,"Data":"null"}' || fail "settings folder Escape: '$(title)'"

# The backup: saved through the save dialog, after the question whether the
# new file is to be made; the page hears "suc" and the file holds the data.
page_key e
c=$(chooser "Please input the param file name") || fail "no save chooser"
[ -n "$shots" ] && scrot -o "$shots/save-chooser.png"
type_path "$c" "$drive/backup/saved.bin"
asked() { [ "$(xdotool search --onlyvisible --name '^Please input the param file name$' 2>/dev/null | wc -l)" -ge 2 ]; }
wait_for 30 asked || fail "no question before the file is made"
xdotool key Return  # Yes, the default
title_is "export: suc" || fail "export: '$(title)'"
wait_for 10 gone "Please input the param file name" || fail "the save chooser stays"
# The page's first key after a dialog shown for the parameter worker reaches
# the page: the keys the view handed back while the dialog was open did not
# stay with it.
page_key x
title_is "key x" || fail "the first key after the save dialog: '$(title)'"
check "the exported file" "$(od -An -tx1 "$drive/backup/saved.bin" 2>/dev/null | tr -d ' ')" "0102feff"

# A picture and a folder in the person's handler; a drawing that carries a
# script, asked for first, is never handed on.
page_key v
title_is "drawing:" || fail "drawing: '$(title)'"
page_key p
title_is "picture:" || fail "picture: '$(title)'"
wait_for 30 grep -sqxF "$drive/pics/shot 1.png" "$scratch/viewer.args" || fail "the picture viewer did not run"
wait_for 30 viewers_done
check "a drawing is not shown" "$(grep -c 'drawing.svg$' "$scratch/viewer.args")" 0
page_key d
title_is "folder shown:" || fail "folder shown: '$(title)'"
wait_for 30 grep -sqxF "$drive/pics" "$scratch/viewer.args" || fail "the folder did not open"
echo "viewer ran with:"; cat "$scratch/viewer.args"

# The pane's menu near the control's bottom right corner: a popup window of
# its own, whole past the control's edge; a click there picks an item.
shoot  # the state's control rectangles are measured on a screenshot
IFS=, read -r x y w h <<<"$(state control0)"
check "the control's size" "${w}x$h" 320x180
xdotool mousemove $((x + w - 30)) $((y + h - 20)) click 3
wait_for 30 sh -c "grep -qx 'menu=1' '$scratch/state'" || fail "no menu"
menu_window() {
  popup=""
  for cand in $(xdotool search --onlyvisible --classname Corvane 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$cand")"
    [ "$WIDTH" -lt 400 ] && [ "$HEIGHT" -le 100 ] && popup=$cand && PX=$X PY=$Y PW=$WIDTH PH=$HEIGHT
  done
  [ -n "$popup" ]
}
if ! wait_for 10 menu_window; then
  fail "no menu window"
else
  echo "control at $x,$y ${w}x$h; menu at $PX,$PY ${PW}x$PH"
  check "the menu reaches past the control" "$((PX + PW > x + w || PY + PH > y + h))" 1
  check "the menu's three items" "$PH" 60
  [ -n "$shots" ] && scrot -o "$shots/menu.png"
  xdotool mousemove $((PX + 40)) $((PY + 50)) sleep 0.3 click 1
  title_is "stream 2 all 1" || fail "All MobileStream was not chosen: '$(title)'"
fi
finish
