/*
 * Numbers the GL contexts so that object names from a dead one can be recognised, and builds
 * shader programs. The two context calls move the live generation that Name::valid compares with.
 * buildProgram needs a current context; the caller owns the program it returns.
 */
#include "platform/render/gpu.h"

#include <cstdio>
#include <vector>

#include "platform/core/log.h"

namespace mf::gpu {

namespace {
// The last number is never reset, so none is reused: create, destroy, create gives 1, 0, 2, and a
// name tagged 1 stays invalid.
uint64_t liveGeneration = 0;
uint64_t lastGeneration = 0;

GLuint compile(const char* label, GLenum kind, const char* src)
{
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so that data() is a terminated string even when the driver
        // reports length 0.
        std::vector<char> log(size_t(len > 1 ? len : 1));
        glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
        logError("shader ", label, (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)"),
                 " does not compile: ", log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

void contextCreated() { liveGeneration = ++lastGeneration; }
void contextDestroyed() { liveGeneration = 0; }
uint64_t generation() { return liveGeneration; }

GLuint buildProgram(const char* label, const char* vertexSource, const char* fragmentSource)
{
    GLuint vs = compile(label, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(label, GL_FRAGMENT_SHADER, fragmentSource);
    // Tested after both compiles, so one run logs the errors of both stages.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The shaders are still attached, so GL only marks them and frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(len > 1 ? len : 1));
        glGetProgramInfoLog(p, GLsizei(log.size()), nullptr, log.data());
        logError("shader ", label, " does not link: ", log.data());
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

bool checkErrors(const char* where)
{
    bool clean = true;
    // Bounded, because glGetError may keep reporting errors when no context is current.
    for (int i = 0; i < 16; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        clean = false;
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", unsigned(e));
        logError("GL error ", code, " in ", where);
    }
    return clean;
}

} // namespace mf::gpu
