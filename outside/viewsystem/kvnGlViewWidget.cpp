#include "kvnGlViewWidget.h"
#include "kvnGlViewPool.h"
#include "kvnGlViewShaders.h"

#include "OdGiGeometrySimplifier.h"
#include "OdGsDevice.h"
#include "OdGsRecordStyle.h"
#include "OdGsTextGlyphs.h"
#include "OdGsViewImpl.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLExtraFunctions>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QPainter>
#include <QSurfaceFormat>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

using namespace kvnGlShaders;

namespace
{
// One vertex of a triangle or of a line quad. Triangles: pos is the vertex,
// width 0. Line quads: pos is this end, other the far end, side and end say
// which corner this is; the shader widens the segment to width pixels.
struct Vertex
{
  float pos[3];
  float other[3];
  float normal[3];
  float side;
  float end;
  float width;
  float lit;  // 1: the colour is lit by the light; 0: shown as it is
  GLubyte color[4];
};

enum Attribute
{
  kPos,
  kOther,
  kNormal,
  kSide,
  kEnd,
  kWidth,
  kLit,
  kColor
};

// Glyph outlines and their levels live in textures this many texels wide (as in the shader).
constexpr int kTableWidth = 1024;
// The glyphs of long texts are left out off screen in chunks of this many.
constexpr GLsizei kGlyphChunk = 256;

// One glyph of a text drawn: its outline's point (x, y) lies at
// origin + u * x + v * y (relative to the frame's origin).
struct GlyphInstance
{
  float origin[3];
  float u[3];
  float v[3];
  float glyph;
  float width;
  GLubyte color[4];
};

// The glyphs seen so far, every level of each as segments, for the glyph program's
// textures: (x0, y0, x1, y1) per segment, and per glyph and level (first segment, count).
struct GlyphTable
{
  // Four texels of four floats a glyph, one per level, as the shader reads them.
  static_assert(OdGsGlyphOutline::kLevels == 4, "the glyph shader reads four levels a glyph");
  static constexpr size_t kGlyphFloats = 4 * OdGsGlyphOutline::kLevels;
  std::vector<float> segments, levels;
  std::vector<const OdGsGlyphOutline*> glyphs;  // by id
  bool dirty = false;
  GLuint segmentTexture = 0, levelTexture = 0;

  void add(const OdGsGlyphOutline& glyph)
  {
    if (glyph.id < glyphs.size() && glyphs[glyph.id])
      return;
    if (glyph.id >= glyphs.size())
    {
      glyphs.resize(glyph.id + 1, nullptr);
      levels.resize(size_t(glyph.id + 1) * kGlyphFloats, 0.0f);
    }
    glyphs[glyph.id] = &glyph;
    for (int k = 0; k < OdGsGlyphOutline::kLevels; ++k)
    {
      const OdGsGlyphOutline::Level& level = glyph.levels[k];
      float* pLevel = &levels[size_t(glyph.id) * kGlyphFloats + size_t(k) * 4];
      pLevel[0] = float(segments.size() / 4);
      std::uint32_t from = 0;
      for (std::uint32_t end : level.loopEnds)
      {
        // Closed, but a loop of two points is one stroke.
        for (std::uint32_t i = from; i < (end - from > 2 ? end : from + 1); ++i)
        {
          const OdGsGlyphOutline::Point& a = level.points[i];
          const OdGsGlyphOutline::Point& b = level.points[i + 1 < end ? i + 1 : from];
          segments.insert(segments.end(), {a.x, a.y, b.x, b.y});
        }
        from = end;
      }
      pLevel[1] = float(segments.size() / 4) - pLevel[0];
    }
    dirty = true;
  }

  static GLsizei segmentsOf(const OdGsGlyphOutline& glyph, int level)
  {
    GLsizei n = 0;
    std::uint32_t from = 0;
    for (std::uint32_t end : glyph.levels[level].loopEnds)
    {
      n += end - from > 2 ? GLsizei(end - from) : 1;
      from = end;
    }
    return n;
  }

  // The textures brought up to date; false when they would be larger than the context allows.
  bool upload(QOpenGLFunctions& gl)
  {
    if (!dirty)
      return true;
    GLint maxSize = 0;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const auto put = [&](GLuint& texture, std::vector<float>& texels) {
      const size_t rows = std::max<size_t>(1, (texels.size() / 4 + kTableWidth - 1) / kTableWidth);
      if (rows > size_t(maxSize) || maxSize < kTableWidth)
        return false;
      std::vector<float> padded(rows * kTableWidth * 4, 0.0f);
      std::copy(texels.begin(), texels.end(), padded.begin());
      if (!texture)
        gl.glGenTextures(1, &texture);
      gl.glBindTexture(GL_TEXTURE_2D, texture);
      gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kTableWidth, GLsizei(rows), 0, GL_RGBA, GL_FLOAT, padded.data());
      return true;
    };
    if (!put(segmentTexture, segments) || !put(levelTexture, levels))
      return false;
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    dirty = false;
    return true;
  }

  // The textures went with their context: made again at the next upload.
  void forgetTextures(QOpenGLFunctions* pGl)
  {
    if (pGl && segmentTexture)
      pGl->glDeleteTextures(1, &segmentTexture);
    if (pGl && levelTexture)
      pGl->glDeleteTextures(1, &levelTexture);
    segmentTexture = levelTexture = 0;
    dirty = true;
  }
};

// Combines values into a 64-bit fingerprint.
struct Hasher
{
  OdUInt64 h = 0xcbf29ce484222325ull;
  void word(OdUInt64 v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }
  void real(double d)
  {
    OdUInt64 v;
    std::memcpy(&v, &d, sizeof v);
    word(v);
  }
};

// What one frame draws with: camera-free settings a node's buffer depends on.
struct FrameSettings
{
  OdGsModeStyle mode;
  QRgb background = 0;
  double lwScale = 0.0;
  double deviation = 0.0;
  OdGePoint3d origin;  // vertices are relative to it

  // The settings that decide a buffer's vertices, with the device's palette.
  OdUInt64 key(const OdGsDevice* pDevice) const
  {
    Hasher h;
    h.word(OdUInt64(mode.mode + 8));
    h.word(background);
    h.real(lwScale);
    int n = 0;
    const ODCOLORREF* pPalette = pDevice ? pDevice->getLogicalPalette(n) : nullptr;
    for (int i = 0; pPalette && i < n; ++i)
      h.word(pPalette[i]);
    return h.h;
  }
};

// An xline or ray: drawn each frame out to the edges of the view.
struct InfiniteLine
{
  OdGePoint3d base;
  OdGeVector3d direction;  // unit
  bool ray = false;
  QRgb color = 0;
  float width = 1.0f;
};

