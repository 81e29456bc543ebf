# Full screen on a plain X server under Wine, which offers no other display mode: Windows'
# ChangeDisplaySettingsA refuses 640 x 480, the mode's box comes, then the question whether to
# go on in a window, answered Yes: the viewer runs in a framed window until Esc, status 0.
scenario() {
  start_display 1024 768
  copy_demo_data
  write_settings "fullscreen = yes" "width = 640" "height = 480" "language = 1"
  start_vertiko
  wait_box "Chyba pri inicializacii grafickeho rezimu"
  screenshot mode_box
  answer_box Return
  wait_box "Chyba"
  answer_box Return
  local window
  window=$(wait_window Vertiko)
  expect_framed "$window"
  expect_client_size "$window" "640 480"
  client_shot "$window" windowed
  expect_number "lit share of the windowed demo" "$(lit_share windowed)" ">" 0.15
  press "$window" Escape
  expect_exit 0
}
