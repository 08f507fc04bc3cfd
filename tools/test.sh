#!/usr/bin/env bash
# Builds everything and runs every test under Wine on a private Xvfb display.
# Arguments go to ctest (for example -R test_fileread to run one program).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/tools/build.sh"
export QN_BUILD_DIR="${QN_BUILD_DIR:-$top/build}"
source "$top/tools/wine-env.sh"
source "$top/tools/xvfb.sh"
QnStartXvfb
trap 'wineserver -k >/dev/null 2>&1; QnStopXvfb' EXIT
QnInitWinePrefix
QnStartWineServer
cd "$QN_BUILD_DIR"
ctest --output-on-failure -j "${QN_JOBS:-$(nproc)}" --timeout 600 "$@"
