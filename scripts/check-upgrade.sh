#!/usr/bin/env bash
# scripts/check-upgrade.sh KXHOST LIBKXVIDEO SCRIPT
# Plays the upgrade example with kxhost and checks its progress and answers:
# run by CTest (kxhost_upgrade).
set -euo pipefail
kxhost=$1 lib=$2 script=$3
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# The firmware lies on drive C:, where the control reads the page's files.
drive=${KX_HOME:?}/drives/C
mkdir -p "$drive"
printf FW >"$drive/kx-demo-firmware.sw"
"$kxhost" --json --register "$lib" "$script" >"$out"
fail=0
expect() {
  if ! grep -qF -- "$1" "$out"; then
    echo "kxhost_upgrade: no line with $1" >&2
    fail=1
  fi
}
expect '{"answer":"{\"Code\":0,\"Data\":\"C:\\\\kx-demo-firmware.sw\"}\n"}'
expect '{"answer":"{\"Code\":0}\n"}'
for status in 390 50 100 391; do
  expect "\"data\":{\"Data\":{\"status\":$status,\"upgradetype\":0},\"MainType\":6,\"SubType\":0}"
done
expect '{"answer":"{\"Code\":3}\n"}'
expect '{"answer":"1"}'
expect '"MainType":7,"SubType":309}'
[ "$fail" = 0 ] || { cat "$out" >&2; exit 1; }
echo "kxhost_upgrade: $(wc -l <"$out") lines as expected"
