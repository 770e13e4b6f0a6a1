#!/usr/bin/env bash
# scripts/check-install.sh BUILD_DIR CLIENT_DIR
# Installs the build into a temporary prefix, checks what lies where, and
# builds the small program in CLIENT_DIR against the installed headers and
# libraries twice: with pkg-config, and with the CMake package. Run by CTest
# (install_and_build_against); it builds nothing of the project itself. The
# installed Corvane is run by check-installed-corvane.sh. Then removes the
# install as docs/install.md says (scripts/uninstall.sh) and checks that
# nothing of it is left, that a second removal ends well, that a list with
# CR LF line ends is taken, and that a list that is not an install's own is
# refused with nothing removed. The build's
# install_manifest.txt, the list of the person's own last install, is left
# as it was.
set -euo pipefail
build=$(readlink -f "$1") client=$2
here=$(dirname "$(readlink -f "$0")")
. "$here/install-common.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A page an old build folder still holds after the source dropped it: the
# install takes the source's pages only. The page lies in a copy of the
# build's page set, installed in its place: whatever reads the build's own
# meanwhile (a test, Corvane run from the build) sees it as it was.
pages= www5_was=
if [ -d "$build/bin/www5" ]; then
  pages=$tmp/pages
  www5_was=$(ls -A "$build/bin/www5")
  mkdir -p "$pages"
  cp -r "$build/bin/www5" "$pages/"
  echo stale >"$pages/www5/dropped-from-the-source.html"
fi
prefix=$tmp/prefix
theirs() { if [ -e "$build/install_manifest.txt" ]; then cksum <"$build/install_manifest.txt"; else echo none; fi; }
their_manifest=$(theirs)
install_into "$build" "$prefix" "$tmp/install_manifest.txt" "$pages" >"$tmp/install.log"

fail=0
[ -z "$pages" ] || [ "$(ls -A "$build/bin/www5")" = "$www5_was" ] ||
  { echo "install: the build's bin/www5 changed during the install" >&2; fail=1; }
for f in bin/kxhost lib/libKxVideo.so lib/libKxNet.so lib/libKxPlay.so lib/libkxplatform.so lib/libKxExcel.so \
  include/kxvideo/sdk/KxNet.h include/kxvideo/sdk/KxPlay.h include/kxvideo/platform/WinTypes.h \
  lib/pkgconfig/kxvideo.pc lib/cmake/KxVideo/KxVideoConfig.cmake share/man/man1/kxhost.1 \
  share/kxvideo/examples/demo.kxs share/doc/KxVideo/README.md; do
  [ -e "$prefix/$f" ] || { echo "install: no $f" >&2; fail=1; }
done
# Corvane is left out of the ThreadSanitizer build; where it is built, it
# and its pages are installed.
if [ -e "$build/bin/Corvane" ]; then
  for f in bin/Corvane share/kxvideo/www5/login.html share/man/man1/Corvane.1; do
    [ -e "$prefix/$f" ] || { echo "install: no $f" >&2; fail=1; }
  done
  "$prefix/bin/Corvane" --version | grep -q '^Corvane ' || { echo "install: Corvane --version fails" >&2; fail=1; }
  # The program finds its sample pages beside itself.
  real=$(readlink -f "$prefix/bin/Corvane")
  [ -f "$(dirname "$real")/www5/login.html" ] || { echo "install: Corvane's pages are not beside it" >&2; fail=1; }
  # The page sets hold the source's pages and nothing else.
  for set in www5 www; do
    got=$(cd "$prefix/share/kxvideo/$set" && find . -mindepth 1 -printf '%P\n' | sort)
    [ "$got" = "$(source_pages "$set")" ] ||
      { echo "install: share/kxvideo/$set is not the source's list:" $'\n'"$got" >&2; fail=1; }
  done
fi
grep -q '^\.SH OPTIONS' "$prefix/share/man/man1/kxhost.1" || { echo "install: kxhost.1 has no options" >&2; fail=1; }

