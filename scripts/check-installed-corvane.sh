#!/usr/bin/env bash
# scripts/check-installed-corvane.sh BUILD_DIR [SHOTS]
# The desktop program as a person runs it after `cmake --install`: the build
# installed into a temporary prefix, the installed control registered with
# the installed kxhost, then the installed Corvane started from bin/ under a
# private Xvfb (shell/display.sh). Checks that the page sets hold the
# source's pages, as the build made them, and nothing else, that every file
# of the build's web extension folder is installed, that
# the login page gets its control, that a login (Tab to the button, space)
# plays the live page, and that the run writes nothing into the prefix.
# It runs twice: once as a user who cannot write the prefix (nobody when run
# as root, else this user with the prefix made read-only), then as the user
# who installed it. Then once more as the first, with the control's crash
# dumps on, crashed by SIGSEGV while the live video plays: the dump lies in
# C:\KxVideo\ of that user's drive C:, the output's line names it, and no
# web process says it connects again to the Corvane that ended.
# Screenshots of the live pages are left in SHOTS. Run by CTest
# (installed_corvane); it builds nothing of the project.
set -uo pipefail
build=$(readlink -f "$1")
shots=${2:-}
here=$(dirname "$(readlink -f "$0")")
top=$(mktemp -d /tmp/installed-corvane-XXXXXX)
chmod 755 "$top"
prefix=$top/prefix
scratch=$top/run
mkdir -m 755 "$scratch"
. "$here/../shell/display.sh"
. "$here/../shell/corvane_watch.sh"
. "$here/install-common.sh"
trap 'cleanup; chmod -R u+w "$top" 2>/dev/null; [ -n "${KEEP_SCRATCH:-}" ] || rm -rf "$top"' EXIT
[ -n "$shots" ] && mkdir -p "$shots"

install_into "$build" "$prefix" "$top/install_manifest.txt" >"$top/install.log" 2>&1 ||
  { fail "cmake --install failed: $(tail -n1 "$top/install.log")"; finish; }
corvane_dir=$(dirname "$(readlink -f "$prefix/bin/Corvane")")

# What Corvane loads from beside itself, as the program finds it there: the
# page sets as the source lists them, as the build made them (also in
# share/, where the documentation lists them) and nothing else, and every
# file of the build's web extension folder.
installed=0
for set in www5 www; do
  while IFS= read -r name; do
    if [ ! -f "$corvane_dir/$set/$name" ]; then
      fail "not installed beside Corvane: $set/$name"
    elif ! cmp -s "$build/bin/$set/$name" "$prefix/share/kxvideo/$set/$name"; then
      fail "share/kxvideo/$set/$name is not the build's"
    else
      installed=$((installed + 1))
    fi
  done < <(source_pages "$set")
  extra=$(comm -13 <(source_pages "$set") <(cd "$prefix/share/kxvideo/$set" && find . -mindepth 1 -printf '%P\n' | sort))
  [ -z "$extra" ] || fail "share/kxvideo/$set holds what the source does not: $extra"
