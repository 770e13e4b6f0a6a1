#!/usr/bin/env bash
# scripts/uninstall.sh [MANIFEST]
# Removes an install (docs/install.md): every file and link that MANIFEST
# lists (default: build/install_manifest.txt, the list `cmake --install
# build` writes of what it put in place), then the folders named for the
# project (kxvideo, KxVideo) that this leaves empty, with the empty folders
# on the way down to them. The prefix's common folders (bin/, lib/,
# share/man/man1/, ...) stay. Run it as the user who installed (sudo for
# /usr/local).
set -euo pipefail
manifest=${1:-$(cd "$(dirname "$0")/.." && pwd)/build/install_manifest.txt}
[ -f "$manifest" ] || { echo "uninstall: no $manifest: name the manifest of the install to remove" >&2; exit 2; }

# The deepest folder named for the project that holds PATH; empty when none.
own_folder() {
  local dir=$1 top=
  while dir=$(dirname "$dir") && [ "$dir" != / ]; do
    case ${dir##*/} in kxvideo | KxVideo) top=$dir && break ;; esac
  done
  printf '%s' "$top"
}

removed=0
folders=()
while IFS= read -r path || [ -n "$path" ]; do
  [ -n "$path" ] || continue
  [ "${path:0:1}" = / ] || { echo "uninstall: not a whole path in $manifest: $path" >&2; exit 2; }
  if [ -L "$path" ] || [ -f "$path" ]; then
    rm -f -- "$path"
    removed=$((removed + 1))
  fi
  top=$(own_folder "$path")
  dir=$(dirname "$path")
  while [ -n "$top" ]; do
    folders+=("$dir")
    [ "$dir" = "$top" ] && break
    dir=$(dirname "$dir")
  done
done <"$manifest"
# Deepest first: a folder sorts after the folders that hold it.
if ((${#folders[@]})); then
  printf '%s\n' "${folders[@]}" | sort -ru | while IFS= read -r dir; do
    [ -d "$dir" ] && rmdir --ignore-fail-on-non-empty -- "$dir"
  done
fi
echo "uninstall: removed $removed files and links listed in $manifest"
