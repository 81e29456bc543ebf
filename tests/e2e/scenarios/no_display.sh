# Without a display the viewer cannot make its window: the boxes go to standard error (the
# full-screen question answered No at once) and the viewer ends with status 0. SDL's stand-in
# drivers do not count as a display: neither the one it picks by itself (offscreen) nor the
# dummy one asked for by name.
scenario() {
  write_test_data
  unset DISPLAY WAYLAND_DISPLAY
  local driver
  for driver in "" dummy offscreen; do
    SDL_VIDEODRIVER=$driver start_vertiko
    expect_exit 0
    grep -qx "Start FullScreen?: Would You Like To Run In Fullscreen Mode?" "$E2E_LOG" ||
      fail "driver '$driver': the question did not reach standard error"
    grep -qx "ERROR: Chyba pri tvorbe okna." "$E2E_LOG" ||
      fail "driver '$driver': the window failure did not reach standard error"
  done
}
