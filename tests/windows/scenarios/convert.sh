# vertiko.exe --convert under Wine: one file to a binary glTF and to a text glTF with its
# buffer and pictures beside (a model of the demo with its textures, JPEG and BMP, beside it),
# and a folder of files, each converted by a worker process; every
# file written is the Linux build's, byte for byte, and the failures (a file that is no model,
# a destination that is a folder) are Linux's. Also the one picture's --timeout, which ends
# the program with its line and no picture.
scenario() {
  write_test_data
  [ -x "${VERTIKO_LINUX:-}" ] || fail "VERTIKO_LINUX does not name the Linux vertiko"
  unset DISPLAY
  cd "$E2E_DIR/run/data/model"
  local system model
  for system in linux windows; do
    mkdir -p "$E2E_DIR/$system"
    for model in dog chair couch; do
      convert_one "$system" "$E2E_DIR/$system/$model.glb" "$model.3ds"
      convert_one "$system" "$E2E_DIR/$system/$model.gltf" "$model.3ds"
    done
  done
  local glb
  glb=$(head -c 4 "$E2E_DIR/windows/dog.glb")
  [ "$glb" = glTF ] || fail "the Windows dog.glb does not begin with glTF's magic: $glb"
  local version
  version=$(od -An -tu4 -j4 -N4 "$E2E_DIR/windows/dog.glb" | tr -d ' ')
  [ "$version" = 2 ] || fail "the Windows dog.glb is of glTF version $version"
  local length
  length=$(od -An -tu4 -j8 -N4 "$E2E_DIR/windows/dog.glb" | tr -d ' ')
  [ "$length" = "$(stat -c %s "$E2E_DIR/windows/dog.glb")" ] ||
    fail "the Windows dog.glb says it holds $length bytes"
  scenario_textured
  same_files "$E2E_DIR/linux" "$E2E_DIR/windows"
  note "one file at a time: $(ls "$E2E_DIR/windows" | wc -l) files as Linux writes them"
  scenario_many
  scenario_timeout
}

# A model of the demo with its textures beside it: pictures in the .glb, and beside the .gltf.
scenario_textured() {
  [ -d "${E2E_DEMO_DATA:-}" ] || fail "no demo data at ${E2E_DEMO_DATA:-(unset)}"
  mkdir -p "$E2E_DIR/textured"
  cp "$E2E_DEMO_DATA"/model/korvane.3ds "$E2E_DEMO_DATA"/*.jpg "$E2E_DEMO_DATA"/*.JPG \
    "$E2E_DEMO_DATA"/*.bmp "$E2E_DIR/textured/"
  (
    cd "$E2E_DIR/textured"
    local system
    for system in linux windows; do
      convert_one "$system" "$E2E_DIR/$system/korvane.glb" korvane.3ds
      convert_one "$system" "$E2E_DIR/$system/korvane.gltf" korvane.3ds
    done
  )
  local pictures
  pictures=$(ls "$E2E_DIR/windows" | grep -c '^korvane.*\.\(png\|jpg\)$' || true)
  [ "$pictures" -ge 2 ] || fail "the textured .gltf has $pictures pictures beside it"
}

# convert_one SYSTEM OUT MODEL
convert_one() {
  local system=$1 out=$2 model=$3
  if [ "$system" = linux ]; then
    "$VERTIKO_LINUX" --convert "$out" "$model" >"$E2E_DIR/$system.log" 2>&1 ||
      fail "the Linux conversion of $model failed: $(cat "$E2E_DIR/$system.log")"
  else
    wine_run "$E2E_DIR/$system.log" "$E2E_DIR/$system.log" vertiko.exe --convert "$out" "$model" ||
      fail "vertiko.exe --convert $out $model failed: $(cat "$E2E_DIR/$system.log")"
  fi
}

# same_files LINUX_FOLDER WINDOWS_FOLDER: the same names, each file of the same bytes.
same_files() {
  [ "$(ls "$1")" = "$(ls "$2")" ] || fail "other files: $(ls "$1") against $(ls "$2")"
  local file
  for file in "$1"/*; do
    [ -f "$file" ] || continue
    cmp -s "$file" "$2/$(basename "$file")" || fail "$(basename "$file") differs from Linux's"
  done
}

# The many-files form: a folder's files, one of them no model and one destination a folder.
scenario_many() {
  printf 'not a model\n' >bad.3ds
  local system status
  for system in linux windows; do
    mkdir -p "$E2E_DIR/many-$system/dog.glb"
    if [ "$system" = linux ]; then
      "$VERTIKO_LINUX" --convert "$E2E_DIR/many-$system" -j 3 . >"$E2E_DIR/many-$system.log" 2>&1 &&
        status=0 || status=$?
    else
      wine_run "$E2E_DIR/many-$system.log" "$E2E_DIR/many-$system.log" vertiko.exe \
        --convert "$E2E_DIR/many-$system" -j 3 . && status=0 || status=$?
    fi
    [ "$status" -eq 1 ] || fail "the $system conversions ended with status $status, expected 1"
    grep -q 'vertiko: "./bad.3ds": not a .3ds file' "$E2E_DIR/many-$system.log" ||
      fail "the $system conversions did not refuse bad.3ds: $(cat "$E2E_DIR/many-$system.log")"
    grep -q 'vertiko: "./dog.3ds": cannot write ".*dog.glb": not a regular file' \
      "$E2E_DIR/many-$system.log" ||
      fail "the $system conversions wrote over a folder: $(cat "$E2E_DIR/many-$system.log")"
    grep -q 'files converted: 9, failed: 2' "$E2E_DIR/many-$system.log" ||
      fail "the $system conversions' count: $(cat "$E2E_DIR/many-$system.log")"
  done
  [ -z "$(ls "$E2E_DIR/many-windows/dog.glb")" ] || fail "something was written into dog.glb/"
  same_files "$E2E_DIR/many-linux" "$E2E_DIR/many-windows"
  rm bad.3ds
  note "a folder converted by workers as on Linux"
}

# The one picture past --timeout: its line, status 1, and no picture.
scenario_timeout() {
  local status
  wine_run "$E2E_DIR/slow.log" "$E2E_DIR/slow.log" vertiko.exe --output "$E2E_DIR/slow.png" \
    --size 16384x16384 --timeout 1 dog.3ds && status=0 || status=$?
  [ "$status" -eq 1 ] || fail "the slow picture ended with status $status, expected 1"
  grep -qx 'vertiko: no picture of dog.3ds: took longer than 1 second' "$E2E_DIR/slow.log" ||
    fail "the slow picture's line: $(cat "$E2E_DIR/slow.log")"
  [ ! -e "$E2E_DIR/slow.png" ] || fail "the slow picture was written"
  note "the one picture past its --timeout ended the program"
}
