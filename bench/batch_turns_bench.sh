#!/usr/bin/env bash
# The batch's own speed, one build against another: `vertiko --output OUT/{dir}/{name}.png
# --recursive FOLDER` (every .3ds file under FOLDER) on every core, each build's run in turn, RUNS
# rounds (the first build first in odd rounds, second in even ones, so that neither always
# runs on a machine warmed or loaded by the other). For each run: the wall time, pictures
# written, and the processor time a picture took (user and system of all the run's processes,
# from /usr/bin/time: steadier than the wall time on a busy machine); then each build's
# median, and whether the two builds' pictures of the last round are the same bytes.
#   bench/batch_turns_bench.sh FIRST_BUILD SECOND_BUILD FOLDER [RUNS [SIZE [EXTRA_OPTION...]]]
# SIZE is --size's value (default 256); EXTRA_OPTIONs go to both builds (--background none).
set -euo pipefail
usage="usage: bench/batch_turns_bench.sh FIRST_BUILD SECOND_BUILD FOLDER [RUNS [SIZE [OPTION...]]]"
first=$(cd "${1:?$usage}" && pwd)
second=$(cd "${2:?$usage}" && pwd)
folder=$(cd "${3:?$usage}" && pwd)
runs=${4:-6}
size=${5:-256}
shift $(( $# < 5 ? $# : 5 ))
extra=("$@")
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require_tools "$first/vertiko" "$second/vertiko"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "$(find "$folder" -type f -iname '*.3ds' | wc -l) .3ds files, $(nproc) cores, --size $size ${extra[*]}; load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "first:  $first"
echo "second: $second"

# run NAME BUILD: one batch of the folder's files; prints "WALL WRITTEN MS_PER_PICTURE" and keeps
# the pictures in $work/NAME.
run() {
  local name=$1 build=$2 out="$work/$1" report="$work/$1.time"
  rm -rf "$out"
  mkdir -p "$out"
  local start end
  start=$(date +%s.%N)
  env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -v -o "$report" \
    "$build/vertiko" --output "$out/{dir}/{name}.png" --size "$size" --quiet "${extra[@]}" \
    --recursive "$folder" > /dev/null 2>&1 || true
  end=$(date +%s.%N)
  local written processor
  written=$(find "$out" -name '*.png' | wc -l)
  processor=$(awk -F': ' '/(User|System) time \(seconds\)/ { t += $2 } END { print t }' "$report")
  awk -v a="$start" -v b="$end" -v w="$written" -v p="$processor" \
    'BEGIN { printf "%.3f %d %.2f\n", b - a, w, (w > 0) ? 1000 * p / w : 0 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > "$work/first.runs"
: > "$work/second.runs"
for ((round = 1; round <= runs; round++)); do
  if ((round % 2)); then order=(first second); else order=(second first); fi
  for name in "${order[@]}"; do
    if [ "$name" = first ]; then build=$first; else build=$second; fi
    line=$(run "$name" "$build")
    echo "$line" >> "$work/$name.runs"
    read -r wall written ms <<< "$line"
    printf '  round %d %-6s %7.3f s wall %5d pictures %7.2f ms processor time a picture\n' \
      "$round" "$name" "$wall" "$written" "$ms"
  done
done
for name in first second; do
  wall=$(cut -d' ' -f1 "$work/$name.runs" | median)
  ms=$(cut -d' ' -f3 "$work/$name.runs" | median)
  printf '%-6s median %7.3f s wall, %7.2f ms processor time a picture\n' "$name" "$wall" "$ms"
done
if diff -r "$work/first" "$work/second" > /dev/null; then
  echo "pictures of the last round: the same bytes ($(find "$work/second" -name '*.png' | wc -l) files)"
else
  echo "pictures of the last round: DIFFERENT"
  diff -rq "$work/first" "$work/second" | head
fi
