# shellcheck shell=bash
# Sourced by the install checks (check-install.sh, check-installed-corvane.sh).

# install_into BUILD PREFIX MANIFEST [PAGES]: `cmake --install BUILD --prefix
# PREFIX`, with the list of what it put in place written to MANIFEST. The
# build's own install_manifest.txt, the person's list of their last install
# that scripts/uninstall.sh removes by, is left as it was: CMake writes it
# into the build folder unasked, so the build's install script is run from a
# copy that names MANIFEST instead. PAGES: a folder holding a copy of the
# build's page set www5, installed from there in place of the build's own.
install_into() {
  local build script written
  build=$(readlink -f "$1")
  script=$(dirname "$3")/cmake_install.cmake
  written="\"$build/\${CMAKE_INSTALL_MANIFEST}\""
  if ! grep -qF -- "$written" "$build/cmake_install.cmake"; then
    echo "install_into: $build/cmake_install.cmake does not name its manifest as $written" >&2
    return 1
  fi
  local text
  text=$(<"$build/cmake_install.cmake")
  if [ -n "${4:-}" ]; then
    local pages="\"$build/bin/www5/"
    [[ "$text" == *"$pages"* ]] || { echo "install_into: $build/cmake_install.cmake names no page of $build/bin/www5" >&2; return 1; }
    text=${text//"$pages"/"\"$4/www5/"}
  fi
  printf '%s\n' "${text//"$written"/"\"$3\""}" >"$script"
  cmake -DCMAKE_INSTALL_PREFIX="$2" -P "$script"
}

# source_pages SET: the names of the files of the page set SET (www5, www)
# as the source lists them, one a line, sorted: www5 is shell/pages/, www
# is made from shell/sample/*.in.
source_pages() {
  local src
  src=$(dirname "${BASH_SOURCE[0]}")/../shell
  case $1 in
    www5) (cd "$src/pages" && find . -maxdepth 1 -type f -printf '%f\n' | sort) ;;
    www) (cd "$src/sample" && find . -maxdepth 1 -type f -name '*.in' -printf '%f\n' | sed 's/\.in$//' | sort) ;;
  esac
}
