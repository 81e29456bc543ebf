#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for SECONDS seconds
# (default 60) from its seed corpus. Findings land in build-fuzz/findings/<target>/; copy the
# ones worth keeping to fuzz/regressions/<target>/, which every run replays first.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=${FUZZ_BUILD:-"$root/build-fuzz"}
jobs=${FUZZ_JOBS:-1}  # at most 4 on a shared machine

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVERTIKO_FUZZ=ON -DVERTIKO_TESTS=OFF -DVERTIKO_BENCH=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=($(sed -n 's/^vertiko_fuzz_target(\([A-Za-z0-9_]*\).*/\1/p' "$root/fuzz/CMakeLists.txt"))
fi
cmake --build "$build" -j"$(nproc)" --target make_seeds make_reader_seeds make_picture_seeds demo_data \
  "${targets[@]}"
# The model target draws with Mesa's rasteriser: one thread, and its leaks at exit suppressed.
export LP_NUM_THREADS=0
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

for target in "${targets[@]}"; do
  name=${target#fuzz_}
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  # Seeds: generated from the fixtures, plus any hand-written ones and the regressions.
  if [ "$name" = import3ds ] || [ "$name" = convert ]; then "$build/fuzz/make_seeds" "$corpus"; fi
  if [ "$name" = bmp ] || [ "$name" = model ]; then "$build/fuzz/make_reader_seeds" "$name" "$corpus"; fi
  case $name in tga|sgi|png) "$build/fuzz/make_picture_seeds" "$name" "$corpus" ;; esac
  # The demo data's smaller files (up to 64 KB) as well.
  case $name in
    import3ds|model|convert) demo=("$build/run/data/model"/*.3ds) ;;
    bmp) demo=("$build/run/data"/*.bmp) ;;
    *) demo=() ;;
  esac
  for file in "${demo[@]}"; do
    if [ -f "$file" ] && [ "$(stat -c %s "$file")" -le 65536 ]; then cp "$file" "$corpus"/; fi
  done
  for extra in "$root/fuzz/seeds/$name" "$root/fuzz/regressions/$name"; do
    if [ -d "$extra" ]; then
      find "$extra" -maxdepth 1 -type f ! -name '.*' -exec cp -n {} "$corpus"/ \;
    fi
  done
  parallel=()
  if [ "$jobs" -gt 1 ]; then parallel=(-jobs="$jobs" -workers="$jobs"); fi
  echo "== $target: ${seconds}s, $jobs job(s)"
  (cd "$findings" && "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
     -rss_limit_mb=2048 "${parallel[@]}" -artifact_prefix="$findings/" "$corpus")
done
