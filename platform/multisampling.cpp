/*
 * Keeps the requested sample count in one variable; negative requests are stored as 0.
 */
#include "platform/multisampling.h"

namespace platform {

namespace {

int requestedSamples = 0;

}  // namespace

void requestMultisampling(int samples) { requestedSamples = samples > 0 ? samples : 0; }

int requestedMultisampling() { return requestedSamples; }

}  // namespace platform
