# Sourced by the window tests of the person's desktop (Corvane, kxhost
# --show), after display.sh and before the program starts (it sets the
# program's environment), with `port` naming the port
# of the recorder to log in to: a drive C: in the scratch folder with a
# parameter file, a picture, a drawing that carries a script and a backup
# folder, a stand-in picture viewer
# and file manager set as the desktop's default through the XDG settings
# (it notes its arguments in $scratch/viewer.args), a recorder whose backup
# block names "camera-backup.bin" and holds 1 2 254 255, and the helpers
# that find the chooser and type into it.
drive="$scratch/C"
mkdir -p "$drive/params" "$drive/backup" "$drive/pics" "$scratch/elsewhere" "$scratch/home" \
  "$scratch/data/applications" "$scratch/config"
printf 'one' > "$drive/params/camera.bin"
printf 'x' > "$scratch/elsewhere/outside.bin"
# A 1x1 PNG picture.
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90wS\xde\0\0\0\x0cIDATx\x9cc\xf8\xcf\xc0\0\0\x03\x01\x01\0\xc9\xfe\x92\xef\0\0\0\0IEND\xaeB`\x82' \
  > "$drive/pics/shot 1.png"
# A drawing that runs a script where it is shown: the desktop is never handed it.
printf '<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>\n' > "$drive/pics/drawing.svg"

# The person's picture viewer and file manager: a stand-in that notes its
# arguments, the default for pictures (drawings too) and folders in the XDG
# settings.
cat > "$scratch/viewer.sh" <<SH
#!/bin/sh
for a in "\$@"; do printf '%s\n' "\$a"; done >> "$scratch/viewer.args"
SH
chmod +x "$scratch/viewer.sh"
printf '[Desktop Entry]\nType=Application\nName=Stand-in viewer\nExec=%s %%f\nMimeType=image/png;image/svg+xml;inode/directory;\n' \
  "$scratch/viewer.sh" > "$scratch/data/applications/kx-viewer.desktop"
printf '[Default Applications]\nimage/png=kx-viewer.desktop\nimage/svg+xml=kx-viewer.desktop\ninode/directory=kx-viewer.desktop\n' \
  > "$scratch/config/mimeapps.list"
# viewers_done: no stand-in is still starting or noting: every request handed
# on so far is in viewer.args.
viewers_done() { ! pgrep -f "$scratch/viewer.sh" >/dev/null; }

# A recorder whose backup block names the file "camera-backup.bin" and
# holds the four bytes 1 2 254 255.
cat > "$scratch/recorder.json" <<JSON
{"name": "Backup recorder", "address": "127.0.0.1", "port": $port, "kind": 4, "channels": 4,
 "accounts": [{"user": "admin", "password": "admin123", "admin": true}],
 "backup": {"size": 44, "fields": [{"at": 0, "u32": 44}, {"at": 4, "u32": 4},
            {"at": 8, "text": "camera-backup.bin", "width": 32}, {"at": 40, "bytes": [1, 2, 254, 255]}]}}
JSON

export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
  KX_HOME="$scratch/home" KX_DRIVES="C=$drive" KX_CRASH_DUMPS=off NO_AT_BRIDGE=1 \
  KX_DEVICE_PROFILES="$scratch/recorder.json" GTK_THEME=Adwaita GSETTINGS_BACKEND=memory

# chooser TITLE: the chooser's window, once it is open and has the keys.
chooser() {
  local wid
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
  [ -n "$wid" ] && activate "$wid" && echo "$wid"
}
type_path() { # type_path WID PATH: Ctrl+L, the path, Enter
  activate "$1"
  xdotool key ctrl+l
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  sleep 0.3
  xdotool key Return
}
# pick_folder WID TITLE PATH: the folder typed into the chooser and picked.
# Enter on a folder's path may first open the folder, and Enter again picks
# it; once the chooser is gone, no Enter is sent.
pick_folder() {
  type_path "$1" "$3"
  for _ in 1 2 3; do
    wait_for 5 gone "$2" && return 0
    activate "$1" && xdotool key Return
  done
  wait_for 5 gone "$2" || fail "the chooser '$2' stays open after $3"
}
# page_key KEY: a key for dialogs.html. A click on the page first gives it
# the keys back from whatever had them when the last dialog closed; the key
# goes once the page counted the click in its title (a key may overtake a
# click on its way to the page). `clicks` counts the page's clicks since it
# was loaded: a test sets it to 0 when it opens the page.
page_key() {
  clicks=$((clicks + 1))
  activate "$wid" && xdotool mousemove 200 300 click 1
  title_is -F "click $clicks" || fail "the page did not get click $clicks: '$(state page_title)'"
  xdotool key "$1"
}
