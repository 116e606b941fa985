// OpenGL entry points, looked up through SDL once a context exists.
#pragma once

#include <GL/glcorearb.h>

namespace gpu::gl {

// Keeps the OpenGL functions the device uses in one list, which is expanded with a different macro
// for each job: here to declare the pointers, in gl_api.cpp to define them and to look them up.
// Each entry pairs a pointer type with the function's name without its gl prefix, so a new
// function needs only a new entry. LoadFunctions must succeed while a context is current before a
// pointer is called. Every entry is required: one failed lookup makes LoadFunctions return false,
// and GlDevice::Open then deletes its context and fails.
#define ENG_GL_FUNCTIONS(X)                                          \
  X(PFNGLGETSTRINGPROC, GetString)                                   \
  X(PFNGLGETERRORPROC, GetError)                                     \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                               \
  X(PFNGLVIEWPORTPROC, Viewport)                                     \
  X(PFNGLSCISSORPROC, Scissor)                                       \
  X(PFNGLENABLEPROC, Enable)                                         \
  X(PFNGLDISABLEPROC, Disable)                                       \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                 \
  X(PFNGLCLEARDEPTHPROC, ClearDepth)                                 \
  X(PFNGLCLEARPROC, Clear)                                           \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                 \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                               \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                       \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                 \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                       \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)             \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)       \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)         \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                       \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                     \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)               \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                     \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)               \
  X(PFNGLGENTEXTURESPROC, GenTextures)                               \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                         \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                               \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                 \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                           \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                           \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                           \
  X(PFNGLFLUSHPROC, Flush)                                           \
  X(PFNGLFINISHPROC, Finish)                                         \
  X(PFNGLFENCESYNCPROC, FenceSync)                                   \
  X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                         \
  X(PFNGLDELETESYNCPROC, DeleteSync)                                 \
  X(PFNGLBLENDFUNCPROC, BlendFunc)                                   \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                   \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                   \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                 \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                             \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                       \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                 \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                       \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                 \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                           \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                 \
  X(PFNGLBUFFERDATAPROC, BufferData)                                 \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                           \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)               \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)       \
  X(PFNGLCREATESHADERPROC, CreateShader)                             \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                             \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                           \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                               \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                     \
  X(PFNGLDELETESHADERPROC, DeleteShader)                             \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                           \
  X(PFNGLATTACHSHADERPROC, AttachShader)                             \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                 \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                               \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                             \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                   \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                           \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                 \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                 \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                   \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                   \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                                   \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)

// Turns one entry into a declaration: X(PFNGLCLEARPROC, Clear) becomes "extern PFNGLCLEARPROC
// Clear;", which the device calls as gl::Clear, and the loader asks SDL for "glClear". The type in
// an entry must match the function named beside it, since the loader casts the looked-up address
// to that type and the compiler cannot check the pairing. The macro supplies the semicolon, so
// list entries stand side by side without separators.
#define ENG_GL_DECLARE(type, name) extern type name;
// Only declares the pointers; the extern keeps one shared set for the whole program, with its
// storage in gl_api.cpp. They start null, so a call made before LoadFunctions goes through a null
// pointer. The helper macro is dropped right after this use, but ENG_GL_FUNCTIONS has to stay
// defined, because gl_api.cpp expands it twice more.
ENG_GL_FUNCTIONS(ENG_GL_DECLARE)
#undef ENG_GL_DECLARE

// Looks every entry point up; false when one is missing.
bool LoadFunctions();

}  // namespace gpu::gl
