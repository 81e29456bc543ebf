# The full-screen question through the real box: Escape answers No, so the viewer opens a
# framed window; Alt+F4 closes it through the system close command, status 0.
scenario() {
  start_display 800 600
  write_test_data
  write_settings "fullscreen = maybe"
  start_vertiko
  wait_box "Start FullScreen?"
  answer_box Escape
  local window
  window=$(wait_window Vertiko)
  expect_framed "$window"
  expect_client_size "$window" "800 600"
  press "$window" alt+F4
  expect_exit 0
}