// Turns a node's recording into vertices, with the bitmap device's choices
// of what is filled, lit or an edge in each render mode. Without a depth
// test everything stays in drawing order; with one, faces go to their own
// list so that they can be pushed back behind the lines on their edges.
class NodeBuilder : public OdGiGeometrySimplifier
{
public:
  // With pGlyphs, texts become instances of the table's glyphs there;
  // without, their outlines become lines at the frame's level of detail.
  NodeBuilder(const FrameSettings& frame, OdGsRecordStyleResolver& styles, std::vector<Vertex>& out,
              std::vector<Vertex>* pFaces, std::vector<InfiniteLine>& infinite,
              std::vector<GlyphInstance>* pGlyphs = nullptr, GlyphTable* pTable = nullptr)
      : m_frame(frame), m_styles(styles), m_out(out), m_faces(pFaces ? *pFaces : out), m_infinite(infinite),
        m_pGlyphs(pGlyphs), m_pTable(pTable)
  {
    setDeviation(frame.deviation);
  }

  void build(const OdGsNode& node)
  {
    m_pNode = &node;
    process(node.recording());
    m_pNode = nullptr;
  }

  bool hasCurves() const { return m_curves; }
  // The largest world length of a glyph unit among the node's texts, and
  // per level the most segments a glyph of them has.
  double glyphUnit() const { return m_glyphUnit; }
  // Each text's stroke (odgsTextStroke), for its glyphs' coarsest level.
  const std::vector<GlyphInstance>& strokes() const { return m_strokes; }
  const GLsizei* glyphSegments() const { return m_glyphSegments; }

protected:
  void onRecordTraits(const OdGiTraitsData& traits, const OdGiRecord& record) override
  {
    const OdGsRecordStyle s = m_styles.style(*m_pNode, traits, record);
    m_skip = !s.visible;
    m_color = s.color;
    m_width = float(s.width);
    m_fill = s.filled;
    switch (record.kind)
    {
    case OdGiRecord::kShell:
    case OdGiRecord::kMesh:
      setShellOutput(m_frame.mode.shellFaces(m_fill) && !m_skip, m_frame.mode.shellEdges(m_fill) && !m_skip);
      break;
    case OdGiRecord::kCircle:
    case OdGiRecord::kCircularArc:
    case OdGiRecord::kEllipArc:
    case OdGiRecord::kNurbs:
      m_curves = true;
      break;
    default:
      break;
    }
    if (m_skip)
      return;
    if (record.kind == OdGiRecord::kText)
      text(record);
    else if ((record.kind == OdGiRecord::kXline || record.kind == OdGiRecord::kRay) && record.points.size() >= 2)
    {
      OdGeVector3d d = record.points[1] - record.points[0];
      if (!d.isZeroLength())
        m_infinite.push_back({record.points[0], d.normal(), record.kind == OdGiRecord::kRay, m_color, m_width});
    }
  }

  void polylineOut(OdInt32 numPoints, const OdGePoint3d* vertexList) override
  {
    if (m_skip || numPoints <= 0 || !vertexList)
      return;
    lines(vertexList, numPoints);
  }
  using OdGiGeometrySimplifier::polylineOut;

  void triangleOut(const OdInt32* indices, const OdGeVector3d* pNormal) override
  {
    const OdGePoint3d* pts = vertexDataList();
    if (m_skip || !pts)
      return;
    const OdGePoint3d& a = pts[indices[0]];
    const OdGeVector3d face = pNormal ? *pNormal : (pts[indices[1]] - a).crossProduct(pts[indices[2]] - a);
    const OdGsModeStyle::FaceLook look = m_frame.mode.faceLook(m_fill);
    const QRgb color = look == OdGsModeStyle::kBackground ? m_frame.background : m_color;
    const bool lit = look == OdGsModeStyle::kLit;
    const OdGiVertexData* pVertexData = vertexData();
    const bool perVertex = lit && m_frame.mode.gouraud && pVertexData && pVertexData->normals();
    for (int k = 0; k < 3; ++k)
      triangleVertex(pts[indices[k]], perVertex ? pVertexData->normals()[indices[k]] : face, color, lit);
  }

private:
  void text(const OdGiRecord& record)
  {
    // The glyphs go into instances or outlines as they are placed: a long
    // text's are never all held at once.
    OdGsPlacedGlyph first, last;
    bool any = false;
    int level = 0;
    // A long text's instances made room for at once, not by doubling.
    const size_t characters = record.text ? size_t(std::max(record.text->text.getLength(), 0)) : 0;
    if (m_pGlyphs && m_pGlyphs->capacity() - m_pGlyphs->size() < characters)
      m_pGlyphs->reserve(std::max(2 * m_pGlyphs->size(), m_pGlyphs->size() + characters));
    const bool placed = record.text && !record.text->text.isEmpty() &&
                        odgsForEachTextGlyph(*record.text, [&](const OdGsPlacedGlyph& g) {
      if (!any)
      {
        first = g;
        // Built for this zoom, like curves.
        if (!m_pGlyphs)
          level = odgsGlyphLevel(std::max(g.u.length(), g.v.length()) / std::max(2.0 * m_frame.deviation, 1e-300));
      }
      any = true;
      last = g;
      if (m_pGlyphs)
      {
        m_glyphUnit = std::max(m_glyphUnit, std::max(g.u.length(), g.v.length()));
        for (int k = 0; k < OdGsGlyphOutline::kLevels; ++k)
          m_glyphSegments[k] = std::max(m_glyphSegments[k], GlyphTable::segmentsOf(*g.pGlyph, k));
        m_pGlyphs->push_back(instance(g));
      }
      else if (level != OdGsGlyphOutline::kLevels - 1)
        outline(g, level);
    });
    if (!placed || !any)
    {
      // No glyphs: the text's box.
      std::vector<std::vector<OdGePoint3d>> loops;
      odgsTextOutlines(record, loops);
      for (std::vector<OdGePoint3d>& loop : loops)
      {
        loop.push_back(loop.front());
        lines(loop.data(), int(loop.size()));
      }
      return;
    }
    const OdGsPlacedGlyph stroke = odgsTextStroke(first, last);
    if (m_pGlyphs)
      m_strokes.push_back(instance(stroke));
    else
    {
      m_curves = true;
      if (level == OdGsGlyphOutline::kLevels - 1)
        outline(stroke, level);
    }
  }

  // A glyph's outline at the level as lines; a loop of two points is one stroke.
  void outline(const OdGsPlacedGlyph& g, int k)
  {
    const OdGsGlyphOutline::Level& level = g.pGlyph->levels[k];
    std::uint32_t from = 0;
    for (std::uint32_t end : level.loopEnds)
    {
      m_loop.clear();
      for (std::uint32_t i = from; i <= (end - from > 2 ? end : end - 1); ++i)
      {
        const OdGsGlyphOutline::Point& p = level.points[i < end ? i : from];
        m_loop.push_back(g.origin + g.u * p.x + g.v * p.y);
      }
      lines(m_loop.data(), int(m_loop.size()));
      from = end;
    }
  }

