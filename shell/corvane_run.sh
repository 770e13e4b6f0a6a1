# Sourced by every window test that runs Corvane, after display.sh: the one
# start of Corvane in a test (the helpers that watch it are in
# corvane_watch.sh, sourced here). Corvane goes
# into its own folder of the scratch folder with the page sets, its web
# extension and the control's library (registered on first use), and runs
# under the private display. Needs `program`, `shots` (may be empty) and
# `name` (the window's title is "Corvane NAME test"); sets `bin`, `corvane`
# and `wid`. Before start_corvane a test may add pages to $scratch/www5,
# replace $scratch/registry.json and export what the program is to see.
bin=$(dirname "$program")
cp "$program" "$scratch/Corvane"
cp -r "$bin/www" "$bin/www5" "$bin/corvane-extensions" "$scratch/"
ln -s "$bin/libKxVideo.so" "$scratch/libKxVideo.so"
mkdir -p "$scratch/cfg" "$scratch/home"
printf '[MAIN]\nWindowText=Corvane %s test\nUIType=50\n' "$name" > "$scratch/cfg/execfg.ini"
echo '{}' > "$scratch/registry.json"
[ -n "$shots" ] && mkdir -p "$shots"
logs=("$scratch/state" "$scratch/corvane.log")

start_corvane() {
  start_display
  run_corvane
}
# run_corvane: Corvane once more on the same display (after the last one
# ended), its output in $scratch/corvane.log.
run_corvane() {
  rm -f "$scratch/state"
  export KX_REGISTRY_FILE="$scratch/registry.json" KX_HOME="$scratch/home" KX_CRASH_DUMPS=off NO_AT_BRIDGE=1
  LD_LIBRARY_PATH="$bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    CORVANE_TEST_STATE="$scratch/state" CORVANE_TEST_SHOT="$scratch/shot.png" \
    "$scratch/Corvane" >"$scratch/corvane.log" 2>&1 &
  corvane=$!
  pids+=($corvane)
  # The first start of the web processes is slow on a starved machine.
  wait_for 180 sh -c "grep -q '^shots=[1-9]' '$scratch/state' 2>/dev/null" || { fail "the login page did not load"; finish; }
  # The page has drawn: the window shows soon after, if later on a starved X server.
  wait_for 120 sh -c "xdotool search --onlyvisible --name '^Corvane $name test$' >/dev/null" || { fail "no visible window"; finish; }
  wid=$(xdotool search --onlyvisible --name "^Corvane $name test$" | head -n1)
}
. "$(dirname "${BASH_SOURCE[0]}")/corvane_watch.sh"
# full_screen_at X Y: a double click there, until the control shows full
# screen. A starved X server may stamp the two presses of one double click
# too far apart, and the control then takes two clicks: the double click is
# made again, at most three times.
full_screen_at() {
  local attempt
  for attempt in 1 2 3; do
    "$bin/kx_test_clicks" "$1" "$2" 2 80
    wait_for 45 sh -c "grep -qx 'fullscreen=1' '$scratch/state'" && return 0
  done
  return 1
}
