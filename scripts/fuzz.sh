#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS] [raw|structured|skim|both] [libFuzzer options...]
# scripts/fuzz.sh replay raw|structured|skim FILE...
# scripts/fuzz.sh merge raw|structured|skim
# scripts/fuzz.sh keep raw|structured|skim FILE...
# Builds the fuzz targets in build-asan/ (clang, libFuzzer, AddressSanitizer
# and UBSan, beside the sanitizer build of the tests) and runs each chosen one
# (both: raw and structured) for SECONDS (default 60) on a copy of its seed
# corpus in build-asan/run/; the committed corpus is never written. Crash
# inputs land in build-asan/crashes/; `replay` runs saved inputs once; `merge`
# adds what the last run found to the committed seeds (never in CI); `keep`
# copies inputs (a crash once fixed) into the committed seeds, named by their
# content.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  echo "usage: $0 [SECONDS] [raw|structured|skim|both] [libFuzzer options...]" >&2
  echo "       $0 replay raw|structured|skim FILE..." >&2
  echo "       $0 merge raw|structured|skim" >&2
  echo "       $0 keep raw|structured|skim FILE..." >&2
  exit 2
}
if [ "${1:-}" = replay ] || [ "${1:-}" = merge ] || [ "${1:-}" = keep ]; then
  action=$1
  case "${2:-}" in raw|structured|skim) target=$2 ;; *) usage ;; esac
  shift 2
  if [ "$action" = merge ]; then [ $# -eq 0 ] || usage; else [ $# -ge 1 ] || usage; fi
else
  seconds=${1:-60}; shift || true
  case "${1:-both}" in
    raw|structured|skim) chosen=("$1") ;;
    both) chosen=(raw structured) ;;
    *) usage ;;
  esac
  shift || true
fi

# A kept input is named as fuzz/seeds.py names seeds: the first 16 digits of
# its SHA-1, so keeping it twice adds nothing.
if [ "${action:-}" = keep ]; then
  for input in "$@"; do
    seed=fuzz/corpus/$target/$(sha1sum "$input" | cut -c1-16)
    cp "$input" "$seed"
    echo "$seed"
  done
  exit
fi

# The fuzz targets live in the AddressSanitizer build (clang), whose
# libraries are compiled with -fsanitize=fuzzer-no-link so that the
# control's own code counts as coverage; only the targets and what they load
# are built here.
dir=build-asan
bash scripts/build.sh asan kxfuzz

# The files the control writes (settings, exports, the registry) go to a
# scratch folder, in memory when it can: settings are synced on every write.
scratch=/dev/shm
[ -d "$scratch" ] || scratch=${TMPDIR:-/tmp}
files=$(mktemp -d "$scratch/kxfuzz.XXXXXX")
trap 'rm -rf "$files"' EXIT
mkdir -p "$files/home" "$files/tmp"
export KX_HOME=$files/home TMPDIR=$files/tmp KX_CRASH_DUMPS=off
unset DISPLAY WAYLAND_DISPLAY KX_DEVICE_PROFILES
export UBSAN_OPTIONS=print_stacktrace=1

case "${action:-}" in
  replay) "$dir/bin/kxfuzz_$target" "$@"; exit ;;
  merge) "$dir/bin/kxfuzz_$target" -merge=1 -detect_leaks=0 "fuzz/corpus/$target" "$dir/run/corpus-$target"; exit ;;
esac

run=$PWD/$dir/run
rm -rf "$run"
mkdir -p "$run" "$dir/crashes"
for target in "${chosen[@]}"; do
  corpus=$run/corpus-$target
  mkdir -p "$corpus"
  cp fuzz/corpus/"$target"/* "$corpus"/
  # The control keeps its state from one input to the next, as on a page, so
  # most inputs leave memory held, and a leak check after each costs two
  # thirds of the time; -detect_leaks=1 among the options turns it back on.
  # The skim target keeps nothing from one input to the next, and its leak
  # checks cost nothing to speak of.
  options=(-max_total_time="$seconds" -artifact_prefix="$PWD/$dir/crashes/$target-" -print_final_stats=1)
  [ "$target" = skim ] || options+=(-detect_leaks=0)
  [ "$target" != structured ] && options+=(-dict="$PWD/fuzz/json.dict")
  echo "== fuzzing $target for ${seconds}s"
  (cd "$run" && "$OLDPWD/$dir/bin/kxfuzz_$target" "${options[@]}" "$@" "$corpus")
done
