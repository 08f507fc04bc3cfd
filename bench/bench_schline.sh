#!/usr/bin/env bash
# Writes 30,000 "@SCHLINE@" result lines of 100 bytes each from an editor to
# the stand-in information window (bench_schline.exe) and prints the time
# of the editor's writes beside dd moving the same 3,000,000 bytes through
# a pipe in 100-byte blocks in the same run, as a ratio; also the time
# until the stand-in had read and logged them all.
#   bench/bench_schline.sh
# The build must be there (tools/build.sh).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QN_BUILD_DIR="${QN_BUILD_DIR:-$top/build}"
source "$top/tools/wine-env.sh"
QnInitWinePrefix

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
messages=30000
size=100
head -c $((messages * size)) /dev/urandom > "$work/lines"

# Best of three, as the program takes the best of its three rounds.
best=""
for _ in 1 2 3; do
  start=$(date +%s.%N)
  dd if="$work/lines" bs=$size count=$messages status=none | dd of=/dev/null bs=$size status=none
  end=$(date +%s.%N)
  took=$(echo "$end - $start" | bc -l)
  if [ -z "$best" ] || [ "$(echo "$took < $best" | bc -l)" = 1 ]; then best=$took; fi
done

out="$(wine "$QN_BUILD_DIR/tests/bench_schline.exe" | tr -d '\r')"
echo "$out"
send=$(echo "$out" | awk '$1 == "phase" && $2 == "send" { print $3 }')
delivered=$(echo "$out" | awk '$1 == "phase" && $2 == "delivered" { print $3 }')
[ -n "$send" ] && [ -n "$delivered" ] || { echo "the benchmark failed" >&2; exit 1; }
printf '%d messages of %d bytes: send %.3f s (%.2f us/message)   dd through a pipe %.3f s   send / dd ratio %.2f\n' \
       "$messages" "$size" "$send" "$(echo "$send * 1000000 / $messages" | bc -l)" "$best" \
       "$(echo "$send / $best" | bc -l)"
raw=$(echo "$out" | awk '$1 == "phase" && $2 == "rawwrite" { print $3 }')
printf 'the same messages made beforehand and only written: %.3f s (send / raw writes ratio %.2f)\n' \
       "$raw" "$(echo "$send / $raw" | bc -l)"
printf 'read and logged by the stand-in after %.3f s\n' "$delivered"
