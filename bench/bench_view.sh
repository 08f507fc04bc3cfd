#!/usr/bin/env bash
# The benchmarks of the panes, on a private Xvfb:
# - bench_fonts.exe: ChangeEditFont to a proportional face against a plain
#   GetTextExtentPoint32A loop over the same glyphs;
# - bench_scroll.exe: a real edit pane scrolled 10,000 lines down, one
#   SB_LINEDOWN at a time, through a generated 100 MB file of 1,600,000
#   Shift-JIS lines, as a ratio to sed -n extracting the same runs of lines
#   that the pane's line window loaded on the way, from the same file in the
#   same run.
#   bench/bench_view.sh
# The build must be there (tools/build.sh).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QN_BUILD_DIR="${QN_BUILD_DIR:-$top/build}"
source "$top/tools/wine-env.sh"
source "$top/tools/xvfb.sh"
QnInitWinePrefix

work="$(mktemp -d)"
QnStartXvfb
trap 'rm -rf "$work"; wineserver -k >/dev/null 2>&1; QnStopXvfb' EXIT
wine "$QN_BUILD_DIR/tests/bench_fonts.exe" | tr -d '\r'

file="$work/scroll.txt"
python3 "$top/bench/make_lines.py" "$file" cp932
echo "file: $(stat -c %s "$file") bytes, 1600000 lines"

WinPath() { echo "Z:$(echo "$1" | sed 's|/|\\|g')"; }
out="$(wine "$QN_BUILD_DIR/tests/bench_scroll.exe" "$(WinPath "$file")" | tr -d '\r')"
scroll=$(echo "$out" | awk '$1 == "phase" && $2 == "scroll" { print $3 }')
perstep=$(echo "$out" | awk '$1 == "phase" && $2 == "scroll" { print $4 }')
hidden=$(echo "$out" | awk '$1 == "phase" && $2 == "hidden" { print $3 }')
[ -n "$scroll" ] || { echo "the benchmark failed" >&2; echo "$out" >&2; exit 1; }
# The same blocks from sed, which stops after the last.
script=$(echo "$out" | awk '$1 == "block" { printf "%d,%dp;", $2, $3; last = $3 } END { printf "%dq", last }')
blocks=$(echo "$out" | grep -c '^block')

best=""
for _ in 1 2 3; do
  start=$(date +%s.%N)
  sed -n "$script" "$file" > "$work/sed.txt"
  end=$(date +%s.%N)
  took=$(echo "$end - $start" | bc -l)
  if [ -z "$best" ] || [ "$(echo "$took < $best" | bc -l)" = 1 ]; then best=$took; fi
done
printf 'scroll 10000 lines %.3f s (%s us a line)   sed %d blocks %.4f s   scroll / sed ratio %.1f\n' \
       "$scroll" "$perstep" "$blocks" "$best" "$(echo "$scroll / $best" | bc -l)"
printf 'the same, pane hidden (no blit or paint) %.3f s   hidden / sed ratio %.1f\n' \
       "$hidden" "$(echo "$hidden / $best" | bc -l)"