# The installed host plays a command against the installed control.
export KX_HOME=$tmp/home
echo '{"MainType":28}' | "$prefix/bin/kxhost" --json --register "$prefix/lib/libKxVideo.so" - >"$tmp/host.out" ||
  { echo "install: the installed kxhost cannot play a command" >&2; fail=1; }
grep -q '"answer":"{' "$tmp/host.out" || { echo "install: the installed control gave no answer" >&2; fail=1; }

# pkg-config.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
read -ra flags <<<"$(pkg-config --cflags --libs kxvideo)"
c++ -std=c++20 "$client/main.cpp" "${flags[@]}" -o "$tmp/client-pc"
LD_LIBRARY_PATH=$prefix/lib "$tmp/client-pc" || { echo "install: the pkg-config build does not run" >&2; fail=1; }

# The CMake package.
cmake -S "$client" -B "$tmp/client" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >"$tmp/client.log"
cmake --build "$tmp/client" >>"$tmp/client.log"
LD_LIBRARY_PATH=$prefix/lib "$tmp/client/client" || { echo "install: the CMake package build does not run" >&2; fail=1; }

# A list that is not an install's own is refused before anything goes: the
# install's list with one bad line after its first (a part out of the
# prefix, a `.` part, a relative line) removes nothing, there or outside.
echo outside >"$tmp/outside"
installed=$(find "$prefix" | sort)
for bad in "$prefix/lib/../../outside" "$prefix/./lib/libKxNet.so" lib/libKxNet.so; do
  { head -n 1 "$tmp/install_manifest.txt" && echo "$bad" && tail -n +2 "$tmp/install_manifest.txt"; } >"$tmp/bad_manifest.txt"
  if bash "$here/uninstall.sh" "$tmp/bad_manifest.txt" >"$tmp/uninstall.log" 2>&1 ||
    ! grep -qF -- "$bad" "$tmp/uninstall.log"; then
    echo "uninstall: a list with the line $bad was not refused:" $'\n'"$(cat "$tmp/uninstall.log")" >&2
    fail=1
  fi
  if [ ! -e "$tmp/outside" ] || [ "$(find "$prefix" | sort)" != "$installed" ]; then
    echo "uninstall: the list with the line $bad removed files" >&2
    fail=1
  fi
done

# A list with CR LF line ends is the same list: its one file goes, counted
# as one.
demo=$(grep -m 1 '/share/kxvideo/examples/demo\.kxs$' "$tmp/install_manifest.txt")
printf '%s\r\n' "$demo" >"$tmp/crlf_manifest.txt"
if ! bash "$here/uninstall.sh" "$tmp/crlf_manifest.txt" >"$tmp/uninstall.log" 2>&1 || [ -e "$demo" ] ||
  ! grep -q '^uninstall: removed 1 file listed in ' "$tmp/uninstall.log"; then
  echo "uninstall: a CR LF list of $demo did not remove it as 1 file:" $'\n'"$(cat "$tmp/uninstall.log")" >&2
  fail=1
fi

# The removal docs/install.md gives, by the install's manifest: no file or
# link is left (the links the install made are listed too), nor a folder
# named for the project.
bash "$here/uninstall.sh" "$tmp/install_manifest.txt" >"$tmp/uninstall.log"
left=$(cd "$prefix" && find . \( ! -type d -o -iname kxvideo \) -printf '%P\n' | sort)
[ -z "$left" ] || { echo "install: the removal left behind:" $'\n'"$left" >&2; fail=1; }
# Run again on the same list, it ends well and says that nothing was left.
if ! bash "$here/uninstall.sh" "$tmp/install_manifest.txt" >"$tmp/uninstall.log" 2>&1 ||
  ! grep -q '^uninstall: nothing listed in .* was left' "$tmp/uninstall.log"; then
  echo "uninstall: a second run did not end well saying nothing was left:" $'\n'"$(cat "$tmp/uninstall.log")" >&2
  fail=1
fi
[ "$(theirs)" = "$their_manifest" ] || { echo "install: build/install_manifest.txt was written over" >&2; fail=1; }

[ "$fail" = 0 ] || { cat "$tmp/install.log" >&2; exit 1; }
echo "install_and_build_against: installed into a temporary prefix, built against it and removed"
