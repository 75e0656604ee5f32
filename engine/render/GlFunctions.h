#pragma once
// The OpenGL 3.3 core entry points the renderer uses, looked up through SDL once a context is
// current. Looked up rather than linked: the game then starts (and draws in software) on a machine
// whose GL libraries are missing or broken, and SDL picks the driver library it made the context
// with. Internal to engine/render.

#include <SDL_opengl.h>

namespace engine::gl {

// X(return type, name without "gl", parameter list)
#define WNX_GL_FUNCTIONS(X)                                                                                  \
    X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))                                                      \
    X(void, Scissor, (GLint, GLint, GLsizei, GLsizei))                                                       \
    X(void, Enable, (GLenum))                                                                                \
    X(void, Disable, (GLenum))                                                                               \
    X(void, Clear, (GLbitfield))                                                                             \
    X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                                \
    X(void, ClearDepth, (GLdouble))                                                                          \
    X(void, DepthMask, (GLboolean))                                                                          \
    X(void, ColorMask, (GLboolean, GLboolean, GLboolean, GLboolean))                                         \
    X(void, DepthFunc, (GLenum))                                                                             \
    X(void, BlendFuncSeparate, (GLenum, GLenum, GLenum, GLenum))                                             \
    X(void, CullFace, (GLenum))                                                                              \
    X(void, FrontFace, (GLenum))                                                                             \
    X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                             \
    X(void, PixelStorei, (GLenum, GLint))                                                                    \
    X(GLenum, GetError, ())                                                                                  \
    X(const GLubyte*, GetString, (GLenum))                                                                   \
    X(void, GenTextures, (GLsizei, GLuint*))                                                                 \
    X(void, DeleteTextures, (GLsizei, const GLuint*))                                                        \
    X(void, BindTexture, (GLenum, GLuint))                                                                   \
    X(void, ActiveTexture, (GLenum))                                                                         \
    X(void, TexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))        \
    X(void, TexParameteri, (GLenum, GLenum, GLint))                                                          \
    X(void, DrawElements, (GLenum, GLsizei, GLenum, const void*))                                            \
    X(void, DrawArrays, (GLenum, GLint, GLsizei))                                                            \
    X(void, GenBuffers, (GLsizei, GLuint*))                                                                  \
    X(void, DeleteBuffers, (GLsizei, const GLuint*))                                                         \
    X(void, BindBuffer, (GLenum, GLuint))                                                                    \
    X(void, BufferData, (GLenum, GLsizeiptr, const void*, GLenum))                                           \
    X(void, BufferSubData, (GLenum, GLintptr, GLsizeiptr, const void*))                                      \
    X(GLuint, CreateShader, (GLenum))                                                                        \
    X(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))                             \
    X(void, CompileShader, (GLuint))                                                                         \
    X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                                           \
    X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                          \
    X(void, DeleteShader, (GLuint))                                                                          \
    X(GLuint, CreateProgram, ())                                                                             \
    X(void, AttachShader, (GLuint, GLuint))                                                                  \
    X(void, BindAttribLocation, (GLuint, GLuint, const GLchar*))                                             \
    X(void, LinkProgram, (GLuint))                                                                           \
    X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                                          \
    X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                         \
    X(void, DeleteProgram, (GLuint))                                                                         \
    X(void, UseProgram, (GLuint))                                                                            \
    X(GLint, GetUniformLocation, (GLuint, const GLchar*))                                                    \
    X(void, Uniform1i, (GLint, GLint))                                                                       \
    X(void, Uniform1f, (GLint, GLfloat))                                                                     \
    X(void, Uniform3f, (GLint, GLfloat, GLfloat, GLfloat))                                                   \
    X(void, Uniform4f, (GLint, GLfloat, GLfloat, GLfloat, GLfloat))                                          \
    X(void, UniformMatrix3fv, (GLint, GLsizei, GLboolean, const GLfloat*))                                   \
    X(void, UniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))                                   \
    X(void, EnableVertexAttribArray, (GLuint))                                                               \
    X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))                   \
    X(void, GenVertexArrays, (GLsizei, GLuint*))                                                             \
    X(void, DeleteVertexArrays, (GLsizei, const GLuint*))                                                    \
    X(void, BindVertexArray, (GLuint))                                                                       \
    X(void, GenFramebuffers, (GLsizei, GLuint*))                                                             \
    X(void, DeleteFramebuffers, (GLsizei, const GLuint*))                                                    \
    X(void, BindFramebuffer, (GLenum, GLuint))                                                               \
    X(void, FramebufferRenderbuffer, (GLenum, GLenum, GLenum, GLuint))                                       \
    X(GLenum, CheckFramebufferStatus, (GLenum))                                                              \
    X(void, GenRenderbuffers, (GLsizei, GLuint*))                                                            \
    X(void, DeleteRenderbuffers, (GLsizei, const GLuint*))                                                   \
    X(void, BindRenderbuffer, (GLenum, GLuint))                                                              \
    X(void, RenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei))                                         \
    X(void, BlitFramebuffer, (GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum))

struct Functions {
#define WNX_GL_MEMBER(ret, name, params) ret(APIENTRY* name) params = nullptr;
    WNX_GL_FUNCTIONS(WNX_GL_MEMBER)
#undef WNX_GL_MEMBER
};

// Fills `out` from the current context; false with the first missing name in `missing`.
bool Load(Functions& out, const char*& missing);

} // namespace engine::gl
