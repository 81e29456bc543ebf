# A display without the requested 800 x 600 mode: the mode's box, then the question "continue
# in a window?" answered Yes with Return, so the viewer runs in a framed window; SIGTERM then
# ends it as a closed window would, with status 0.
scenario() {
  start_display 1024 768
  write_test_data
  write_settings "fullscreen = yes" "language = 1"
  start_vertiko
  wait_box "Chyba pri inicializacii grafickeho rezimu"
  screenshot mode_box
  answer_box Return
  wait_box "Chyba"
  answer_box Return
  local window
  window=$(wait_window Vertiko)
  expect_framed "$window"
  expect_client_size "$window" "800 600"
  signal_vertiko TERM
  expect_exit 0
}
