/*
 * Replays one PDF page through a paint engine that records paths instead of drawing pixels, then
 * turns the record into drawing entities. importLoaded loads the document and importDocument
 * checks it and renders the page. RecordingEngine tracks painter state and fills a shared
 * Recording with primitives in device points, already clipped. Builder maps those points into the
 * drawing and makes the entities, which wait in a vector. The database is opened for writing only
 * after the page has been rendered and its messages checked, so the refusals before that leave the
 * drawing alone.
 */
#include "OdPdfImport.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbHatch.h"
#include "OdDbPolyline.h"
#include "OdDbSolid.h"
#include "OdDbSpline.h"
#include "OdDbText.h"
#include "OdGeClipSegment.h"
#include "OdGeMatrix3d.h"

#include <poppler-annotation.h>
#include <poppler-qt5.h>

#include <QFileInfo>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// What the page drew, in device points (72 per inch, y down).
struct Primitive
{
  enum Kind { kStroke, kFill } kind = kStroke;
  QPainterPath path;
  QColor color;
  double width = 0.0;  // points
};

// Shared between the engine, which writes it during rendering, and importDocument, which reads it
// afterwards. Both options and page must be set before painting starts, because the engine
// dereferences options without a check and clips against page.
struct Recording
{
  std::vector<Primitive> primitives;
  int rasterImages = 0, gradients = 0, points = 0;
  bool cutPath = false, cutPage = false;
  const OdPdfImportOptions* options = nullptr;
  QRectF page;
};

int pointCount(const QPainterPath& path) { return path.elementCount(); }

// AllFeatures tells QPainter that nothing needs emulating, so shapes reach the engine as paths
// with their transform, pen and brush still separate. Rectangles, lines and ellipses have no
// override here; the base class passes them on to drawPath or drawPolygon.
class RecordingEngine : public QPaintEngine
{
public:
  explicit RecordingEngine(Recording& r) : QPaintEngine(QPaintEngine::AllFeatures), m_r(r) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  // Qt reports just what changed since the last call, so each piece of state is copied into a
  // member and stays valid until its flag is set again.
  void updateState(const QPaintEngineState& s) override
  {
    const QPaintEngine::DirtyFlags f = s.state();
    if (f & DirtyTransform)
      m_transform = s.transform();
    if (f & DirtyPen)
      m_pen = s.pen();
    if (f & DirtyBrush)
      m_brush = s.brush();
    if (f & DirtyClipEnabled)
      m_clipEnabled = s.isClipEnabled();
    // The clip is mapped to device points at once, with the transform in force when it was set. A
    // later change of transform therefore does not move it, and it can be intersected directly
    // with the mapped paths in record.
    if (f & DirtyClipPath)
      clip(s.clipOperation(), s.transform().map(s.clipPath()));
    if (f & DirtyClipRegion)
    {
      QPainterPath p;
      p.addRegion(s.transform().map(s.clipRegion()));
      clip(s.clipOperation(), p);
    }
  }

  void drawPath(const QPainterPath& path) override { record(m_transform.map(path), true, true); }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
  {
    QPainterPath path;
    path.addPolygon(QPolygonF(QVector<QPointF>(points, points + count)));
    if (mode != PolylineMode)
      path.closeSubpath();
    if (mode == WindingMode)
      path.setFillRule(Qt::WindingFill);
    // An open polyline has no interior, so fill is off for it even when a brush is still set.
    record(m_transform.map(path), true, mode != PolylineMode);
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++m_r.rasterImages; }
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
  {
    ++m_r.rasterImages;
  }
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { ++m_r.rasterImages; }
  void drawTextItem(const QPointF& p, const QTextItem& item) override
  {
    // Glyph outlines only when texts come in as geometry: the base class
    // fills them through drawPath.
    if (!m_r.options->textAsGeometry || !m_r.options->importTrueTypeText)
      return;
    // The flag is raised only around the base class call. It lets the glyph fills that come back
    // through drawPath pass record even when vector geometry or solid fills are turned off.
    m_inText = true;
    QPaintEngine::drawTextItem(p, item);
    m_inText = false;
  }

private:
  void clip(Qt::ClipOperation op, const QPainterPath& path)
  {
    if (op == Qt::NoClip)
    {
      m_hasClip = false;
      return;
    }
    // Intersecting when no clip is set yet would give an empty area and hide everything that
    // follows, so in that case the new path simply becomes the clip.
    if (op == Qt::IntersectClip && m_hasClip)
      m_clip = m_clip.intersected(path);
    else
      m_clip = path;
    m_hasClip = true;
  }

