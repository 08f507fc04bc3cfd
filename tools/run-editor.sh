#!/usr/bin/env bash
# Builds the editor and starts it under Wine, on the file given if any.
# Xvfb is started only when there is no display.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/tools/build.sh"
export QN_BUILD_DIR="${QN_BUILD_DIR:-$top/build}"
source "$top/tools/wine-env.sh"
source "$top/tools/xvfb.sh"
if [ -z "${DISPLAY:-}" ]; then
  QnStartXvfb
  trap QnStopXvfb EXIT
  echo "run-editor: no display, started Xvfb on $DISPLAY"
fi
QnInitWinePrefix
args=()
if [ $# -gt 0 ]; then
  args+=("$(winepath -w "$(realpath "$1")")")
fi
wine "$QN_BUILD_DIR/bin/Quillnote_0171.exe" "${args[@]}"
