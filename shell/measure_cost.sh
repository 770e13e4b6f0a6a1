#!/usr/bin/env bash
# measure_cost.sh BUILD_BIN [SECONDS] [ROUNDS]
# What 16 live panes cost shown in Corvane (its web processes included)
# against the same grid in `kxhost --show`, both 640x360 on the built-in
# recorder under one private Xvfb. The two run in turn, ROUNDS times each
# (default 3; kxhost first in odd rounds, Corvane first in even ones, so
# that both meet the same machine), each run started afresh and measured
# for SECONDS (default 10) once its panes show pictures. A run counts the
# CPU time of its process tree and of the X server, and the pictures the
# players put into the panes (the library writes its count to the file
# KX_PICTURE_COUNT_FILE names); each line of the output is one run, and the
# last lines give both sides' sums and their ratios.
set -uo pipefail
bin=$(readlink -f "$1")
seconds=${2:-10}
rounds=${3:-3}
scratch=$(mktemp -d /tmp/corvane-cost-XXXXXX)
. "$(dirname "$0")/display.sh"
start_display
xserver=${pids[0]}
export KX_CRASH_DUMPS=off NO_AT_BRIDGE=1 LD_LIBRARY_PATH="$bin"
ticks=$(getconf CLK_TCK)

# CPU ticks (user and system) of the processes given, children that were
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
# The pictures the players of the run have put into windows so far.
pictures() { sed -n 's/^pictures=//p' "$scratch/pictures" 2>/dev/null; }
# Waits for the library's next count (written once a second), so that CPU
# times read at once line up with it within some milliseconds.
next_count() {
  local old end=$((SECONDS + 5))
  old=$(pictures)
  while [ "$(pictures)" = "$old" ] && ((SECONDS < end)); do sleep 0.01; done
}
# Pictures still flow: the count grew by at least 16 panes x 2 pictures.
flowing() {
  local now
  now=$(pictures)
  [ -n "$now" ] && [ -n "$1" ] && [ "$now" -ge $(($1 + 32)) ]
}

# kxhost --show: logs in, 16 panes; after its last line it keeps showing them
# until its window is closed, which is when it is measured. The let's line
# is printed (at once) when every pane has drawn two pictures.
cat > "$scratch/grid.kxs" <<'KXS'
{"MainType":3,"Data":{"IP":"127.0.0.1","Port":6000,"UserName":"admin","Password":"admin123","Lan":0}}
{"host":"wait","match":{"MainType":0,"SubType":101}}
{"MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":16,"showMode":11,"bDragable":true,"ChannelNum":16,"wndBgColor":{"r":30,"g":34,"b":40},"selColor":{"r":0,"g":220,"b":0,"a":255},"title":{"visible":true,"height":16,"titleColor":{"r":32,"g":40,"b":56,"a":255},"titlename":{"CH":"CH","novideo":"No video"}}}}}
{"MainType":5,"SubType":58,"Data":{"ShowMode":11}}
{"MainType":5,"SubType":102,"Data":{"bFullscreen":true}}
{"MainType":5,"SubType":6,"Data":{"ID":1,"chnArr":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]}}
{"host":"drawn","frames":2,"windows":16,"timeout":60000}
{"host":"let","name":"every_pane_drew","from":"event","path":"MainType"}
KXS
start_kxhost() {
  KX_HOME="$scratch/home-kxhost" KX_REGISTRY_FILE="$scratch/kxhost-registry.json" KX_PICTURE_COUNT_FILE="$scratch/pictures" \
    setsid "$bin/kxhost" --register "$bin/libKxVideo.so" --show --size 640x360 "$scratch/grid.kxs" >"$scratch/kxhost.out" 2>&1 &
  run=$!
  wait_for 90 grep -q 'every_pane_drew' "$scratch/kxhost.out" || echo "kxhost: not every pane drew ($(tail -n 2 "$scratch/kxhost.out" | tr '\n' ' '))" >&2
}