  GlyphInstance instance(const OdGsPlacedGlyph& g)
  {
    m_pTable->add(*g.pGlyph);
    GlyphInstance instance{};
    const OdGeVector3d o = g.origin - m_frame.origin;
    const OdGeVector3d* axes[3] = {&o, &g.u, &g.v};
    float* fields[3] = {instance.origin, instance.u, instance.v};
    for (int a = 0; a < 3; ++a)
    {
      fields[a][0] = float(axes[a]->x);
      fields[a][1] = float(axes[a]->y);
      fields[a][2] = float(axes[a]->z);
    }
    instance.glyph = float(g.pGlyph->id);
    instance.width = std::max(1.0f, m_width);
    instance.color[0] = GLubyte(qRed(m_color));
    instance.color[1] = GLubyte(qGreen(m_color));
    instance.color[2] = GLubyte(qBlue(m_color));
    instance.color[3] = GLubyte(qAlpha(m_color));
    return instance;
  }

  static void setColor(Vertex& v, QRgb c)
  {
    v.color[0] = GLubyte(qRed(c));
    v.color[1] = GLubyte(qGreen(c));
    v.color[2] = GLubyte(qBlue(c));
    v.color[3] = GLubyte(qAlpha(c));
  }

  void triangleVertex(const OdGePoint3d& world, const OdGeVector3d& n, QRgb color, bool lit)
  {
    const OdGeVector3d p = world - m_frame.origin;
    Vertex v{};
    v.pos[0] = v.other[0] = float(p.x);
    v.pos[1] = v.other[1] = float(p.y);
    v.pos[2] = v.other[2] = float(p.z);
    v.normal[0] = float(n.x);
    v.normal[1] = float(n.y);
    v.normal[2] = float(n.z);
    v.lit = lit ? 1.0f : 0.0f;
    setColor(v, color);
    m_faces.push_back(v);
  }

  void corner(const OdGePoint3d& from, const OdGePoint3d& to, float side, float end, float width)
  {
    const OdGeVector3d p = from - m_frame.origin, q = to - m_frame.origin;
    Vertex v{};
    v.pos[0] = float(p.x);
    v.pos[1] = float(p.y);
    v.pos[2] = float(p.z);
    v.other[0] = float(q.x);
    v.other[1] = float(q.y);
    v.other[2] = float(q.z);
    v.side = side;
    v.end = end;
    v.width = width;
    setColor(v, m_color);
    m_out.push_back(v);
  }

  // Two triangles per segment; a polyline of one repeated point is a dot.
  void lines(const OdGePoint3d* pts, int n)
  {
    bool dot = true;
    for (int i = 1; i < n && dot; ++i)
      dot = pts[i].isEqualTo(pts[0], OdGeTol(1e-12));
    if (dot)
    {
      segment(pts[0], pts[0], std::max(1.0f, m_width));
      return;
    }
    for (int i = 0; i + 1 < n; ++i)
      segment(pts[i], pts[i + 1], std::max(1.0f, m_width));
  }

  void segment(const OdGePoint3d& p, const OdGePoint3d& q, float width)
  {
    corner(p, q, 1.0f, 0.0f, width);
    corner(p, q, -1.0f, 0.0f, width);
    corner(q, p, -1.0f, 1.0f, width);
    corner(p, q, -1.0f, 0.0f, width);
    corner(q, p, 1.0f, 1.0f, width);
    corner(q, p, -1.0f, 1.0f, width);
  }

  const FrameSettings& m_frame;
  OdGsRecordStyleResolver& m_styles;
  std::vector<Vertex>& m_out;
  std::vector<Vertex>& m_faces;
  std::vector<InfiniteLine>& m_infinite;
  std::vector<GlyphInstance>* m_pGlyphs;
  GlyphTable* m_pTable;
  std::vector<OdGePoint3d> m_loop;
  std::vector<GlyphInstance> m_strokes;
  double m_glyphUnit = 0.0;
  GLsizei m_glyphSegments[OdGsGlyphOutline::kLevels] = {};
  const OdGsNode* m_pNode = nullptr;
  bool m_skip = false, m_fill = false, m_curves = false;
  QRgb m_color = 0;
  float m_width = 1.0f;
};

// The fingerprint of what a node's buffer is built from: the node's
// recording (by its generation), the frame's settings, and the layers its
// records resolved their styles through as they are now.
OdUInt64 nodeFingerprint(const OdGsNode& node, const std::vector<OdDbStub*>& layers, OdGsRecordStyleResolver& styles,
                         OdUInt64 frameKey)
{
  Hasher h;
  h.word(frameKey);
  h.word(node.generation());
  for (OdDbStub* id : layers)
  {
    const OdGsLayerStyle& layer = styles.layer(id);
    h.word(OdUInt64(reinterpret_cast<std::uintptr_t>(id)));
    h.word(OdUInt64(layer.color.color()) | (OdUInt64(OdUInt16(layer.lineWeight)) << 32) | (OdUInt64(layer.visible) << 48));
  }
  return h.h;
}

QMatrix4x4 toQMatrix(const OdGeMatrix3d& m)
{
  float rows[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      rows[r * 4 + c] = float(m.entry[r][c]);
  return QMatrix4x4(rows);
}
}

// ---- cache -----------------------------------------------------------------------------

struct kvnGlViewWidget::Cache
{
  // The elements of many nodes share a few large buffers (or all are built
  // again when most of them is stale).
  using Page = kvnGlViewPool::Page;
  using Range = kvnGlViewPool::Range;
  using Pool = kvnGlViewPool;

  struct Entry
  {
    OdUInt64 fingerprint = 0;
    std::vector<OdDbStub*> layers;  // the layers the buffer's styles came through
    bool built = false;
    Range vertices;
    GLsizei faces = 0;  // with a depth test: the faces come first, then the lines
    Range glyphs;       // the glyphs of its texts
    Range strokes;      // a stroke per text, for the coarsest level
    OdGeExtents3d box;  // the node's, for leaving out glyphs off screen
    std::vector<OdGeExtents3d> glyphBoxes;  // of each kGlyphChunk glyphs, where it has more
    double glyphUnit = 0.0;
    GLsizei glyphSegments[OdGsGlyphOutline::kLevels] = {};
    std::vector<InfiniteLine> infinite;
    double deviation = 0.0;
    bool curves = false;
    bool coarse = false;  // built off screen: its curves at the fewest segments until it shows
    OdUInt32 frame = 0;
  };

  std::unique_ptr<QOpenGLShaderProgram> program, glyphProgram;
  std::unordered_map<const OdGsNode*, Entry> entries;
  Pool vertexPool{GLsizei(sizeof(Vertex)), 1 << 18};
  Pool glyphPool{GLsizei(sizeof(GlyphInstance)), 1 << 16};
  Pool strokePool{GLsizei(sizeof(GlyphInstance)), 1 << 16};
  GlyphTable glyphTable;
  GLuint glyphArray = 0;      // the vertex array of the glyph program's instances
  bool sharedGlyphs = false;  // texts drawn as instances of the table's glyphs
  bool glyphsAllowed = true;
  int drawCalls = 0;
  GLuint dynamicBuffer = 0;
  OdUInt32 frame = 0;
  int built = 0;
  std::unordered_set<OdDbStub*> highlighted;
  QColor highlightColor = QColor(30, 144, 255);
  std::vector<Vertex> scratch, lineScratch;
  std::vector<GlyphInstance> glyphScratch;
  OdGePoint3d origin;
  bool originSet = false;

