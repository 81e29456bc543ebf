# A windowed start: the window "Vertiko" with an 800 x 600 client area; F1 to full screen and
# F1 back, each making a new window; Esc ends the viewer with status 0.
scenario() {
  start_display 800 600
  write_test_data
  write_settings "fullscreen = no"
  start_vertiko
  local windowed fullscreen again
  windowed=$(wait_window Vertiko)
  expect_client_size "$windowed" "800 600"
  screenshot windowed
  press "$windowed" F1
  fullscreen=$(wait_window Vertiko "$windowed")
  expect_client_size "$fullscreen" "800 600"
  screenshot fullscreen
  press "$fullscreen" F1
  again=$(wait_window Vertiko "$fullscreen")
  expect_client_size "$again" "800 600"
  press "$again" Escape
  expect_exit 0
}