  // Expects a path already in device points. Decides from the options and the current pen and
  // brush whether it gives a fill, a stroke, both or just a count in the report. The fill is added
  // ahead of the stroke, and that order is kept down to the entities in the block record.
  void record(QPainterPath path, bool stroke, bool fill)
  {
    const OdPdfImportOptions& o = *m_r.options;
    if (!o.importVectorGeometry && !m_inText)
      return;
    if (pointCount(path) > kOdPdfMaxPathPoints)
    {
      QPainterPath cut;
      for (int i = 0; i < kOdPdfMaxPathPoints; ++i)
      {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo())
          cut.moveTo(e);
        else if (e.isLineTo())
          cut.lineTo(e);
        else if (e.isCurveTo() && i + 2 < kOdPdfMaxPathPoints)
        {
          // A curve takes three consecutive elements: its start marker and two data elements. It
          // is copied only when all three lie below the limit. A curve straddling the limit is
          // dropped whole, and its leftover data elements match none of the tests above.
          cut.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
          i += 2;
        }
      }
      path = cut;
      m_r.cutPath = true;
    }
    const bool useClip = o.useClipping && m_hasClip && m_clipEnabled;
    if (fill && m_brush.style() != Qt::NoBrush && (o.importSolidFills || m_inText))
    {
      if (m_brush.style() == Qt::SolidPattern)
      {
        // Works on a copy, because the stroke further down needs the path as it was before the
        // fill was clipped.
        QPainterPath area = path;
        if (useClip)
          area = area.intersected(m_clip);
        if (o.usePageBorderClipping)
        {
          QPainterPath page;
          page.addRect(m_r.page);
          area = area.intersected(page);
        }
        // A fill lying wholly outside the clip or the page ends up empty here and leaves no
        // primitive.
        if (!area.isEmpty())
          add(Primitive{Primitive::kFill, area, m_brush.color(), 0.0});
      }
      else if (m_brush.gradient())
        ++m_r.gradients;
      else
        ++m_r.rasterImages;
    }
    if (stroke && m_pen.style() != Qt::NoPen)
    {
      // A null box stands for no limit. With both page and clip in use the box is their overlap. A
      // path whose bounds lie inside the box is stored unchanged and keeps its curves; others are
      // flattened by addClippedStroke.
      QRectF box = o.usePageBorderClipping ? m_r.page : QRectF();
      if (useClip)
        box = box.isNull() ? m_clip.boundingRect() : box.intersected(m_clip.boundingRect());
      // The pen width is in the painter's units while the path is already mapped, so the width
      // needs the transform's scale. The root of the determinant is the mean scale of both axes:
      // factors 2 and 8 give 16, hence 4. The absolute value covers mirrored transforms, whose
      // determinant is negative.
      const double scale = std::sqrt(std::fabs(m_transform.determinant()));
      if (m_pen.brush().gradient())
        ++m_r.gradients;
      else if (box.isNull() || box.contains(path.boundingRect()))
        add(Primitive{Primitive::kStroke, path, m_pen.color(), m_pen.widthF() * scale});
      else
        addClippedStroke(path, box, m_pen.color(), m_pen.widthF() * scale);
    }
  }

  // Flattened, each segment cut to the box (Liang-Barsky).
  void addClippedStroke(const QPainterPath& path, const QRectF& box, const QColor& color, double width)
  {
    for (const QPolygonF& poly : path.toSubpathPolygons())
    {
      QPainterPath piece;
      bool open = false;
      for (int i = 0; i + 1 < poly.size(); ++i)
      {
        QPointF a = poly[i], b = poly[i + 1];
        if (!clipSegment(a, b, box))
        {
          open = false;
          continue;
        }
        if (!open || piece.currentPosition() != a)
          piece.moveTo(a);
        piece.lineTo(b);
        // The piece goes on only if the segment's end was not cut. With a box from 0 to 10, the
        // line (5,5) (15,5) (15,8) (5,8) is cut at (10,5), leaves the box and comes back at
        // (10,8). That makes one primitive with two subpaths, which later become two polylines.
        open = b == poly[i + 1];
      }
      if (!piece.isEmpty())
        add(Primitive{Primitive::kStroke, piece, color, width});
    }
  }

  static bool clipSegment(QPointF& a, QPointF& b, const QRectF& r)
  {
    double x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
    if (!odgeClipSegmentToBox(x0, y0, x1, y1, r.left(), r.top(), r.right(), r.bottom()))
      return false;
    a = QPointF(x0, y0);
    b = QPointF(x1, y1);
    return true;
  }

  void add(Primitive&& p)
  {
    // Past the limit new primitives are dropped and the earlier ones kept. The flag becomes a
    // warning in the report, not a failure.
    if (int(m_r.primitives.size()) >= kOdPdfMaxPrimitives)
    {
      m_r.cutPage = true;
      return;
    }
    m_r.points += pointCount(p.path);
    m_r.primitives.push_back(std::move(p));
  }

  Recording& m_r;
  QTransform m_transform;
  QPen m_pen;
  QBrush m_brush;
  QPainterPath m_clip;
  bool m_hasClip = false;
  bool m_clipEnabled = true;
  bool m_inText = false;
};

