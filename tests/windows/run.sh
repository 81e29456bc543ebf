#!/usr/bin/env bash
# Runs one scenario of the Windows build under Wine: run.sh BUILD_DIR SCENARIO WORK_DIR
# BUILD_DIR holds vertiko.exe and vertiko-info.exe. The scenario uses the helpers of the
# end-to-end tests (tests/e2e/lib.sh) and of lib.sh here; VERTIKO is a wrapper that starts
# vertiko.exe under Wine. Wine runs in the prefix WINEPREFIX (made by prefix.sh); every Wine
# process of the scenario, its helpers too, is ended with it (wineserver -k).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
WINDOWS_BUILD=$(realpath "$1")
SCENARIO=$2
E2E_DIR=$3
rm -rf "$E2E_DIR"
mkdir -p "$E2E_DIR"
E2E_DIR=$(realpath "$E2E_DIR")
[ -n "${WINEPREFIX:-}" ] || { echo "FAIL: WINEPREFIX is not set" >&2; exit 1; }
export WINEDEBUG=-all
for exe in vertiko.exe vertiko-info.exe; do
  [ -f "$WINDOWS_BUILD/$exe" ] || { echo "FAIL: no $exe in $WINDOWS_BUILD" >&2; exit 1; }
done
VERTIKO=$E2E_DIR/vertiko
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$WINDOWS_BUILD/vertiko.exe" >"$VERTIKO"
chmod +x "$VERTIKO"
source "$here/../e2e/lib.sh"
source "$here/lib.sh"
source "$SCENARIO"
trap cleanup_wine EXIT
scenario
note "passed"
