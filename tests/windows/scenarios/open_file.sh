# A file opened by name under Wine: the window is titled after it, the model is fitted to the
# view over the grey background; a drag turns it and a key (keypad 1, the front view) moves the
# camera; Esc ends the viewer with status 0.
scenario() {
  start_display 1024 768
  write_test_data
  mv "$E2E_DIR/run/data/model/dog.3ds" "$E2E_DIR/run/my dog.3ds"
  rm -rf "$E2E_DIR/run/data"
  start_vertiko "my dog.3ds"
  local id
  id=$(wait_window "Vertiko - my dog.3ds")
  expect_client_size "$id" "800 600"
  client_shot "$id" first
  expect_number "coloured share of the model" "$(coloured_share first)" ">" 0.05
  drag "$id" 1 400 300 200 0
  client_shot "$id" dragged
  expect_different first dragged 1000
  press "$id" KP_1
  client_shot "$id" front
  expect_different dragged front 1000
  press "$id" Escape
  expect_exit 0
}
