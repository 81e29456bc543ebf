#!/usr/bin/env bash
# Runs one glTF client's check under node; exits 77 (the test is skipped) without node.
#   run_client.sh SCRIPT.mjs CLIENTS_FOLDER FIXTURES_FOLDER
set -euo pipefail
if ! command -v node >/dev/null; then
  echo "node is not installed: the glTF clients' tests are skipped" >&2
  exit 77
fi
exec node "$@"
