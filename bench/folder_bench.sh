#!/usr/bin/env bash
# Pictures of one big folder of small models against a folder a tenth of its size: the time of
# a picture must not grow with the folder. vertiko --output OUT/ FOLDER at 256 x 256 on every
# core, for models without a texture and for models whose texture is named in other letter
# case (so that the lookup matches it against the folder's entries). Prints the pictures per
# second of each run and the processor time a picture took (user and system, all processes:
# steadier than the wall time on a busy machine), and the big folder's share of the small
# one's pictures per second (the goal: 0.8 or more).
#   bench/folder_bench.sh BUILD_DIR [SMALL_COUNT [BIG_COUNT]]
set -euo pipefail
build=${1:?usage: bench/folder_bench.sh BUILD_DIR [SMALL_COUNT [BIG_COUNT]]}
build=$(cd "$build" && pwd)
small=${2:-2000}
big=${3:-20000}
vertiko="$build/vertiko"
writer="$build/bench/tools/write_flat_folder"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require_tools "$vertiko" "$writer"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "$(nproc) cores"

# rate KIND COUNT: pictures per second of one run over a new folder of COUNT models.
rate() {
  local kind=$1 count=$2 folder="$work/$1-$2" report="$work/$1-$2.time"
  mkdir -p "$folder" "$folder-out"
  if [ "$kind" = texture ]; then "$writer" "$folder" "$count" texture; else "$writer" "$folder" "$count"; fi
  env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -v -o "$report" \
    "$vertiko" --output "$folder-out/" --size 256 --quiet "$folder" > /dev/null 2>&1 || true
  local written seconds processor
  written=$(find "$folder-out" -name '*.png' | wc -l)
  seconds=$(elapsed_seconds "$report")
  processor=$(awk -F': ' '/(User|System) time \(seconds\)/ { t += $2 } END { print t }' "$report")
  rm -rf "$folder" "$folder-out"
  awk -v w="$written" -v s="$seconds" -v p="$processor" \
    'BEGIN { ms = (w > 0) ? 1000 * p / w : 0; printf "%.1f %d %.2f %.2f\n", w / s, w, s, ms }'
}

for kind in plain texture; do
  read -r small_rate small_written small_seconds small_ms < <(rate "$kind" "$small")
  read -r big_rate big_written big_seconds big_ms < <(rate "$kind" "$big")
  printf '%-8s %6d files: %7.2f s %7.1f pictures/s %6.2f ms of processor a picture (%d written)\n' \
    "$kind" "$small" "$small_seconds" "$small_rate" "$small_ms" "$small_written"
  printf '%-8s %6d files: %7.2f s %7.1f pictures/s %6.2f ms of processor a picture (%d written)\n' \
    "$kind" "$big" "$big_seconds" "$big_rate" "$big_ms" "$big_written"
  awk -v b="$big_rate" -v s="$small_rate" -v k="$kind" \
    'BEGIN { share = (s > 0) ? b / s : 0; verdict = (share >= 0.8) ? "met" : "not met"
             printf "%-8s share of the big folder: %.2f (goal 0.8: %s)\n", k, share, verdict }'
done
