#!/usr/bin/env bash
# measure_wake.sh BUILD_BIN PAGES [SECONDS]
# What an idle Corvane costs and how soon an event reaches its page, under
# a private Xvfb: on the sample login page (one control, nothing to do) its
# main thread's wake-ups a second and its CPU seconds over SECONDS; then the
# time from an event's post to the page's handler, median and 99th
# percentile of 1,000 (PAGES/latency.html).
set -uo pipefail
bin=$(readlink -f "$1")
pages=$(readlink -f "$2")
seconds=${3:-10}
scratch=$(mktemp -d /tmp/corvane-wake-XXXXXX)
. "$(dirname "$0")/display.sh"
start_display
export KX_CRASH_DUMPS=off NO_AT_BRIDGE=1 LD_LIBRARY_PATH="$bin"
ticks=$(getconf CLK_TCK)
mkdir -p "$scratch/corvane/cfg"
cp "$bin/Corvane" "$scratch/corvane/"
cp -r "$bin/www5" "$bin/www" "$bin/corvane-extensions" "$scratch/corvane/"
cp "$pages/latency.html" "$scratch/corvane/www5/"
ln -s "$bin/libKxVideo.so" "$scratch/corvane/libKxVideo.so"
printf '[MAIN]\nWindowText=Corvane wake\nUIType=50\n' > "$scratch/corvane/cfg/execfg.ini"
echo '{}' > "$scratch/corvane/registry.json"
KX_HOME="$scratch/home" KX_REGISTRY_FILE="$scratch/corvane/registry.json" \
  CORVANE_TEST_STATE="$scratch/state" "$scratch/corvane/Corvane" >"$scratch/corvane.log" 2>&1 &
corvane=$!
pids+=($corvane)
wait_for 90 grep -q '^controls=1' "$scratch/state" 2>/dev/null || echo "the login page has no control"
sleep 3
switches() { awk '/^voluntary_ctxt_switches|^nonvoluntary_ctxt_switches/ {n += $2} END {print n}' "/proc/$corvane/status"; }
cpu() { awk '{print $14 + $15}' "/proc/$corvane/stat"; }
s0=$(switches) c0=$(cpu)
sleep "$seconds"
s1=$(switches) c1=$(cpu)
echo "idle on the login page, ${seconds} s: main thread $(echo "scale=1; ($s1 - $s0) / $seconds" | bc) wake-ups a second," \
  "Corvane $(echo "scale=2; ($c1 - $c0) / $ticks" | bc) CPU seconds"
echo "file://$scratch/corvane/www5/latency.html" > "$scratch/state.open"
kill -USR2 "$corvane"
wait_for 120 grep -q '^page_title=latency: median' "$scratch/state" || echo "the latency page did not finish"
echo "event post to handler, 1,000 events: $(sed -n 's/^page_title=latency: //p' "$scratch/state")"
