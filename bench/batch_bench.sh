#!/usr/bin/env bash
# Pictures of many files at 256 x 256: `vertiko --output` drawing a whole folder in one run,
# beside a shell loop of one `vertiko --output` run per file and, when the Debian package f3d
# is installed, `f3d --output` run by `xargs -P` on every core under one Xvfb. Two sets:
#   - the .3ds files of Debian's packages (apt-file search), downloaded with apt-get download
#     and unpacked with dpkg-deb into the scratch folder (needs apt-file and `apt-file update`);
#   - a generated folder of 1,000 files of 100 to 100,000 triangles.
# For each run: wall time, pictures per second, pictures written, and peak memory (of the
# largest process, and of all the run's processes together, sampled every 0.1 s).
#   bench/batch_bench.sh BUILD_DIR [SCRATCH_DIR]
# The scratch folder (default: a new temporary one, removed at the end) keeps the downloads
# when given, so that a second run needs no network.
set -euo pipefail
build=${1:?usage: bench/batch_bench.sh BUILD_DIR [SCRATCH_DIR]}
build=$(cd "$build" && pwd)
vertiko="$build/vertiko"
writer="$build/bench/tools/write_model_folder"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require_tools "$vertiko" "$writer"
if [ -n "${2:-}" ]; then
  scratch=$(mkdir -p "$2" && cd "$2" && pwd)
else
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
fi
cores=$(nproc)
echo "scratch folder: $scratch; $cores cores"

# The Debian set: every .3ds file (any letter case) of Debian's packages, unpacked.
debian_set() {
  local root="$scratch/debian" debs="$scratch/debs"
  if [ ! -f "$scratch/debian.list" ]; then
    command -v apt-file > /dev/null || { echo "apt-file is missing (Debian package apt-file)"; return 1; }
    apt-file search -i -x '\.3ds$' > "$scratch/apt-file.txt" || return 1
    mkdir -p "$debs" "$root"
    cut -d: -f1 "$scratch/apt-file.txt" | sort -u > "$scratch/packages.txt"
    (cd "$debs" && xargs apt-get download < "$scratch/packages.txt") > /dev/null || return 1
    for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$root"; done
    sed 's/^[^:]*: //' "$scratch/apt-file.txt" | while IFS= read -r path; do
      [ -f "$root$path" ] && printf '%s\n' "$root$path"
    done > "$scratch/debian.list"
  fi
  echo "debian: $(wc -l < "$scratch/debian.list") .3ds files of $(wc -l < "$scratch/packages.txt") packages"
}

generated_set() {
  if [ ! -f "$scratch/generated.list" ]; then
    mkdir -p "$scratch/generated"
    "$writer" "$scratch/generated" 1000
    find "$scratch/generated" -name '*.3ds' | sort > "$scratch/generated.list"
  fi
  echo "generated: $(wc -l < "$scratch/generated.list") files, $(du -sm "$scratch/generated" | cut -f1) MB"
}

# measure NAME OUT COMMAND...: runs COMMAND in a session of its own, timed by /usr/bin/time,
# while the resident memory of the session's processes is summed every 0.1 s; prints a line.
measure() {
  local name=$1 out=$2; shift 2
  rm -rf "$out"; mkdir -p "$out"
  local report="$scratch/$name.time"
  setsid /usr/bin/time -v -o "$report" "$@" > "$scratch/$name.log" 2>&1 &
  local session=$! peak=0 sum
  while kill -0 "$session" 2> /dev/null; do
    sum=$(ps -e -o sid=,rss= | awk -v s="$session" '$1 == s { t += $2 } END { print t + 0 }')
    [ "$sum" -gt "$peak" ] && peak=$sum
    sleep 0.1
  done
  wait "$session" || true
  local seconds largest written
  seconds=$(elapsed_seconds "$report")
  largest=$(peak_kbytes "$report")
  written=$(find "$out" -name '*.png' | wc -l)
  awk -v n="$name" -v s="$seconds" -v w="$written" -v l="$largest" -v p="$peak" \
    'BEGIN { printf "  %-28s %8.2f s %8.1f pictures/s %6d written  peak %6.0f MB (largest process), %6.0f MB (all)\n",
             n, s, w / s, w, l / 1024, p / 1024 }'
}

run_set() {
  local set=$1 list="$scratch/$1.list" root
  root=$(dirname "$(head -1 "$list")")
  [ "$set" = debian ] && root="$scratch/debian"
  echo "$set:"
  measure "vertiko-batch" "$scratch/out-batch" env -u DISPLAY -u WAYLAND_DISPLAY \
    "$vertiko" --output "$scratch/out-batch/{dir}/{name}.png" --recursive --size 256 --quiet "$root"
  measure "vertiko-loop" "$scratch/out-loop" bash -c '
    i=0; while IFS= read -r f; do i=$((i + 1))
      timeout 60 env -u DISPLAY "$0" --output "$1/$i.png" --size 256 "$f" 2> /dev/null || true
    done < "$2"' "$vertiko" "$scratch/out-loop" "$list"
  if command -v f3d > /dev/null && command -v xvfb-run > /dev/null; then
    measure "f3d-xargs-P$cores" "$scratch/out-f3d" xvfb-run -a -s "-screen 0 1024x768x24" \
      bash -c 'tr "\n" "\0" < "$0" | xargs -0 -P "$1" -n 1 sh -c '\''
        timeout 60 f3d --output "$0/$(printf %s "$1" | tr / _).png" --resolution 256,256 "$1" \
          > /dev/null 2>&1 || true'\'' "$2"' "$list" "$cores" "$scratch/out-f3d"
  else
    echo "  f3d: not installed (Debian package f3d) or xvfb-run missing"
  fi
}

if debian_set; then run_set debian; else echo "debian: skipped"; fi
generated_set
run_set generated
