#!/usr/bin/env bash
# Saves a 1,600,000-line document in each code (bench_filesave.exe) and, in
# the same run, times iconv converting the Shift-JIS file that save wrote
# into the same codes; prints each save as a ratio to iconv's time.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QN_BUILD_DIR="${QN_BUILD_DIR:-$top/build}"
source "$top/tools/wine-env.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
report="$(wine "$QN_BUILD_DIR/tests/bench_filesave.exe" "Z:${work//\//\\}" | tr -d '\r')"
echo "$report" | grep -v '^SAVE '
source_file="$work/save_1.txt"
echo "source for iconv: $(stat -c %s "$source_file") bytes"
for pair in 1:CP932 2:EUC-JP 4:UTF-8 5:UTF-16BE 6:UTF-16LE; do
  code="${pair%%:*}"
  name="${pair#*:}"
  start="$(date +%s.%N)"
  iconv -c -f CP932 -t "$name" "$source_file" > "$work/iconv.out"
  end="$(date +%s.%N)"
  save="$(echo "$report" | awk -v c="$code" '$1 == "SAVE" && $2 == c { print $3 }')"
  same="differs"
  cmp -s "$work/iconv.out" "$work/save_$code.txt" && same="same bytes"
  awk -v n="$name" -v s="$save" -v a="$start" -v b="$end" -v m="$same" \
    'BEGIN { i = b - a; printf "%-9s save %.3f s  iconv %.3f s  ratio %.2f  (%s)\n", n, s, i, s / i, m }'
done