class RecordingDevice : public QPaintDevice
{
public:
  RecordingDevice(Recording& r, const QSizeF& size) : m_engine(r), m_size(size) {}
  QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
  // Reporting 72 dots per inch makes one device unit one PDF point, matching the resolution given
  // to renderToPainter. Sizes are rounded up so that a fractional page is not reported too small:
  // a width of 595.28 gives 596.
  int metric(PaintDeviceMetric metric) const override
  {
    switch (metric)
    {
    case PdmWidth: return int(std::ceil(m_size.width()));
    case PdmHeight: return int(std::ceil(m_size.height()));
    case PdmWidthMM: return int(std::ceil(m_size.width() * 25.4 / 72.0));
    case PdmHeightMM: return int(std::ceil(m_size.height() * 25.4 / 72.0));
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 72;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return 0;
    }
  }

private:
  // Mutable because paintEngine is const in Qt's interface but has to hand out a pointer through
  // which the engine can be changed.
  mutable RecordingEngine m_engine;
  QSizeF m_size;
};

// Poppler's messages while a document is read; collected, never printed.
QStringList* g_popplerMessages = nullptr;
// Keeps the first 50 messages, so a badly damaged file cannot grow the list without end. Outside a
// MessageScope the pointer is null and messages are dropped.
void collectPopplerMessage(const QString& message, const QVariant&)
{
  if (g_popplerMessages && g_popplerMessages->size() < 50)
    g_popplerMessages->append(message);
}

// Directs Poppler's messages into the given list for the life of the object. The list must outlive
// the scope. The handler stays installed afterwards, but the cleared pointer keeps it from
// touching a list that is gone. There is one global pointer, so one scope at a time.
struct MessageScope
{
  explicit MessageScope(QStringList& list)
  {
    g_popplerMessages = &list;
    Poppler::setDebugErrorFunction(&collectPopplerMessage, QVariant());
  }
  ~MessageScope() { g_popplerMessages = nullptr; }
};

