# Sourced by every window test that runs Corvane, after display.sh: the one
# start of Corvane in a test, and the helpers that watch it. Corvane goes
# into its own folder of the scratch folder with the page sets, its web
# extension and the control's library (registered on first use), and runs
# under the private display. Needs `program`, `shots` (may be empty) and
# `name` (the window's title is "Corvane NAME test"); sets `bin`, `corvane`
# and `wid`. Before start_corvane a test may add pages to $scratch/www5,
# replace $scratch/registry.json and export what the program is to see.
#
# The program rewrites its state file ($scratch/state, key=value lines) every
# 200 ms in one piece, each screenshot's figures with its count: a wait on a
# value there is a wait on what the window showed.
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
  wait_for 30 sh -c "xdotool search --onlyvisible --name '^Corvane $name test$' >/dev/null" || fail "no visible window"
  wid=$(xdotool search --onlyvisible --name "^Corvane $name test$" | head -n1)
}
# shoot [NAME]: a new screenshot, kept as SHOTS/NAME.png. Once the state
# file counts it, the figures there are this screenshot's: it waits that
# long, as a loaded machine may take many seconds to take one (until then
# the rectangles there are an earlier page's).
shoot() {
  local n; n=$(state shots)
  kill -USR1 "$corvane"
  wait_for 60 sh -c "! grep -qx 'shots=$n' '$scratch/state'"
  [ -n "${1:-}" ] && [ -n "$shots" ] && cp "$scratch/shot.png" "$shots/$1.png"
  return 0
}
# title_is [-F] TITLE [SECONDS]: waits until the page's title is TITLE, a
# regular expression (-F: the text itself).
title_is() {
  local how=-qx
  [ "$1" = -F ] && how=-qxF && shift
  wait_for "${2:-30}" grep -s "$how" -e "page_title=$1" "$scratch/state"
}
# probe [RECT...]: the rectangles x,y,w,h (screen pixels) the following
# screenshots describe, as probeK=HASH,WHITE for K from 0 (WHITE: how many
# near-white pixels, text drawn in white); none: no more.
probe() { printf '%s\n' "$@" > "$scratch/state.probes"; }
# moves SECONDS NAME KEY...: waits until the hash under each state KEY
# (controlN_hash, probeK) has changed since the first screenshot that had
# it: video plays there, a new picture was composed. The screenshots are
# kept as NAME.
moves() {
  local seconds=$1 keep=$2; shift 2
  local -A first=()
  changed() {
    shoot "$keep"
    local key h all=0
    for key in "$@"; do
      h=$(state "$key" | cut -d, -f1)
      [ -z "${first[$key]:-}" ] && first[$key]=$h
      [ -n "$h" ] && [ "$h" != "${first[$key]}" ] || all=1
    done
    return $all
  }
  wait_for "$seconds" changed "$@"
}
# still NAME: screenshots until two in a row are the same picture (painted,
# and nothing more to draw), the last kept as NAME; a screen that never
# settles fails.
still() {
  rm -f "$scratch/still.png"
  same() {
    shoot "$1"
    cmp -s "$scratch/shot.png" "$scratch/still.png" && return 0
    cp "$scratch/shot.png" "$scratch/still.png"
    return 1
  }
  wait_for 30 same "$1" || fail "$1: the screen did not settle"
}
# shoot_new NAME: screenshots until the screen differs from the one taken
# before the action (its dark pixels in $before), the last kept as NAME.
shoot_new() {
  differs() { shoot; [ "$(state dark_pixels)" != "$before" ]; }
  wait_for 10 differs
  shoot "$1"
}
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
open_url() { echo "$1" > "$scratch/state.open"; kill -USR2 "$corvane"; }
open_page() { open_url "file://$scratch/www5/$1"; }
