#include "kvnFenceInput.h"

#include "OdEdUserIO.h"
#include "OdGsView.h"

#include <QObject>

#include <cfloat>
#include <cmath>

namespace kvn {
namespace drafttools {

namespace {

const double kTiny = 1e-10;

OdGePoint2d flat(const OdGePoint3d& p) { return OdGePoint2d(p.x, p.y); }
OdGeVector2d flat(const OdGeVector3d& v) { return OdGeVector2d(v.x, v.y); }

OdGePlane ucsPlane(OdDbDatabase* pDb)
{
  return OdGePlane(pDb->getUCSORG(), pDb->getUCSXDIR(), pDb->getUCSYDIR());
}

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

} // namespace

FenceTracker::FenceTracker(kvnDb2DRect* rectangle, const OdGePoint3d& first, const OdGeVector3d& edge,
                           const OdGeVector3d& perpendicular, double width, double height, const OdGePlane& plane)
  : m_rectangle(rectangle), m_sideLine(first, perpendicular), m_edge(edge), m_perpendicular(perpendicular),
    m_first(first), m_first2d(flat(first)), m_edge2d(flat(edge)), m_side(flat(perpendicular)), m_width(width),
    m_height(height), m_plane(plane)
{
}

int FenceTracker::addDrawables(OdGsView* pView)
{
  if (pView && m_rectangle)
    pView->add(m_rectangle, nullptr);
  return 1;
}

void FenceTracker::removeDrawables(OdGsView* pView)
{
  if (pView && m_rectangle)
    pView->erase(m_rectangle);
}

void FenceTracker::setValue(const OdGePoint3d& point)
{
  m_last = point;
  OdGePoint3d foot;
  if (!OdGeLine3d(point, m_edge).intersectWith(m_sideLine, foot))
    return;
  const double e = foot.distanceTo(m_first);
  if (!(e > kTiny) || std::fabs(e - m_height) <= kTiny)
    return;
  m_height = e;
  const OdGeVector2d towards = flat(foot) - m_first2d;
  if (towards.dotProduct(m_side) < 0.0)
    m_side = -m_side;
  if (m_rectangle)
    m_rectangle->construct(m_first2d, m_edge2d, m_side, m_width, m_height, m_plane);
}

OdGePoint3d FenceTracker::basePoint() const
{
  OdGePoint3d foot;
  if (!OdGeLine3d(m_first, m_edge).intersectWith(OdGeLine3d(m_last, m_perpendicular), foot))
    return m_first;
  return foot;
}

bool pickFenceRectangle(OdSmartPtr<kvnDb2DRect>& rectangle, OdDbDatabase* pDb, OdDbUserIO* io, double& width,
                        double& height, OdGePoint3d& firstPoint, OdGeVector3d& edgeDirection,
                        OdGeVector3d& perpendicular)
{
  if (!rectangle.isNull() || !pDb || !io)
    return false;
  rectangle = kvnDb2DRect::createObject();
  rectangle->setDatabaseDefaults(pDb);
  rectangle->setType("rect");
  const OdGePoint3d first = io->getPoint(tr("First point:"), 0);
  const OdGePoint3d second = io->getPoint(tr("Second point:"), 132);
  const OdGeVector3d normal = pDb->getUCSXDIR().crossProduct(pDb->getUCSYDIR()).normal();
  edgeDirection = (second - first).normal();
  perpendicular = normal.crossProduct(edgeDirection).normal();
  width = first.distanceTo(second);
  height = DBL_EPSILON;
  firstPoint = first;
  const OdGePlane plane = ucsPlane(pDb);
  rectangle->construct(flat(first), flat(edgeDirection), flat(perpendicular), width, height, plane);
  FenceTracker tracker(rectangle.get(), first, edgeDirection, perpendicular, width, height, plane);
  const OdGePoint3d third = io->getPoint(tr("Third point:"), 0, nullptr, OdString::kEmpty, &tracker);
  // The prompt hands its tracker only cursor positions.
  tracker.setValue(third);
  height = tracker.height();
  // The rectangle's area is signed by its side: one drawn to the right of
  // its first edge counts as much as one to the left.
  double area = 0.0;
  return rectangle->getArea(area) == eOk && std::fabs(area) > kTiny;
}

} // namespace drafttools
} // namespace kvn
