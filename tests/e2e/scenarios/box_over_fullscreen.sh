# A box shown over the full-screen window while the scene is built (a model file is missing)
# and read for a moment before it is answered: the window stays full screen and visible behind
# it and after it, as on Windows.
scenario() {
  start_display 800 600
  write_test_data
  rm "$E2E_DIR/run/data/model/dog.3ds"
  write_settings "fullscreen = yes"
  start_vertiko
  wait_box "Error"
  screenshot box
  answer_box Return
  screenshot after_box
  local window
  window=$(wait_window Vertiko)
  expect_fullscreen "$window"
  expect_client_size "$window" "800 600"
  press "$window" Escape
  expect_exit 0
}