  struct Runs;
  struct GlyphRuns;
  struct Frame;
  // The view's models brought up to date and drawn with the view's camera.
  void drawFrame(kvnGlViewWidget& widget, OdGsViewImpl& view, OdGsDevice* pDevice, QRgb background);
  // Buffers of nodes not drawn this frame given back; true when most of what
  // the buffers hold was stale and every node is to be built again.
  bool releaseStale(QOpenGLFunctions& gl);
  // Every node built again at the next frame, into fresh buffers.
  void rebuildAll(QOpenGLFunctions& gl);
};

kvnGlViewWidget::kvnGlViewWidget(ViewSource source, QWidget* parent)
    : QOpenGLWidget(parent), m_source(std::move(source)), m_pCache(new Cache)
{
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setDepthBufferSize(24);
  format.setSamples(0);
  setFormat(format);
  // The parent (the drawing widget) takes the mouse, the wheel and the keys.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

kvnGlViewWidget::~kvnGlViewWidget()
{
  if (context())
  {
    // The context outlives this part of the widget; its goodbye must not reach it.
    disconnect(context(), nullptr, this, nullptr);
    makeCurrent();
    releaseGl();
    doneCurrent();
  }
}

void kvnGlViewWidget::setOverlayPainter(std::function<void(QPainter&)> painter)
{
  m_overlay = std::move(painter);
  update();
}

void kvnGlViewWidget::setHighlighted(const std::vector<OdDbStub*>& ids, const QColor& color)
{
  m_pCache->highlighted = std::unordered_set<OdDbStub*>(ids.begin(), ids.end());
  m_pCache->highlightColor = color;
  update();
}

int kvnGlViewWidget::nodeBufferCount() const { return int(m_pCache->entries.size()); }

int kvnGlViewWidget::buffersBuilt() const { return m_pCache->built; }

int kvnGlViewWidget::sharedBufferCount() const
{
  int n = 0;
  for (const Cache::Pool* pPool : {&m_pCache->vertexPool, &m_pCache->glyphPool, &m_pCache->strokePool})
    for (const Cache::Page& page : pPool->pages)
      n += page.buffer != 0;
  return n;
}

int kvnGlViewWidget::drawCalls() const { return m_pCache->drawCalls; }

int kvnGlViewWidget::bufferUploads() const
{
  return m_pCache->vertexPool.uploads() + m_pCache->glyphPool.uploads() + m_pCache->strokePool.uploads();
}

qint64 kvnGlViewWidget::bufferBytesHeld() const
{
  const auto held = [](const Cache::Pool& pool) { return qint64(pool.live) * pool.elementSize; };
  return held(m_pCache->vertexPool) + held(m_pCache->glyphPool) + held(m_pCache->strokePool);
}

int kvnGlViewWidget::framesPainted() const { return int(m_pCache->frame); }

void kvnGlViewWidget::setSharedGlyphs(bool allowed)
{
  m_pCache->glyphsAllowed = allowed;
  if (context())
  {
    makeCurrent();
    m_pCache->sharedGlyphs = allowed && m_pCache->glyphProgram && m_pCache->glyphArray;
    m_pCache->rebuildAll(*this);
    doneCurrent();
  }
  update();
}

bool kvnGlViewWidget::drawsSharedGlyphs() const { return m_pCache->sharedGlyphs; }

void kvnGlViewWidget::releaseGl()
{
  m_pCache->vertexPool.clear(*this);
  m_pCache->glyphPool.clear(*this);
  m_pCache->strokePool.clear(*this);
  m_pCache->entries.clear();
  if (m_pCache->dynamicBuffer)
    glDeleteBuffers(1, &m_pCache->dynamicBuffer);
  m_pCache->dynamicBuffer = 0;
  m_pCache->glyphTable.forgetTextures(this);
  if (m_pCache->glyphArray && context())
    context()->extraFunctions()->glDeleteVertexArrays(1, &m_pCache->glyphArray);
  m_pCache->glyphArray = 0;
  m_pCache->sharedGlyphs = false;
  m_pCache->program.reset();
  m_pCache->glyphProgram.reset();
}

void kvnGlViewWidget::initializeGL()
{
  initializeOpenGLFunctions();
  // A new top-level window gives the widget a new context: buffers go with the old one.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
          [this]() {
            makeCurrent();
            releaseGl();
            doneCurrent();
          },
          Qt::UniqueConnection);
  m_failed = false;
  std::unique_ptr<QOpenGLShaderProgram> program(new QOpenGLShaderProgram);
  bool ok = program->addShaderFromSourceCode(QOpenGLShader::Vertex, QByteArray(kWidenShader) + kVertexShader) &&
            program->addShaderFromSourceCode(QOpenGLShader::Fragment,
                                             QByteArray("#define FRAG_COLOR gl_FragColor\n") + kFragmentShader);
  if (ok)
  {
    program->bindAttributeLocation("aPos", kPos);
    program->bindAttributeLocation("aOther", kOther);
    program->bindAttributeLocation("aNormal", kNormal);
    program->bindAttributeLocation("aSide", kSide);
    program->bindAttributeLocation("aEnd", kEnd);
    program->bindAttributeLocation("aWidth", kWidth);
    program->bindAttributeLocation("aLit", kLit);
    program->bindAttributeLocation("aColor", kColor);
    ok = program->link();
  }
  if (!ok)
  {
    qWarning("kvnViewSystem: the OpenGL view's shaders failed: %s", qPrintable(program->log()));
    m_failed = true;
    return;
  }
  m_pCache->program = std::move(program);
  glGenBuffers(1, &m_pCache->dynamicBuffer);
  // Without the glyph program, texts are lines in their nodes' vertices.
  m_pCache->glyphProgram = glyphProgram(*context());
  if (m_pCache->glyphProgram)
  {
    QOpenGLExtraFunctions& gl = *context()->extraFunctions();
    gl.glGenVertexArrays(1, &m_pCache->glyphArray);
    gl.glBindVertexArray(m_pCache->glyphArray);
    for (GLuint a = kGlyphOrigin; a <= kGlyphColor; ++a)
    {
      gl.glEnableVertexAttribArray(a);
      gl.glVertexAttribDivisor(a, 1);
    }
    gl.glBindVertexArray(0);
  }
  m_pCache->sharedGlyphs = m_pCache->glyphsAllowed && m_pCache->glyphProgram && m_pCache->glyphArray;
}

namespace
{
void bindVertices(QOpenGLFunctions& gl)
{
  const GLsizei stride = sizeof(Vertex);
  gl.glVertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, pos)));
  gl.glVertexAttribPointer(kOther, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, other)));
  gl.glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  gl.glVertexAttribPointer(kSide, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, side)));
  gl.glVertexAttribPointer(kEnd, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, end)));
  gl.glVertexAttribPointer(kWidth, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, width)));
  gl.glVertexAttribPointer(kLit, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, lit)));
  gl.glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
}

