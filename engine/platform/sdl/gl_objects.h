// GL object handles: move-only owners of one buffer, vertex array, texture, framebuffer,
// renderbuffer or program name, deleted with the matching glDelete* call.
//
// Hazard: a handle must be destroyed while the GL context that created it is current (the window
// backend destroys its renderer before the context).
#pragma once

#include <GLES3/gl3.h>

#include <utility>

namespace pulley::gl {

/// `Deleter` is a function taking the name to delete.
template <void (*Deleter)(GLuint)>
class Handle {
public:
    Handle() = default;
    explicit Handle(GLuint name)
        : _name(name) {}
    ~Handle() { Reset(); }
    Handle(Handle&& other) noexcept
        : _name(std::exchange(other._name, 0)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            Reset();
            _name = std::exchange(other._name, 0);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    GLuint Get() const { return _name; }
    explicit operator bool() const { return _name != 0; }
    void Reset() {
        if (_name != 0) {
            Deleter(_name);
            _name = 0;
        }
    }

private:
    GLuint _name = 0;
};

void DeleteBuffer(GLuint name);
void DeleteVertexArray(GLuint name);
void DeleteTexture(GLuint name);
void DeleteFramebuffer(GLuint name);
void DeleteRenderbuffer(GLuint name);
void DeleteProgram(GLuint name);

using Buffer = Handle<DeleteBuffer>;
using VertexArray = Handle<DeleteVertexArray>;
using Texture = Handle<DeleteTexture>;
using Framebuffer = Handle<DeleteFramebuffer>;
using Renderbuffer = Handle<DeleteRenderbuffer>;
using Program = Handle<DeleteProgram>;

Buffer CreateBuffer();
VertexArray CreateVertexArray();
Texture CreateTexture();
Framebuffer CreateFramebuffer();
Renderbuffer CreateRenderbuffer();

/// Compiles and links a program from GLSL ES 3.00 sources. Throws std::runtime_error with the
/// driver's log and `name` when a stage does not compile or the program does not link.
Program LinkProgram(const char* name, const char* vertexSource, const char* fragmentSource);

/// Drains the GL error queue; returns the first error, or GL_NO_ERROR.
GLenum TakeError();

} // namespace pulley::gl
