#!/usr/bin/env bash
# scripts/demo.sh [--show] [SCRIPT]
# The demo: installs the packages that are missing (with sudo apt-get),
# builds kxhost and the control, plays a page script (examples/demo.kxs
# unless one is named) against the built-in simulated recorder, and ends
# with a summary: what it showed, the pictures and files it made, what to
# open next. kxhost prints one readable line per command and event.
# --show also shows the control in a window (it needs a display).
set -euo pipefail
cd "$(dirname "$0")/.."

show=()
if [ "${1:-}" = --show ]; then
  show=(--show)
  shift
fi
script=${1:-examples/demo.kxs}
if [ ! -r "$script" ]; then
  echo "demo: cannot read the script $script" >&2
  exit 2
fi
script_path=$(readlink -f "$script")
export KX_HOME=${KX_HOME:-$PWD/build/home}
begin=$SECONDS

stage() { printf '\n== %s\n' "$*"; }
took() { printf '   done in %d s\n' "$((SECONDS - $1))"; }

# Ninja's own progress lines, one for each tenth of the build; anything else
# the build says (a compiler's error) passes as it stands.
progress() {
  awk '
    /^\[[0-9]+\/[0-9]+\] / {
      split(substr($1, 2, length($1) - 2), n, "/")
      if (n[2] != total) { total = n[2]; next_pct = 10 }  # a new run of ninja: configure, then build
      pct = int(100 * n[1] / n[2])
      if (n[1] > 0 && pct >= next_pct) {
        printf "   build: %3d%% (%d of %d steps)\n", pct, n[1], n[2]
        fflush()
        while (next_pct <= pct) next_pct += 10
      }
      next
    }
    /^-- / { next }  # CMake configuring the build folder again
    /^ninja: no work to do/ { print "   build: up to date"; fflush(); next }
    { print; fflush() }'
}

# ---- Seeing the windows ------------------------------------------------------
# The one place that decides how a person at a desktop sees the demo: with
# a display and a person at the terminal, Corvane opens its sample pages,
# which embed the control (close its window to end the demo); headless, the
# kxhost run above was the demo.
see_the_windows() {
  if [ ${#show[@]} -gt 0 ]; then
    echo "  The window showed the control as the script drove it."
  elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -t 0 ] && [ -t 1 ]; then
    echo "  Opening Corvane on its sample pages (build/bin/www5/login.html): log in to the built-in"
    echo "  recorder (127.0.0.1:6000, admin/admin123), then the live grid with PTZ, playback, records,"
    echo "  parameters, regions drawn over live video, talk, messages and alarms, test and upgrade."
    echo "  Each page says what it does in its bold status line. Close the window to end the demo."
    bash scripts/build.sh plain Corvane CorvaneBridge 2>&1 | progress
    (cd build/bin && ./Corvane) || echo "  Corvane ended with exit code $?."
  else
    echo "  This machine has no display, so the demo ran headless. On a desktop, the demo"
    echo "  opens Corvane on its sample pages; bash scripts/demo.sh --show shows the control"
    echo "  in kxhost's window as the script drives it."
  fi
}
# -----------------------------------------------------------------------------

stage "1/3 Checking the packages the build needs (missing ones are installed with sudo apt-get)"
t=$SECONDS
bash scripts/setup.sh
took "$t"

stage "2/3 Building kxhost and the control in build/ (the first build takes several minutes)"
t=$SECONDS
[ -f build/build.ninja ] || echo "   configuring build/"
NINJA_STATUS='[%f/%t] ' bash scripts/build.sh plain kxhost KxVideo KxExcel 2>&1 | progress
took "$t"

stage "3/3 Playing $script against the simulated recorder at 127.0.0.1:6000"
echo "   (command N/S: a page command with its MainType/SubType and the control's answer;"
echo "    event N/S: what the control sent the page later; # lines: the script's own notes)"
marker=$(mktemp)
trap 'rm -f "$marker"' EXIT
t=$SECONDS
status=0
# The script runs in build/: the pictures it saves by bare names land there.
(cd build && bin/kxhost "${show[@]}" --register bin/libKxVideo.so --register bin/libKxExcel.so "$script_path") ||
  status=$?
took "$t"
if [ "$status" != 0 ]; then
  echo
  echo "The demo failed: kxhost stopped with exit code $status (the lines above say where)."
  exit "$status"
fi

# What the pictures of the built-in demo show.
describe() {
  case "$1" in
    build/demo.png) echo "the control before any video: its empty window with the page's context menu, opened by a right click" ;;
    build/demo-live-grid.png) echo "the live-view grid: 16 panes of the recorder, two of them swapped by a drag" ;;
    build/timeline.png) echo "the playback time line: a day of recordings on four channels" ;;
    *) echo "a screenshot the script took" ;;
  esac
}

stage "Done in $((SECONDS - begin)) s"
if [ "$script" = examples/demo.kxs ]; then
  echo "What it showed:"
  echo "  - the control's local commands: edition, settings file, page store, version"
  echo "  - a login to the simulated 16-channel recorder, its motion-alarm and encoding settings,"
  echo "    the same recorder by its P2P ID, a PTZ preset and an asynchronous JSON query"
  echo "  - the live-view grid: 16 live panes and a drag that swaps two of them"
  echo "  - a search of December 2026's recordings and two clips downloaded as MP4"
  echo "  - the playback time line with a day of recordings"
else
  echo "What it showed: the steps of $script (its # lines say what each does)."
fi
pictures=$(find build -maxdepth 1 -name '*.png' -newer "$marker" | sort)
if [ -n "$pictures" ]; then
  echo "Pictures it took (any image viewer opens them):"
  while IFS= read -r p; do printf '  %-26s %s\n' "$p" "$(describe "$p")"; done <<<"$pictures"
fi
files=$(find "$KX_HOME/drives" -type f -newer "$marker" 2>/dev/null | sort || true)
if [ -n "$files" ]; then
  echo "Files it wrote (the control's drive C: is ${KX_HOME#"$PWD/"}/drives/C):"
  while IFS= read -r f; do printf '  %s (%s bytes)\n' "${f#"$PWD/"}" "$(stat -c %s "$f")"; done <<<"$files"
fi
[ -f build/bin/KxUserCfg.ini ] && echo "  build/bin/KxUserCfg.ini (the user's settings, beside the control)"
echo "What to open next:"
first_picture=$(head -n 1 <<<"$pictures")
[ -n "$first_picture" ] && echo "  - the pictures above, e.g. xdg-open $(grep -m1 live-grid <<<"$pictures" || echo "$first_picture")"
[ -n "$files" ] && echo "  - a downloaded clip in any video player"
echo "  - the script it played, $script, and the other scripts in examples/"
echo "    (e.g. bash scripts/demo.sh examples/live-grid.kxs)"
echo "  - README.md (after the demo, a short tour) and docs/README.md (the reference)"
see_the_windows
