// The OpenGL functions past 1.1 that the system calls: Windows' opengl32 exports only 1.1, and
// the driver hands out the rest through wglGetProcAddress. The system asks for them only where
// the context's version or extensions say they are there.
#include "platform/win32.h"

#include <GL/gl.h>
#define GL_GLEXT_PROTOTYPES
#include <GL/glext.h>

namespace {

// The driver's entry point of name, looked up once (the program's contexts are all of one
// driver).
template <typename Function>
Function driverFunction(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}

}  // namespace

GLsync APIENTRY glFenceSync(GLenum condition, GLbitfield flags) {
    static PFNGLFENCESYNCPROC function = driverFunction<PFNGLFENCESYNCPROC>("glFenceSync");
    return function != nullptr ? function(condition, flags) : nullptr;
}

GLenum APIENTRY glClientWaitSync(GLsync sync, GLbitfield flags, GLuint64 timeout) {
    static PFNGLCLIENTWAITSYNCPROC function =
        driverFunction<PFNGLCLIENTWAITSYNCPROC>("glClientWaitSync");
    return function != nullptr ? function(sync, flags, timeout) : GL_WAIT_FAILED;
}

void APIENTRY glDeleteSync(GLsync sync) {
    static PFNGLDELETESYNCPROC function = driverFunction<PFNGLDELETESYNCPROC>("glDeleteSync");
    if (function != nullptr) function(sync);
}
