#!/usr/bin/env bash
# scripts/format.sh [check|fix]
# Checks (default) or applies the tree's C++ layout (.clang-format) on every
# tracked source and header.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-check}
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
case "$mode" in
  check) clang-format --dry-run --Werror "${files[@]}" ;;
  fix) clang-format -i "${files[@]}" ;;
  *) echo "usage: $0 [check|fix]" >&2; exit 2 ;;
esac
