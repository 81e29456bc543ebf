# The demo under Wine: the question answered No gives the window "Vertiko" with an 800 x 600
# client area showing the demo's model; a key held shows the help; Esc ends it with status 0.
scenario() {
  start_display 1024 768
  copy_demo_data
  start_vertiko
  wait_box "Start FullScreen?"
  answer_box n
  local id
  id=$(wait_window Vertiko)
  expect_client_size "$id" "800 600"
  expect_framed "$id"
  client_shot "$id" demo
  # The demo's first model on its plinth fills much of the black view.
  expect_number "lit share of the demo" "$(lit_share demo)" ">" 0.15
  expect_number "colours of the demo" "$(colours_in demo)" ">" 500
  hold_key h
  client_shot "$id" help
  release_key h
  expect_different demo help
  press "$id" Escape
  expect_exit 0
}
