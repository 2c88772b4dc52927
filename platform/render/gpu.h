#pragma once
// The thin layer over OpenGL ES 3.0 that the renderer's pieces share: the headers, the life of the current context
// and small helpers for shaders and buffers. Assets keep their CPU data and upload lazily, so the same mesh or
// texture can be drawn by a later context (a new window, a test, an Android context loss).

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>

namespace mf::gpu {

/// Called by the window when its context becomes current (a new generation) and before it is destroyed.
void contextCreated();
void contextDestroyed();
/// Number of the live context, 0 when there is none. GPU objects made in another generation are gone.
uint64_t generation();
inline bool alive() { return generation() != 0; }

/// A GPU object name tagged with the context that made it.
struct Name {
    GLuint id = 0;
    uint64_t gen = 0;
    /// Usable in the current context.
    bool valid() const { return id != 0 && gen == generation() && gen != 0; }
};

/// Compiles and links a program; logs the driver's message and returns 0 on failure.
GLuint buildProgram(const char* label, const char* vertexSource, const char* fragmentSource);

/// Drains the GL error queue, logging each error with `where`; true when there was none.
bool checkErrors(const char* where);

} // namespace mf::gpu
