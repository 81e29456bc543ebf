#!/usr/bin/env bash
# Pictures of the million-triangle model (16 objects x 65,535 faces) at 800 x 600:
# `vertiko --output` beside `f3d --output`, wall time and peak memory of each run measured with
# /usr/bin/time -v, the two taking turns, and the ratios.
#   bench/output_bench.sh BUILD_DIR [RUNS]      (RUNS defaults to 5)
# f3d is optional (Debian package f3d); it needs an X display, so without DISPLAY it runs under
# xvfb-run. vertiko runs with no display at all. Then vertiko again while every processor is
# busy with other work. Last, a file of 20,000 objects of one triangle each: vertiko RUNS
# times, f3d once (it takes many seconds).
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

# run_once NAME PICTURE COMMAND...: runs COMMAND once (it must write PICTURE and exit 0, timed
# into $work/NAME.time) and adds its seconds and peak to NAME's lists; or returns 1 with the
# reason.
declare -A seconds_of peaks_of
run_once() {
  local name=$1 picture=$2; shift 2
  local report="$work/$name.time"
  rm -f "$picture"
  if ! "$@" > "$work/$name.out" 2>&1 || [ ! -s "$picture" ]; then
    reason="exit status $(awk -F': ' '/Exit status/ { print $2 }' "$report" 2>/dev/null)"
    [ -s "$picture" ] || reason="$reason, no picture written"
    return 1
  fi
  seconds_of[$name]+="$(elapsed_seconds "$report") "
  peaks_of[$name]+="$(peak_kbytes "$report") "
}

# summary NAME: sets result_seconds (median), result_runs (every run's seconds) and result_mb
# (largest peak) of NAME's runs.
summary() {
  result_runs=${seconds_of[$1]% }
  result_seconds=$(tr ' ' '\n' <<< "$result_runs" | median | awk '{ printf "%.2f", $1 }')
  result_mb=$(tr ' ' '\n' <<< "${peaks_of[$1]% }" | sort -g | tail -1 |
              awk '{ printf "%.0f", $1 / 1024 }')
}

# vertiko_run NAME [MODEL]: the command line of one picture by vertiko of MODEL (default the
# million triangles), timed into $work/NAME.time.
vertiko_run() {
  vertiko_command=(env -u DISPLAY -u WAYLAND_DISPLAY -C "$work" timeout 120 /usr/bin/time -v
                   -o "$work/$1.time" "$vertiko" --output "$work/vertiko.png" --size 800x600
                   "${2:-$model}")
}
f3d_run=() display=()
if ! command -v f3d > /dev/null; then
  echo "f3d --output: f3d is missing (install the Debian package f3d to compare)"
elif [ -z "${DISPLAY:-}" ] && ! command -v xvfb-run > /dev/null; then
  echo "f3d --output: f3d needs an X display; none is set and xvfb-run is missing"
