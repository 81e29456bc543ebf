#!/usr/bin/env bash
# Runs a test program of the Windows build under Wine: wine_test.sh PROGRAM [ARGS...]
# Wine's helpers inherit the output of what starts them, and ctest waits for every holder of
# its pipe: the output goes to a file, printed when the program has ended, and the prefix's
# processes are ended with it.
set -uo pipefail
[ -n "${WINEPREFIX:-}" ] || { echo "wine_test.sh: WINEPREFIX is not set" >&2; exit 1; }
export WINEDEBUG=-all
log=$(mktemp)
unset DISPLAY
wine "$@" >"$log" 2>&1 </dev/null
status=$?
cat "$log"
rm -f "$log"
wineserver -k >/dev/null 2>&1 </dev/null || true
exit $status
