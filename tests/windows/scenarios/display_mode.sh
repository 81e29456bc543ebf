# Full screen inside Wine's virtual desktop, the one place under Wine where the display mode
# changes: the settings ask for 640 x 480, the desktop becomes 640 x 480 with the viewer over
# it; F1 gives the window back and the desktop its 1024 x 768; Esc ends the viewer.
scenario() {
  start_display 1280 1024
  copy_demo_data
  write_settings "fullscreen = yes" "width = 640" "height = 480"
  start_in_desktop vertiko-modes 1024x768
  local id windowed
  id=$(wait_window Vertiko)
  wait_desktop_size vertiko-modes "640 480"
  expect_client_size "$id" "640 480"
  client_shot "$id" fullscreen
  expect_number "lit share of the full-screen demo" "$(lit_share fullscreen)" ">" 0.15
  press_in_desktop vertiko-modes F1
  windowed=$(wait_window Vertiko "$id")
  wait_desktop_size vertiko-modes "1024 768"
  # (Wine draws the frame of a window in its desktop: the X window is the framed window.)
  client_shot "$windowed" windowed
  expect_number "lit share of the windowed demo" "$(lit_share windowed)" ">" 0.15
  press_in_desktop vertiko-modes Escape
  expect_exit 0
}
