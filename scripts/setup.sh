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
((${#missing[@]})) || exit 0

# apt-get's own output (thousands of lines on a fresh machine) goes to the log;
# the terminal gets its progress in a few lines.
log=${TMPDIR:-/tmp}/kx-setup.log
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "   ${#missing[@]} of ${#packages[@]} packages missing: ${missing[*]}"
echo "   installing them with ${sudo_cmd[*]:+sudo }apt-get; its full output goes to $log"
: >"$log"
# apt_run WHAT ARGS...: one apt-get run, its status lines (APT::Status-Fd) shown
# at every quarter of each phase.
apt_run() {
  local what=$1; shift
  echo "== apt-get $*" >>"$log"
  local status=0
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o APT::Status-Fd=1 "$@" 2>&1 | tee -a "$log" | awk -F: -v what="$what" '
    /^(dlstatus|pmstatus):/ {
      phase = $1 == "dlstatus" ? "downloading" : "installing"
      # The percent follows the item, whose name may hold a colon (pkg:arch).
      for (i = 3; i < NF && $i !~ /^[0-9.]+$/; ++i) ;
      pct = int($i)
      if (!(phase in next_pct)) next_pct[phase] = 0
      if (pct >= next_pct[phase]) {
        msg = $(i + 1); for (j = i + 2; j <= NF; ++j) msg = msg ":" $j
        printf "   %s: %s %3d%%  %s\n", what, phase, pct, msg; fflush()
        while (next_pct[phase] <= pct) next_pct[phase] += 25
      }
    }' || status=${PIPESTATUS[0]}
  if ((status)); then
    echo "   apt-get $1 failed (exit code $status); the end of $log:"
    tail -n 15 "$log" | sed 's/^/     /'
    exit "$status"
  fi
}
echo "   apt-get update: reading the package lists"
apt_run update update
apt_run install install -y "${missing[@]}"
echo "   installed: ${missing[*]}"
