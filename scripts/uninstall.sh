#!/usr/bin/env bash
# scripts/uninstall.sh [MANIFEST]
# Removes an install (docs/install.md): every file and link that MANIFEST
# lists (default: build/install_manifest.txt, the list `cmake --install
# build` writes of what it put in place), then the folders named for the
# project (kxvideo, KxVideo) that this leaves empty, with the empty folders
# on the way down to them. The prefix's common folders (bin/, lib/,
# share/man/man1/, ...) stay. Run it as the user who installed (sudo for
# /usr/local). A list with a line that is not a whole path, or that has a
# `.` or `..` part, is not an install's own: it is refused before anything
# is removed. A list with CR LF line ends (copied through another system)
# is taken as the same list. Run again, it removes nothing and says so.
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

# The whole list is checked first: a bad line found half-way must not leave
# the lines before it removed.
paths=()
while IFS= read -r path || [ -n "$path" ]; do
  path=${path%$'\r'}
  [ -n "$path" ] || continue
  case $path/ in
    */./* | */../*) echo "uninstall: a . or .. part in $manifest: $path" >&2; exit 2 ;;
    /*) paths+=("$path") ;;
    *) echo "uninstall: not a whole path in $manifest: $path" >&2; exit 2 ;;
  esac
done <"$manifest"

files=0 links=0
folders=()
for path in "${paths[@]}"; do
  if [ -L "$path" ]; then
    rm -f -- "$path"
    links=$((links + 1))
  elif [ -f "$path" ]; then
    rm -f -- "$path"
    files=$((files + 1))
  fi
  top=$(own_folder "$path")
  dir=$(dirname "$path")
  while [ -n "$top" ]; do
    folders+=("$dir")
    [ "$dir" = "$top" ] && break
    dir=$(dirname "$dir")
  done
done
# Deepest first: a folder sorts after the folders that hold it.
if ((${#folders[@]})); then
  printf '%s\n' "${folders[@]}" | sort -ru | while IFS= read -r dir; do
    if [ -d "$dir" ]; then rmdir --ignore-fail-on-non-empty -- "$dir"; fi
  done
fi
# "1 file", "2 files and 1 link"
count() { if [ "$1" = 1 ]; then echo "1 $2"; else echo "$1 $2s"; fi; }
said=
if ((files)); then said=$(count "$files" file); fi
if ((links)); then said=${said:+$said and }$(count "$links" link); fi
if [ -n "$said" ]; then
  echo "uninstall: removed $said listed in $manifest"
else
  echo "uninstall: nothing listed in $manifest was left to remove"
fi