// Eye-space depth range [zMin, zMax] (z towards the camera) of a world box.
void depthRange(const OdGeExtents3d& ext, const OdGeMatrix3d& viewing, double& zMin, double& zMax)
{
  zMin = 1e300, zMax = -1e300;
  const OdGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
  for (int k = 0; k < 8; ++k)
  {
    const OdGePoint3d p((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
    const double z = (viewing * p).z;
    zMin = std::min(zMin, z);
    zMax = std::max(zMax, z);
  }
}

// The models brought up to date as the view's own update does, without its
// device rendering a frame. Drawables added without a model are recorded
// anew each time.
std::vector<OdGsModelImpl*> updatedModels(OdGsViewImpl& view)
{
  bool ownModel = false;
  for (const OdGsViewImpl::Added& added : view.addedDrawables())
    ownModel = ownModel || !added.pModel;
  const std::vector<OdGsModelImpl*> models = view.models();
  if (ownModel && !models.empty())
    models.back()->invalidate(OdGsModel::kInvalidateAll);
  for (OdGsModelImpl* pModel : models)
  {
    pModel->setContext(view.userGiContext());
    pModel->update();
  }
  return models;
}

// The depth of a frame: the drawing's box in eye space, with room around it,
// as the clip matrix of the view's projection.
struct FrameDepth
{
  OdGeExtents3d ext;
  OdGeMatrix3d clip;
  float nearW = -1e30f;
  double reachBase = 0.0;
};

FrameDepth frameDepth(OdGsViewImpl& view, const std::vector<OdGsModelImpl*>& models, const OdGeMatrix3d& viewing,
                      const OdGeMatrix3d& projection)
{
  FrameDepth depth;
  OdGeExtents3d& ext = depth.ext;
  for (OdGsModelImpl* pModel : models)
  {
    const OdGeExtents3d e = pModel->extents();
    if (e.isValidExtents())
      ext.addExt(e);
  }
  double zMin = -1.0, zMax = 1.0;
  if (ext.isValidExtents())
    depthRange(ext, viewing, zMin, zMax);
  const double reachBase = 4.0 * (view.fieldWidth() + view.fieldHeight());
  depth.reachBase = reachBase;
  const double distance = (view.position() - view.target()).length();
  const bool perspective = view.isPerspective() && distance > 0.0;
  // Parallel depth is linear and can take room for xlines and rays; perspective
  // depth keeps its precision with a near plane close to the drawing.
  const double pad = perspective ? 0.05 * (zMax - zMin) + 1e-6 : 0.5 * (zMax - zMin) + reachBase + 1e-6;
  zMin -= pad;
  zMax += pad;
  OdGeMatrix3d& clip = depth.clip;
  clip = projection;
  if (perspective)
  {
    // w = (distance - z) / distance; z_ndc runs from -1 at the near plane to 1 at the far one.
    const double farDist = std::max(distance - zMin, 1e-9);
    const double nearDist = std::max(distance - zMax, farDist * 1e-3);
    const double a = -2.0 / (distance * (1.0 / nearDist - 1.0 / farDist));
    const double b = 1.0 - a * distance / farDist;
    clip.entry[2][0] = clip.entry[2][1] = 0.0;
    clip.entry[2][2] = -b / distance;
    clip.entry[2][3] = a + b;
    depth.nearW = float(nearDist / distance);
  }
  else
  {
    clip.entry[2][0] = clip.entry[2][1] = 0.0;
    clip.entry[2][2] = -2.0 / (zMax - zMin);
    clip.entry[2][3] = (zMax + zMin) / (zMax - zMin);
  }
  return depth;
}
}

// Consecutive ranges of one buffer, drawn with one call.
struct kvnGlViewWidget::Cache::Runs
{
  QOpenGLFunctions* w;
  Cache& cache;
  int bound = -1, page = -1;
  GLint first = 0;
  GLsizei count = 0;
  void bind(int p)
  {
    cache.vertexPool.upload(p, *w);
    if (p == bound)
      return;
    w->glBindBuffer(GL_ARRAY_BUFFER, cache.vertexPool.pages[size_t(p)].buffer);
    bindVertices(*w);
    bound = p;
  }
  void add(int p, GLint from, GLsizei n)
  {
    if (p == page && from == first + count)
    {
      count += n;
      return;
    }
    flush();
    page = p;
    first = from;
    count = n;
  }
  void flush()
  {
    if (count > 0)
    {
      bind(page);
      w->glDrawArrays(GL_TRIANGLES, first, count);
      ++cache.drawCalls;
    }
    count = 0;
    page = -1;
  }
  // Another buffer was bound behind its back.
  void forget() { bound = -1; }
};

// Consecutive ranges of glyph instances at one level of detail, drawn with
// one call of the glyph program: as many vertices per instance as the
// glyph of most segments among them needs.
struct kvnGlViewWidget::Cache::GlyphRuns
{
  Cache& cache;
  Runs& lineRuns;
  int page = -1, level = 0;
  GLint first = 0;
  GLsizei count = 0, segments = 0;
  // Of the node's glyphs at the level (at the coarsest, of its texts' strokes) those in the range.
  void add(const Entry& entry, int lvl, const Range& r)
  {
    const GLsizei segs = lvl == OdGsGlyphOutline::kLevels - 1 ? 1 : entry.glyphSegments[lvl];
    if (r.page == page && r.first == first + count && lvl == level)
    {
      count += r.count;
      segments = std::max(segments, segs);
      return;
    }
    flush();
    page = r.page;
    first = r.first;
    count = r.count;
    level = lvl;
    segments = segs;
  }
  void flush()
  {
    if (count > 0 && segments > 0 && cache.glyphTable.upload(*lineRuns.w))
    {
      QOpenGLExtraFunctions& gl = *QOpenGLContext::currentContext()->extraFunctions();
      cache.glyphProgram->bind();
      cache.glyphProgram->setUniformValue("uLevel", level);
      gl.glActiveTexture(GL_TEXTURE1);
      gl.glBindTexture(GL_TEXTURE_2D, cache.glyphTable.levelTexture);
      gl.glActiveTexture(GL_TEXTURE0);
      gl.glBindTexture(GL_TEXTURE_2D, cache.glyphTable.segmentTexture);
      gl.glBindVertexArray(cache.glyphArray);
      Pool& pool = level == OdGsGlyphOutline::kLevels - 1 ? cache.strokePool : cache.glyphPool;
      pool.upload(page, gl);
      gl.glBindBuffer(GL_ARRAY_BUFFER, pool.pages[size_t(page)].buffer);
      const GLsizei stride = sizeof(GlyphInstance);
      const auto at = [&](size_t offset) {
        return reinterpret_cast<void*>(size_t(first) * sizeof(GlyphInstance) + offset);
      };
      gl.glVertexAttribPointer(kGlyphOrigin, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlyphInstance, origin)));
      gl.glVertexAttribPointer(kGlyphU, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlyphInstance, u)));
      gl.glVertexAttribPointer(kGlyphV, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlyphInstance, v)));
      gl.glVertexAttribPointer(kGlyphId, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlyphInstance, glyph)));
      gl.glVertexAttribPointer(kGlyphWidth, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlyphInstance, width)));
      gl.glVertexAttribPointer(kGlyphColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(GlyphInstance, color)));
      gl.glDrawArraysInstanced(GL_TRIANGLES, 0, 6 * segments, count);
      gl.glBindVertexArray(0);
      cache.program->bind();
      lineRuns.forget();
      ++cache.drawCalls;
    }
    count = 0;
    page = -1;
  }
};

