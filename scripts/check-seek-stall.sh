#!/usr/bin/env bash
# scripts/check-seek-stall.sh KXHOST LIBKXVIDEO SCRIPT
# Plays examples/playback-seek-stall.kxs with kxhost and checks the played
# times it read: after the seek they never go back by more than the group
# waits for a member whose first pictures come late (3 s, and a second for
# the rounding of the answers). Run by CTest (kxhost_playback_seek_stall).
set -euo pipefail
kxhost=$1 lib=$2 script=$3
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$kxhost" --json --register "$lib" "$script" >"$out"
# {"chn":0,"date":{"hours":10,"minutes":45,"seconds":3}}, escaped in the answer line.
mapfile -t times < <(grep -o 'hours\\":[0-9]*,\\"minutes\\":[0-9]*,\\"seconds\\":[0-9]*' "$out" | tr -dc '0-9,\n' |
                     awk -F, '{ print $1 * 3600 + $2 * 60 + $3 }')
show() { printf '%02d:%02d:%02d' $(($1 / 3600)) $(($1 / 60 % 60)) $(($1 % 60)); }
fail=0 top=0
for t in "${times[@]}"; do
  if [ "$top" -gt 0 ] && [ "$t" -lt $((top - 4)) ]; then
    echo "kxhost_playback_seek_stall: the played time went back from $(show "$top") to $(show "$t")" >&2
    fail=1
  fi
  [ "$t" -gt "$top" ] && top=$t
done
if [ "${#times[@]}" -lt 20 ] || [ "$top" -lt $((10 * 3600 + 45 * 60 + 16)) ]; then
  echo "kxhost_playback_seek_stall: ${#times[@]} played times read, the last $(show "$top"): the seek did not play on" >&2
  fail=1
fi
[ "$fail" = 0 ] || { cat "$out" >&2; exit 1; }
echo "kxhost_playback_seek_stall: ${#times[@]} played times, never back, up to $(show "$top")"
