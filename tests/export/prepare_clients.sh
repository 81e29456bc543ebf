#!/usr/bin/env bash
# Installs the glTF clients of package-lock.json (the validator and three.js) into FOLDER with
# npm ci. Exits 77 (the tests are skipped) when node or npm is missing.
#   prepare_clients.sh SOURCE_FOLDER FOLDER
set -euo pipefail
source=$1 folder=$2
for tool in node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: the glTF clients' tests are skipped" >&2
    exit 77
  fi
done
mkdir -p "$folder"
cp "$source/package.json" "$source/package-lock.json" "$folder/"
cd "$folder"
npm ci --no-audit --no-fund --loglevel=error
