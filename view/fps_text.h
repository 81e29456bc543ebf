// The text of the shown frame rate. With d the number of digits before the decimal point of the
// value itself (0 from 0.1 to below 1, negative below 0.1): for 0 <= d <= 4 plain notation
// rounded to 4 - d digits after the point (no point when d is 4, so 9999.7 gives "10000"),
// otherwise one digit, a point, three digits and a three-digit exponent ("2.346e+004").
// Trailing zeros after the point go, the point stays ("60.", "1.e-001").
#pragma once

// The longest text is "-1.234e-045": 11 bytes and the NUL.
void formatFps(float value, char* text);
