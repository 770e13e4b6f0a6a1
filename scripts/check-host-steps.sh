#!/usr/bin/env bash
# scripts/check-host-steps.sh KXHOST LIBKXVIDEO SCRIPT
# Plays the host-steps example with kxhost and checks what it printed: run
# by CTest (kxhost_steps).
set -euo pipefail
kxhost=$1 lib=$2 script=$3
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$kxhost" --json --register "$lib" "$script" >"$out"
fail=0
expect() {
  if ! grep -qF -- "$1" "$out"; then
    echo "kxhost_steps: no line with $1" >&2
    fail=1
  fi
}
expect '"control":"b","created":true'
expect '{"answer":"0","on":"b"}'
expect '"let":"id","value":1'
expect '"device":"push","result":1'
expect '"MainType":3,"SubType":215},"event":"SendMsgToWeb","on":"a","text":'
expect '"device":"drop","result":1'
expect '"event":"SendMsgToWeb","on":"a","text":"{\"MainType\":0,\"SubType\":2}\n"'
expect '"device":"offline","ip":"127.0.0.1","port":6000,"result":1'
expect '"device":"unhold","result":1'
expect '"ParamData":{"result":2}},"MainType":5,"SubType":35}'
expect '"items":[],"result":1,"whole":"5000000000020000'
expect '{"answer":"/tmp/kx-params.bin","dialog":"OpenFile","filter":"Kx Param File (*)||","title":'
expect '{"answer":"{\"Code\":0,\"Data\":\"/tmp/kx-params.bin\"}\n","on":"a"}'
expect '{"answer":null,"dialog":"BrowseFolder","filter":"","title":""}'
expect '{"answer":"{\"Code\":1,\"Data\":{\"DeviceID\":2}}\n","on":"a"}'
expect '{"closed":true,"control":"b"}'
expect '{"pointer":{"clip":[-32768,-32768,32767,32767],"cursor":'
expect '"x":20,"y":10}}'
expect '{"device":"talk","fullTalk":0,"rate":8000,"result":1,"with":"the device"}'
expect '"Data":{"Page":711,"ParamData":"no_right"},"MainType":5,"SubType":34}'
expect '{"colours":1,"like":"0.00","ok":true,"pixels":"host-steps.png","rect":[0,0,64,64],"share":"1.000","unlike":"0.00"}'
# The asynchronous answer reaches control a only.
if grep '"MainType":19' "$out" | grep -q '"on":"b"'; then
  echo "kxhost_steps: control b got another control's answer" >&2
  fail=1
fi
[ "$fail" = 0 ] || { cat "$out" >&2; exit 1; }
echo "kxhost_steps: $(wc -l <"$out") lines as expected"
