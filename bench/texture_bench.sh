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
for tool in "$vertiko" "$writer"; do
  [ -x "$tool" ] || { echo "missing $tool: build first (make build)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (Debian package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$writer" "$work"
for model in many many-colours two; do
  env -u DISPLAY -u WAYLAND_DISPLAY -C "$work" timeout 300 /usr/bin/time -v -o "$work/$model.time" \
    "$vertiko" --output "$work/$model.png" "$model.3ds" 2> "$work/$model.err" || true
  awk -F': ' -v model="$model.3ds" -v size="$(stat -c %s "$work/$model.3ds")" \
    '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i] }
     /Maximum resident set size/ { kb = $2 }
     /Exit status/ { status = $2 }
     END { printf "%-16s %6d bytes: %6.2f s, %5.0f MB peak RSS, exit %s\n", model, size, s, kb / 1024, status }' \
    "$work/$model.time"
  sed 's/^/  /' "$work/$model.err" | cut -c1-160 | head -3
done
