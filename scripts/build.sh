#!/usr/bin/env bash
# scripts/build.sh [plain|asan|tsan] [ninja targets...]
# Configures and builds one build folder: build/, build-asan/ or build-tsan/.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-plain}; shift || true
case "$kind" in
  plain) dir=build; extra=() ;;
  asan)  dir=build-asan; extra=(-DKX_SANITIZE=address -DKX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  tsan)  dir=build-tsan; extra=(-DKX_SANITIZE=thread -DKX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  *) echo "usage: $0 [plain|asan|tsan] [targets...]" >&2; exit 2 ;;
esac
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "${extra[@]}" >/dev/null
fi
cmake --build "$dir" -- "$@"