# Corvane on the sample live page with 16 panes.
mkdir -p "$scratch/corvane/cfg"
cp "$bin/Corvane" "$scratch/corvane/"
cp -r "$bin/www5" "$bin/www" "$bin/corvane-extensions" "$scratch/corvane/"
ln -s "$bin/libKxVideo.so" "$scratch/corvane/libKxVideo.so"
printf '[MAIN]\nWindowText=Corvane cost\nUIType=50\n' > "$scratch/corvane/cfg/execfg.ini"
start_corvane() {
  echo '{}' > "$scratch/corvane/registry.json"
  rm -f "$scratch/state"
  KX_HOME="$scratch/home-corvane" KX_REGISTRY_FILE="$scratch/corvane/registry.json" KX_PICTURE_COUNT_FILE="$scratch/pictures" \
    CORVANE_TEST_STATE="$scratch/state" setsid "$scratch/corvane/Corvane" >"$scratch/corvane.log" 2>&1 &
  run=$!
  wait_for 90 grep -q "^loaded=1" "$scratch/state" 2>/dev/null || echo "Corvane: the first page did not load" >&2
  echo "file://$scratch/corvane/www5/live.html?panes=16" > "$scratch/state.open"
  kill -USR2 "$run"
}

# measure_run NAME: starts one run, waits until its pictures flow, lets it
# settle, measures it, ends it; sets got_cpu, got_x (seconds) and got_pictures.
measure_run() {
  local name=$1 procs a b xa xb pa pb start end
  rm -f "$scratch/pictures"
  "start_$name"
  pids+=("$run")
  wait_for 30 test -s "$scratch/pictures" || echo "$name: no picture counted" >&2
  wait_for 60 flowing "$(pictures)" || echo "$name: pictures do not flow" >&2
  sleep 3  # what starting costs (pages, decoders warming up) is left out
  procs=$(tree "$run")
  next_count
  a=$(cpu $procs) xa=$(cpu "$xserver") pa=$(pictures) start=$EPOCHREALTIME
  sleep "$((seconds - 1)).5"
  next_count
  b=$(cpu $procs) xb=$(cpu "$xserver") pb=$(pictures) end=$EPOCHREALTIME
  # Its own session, and killed outright: the measure is all it was for.
  kill -KILL -- "-$run" 2>/dev/null || kill -KILL "$run"
  wait "$run" 2>/dev/null
  unset 'pids[-1]'
  got_cpu=$(echo "scale=2; ($b - $a) / $ticks" | bc)
  got_x=$(echo "scale=2; ($xb - $xa) / $ticks" | bc)
  got_pictures=$((pb - pa))
  got_procs=$(echo $procs | wc -w)
  got_wall=$(echo "scale=2; ($end - $start) / 1" | bc)
}

declare -A cpu_sum x_sum pics_sum
for side in kxhost corvane; do cpu_sum[$side]=0 x_sum[$side]=0 pics_sum[$side]=0; done
echo "16 live panes, 640x360, ${seconds} s a run; CPU seconds of the program's processes, of the X server, pictures put into panes"
for ((r = 1; r <= rounds; r++)); do
  order="kxhost corvane"
  ((r % 2 == 0)) && order="corvane kxhost"
  for side in $order; do
    measure_run "$side"
    c=$got_cpu x=$got_x n=$got_pictures
    echo "round $r $side: ${got_wall} s, ${c} s CPU (${got_procs} processes), X server ${x} s, ${n} pictures ($(echo "scale=1; $n / $got_wall" | bc) a second)"
    cpu_sum[$side]=$(echo "${cpu_sum[$side]} + $c" | bc)
    x_sum[$side]=$(echo "${x_sum[$side]} + $x" | bc)
    pics_sum[$side]=$((pics_sum[$side] + n))
  done
done
# CPU milliseconds per picture, the X server's included.
per() { echo "scale=3; 1000 * (${cpu_sum[$1]} + ${x_sum[$1]}) / ${pics_sum[$1]}" | bc; }
for side in kxhost corvane; do
  echo "$side: ${cpu_sum[$side]} s CPU + X server ${x_sum[$side]} s over ${rounds} runs, ${pics_sum[$side]} pictures, $(per "$side") ms CPU a picture"
done
echo "ratio Corvane / kxhost --show: CPU with the X server $(echo "scale=2; (${cpu_sum[corvane]} + ${x_sum[corvane]}) / (${cpu_sum[kxhost]} + ${x_sum[kxhost]})" | bc), without it $(echo "scale=2; ${cpu_sum[corvane]} / ${cpu_sum[kxhost]}" | bc), per picture $(echo "scale=2; $(per corvane) / $(per kxhost)" | bc)"