// What the steps of one frame's drawing share.
struct kvnGlViewWidget::Cache::Frame
{
  Cache& cache;
  QOpenGLFunctions& gl;
  OdGsViewImpl& view;
  OdGsDevice* pDevice;
  OdGsRecordStyleResolver& styles;
  FrameSettings settings;
  double reachBase;
  Runs runs{&gl, cache};
  GlyphRuns glyphRuns{cache, runs};
  std::vector<const OdGsNode*> highlighted{};
  std::vector<const InfiniteLine*> highlightedInfinite{};

  // The model's nodes, each built again when stale, faces first, and its xlines and rays.
  void drawModel(OdGsModelImpl* pModel);
  // Off screen, a node's curves take the fewest segments; it is built again when it shows.
  void build(Entry& entry, const OdGsNode& node, OdUInt64 frameKey, bool offScreen);
  void drawInfinite(const std::vector<const InfiniteLine*>& lines);
  OdGeMatrix3d toClip = OdGeMatrix3d();  // world to clip space

  // The node's texts at the level of detail of their size on screen, unless
  // the node lies off screen.
  void addGlyphs(const Entry& entry)
  {
    if (entry.glyphs.count == 0 || !onScreen(entry.box))
      return;
    const int level = odgsGlyphLevel(entry.glyphUnit / std::max(2.0 * settings.deviation, 1e-300));
    if (level == OdGsGlyphOutline::kLevels - 1 || entry.glyphBoxes.empty())
    {
      glyphRuns.add(entry, level, level == OdGsGlyphOutline::kLevels - 1 ? entry.strokes : entry.glyphs);
      return;
    }
    // Long texts: the chunks of their glyphs on screen.
    for (size_t c = 0; c < entry.glyphBoxes.size(); ++c)
      if (onScreen(entry.glyphBoxes[c]))
      {
        Range chunk = entry.glyphs;
        chunk.first += GLint(c) * kGlyphChunk;
        chunk.count = std::min<GLsizei>(kGlyphChunk, entry.glyphs.count - GLsizei(c) * kGlyphChunk);
        glyphRuns.add(entry, level, chunk);
      }
  }
  // False when the whole box lies beyond one side of the view (with room for line widths).
  bool onScreen(const OdGeExtents3d& box) const
  {
    if (!box.isValidExtents())
      return true;
    int outside[4] = {0, 0, 0, 0};
    const OdGePoint3d lo = box.minPoint(), hi = box.maxPoint();
    for (int k = 0; k < 8; ++k)
    {
      const double p[4] = {(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z, 1.0};
      double c[4] = {0, 0, 0, 0};
      for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j)
          c[r] += toClip.entry[r][j] * p[j];
      const double w = 1.1 * c[3];
      if (w <= 0.0)
        return true;  // behind the eye: not told apart here
      outside[0] += c[0] < -w;
      outside[1] += c[0] > w;
      outside[2] += c[1] < -w;
      outside[3] += c[1] > w;
    }
    return outside[0] < 8 && outside[1] < 8 && outside[2] < 8 && outside[3] < 8;
  }
  void flush()
  {
    runs.flush();
    glyphRuns.flush();
  }
  // The selection over everything, dashed.
  void drawHighlighted();
};

void kvnGlViewWidget::Cache::Frame::drawInfinite(const std::vector<const InfiniteLine*>& lines)
{
  if (lines.empty())
    return;
  std::vector<Vertex>& v = cache.scratch;
  v.clear();
  for (const InfiniteLine* pLine : lines)
  {
    const double reach = pLine->base.distanceTo(view.target()) + reachBase;
    const OdGePoint3d from = pLine->ray ? pLine->base : pLine->base - pLine->direction * reach;
    const OdGePoint3d to = pLine->base + pLine->direction * reach;
    for (int k = 0; k < 6; ++k)
    {
      static const float sides[6] = {1, -1, -1, -1, 1, -1};
      static const int ends[6] = {0, 0, 1, 0, 1, 1};
      Vertex c{};
      const OdGeVector3d p = (ends[k] ? to : from) - cache.origin;
      const OdGeVector3d q = (ends[k] ? from : to) - cache.origin;
      c.pos[0] = float(p.x), c.pos[1] = float(p.y), c.pos[2] = float(p.z);
      c.other[0] = float(q.x), c.other[1] = float(q.y), c.other[2] = float(q.z);
      c.side = sides[k];
      c.end = float(ends[k]);
      c.width = std::max(1.0f, pLine->width);
      c.color[0] = GLubyte(qRed(pLine->color));
      c.color[1] = GLubyte(qGreen(pLine->color));
      c.color[2] = GLubyte(qBlue(pLine->color));
      c.color[3] = GLubyte(qAlpha(pLine->color));
      v.push_back(c);
    }
  }
  runs.flush();
  gl.glBindBuffer(GL_ARRAY_BUFFER, cache.dynamicBuffer);
  gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(Vertex)), v.data(), GL_STREAM_DRAW);
  bindVertices(gl);
  gl.glDrawArrays(GL_TRIANGLES, 0, GLsizei(v.size()));
  runs.forget();
}

