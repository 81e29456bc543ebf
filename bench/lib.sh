# shellcheck shell=bash
# Helpers of the bench/*.sh scripts; sourced, not run.

# require_tools TOOL...: every TOOL (a path) must be executable, and /usr/bin/time must be
# there; otherwise the script ends, saying what is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    [ -x "$tool" ] || { echo "missing $tool: build first (make build)" >&2; exit 1; }
  done
  [ -x /usr/bin/time ] || { echo "missing /usr/bin/time (Debian package time)" >&2; exit 1; }
}

# Seconds from the "h:mm:ss" or "m:ss.ss" of a /usr/bin/time -v report.
elapsed_seconds() {
  awk -F': ' '/Elapsed \(wall clock\)/ {
    n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$1"
}

# The peak resident memory of a /usr/bin/time -v report, in kilobytes.
peak_kbytes() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$1"; }