// Length of one point in the drawing's unit: a millimetre drawing gets 25.4 / 72, about 0.3528,
// and a foot has 12 * 72 = 864 points. A unit without a case of its own, unitless included, is
// treated as metres.
double drawingUnitsPerPoint(OdDbDatabase* pDb)
{
  const double metres = 0.0254 / 72.0;
  switch (pDb->getINSUNITS())
  {
  case OdDb::kUnitsInches: return 1.0 / 72.0;
  case OdDb::kUnitsFeet: return 1.0 / 864.0;
  case OdDb::kUnitsYards: return 1.0 / 2592.0;
  case OdDb::kUnitsMillimeters: return metres * 1000.0;
  case OdDb::kUnitsCentimeters: return metres * 100.0;
  case OdDb::kUnitsKilometers: return metres / 1000.0;
  default: return metres;
  }
}

// The weights are in hundredths of a millimetre. One point is 2540 / 72, about 35.28, and becomes
// 35. A width midway between two weights takes the thinner one, since only a strictly smaller
// distance replaces the best; widths above the table end at 211.
OdDb::LineWeight lineWeightOf(double points)
{
  static const int kWeights[] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  const double hundredths = points * 2540.0 / 72.0;
  int best = 0;
  for (int w : kWeights)
    if (std::fabs(w - hundredths) < std::fabs(best - hundredths))
      best = w;
  return OdDb::LineWeight(best);
}

// The entities, made only once the whole page was read.
class Builder
{
public:
  Builder(OdDbDatabase* pDb, const OdPdfImportOptions& o, const QSizeF& page, OdPdfImportReport& report)
    : m_db(pDb), m_o(o), m_report(report)
  {
    // Joins the unit conversion and the user's scale in one factor, used both in the matrix and
    // for text heights.
    const double k = drawingUnitsPerPoint(pDb) * o.scale;
    // Device points (y down) to the drawing: the page centre at the insertion point.
    m_map = OdGeMatrix3d::translation(o.insertionPoint.asVector()) *
            OdGeMatrix3d::rotation(o.rotationDegrees * M_PI / 180.0, OdGeVector3d::kZAxis) *
            OdGeMatrix3d::scaling(k);
    m_centre = QPointF(page.width() / 2.0, page.height() / 2.0);
    m_scale = k;
  }
  // Moves the page centre to the origin and flips y before the matrix scales, turns and shifts, in
  // that order. On a 612 by 792 page the top left corner (0,0) becomes (-306,396), which in an
  // inch drawing at scale 1 without rotation is 4.25 left of and 5.5 above the insertion point.
  OdGePoint3d map(const QPointF& p) const
  {
    return m_map * OdGePoint3d(p.x() - m_centre.x(), m_centre.y() - p.y(), 0.0);
  }
  double scale() const { return m_scale; }

  void stroke(const Primitive& p, std::vector<OdDbEntityPtr>& out)
  {
    for (const Subpath& s : subpaths(p.path))
    {
      if (s.points.size() < 2)
        continue;
      if (!s.curved)
      {
        OdDbPolylinePtr pl = OdDbPolyline::createObject();
        pl->setDatabaseDefaults(m_db);
        // A subpath that returns exactly to its start loses the repeated point and gets the closed
        // flag: a rectangle of five points becomes four vertices. Two equal points do not count as
        // closed.
        bool closed = s.points.size() > 2 && s.points.first() == s.points.last();
        const int n = int(s.points.size()) - (closed ? 1 : 0);
        for (int i = 0; i < n; ++i)
        {
          const OdGePoint3d q = map(s.points[i]);
          pl->addVertexAt(unsigned(i), OdGePoint2d(q.x, q.y));
        }
        // The vertices are 2D, so the z of the insertion point has to be given as the elevation.
        pl->setElevation(m_o.insertionPoint.z);
        pl->setClosed(closed);
        style(pl, p);
        out.push_back(pl);
        ++m_report.polylines;
      }
      else
      {
        OdGePoint3dArray controls;
        for (const QPointF& q : s.points)
          controls.append(map(q));
        // Cubic pieces share their end points, so n pieces have 3n + 1 controls. The knots are 0
        // and n four times each, with every inner number three times. Two pieces give 7 controls
        // and the 11 knots 0,0,0,0,1,1,1,2,2,2,2, which is controls plus degree plus one, as a
        // cubic NURBS needs.
        const int pieces = (int(controls.size()) - 1) / 3;
        OdGeDoubleArray knots;
        for (int i = 0; i < 4; ++i)
          knots.append(0.0);
        for (int i = 1; i < pieces; ++i)
          for (int j = 0; j < 3; ++j)
            knots.append(double(i));
        for (int i = 0; i < 4; ++i)
          knots.append(double(pieces));
        OdDbSplinePtr spline = OdDbSpline::createObject();
        spline->setDatabaseDefaults(m_db);
        // Data the spline refuses is skipped without being counted, and the remaining subpaths
        // still come in.
        if (spline->setNurbsData(3, false, false, false, controls, knots, OdGeDoubleArray()) != eOk)
          continue;
        style(spline, p);
        out.push_back(spline);
        ++m_report.splines;
      }
    }
  }

