#!/usr/bin/env bash
# The status bar after caret moves, on a private Xvfb: bench_statusbar.exe
# refreshes a real frame's status bar 10,000 times with the caret at
# character starts spread over a line of 15,360 bytes (ASCII, kanji, a few
# half-width katakana and tabs, CR LF included) of a UTF-8 file, each
# refresh counting the caret's column in UTF-8; printed as a ratio to
# iconv -f CP932 -t UTF-8 converting that line 10,000 times, in the same run.
#   bench/bench_status.sh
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

# The line in Shift-JIS, exactly 15,358 bytes and CR LF; the document is
# that line and "end", written in UTF-8; iconv's input is the line 10,000 times.
python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
random.seed(932)
kanji = [bytes([lead, trail]) for lead in range(0x89, 0x98) for trail in range(0x40, 0xFD) if trail != 0x7F]
kana = [bytes([b]) for b in range(0xB1, 0xDD)]
ascii_ = [bytes([b]) for b in b'abcdefghijklmnopqrstuvwxyz0123456789 \t']
line = b''
while len(line) < 15358:
    pick = random.randrange(20)
    c = random.choice(ascii_) if pick < 10 else random.choice(kanji) if pick < 19 else random.choice(kana)
    if len(line) + len(c) > 15358:
        c = b'a'
    line += c
line += b'\r\n'
assert len(line) == 15360
open(work + '/line_sjis.txt', 'wb').write(line * 10000)
open(work + '/doc_utf8.txt', 'wb').write((line + b'end').decode('cp932').encode('utf-8'))
PY

WinPath() { echo "Z:$(echo "$1" | sed 's|/|\\|g')"; }
out="$(wine "$QN_BUILD_DIR/tests/bench_statusbar.exe" "$(WinPath "$work/doc_utf8.txt")" | tr -d '\r')"
refresh=$(echo "$out" | awk '$1 == "phase" && $2 == "refresh" { print $3 }')
moves=$(echo "$out" | awk '$1 == "phase" && $2 == "moves" { print $3 }')
[ -n "$refresh" ] || { echo "the benchmark failed" >&2; echo "$out" >&2; exit 1; }

best=""
for _ in 1 2 3; do
  start=$(date +%s.%N)
  iconv -f CP932 -t UTF-8 "$work/line_sjis.txt" > /dev/null
  end=$(date +%s.%N)
  took=$(echo "$end - $start" | bc -l)
  if [ -z "$best" ] || [ "$(echo "$took < $best" | bc -l)" = 1 ]; then best=$took; fi
done
printf '10000 status refreshes on a 15,360-byte UTF-8 line %.3f s   iconv of the line 10000 times %.3f s   ratio %.2f\n' \
       "$refresh" "$best" "$(echo "$refresh / $best" | bc -l)"
printf '(the caret moves between them, not counted: %.3f s)\n' "$moves"
