// The OpenGL view's shader sources (kvnGlViewShaders.h).
#include "kvnGlViewShaders.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QSurfaceFormat>

namespace kvnGlShaders
{
// The widening of a segment into a quad of its width in pixels, shared by
// the lines' and the glyphs' vertex shaders.
extern const char* const kWidenShader = R"(
uniform mat4 uMvp;
uniform vec2 uHalfViewport;
uniform float uNearW;
uniform vec4 uOverride;
// The corner of the quad of the segment from p to q (clip space) at this
// end, on this side; off screen when the segment lies behind the near plane.
vec4 widened(vec4 p, vec4 q, float side, float end, float width)
{
  // Ends behind the near plane move along the segment onto it.
  if (p.w < uNearW && q.w < uNearW)
    return vec4(2.0, 2.0, 2.0, 1.0);
  if (p.w < uNearW)
    p = mix(p, q, (uNearW - p.w) / (q.w - p.w));
  else if (q.w < uNearW)
    q = mix(q, p, (uNearW - q.w) / (p.w - q.w));
  vec2 sp = p.xy / p.w * uHalfViewport;
  vec2 sq = q.xy / q.w * uHalfViewport;
  vec2 d = sq - sp;
  float len = length(d);
  vec2 dir = len > 1e-4 ? d / len : vec2(end > 0.5 ? -1.0 : 1.0, 0.0);
  vec2 across = vec2(-dir.y, dir.x);
  vec2 offset = (across * side - dir) * (0.5 * width);
  p.xy += offset / uHalfViewport * p.w;
  // Lines win depth ties against faces.
  p.z -= 2e-4 * p.w;
  return p;
}
)";

extern const char* const kVertexShader = R"(
attribute vec3 aPos;
attribute vec3 aOther;
attribute vec3 aNormal;
attribute float aSide;
attribute float aEnd;
attribute float aWidth;
attribute float aLit;
attribute vec4 aColor;
uniform vec3 uLight;
varying vec4 vColor;
void main()
{
  vec4 p = uMvp * vec4(aPos, 1.0);
  if (aWidth > 0.0)
    p = widened(p, uMvp * vec4(aOther, 1.0), aSide, aEnd, aWidth);
  vec4 color = uOverride.a > 0.0 ? uOverride : aColor;
  if (aLit > 0.5 && uOverride.a <= 0.0)
  {
    float f = 0.6;
    if (dot(aNormal, aNormal) > 1e-24)
      f = 0.3 + 0.7 * abs(dot(normalize(aNormal), uLight));
    color.rgb *= f;
  }
  vColor = color;
  gl_Position = p;
}
)";

// One glyph of a text per instance: vertex i draws corner i % 6 of the
// quad of segment i / 6 of the glyph's outline at the frame's level of
// detail, read from the glyph table; corners past its last segment fall
// off screen.
extern const char* const kGlyphVertexShader = R"(
in vec3 aOrigin;
in vec3 aU;
in vec3 aV;
in float aGlyph;
in float aWidth;
in vec4 aColor;
uniform int uLevel;
uniform highp sampler2D uSegments;
uniform highp sampler2D uGlyphs;
out vec4 vColor;
ivec2 texel(int i)
{
  return ivec2(i % 1024, i / 1024);
}
void main()
{
  vColor = uOverride.a > 0.0 ? uOverride : aColor;
  vec4 glyph = texelFetch(uGlyphs, texel(int(aGlyph) * 4 + uLevel), 0);
  int segment = gl_VertexID / 6;
  int k = gl_VertexID - segment * 6;
  if (segment >= int(glyph.y))
  {
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    return;
  }
  vec4 s = texelFetch(uSegments, texel(int(glyph.x) + segment), 0);
  bool atEnd = k == 2 || k >= 4;
  vec2 a = atEnd ? s.zw : s.xy;
  vec2 b = atEnd ? s.xy : s.zw;
  vec4 p = uMvp * vec4(aOrigin + aU * a.x + aV * a.y, 1.0);
  vec4 q = uMvp * vec4(aOrigin + aU * b.x + aV * b.y, 1.0);
  gl_Position = widened(p, q, (k == 0 || k == 4) ? 1.0 : -1.0, atEnd ? 1.0 : 0.0, aWidth);
}
)";

extern const char* const kFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 vColor;
uniform float uDash;
void main()
{
  if (uDash > 0.5 && mod(floor((gl_FragCoord.x + gl_FragCoord.y) / 4.0), 2.0) >= 1.0)
    discard;
  FRAG_COLOR = vColor;
}
)";

// What the glyph program's sources start with on desktop OpenGL and on OpenGL ES.
extern const char* const kGlyphHeaderGl = "#version 130\n#define FRAG_COLOR gl_FragColor\n";
extern const char* const kGlyphHeaderEs =
  "#version 300 es\nprecision highp float;\nprecision highp int;\n#define varying in\n"
  "out mediump vec4 fragColor;\n#define FRAG_COLOR fragColor\n";
} // namespace kvnGlShaders

// The glyph program and its vertex array where the context draws instances
// and reads float textures in vertex shaders (OpenGL 3.3, OpenGL ES 3.0).
std::unique_ptr<QOpenGLShaderProgram> kvnGlShaders::glyphProgram(QOpenGLContext& context)
{
  const QSurfaceFormat format = context.format();
  const bool es = context.isOpenGLES();
  if (format.version() < (es ? qMakePair(3, 0) : qMakePair(3, 3)))
    return nullptr;
  const QByteArray header = es ? kGlyphHeaderEs : kGlyphHeaderGl;
  std::unique_ptr<QOpenGLShaderProgram> program(new QOpenGLShaderProgram);
  if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, header + kWidenShader + kGlyphVertexShader) ||
      !program->addShaderFromSourceCode(QOpenGLShader::Fragment, header + kFragmentShader))
    return nullptr;
  program->bindAttributeLocation("aOrigin", kGlyphOrigin);
  program->bindAttributeLocation("aU", kGlyphU);
  program->bindAttributeLocation("aV", kGlyphV);
  program->bindAttributeLocation("aGlyph", kGlyphId);
  program->bindAttributeLocation("aWidth", kGlyphWidth);
  program->bindAttributeLocation("aColor", kGlyphColor);
  if (!program->link())
    return nullptr;
  return program;
}
