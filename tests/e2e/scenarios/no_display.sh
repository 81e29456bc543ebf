# Without any display the viewer cannot make its window: the boxes go to standard error (the
# full-screen question answered No at once) and the viewer ends with status 0.
scenario() {
  write_test_data
  unset DISPLAY WAYLAND_DISPLAY
  start_vertiko
  expect_exit 0
  grep -qx "Start FullScreen?: Would You Like To Run In Fullscreen Mode?" "$E2E_LOG" ||
    fail "the question did not reach standard error"
  grep -qx "ERROR: Chyba pri tvorbe okna." "$E2E_LOG" ||
    fail "the window failure did not reach standard error"
}
