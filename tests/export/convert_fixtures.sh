#!/usr/bin/env bash
# Writes the glTF fixtures into FOLDER and converts them all with the viewer's many-files
# form, once to FOLDER/glb/NAME.glb and once to FOLDER/gltf/NAME.gltf.
#   convert_fixtures.sh VERTIKO WRITE_FIXTURES FOLDER
set -euo pipefail
vertiko=$1 write_fixtures=$2 folder=$3
rm -rf "$folder"
mkdir -p "$folder"
"$write_fixtures" "$folder"
"$vertiko" --quiet --convert "$folder/glb/" "$folder"/*.3ds
"$vertiko" --quiet --convert "$folder/gltf/{name}.gltf" "$folder"/*.3ds
