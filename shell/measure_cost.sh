#!/usr/bin/env bash
# measure_cost.sh BUILD_BIN [SECONDS]
# The CPU that 16 live panes cost shown in Corvane (its web processes
# included) against the same grid in `kxhost --show`, both 640x360 on the
# built-in recorder under one private Xvfb, measured one after the other over
# the same time once every pane has drawn. Prints both and their ratio.
set -uo pipefail
bin=$(readlink -f "$1")
seconds=${2:-10}
scratch=$(mktemp -d /tmp/corvane-cost-XXXXXX)
. "$(dirname "$0")/display.sh"
start_display
export KX_CRASH_DUMPS=off NO_AT_BRIDGE=1 LD_LIBRARY_PATH="$bin"
ticks=$(getconf CLK_TCK)

# CPU seconds (user and system) of the processes given, children that were
# waited for not counted.
cpu() {
  local total=0 p
  for p in "$@"; do
    [ -r "/proc/$p/stat" ] || continue
    total=$((total + $(awk '{print $14 + $15}' "/proc/$p/stat")))
  done
  echo "$total"
}
# The process and every process started under it.
tree() { echo "$1"; local c; for c in $(pgrep -P "$1"); do tree "$c"; done; }
measure() { # measure PID: CPU seconds the tree under PID takes in $seconds
  local procs a b p
  procs=$(tree "$1")
  declare -A first
  for p in $procs; do first[$p]=$(cpu "$p"); done
  a=$(cpu $procs); sleep "$seconds"; b=$(cpu $procs)
  for p in $procs; do
    echo "  $(cat "/proc/$p/comm" 2>/dev/null): $(echo "scale=2; ($(cpu "$p") - ${first[$p]}) / $ticks" | bc) s" >&2
  done
  echo "scale=2; ($b - $a) / $ticks" | bc
}

# kxhost --show: log in, 16 panes; at the end of its script it keeps showing
# them until its window is closed, which is when it is measured.
cat > "$scratch/grid.kxs" <<'KXS'
{"MainType":3,"Data":{"IP":"127.0.0.1","Port":6000,"UserName":"admin","Password":"admin123","Lan":0}}
{"host":"wait","match":{"MainType":0,"SubType":101}}
{"MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":16,"showMode":11,"bDragable":true,"ChannelNum":16,"wndBgColor":{"r":30,"g":34,"b":40},"selColor":{"r":0,"g":220,"b":0,"a":255},"title":{"visible":true,"height":16,"titleColor":{"r":32,"g":40,"b":56,"a":255},"titlename":{"CH":"CH","novideo":"No video"}}}}}
{"MainType":5,"SubType":58,"Data":{"ShowMode":11}}
{"MainType":5,"SubType":102,"Data":{"bFullscreen":true}}
{"MainType":5,"SubType":6,"Data":{"ID":1,"chnArr":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]}}
{"host":"drawn","frames":2,"timeout":60000}
KXS
KX_HOME="$scratch/home-kxhost" KX_REGISTRY_FILE="$scratch/kxhost-registry.json" \
  setsid "$bin/kxhost" --register "$bin/libKxVideo.so" --show --size 640x360 "$scratch/grid.kxs" >"$scratch/kxhost.out" 2>&1 &
host=$!
pids+=($host)
# Every pane streams (209), then its first pictures come.
wait_for 90 sh -c "[ \$(grep -c '\"SubType\":209' '$scratch/kxhost.out') -ge 16 ]" || echo "kxhost: not every pane streams"
sleep 6
kx=$(measure "$host")
# Its own session, and killed outright: the measure is all it was for.
kill -KILL "$host"; wait "$host" 2>/dev/null

# Corvane on the sample live page with 16 panes.
mkdir -p "$scratch/corvane/cfg"
cp "$bin/Corvane" "$scratch/corvane/"
cp -r "$bin/www5" "$bin/www" "$bin/corvane-extensions" "$scratch/corvane/"
ln -s "$bin/libKxVideo.so" "$scratch/corvane/libKxVideo.so"
printf '[MAIN]\nWindowText=Corvane cost\nUIType=50\n' > "$scratch/corvane/cfg/execfg.ini"
echo '{}' > "$scratch/corvane/registry.json"
KX_HOME="$scratch/home-corvane" KX_REGISTRY_FILE="$scratch/corvane/registry.json" \
  CORVANE_TEST_STATE="$scratch/state" "$scratch/corvane/Corvane" >"$scratch/corvane.log" 2>&1 &
corvane=$!
pids+=($corvane)
wait_for 90 grep -q '^loaded=1' "$scratch/state" 2>/dev/null
echo "file://$scratch/corvane/www5/live.html?panes=16" > "$scratch/state.open"
kill -USR2 "$corvane"
wait_for 90 grep -qx 'page_title=Live view: playing' "$scratch/state" 2>/dev/null || echo "the live page did not play"
sleep 6  # as kxhost was given for its first pictures
cv=$(measure "$corvane")
echo "16 live panes, 640x360, ${seconds} s: kxhost --show ${kx} s CPU, Corvane ${cv} s CPU (web processes included)"
echo "ratio Corvane / kxhost --show: $(echo "scale=2; $cv / $kx" | bc)"
