#!/usr/bin/env bash
# scripts/check-played-times.sh NAME KXHOST LIBKXVIDEO SCRIPT [CHECK...]
# Plays a kxhost script of recorded playback that reads the played time
# (75/83) again and again, and checks what it read. Always: at least 20
# reads, and none went back from the furthest read before it (the played time
# goes back only by a seek or a new start, and these scripts seek only
# forward, or read it only once a day's play has ended). Further checks:
#   until=HH:MM:SS       the played time reached that time
#   longest=N            it never stood for more than N reads in a row (the
#                        script's pause between reads times that is the
#                        longest the panes stood still)
#   stands=HH:MM:SS/N    it stood at that time (a second either side: the
#                        rounding) for at least N reads in a row
#   last=HH:MM:SS        it never read past that time
#   noend                no group end came (2/11 on channel -1)
# Run by CTest: the tests of kxhost_played_times in examples/CMakeLists.txt.
set -euo pipefail
name=$1 kxhost=$2 lib=$3 script=$4
shift 4
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# A step that failed (a wait for an end that never came) says so on the
# error output; what was read up to it shows where play stood.
if ! "$kxhost" --json --register "$lib" "$script" >"$out"; then
  tail -n 30 "$out" >&2
  echo "$name: kxhost failed" >&2
  exit 1
fi
# {"chn":0,"date":{"hours":10,"minutes":45,"seconds":3}}, escaped in the answer line.
mapfile -t times < <(grep -o 'hours\\":[0-9]*,\\"minutes\\":[0-9]*,\\"seconds\\":[0-9]*' "$out" | tr -dc '0-9,\n' |
                     awk -F, '{ print $1 * 3600 + $2 * 60 + $3 }')
show() { printf '%02d:%02d:%02d' $(($1 / 3600)) $(($1 / 60 % 60)) $(($1 % 60)); }
seconds() {
  local h m s
  IFS=: read -r h m s <<<"$1"
  echo $((10#$h * 3600 + 10#$m * 60 + 10#$s))
}
fail=0
complain() {
  echo "$name: $*" >&2
  fail=1
}
top=0 previous=-1 run=0 stood=0
for t in "${times[@]}"; do
  [ "$top" -gt 0 ] && [ "$t" -lt "$top" ] && complain "the played time went back from $(show "$top") to $(show "$t")"
  [ "$t" -gt "$top" ] && top=$t
  if [ "$t" = "$previous" ]; then run=$((run + 1)); else run=0; fi
  [ "$run" -gt "$stood" ] && stood=$run
  previous=$t
done
[ "${#times[@]}" -ge 20 ] || complain "only ${#times[@]} played times read"
said="${#times[@]} played times, never back"
for check in "$@"; do
  case "$check" in
    until=*)
      goal=$(seconds "${check#until=}")
      [ "$top" -ge "$goal" ] || complain "the last played time $(show "$top"): play did not go on to $(show "$goal")"
      said+=", up to $(show "$top")" ;;
    longest=*)
      [ "$stood" -le "${check#longest=}" ] ||
        complain "the played time stood still for $stood reads in a row, more than ${check#longest=}"
      said+=", standing at most $stood reads in a row" ;;
    stands=*)
      spec=${check#stands=}
      at=$(seconds "${spec%/*}") want=${spec#*/} run=0 most=0
      for t in "${times[@]}"; do
        if [ "$t" -ge $((at - 1)) ] && [ "$t" -le $((at + 1)) ]; then run=$((run + 1)); else run=0; fi
        [ "$run" -gt "$most" ] && most=$run
      done
      [ "$most" -ge "$want" ] ||
        complain "the played time stood at $(show "$at") for $most reads in a row, fewer than $want"
      said+=", at $(show "$at") for $most reads in a row" ;;
    noend)
      ! grep -q '"data":{"Data":{"Channel":-1},"MainType":2,"SubType":11}' "$out" || complain "the group ended while it played"
      said+=", no group end" ;;
    last=*)
      end=$(seconds "${check#last=}")
      [ "$top" -le "$end" ] || complain "the played time read $(show "$top"), past $(show "$end")"
      said+=", never past $(show "$end")" ;;
    *)
      echo "$name: unknown check $check" >&2
      exit 2 ;;
  esac
done
[ "$fail" = 0 ] || { cat "$out" >&2; exit 1; }
echo "$name: $said"
