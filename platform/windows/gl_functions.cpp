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

// Framebuffer objects (3.0, or ARB_framebuffer_object, under the same names): without them no
// framebuffer is made, and its status is never complete.
void APIENTRY glGenFramebuffers(GLsizei count, GLuint* names) {
    static PFNGLGENFRAMEBUFFERSPROC function = driverFunction<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
    if (function != nullptr) function(count, names);
    else for (GLsizei i = 0; i < count; ++i) names[i] = 0;
}

void APIENTRY glDeleteFramebuffers(GLsizei count, const GLuint* names) {
    static PFNGLDELETEFRAMEBUFFERSPROC function =
        driverFunction<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
    if (function != nullptr) function(count, names);
}

void APIENTRY glBindFramebuffer(GLenum target, GLuint name) {
    static PFNGLBINDFRAMEBUFFERPROC function = driverFunction<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    if (function != nullptr) function(target, name);
}

GLenum APIENTRY glCheckFramebufferStatus(GLenum target) {
    static PFNGLCHECKFRAMEBUFFERSTATUSPROC function =
        driverFunction<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
    return function != nullptr ? function(target) : 0;
}

void APIENTRY glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                        GLuint renderbuffer) {
    static PFNGLFRAMEBUFFERRENDERBUFFERPROC function =
        driverFunction<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
    if (function != nullptr) function(target, attachment, renderbufferTarget, renderbuffer);
}

void APIENTRY glGenRenderbuffers(GLsizei count, GLuint* names) {
    static PFNGLGENRENDERBUFFERSPROC function = driverFunction<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
    if (function != nullptr) function(count, names);
    else for (GLsizei i = 0; i < count; ++i) names[i] = 0;
}

void APIENTRY glDeleteRenderbuffers(GLsizei count, const GLuint* names) {
    static PFNGLDELETERENDERBUFFERSPROC function =
        driverFunction<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
    if (function != nullptr) function(count, names);
}

void APIENTRY glBindRenderbuffer(GLenum target, GLuint name) {
    static PFNGLBINDRENDERBUFFERPROC function = driverFunction<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
    if (function != nullptr) function(target, name);
}

void APIENTRY glRenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei width,
                                               GLsizei height) {
    static PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC function =
        driverFunction<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC>("glRenderbufferStorageMultisample");
    if (function != nullptr) function(target, samples, format, width, height);
}

void APIENTRY glBlitFramebuffer(GLint sourceX0, GLint sourceY0, GLint sourceX1, GLint sourceY1, GLint x0,
                                GLint y0, GLint x1, GLint y1, GLbitfield mask, GLenum filter) {
    static PFNGLBLITFRAMEBUFFERPROC function = driverFunction<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebuffer");
    if (function != nullptr) function(sourceX0, sourceY0, sourceX1, sourceY1, x0, y0, x1, y1, mask, filter);
}
