/*
 * Turns a text into placed glyph outlines, each kept at several levels of detail.
 * odgsForEachTextGlyph creates one GlyphCache for the process, locks it and lets place() map
 * characters to glyphs, whose outlines are built once per face and index. Each visit gets a
 * pointer to the cached outline plus an origin and two axes that carry face units into the
 * drawing. Cached outlines are never dropped, so those pointers stay valid. odgsTextStroke needs
 * glyphs placed earlier, since it reads the cache that placing them created.
 */
#include "OdGsTextGlyphs.h"

#include "OdGiRecorder.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace
{
// How far each level's flattening may stray from the curve, in face units
// (the last level's stroke stands for glyphs too small to show a shape).
constexpr double kTolerance[OdGsGlyphOutline::kLevels] = {0.5, 3.0, 15.0, 35.0};

void flattenCubic(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, double tolerance,
                  std::vector<OdGsGlyphOutline::Point>& out)
{
  // Even steps: a cubic strays at most |B''| / 8 / n^2 from its chords.
  const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
  // The second derivative of a cubic is at most six times this length, so the bound of a chord's
  // error becomes 0.75 * dd / n^2, solved for n below.
  const double dd = std::sqrt(std::max(QPointF::dotProduct(d1, d1), QPointF::dotProduct(d2, d2)));
  // With dd = 24, a tolerance of 0.5 gives sqrt(36) = 6 steps and a tolerance of 15 gives
  // sqrt(1.2), rounded up to 2.
  const int n = std::max(1, std::min(64, int(std::ceil(std::sqrt(0.75 * dd / tolerance)))));
  // Starts at 1 because p0 is already in the list as the end of the element before; adding it
  // again would double the point.
  for (int i = 1; i <= n; ++i)
  {
    const double t = double(i) / n, s = 1.0 - t;
    const QPointF p = s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
    out.push_back({float(p.x()), float(p.y())});
  }
}

// A path's subpaths as closed loops (the closing point not repeated).
void flatten(const QPainterPath& path, double tolerance, OdGsGlyphOutline::Level& level)
{
  std::vector<OdGsGlyphOutline::Point>& pts = level.points;
  size_t start = 0;
  const auto closeLoop = [&]() {
    // Compared after rounding to float, as stored, so an end that differs from the start only
    // beyond float precision counts as closed.
    if (pts.size() > start + 1 && pts.back().x == pts[start].x && pts.back().y == pts[start].y)
      pts.pop_back();
    // A subpath of fewer than two points draws nothing. Its point is removed again, or it would
    // become part of the next loop.
    if (pts.size() >= start + 2)
      level.loopEnds.push_back(std::uint32_t(pts.size()));
    else
      pts.resize(start);
    start = pts.size();
  };
  QPointF last;
  for (int i = 0; i < path.elementCount(); ++i)
  {
    const QPainterPath::Element e = path.elementAt(i);
    switch (e.type)
    {
    case QPainterPath::MoveToElement:
      // Ends the subpath before this one; on the first element there is nothing to end and the
      // call changes nothing.
      closeLoop();
      pts.push_back({float(e.x), float(e.y)});
      last = e;
      break;
    case QPainterPath::LineToElement:
      pts.push_back({float(e.x), float(e.y)});
      last = e;
      break;
    case QPainterPath::CurveToElement:
      // Qt stores a cubic as three consecutive elements, the two control points and then the end
      // point, so two more are consumed here.
      if (i + 2 < path.elementCount())
      {
        const QPointF c1 = e, c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
        flattenCubic(last, c1, c2, to, tolerance, pts);
        last = to;
        i += 2;
      }
      break;
    default:
      break;
    }
  }
  // No move follows the last subpath, so it has to be closed here.
  closeLoop();
}

// A face's glyphs, made the first time a text asks for them.
struct Face
{
  QRawFont raw;
  // A null entry marks a glyph without an outline, such as a space, so that its path is asked for
  // only once.
  std::unordered_map<quint32, std::unique_ptr<OdGsGlyphOutline>> glyphs;
};

class GlyphCache
{
public:
  GlyphCache()
  {
    // A segment from 0 to 1 along u, the same at every level, so that any level index picks it.
    for (OdGsGlyphOutline::Level& level : m_stroke.levels)
    {
      level.points = {{0.0f, 0.0f}, {1.0f, 0.0f}};
      level.loopEnds = {2};
    }
    m_stroke.id = m_next++;
    m_font = QFont(QStringLiteral("DejaVu Sans"));
    m_font.setPixelSize(100);
    // Text height is measured in capitals: place() divides by this, so with a cap height of 73
    // units a text of height 146 is scaled by 2.
    m_cap = QFontMetricsF(m_font).capHeight();
    m_main.raw = QRawFont::fromFont(m_font);
  }

  bool place(const OdGiRecordedText& t, const std::function<void(const OdGsPlacedGlyph&)>& visit)
  {
    // Written to refuse NaN as well as zero, ahead of the division by m_cap below. False lets the
    // caller fall back to the text's box.
    if (!(m_cap > 0.0) || !m_main.raw.isValid())
      return false;
    const QString s = t.text.toQString();
    // Face units to world: x along the baseline, y downwards.
    const double scale = t.height / m_cap;
    const OdGeVector3d u = t.direction * (scale * t.widthFactor);
    // Qt's y grows downwards, hence the minus. The tangent leans points above the baseline along
    // the text direction, by their height times the slant.
    const OdGeVector3d v = -(t.upVector + t.direction * std::tan(t.oblique)) * scale;
    const auto put = [&](Face& face, quint32 index, const QPointF& pen) {
      const OdGsGlyphOutline* pGlyph = glyph(face, index);
      if (pGlyph)
        visit({pGlyph, t.position + u * pen.x() + v * pen.y(), u, v});
    };
    const QVector<quint32> indexes = m_main.raw.glyphIndexesForString(s);
    if (plain(s, indexes))
    {
      const QVector<QPointF> advances = m_main.raw.advancesForGlyphIndexes(indexes, QRawFont::KernedAdvances);
      QPointF pen;
      for (int i = 0; i < indexes.size(); ++i)
      {
        put(m_main, indexes[i], pen);
        // Advances for glyphs without an outline too, which is what leaves the gap of a space.
        pen += advances[i];
      }
      return true;
    }
    // Other scripts and characters the face lacks: shaped, with fallback faces.
    QTextLayout layout(s, m_font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
      return true;
    // The layout measures from the top of the line; taking the ascent off puts the baseline at y =
    // 0, as in the plain path above.
    const double ascent = line.ascent();
    for (const QGlyphRun& run : layout.glyphRuns())
    {
      Face& face = faceOf(run.rawFont());
      const QVector<quint32> runIndexes = run.glyphIndexes();
      const QVector<QPointF> positions = run.positions();
      for (int i = 0; i < runIndexes.size() && i < positions.size(); ++i)
        put(face, runIndexes[i], positions[i] - QPointF(0.0, ascent));
    }
    return true;
  }

  const OdGsGlyphOutline& stroke() const { return m_stroke; }

  // place() does not lock; its caller must hold this. visit runs under the lock, so it must not
  // ask for the glyphs of another text.
  std::mutex mutex;

private:
  // Characters the main face has, in scripts that need no shaping.
  static bool plain(const QString& s, const QVector<quint32>& indexes)
  {
    // A character outside the basic plane takes two UTF-16 units but one glyph, so the counts
    // differ and the text goes to the layout.
    if (indexes.size() != s.size())
      return false;
    for (int i = 0; i < s.size(); ++i)
      if (s[i].unicode() >= 0x0300 || (indexes[i] == 0 && !s[i].isSpace()))
        return false;
    return true;
  }

  Face& faceOf(const QRawFont& raw)
  {
    if (raw == m_main.raw)
      return m_main;
    // The same face at another pixel size gets its own entry, because its outlines are in
    // different units.
    const QString key = raw.familyName() + QLatin1Char('\n') + raw.styleName() + QLatin1Char('\n') +
                        QString::number(raw.pixelSize());
    Face& face = m_others[key];
    if (!face.raw.isValid())
      face.raw = raw;
    return face;
  }

  const OdGsGlyphOutline* glyph(Face& face, quint32 index)
  {
    auto it = face.glyphs.find(index);
    if (it == face.glyphs.end())
    {
      std::unique_ptr<OdGsGlyphOutline> pGlyph;
      const QPainterPath path = face.raw.pathForGlyph(index);
      if (!path.isEmpty())
      {
        pGlyph.reset(new OdGsGlyphOutline);
        for (int k = 0; k + 1 < OdGsGlyphOutline::kLevels; ++k)
          flatten(path, kTolerance[k], pGlyph->levels[k]);
        const QRectF box = path.boundingRect();
        OdGsGlyphOutline::Level& stroke = pGlyph->levels[OdGsGlyphOutline::kLevels - 1];
        // The coarsest level is a level line through the middle of the glyph's box, left end
        // first; odgsTextStroke relies on that order.
        const float y = float(box.center().y());
        stroke.points = {{float(box.left()), y}, {float(box.right()), y}};
        stroke.loopEnds = {2};
        // A path that leaves no loop even at the finest level counts as blank, and uses up no id.
        if (pGlyph->levels[0].loopEnds.empty())
          pGlyph.reset();
        else
          pGlyph->id = m_next++;
      }
      it = face.glyphs.emplace(index, std::move(pGlyph)).first;
    }
    return it->second.get();
  }

  QFont m_font;
  double m_cap = 0.0;
  Face m_main;
  std::map<QString, Face> m_others;
  std::uint32_t m_next = 0;
  OdGsGlyphOutline m_stroke;
};

// Null until the first text is placed; it gives odgsTextStroke access to the cache held below.
GlyphCache*& cacheSlot()
{
  static GlyphCache* s_pCache = nullptr;
  return s_pCache;
}
}

int odgsGlyphLevel(double unitPixels)
{
  // Tries the coarsest first and accepts an error of up to half a pixel. At 0.1 pixels per unit,
  // 35 and 15 stray 3.5 and 1.5 pixels, while 3 strays 0.3, so level 1 is taken.
  for (int k = OdGsGlyphOutline::kLevels - 1; k > 0; --k)
    if (kTolerance[k] * unitPixels <= 0.5)
      return k;
  return 0;
}

bool odgsForEachTextGlyph(const OdGiRecordedText& text, const std::function<void(const OdGsPlacedGlyph&)>& visit)
{
  // Qt's fonts need a GUI application. Returning before the cache exists lets a later call, made
  // once there is one, still succeed.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return false;
  // Made on first use, after the application; kept for the process.
  static GlyphCache* s_pCache = cacheSlot() = new GlyphCache;
  std::lock_guard<std::mutex> lock(s_pCache->mutex);
  return s_pCache->place(text, visit);
}

bool odgsTextGlyphs(const OdGiRecordedText& text, std::vector<OdGsPlacedGlyph>& glyphs)
{
  // Room for a glyph a character at once: a long text grown by doubling
  // would hold its glyphs twice and more while it grows.
  const size_t characters = size_t(std::max(text.text.getLength(), 0));
  // Glyphs are appended, so many short texts may share one vector. Doubling keeps that cheap: 1000
  // full entries and 10 more characters reserve 2000, not 1010.
  if (glyphs.capacity() - glyphs.size() < characters)
    glyphs.reserve(std::max(2 * glyphs.size(), glyphs.size() + characters));
  return odgsForEachTextGlyph(text, [&glyphs](const OdGsPlacedGlyph& g) { glyphs.push_back(g); });
}

OdGsPlacedGlyph odgsTextStroke(const std::vector<OdGsPlacedGlyph>& glyphs)
{
  // The list must not be empty, as front() and back() are undefined on an empty vector.
  return odgsTextStroke(glyphs.front(), glyphs.back());
}

OdGsPlacedGlyph odgsTextStroke(const OdGsPlacedGlyph& first, const OdGsPlacedGlyph& last)
{
  // Each glyph's coarsest level is its stroke: from the first one's start to the last one's end.
  const OdGsGlyphOutline::Point* a = first.pGlyph->levels[OdGsGlyphOutline::kLevels - 1].points.data();
  const OdGsGlyphOutline::Point* b = last.pGlyph->levels[OdGsGlyphOutline::kLevels - 1].points.data();
  const OdGePoint3d from = first.origin + first.u * a[0].x + first.v * a[0].y;
  const OdGePoint3d to = last.origin + last.u * b[1].x + last.v * b[1].y;
  // The shared stroke is one unit long, so u is the whole span: from x = 2 to x = 12 it is 10
  // long, and the stroke's end lands on the last glyph's end.
  return {&cacheSlot()->stroke(), from, to - from, first.v};
}
