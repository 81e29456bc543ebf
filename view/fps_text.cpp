#include "view/fps_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int significantDigits = 4;

// Digits before the decimal point of magnitude (> 0) as written: 0 from 0.1 to below 1, -1
// below 0.1 (any negative count leads to the exponent form), and significantDigits + 1 for
// every value too large for the plain form.
int digitsBeforePoint(double magnitude) {
    if (magnitude < 0.1) return -1;
    if (magnitude < 1) return 0;
    int digits = 1;
    for (double power = 10; magnitude >= power && digits <= significantDigits; power *= 10) ++digits;
    return digits;
}

// Drops the zeros at the end of the digits after a decimal point; the point stays.
void trimFraction(char* text) {
    char* point = std::strchr(text, '.');
    if (!point) return;
    char* end = text + std::strlen(text);
    while (end > point + 1 && end[-1] == '0') --end;
    *end = 0;
}

// Rounded to 4 - before digits after the point, and no point at all when before is 4.
void writePlain(double magnitude, int before, char* out) {
    std::snprintf(out, 16, "%.*f", significantDigits - before, magnitude);
    trimFraction(out);
}

// "d.ddd" and a sign and three exponent digits; the C library writes at least two.
void writeExponent(double magnitude, char* out) {
    char scientific[12];  // "1.234e+38" at most
    std::snprintf(scientific, sizeof scientific, "%.*e", significantDigits - 1, magnitude);
    char* letter = std::strchr(scientific, 'e');
    int exponent = std::atoi(letter + 1);
    *letter = 0;
    trimFraction(scientific);
    std::snprintf(out, 28, "%se%c%03d", scientific, exponent < 0 ? '-' : '+', std::abs(exponent));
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
    int before = digitsBeforePoint(magnitude);
    if (before >= 0 && before <= significantDigits) {
        writePlain(magnitude, before, out);
    } else {
        writeExponent(magnitude, out);
    }
}
