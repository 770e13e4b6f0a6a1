#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# Does nothing when they are all present already.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libjsoncpp-dev libgtest-dev libgmock-dev
          libbenchmark-dev libcairo2-dev libjpeg62-turbo-dev libpng-dev libxlsxwriter-dev unzip
          # video: H.264 through libavcodec (with libx264), scaling, MP4 files; kxhost's window
          libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libsdl2-dev
          # Corvane's window, and its test under a private X server with a window manager
          libgtk-3-dev libwebkit2gtk-4.1-dev xvfb xauth fonts-dejavu-core openbox xdotool wmctrl x11-utils libxtst-dev
          # object reuse between builds, the format check and the fuzz targets
          ccache clang-format clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "Installing the missing packages with ${sudo_cmd[*]:+sudo }apt-get: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
