# Sourced by the window tests that use the sample pages, after display.sh:
# Corvane in its own folder of the scratch folder with the page sets, its web
# extension and the control's library (registered on first use), started
# under the private display. Needs `program`, `shots` (may be empty) and
# `name` (the window's title and the test's name); sets `bin`, `corvane` and
# `wid` and the helpers below. Extra pages go into $scratch/www5 before
# start_corvane.
bin=$(dirname "$program")
cp "$program" "$scratch/Corvane"
cp -r "$bin/www" "$bin/www5" "$bin/corvane-extensions" "$scratch/"
ln -s "$bin/libKxVideo.so" "$scratch/libKxVideo.so"
mkdir -p "$scratch/cfg" "$scratch/home"
printf '[MAIN]\nWindowText=Corvane %s test\nUIType=50\n' "$name" > "$scratch/cfg/execfg.ini"
echo '{}' > "$scratch/registry.json"
[ -n "$shots" ] && mkdir -p "$shots"

finish() {
  if ((failures)); then
    echo "state:"; cat "$scratch/state"; echo "corvane.log:"; tail -n 40 "$scratch/corvane.log"
    echo "$name window test: $failures check(s) failed"; exit 1
  fi
  echo "$name window test: passed"; exit 0
}
start_corvane() {
  start_display
  export KX_REGISTRY_FILE="$scratch/registry.json" KX_HOME="$scratch/home" KX_CRASH_DUMPS=off NO_AT_BRIDGE=1
  LD_LIBRARY_PATH="$bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    CORVANE_TEST_STATE="$scratch/state" CORVANE_TEST_SHOT="$scratch/shot.png" \
    "$scratch/Corvane" >"$scratch/corvane.log" 2>&1 &
  corvane=$!
  pids+=($corvane)
  wait_for 90 sh -c "grep -q '^shots=[1-9]' '$scratch/state' 2>/dev/null" || { fail "the login page did not load"; finish; }
  wait_for 30 sh -c "xdotool search --onlyvisible --name '^Corvane $name test$' >/dev/null" || fail "no visible window"
  wid=$(xdotool search --onlyvisible --name "^Corvane $name test$" | head -n1)
}
shoot() { # shoot [NAME]: a new screenshot, kept as SHOTS/NAME.png
  local n; n=$(state shots)
  kill -USR1 "$corvane"
  wait_for 10 sh -c "! grep -qx 'shots=$n' '$scratch/state'"
  sleep 0.3  # the state file is rewritten every 200 ms
  [ -n "${1:-}" ] && [ -n "$shots" ] && cp "$scratch/shot.png" "$shots/$1.png"
  return 0
}
title_is() { wait_for "${2:-30}" sh -c "grep -qx 'page_title=$1' '$scratch/state'"; }
open_page() { echo "file://$scratch/www5/$1" > "$scratch/state.open"; kill -USR2 "$corvane"; }
