#!/usr/bin/env bash
# Files opened by name in a real window under a private Xvfb, on a model of about a million
# triangles (16 objects of 65,535 faces), with the default settings and with antialias = no:
#   - the first frame: from the start of the process to its first buffer swap (ROUNDS runs of
#     each, taking turns), median, lowest and highest;
#   - turning: frames a second while the model is dragged round with the left button for
#     DRAG_SECONDS, and while it stands still afterwards.
# The times of the swaps come from bench/tools/swap_clock.so, preloaded into the viewer.
#   bench/window_bench.sh BUILD_DIR [ROUNDS [DRAG_SECONDS]]
set -euo pipefail
build=$(cd "${1:?usage: bench/window_bench.sh BUILD_DIR [ROUNDS [DRAG_SECONDS]]}" && pwd)
rounds=${2:-7}
drag_seconds=${3:-6}
vertiko="$build/vertiko"
clock="$build/bench/tools/swap_clock.so"
writer="$build/bench/tools/write_big_model"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require_tools "$vertiko" "$writer"
[ -f "$clock" ] || { echo "missing $clock: build first (make build)" >&2; exit 1; }
for tool in xvfb-run xdotool; do
  command -v "$tool" > /dev/null || { echo "missing $tool (Debian packages xvfb, xdotool)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$writer" "$work/million.3ds" > /dev/null
mkdir -p "$work/plain/vertiko" "$work/straight/vertiko"
echo "antialias = no" > "$work/straight/vertiko/init.txt"
echo "$(nproc) cores; load: $(cut -d' ' -f1-3 /proc/loadavg)"

# The body runs under the private X server.
cat > "$work/inside.sh" << 'INSIDE'
set -euo pipefail
work=$1 vertiko=$2 clock=$3 rounds=$4 drag_seconds=$5
now() { date +%s%N; }

# first SETTINGS: milliseconds from the start of the process to its first swap.
first() {
  rm -f "$work/times"
  local start
  start=$(now)
  XDG_CONFIG_HOME="$work/$1" SWAP_CLOCK_FILE="$work/times" SWAP_CLOCK_FRAMES=1 LD_PRELOAD="$clock" \
    "$vertiko" "$work/million.3ds" > /dev/null 2>&1 || true
  awk -v s="$start" 'NR == 1 { printf "%.0f\n", ($1 - s) / 1e6 }' "$work/times"
}

summary() { sort -n | awk '{ v[NR] = $1 } END { printf "median %d ms (%d to %d ms, %d runs)", v[int((NR + 1) / 2)], v[1], v[NR], NR }'; }

for _ in $(seq "$rounds"); do
  first plain >> "$work/first-plain"
  first straight >> "$work/first-straight"
done
echo "first frame, default settings:  $(summary < "$work/first-plain")"
echo "first frame, antialias = no:     $(summary < "$work/first-straight")"

# frames a second between two times (nanoseconds) in the swap times file.
rate() { awk -v a="$2" -v b="$3" '$1 >= a && $1 <= b { if (!n) f = $1; l = $1; n++ } END { if (n > 1) printf "%.2f", (n - 1) / ((l - f) / 1e9); else print "none" }' "$1"; }

# turning SETTINGS: frames a second while dragged, and standing still after.
turning() {
  rm -f "$work/times"
  XDG_CONFIG_HOME="$work/$1" SWAP_CLOCK_FILE="$work/times" LD_PRELOAD="$clock" \
    "$vertiko" "$work/million.3ds" > /dev/null 2>&1 &
  local viewer=$! window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name "Vertiko - million.3ds" 2> /dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 3  # the first frames, the compiled list
  xdotool mousemove --window "$window" 300 300 mousedown 1
  local from to x=300 end
  from=$(now)
  end=$(( from + drag_seconds * 1000000000 ))
  while [ "$(now)" -lt "$end" ]; do
    x=$(( x == 300 ? 500 : 300 ))
    xdotool mousemove --window "$window" "$x" 320
    sleep 0.05
  done
  to=$(now)
  xdotool mouseup 1
  sleep 1
  local still_from still_to
  still_from=$(now)
  sleep "$drag_seconds"
  still_to=$(now)
  kill "$viewer" 2> /dev/null || true
  wait "$viewer" 2> /dev/null || true
  echo "$(rate "$work/times" "$from" "$to") $(rate "$work/times" "$still_from" "$still_to")"
}

read -r drag_plain still_plain <<< "$(turning plain)"
read -r drag_straight still_straight <<< "$(turning straight)"
echo "turning, default settings:  $drag_plain frames/s dragged, $still_plain frames/s still"
echo "turning, antialias = no:    $drag_straight frames/s dragged, $still_straight frames/s still"
INSIDE
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inside.sh" "$work" "$vertiko" "$clock" "$rounds" "$drag_seconds"
