// The text of the shown frame rate: 4 significant digits, plain when the value has 0 to 4
// digits before the decimal point (after rounding), else one digit, a point, the rest and a
// three-digit exponent ("2.346e+004"). Trailing zeros after the point go, the point stays.
#pragma once

// The longest text is "-1.234e-045": 11 bytes and the NUL.
void formatFps(float value, char* text);
