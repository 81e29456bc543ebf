#include "scene/fps_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int significantDigits = 4;

// The value rounded to 4 significant digits: digits "dddd" and the decimal exponent of the
// first one. Rounding may carry into a new digit (9999.7 gives "1000", exponent 4).
void roundedDigits(double magnitude, char digits[significantDigits + 1], int& exponent) {
    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.*e", significantDigits - 1, magnitude);
    // scientific is "d.ddde[+-]xx"
    digits[0] = scientific[0];
    std::memcpy(digits + 1, scientific + 2, significantDigits - 1);
    digits[significantDigits] = 0;
    exponent = std::atoi(scientific + significantDigits + 2);
}

// Drops the zeros at the end of the digits after a decimal point; the point stays.
void trimFraction(char* text) {
    char* point = std::strchr(text, '.');
    if (!point) return;
    char* end = text + std::strlen(text);
    while (end > point + 1 && end[-1] == '0') --end;
    *end = 0;
}

void writePlain(const char* digits, int exponent, char* out) {
    int before = exponent + 1;  // digits before the point, 0 to 4
    if (before == 0) {
        *out++ = '0';
        *out++ = '.';
    }
    for (int i = 0; i < significantDigits; ++i) {
        if (i == before && before > 0) *out++ = '.';
        *out++ = digits[i];
    }
    *out = 0;
}

void writeExponent(const char* digits, int exponent, char* out) {
    char* start = out;
    *out++ = digits[0];
    *out++ = '.';
    for (int i = 1; i < significantDigits; ++i) *out++ = digits[i];
    *out = 0;
    trimFraction(start);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    std::strcat(start, suffix);
}

}  // namespace

void formatFps(float value, char* text) {
    if (!std::isfinite(value)) {
        std::strcpy(text, std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"));
        return;
    }
    char* out = text;
    if (std::signbit(value) && value != 0) *out++ = '-';
    double magnitude = std::fabs(double(value));
    if (magnitude == 0) {
        std::strcpy(out, "0.");
        return;
    }
    char digits[significantDigits + 1];
    int exponent = 0;
    roundedDigits(magnitude, digits, exponent);
    if (exponent >= -1 && exponent <= significantDigits - 1) {
        writePlain(digits, exponent, out);
        trimFraction(out);
    } else {
        writeExponent(digits, exponent, out);
    }
}