void kvnGlViewWidget::Cache::Frame::build(Entry& entry, const OdGsNode& node, OdUInt64 frameKey, bool offScreen)
{
  std::vector<Vertex>& vertices = cache.scratch;
  std::vector<Vertex>& lines = cache.lineScratch;
  std::vector<GlyphInstance>& glyphs = cache.glyphScratch;
  vertices.clear();
  lines.clear();
  glyphs.clear();
  entry.infinite.clear();
  const bool depth = settings.mode.depthTest();
  NodeBuilder builder(settings, styles, depth ? lines : vertices, depth ? &vertices : nullptr, entry.infinite,
                      cache.sharedGlyphs ? &glyphs : nullptr, &cache.glyphTable);
  const OdGeExtents3d box = node.extents();
  const double coarse = box.isValidExtents() ? (box.maxPoint() - box.minPoint()).length() : 0.0;
  offScreen = offScreen && coarse > settings.deviation;
  if (offScreen)
    builder.setDeviation(coarse);
  entry.layers.clear();
  styles.setLayerLog(&entry.layers);
  builder.build(node);
  styles.setLayerLog(nullptr);
  std::sort(entry.layers.begin(), entry.layers.end());
  entry.layers.erase(std::unique(entry.layers.begin(), entry.layers.end()), entry.layers.end());
  entry.faces = depth ? GLsizei(vertices.size()) : 0;
  vertices.insert(vertices.end(), lines.begin(), lines.end());
  cache.vertexPool.release(entry.vertices, gl);
  cache.vertexPool.place(entry.vertices, vertices.data(), GLsizei(vertices.size()), gl);
  cache.glyphPool.release(entry.glyphs, gl);
  cache.glyphPool.place(entry.glyphs, glyphs.data(), GLsizei(glyphs.size()), gl);
  cache.strokePool.release(entry.strokes, gl);
  cache.strokePool.place(entry.strokes, builder.strokes().data(), GLsizei(builder.strokes().size()), gl);
  entry.glyphUnit = builder.glyphUnit();
  entry.box = node.extents();
  entry.glyphBoxes.clear();
  for (size_t from = 0; glyphs.size() > size_t(kGlyphChunk) && from < glyphs.size(); from += kGlyphChunk)
  {
    // Each glyph within its em square (a hundred units) from its origin, with room for overhangs.
    OdGeExtents3d box;
    for (size_t i = from; i < std::min(glyphs.size(), from + kGlyphChunk); ++i)
    {
      const GlyphInstance& g = glyphs[i];
      const OdGeVector3d reach = 150.0 * (OdGeVector3d(std::fabs(g.u[0]), std::fabs(g.u[1]), std::fabs(g.u[2])) +
                                          OdGeVector3d(std::fabs(g.v[0]), std::fabs(g.v[1]), std::fabs(g.v[2])));
      const OdGePoint3d at = settings.origin + OdGeVector3d(g.origin[0], g.origin[1], g.origin[2]);
      box.addPoint(at - reach);
      box.addPoint(at + reach);
    }
    entry.glyphBoxes.push_back(box);
  }
  std::copy(builder.glyphSegments(), builder.glyphSegments() + OdGsGlyphOutline::kLevels, entry.glyphSegments);
  entry.built = true;
  runs.forget();
  entry.fingerprint = nodeFingerprint(node, entry.layers, styles, frameKey);
  entry.deviation = settings.deviation;
  entry.curves = builder.hasCurves();
  entry.coarse = offScreen && entry.curves;
  ++cache.built;
}

void kvnGlViewWidget::Cache::Frame::drawModel(OdGsModelImpl* pModel)
{
  const OdGsView::RenderMode over = pModel->renderModeOverride();
  settings.mode = OdGsModeStyle(over != OdGsView::kNone ? over : view.mode());
  const OdUInt64 frameKey = settings.key(pDevice);
  settings.mode.depthTest() ? gl.glEnable(GL_DEPTH_TEST) : gl.glDisable(GL_DEPTH_TEST);
  std::vector<const InfiniteLine*> modelInfinite;
  // Room for an entry of every node at once: a first frame of many nodes rehashes none.
  if (cache.entries.bucket_count() < pModel->nodes().size())
    cache.entries.reserve(pModel->nodes().size());
  for (const auto& pNode : pModel->nodes())
  {
    if (!pNode || !pModel->showsIn(pNode, &view))
      continue;
    Cache::Entry& entry = cache.entries[pNode];
    entry.frame = cache.frame;
    // Curves are built for their zoom; zooming far, or a node built off screen showing, builds them again.
    const auto offScreen = [&] { return !pNode->isUnbounded() && !onScreen(pNode->extents()); };
    const bool zoomed = entry.curves && !entry.coarse &&
                        (settings.deviation < entry.deviation * 0.5 || settings.deviation > entry.deviation * 4.0);
    if (!entry.built || zoomed || entry.fingerprint != nodeFingerprint(*pNode, entry.layers, styles, frameKey))
      build(entry, *pNode, frameKey, offScreen());
    else if (entry.coarse && !offScreen())
      build(entry, *pNode, frameKey, false);
    const bool isHighlighted =
      pNode->isHighlighted() || (pNode->id() && cache.highlighted.count(pNode->id()) != 0);
    if (isHighlighted)
      highlighted.push_back(pNode);
    for (const InfiniteLine& line : entry.infinite)
    {
      modelInfinite.push_back(&line);
      if (isHighlighted)
        highlightedInfinite.push_back(&line);
    }
    const Range& r = entry.vertices;
    if (entry.faces > 0)
    {
      flush();
      runs.bind(r.page);
      gl.glEnable(GL_POLYGON_OFFSET_FILL);
      gl.glPolygonOffset(1.0f, 1.0f);
      gl.glDrawArrays(GL_TRIANGLES, r.first, entry.faces);
      gl.glDisable(GL_POLYGON_OFFSET_FILL);
    }
    // Lines of nodes next to each other in a buffer go in one draw call, and so do glyphs.
    if (r.count > entry.faces)
      runs.add(r.page, r.first + entry.faces, r.count - entry.faces);
    addGlyphs(entry);
  }
  flush();
  drawInfinite(modelInfinite);
}

void kvnGlViewWidget::Cache::Frame::drawHighlighted()
{
  if (highlighted.empty() && highlightedInfinite.empty())
    return;
  gl.glDisable(GL_DEPTH_TEST);
  const QColor& c = cache.highlightColor;
  const QVector4D color(float(c.redF()), float(c.greenF()), float(c.blueF()), 1.0f);
  for (QOpenGLShaderProgram* pProgram : {cache.glyphProgram.get(), cache.program.get()})
    if (pProgram)
    {
      pProgram->bind();
      pProgram->setUniformValue("uOverride", color);
      pProgram->setUniformValue("uDash", 1.0f);
    }
  for (const OdGsNode* pNode : highlighted)
  {
    const Cache::Entry& entry = cache.entries[pNode];
    if (entry.vertices.count > 0)
      runs.add(entry.vertices.page, entry.vertices.first, entry.vertices.count);
    addGlyphs(entry);
  }
  flush();
  drawInfinite(highlightedInfinite);
}

