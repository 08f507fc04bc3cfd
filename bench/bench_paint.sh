#!/usr/bin/env bash
# Paints a real edit pane of 60 rows whole, on a private Xvfb
# (bench_paint.exe), coloured by the C keyword page compiled from the
# program folder's settingfile/:
# - 60 keyword-dense lines of 15,360 bytes, per paint, as a ratio to a
#   memcpy of the same bytes in the same run;
# - 60 rows of typical C code, per paint, against the aim of 5 ms of the
#   editor's own (its thread's) time.
#   bench/bench_paint.sh
# The build must be there (tools/build.sh).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QN_BUILD_DIR="${QN_BUILD_DIR:-$top/build}"
source "$top/tools/wine-env.sh"
source "$top/tools/xvfb.sh"
QnInitWinePrefix
QnStartXvfb
trap 'wineserver -k >/dev/null 2>&1; QnStopXvfb' EXIT

WinPath() { echo "Z:$(echo "$1" | sed 's|/|\\|g')"; }
out="$(wine "$QN_BUILD_DIR/tests/bench_paint.exe" "$(WinPath "$QN_BUILD_DIR/bin/settingfile")" | tr -d '\r')"
echo "$out"
Field() { echo "$out" | awk -v p="$1" -v f="$2" '$1 == "phase" && $2 == p { print $f }'; }
dense=$(Field dense 3)
dense_cpu=$(Field dense 4)
copy=$(Field memcpy 3)
typical=$(Field typical 3)
typical_cpu=$(Field typical 4)
[ -n "$dense" ] && [ -n "$copy" ] && [ -n "$typical" ] || { echo "the benchmark failed" >&2; exit 1; }
printf 'dense pane %.2f ms a paint (thread %.2f ms)   memcpy of its bytes %.4f ms   paint / memcpy ratio %.0f\n' \
       "$dense" "$dense_cpu" "$copy" "$(echo "$dense / $copy" | bc -l)"
printf 'typical C pane %.2f ms a paint (thread %.2f ms)   aim 5 ms: %s\n' "$typical" "$typical_cpu" \
       "$(if [ "$(echo "$typical_cpu < 5" | bc -l)" = 1 ]; then echo met; else echo missed; fi)"
