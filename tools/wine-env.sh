# Sourced by the scripts that run Windows programs: one Wine prefix per build
# folder, Japanese locale so the ANSI code page is 932, and no prompts for
# Mono or Gecko.
# Wine takes only an absolute prefix path, so a build folder given
# relative to the current folder is made absolute here.
QN_BUILD_DIR="$(realpath -m "${QN_BUILD_DIR:-$(dirname "${BASH_SOURCE[0]}")/../build}")"
export WINEPREFIX="$QN_BUILD_DIR/wineprefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=ja_JP.UTF-8
export LANG=ja_JP.UTF-8

# Creates the prefix once; later calls only check that it is there.
QnInitWinePrefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
}

# Keeps one wine server and the prefix's own services running for a whole
# test run. The services are started here, with no inherited output: started
# by the first test instead, they would hold CTest's output pipe open and
# CTest would wait for them forever.
QnStartWineServer() {
  wineserver -p >/dev/null 2>&1 </dev/null || true
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}
