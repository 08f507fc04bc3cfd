#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into
# build/ (or $QN_BUILD_DIR). The program folder as shipped is build/bin.
# QN_JOBS bounds the parallel jobs (all cores by default).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/tools/setup.sh"
build="${QN_BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/tools/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE="${QN_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" -j "${QN_JOBS:-$(nproc)}" -- --no-print-directory
