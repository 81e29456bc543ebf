#!/usr/bin/env bash
# Pictures of the million-triangle model (16 objects x 65,535 faces) at 800 x 600:
# `vertiko --output` beside `f3d --output`, wall time and peak memory of each run measured with
# /usr/bin/time -v, and the ratios.
#   bench/output_bench.sh BUILD_DIR [RUNS]      (RUNS defaults to 5)
# f3d is optional (Debian package f3d); it needs an X display, so without DISPLAY it runs under
# xvfb-run. vertiko runs with no display at all.
set -euo pipefail
build=${1:?usage: bench/output_bench.sh BUILD_DIR [RUNS]}
runs=${2:-5}
build=$(cd "$build" && pwd)
vertiko="$build/vertiko"
writer="$build/bench/tools/write_big_model"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require_tools "$vertiko" "$writer"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
model="$work/million.3ds"
"$writer" "$model"
echo "model: $model, $(stat -c %s "$model") bytes, 16 objects x 65,535 triangles; $runs runs each"

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# measure NAME PICTURE COMMAND...: runs COMMAND $runs times (it must write PICTURE and exit 0);
# sets result_seconds (median), result_runs (every run's seconds) and result_mb (largest peak),
# or returns 1 with the reason.
measure() {
  local name=$1 picture=$2; shift 2
  local times=() peaks=() report="$work/$name.time" i
  for ((i = 0; i < runs; i++)); do
    rm -f "$picture"
    if ! "$@" > "$work/$name.out" 2>&1 || [ ! -s "$picture" ]; then
      reason="exit status $(awk -F': ' '/Exit status/ { print $2 }' "$report" 2>/dev/null)"
      [ -s "$picture" ] || reason="$reason, no picture written"
      return 1
    fi
    times+=("$(elapsed_seconds "$report")")
    peaks+=("$(peak_kbytes "$report")")
  done
  result_seconds=$(printf '%s\n' "${times[@]}" | median | awk '{ printf "%.2f", $1 }')
  result_runs="${times[*]}"
  result_mb=$(printf '%s\n' "${peaks[@]}" | sort -g | tail -1 | awk '{ printf "%.0f", $1 / 1024 }')
}

vertiko_seconds="" vertiko_mb=""
if measure vertiko "$work/vertiko.png" env -u DISPLAY -u WAYLAND_DISPLAY -C "$work" \
    timeout 120 /usr/bin/time -v -o "$work/vertiko.time" \
    "$vertiko" --output "$work/vertiko.png" --size 800x600 "$model"; then
  vertiko_seconds=$result_seconds vertiko_mb=$result_mb
  printf 'vertiko --output: %s s (median of %s), %s MB peak RSS\n' "$vertiko_seconds" \
    "$result_runs" "$vertiko_mb"
else
  echo "vertiko --output: not yet capable ($reason); last output:"
  sed 's/^/  /' "$work/vertiko.out" | head -5
fi

f3d_seconds="" f3d_mb=""
if ! command -v f3d > /dev/null; then
  echo "f3d --output: f3d is missing (install the Debian package f3d to compare)"
else
  display=()
  if [ -z "${DISPLAY:-}" ]; then
    if command -v xvfb-run > /dev/null; then
      display=(xvfb-run -a -s "-screen 0 1024x768x24")
    else
      echo "f3d --output: f3d needs an X display; none is set and xvfb-run is missing"
    fi
  fi
  if [ -n "${DISPLAY:-}" ] || [ ${#display[@]} -gt 0 ]; then
    if measure f3d "$work/f3d.png" "${display[@]}" timeout 120 \
        /usr/bin/time -v -o "$work/f3d.time" \
        f3d --output "$work/f3d.png" --resolution 800,600 "$model"; then
      f3d_seconds=$result_seconds f3d_mb=$result_mb
      printf 'f3d --output (%s): %s s (median of %s), %s MB peak RSS\n' \
        "$(f3d --version 2>&1 | head -1)" "$f3d_seconds" "$result_runs" "$f3d_mb"
    else
      echo "f3d --output: failed ($reason)"
    fi
  fi
fi

if [ -n "$vertiko_seconds" ] && [ -n "$f3d_seconds" ]; then
  awk -v vs="$vertiko_seconds" -v fs="$f3d_seconds" -v vm="$vertiko_mb" -v fm="$f3d_mb" \
    'BEGIN { printf "vertiko / f3d: time %.2f, peak memory %.2f (the goal: at most 0.33 each)\n",
             vs / fs, vm / fm }'
fi
