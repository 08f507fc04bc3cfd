#!/usr/bin/env bash
# Colours a generated C-like file of 50 MB line by line as painting does
# (bench_colour.exe: keyword pass, comments, strings, the state carried
# from line to line) and prints that as a ratio to
#   grep -c -E '\b(int|char|return)\b|/\*'
# over the same file in the same run, grep in the C locale (its fastest,
# the ratio that counts) and in the test runs' ja_JP.UTF-8; then 60
# keyword-dense lines of
# 15,360 bytes as a ratio to a memcpy of the same bytes. The C page comes
# from definition files written here (firstread.kwd and c.kwd).
#   bench/bench_colour.sh
# The build must be there (tools/build.sh).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QN_BUILD_DIR="${QN_BUILD_DIR:-$top/build}"
source "$top/tools/wine-env.sh"
QnInitWinePrefix

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
file="$work/colour.c"
mkdir "$work/settings"

# Lines drawn from a pool of C-like lines: declarations, calls with strings,
# line comments, block comments over several lines, character literals.
python3 - "$file" <<'PY'
import random, sys
random.seed(16)
names = ['count', 'index', 'buffer', 'length', 'result', 'node', 'text', 'flags']
types = ['int', 'char', 'unsigned int', 'long', 'short', 'void', 'static int', 'const char']
def line():
    pick = random.randrange(12)
    n, t = random.choice(names), random.choice(types)
    if pick < 3: return '    %s %s = %s + %d;' % (t, n, random.choice(names), random.randrange(100))
    if pick < 5: return '    if (%s > %d) return %s;' % (n, random.randrange(9), random.choice(names))
    if pick < 7: return '    printf("%s = %%d\\n", %s);  // show %s' % (n, n, n)
    if pick == 7: return '/* %s of the %s,' % (n, random.choice(names))
    if pick == 8: return '   then the %s */ %s++;' % (n, n)
    if pick == 9: return "    %s[%d] = '\\\\';" % (n, random.randrange(64))
    if pick == 10: return 'while (%s-- > 0) { %s(%s); }' % (n, random.choice(names), n)
    return ''
pool = [(line() + '\r\n').encode('ascii') for _ in range(5000)]
size, out = 0, []
while size < 50 * 1000 * 1000:
    l = random.choice(pool)
    out.append(l)
    size += len(l)
open(sys.argv[1], 'wb').write(b''.join(out))
PY
printf '/EXT .c\r\n' > "$work/settings/firstread.kwd"
{
  printf '/EXT .c\r\n/SS "\\"",1,"\\\\"\r\n/SS "'"'"'",2,"\\\\"\r\n/CL "//"\r\n/CS "/*"\r\n/CE "*/"\r\n'
  for w in auto break case char const continue default do double else enum extern float for goto if \
           inline int long register restrict return short signed sizeof static struct switch typedef \
           union unsigned void volatile while printf; do
    printf '/WD %s,1\r\n' "$w"
  done
  printf '/WD "unsigned\\tint",2\r\n/WD "const\\tchar",2\r\n'
} > "$work/settings/c.kwd"
bytes=$(stat -c %s "$file")
echo "file: $bytes bytes of C-like lines"

BestOfThree() {
  local best="" start end took
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$@" > "$work/out" || true  # not /dev/null: grep then stops at the first match
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$took < $best" | bc -l)" = 1 ]; then best=$took; fi
  done
  echo "$best"
}
grep_time=$(LC_ALL=C BestOfThree grep -c -E '\b(int|char|return)\b|/\*' "$file")
grep_utf8=$(LC_ALL=ja_JP.UTF-8 BestOfThree grep -c -E '\b(int|char|return)\b|/\*' "$file")

WinPath() { echo "Z:$(echo "$1" | sed 's|/|\\|g')"; }
out="$(wine "$QN_BUILD_DIR/tests/bench_colour.exe" "$(WinPath "$file")" "$(WinPath "$work/settings")" | tr -d '\r')"
echo "$out"
Phase() { echo "$out" | awk -v p="$1" '$1 == "phase" && $2 == p { print $3 }'; }
colour=$(Phase colour)
dense=$(Phase dense)
copy=$(Phase memcpy)
[ -n "$colour" ] && [ -n "$dense" ] && [ -n "$copy" ] || { echo "the benchmark failed" >&2; exit 1; }
printf 'colour %.3f s   grep %.3f s   colour / grep ratio %.2f\n' "$colour" "$grep_time" \
       "$(echo "$colour / $grep_time" | bc -l)"
printf '                 grep in ja_JP.UTF-8 %.3f s   colour / grep ratio %.2f\n' "$grep_utf8" \
       "$(echo "$colour / $grep_utf8" | bc -l)"
printf 'dense lines %.4f s   memcpy %.6f s   dense / memcpy ratio %.1f\n' "$dense" "$copy" \
       "$(echo "$dense / $copy" | bc -l)"
