#!/usr/bin/env bash
# scripts/check-host-steps.sh KXHOST LIBKXVIDEO SCRIPT
# Plays the host-steps example with kxhost and checks what it printed: run
# by CTest (kxhost_steps).
set -euo pipefail
kxhost=$1 lib=$2 script=$3
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$kxhost" --register "$lib" "$script" >"$out"
fail=0
expect() {
  if ! grep -qF -- "$1" "$out"; then
    echo "kxhost_steps: no line with $1" >&2
    fail=1
  fi
}
expect '"control":"b","created":true'
expect '"let":"id","value":1'
expect '"device":"push","result":1'
expect '"device":"drop","result":1'
expect '"device":"offline","ip":"127.0.0.1","port":6000,"result":1'
expect '"device":"unhold","result":1,"waiting":1'
expect '"dialog":"OpenFile","filter":"Kx Param File (*)||","title":'
expect '"answer":"{\"Code\":1,\"Data\":{\"Path\":\"/tmp/kx-params.bin\"}}\n"'
expect '"dialog":"BrowseFolder","filter":"","title":""}'
expect '"items":[],"result":1,"whole":"50000000'
expect '"event":"SendMsgToWeb","on":"a","text":"{\"Data\":{\"DeviceID\":'
# The asynchronous answer reaches control a only.
if grep '"MainType":19' "$out" | grep -q '"on":"b"'; then
  echo "kxhost_steps: control b got another control's answer" >&2
  fail=1
fi
[ "$fail" = 0 ] || { cat "$out" >&2; exit 1; }
echo "kxhost_steps: $(wc -l <"$out") lines as expected"
