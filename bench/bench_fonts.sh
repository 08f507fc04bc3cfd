#!/usr/bin/env bash
# Runs bench_fonts.exe (ChangeEditFont to a proportional face against a
# plain GetTextExtentPoint32A loop over the same glyphs) on a private Xvfb.
#   bench/bench_fonts.sh
# The build must be there (tools/build.sh).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QN_BUILD_DIR="${QN_BUILD_DIR:-$top/build}"
source "$top/tools/wine-env.sh"
source "$top/tools/xvfb.sh"
QnInitWinePrefix
QnStartXvfb
trap 'wineserver -k >/dev/null 2>&1; QnStopXvfb' EXIT
wine "$QN_BUILD_DIR/tests/bench_fonts.exe" | tr -d '\r'