else
  [ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1024x768x24")
  f3d_run=("${display[@]}" timeout 120 /usr/bin/time -v -o "$work/f3d.time"
           f3d --output "$work/f3d.png" --resolution 800,600 "$model")
fi

# The two programs take turns, so that a change in the machine's speed during the runs weighs
# on both alike.
vertiko_failed="" f3d_failed=""
for ((i = 0; i < runs; i++)); do
  vertiko_run vertiko
  if [ -z "$vertiko_failed" ] && ! run_once vertiko "$work/vertiko.png" "${vertiko_command[@]}"; then
    vertiko_failed=$reason
  fi
  if [ ${#f3d_run[@]} -gt 0 ] && [ -z "$f3d_failed" ] &&
      ! run_once f3d "$work/f3d.png" "${f3d_run[@]}"; then
    f3d_failed=$reason
  fi
done

vertiko_seconds="" vertiko_mb=""
if [ -n "$vertiko_failed" ]; then
  echo "vertiko --output: not yet capable ($vertiko_failed); last output:"
  sed 's/^/  /' "$work/vertiko.out" | head -5
else
  summary vertiko
  vertiko_seconds=$result_seconds vertiko_mb=$result_mb
  printf 'vertiko --output: %s s (median of %s), %s MB peak RSS\n' "$vertiko_seconds" \
    "$result_runs" "$vertiko_mb"
fi

f3d_seconds="" f3d_mb=""
if [ -n "$f3d_failed" ]; then
  echo "f3d --output: failed ($f3d_failed)"
elif [ ${#f3d_run[@]} -gt 0 ]; then
  summary f3d
  f3d_seconds=$result_seconds f3d_mb=$result_mb
  printf 'f3d --output (%s): %s s (median of %s), %s MB peak RSS\n' \
    "$(f3d --version 2>&1 | head -1)" "$f3d_seconds" "$result_runs" "$f3d_mb"
fi

if [ -n "$vertiko_seconds" ] && [ -n "$f3d_seconds" ]; then
  awk -v vs="$vertiko_seconds" -v fs="$f3d_seconds" -v vm="$vertiko_mb" -v fm="$f3d_mb" \
    'BEGIN { printf "vertiko / f3d: time %.2f, peak memory %.2f (the goal: at most 0.33 each)\n",
             vs / fs, vm / fm }'
  # The ratio of each turn, vertiko's run over the f3d run right after it: a drift of the
  # machine's speed over the runs weighs on both sides of each.
  ratios=$(paste <(tr ' ' '\n' <<< "${seconds_of[vertiko]% }") \
                 <(tr ' ' '\n' <<< "${seconds_of[f3d]% }") |
           awk '$2 > 0 { printf "%.2f\n", $1 / $2 }')
  printf 'vertiko / f3d, turn by turn: time %s (median %s)\n' "$(tr '\n' ' ' <<< "$ratios" |
    sed 's/ $//')" "$(median <<< "$ratios")"
fi

# The same picture while every processor is busy with other work, so that the rasteriser's
# threads fall behind the thread that sends them triangles: what the driver then holds shows in
# the peak.
if [ -z "$vertiko_failed" ]; then
  busy=()
  for ((i = 0; i < $(nproc); i++)); do
    (while :; do :; done) &
    busy+=($!)
  done
  loaded_failed=""
  vertiko_run loaded
  for ((i = 0; i < runs; i++)); do
    run_once loaded "$work/vertiko.png" "${vertiko_command[@]}" || { loaded_failed=$reason; break; }
  done
  kill "${busy[@]}" 2> /dev/null
  wait "${busy[@]}" 2> /dev/null || true
  if [ -n "$loaded_failed" ]; then
    echo "vertiko --output, every processor busy: failed ($loaded_failed)"
  else
    summary loaded
    printf 'vertiko --output, every processor busy: %s s (median of %s), %s MB peak RSS\n' \
      "$result_seconds" "$result_runs" "$result_mb"
  fi
fi

# Many small objects: each must not cost the drawing a round trip of its own.
many="$work/many.3ds"
"$writer" --objects 20000 "$many"
many_failed=""
vertiko_run many "$many"
for ((i = 0; i < runs; i++)); do
  run_once many "$work/vertiko.png" "${vertiko_command[@]}" || { many_failed=$reason; break; }
done
if [ -n "$many_failed" ]; then
  echo "vertiko --output, 20,000 objects: failed ($many_failed)"
else
  summary many
  printf 'vertiko --output, 20,000 objects of one triangle: %s s (median of %s), %s MB peak RSS\n' \
    "$result_seconds" "$result_runs" "$result_mb"
fi
if [ ${#f3d_run[@]} -gt 0 ]; then
  if run_once f3d_many "$work/f3d.png" "${display[@]}" timeout 120 /usr/bin/time -v \
      -o "$work/f3d_many.time" f3d --output "$work/f3d.png" --resolution 800,600 "$many"; then
    summary f3d_many
    printf 'f3d --output, 20,000 objects of one triangle: %s s (one run), %s MB peak RSS\n' \
      "$result_seconds" "$result_mb"
  else
    echo "f3d --output, 20,000 objects: failed ($reason)"
  fi
fi
