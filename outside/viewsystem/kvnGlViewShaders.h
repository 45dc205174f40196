#ifndef KVN_GL_VIEW_SHADERS_H
#define KVN_GL_VIEW_SHADERS_H

// The sources of the OpenGL view's programs: the lines' and triangles'
// vertex shader, the glyphs' instanced vertex shader, the widening of a
// segment both share, the fragment shader, and what the glyph program's
// sources start with on desktop OpenGL and on OpenGL ES; the glyph program.
#include <memory>

class QOpenGLContext;
class QOpenGLShaderProgram;

namespace kvnGlShaders
{
extern const char* const kWidenShader;
extern const char* const kVertexShader;
extern const char* const kGlyphVertexShader;
extern const char* const kFragmentShader;
extern const char* const kGlyphHeaderGl;
extern const char* const kGlyphHeaderEs;

// The glyph program's attribute locations.
enum GlyphAttribute
{
  kGlyphOrigin,
  kGlyphU,
  kGlyphV,
  kGlyphId,
  kGlyphWidth,
  kGlyphColor
};

// The glyph program where the context draws instances and reads float
// textures in vertex shaders (OpenGL 3.3, OpenGL ES 3.0); null elsewhere.
std::unique_ptr<QOpenGLShaderProgram> glyphProgram(QOpenGLContext& context);
} // namespace kvnGlShaders

#endif
