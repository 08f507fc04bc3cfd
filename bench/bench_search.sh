#!/usr/bin/env bash
# One find next from line 1 over a generated 100 MB Shift-JIS file of
# 1,600,000 lines whose only match is on the last line, in each mode of the
# search (bench_search.exe), each as a ratio to grep -c of the same pattern
# over the same file in the same run: plain and fuzzy to grep -F, the
# case-folded search to grep -F -i, wildcard and regular expression to
# grep -E. Then the pathological wildcard a*a*a*a*b over lines of 15,000
# 'a' beside grep -E 'a.*a.*a.*a.*b'. grep runs with LC_ALL=C, byte by byte.
#   bench/bench_search.sh
# The build must be there (tools/build.sh).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QN_BUILD_DIR="${QN_BUILD_DIR:-$top/build}"
source "$top/tools/wine-env.sh"
QnInitWinePrefix

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
file="$work/search.txt"
patho="$work/patho.txt"

# 1,600,000 lines (ASCII lower case, kanji of JIS level 1, half-width kana)
# of about 62 bytes each, CR LF, drawn from a pool of random lines; the last
# line alone holds the upper-case marks and the hiragana.
python3 - "$file" "$patho" <<'PY'
import random, sys
path, patho = sys.argv[1], sys.argv[2]
random.seed(3101)
kanji = [bytes([lead, trail]) for lead in range(0x89, 0x98) for trail in range(0x40, 0xFD) if trail != 0x7F]
kana = [bytes([b]) for b in range(0xB1, 0xDD)]
ascii_ = [bytes([c]) for c in b'abcdefghijklmnopqrstuvwxyz0123456789 ']

def random_line():
    out, size = [], 0
    while size < 60:
        pick = random.randrange(20)
        c = random.choice(ascii_) if pick < 10 else random.choice(kanji) if pick < 19 else random.choice(kana)
        out.append(c)
        size += len(c)
    return b''.join(out) + b'\r\n'
pool = [random_line() for _ in range(20000)]
with open(path, 'wb') as f:
    f.write(b''.join(random.choice(pool) for _ in range(1599999)))
    f.write('last ZEBRA_mark_7Q がぎぐ end'.encode('cp932'))
with open(patho, 'wb') as f:
    f.write(b''.join(b'a' * 15000 + b'\r\n' for _ in range(200)))
PY
echo "file: $(stat -c %s "$file") bytes, $(wc -l < "$file") line breaks"

BestOfThree() {
  local best="" start end took
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$@" > /dev/null || true
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$took < $best" | bc -l)" = 1 ]; then best=$took; fi
  done
  echo "$best"
}
WinPath() { echo "Z:$(echo "$1" | sed 's|/|\\|g')"; }
Sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

# mode, the editor's pattern, grep's options and pattern (UTF-8 here, CP932 for both)
Run() {
  local mode="$1" pattern="$2" opts="$3" gpattern="$4" target="${5:-$file}"
  local out seconds line anchor
  # Wine hands the UTF-8 argument to the program in its ANSI code page 932
  out="$(wine "$QN_BUILD_DIR/tests/bench_search.exe" "$(WinPath "$target")" "$mode" "$pattern" | tr -d '\r')"
  read -r _ _ seconds line <<< "$out"
  [ -n "$seconds" ] || { echo "the benchmark failed: $out" >&2; exit 1; }
  # shellcheck disable=SC2086
  anchor=$(LC_ALL=C BestOfThree grep -c $opts -- "$(Sjis "$gpattern")" "$target")
  printf '%-7s %-24s found on line %-8s %.4f s   grep %-6s %.4f s   ratio %.2f\n' "$mode" "$pattern" "$line" \
         "$seconds" "$opts" "$anchor" "$(echo "$seconds / $anchor" | bc -l)"
}

Run plain  'ZEBRA_mark_7Q'           -F    'ZEBRA_mark_7Q'
Run fold   'zebra_MARK_7q'           '-F -i' 'zebra_MARK_7q'
Run fuzzy  'ｶﾞｷﾞｸﾞ'                  -F    'がぎぐ'
Run wild   'ZEBRA*7Q'                -E    'ZEBRA.*7Q'
Run regexp 'ZEB[A-Z]+_mark_[0-9]Q'   -E    'ZEB[A-Z]+_mark_[0-9]Q'
Run wild   'a*a*a*a*b'               -E    'a.*a.*a.*a.*b' "$patho"
