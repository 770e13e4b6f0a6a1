#!/usr/bin/env bash
# scripts/test.sh [plain|asan|tsan|all|stress]
# Installs what is missing, builds and runs the whole test suite.
# `stress` runs the plain suite twice at once, each with twice as many tests
# in parallel as the machine has cores: a loaded machine, on which every test
# must still pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
export TSAN_OPTIONS=second_deadlock_stack=1
if [ "${1:-}" = stress ]; then
  bash scripts/build.sh plain
  # The test lists are made once here, so that the two runs only read them;
  # each run keeps its own CTest folder, a mirror of the build's test files.
  ctest --test-dir build -N >/dev/null
  rm -rf build/stress
  jobs=$((2 * $(nproc)))
  pids=()
  root=$(cd build && pwd)
  for run in a b; do
    # Tests that run in the build folder, and the homes of the kxhost
    # scripts, get folders of this run: the two runs must not read each
    # other's screenshots or settings.
    mkdir -p "build/stress/$run/work"
    (cd build && find . -name CTestTestfile.cmake -not -path './stress/*') | while read -r f; do
      mkdir -p "build/stress/$run/$(dirname "$f")"
      sed -e "s|WORKING_DIRECTORY \"$root\"|WORKING_DIRECTORY \"$root/stress/$run/work\"|" \
          -e "s|KX_HOME=$root/|KX_HOME=$root/stress/$run/|g" "build/$f" >"build/stress/$run/$f"
    done
    ctest --test-dir "build/stress/$run" --output-on-failure -j "$jobs" >"build/stress/$run.log" 2>&1 &
    pids+=($!)
  done
  failed=0
  for i in 0 1; do
    run=$([ "$i" = 0 ] && echo a || echo b)
    if ! wait "${pids[$i]}"; then
      failed=1
      echo "== stress run $run failed:"
      # Each failed test's own output, then CTest's summary.
      grep -E -A60 '\*\*\*(Failed|Timeout|Exception)' "build/stress/$run.log" | grep -v -E '^ +Start ' || true
      sed -n '/tests passed/,$p' "build/stress/$run.log"
    fi
    grep -E "tests passed" "build/stress/$run.log" | sed "s/^/stress run $run: /"
  done
  exit $failed
fi
kinds=("${1:-plain}")
[ "${kinds[0]}" = all ] && kinds=(plain asan tsan)
for kind in "${kinds[@]}"; do
  bash scripts/build.sh "$kind"
  case "$kind" in plain) dir=build ;; asan) dir=build-asan ;; tsan) dir=build-tsan ;; esac
  echo "== tests ($kind)"
  # A few more tests than cores: screen and device tests spend part of their
  # time waiting.
  ctest --test-dir "$dir" --output-on-failure -j "$(($(nproc) + 2))"
done
