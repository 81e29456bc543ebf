# The full-screen question in Slovak through the real box: Return answers with the first
# button, Yes, so the viewer runs full screen; Esc ends it with status 0.
scenario() {
  start_display 800 600
  write_test_data
  write_settings "fullscreen = m" "language = 1"
  start_vertiko
  wait_box "Nastavenie obrazovky (pocas behu pomocou F1)"
  answer_box Return
  local window
  window=$(wait_window Vertiko)
  expect_fullscreen "$window"
  expect_client_size "$window" "800 600"
  press "$window" Escape
  expect_exit 0
}
