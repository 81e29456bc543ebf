// The OpenGL functions past 1.1 that the system calls: Windows' opengl32 exports only 1.1, and
// the driver hands out the rest through wglGetProcAddress. The system asks for them only where
// the context's version or extensions say they are there.
#include "platform/win32.h"

#include <cstdint>

#include <GL/gl.h>
#define GL_GLEXT_PROTOTYPES
#include <GL/glext.h>

namespace {

// The driver's entry point of name, looked up once (the program's contexts are all of one
// driver). Some drivers answer a name they lack with a small number instead of null.
template <typename Function>
Function driverFunction(const char* name) {
    PROC found = wglGetProcAddress(name);
    intptr_t value = reinterpret_cast<intptr_t>(found);
    if (value >= -1 && value <= 3) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(found));
}

// The entry point under its core name, or else under the extension's.
template <typename Function>
Function driverFunction(const char* name, const char* extensionName) {
    Function function = driverFunction<Function>(name);
    return function != nullptr ? function : driverFunction<Function>(extensionName);
}

// The occlusion queries (1.5, or ARB_occlusion_query), all of them or none.
struct Queries {
    PFNGLGENQUERIESPROC gen = nullptr;
    PFNGLDELETEQUERIESPROC remove = nullptr;
    PFNGLBEGINQUERYPROC begin = nullptr;
    PFNGLENDQUERYPROC end = nullptr;
    PFNGLGETQUERYOBJECTUIVPROC result = nullptr;
    bool present = false;
};

const Queries& queries() {
    static const Queries found = [] {
        Queries q;
        q.gen = driverFunction<PFNGLGENQUERIESPROC>("glGenQueries", "glGenQueriesARB");
        q.remove = driverFunction<PFNGLDELETEQUERIESPROC>("glDeleteQueries", "glDeleteQueriesARB");
        q.begin = driverFunction<PFNGLBEGINQUERYPROC>("glBeginQuery", "glBeginQueryARB");
        q.end = driverFunction<PFNGLENDQUERYPROC>("glEndQuery", "glEndQueryARB");
        q.result = driverFunction<PFNGLGETQUERYOBJECTUIVPROC>("glGetQueryObjectuiv",
                                                              "glGetQueryObjectuivARB");
        q.present = q.gen && q.remove && q.begin && q.end && q.result;
        return q;
    }();
    return found;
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

// Without separate factors (a context of 1.1 alone) alpha blends as the colour does.
void APIENTRY glBlendFuncSeparate(GLenum sourceColor, GLenum destinationColor, GLenum sourceAlpha,
                                  GLenum destinationAlpha) {
    static PFNGLBLENDFUNCSEPARATEPROC function =
        driverFunction<PFNGLBLENDFUNCSEPARATEPROC>("glBlendFuncSeparate", "glBlendFuncSeparateEXT");
    if (function != nullptr) function(sourceColor, destinationColor, sourceAlpha, destinationAlpha);
    else glBlendFunc(sourceColor, destinationColor);
}

// Without occlusion queries, a query is the name 0 that counts nothing, and its result says
// that samples were covered: a picture is never refused for the want of a count.
void APIENTRY glGenQueries(GLsizei count, GLuint* names) {
    if (queries().present) {
        queries().gen(count, names);
        return;
    }
    for (GLsizei i = 0; i < count; ++i) names[i] = 0;
}

void APIENTRY glDeleteQueries(GLsizei count, const GLuint* names) {
    if (queries().present) queries().remove(count, names);
}

void APIENTRY glBeginQuery(GLenum target, GLuint name) {
    if (queries().present) queries().begin(target, name);
}

void APIENTRY glEndQuery(GLenum target) {
    if (queries().present) queries().end(target);
}

void APIENTRY glGetQueryObjectuiv(GLuint name, GLenum what, GLuint* value) {
    if (queries().present) {
        queries().result(name, what, value);
        return;
    }
    *value = what == GL_QUERY_RESULT_AVAILABLE ? GL_TRUE : 1;
}