  void fill(const Primitive& p, std::vector<OdDbEntityPtr>& out)
  {
    const QList<QPolygonF> loops = p.path.toSubpathPolygons();
    std::vector<OdGePoint2dArray> mapped;
    for (const QPolygonF& loop : loops)
    {
      OdGePoint2dArray pts;
      for (const QPointF& q : loop)
      {
        const OdGePoint3d w = map(q);
        // Flattening can leave neighbouring points that coincide within tolerance. They are
        // dropped, as is a last point equal to the first, so the count below is one of real
        // corners and a loop with fewer than three is discarded.
        if (pts.isEmpty() || !pts.last().isEqualTo(OdGePoint2d(w.x, w.y)))
          pts.append(OdGePoint2d(w.x, w.y));
      }
      if (pts.size() > 1 && pts.first().isEqualTo(pts.last()))
        pts.removeLast();
      if (pts.size() >= 3)
        mapped.push_back(pts);
    }
    if (mapped.empty())
      return;
    if (!m_o.convertSolidsToHatches && mapped.size() == 1 && mapped[0].size() <= 4)
    {
      const OdGePoint2dArray& c = mapped[0];
      OdDbSolidPtr solid = OdDbSolid::createObject();
      solid->setDatabaseDefaults(m_db);
      // Corners in the solid's order: 0, 1, 3, 2.
      const int order[4] = {0, 1, int(c.size()) - 1, 2};
      for (int i = 0; i < 4; ++i)
        solid->setPointAt(OdUInt16(i), OdGePoint3d(c[order[i]].x, c[order[i]].y, m_o.insertionPoint.z));
      style(solid, p);
      out.push_back(solid);
      ++m_report.solids;
      return;
    }
    OdDbHatchPtr hatch = OdDbHatch::createObject();
    hatch->setDatabaseDefaults(m_db);
    hatch->setPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
    hatch->setElevation(m_o.insertionPoint.z);
    for (const OdGePoint2dArray& loop : mapped)
    {
      OdGePoint2dArray closed = loop;
      // The stored loops have no repeated end point, so the first point is added again to close
      // the hatch boundary.
      closed.append(loop.first());
      hatch->appendLoop(OdDbHatch::kPolyline | OdDbHatch::kExternal, closed, OdGeDoubleArray());
    }
    style(hatch, p);
    out.push_back(hatch);
    ++m_report.hatches;
  }

