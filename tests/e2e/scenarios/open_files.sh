# Files opened by name: a file whose name has a space and a folder, without any data/ folder or
# settings file. A window of 800 x 600 opens without a question, titled by the shown file, the
# model fitted to the view over a grey background; Space and Backspace page through the list
# (the folder's files in name order), U turns the model, and a file that is no model leaves the
# viewer running.
scenario() {
  start_display 1024 768
  write_test_data
  mkdir -p "$E2E_DIR/run/models" "$E2E_DIR/config"
  mv "$E2E_DIR/run/data/model/"*.3ds "$E2E_DIR/run/models/"
  mv "$E2E_DIR/run/models/dog.3ds" "$E2E_DIR/run/my dog.3ds"
  printf 'not a model\n' >"$E2E_DIR/run/models/zz notes.3ds"
  rm -rf "$E2E_DIR/run/data"
  export XDG_CONFIG_HOME="$E2E_DIR/config"
  start_vertiko "my dog.3ds" models
  local id
  id=$(wait_window "Vertiko - my dog.3ds")
  expect_client_size "$id" "800 600"
  expect_framed "$id"
  client_shot "$id" first
  press "$id" space
  wait_window "Vertiko - chair.3ds" >/dev/null
  client_shot "$id" chair
  expect_different first chair 1000
  # From the front (keypad 1), a square in the plane that faces up with Y up is seen edge-on.
  press "$id" KP_1
  press "$id" u
  client_shot "$id" chair-y-up
  press "$id" BackSpace
  press "$id" BackSpace
  # (The title is matched as a regular expression.)
  wait_window 'Vertiko - zz notes\.3ds \(not a \.3ds file\)' >/dev/null
  client_shot "$id" problem
  # The empty view is the grey background alone; the square of 8 x 8 units, its bounding
  # sphere filling 90 % of the height, seen from the front, right and above, covers about a
  # sixth of the picture (the camera of the demo would see it fill the whole view).
  expect_number "coloured share of the empty view" "$(coloured_share problem)" "<" 0.005
  expect_number "share of the fitted square" "$(model_share first problem)" ">" 0.12
  expect_number "share of the fitted square" "$(model_share first problem)" "<" 0.3
  expect_number "share of the square seen edge-on" "$(model_share chair-y-up problem)" "<" 0.02
  press "$id" 1
  wait_window "Vertiko - my dog.3ds" >/dev/null
  grep -q "zz notes.3ds" "$E2E_LOG" || fail "the problem file is not named on standard error"
  press "$id" Escape
  expect_exit 0
}
