#!/usr/bin/env bash
# scripts/demo.sh [script]
# Installs what is missing, builds, and plays a page script against the
# built-in simulated device with kxhost. The demo script leaves a screenshot
# of the control in build/demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh plain kxhost KxVideo KxExcel >/dev/null
export KX_HOME=${KX_HOME:-$PWD/build/home}
exec build/bin/kxhost --register build/bin/libKxVideo.so --register build/bin/libKxExcel.so \
  "${1:-examples/demo.kxs}"
