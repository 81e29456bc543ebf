// The text of the shown frame rate: digits before the point counted on the value, 4 in all.
#include <cstring>

#include <gtest/gtest.h>

#include "view/fps_text.h"

namespace {

TEST(FpsTextTest, WritesFourSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {59.94f, "59.94"},
        {59.9f, "59.9"},
        {60, "60."},
        {250, "250."},
        {437.26f, "437.3"},
        {1234.4f, "1234"},
        {23456.7f, "2.346e+004"},
        {0.5f, "0.5"},
        // notation boundaries: d counts the digits of the value before rounding
        {0, "0."},
        {1, "1."},
        {9.9996f, "10."},      // d = 1: three digits after the point, rounding carries
        {99.996f, "100."},
        {999.96f, "1000."},    // d = 3 keeps its point after the carry
        {1000, "1000"},
        {9999.4f, "9999"},
        {9999.7f, "10000"},    // d = 4: no point, five digits after the carry
        {10000, "1.e+004"},
        {123456.8f, "1.235e+005"},
        {0.1f, "0.1"},
        {0.12345f, "0.1235"},  // d = 0: four digits after the point
        {0.99996f, "1."},      // d = 0: rounding carries into the units
        {0.099996f, "1.e-001"},  // d < 0: exponent form, even where rounding reaches 0.1
        {0.09999f, "9.999e-002"},
        {0.05f, "5.e-002"},    // d < 0
        {0.0123456f, "1.235e-002"},
        {3.25e-7f, "3.25e-007"},
        {2.5e20f, "2.5e+020"},
    };
    for (const Case& c : cases) {
        char text[30];
        std::memset(text, 'x', sizeof text);
        formatFps(c.value, text);
        EXPECT_STREQ(text, c.text) << "value " << c.value;
    }
}

}  // namespace
