#!/usr/bin/env bash
# scripts/test.sh [plain|asan|tsan|all]
# Installs what is missing, builds and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
kinds=("${1:-plain}")
[ "${kinds[0]}" = all ] && kinds=(plain asan tsan)
for kind in "${kinds[@]}"; do
  bash scripts/build.sh "$kind"
  case "$kind" in plain) dir=build ;; asan) dir=build-asan ;; tsan) dir=build-tsan ;; esac
  echo "== tests ($kind)"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1
  export TSAN_OPTIONS=second_deadlock_stack=1
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
done
