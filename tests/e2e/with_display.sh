#!/usr/bin/env bash
# Runs a command on a private Xvfb (800 x 600 x 24) with openbox: with_display.sh COMMAND...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
E2E_DIR=$(mktemp -d)
source "$here/lib.sh"
trap 'cleanup; rm -rf "$E2E_DIR"' EXIT
start_display 800 600
"$@"
