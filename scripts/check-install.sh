#!/usr/bin/env bash
# scripts/check-install.sh BUILD_DIR CLIENT_DIR
# Installs the build into a temporary prefix, checks what lies where, and
# builds the small program in CLIENT_DIR against the installed headers and
# libraries twice: with pkg-config, and with the CMake package. Run by CTest
# (install_and_build_against); it builds nothing of the project itself. The
# installed Corvane is run by check-installed-corvane.sh.
set -euo pipefail
build=$1 client=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log"

fail=0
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

[ "$fail" = 0 ] || { cat "$tmp/install.log" >&2; exit 1; }
echo "install_and_build_against: installed into a temporary prefix and built against it"
