#ifndef KVN_GL_VIEW_SHADERS_H
#define KVN_GL_VIEW_SHADERS_H

// The sources of the OpenGL view's programs: the lines' and triangles'
// vertex shader, the glyphs' instanced vertex shader, the widening of a
// segment both share, the fragment shader, and what the glyph program's
// sources start with on desktop OpenGL and on OpenGL ES.
namespace kvnGlShaders
{
extern const char* const kWidenShader;
extern const char* const kVertexShader;
extern const char* const kGlyphVertexShader;
extern const char* const kFragmentShader;
extern const char* const kGlyphHeaderGl;
extern const char* const kGlyphHeaderEs;
} // namespace kvnGlShaders

#endif
