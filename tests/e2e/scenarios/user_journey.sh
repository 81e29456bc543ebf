# The first run as a user sees it, with the generated demo data: the full-screen question
# answered No through the real box, the first model textured and lit, the ten models, wire
# frame, lighting, the help panel in both languages, F1 there and back, Esc.
scenario() {
  start_display 800 600
  copy_demo_data
  write_settings "fullscreen = m"
  start_vertiko
  wait_box "Start FullScreen?"
  answer_box Escape
  local window
  window=$(wait_window Vertiko)
  expect_framed "$window"

  client_shot "$window" start
  expect_number "colours of the first model" "$(colours_in start)" ">" 2000
  expect_number "lit share of the first model" "$(lit_share start)" ">" 0.2

  local key shots=() previous=start
  for key in 1 2 3 4 5 6 7 8 9 0; do
    press "$window" "$key"
    client_shot_changed "$window" "model$key" "$previous"
    shots+=("model$key")
    previous="model$key"
  done
  local i j
  for ((i = 0; i < ${#shots[@]}; ++i)); do
    for ((j = i + 1; j < ${#shots[@]}; ++j)); do
      expect_different "${shots[i]}" "${shots[j]}"
    done
  done
  expect_same start model9

  # The rest is seen on the first model again.
  press "$window" 9
  client_shot "$window" base
  expect_same start base

  press "$window" p
  client_shot "$window" wire
  expect_different base wire
  local solid_lit wire_lit
  solid_lit=$(lit_share base)
  wire_lit=$(lit_share wire)
  expect_number "lit share of the wire frame" "$wire_lit" "<" "$solid_lit"
  press "$window" p
  client_shot "$window" solid_again
  expect_same base solid_again

  press "$window" l
  client_shot "$window" unlit
  expect_different base unlit
  press "$window" l
  client_shot "$window" lit_again
  expect_same base lit_again

  hold_key h
  client_shot "$window" help
  expect_different base help
  press_with "$window" ctrl l
  client_shot "$window" help_slovak
  expect_different help help_slovak 200
  press_with "$window" ctrl l
  client_shot "$window" help_english
  expect_same help help_english
  release_key h
  client_shot "$window" no_help
  expect_same base no_help

  press "$window" F1
  local fullscreen
  fullscreen=$(wait_window Vertiko "$window")
  expect_fullscreen "$fullscreen"
  press "$fullscreen" F1
  window=$(wait_window Vertiko "$fullscreen")
  expect_framed "$window"
  expect_client_size "$window" "800 600"
  press "$window" Escape
  expect_exit 0
}
