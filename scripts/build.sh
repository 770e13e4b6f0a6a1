#!/usr/bin/env bash
# scripts/build.sh [plain|asan|tsan] [ninja targets...]
# Configures and builds one build folder: build/, build-asan/ or build-tsan/.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-plain}; shift || true
case "$kind" in
  plain) dir=build; extra=() ;;
  # clang, so that the fuzz targets (scripts/fuzz.sh) are built from the same
  # objects as the tests they share this build with.
  asan)  dir=build-asan; extra=(-DKX_SANITIZE=address -DKX_FUZZ=ON -DKX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
                                -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  tsan)  dir=build-tsan; extra=(-DKX_SANITIZE=thread -DKX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  *) echo "usage: $0 [plain|asan|tsan] [targets...]" >&2; exit 2 ;;
esac
# A sanitizer folder configured before its build took the fuzz targets in is
# configured anew.
if [ "$kind" = asan ] && [ -f "$dir/build.ninja" ] && ! grep -q '^KX_FUZZ:BOOL=ON' "$dir/CMakeCache.txt"; then
  rm -rf "$dir"
fi
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "${extra[@]}" >/dev/null
fi
cmake --build "$dir" -- "$@"
