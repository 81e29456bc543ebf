#!/usr/bin/env bash
# Runs every benchmark program in BUILD_DIR/bench.
#   scripts/bench.sh BUILD_DIR [benchmark options...]
set -euo pipefail
build=${1:?usage: scripts/bench.sh BUILD_DIR}
shift
found=0
for program in "$build"/bench/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  found=1
  echo "== $(basename "$program")"
  "$program" "$@"
done
[ $found -eq 1 ] || { echo "no benchmark programs in $build/bench" >&2; exit 1; }
