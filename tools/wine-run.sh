#!/usr/bin/env bash
# Runs one Windows program under Wine with the project's prefix; CTest uses
# it as the cross-compiling emulator ("--build DIR" names the build folder
# whose prefix is used). The exit code is the program's.
if [ "${1:-}" = "--build" ]; then
  export QN_BUILD_DIR="$2"
  shift 2
fi
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
QnInitWinePrefix
exec wine "$@"