  void text(const QString& s, const QRectF& box, std::vector<OdDbEntityPtr>& out)
  {
    // The height test is written as a negation so that a NaN height is refused as well as zero.
    if (s.trimmed().isEmpty() || !(box.height() > 0.0))
      return;
    OdDbTextPtr t = OdDbText::createObject();
    t->setDatabaseDefaults(m_db);
    // In y-down coordinates the box's bottom is its larger y, which map turns into the lower edge.
    // Mapping moves just the position, so height and rotation are set separately.
    t->setPosition(map(box.bottomLeft()));
    t->setHeight(box.height() * m_scale);
    t->setRotation(m_o.rotationDegrees * M_PI / 180.0);
    t->setTextString(OdString::fromQString(s));
    out.push_back(t);
    ++m_report.texts;
  }

private:
  struct Subpath
  {
    QVector<QPointF> points;  // with curves: the cubic control points
    bool curved = false;
  };
  // Splits a path at its move elements. In a subpath with curves the list always holds a start
  // point and then three points per cubic piece, the layout stroke relies on for its knots.
  static std::vector<Subpath> subpaths(const QPainterPath& path)
  {
    std::vector<Subpath> out;
    for (int i = 0; i < path.elementCount(); ++i)
    {
      const QPainterPath::Element e = path.elementAt(i);
      if (e.isMoveTo() || out.empty())
      {
        out.emplace_back();
        out.back().points.append(e);
        continue;
      }
      Subpath& s = out.back();
      if (e.isCurveTo() && i + 2 < path.elementCount())
      {
        if (!s.curved)
        {
          // The lines so far become straight cubic pieces.
          QVector<QPointF> cubic{s.points.first()};
          for (int j = 1; j < s.points.size(); ++j)
          {
            const QPointF a = s.points[j - 1], b = s.points[j];
            cubic << a + (b - a) / 3.0 << a + 2.0 * (b - a) / 3.0 << b;
          }
          s.points = cubic;
          s.curved = true;
        }
        s.points << QPointF(e) << QPointF(path.elementAt(i + 1)) << QPointF(path.elementAt(i + 2));
        i += 2;
      }
      else if (e.isLineTo())
      {
        if (s.curved)
        {
          const QPointF a = s.points.last(), b = e;
          s.points << a + (b - a) / 3.0 << a + 2.0 * (b - a) / 3.0 << b;
        }
        else
          s.points.append(e);
      }
    }
    return out;
  }

  // Expects the database defaults to be set already, since what the options leave out keeps its
  // default. Fills get no lineweight.
  void style(OdDbEntity* e, const Primitive& p)
  {
    if (m_o.importAsRgb)
    {
      OdCmColor c;
      c.setRGB(OdUInt8(p.color.red()), OdUInt8(p.color.green()), OdUInt8(p.color.blue()));
      e->setColor(c);
    }
    if (m_o.applyLineweight && p.kind == Primitive::kStroke)
      e->setLineWeight(lineWeightOf(p.width));
  }

  OdDbDatabase* m_db;
  const OdPdfImportOptions& m_o;
  OdPdfImportReport& m_report;
  OdGeMatrix3d m_map;
  QPointF m_centre;
  double m_scale = 1.0;
};

