#!/usr/bin/env bash
# Runs one end-to-end scenario: run.sh VERTIKO SCENARIO WORK_DIR
# The scenario file defines `scenario`, which uses the helpers of lib.sh. Everything the test
# makes (data folder, logs, screenshots) stays in WORK_DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
VERTIKO=$(realpath "$1")
SCENARIO=$2
E2E_DIR=$3
rm -rf "$E2E_DIR"
mkdir -p "$E2E_DIR"
E2E_DIR=$(realpath "$E2E_DIR")
[ -x "$VERTIKO" ] || { echo "FAIL: no viewer at $VERTIKO" >&2; exit 1; }
source "$here/lib.sh"
source "$SCENARIO"
trap cleanup EXIT
scenario
note "passed"
