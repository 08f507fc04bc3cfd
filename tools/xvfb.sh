# Sourced: QnStartXvfb starts a private Xvfb on a free display and exports
# DISPLAY; QnStopXvfb ends it. Several runs may start at once on one
# machine: a server that lost the race for a display number has exited by
# the time its socket shows, and the next number is tried.
QN_XVFB_PID=""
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
}
QnStopXvfb() {
  [ -n "$QN_XVFB_PID" ] && kill "$QN_XVFB_PID" 2>/dev/null
  QN_XVFB_PID=""
}
