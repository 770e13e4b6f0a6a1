#!/usr/bin/env bash
# scripts/check-played-times.sh NAME KXHOST LIBKXVIDEO SCRIPT UNTIL [LONGEST_STAND_READS]
# Plays a kxhost script of recorded playback that reads the group's played
# time (75/83) again and again, and checks what it read: it never went back
# by more than the group waits for a member whose first pictures come late
# (3 s, and a second for the rounding of the answers); it reached UNTIL
# (HH:MM:SS); and, when given, it never stood for more than
# LONGEST_STAND_READS reads in a row (the script's pause between reads
# times that is the longest the panes stood still). Run by CTest
# (kxhost_playback_seek_stall, kxhost_playback_fast_stall).
set -euo pipefail
name=$1 kxhost=$2 lib=$3 script=$4 until=$5 longest=${6:-}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$kxhost" --json --register "$lib" "$script" >"$out"
# {"chn":0,"date":{"hours":10,"minutes":45,"seconds":3}}, escaped in the answer line.
mapfile -t times < <(grep -o 'hours\\":[0-9]*,\\"minutes\\":[0-9]*,\\"seconds\\":[0-9]*' "$out" | tr -dc '0-9,\n' |
                     awk -F, '{ print $1 * 3600 + $2 * 60 + $3 }')
show() { printf '%02d:%02d:%02d' $(($1 / 3600)) $(($1 / 60 % 60)) $(($1 % 60)); }
IFS=: read -r h m s <<<"$until"
goal=$((10#$h * 3600 + 10#$m * 60 + 10#$s))
fail=0 top=0 previous=-1 run=0 stood=0
for t in "${times[@]}"; do
  if [ "$top" -gt 0 ] && [ "$t" -lt $((top - 4)) ]; then
    echo "$name: the played time went back from $(show "$top") to $(show "$t")" >&2
    fail=1
  fi
  [ "$t" -gt "$top" ] && top=$t
  if [ "$t" = "$previous" ]; then run=$((run + 1)); else run=0; fi
  [ "$run" -gt "$stood" ] && stood=$run
  previous=$t
done
if [ "${#times[@]}" -lt 20 ] || [ "$top" -lt "$goal" ]; then
  echo "$name: ${#times[@]} played times read, the last $(show "$top"): play did not go on to $until" >&2
  fail=1
fi
if [ -n "$longest" ] && [ "$stood" -gt "$longest" ]; then
  echo "$name: the played time stood still for $stood reads in a row, more than $longest" >&2
  fail=1
fi
[ "$fail" = 0 ] || { cat "$out" >&2; exit 1; }
echo "$name: ${#times[@]} played times, never back, up to $(show "$top"), standing at most $stood reads in a row"
