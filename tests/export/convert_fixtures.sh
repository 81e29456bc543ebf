#!/usr/bin/env bash
# Writes the glTF fixtures into FOLDER and converts them all with the viewer's many-files
# form, once to FOLDER/glb/NAME.glb and once to FOLDER/gltf/NAME.gltf; then the importer
# fuzzer's seeds (hostile files among them) to FOLDER/hostile/glb/, where a file that is
# refused is named with its reason and leaves no output.
#   convert_fixtures.sh VERTIKO WRITE_FIXTURES WRITE_SEEDS FOLDER
set -euo pipefail
vertiko=$1 write_fixtures=$2 write_seeds=$3 folder=$4
rm -rf "$folder"
mkdir -p "$folder"
"$write_fixtures" "$folder"
"$vertiko" --quiet --convert "$folder/glb/" "$folder"/*.3ds
"$vertiko" --quiet --convert "$folder/gltf/{name}.gltf" "$folder"/*.3ds
mkdir -p "$folder/hostile/seeds"
"$write_seeds" "$folder/hostile/seeds"
# Some seeds are no .3ds file at all: the run names them and ends with 1.
"$vertiko" --quiet --convert "$folder/hostile/glb/" "$folder/hostile/seeds"/* || [ $? -eq 1 ]
