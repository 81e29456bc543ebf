#!/usr/bin/env bash
# Starts the viewer built in BUILD_DIR (called by `make run`): scripts/run.sh BUILD_DIR
# The viewer reads data/ from its working folder, which is BUILD_DIR/run.
set -euo pipefail
build=${1:?usage: scripts/run.sh BUILD_DIR}
build=$(cd "$build" && pwd)

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Vertiko needs a graphical display, and this session has none" \
    "(DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Run it from a desktop session, or log in with ssh -X." >&2
  exit 1
fi

viewer=$build/vertiko
if [ ! -x "$viewer" ]; then
  echo "There is no vertiko program in $build; build it first (make run does)." >&2
  exit 1
fi

mkdir -p "$build/run"
if [ ! -d "$build/run/data" ]; then
  echo "Note: $build/run/data does not exist; the viewer will say what it misses." >&2
fi
cd "$build/run"
exec "$viewer"
