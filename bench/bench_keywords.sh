#!/usr/bin/env bash
# Compiles generated keyword-definition files the way a first instance does
# at start-up (bench_keywords.exe: 64 extensions in eight lists of eight,
# one keyword file per list with 6,000 keywords each, 48,000 in all, every
# keyword stored in the eight pages of its list) and prints the time beside
# grep -c -F -f matching the same keyword lists over the same files in the
# same run, as a ratio.
#   bench/bench_keywords.sh
# The build must be there (tools/build.sh).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QN_BUILD_DIR="${QN_BUILD_DIR:-$top/build}"
source "$top/tools/wine-env.sh"
QnInitWinePrefix

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/settingfile"

# Keywords of 4 to 20 letters, digits and underscores, some of two words,
# some lower-cased on storing, some with a colour and options; no two alike.
python3 - "$work/settingfile" "$work" <<'PY'
import random, sys, os
folder, work = sys.argv[1], sys.argv[2]
random.seed(104)
letters = 'abcdefghijklmnopqrstuvwxyz_ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'
lists = [['.%s%d' % (chr(ord('a') + l), e) for e in range(8)] for l in range(8)]
with open(os.path.join(folder, 'firstread.kwd'), 'wb') as f:
    for exts in lists:
        f.write(('/EXT ' + ''.join(exts) + '\r\n').encode())
seen = set()
for l, exts in enumerate(lists):
    lines, words = ['/EXT ' + ''.join(exts)], []
    while len(words) < 6000:
        w = random.choice('abcdefghijklmnopqrstuvwxyz') + ''.join(
            random.choice(letters) for _ in range(random.randrange(3, 20)))
        if w.lower() in seen:
            continue
        seen.add(w.lower())
        words.append(w)
        pick = random.randrange(10)
        if pick == 0:
            lines.append('/WD %s\\t%s' % (w[:len(w) // 2], w[len(w) // 2:]))
        elif pick < 4:
            lines.append('/WN ' + w)
        elif pick < 6:
            lines.append('/WD %s,%d,t' % (w, random.randrange(1, 5)))
        else:
            lines.append('/WD ' + w)
    with open(os.path.join(folder, 'list%d.kwd' % l), 'wb') as f:
        f.write(('\r\n'.join(lines) + '\r\n').encode())
    with open(os.path.join(work, 'words%d.txt' % l), 'w') as f:
        f.write('\n'.join(w[:len(w) // 2] for w in words) + '\n')
PY
echo "files: $(ls "$work/settingfile" | wc -l), $(cat "$work"/settingfile/*.kwd | wc -c) bytes, 48000 keywords"

# grep of each list's keywords over its file, best of three.
best=""
for _ in 1 2 3; do
  start=$(date +%s.%N)
  for l in 0 1 2 3 4 5 6 7; do
    grep -c -F -f "$work/words$l.txt" "$work/settingfile/list$l.kwd" > /dev/null
  done
  end=$(date +%s.%N)
  took=$(echo "$end - $start" | bc -l)
  if [ -z "$best" ] || [ "$(echo "$took < $best" | bc -l)" = 1 ]; then best=$took; fi
done

WinPath() { echo "Z:$(echo "$1" | sed 's|/|\\|g')"; }
out="$(wine "$QN_BUILD_DIR/tests/bench_keywords.exe" "$(WinPath "$work/settingfile")" | tr -d '\r')"
echo "$out"
compile=$(echo "$out" | awk '$1 == "phase" && $2 == "compile" { print $3 }')
[ -n "$compile" ] || { echo "the benchmark failed" >&2; exit 1; }
printf 'compile %.3f s   grep -c -F -f %.3f s   compile / grep ratio %.2f\n' "$compile" "$best" \
       "$(echo "$compile / $best" | bc -l)"
