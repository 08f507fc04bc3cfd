# Sourced: QnStartXvfb starts a private Xvfb on a free display with a small
# window manager on it (so windows get frames and focus as on a desktop, and
# a message box leaves the screen as soon as it is answered) and exports
# DISPLAY; QnStopXvfb ends both. Several runs may start at once on one
# machine: a server that lost the race for a display number has exited by
# the time its socket shows, and the next number is tried.
QN_XVFB_PID=""
QN_WM_PID=""
QnStartXvfb() {
  local n=90
  while :; do
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    QN_XVFB_PID=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$QN_XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    sleep 0.2
    if kill -0 "$QN_XVFB_PID" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      break
    fi
    n=$((n + 1))
  done
  export DISPLAY=":$n"
  QnStartWindowManager
}
# twm reads its settings from the file beside this script. It has taken the
# root window well within half a second; a display whose manager died at
# once is still usable, only without frames.
QnStartWindowManager() {
  local rc
  rc="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/twmrc"
  twm -display "$DISPLAY" -f "$rc" >/dev/null 2>&1 </dev/null &
  QN_WM_PID=$!
  sleep 0.5
  kill -0 "$QN_WM_PID" 2>/dev/null || QN_WM_PID=""
}
QnStopXvfb() {
  [ -n "$QN_WM_PID" ] && kill "$QN_WM_PID" 2>/dev/null
  QN_WM_PID=""
  [ -n "$QN_XVFB_PID" ] && kill "$QN_XVFB_PID" 2>/dev/null
  QN_XVFB_PID=""
}
