/*
 * Changes the polyline being drawn, storing vertices in the 2d coordinates of one plane while
 * callers give points in 3d. Each change runs inside a Bracket, which counts its nesting in
 * m_depth, so a changing method may call others and still form one group. addArcByAngle works out
 * three points for addArcThrough, which stores a bulge or falls back to addLineVertex. The owner,
 * if there is one, supplies attributes and segment widths and is told to update its views.
 */
#include "kvnPolylineWrapper.h"

#include "kvnHLArcCircleConstructions.h"
#include "kvnHLCreators.h"
#include "kvnHLGeometryUtils.h"
#include "kvnHelpLineSupport.h"

#include "OdGeMatrix3d.h"
#include "OdGeTol.h"

#include <cmath>
#include <memory>

namespace PL {

// One change of the polyline: the grouped change is opened by the outermost
// bracket, the polyline is write-open inside it, and a bracket that ends
// without an error updates the views.
class kvnPolylineWrapper::Bracket
{
public:
  explicit Bracket(kvnPolylineWrapper& wrapper) : m_wrapper(wrapper)
  {
    // Only the step from 0 to 1 makes a guard; the brackets that start opens through the attribute
    // setters join the group already open.
    if (m_wrapper.m_depth++ == 0)
    {
      m_guard = std::make_unique<HL::DbStateGuard>(m_wrapper.m_db, HL::DbStateGuard::Armed);
      m_guard->begin();
    }
    if (OdDbPolyline* polyline = m_wrapper.m_polyline.get())
      polyline->upgradeOpen();
  }
  // The null test matters because removeLastVertices may have let the polyline go inside the
  // bracket. A change left by an exception never reaches done() and skips the update. Nested
  // brackets update too: removing three of five vertices updates the views four times, once per
  // vertex and once for the whole.
  ~Bracket()
  {
    if (--m_wrapper.m_depth == 0)
    {
      if (OdDbPolyline* polyline = m_wrapper.m_polyline.get())
        if (polyline->isWriteEnabled())
          polyline->downgradeOpen();
      m_guard.reset();
    }
    if (m_done && m_wrapper.m_owner)
      m_wrapper.m_owner->updateViews();
  }
  Bracket(const Bracket&) = delete;
  Bracket& operator=(const Bracket&) = delete;
  void done() { m_done = true; }

private:
  kvnPolylineWrapper& m_wrapper;
  std::unique_ptr<HL::DbStateGuard> m_guard;
  bool m_done = false;
};

kvnPolylineWrapper::kvnPolylineWrapper(OdDbDatabasePtr db, const OdGePlane& plane, kvnIPolyLineViewModel* owner)
  : m_db(db), m_plane(plane), m_owner(owner)
{
}

kvnPolylineWrapper::~kvnPolylineWrapper() = default;

OdGePoint2d kvnPolylineWrapper::planePoint(const OdGePoint3d& point) const
{
  OdGePoint3d onPlane = point;
  m_plane.project(point, onPlane);
  return m_plane.paramOf(onPlane);
}

// A segment's widths are stored at its first vertex. With n = 3, addLineVertex puts the new vertex
// at 3 but sets widths at 2, where the new segment begins.
void kvnPolylineWrapper::setWidths(unsigned segment)
{
  const double start = m_owner ? m_owner->startWidth() : 0.0;
  const double end = m_owner ? m_owner->endWidth() : 0.0;
  m_polyline->setWidthsAt(segment, start, end);
}

OdCmColor kvnPolylineWrapper::color() const { return m_polyline.isNull() ? OdCmColor() : m_polyline->color(); }
OdString kvnPolylineWrapper::linetype() const { return m_polyline.isNull() ? OdString() : m_polyline->linetype(); }
OdDb::LineWeight kvnPolylineWrapper::lineWeight() const
{
  return m_polyline.isNull() ? OdDb::LineWeight(0) : m_polyline->lineWeight();
}
OdString kvnPolylineWrapper::layer() const { return m_polyline.isNull() ? OdString() : m_polyline->layer(); }
OdCmTransparency kvnPolylineWrapper::transparency() const
{
  return m_polyline.isNull() ? OdCmTransparency() : m_polyline->transparency();
}
double kvnPolylineWrapper::thickness() const { return m_polyline.isNull() ? 0.0 : m_polyline->thickness(); }

template <class Set>
void kvnPolylineWrapper::setAttribute(Set set)
{
  if (m_polyline.isNull())
    return;
  Bracket bracket(*this);
  set(*m_polyline);
  bracket.done();
}

void kvnPolylineWrapper::setColor(const OdCmColor& color)
{
  setAttribute([&](OdDbPolyline& p) { p.setColor(color, true); });
}

void kvnPolylineWrapper::setLinetype(const OdString& name)
{
  setAttribute([&](OdDbPolyline& p) { p.setLinetype(name, true); });
}

void kvnPolylineWrapper::setLineWeight(OdDb::LineWeight weight)
{
  setAttribute([&](OdDbPolyline& p) { p.setLineWeight(weight, true); });
}

void kvnPolylineWrapper::setLayer(const OdString& name)
{
  setAttribute([&](OdDbPolyline& p) { p.setLayer(name, true, false); });
}

void kvnPolylineWrapper::setTransparency(const OdCmTransparency& transparency)
{
  setAttribute([&](OdDbPolyline& p) { p.setTransparency(transparency, true); });
}

void kvnPolylineWrapper::setThickness(double thickness)
{
  // NaN and infinity are ignored, leaving the old thickness.
  if (std::isfinite(thickness))
    setAttribute([&](OdDbPolyline& p) { p.setThickness(thickness); });
}

bool kvnPolylineWrapper::start(const OdGePoint3d& point)
{
  Bracket bracket(*this);
  // m_polyline has to be assigned before applyAttributes, whose setters do nothing without a held
  // polyline. The first vertex is given in plane coordinates, and planeToWorld then moves it to
  // its place in the drawing.
  m_polyline = OdDbPolyline::createObject();
  kvn::helplines::appendToCurrentSpace(m_db, m_polyline);
  m_polyline->setDatabaseDefaults(m_db.get(), true);
  m_polyline->addVertexAt(0, planePoint(point), 0.0, -1.0, -1.0, 0);
  setWidths(0);
  m_polyline->transformBy(OdGeMatrix3d::planeToWorld(m_plane));
  if (m_owner)
    m_owner->applyAttributes(*this);
  bracket.done();
  return hasPolyline();
}

int kvnPolylineWrapper::numVerts() const { return m_polyline.isNull() ? 0 : int(m_polyline->numVerts()); }

bool kvnPolylineWrapper::addLineVertex(const OdGePoint3d& point)
{
  const int n = numVerts();
  if (n == 0)
    return false;
  Bracket bracket(*this);
  m_polyline->addVertexAt(unsigned(n), planePoint(point), 0.0, -1.0, -1.0, 0);
  setWidths(unsigned(n - 1));
  bracket.done();
  return true;
}

bool kvnPolylineWrapper::addArcThrough(const OdGePoint3d& start, const OdGePoint3d& onArc, const OdGePoint3d& end)
{
  HL::HLLineData line;
  HL::HLArcData arc;
  if (m_polyline.isNull() || !HL::arcThroughThreePoints(start, onArc, end, 0, 0.0, 0.0, line, arc))
    return false;
  if (!arc.valid)
    return line.valid && addLineVertex(end);
  // The bulge is the arc's height over half its chord, so it needs the point halfway along the
  // arc, which onArc need not be. From (0,0) over the halfway point (1,1) to (2,0), c is (1,0), h
  // and d are 1 and the bulge is 1. The middle lies left of the chord (2*1 - 1*0 > 0), so the arc
  // runs clockwise and the bulge becomes -1.
  const double a = arc.startAngle + (arc.endAngle - arc.startAngle) / 2.0;
  const OdGePoint3d middle = arc.centre + arc.xAxis * (arc.radius * std::cos(a)) + arc.yAxis * (arc.radius * std::sin(a));
  const OdGePoint2d s = planePoint(start), e = planePoint(end), q = planePoint(middle);
  const OdGePoint2d c((s.x + e.x) / 2.0, (s.y + e.y) / 2.0);
  const double h = q.distanceTo(c), d = s.distanceTo(c);
  double bulge = h / d;
  // A degenerate chord in the plane gives no bulge: a straight vertex instead.
  if (!std::isfinite(bulge))
    return addLineVertex(end);
  if ((e.x - s.x) * (q.y - s.y) - (q.x - s.x) * (e.y - s.y) > 0.0)
    bulge = -bulge;
  Bracket bracket(*this);
  const int n = numVerts();
  // The bulge belongs to the segment's first vertex, here the existing last one. It was computed
  // from start, so start must be that vertex.
  if (n > 0)
  {
    m_polyline->setBulgeAt(unsigned(n - 1), bulge);
    m_polyline->addVertexAt(unsigned(n), e, 0.0, -1.0, -1.0, 0);
    setWidths(unsigned(n - 1));
  }
  else
  {
    m_polyline->addVertexAt(0, s, bulge, -1.0, -1.0, 0);
    setWidths(0);
    m_polyline->addVertexAt(1, e, 0.0, -1.0, -1.0, 0);
    setWidths(0);
  }
  bracket.done();
  return true;
}

bool kvnPolylineWrapper::addArcByAngle(const OdGePoint3d& centre, const OdGePoint3d& direction, double sweep)
{
  const OdGePoint3d from = lastPoint();
  if (from.distanceTo(centre) <= OdGeContext::gTol.equalPoint() || !std::isfinite(sweep))
    return false;
  // The normal is turned so that the sweep runs towards direction. With normal Z, centre (0,0,0),
  // from (1,0,0) and direction (0,-1,0), the dot product is -1 and the normal becomes -Z.
  OdGeVector3d normal = m_plane.normal();
  if ((from - centre).crossProduct(direction - centre).dotProduct(normal) < 0.0)
    normal = -normal;
  HL::HLArcData arc;
  if (!HL::arcFromCentre(from, direction, centre, normal, 8, 0.0, sweep, arc))
    return false;
  auto at = [&arc](double angle) {
    return arc.centre + arc.xAxis * (arc.radius * std::cos(angle)) + arc.yAxis * (arc.radius * std::sin(angle));
  };
  const OdGePoint3d end = at(arc.endAngle);
  const OdGePoint3d middle = at(arc.startAngle + (arc.endAngle - arc.startAngle) / 2.0);
  return addArcThrough(from, middle, end);
}

OdGePoint3d kvnPolylineWrapper::lastPoint() const
{
  const int n = numVerts();
  if (n == 0)
    return OdGePoint3d::kOrigin;
  OdGePoint3d point;
  m_polyline->getPointAt(unsigned(n - 1), point);
  return point;
}

OdGeVector3d kvnPolylineWrapper::endTangent() const
{
  OdGeVector3d tangent;
  // The derivative is returned without being normalised; a failure or a result that is not finite
  // gives a default vector.
  if (numVerts() == 0 || m_polyline->getFirstDeriv(lastPoint(), tangent) != eOk || !HL::geo::finite(tangent))
    return OdGeVector3d();
  return tangent;
}

bool kvnPolylineWrapper::closePolyline()
{
  if (m_polyline.isNull())
    return false;
  Bracket bracket(*this);
  m_polyline->setClosed(true);
  if (const int n = numVerts())
    setWidths(unsigned(n - 1));
  bracket.done();
  return true;
}

void kvnPolylineWrapper::reverse()
{
  const int n = numVerts();
  if (n < 2)
    return;
  // Old segment i becomes segment n - 2 - i and turns the other way, hence the changed sign; the
  // bulges are read before reverseCurve reorders the vertices. For n = 4, bulges 0.5, 0, 1 are
  // written back as -1, 0, -0.5.
  std::vector<double> bulges(std::size_t(n), 0.0);
  for (int i = 0; i <= n - 2; ++i)
    bulges[std::size_t(n - 2 - i)] = -m_polyline->getBulgeAt(unsigned(i));
  Bracket bracket(*this);
  m_polyline->reverseCurve();
  for (int i = 0; i < n; ++i)
    m_polyline->setBulgeAt(unsigned(i), bulges[std::size_t(i)]);
  bracket.done();
}

void kvnPolylineWrapper::removeLastVertices(int count)
{
  if (m_polyline.isNull())
    return;
  Bracket outer(*this);
  // With 2 vertices and a count of 5, the first pass removes index 1, the second erases the
  // polyline and lets it go, and the loop ends there.
  for (int i = 0; i < count && !m_polyline.isNull(); ++i)
  {
    Bracket bracket(*this);
    const int n = numVerts();
    if (n > 1)
      m_polyline->removeVertexAt(unsigned(n - 1));
    else if (n == 1)
    {
      m_polyline->erase(true);
      m_polyline.release();
    }
    bracket.done();
  }
  outer.done();
}

void kvnPolylineWrapper::attach(OdDbPolylinePtr polyline)
{
  // Attaching leaves the polyline itself unchanged, so it needs no Bracket and updates no views.
  if (polyline.get() != m_polyline.get())
    m_polyline = polyline;
}

void kvnPolylineWrapper::detach() { m_polyline.release(); }

} // namespace PL
