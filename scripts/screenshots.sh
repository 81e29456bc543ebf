#!/usr/bin/env bash
# Remakes the README's screenshots, docs/*.png, from the real viewer and the demo data under a
# private X server: scripts/screenshots.sh [BUILD_DIR] (make screenshots).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)

VERTIKO=$build/vertiko
E2E_DEMO_DATA=$build/run/data
E2E_DIR=$(mktemp -d)
[ -x "$VERTIKO" ] || { echo "no viewer at $VERTIKO; build first (make)" >&2; exit 1; }
# shellcheck source=../tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"
trap 'cleanup; rm -rf "$E2E_DIR"' EXIT

# A screen larger than the window, so that the whole client area and its frame fit.
start_display 1024 768
copy_demo_data
write_settings "fullscreen = no"
start_vertiko
id=$(wait_window Vertiko)
xdotool windowmove "$id" 0 0

shot() {
  sleep 1.5
  import -window "$id" "$root/docs/$1.png" || fail "no screenshot $1"
  note "docs/$1.png"
}

mkdir -p "$root/docs"
shot showcase
hold_key h
shot help
release_key h
press "$id" p
shot wireframe
press "$id" p
press "$id" 1
shot room
press "$id" 0
shot statue
press "$id" Escape
expect_exit 0
