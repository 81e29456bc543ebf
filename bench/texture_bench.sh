#!/usr/bin/env bash
# Texture work of one model in `vertiko --output`: 800 materials naming one 2048 x 2048 PNG at
# a map amount of 50 % (all of one colour, and each of its own), and two 8192 x 8192 PNGs.
# Wall time and peak memory of each run, measured with /usr/bin/time -v.
#   bench/texture_bench.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: bench/texture_bench.sh BUILD_DIR}
build=$(cd "$build" && pwd)
vertiko="$build/vertiko"
writer="$build/bench/tools/write_texture_flood"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require_tools "$vertiko" "$writer"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$writer" "$work"
for model in many many-colours two; do
  report="$work/$model.time"
  env -u DISPLAY -u WAYLAND_DISPLAY -C "$work" timeout 300 /usr/bin/time -v -o "$report" \
    "$vertiko" --output "$work/$model.png" "$model.3ds" 2> "$work/$model.err" || true
  awk -F': ' -v model="$model.3ds" -v size="$(stat -c %s "$work/$model.3ds")" \
    -v s="$(elapsed_seconds "$report")" -v kb="$(peak_kbytes "$report")" \
    '/Exit status/ { status = $2 }
     END { printf "%-16s %6d bytes: %6.2f s, %5.0f MB peak RSS, exit %s\n", model, size, s, kb / 1024, status }' \
    "$report"
  sed 's/^/  /' "$work/$model.err" | cut -c1-160 | head -3
done
