#!/usr/bin/env bash
# Loads a generated 100 MB file of 1,600,000 lines in one code into the
# store and saves it in another (bench_loadsave.exe), and prints the load
# and the save each as a ratio to iconv doing the same conversion on the
# same file in the same run: the file into CP932 for the load, that CP932
# text into the saved code for the save, with both per byte of the file.
# The saved file is compared with iconv's output. Several codes to load
# are given with commas; the last line then sets their loads per byte
# side by side.
#   bench/bench_loadsave.sh [from[,from...]] [to]
#                       codes: utf8 euc sjis utf16le utf16be
#                       (default sjis,utf16le loaded, saved as sjis)
# The build must be there (tools/build.sh).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QN_BUILD_DIR="${QN_BUILD_DIR:-$top/build}"
source "$top/tools/wine-env.sh"
QnInitWinePrefix

# CHARCODE, Python codec and iconv name of a code.
CodeOf() {
  case "$1" in
    utf8)    echo "4 utf-8 UTF-8" ;;
    euc)     echo "2 euc_jp EUC-JP" ;;
    sjis)    echo "1 cp932 CP932" ;;
    utf16le) echo "6 utf-16-le UTF-16LE" ;;
    utf16be) echo "5 utf-16-be UTF-16BE" ;;
    *) echo "unknown code $1" >&2; exit 2 ;;
  esac
}
IFS=, read -r -a kinds <<< "${1:-sjis,utf16le}"
target="${2:-sjis}"
read -r to_code _ iconv_to <<< "$(CodeOf "$target")"
for kind in "${kinds[@]}"; do CodeOf "$kind" >/dev/null; done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Best of three, as the program takes the best of its three runs of a phase.
BestOfThree() {
  local out="$1" best="" start end took
  shift
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$@" > "$out"
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$took < $best" | bc -l)" = 1 ]; then best=$took; fi
  done
  echo "$best"
}
WinPath() { echo "Z:$(echo "$1" | sed 's|/|\\|g')"; }
NsPerByte() { echo "$1 * 1000000000 / $2" | bc -l; }
Phase() { echo "$out" | awk -v p="$1" '$1 == "phase" && $2 == p { print $3 }'; }

summary=""
for kind in "${kinds[@]}"; do
  read -r code python_codec iconv_from <<< "$(CodeOf "$kind")"
  file="$work/load_$kind.txt"
  # 1,600,000 lines of about 62 bytes each in the code written, about 100 MB.
  python3 "$top/bench/make_lines.py" "$file" "$python_codec"
  bytes=$(stat -c %s "$file")
  echo "file: $kind, $bytes bytes, saved as $target"

  iconv_load=$(BestOfThree "$work/iconv_sjis.txt" iconv -f "$iconv_from" -t CP932 "$file")
  iconv_save=$(BestOfThree "$work/iconv_saved.txt" iconv -f CP932 -t "$iconv_to" "$work/iconv_sjis.txt")

  saved="$work/saved.txt"
  out="$(wine "$QN_BUILD_DIR/tests/bench_loadsave.exe" "$(WinPath "$file")" "$code" "$to_code" "$(WinPath "$saved")" |
         tr -d '\r')"
  echo "$out"
  load=$(Phase load)
  save=$(Phase save)
  [ -n "$load" ] && [ -n "$save" ] || { echo "the benchmark failed" >&2; exit 1; }
  same="differs from iconv's"
  cmp -s "$saved" "$work/iconv_saved.txt" && same="same bytes as iconv's"
  printf 'load %.3f s (%.2f ns/byte)   iconv %.3f s (%.2f ns/byte)   load / iconv ratio %.2f\n' \
         "$load" "$(NsPerByte "$load" "$bytes")" "$iconv_load" "$(NsPerByte "$iconv_load" "$bytes")" \
         "$(echo "$load / $iconv_load" | bc -l)"
  printf 'save %.3f s (%.2f ns/byte)   iconv %.3f s (%.2f ns/byte)   save / iconv ratio %.2f   (%s)\n' \
         "$save" "$(NsPerByte "$save" "$bytes")" "$iconv_save" "$(NsPerByte "$iconv_save" "$bytes")" \
         "$(echo "$save / $iconv_save" | bc -l)" "$same"
  summary+="$(printf '%s %.2f ns/byte (iconv ratio %.2f)   ' "$kind" "$(NsPerByte "$load" "$bytes")" \
              "$(echo "$load / $iconv_load" | bc -l)")"
  rm -f "$file" "$saved" "$work/iconv_sjis.txt" "$work/iconv_saved.txt"
done
[ "${#kinds[@]}" -gt 1 ] && echo "load per byte: $summary"
exit 0
