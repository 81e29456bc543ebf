# F12 in the real viewer, full screen: a PNG of the picture on the screen lands in the working
# folder and is named on standard error; a second F12 in the same run makes a second file. The
# demo data gives a picture with structure, so a capture upside down or shifted would show.
pictures_in_run() { ls "$E2E_DIR/run" | grep -c '^vertiko-[0-9]\{8\}-[0-9]\{6\}\(-[0-9]*\)\?\.png$'; }

# True once the screen shows a drawn frame (the demo models take a while to load, and a key
# pressed and released before the first frame is not seen).
first_frame_shown() {
  /usr/bin/import -window root "$E2E_DIR/waiting.png" &&
    awk -v share="$(lit_share waiting)" 'BEGIN { exit !(share > 0.05) }'
}

scenario() {
  start_display 800 600
  copy_demo_data
  write_settings "fullscreen = yes"
  start_vertiko
  local window saved
  window=$(wait_window Vertiko)
  wait_for "the first frame" first_frame_shown
  press "$window" F12
  wait_for "the first picture file" test "$(pictures_in_run)" -eq 1
  # The view stands still, so the screen still shows the frame that was saved.
  screenshot screen
  saved=$(ls "$E2E_DIR/run" | grep '^vertiko-.*\.png$')
  wait_for "the file named on standard error" grep -q "screenshot saved as $saved" "$E2E_LOG"
  [ "$(/usr/bin/identify -format %wx%h "$E2E_DIR/run/$saved")" = 800x600 ] ||
    fail "$saved is not an 800 x 600 picture"
  # The same picture as the screen, below the frame-rate figure's row of glyphs.
  /usr/bin/convert "$E2E_DIR/run/$saved" -crop 800x584+0+16 +repage "$E2E_DIR/saved.png"
  /usr/bin/convert "$E2E_DIR/screen.png" -crop 800x584+0+16 +repage "$E2E_DIR/shown.png"
  expect_number "pixels differing between the file and the screen" \
    "$(pixels_differing saved shown)" "<=" 20
  expect_number "share of lit pixels in the file" "$(lit_share saved)" ">" 0.05
  press "$window" F12
  wait_for "the second picture file" test "$(pictures_in_run)" -eq 2
  press "$window" Escape
  expect_exit 0
}
