/*
 * Wraps the creation and deletion of GL object names and builds shader programs from source. The
 * delete functions take one name by value, the signature the Handle template needs, and the create
 * functions hand each new name straight to such a handle, so ownership starts there. LinkProgram
 * runs both stages through Compile, which returns a raw shader name for its caller to delete or
 * throws with the driver's log. A current GL context is needed throughout.
 */
#include "engine/platform/sdl/gl_objects.h"

#include <stdexcept>
#include <string>

namespace pulley::gl {

void DeleteBuffer(GLuint name) {
    glDeleteBuffers(1, &name);
}
void DeleteVertexArray(GLuint name) {
    glDeleteVertexArrays(1, &name);
}
void DeleteTexture(GLuint name) {
    glDeleteTextures(1, &name);
}
void DeleteFramebuffer(GLuint name) {
    glDeleteFramebuffers(1, &name);
}
void DeleteRenderbuffer(GLuint name) {
    glDeleteRenderbuffers(1, &name);
}
void DeleteProgram(GLuint name) {
    glDeleteProgram(name);
}

Buffer CreateBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return Buffer(name);
}
VertexArray CreateVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return VertexArray(name);
}
Texture CreateTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return Texture(name);
}
Framebuffer CreateFramebuffer() {
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return Framebuffer(name);
}
Renderbuffer CreateRenderbuffer() {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    return Renderbuffer(name);
}

namespace {

// The length GL reports counts the terminating null, so the buffer has room for the whole message.
// A shader without a log reports 0 and gives an empty string.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        glGetShaderInfoLog(shader, length, nullptr, log.data());
    }
    return log;
}

GLuint Compile(const char* name, GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log belongs to the shader object, so it is copied out before the delete.
        const std::string log = ShaderLog(shader);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("GL shader '") + name + "' (" +
                                 (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 ") does not compile: " + log);
    }
    return shader;
}

} // namespace

Program LinkProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The vertex shader is a bare name with no handle to release it, so it is deleted by hand
        // before the exception goes on.
        glDeleteShader(vertex);
        throw;
    }
    Program program(glCreateProgram());
    glAttachShader(program.Get(), vertex);
    glAttachShader(program.Get(), fragment);
    glLinkProgram(program.Get());
    // The program keeps the compiled stages; the shader objects can go now.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.Get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program.Get(), GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
        if (length > 0) {
            glGetProgramInfoLog(program.Get(), length, nullptr, log.data());
        }
        // Throwing destroys `program`, whose handle deletes the GL program.
        throw std::runtime_error(std::string("GL program '") + name + "' does not link: " + log);
    }
    return program;
}

GLenum TakeError() {
    // The first error is returned; later ones are read and dropped so that they are not blamed on
    // the next call that is checked.
    const GLenum first = glGetError();
    // Bounded: a lost context can report errors forever.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return first;
}

} // namespace pulley::gl
