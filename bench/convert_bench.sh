#!/usr/bin/env bash
# Conversions to glTF: the million-triangle model (16 objects x 65,535 faces) to .glb and to
# .gltf with `vertiko --convert`, wall time and peak memory of each run measured with
# /usr/bin/time -v (the median time and the largest peak of RUNS runs); then a generated
# folder of 1,000 models converted in one run on every core, and once on one worker.
#   bench/convert_bench.sh BUILD_DIR [RUNS]      (RUNS defaults to 5)
set -euo pipefail
build=${1:?usage: bench/convert_bench.sh BUILD_DIR [RUNS]}
runs=${2:-5}
build=$(cd "$build" && pwd)
vertiko="$build/vertiko"
tools="$build/bench/tools"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require_tools "$vertiko" "$tools/write_big_model" "$tools/write_model_folder"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
model="$work/million.3ds"
"$tools/write_big_model" "$model"
echo "model: $(stat -c %s "$model") bytes, 16 objects x 65,535 triangles; $runs runs each"

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# measure LABEL RUNS COMMAND...: runs COMMAND RUNS times, printing its median time and
# largest peak memory.
measure() {
  local label=$1 count=$2; shift 2
  local times="" peaks="" report="$work/time.txt"
  for ((run = 0; run < count; run++)); do
    env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -v -o "$report" "$@" > "$work/out.txt" 2>&1 ||
      { echo "$label: failed"; cat "$work/out.txt"; return 1; }
    times+="$(elapsed_seconds "$report") "
    peaks+="$(peak_kbytes "$report") "
  done
  local seconds mb
  seconds=$(tr ' ' '\n' <<< "${times% }" | median)
  mb=$(tr ' ' '\n' <<< "${peaks% }" | sort -g | tail -1 | awk '{ printf "%.0f", $1 / 1024 }')
  printf '%-34s %6.2f s  %5s MB   (runs: %s)\n' "$label" "$seconds" "$mb" "${times% }"
}

measure "million triangles to .glb" "$runs" "$vertiko" --convert "$work/million.glb" "$model"
measure "million triangles to .gltf" "$runs" "$vertiko" --convert "$work/million.gltf" "$model"
echo "the .glb: $(stat -c %s "$work/million.glb") bytes"

folder="$work/models"
mkdir -p "$folder"
"$tools/write_model_folder" "$folder" 1000
measure "1,000 files, one per core ($(nproc))" 1 "$vertiko" --quiet --convert "$work/glb/" "$folder"
measure "1,000 files, one worker" 1 "$vertiko" --quiet -j 1 --convert "$work/glb1/" "$folder"
