# Sourced by the window tests: a private Xvfb with a window manager, and
# the helpers every window test shares (Corvane's own are in corvane_run.sh).
# Sets DISPLAY; `pids` lists what to stop, `scratch` must name the test's
# folder.
pids=()
# A program that outlives its SIGTERM (a failed test may leave a dialog open)
# is killed, so that a failing test ends with its verdict.
cleanup() {
  local p
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    p=${pids[i]}
    kill "$p" 2>/dev/null
    wait_for 20 ended "$p" || kill -KILL "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  [ -n "${KEEP_SCRATCH:-}" ] || rm -rf "$scratch"
}
# ended PID: the process is gone, or a zombie waiting for its parent.
ended() { local stat; stat=$(ps -o stat= -p "$1" 2>/dev/null); [ -z "$stat" ] || [ "${stat:0:1}" = Z ]; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# finish: ends the test with its verdict. A test that must stop something
# first (a program that would stay for the person) defines `at_finish`; on a
# failure the files named in `logs` (set by the test or its starter) are
# shown, each to its last 40 lines.
logs=()
finish() {
  if declare -F at_finish >/dev/null; then at_finish; fi
  local test f
  test=$(basename "$0" .sh)
  if ((failures)); then
    for f in "${logs[@]}"; do
      echo "== ${f#"$scratch"/}:"; grep -v dconf "$f" 2>/dev/null | tail -n 40
    done
    echo "$test: $failures check(s) failed"; exit 1
  fi
  echo "$test: passed"; exit 0
}
check() { # check NAME ACTUAL EXPECTED
  if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: got '$2', expected '$3'"; fi
}
# wait_for SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
  local end=$((SECONDS + $1)); shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.2
  done
}
state() { sed -n "s/^$1=//p" "$scratch/state" 2>/dev/null; }

# activate WID: gives the window the keyboard and waits until it has it (a
# window manager on a loaded machine may take its time, or miss a request).
# No window (an empty WID): it fails at once.
activate() {
  [ -n "$1" ] || return 1
  local end=$((SECONDS + 60))
  until [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; do
    ((SECONDS < end)) || return 1
    timeout 10 xdotool windowactivate "$1" >/dev/null 2>&1
    sleep 0.5
  done
}

# key_to WID KEY...: the keys go to that window once it has the keyboard,
# and nowhere when it does not get it (Alt+F4 meant for a window that never
# came would close whatever else has the keyboard).
key_to() {
  local wid=$1; shift
  activate "$wid" && xdotool key "$@"
}
# shown TITLE [SECONDS]: the id of a visible window titled TITLE, once
# there is one (default: 60 s); gone TITLE: there is none.
shown() {
  local end=$((SECONDS + ${2:-60})) id
  until id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$id" ]; do
    ((SECONDS < end)) || return 1
    sleep 0.2
  done
  echo "$id"
}
gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

start_display() {
  exec 3>"$scratch/display"
  # A starved server and window manager take many seconds to start: the
  # bounds below hold with two suites at once on two cores.
  # -r: no key repeat. On a loaded machine the tool that types may be held
  # between a key's press and its release for longer than the repeat delay,
  # and the server then types the key again (one Tab became two or three).
  Xvfb -displayfd 3 -r -screen 0 1280x800x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  wait_for 60 test -s "$scratch/display" || { echo "FAIL: Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n1 "$scratch/display")"
  # The server takes clients a moment after it names its display on a loaded
  # machine; the window manager is started once it does.
  wait_for 60 sh -c 'xprop -root >/dev/null 2>&1' || { echo "FAIL: Xvfb takes no client"; cat "$scratch/xvfb.log"; exit 1; }
  # Openbox now and then fails to open a display that other clients reach on
  # a loaded machine; it is started again, at most three times.
  wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
  for attempt in 1 2 3; do
    openbox --sm-disable >>"$scratch/openbox.log" 2>&1 &
    local wm=$!
    if wait_for 20 wm_up; then pids+=($wm); break; fi
    kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null
  done
  wm_up || { echo "FAIL: the window manager did not start"; cat "$scratch/openbox.log" "$scratch/xvfb.log"; exit 1; }
}
