// The OpenGL 3.3 core entry points the game uses, looked up once through the
// window's proc-address lookup and kept for the whole run. Types and constants
// come from the Khronos core header; nothing is linked against libGL symbols.
#pragma once

#include <GL/glcorearb.h>

#include <string>

#include "util/result.h"

namespace tk {

// X(name, return type, parameters) for every entry point, in one list so the
// struct and the loader cannot drift apart.
#define TK_GL_FUNCTIONS(X)                                                                       \
  X(GetString, const GLubyte*, (GLenum name))                                                    \
  X(Enable, void, (GLenum cap))                                                                  \
  X(Disable, void, (GLenum cap))                                                                 \
  X(DepthFunc, void, (GLenum func))                                                              \
  X(BlendFunc, void, (GLenum sfactor, GLenum dfactor))                                           \
  X(GenBuffers, void, (GLsizei n, GLuint * buffers))                                             \
  X(GenVertexArrays, void, (GLsizei n, GLuint * arrays))                                         \
  X(BindVertexArray, void, (GLuint array))                                                       \
  X(BindBuffer, void, (GLenum target, GLuint buffer))                                            \
  X(BufferData, void, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))          \
  X(VertexAttribPointer, void,                                                                   \
    (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* p)) \
  X(EnableVertexAttribArray, void, (GLuint index))                                               \
  X(CreateShader, GLuint, (GLenum type))                                                         \
  X(ShaderSource, void, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length)) \
  X(CompileShader, void, (GLuint shader))                                                        \
  X(GetShaderiv, void, (GLuint shader, GLenum pname, GLint * params))                            \
  X(GetShaderInfoLog, void, (GLuint shader, GLsizei size, GLsizei * length, GLchar * log))       \
  X(CreateProgram, GLuint, (void))                                                               \
  X(AttachShader, void, (GLuint program, GLuint shader))                                         \
  X(LinkProgram, void, (GLuint program))                                                         \
  X(GetProgramiv, void, (GLuint program, GLenum pname, GLint * params))                          \
  X(GetProgramInfoLog, void, (GLuint program, GLsizei size, GLsizei * length, GLchar * log))     \
  X(DetachShader, void, (GLuint program, GLuint shader))                                         \
  X(DeleteShader, void, (GLuint shader))                                                         \
  X(UseProgram, void, (GLuint program))                                                          \
  X(GetUniformLocation, GLint, (GLuint program, const GLchar* name))                             \
  X(Uniform1i, void, (GLint location, GLint v0))                                                 \
  X(ActiveTexture, void, (GLenum texture))                                                       \
  X(GenTextures, void, (GLsizei n, GLuint * textures))                                           \
  X(DeleteTextures, void, (GLsizei n, const GLuint* textures))                                   \
  X(BindTexture, void, (GLenum target, GLuint texture))                                          \
  X(TexImage2D, void,                                                                            \
    (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, \
     GLenum format, GLenum type, const void* pixels))                                            \
  X(TexParameteri, void, (GLenum target, GLenum pname, GLint param))                             \
  X(TexSubImage2D, void,                                                                         \
    (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,    \
     GLenum format, GLenum type, const void* pixels))                                            \
  X(GenFramebuffers, void, (GLsizei n, GLuint * framebuffers))                                   \
  X(BindFramebuffer, void, (GLenum target, GLuint framebuffer))                                  \
  X(FramebufferTexture2D, void,                                                                  \
    (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level))           \
  X(CheckFramebufferStatus, GLenum, (GLenum target))                                             \
  X(DeleteFramebuffers, void, (GLsizei n, const GLuint* framebuffers))                           \
  X(Viewport, void, (GLint x, GLint y, GLsizei width, GLsizei height))                           \
  X(ClearColor, void, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                              \
  X(Clear, void, (GLbitfield mask))                                                              \
  X(DrawElements, void, (GLenum mode, GLsizei count, GLenum type, const void* indices))          \
  X(DrawArrays, void, (GLenum mode, GLint first, GLsizei count))                                 \
  X(ReadPixels, void,                                                                            \
    (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels))  \
  X(Finish, void, (void))                                                                        \
  X(Flush, void, (void))

// One function pointer for each entry of TK_GL_FUNCTIONS. A default-constructed table is all null
// and must not be called; gl::load hands one out only after every lookup gave a non-null address,
// so code holding a table from an ok result needs no null check per call. The struct owns nothing:
// a copy duplicates addresses, and destroying it releases no GL object. The calls carry no context
// argument, so they act on whichever context is current on the calling thread. A context must
// already be current when gl::load runs, since it calls GetString through the new table.
struct GlFunctions {
// Turns a list entry into a member that starts as null: X(Enable, void, (GLenum cap)) becomes
// void(APIENTRY* Enable)(GLenum cap) = nullptr. The parameter list keeps its own parentheses in
// the entry, so its commas do not split the macro argument: BlendFunc has two parameters but still
// passes exactly three arguments to X. APIENTRY is the calling convention of the GL entry points
// and has to agree with the cast in gl::load; where it differs from the compiler's default, as on
// 32-bit Windows, a pointer type without it would not match the function being called.
#define TK_GL_MEMBER(name, ret, params) ret(APIENTRY* name) params = nullptr;
  // Members follow the list's order, and gl::load walks the same list, so GetString is looked up
  // first and Flush last. To add an entry point, add a line to the list, with the name lacking its
  // gl prefix: BindBuffer is looked up as glBindBuffer. A misspelt name still compiles and shows
  // up only as an error from gl::load, even if nothing calls it. A wrong signature is not caught
  // at all, because reinterpret_cast accepts any function type, so copy it exactly from the
  // Khronos header. Every entry is mandatory: an optional extension listed here would make loading
  // fail on drivers that lack it.
  TK_GL_FUNCTIONS(TK_GL_MEMBER)
#undef TK_GL_MEMBER
};

namespace gl {

using ProcLookup = void* (*)(const char* name);

// Looks up every entry point ("gl" + name). An error names the first one
// missing, or says the context's version text is unreadable (no usable context).
Result<GlFunctions> load(ProcLookup lookup);

}  // namespace gl
}  // namespace tk