bool importDocument(OdDbDatabase* pDb, Poppler::Document* doc, const QString& name,
                    const OdPdfImportOptions& o, OdPdfImportReport& report, const QStringList& loadMessages,
                    QStringList& messages)
{
  if (!doc)
  {
    report.error = QStringLiteral("%1 is not a PDF file or is damaged beyond repair%2")
                     .arg(name, loadMessages.isEmpty() ? QString() : QStringLiteral(": ") + loadMessages.first());
    return false;
  }
  if (doc->isLocked())
  {
    report.error = o.password.isEmpty() ? QStringLiteral("%1 needs a password").arg(name)
                                        : QStringLiteral("The password of %1 is wrong").arg(name);
    return false;
  }
  // Callers count pages from 1 and Poppler from 0, hence the subtraction when the page is fetched.
  if (o.page < 1 || o.page > doc->numPages())
  {
    report.error = QStringLiteral("%1 has no page %2 (it has %3)").arg(name).arg(o.page).arg(doc->numPages());
    return false;
  }
  if (!(std::isfinite(o.scale) && o.scale > 0.0) || !std::isfinite(o.rotationDegrees))
  {
    report.error = QStringLiteral("The scale must be a number above zero");
    return false;
  }
  std::unique_ptr<Poppler::Page> page(doc->page(o.page - 1));
  if (!page)
  {
    report.error = QStringLiteral("Page %1 of %2 cannot be read").arg(o.page).arg(name);
    return false;
  }
  const QSizeF size = page->pageSizeF();
  if (!(size.width() > 0 && size.height() > 0 && size.width() < 1e6 && size.height() < 1e6))
  {
    report.error = QStringLiteral("Page %1 of %2 has no size").arg(o.page).arg(name);
    return false;
  }
  Recording recording;
  recording.options = &o;
  recording.page = QRectF(QPointF(0, 0), size);
  // renderToPainter needs the QPainter backend. Annotations are hidden so their looks are not
  // recorded as page geometry; they are counted further down instead.
  doc->setRenderBackend(Poppler::Document::QPainterBackend);
  doc->setRenderHint(Poppler::Document::HideAnnotations);
  // Complaints made while loading concern a file that Poppler may have repaired. They are cleared
  // so that only messages from rendering this page can refuse it.
  messages.clear();
  {
    // The inner block ends the painter before the device it paints on is destroyed.
    RecordingDevice device(recording, size);
    QPainter painter(&device);
    page->renderToPainter(&painter, 72.0, 72.0, -1, -1, -1, -1, Poppler::Page::Rotate0,
                          Poppler::Page::NoPainterFlags);
    painter.end();
  }
  for (const QString& m : messages)
    if (m.contains(QLatin1String("Syntax Error"), Qt::CaseInsensitive))
    {
      report.error = QStringLiteral("The content of page %1 of %2 cannot be read: %3").arg(o.page).arg(name, m);
      return false;
    }

  Builder builder(pDb, o, size, report);
  std::vector<OdDbEntityPtr> entities;
  for (const Primitive& p : recording.primitives)
  {
    if (p.kind == Primitive::kStroke)
      builder.stroke(p, entities);
    else
      builder.fill(p, entities);
  }
  if (o.importTrueTypeText && !o.textAsGeometry)
  {
    QRectF box = o.usePageBorderClipping ? recording.page : QRectF();
    const QList<Poppler::TextBox*> words = page->textList(Poppler::Page::Rotate0);
    QString line;
    QRectF lineBox;
    for (int i = 0; i < words.size(); ++i)
    {
      const Poppler::TextBox* w = words[i];
      const bool inside = box.isNull() || box.contains(w->boundingBox());
      if (inside)
      {
        line += w->text();
        lineBox = lineBox.isNull() ? w->boundingBox() : lineBox.united(w->boundingBox());
      }
      // A word joins the next only if Poppler links them and they are neighbours in the list. The
      // pointers compared belong to the list, so it is deleted after the loop. "Hello" with a
      // space after it and "world" become one text over both boxes. A word outside the page ends
      // the line, and what was gathered before it is written.
      const bool joins = o.combineTextObjects && i + 1 < words.size() && w->nextWord() == words[i + 1];
      if (joins && inside)
      {
        if (w->hasSpaceAfter())
          line += QLatin1Char(' ');
        continue;
      }
      if (!line.isEmpty())
        builder.text(line, lineBox, entities);
      line.clear();
      lineBox = QRectF();
    }
    qDeleteAll(words);
  }
  report.rasterImages = recording.rasterImages;
  report.gradients = recording.gradients;
  const QList<Poppler::Annotation*> annotations = page->annotations();
  report.widgets = annotations.size();
  qDeleteAll(annotations);
  if (recording.cutPath)
    report.warnings.append(QStringLiteral("A path of more than %1 points was cut.").arg(kOdPdfMaxPathPoints));
  if (recording.cutPage)
    report.warnings.append(QStringLiteral("The page has more than %1 primitives; the rest was left out.").arg(kOdPdfMaxPrimitives));

  OdDbBlockTableRecordPtr space = pDb->currentSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr target = space;
  if (o.importAsBlock)
  {
    OdDbBlockTablePtr blocks = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    QString base = QStringLiteral("PDF_%1_%2").arg(QFileInfo(name).completeBaseName()).arg(o.page);
    // Characters other than letters, digits, "_" and "-" become "_": page 1 of "Plan A.v2.pdf"
    // gives "PDF_Plan_A_v2_1". If that name is taken the loop tries "PDF_Plan_A_v2_1_2", then
    // "_3", so an existing block is not replaced.
    for (QChar& c : base)
      if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-'))
        c = QLatin1Char('_');
    QString blockName = base;
    for (int n = 2; blocks->has(OdString::fromQString(blockName)); ++n)
      blockName = base + QStringLiteral("_%1").arg(n);
    target = OdDbBlockTableRecord::createObject();
    target->setName(OdString::fromQString(blockName));
    // The record joins the block table before entities are appended to it, and the id is kept for
    // the reference made below.
    report.blockId = blocks->add(target);
  }
  for (OdDbEntityPtr& e : entities)
    target->appendOdDbEntity(e);
  if (o.importAsBlock)
  {
    // The reference keeps its default placement, because the entities inside the block already
    // carry the insertion point, scale and rotation. Setting them here too would apply them twice.
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setDatabaseDefaults(pDb);
    ref->setBlockTableRecord(report.blockId);
    space->appendOdDbEntity(ref);
  }
  return true;
}
} // namespace

