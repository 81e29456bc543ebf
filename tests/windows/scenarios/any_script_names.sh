# Names outside the code page under Wine: a file and a folder named in Cyrillic and Japanese open
# by name (the wide command line, the wide functions), the window is titled with the name, the
# folder's files are listed, and vertiko-info.exe reads the file under its name.
scenario() {
  start_display 1024 768
  write_test_data
  local folder="$E2E_DIR/run/папка 日本" name="модель 日本.3ds"
  mkdir -p "$folder"
  mv "$E2E_DIR/run/data/model/dog.3ds" "$folder/$name"
  mv "$E2E_DIR/run/data/model/chair.3ds" "$folder/ž chair.3ds"
  rm -rf "$E2E_DIR/run/data"
  (cd "$E2E_DIR/run" && wine_run "$E2E_DIR/info.out" "$E2E_DIR/info.err" vertiko-info.exe \
    "папка 日本/$name") || fail "vertiko-info.exe did not read $name: $(cat "$E2E_DIR/info.err")"
  grep -q "objects: 1" "$E2E_DIR/info.out" || fail "vertiko-info.exe: $(cat "$E2E_DIR/info.out")"
  start_vertiko "папка 日本"
  local id
  # The folder's files in name order, by their bytes: "ž" (UTF-8 C5 BE) before "м" (D0 BC).
  id=$(wait_window "Vertiko - ž chair.3ds")
  press "$id" space
  wait_window "Vertiko - $name" >/dev/null
  client_shot "$id" model
  expect_number "coloured share of the model" "$(coloured_share model)" ">" 0.05
  press "$id" Escape
  expect_exit 0
}
