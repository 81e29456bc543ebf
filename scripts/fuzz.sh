#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for SECONDS seconds
# (default 60) from its seed corpus. Findings land in build-fuzz/findings/<target>/; copy the
# ones worth keeping to fuzz/regressions/<target>/, which every run replays first.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build="$root/build-fuzz"
jobs=${FUZZ_JOBS:-1}  # at most 4 on a shared machine

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVERTIKO_FUZZ=ON -DVERTIKO_TESTS=OFF -DVERTIKO_BENCH=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=($(sed -n 's/^vertiko_fuzz_target(\([A-Za-z0-9_]*\).*/\1/p' "$root/fuzz/CMakeLists.txt"))
fi
cmake --build "$build" -j"$(nproc)" --target make_seeds "${targets[@]}"

for target in "${targets[@]}"; do
  name=${target#fuzz_}
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  # Seeds: generated from the fixtures, plus any hand-written ones and the regressions.
  if [ "$name" = import3ds ]; then "$build/fuzz/make_seeds" "$corpus"; fi
  for extra in "$root/fuzz/seeds/$name" "$root/fuzz/regressions/$name"; do
    if [ -d "$extra" ] && [ -n "$(ls -A "$extra")" ]; then cp -n "$extra"/* "$corpus"/; fi
  done
  parallel=()
  if [ "$jobs" -gt 1 ]; then parallel=(-jobs="$jobs" -workers="$jobs"); fi
  echo "== $target: ${seconds}s, $jobs job(s)"
  (cd "$findings" && "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
     -rss_limit_mb=2048 "${parallel[@]}" -artifact_prefix="$findings/" "$corpus")
done