void kvnGlViewWidget::Cache::drawFrame(kvnGlViewWidget& widget, OdGsViewImpl& view, OdGsDevice* pDevice, QRgb background)
{
  const std::vector<OdGsModelImpl*> models = updatedModels(view);

  const OdGeMatrix3d viewing = view.viewingMatrix();
  const OdGeMatrix3d projection = view.projectionMatrix();
  double x0, y0, x1, y1;
  view.deviceBox(x0, y0, x1, y1);
  const double w = std::max(1.0, x1 - x0), h = std::max(1.0, y1 - y0);

  FrameSettings settings;
  settings.background = background;
  settings.deviation = 0.5 * view.worldPerPixel();
  OdGsRecordStyleResolver styles(view, pDevice);
  settings.lwScale = styles.lineweightScale();

  const FrameDepth depth = frameDepth(view, models, viewing, projection);
  // Vertices are kept relative to an origin near the drawing, for float precision.
  if (entries.empty() || !originSet)
  {
    origin = depth.ext.isValidExtents() ? depth.ext.center() : OdGePoint3d::kOrigin;
    originSet = true;
  }
  settings.origin = origin;
  const QMatrix4x4 mvp = toQMatrix(depth.clip * viewing * OdGeMatrix3d::translation(origin.asVector()));

  const OdGeVector3d light = odgsViewLight(view);

  const qreal ratio = widget.devicePixelRatioF();
  widget.glViewport(GLint(std::lround(x0 * ratio)), GLint(std::lround((widget.height() - y1) * ratio)),
                    GLsizei(std::lround(w * ratio)), GLsizei(std::lround(h * ratio)));
  widget.glEnable(GL_BLEND);
  widget.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  widget.glDisable(GL_CULL_FACE);
  widget.glDepthFunc(GL_LEQUAL);

  if (sharedGlyphs)
  {
    glyphProgram->bind();
    glyphProgram->setUniformValue("uMvp", mvp);
    glyphProgram->setUniformValue("uHalfViewport", QVector2D(float(w / 2.0), float(h / 2.0)));
    glyphProgram->setUniformValue("uNearW", depth.nearW);
    glyphProgram->setUniformValue("uOverride", QVector4D(0, 0, 0, 0));
    glyphProgram->setUniformValue("uDash", 0.0f);
    glyphProgram->setUniformValue("uSegments", 0);
    glyphProgram->setUniformValue("uGlyphs", 1);
  }
  program->bind();
  program->setUniformValue("uMvp", mvp);
  program->setUniformValue("uHalfViewport", QVector2D(float(w / 2.0), float(h / 2.0)));
  program->setUniformValue("uLight", QVector3D(float(light.x), float(light.y), float(light.z)));
  program->setUniformValue("uNearW", depth.nearW);
  program->setUniformValue("uOverride", QVector4D(0, 0, 0, 0));
  program->setUniformValue("uDash", 0.0f);
  for (int a = kPos; a <= kColor; ++a)
    widget.glEnableVertexAttribArray(GLuint(a));

  Frame frame{*this, widget, view, pDevice, styles, settings, depth.reachBase};
  frame.toClip = depth.clip * viewing;
  for (OdGsModelImpl* pModel : models)
    frame.drawModel(pModel);
  frame.drawHighlighted();
  if (sharedGlyphs)
  {
    widget.glActiveTexture(GL_TEXTURE1);
    widget.glBindTexture(GL_TEXTURE_2D, 0);
    widget.glActiveTexture(GL_TEXTURE0);
    widget.glBindTexture(GL_TEXTURE_2D, 0);
  }
}

void kvnGlViewWidget::Cache::rebuildAll(QOpenGLFunctions& gl)
{
  vertexPool.clear(gl);
  glyphPool.clear(gl);
  strokePool.clear(gl);
  for (auto& entry : entries)
  {
    entry.second.vertices = Range();
    entry.second.glyphs = Range();
    entry.second.strokes = Range();
    entry.second.faces = 0;
    entry.second.built = false;
  }
}

bool kvnGlViewWidget::Cache::releaseStale(QOpenGLFunctions& gl)
{
  // Nodes no longer drawn give their buffers back.
  for (auto it = entries.begin(); it != entries.end();)
  {
    if (it->second.frame != frame)
    {
      vertexPool.release(it->second.vertices, gl);
      glyphPool.release(it->second.glyphs, gl);
      strokePool.release(it->second.strokes, gl);
      it = entries.erase(it);
    }
    else
      ++it;
  }
  // A glyph table larger than the context's textures: texts become lines.
  const bool glyphsFailed = sharedGlyphs && glyphTable.dirty && !glyphTable.upload(gl);
  if (glyphsFailed)
    sharedGlyphs = false;
  // Mostly stale buffers: every node is built again into fresh ones next frame.
  if (!glyphsFailed && !vertexPool.mostlyStale() && !glyphPool.mostlyStale() && !strokePool.mostlyStale())
    return false;
  rebuildAll(gl);
  return true;
}

void kvnGlViewWidget::paintGL()
{
  Cache& cache = *m_pCache;
  OdGsView* pView = m_source ? m_source() : nullptr;
  OdGsViewImpl* pImpl = dynamic_cast<OdGsViewImpl*>(pView);
  OdGsDevice* pDevice = pImpl ? pImpl->device() : nullptr;
  const QRgb background = pDevice ? odgsToQRgb(pDevice->getBackgroundColor()) : qRgb(255, 255, 255);
  glClearColor(qRed(background) / 255.0f, qGreen(background) / 255.0f, qBlue(background) / 255.0f, 1.0f);
  // What an overlay painter may have left behind.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ++cache.frame;
  cache.drawCalls = 0;

  if (pImpl && cache.program)
  {
    // The view, then the device's other views over it (a paper layout's
    // viewports), each within its own rectangle.
    std::vector<OdGsViewImpl*> views{pImpl};
    for (int i = 0; pDevice && i < pDevice->numViews(); ++i)
      if (OdGsViewImpl* pOther = dynamic_cast<OdGsViewImpl*>(pDevice->viewAt(i)))
        if (pOther != pImpl)
          views.push_back(pOther);
    try
    {
      for (OdGsViewImpl* pDrawn : views)
      {
        if (pDrawn != pImpl)
        {
          double x0, y0, x1, y1;
          pDrawn->deviceBox(x0, y0, x1, y1);
          const qreal ratio = devicePixelRatioF();
          const GLint left = GLint(std::lround(x0 * ratio)), bottom = GLint(std::lround((height() - y1) * ratio));
          const GLsizei w = GLsizei(std::lround((x1 - x0) * ratio)), h = GLsizei(std::lround((y1 - y0) * ratio));
          if (w <= 0 || h <= 0)
            continue;
          glEnable(GL_SCISSOR_TEST);
          glScissor(left, bottom, w, h);
          glClear(GL_DEPTH_BUFFER_BIT);
        }
        cache.drawFrame(*this, *pDrawn, pDevice, background);
      }
      glDisable(GL_SCISSOR_TEST);
    }
    catch (const OdError& e)
    {
      qWarning("kvnViewSystem: drawing the OpenGL view failed: %s", qPrintable(e.description().toQString()));
    }
    for (int a = kPos; a <= kColor; ++a)
      glDisableVertexAttribArray(GLuint(a));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    cache.program->release();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);

    if (cache.releaseStale(*this))
      update();
  }

  if (m_overlay)
  {
    QPainter painter(this);
    m_overlay(painter);
  }
}

// ---- availability ---------------------------------------------------------------------------

bool kvnGlViewAvailable()
{
  static int s_answer = -1;
  if (s_answer >= 0)
    return s_answer == 1;
  auto decide = []() {
    if (qgetenv("KVN_VIEW_GL") == "0")
      return false;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      return false;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
      return false;
    // A trial context, leaving the thread's current context as it was.
    QOpenGLContext* pPrevious = QOpenGLContext::currentContext();
    QSurface* pPreviousSurface = pPrevious ? pPrevious->surface() : nullptr;
    bool ok = false;
    {
      QOpenGLContext context;
      if (context.create())
      {
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (surface.isValid() && context.makeCurrent(&surface))
        {
          ok = context.functions()->hasOpenGLFeature(QOpenGLFunctions::Shaders) &&
               context.functions()->hasOpenGLFeature(QOpenGLFunctions::Buffers);
          context.doneCurrent();
        }
      }
    }
    if (pPrevious && pPreviousSurface)
      pPrevious->makeCurrent(pPreviousSurface);
    return ok;
  };
  s_answer = decide() ? 1 : 0;
  return s_answer == 1;
}
