# The demo under Wine: the question answered No gives the window "Vertiko" with an 800 x 600
# client area showing the demo's model; a key held shows the help; F12 saves what the screen
# shows; Esc ends it with status 0.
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
  # F12 saves the picture on the screen in the working folder, named on standard error.
  press "$id" F12
  wait_for "the screenshot file" sh -c "ls '$E2E_DIR/run' | grep -q '^vertiko-.*\.png$'"
  local saved
  saved=$(ls "$E2E_DIR/run" | grep '^vertiko-.*\.png$')
  wait_for "the file named on standard error" grep -q "screenshot saved as $saved" "$E2E_LOG"
  [ "$(/usr/bin/identify -format %wx%h "$E2E_DIR/run/$saved")" = 800x600 ] ||
    fail "$saved is not an 800 x 600 picture"
  # The same view as on the screen (the window's picture is taken a few rows off, by the
  # frame Wine's window has under the window manager: the shares are compared).
  /usr/bin/convert "$E2E_DIR/run/$saved" -crop 800x584+0+16 +repage "$E2E_DIR/saved.png"
  local shown kept
  shown=$(lit_share demo)
  kept=$(lit_share saved)
  expect_number "lit share of the saved picture less the screen's" \
    "$(awk -v a="$kept" -v b="$shown" 'BEGIN { d = a - b; print d < 0 ? -d : d }')" "<" 0.03
  press "$id" Escape
  expect_exit 0
}