done
[ -d "$build/bin/corvane-extensions" ] || fail "the build has no bin/corvane-extensions"
while IFS= read -r -d '' file; do
  rel=${file#"$build/bin/"}
  if [ -f "$corvane_dir/$rel" ]; then installed=$((installed + 1)); else fail "not installed beside Corvane: $rel"; fi
done < <(find "$build/bin/corvane-extensions" -type f -print0)
((failures)) || echo "ok: all $installed files of the source's page sets and the build's extension installed"

# as_user UID [DUMPS]: sets `as_user` to the command prefix that runs a
# program as that user (through setpriv when it is another), with a home,
# runtime and XDG folders of its own, none of the test's own settings, and
# the display; the control's crash dumps off unless DUMPS is "on".
as_user() {
  local home=$scratch/home-$1
  as_user=(env -u KX_REGISTRY_FILE -u LD_LIBRARY_PATH HOME="$home" KX_HOME="$home/.config/kxvideo"
           XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
           XDG_RUNTIME_DIR="$home/run" KX_CRASH_DUMPS="${2:-off}" NO_AT_BRIDGE=1 DISPLAY="$DISPLAY")
  [ "$1" = "$(id -u)" ] || as_user=(setpriv --reuid="$1" --regid="$1" --clear-groups "${as_user[@]}")
}
# Every entry of the prefix; a file with its size and time (a folder's time
# changes with what it holds, which its entries show).
listing() { (cd "$prefix" && find . -type d -printf '%p %y %m\n' -o -printf '%p %y %s %m %T@\n' | sort); }

# run_installed UID WHO [crash]: the person's two steps as that user
# (register the control, start Corvane), a login, the live page; then the
# window closed, or with "crash" the program crashed (crashed_installed).
# A step that did not happen ends the run with its one failure.
run_installed() {
  local uid=$1 who=$2 end=${3:-close} home=$scratch/home-$1
  mkdir -p "$home/run" && chmod 700 "$home/run" && chown -R "$uid" "$home"
  as_user "$uid" "$([ "$end" = crash ] && echo on)"
  "${as_user[@]}" "$prefix/bin/kxhost" --register "$prefix/lib/libKxVideo.so" </dev/null >"$scratch/register.log" 2>&1 ||
    { fail "$who: kxhost --register failed: $(tail -n1 "$scratch/register.log")"; return; }
  rm -f "$scratch/state" "$scratch/shot.png"
  "${as_user[@]}" CORVANE_TEST_STATE="$scratch/state" CORVANE_TEST_SHOT="$scratch/shot.png" \
    "$prefix/bin/Corvane" >"$scratch/corvane-$who.log" 2>&1 &
  corvane=$!
  pids+=($corvane)
  logs=("$scratch/state" "$scratch/corvane-$who.log")
  # The first start of the web processes is slow on a starved machine.
  wait_for 180 sh -c "grep -q '^shots=[1-9]' '$scratch/state' 2>/dev/null" || { fail "$who: the login page did not load"; return; }
  check "$who: the login page" "$(state uri)" "file://$corvane_dir/www5/login.html"
  wait_for 60 sh -c "grep -qx 'controls=1' '$scratch/state'" || { fail "$who: the login page has no control"; return; }
  echo "ok: $who: the login page has its control"
  # No settings file is installed: the window has the default title.
  wait_for 30 sh -c "xdotool search --onlyvisible --name '^Client$' >/dev/null" || { fail "$who: no visible window"; return; }
  wid=$(xdotool search --onlyvisible --name '^Client$' | head -n1)
  activate "$wid" || { fail "$who: the window did not take the keyboard"; return; }
  on_button || { fail "$who: Tab did not reach the login button (title '$(state page_title)')"; return; }
  press space || { fail "$who: the space pressed nothing (title '$(state page_title)')"; return; }
  title_is "Live view: playing" 60 || { fail "$who: no live view after the login (title '$(state page_title)')"; return; }
  moves 60 "" control0_hash || { fail "$who: the live video does not move"; return; }
  echo "ok: $who: logged in, the live video plays"
  shoot "live-$who"
  if [ "$end" = crash ]; then
    crashed_installed "$uid" "$who" "$home/.config/kxvideo/drives/C/KxVideo"
    return
  fi
  wmctrl -i -c "$wid"
  wait_for 60 ended "$corvane" || { fail "$who: closing the window did not end Corvane"; return; }
  wait "$corvane"
  check "$who: exit status" "$?" 0
}

# crashed_installed UID WHO DUMPS: SIGSEGV, as a fault of the control
# would raise it: Corvane ends with status 1, one dump, the user's own,
# lies in DUMPS (the prefix's library folder takes none), the output's line
# names it, and no web process says it connects again.
crashed_installed() {
  local uid=$1 who=$2 dumps=$3 log=$scratch/corvane-$2.log dump
  kill -SEGV "$corvane"
  wait_for 60 ended "$corvane" || { fail "$who: Corvane runs on after SIGSEGV"; return; }
  wait "$corvane"
  check "$who: exit status after SIGSEGV" "$?" 1
  dump=$(find "$dumps" -maxdepth 1 -name 'KxWebOcx_*.dmp' 2>/dev/null)
  check "$who: one dump in C:\\KxVideo\\ of the user's drive" "$(grep -c . <<<"$dump")" 1
  [ -f "$dump" ] || { fail "$who: no dump; the output's last lines: $(tail -n3 "$log")"; return; }
  check "$who: the dump is the user's own" "$(stat -c %u "$dump")" "$uid"
  check "$who: the dump names the signal" "$(sed -n 2p "$dump")" "signal: 11 SIGSEGV"
  check "$who: the output's line names the dump" \
    "$(grep -cxF "KxVideo: fatal signal 11 (SIGSEGV); crash dump written to $dump" "$log")" 1
  check "$who: no web process says it connects again" "$(grep -c 'connecting again' "$log")" 0
  echo "ok: $who: the output said: $(grep -F "KxVideo: fatal signal" "$log")"
}

start_display
if [ "$(id -u)" = 0 ]; then
  reader=65534
  chown "$reader" "$scratch"  # the program's state file and screenshots
else
  reader=$(id -u)
fi
for who in reader installer crashed; do
  if [ "$who" = installer ]; then uid=$(id -u) mode=u+w; else uid=$reader mode=a-w; fi
  chmod -R "$mode" "$prefix"
  before=$(listing)
  run_installed "$uid" "$who" "$([ "$who" = crashed ] && echo crash)"
  check "$who: nothing written into the prefix" "$(diff <(echo "$before") <(listing))" ""
  ((failures)) && finish
done
finish