QStringList OdPdfImportReport::summary() const
{
  QStringList lines;
  lines << QStringLiteral("Imported %1 polylines, %2 splines, %3 hatches, %4 solids and %5 texts.")
             .arg(polylines).arg(splines).arg(hatches).arg(solids).arg(texts);
  if (rasterImages)
    lines << QStringLiteral("%1 raster images were not imported.").arg(rasterImages);
  if (gradients)
    lines << QStringLiteral("%1 gradient or pattern fills were not imported.").arg(gradients);
  if (widgets)
    lines << QStringLiteral("%1 widgets were not imported.").arg(widgets);
  lines << warnings;
  return lines;
}

namespace
{
// Imports the document load gives under a fresh report, with what the reader
// said while loading kept apart; load may refuse with the report's error set.
template <class Load>
bool importLoaded(OdDbDatabase* pDb, const QString& name, const OdPdfImportOptions& options,
                  OdPdfImportReport& report, Load load)
{
  // Clears results of an earlier import, so a caller may reuse a report. A null database returns
  // false with the error left empty.
  report = OdPdfImportReport();
  if (!pDb)
    return false;
  QStringList messages;
  // Declared after the list and before the document, so on return the document goes first, then
  // the scope, then the list, and a late message still finds a live list.
  MessageScope scope(messages);
  std::unique_ptr<Poppler::Document> doc;
  if (!load(doc))
    return false;
  // A copy, because importDocument empties the live list before rendering yet may quote the first
  // load message when there is no document.
  const QStringList loadMessages = messages;
  return importDocument(pDb, doc.get(), name, options, report, loadMessages, messages);
}
} // namespace

bool odPdfImportFile(OdDbDatabase* pDb, const QString& path, const OdPdfImportOptions& options,
                     OdPdfImportReport& report)
{
  return importLoaded(pDb, QFileInfo(path).fileName(), options, report, [&](std::unique_ptr<Poppler::Document>& doc) {
    // Checked first so that a missing file gets its own message instead of being reported as a
    // damaged PDF. A failed load leaves doc null, which importDocument reports.
    if (!QFileInfo(path).isFile())
    {
      report.error = QStringLiteral("%1 cannot be opened").arg(path);
      return false;
    }
    doc.reset(Poppler::Document::load(path, options.password, options.password));
    return true;
  });
}

bool odPdfImportData(OdDbDatabase* pDb, const QByteArray& data, const OdPdfImportOptions& options,
                     OdPdfImportReport& report)
{
  // The fixed name stands in for a file name, both in messages and in the block name, where page 1
  // gives "PDF_The_data_1".
  return importLoaded(pDb, QStringLiteral("The data"), options, report, [&](std::unique_ptr<Poppler::Document>& doc) {
    doc.reset(Poppler::Document::loadFromData(data, options.password, options.password));
    return true;
  });
}
