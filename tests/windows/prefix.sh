#!/usr/bin/env bash
# The Wine prefix of the Windows tests: prefix.sh make|end. make creates it (once; wineboot
# takes some seconds the first time), end stops every Wine process of it. Wine's helpers
# inherit the output of the command that starts them, so they get /dev/null here, and the
# server is stopped before the tests start: ctest waits for every holder of its pipes.
set -euo pipefail
[ -n "${WINEPREFIX:-}" ] || { echo "prefix.sh: WINEPREFIX is not set" >&2; exit 1; }
export WINEDEBUG=-all
case "${1:-}" in
make)
  mkdir -p "$WINEPREFIX"
  unset DISPLAY
  wineboot -i >/dev/null 2>&1 </dev/null
  wineserver -w >/dev/null 2>&1 </dev/null
  [ -f "$WINEPREFIX/system.reg" ] || { echo "prefix.sh: wineboot made no prefix" >&2; exit 1; }
  ;;
end)
  wineserver -k >/dev/null 2>&1 </dev/null || true
  ;;
*)
  echo "usage: prefix.sh make|end" >&2
  exit 2
  ;;
esac
