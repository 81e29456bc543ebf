// Multisampled windows: what the system asks of the backend for the GL windows it makes next.
// Portable code, shared by every backend; a backend with windows reads the request when it
// makes one.
#pragma once

namespace platform {

// The windows made from now on draw with samples samples a pixel where the display offers
// that, and with the pixel format alone where it does not; 0 (the start) asks for none.
void requestMultisampling(int samples);
int requestedMultisampling();

}  // namespace platform
