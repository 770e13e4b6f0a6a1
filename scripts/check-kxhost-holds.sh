#!/usr/bin/env bash
# scripts/check-kxhost-holds.sh KXHOST LIBKXVIDEO
# A device call held by a "hold" step never keeps kxhost from ending: the
# script ends, fails, tears the control down ("MainType" 4) or closes the
# control while the call waits, and kxhost ends with the script's status.
# Run by CTest (kxhost_holds), whose time-out is what a hang would meet.
set -uo pipefail
kxhost=$1 lib=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
login='{"MainType":3,"Data":{"IP":"127.0.0.1","Port":6000,"UserName":"admin","Password":"admin123","Lan":0}}'
logged='{"host":"wait","match":{"MainType":0,"SubType":101}}'
hold='{"host":"hold","call":"KxNetQueryParam"}'
query='{"MainType":33,"Data":{"Page":711,"Type":0,"SubType":1000}}'
# One row a script, tab-separated: the status it ends with, what standard
# error must hold (- for nothing), then its lines after the login and the hold.
while IFS=$'\t' read -r rc want lines; do
  printf '%s\n' "$login" "$logged" "$hold" >"$dir/held.kxs"
  tr '\t' '\n' <<<"$lines" >>"$dir/held.kxs"
  "$kxhost" --register "$lib" "$dir/held.kxs" >"$dir/out" 2>"$dir/err" </dev/null
  got=$?
  if [ "$got" != "$rc" ]; then
    echo "kxhost_holds: '$lines' exits $got, not $rc: $(cat "$dir/err")" >&2
    fail=1
  fi
  if [ "$want" = - ]; then
    [ -s "$dir/err" ] && { echo "kxhost_holds: '$lines' says $(cat "$dir/err")" >&2; fail=1; }
  elif ! grep -qF -- "$want" "$dir/err"; then
    echo "kxhost_holds: '$lines' does not say '$want': $(cat "$dir/err")" >&2
    fail=1
  fi
done <<ROWS
1	kxhost: no event matching {"MainType":5,"SubType":34} within 1000 ms	$query	{"host":"wait","match":{"MainType":5,"SubType":34},"timeout":1000}
0	-	$query
0	-	$query	{"MainType":4}
1	kxhost: line 5 is not a JSON object	$query	{"host":
0	-	{"host":"control","create":"b"}	{"on":"b","MainType":3,"Data":{"IP":"127.0.0.1","Port":6000,"UserName":"admin","Password":"admin123","Lan":0}}	{"on":"b","host":"wait","match":{"MainType":0,"SubType":101}}	{"on":"b","MainType":33,"Data":{"Page":711,"Type":0,"SubType":1000}}	{"host":"control","close":"b"}
ROWS
[ "$fail" = 0 ] || exit 1
echo "kxhost_holds: as expected"
