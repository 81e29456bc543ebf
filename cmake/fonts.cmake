# The faces of the glyph sheet, from Debian's fonts-dejavu-core: VERTIKO_FONT_REGULAR and
# VERTIKO_FONT_BOLD.
include_guard(GLOBAL)
find_file(VERTIKO_FONT_REGULAR DejaVuSansMono.ttf
          PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu NO_DEFAULT_PATH)
find_file(VERTIKO_FONT_BOLD DejaVuSansMono-Bold.ttf
          PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu NO_DEFAULT_PATH)
if(NOT VERTIKO_FONT_REGULAR OR NOT VERTIKO_FONT_BOLD)
  message(FATAL_ERROR "DejaVu Sans Mono not found: install fonts-dejavu-core")
endif()
