#!/usr/bin/env bash
# Loads a generated 100 MB file of 1,600,000 lines into the store and prints
# the time beside iconv converting the same file to Shift-JIS (CP932) in
# the same run, as a ratio.
#   bench/bench_loadsave.sh [utf8|euc|sjis|utf16le|utf16be]   (default utf8)
# The build must be there (tools/build.sh). Every phase of the program is a
# line "phase <name> <seconds> <MB/s>"; each phase is set beside its own
# iconv run below.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QN_BUILD_DIR="${QN_BUILD_DIR:-$top/build}"
source "$top/tools/wine-env.sh"
QnInitWinePrefix

kind="${1:-utf8}"
case "$kind" in
  utf8)    code=4; python_codec=utf-8;     iconv_from=UTF-8 ;;
  euc)     code=2; python_codec=euc_jp;    iconv_from=EUC-JP ;;
  sjis)    code=1; python_codec=cp932;     iconv_from=CP932 ;;
  utf16le) code=6; python_codec=utf-16-le; iconv_from=UTF-16LE ;;
  utf16be) code=5; python_codec=utf-16-be; iconv_from=UTF-16BE ;;
  *) echo "unknown code $kind" >&2; exit 2 ;;
esac

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
file="$work/load_$kind.txt"

# 1,600,000 lines (ASCII, kanji of JIS level 1, a few half-width katakana)
# of about 62 bytes each in the code written, about 100 MB, LF newlines,
# drawn from a pool of random lines.
python3 - "$file" "$python_codec" <<'PY'
import random, sys
path, codec = sys.argv[1], sys.argv[2]
random.seed(932)
kanji = [bytes([lead, trail]).decode('cp932')
         for lead in range(0x89, 0x98) for trail in range(0x40, 0xFD) if trail != 0x7F]
kana = [bytes([b]).decode('cp932') for b in range(0xB1, 0xDD)]
ascii_ = 'abcdefghijklmnopqrstuvwxyz0123456789 '

def random_line():
    chars, size = [], 0
    while size < 61:
        pick = random.randrange(20)
        c = random.choice(ascii_) if pick < 10 else random.choice(kanji) if pick < 19 else random.choice(kana)
        chars.append(c)
        size += len(c.encode(codec))
    return (''.join(chars) + '\n').encode(codec)
pool = [random_line() for _ in range(20000)]
with open(path, 'wb') as f:
    f.write(b''.join(random.choice(pool) for _ in range(1600000)))
PY
bytes=$(stat -c %s "$file")
echo "file: $kind, $bytes bytes"

# ---- load ----
# Best of three, as the program takes the best of its three loads.
BestOfThree() {
  local best="" start end took
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$took < $best" | bc -l)" = 1 ]; then best=$took; fi
  done
  echo "$best"
}
iconv_load=$(BestOfThree iconv -f "$iconv_from" -t CP932 "$file")

winfile="Z:$(echo "$file" | sed 's|/|\\|g')"
out="$(wine "$QN_BUILD_DIR/tests/bench_fileread.exe" "$winfile" "$code" | tr -d '\r')"
echo "$out"
load=$(echo "$out" | awk '$1 == "phase" && $2 == "load" { print $3 }')
[ -n "$load" ] || { echo "the load failed" >&2; exit 1; }
printf 'load %.3f s   iconv %.3f s   load / iconv ratio %.2f\n' "$load" "$iconv_load" \
       "$(echo "$load / $iconv_load" | bc -l)"
