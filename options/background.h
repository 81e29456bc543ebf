// What a view of a file shows behind the model, and reading it from --background's value.
#pragma once

#include <cstdint>

struct Background {
    // Black: the demo's clear colour. Gradient: greys from dark at the bottom to lighter at
    // the top, behind files opened by name. Colour: one colour. None: transparent (a picture's
    // alpha is 0 where no face is drawn).
    enum class Kind { Black, Gradient, Colour, None };
    Kind kind = Kind::Black;
    uint8_t rgb[3] = {0, 0, 0};
};

// "none", "gradient" or "#RRGGBB" (hex digits in either case); false for anything else.
bool readBackground(const char* value, Background& background);
