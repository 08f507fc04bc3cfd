#!/usr/bin/env bash
# Types 10,000 characters into a real edit pane on a 1,600,000-line
# document (in lines of 50, and into one line as the worst case) (bench_typing.exe, on a private Xvfb display) and prints the
# editor's time per key beside iconv converting a 15,360-byte Shift-JIS
# line 10,000 times (one run over the line written 10,000 times) in the
# same run, as a ratio. The aim: under 1 ms of the editor's own time per key:
# the pane's time less the display floor (the same keys to a bare window
# that only paints a row and sets its caret), measured in the same run.
#   bench/bench_typing.sh
# The build must be there (tools/build.sh).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QN_BUILD_DIR="${QN_BUILD_DIR:-$top/build}"
source "$top/tools/wine-env.sh"
source "$top/tools/xvfb.sh"
work="$(mktemp -d)"
QnStartXvfb
trap 'wineserver -k >/dev/null 2>&1; QnStopXvfb; rm -rf "$work"' EXIT
QnInitWinePrefix
QnStartWineServer

# One line of 15,360 bytes (its LF included) of ASCII and kanji, 10,000 times.
python3 - "$work/lines.txt" <<'PY'
import itertools, sys
line = b''
for c in itertools.cycle('abc 漢字かなカナ 0123 '):
    b = c.encode('cp932')
    if len(line) + len(b) > 15359:
        break
    line += b
line = line.ljust(15359, b' ') + b'\n'
with open(sys.argv[1], 'wb') as f:
    f.write(line * 10000)
PY

best=""
for _ in 1 2 3; do
  start=$(date +%s.%N)
  iconv -f CP932 -t UTF-16LE "$work/lines.txt" > /dev/null
  end=$(date +%s.%N)
  took=$(echo "$end - $start" | bc -l)
  if [ -z "$best" ] || [ "$(echo "$took < $best" | bc -l)" = 1 ]; then best=$took; fi
done
iconv_us=$(echo "$best * 1000000 / 10000" | bc -l)

out="$(wine "$QN_BUILD_DIR/tests/bench_typing.exe" | tr -d '\r')"
echo "$out"
key_us=$(echo "$out" | awk '$1 == "typing" { print $3 }')
floor_us=$(echo "$out" | awk '$1 == "floor" { print $3 }')
own_us=$(echo "$key_us - $floor_us" | bc -l)
line_us=$(echo "$out" | awk '$1 == "oneline" { print $3 }')
printf 'typing: %.1f us per key (10,000 keys in lines of 50, 1,600,000 lines)\n' "$key_us"
printf 'one line: %.1f us per key (10,000 keys into one line: sideways scroll every other key)\n' "$line_us"
printf 'floor:  %.1f us per key (a bare window: a row painted, the caret set)\n' "$floor_us"
printf 'own:    %.1f us per key (typing less the floor; aim under 1000)\n' "$own_us"
printf 'iconv:  %.1f us per 15,360-byte line\n' "$iconv_us"
printf 'ratio:  %.2f typing, %.2f own, %.2f one line (a key against a line converted)\n' \
  "$(echo "$key_us / $iconv_us" | bc -l)" "$(echo "$own_us / $iconv_us" | bc -l)" \
  "$(echo "$line_us / $iconv_us" | bc -l)"
