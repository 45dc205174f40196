/*
 * Judges whether points or a curve can serve as a site outline or axis; an empty string means
 * accepted, any other text is the reason against. Both checks end in the one for points: a curve's
 * control points or extents pass through it first as loose points, and only then is an outline
 * sampled and passed through it again as a ring. The fault functions add what became of the
 * object, the refusing function prints that, and the dropping function also erases a curve already
 * in a drawing.
 */
#include "kvnSiteCurveCheck.h"

#include "kvnFieldEntityUnitTransform.h"

#include "IkvnConsole.h"
#include "OdDbCurve.h"
#include "OdDbSpline.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdGeExtents3d.h"

#include <QObject>

#include <algorithm>
#include <cmath>

namespace {

// Twice the signed area of the triangle o, a, b in plan, positive when b lies left of the line
// o-a; z plays no part. With o (0,0), a (2,0) and b (0,3) it gives 6.
double cross(const OdGePoint3d& o, const OdGePoint3d& a, const OdGePoint3d& b)
{
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether a-b and c-d cross in plan at a point inside both; touching ends and
// collinear overlaps within tol (a length squared) do not count.
bool properlyCross(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGePoint3d& d,
                   double tol)
{
  // Each pair needs opposite signs: a and b on different sides of c-d, and c and d on different
  // sides of a-b. For a (0,0), b (2,2), c (0,2), d (2,0) the values are -4, 4, 4, -4, a crossing.
  const double d1 = cross(c, d, a), d2 = cross(c, d, b);
  const double d3 = cross(a, b, c), d4 = cross(a, b, d);
  return ((d1 > tol && d2 < -tol) || (d1 < -tol && d2 > tol)) &&
         ((d3 > tol && d4 < -tol) || (d3 < -tol && d4 > tol));
}

// Segments of the ring sorted by their smallest x, each compared with those
// whose x range meets it; neighbours share an end and are left out.
bool ringCrossesItself(const std::vector<OdGePoint3d>& ring, double tol)
{
  const size_t n = ring.size();
  // Three segments are all neighbours of each other, so there is no pair to compare.
  if (n < 4)
    return false;
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i)
    order[i] = i;
  const auto minX = [&](size_t i) { return std::min(ring[i].x, ring[(i + 1) % n].x); };
  const auto maxX = [&](size_t i) { return std::max(ring[i].x, ring[(i + 1) % n].x); };
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return minX(a) < minX(b); });
  for (size_t s = 0; s < n; ++s)
  {
    const size_t i = order[s];
    const double reach = maxX(i);
    // The order by smallest x lets the scan stop at the first segment that starts beyond this
    // one's reach, since those after it start no earlier.
    for (size_t t = s + 1; t < n && minX(order[t]) <= reach; ++t)
    {
      const size_t k = order[t];
      // The modulo also makes the closing segment n-1 and segment 0 neighbours.
      if ((i + 1) % n == k || (k + 1) % n == i)
        continue;
      if (properlyCross(ring[i], ring[(i + 1) % n], ring[k], ring[(k + 1) % n], tol))
        return true;
    }
  }
  return false;
}

OdString text(const QString& message) { return OdString::fromQString(message); }

// A fault as the commands print it: the reason and what became of the object.
OdString refusal(const OdString& reason)
{
  return reason.isEmpty() ? reason : text(QObject::tr("%1; nothing was created.").arg(reason.toQString()));
}

} // namespace

OdString kvnSitePointsReason(const std::vector<OdGePoint3d>& points, bool outline, OdDbDatabase* pDb)
{
  const double unit = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.0);
  const double reach = kvnSiteCoordinateLimit * unit;
  OdGeExtents3d extents;
  for (const OdGePoint3d& p : points)
  {
    // This test comes first because comparisons with NaN are false, so a NaN would pass the
    // distance test below.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return text(QObject::tr("A point is not a number"));
    if (std::fabs(p.x) > reach || std::fabs(p.y) > reach || std::fabs(p.z) > reach)
      return text(QObject::tr("A point lies farther than %1 km from the origin")
                    .arg(kvnSiteCoordinateLimit / 1000.0, 0, 'g', 6));
    extents.addPoint(p);
  }
  if (points.empty())
    return text(QObject::tr("There is no point"));
  const double size = extents.minPoint().distanceTo(extents.maxPoint());
  if (size > kvnSiteSizeLimit * unit)
    return text(QObject::tr("The object is larger than the site size of %1 km")
                  .arg(kvnSiteSizeLimit / 1000.0, 0, 'g', 6));
  if (!outline)
    return OdString();
  // A repeated closing point is dropped so that the size test below counts real corners: a, b, a
  // leaves two and is refused.
  std::vector<OdGePoint3d> ring = points;
  while (ring.size() > 1 && ring.back().isEqualTo(ring.front()))
    ring.pop_back();
  double area = 0.0;
  for (size_t i = 0; i < ring.size(); ++i)
  {
    const OdGePoint3d& a = ring[i];
    const OdGePoint3d& b = ring[(i + 1) % ring.size()];
    // Shoelace sum: twice the area, signed by the ring's direction, hence the halving and fabs
    // below. A square of side 10 sums to 200, an area of 100.
    area += a.x * b.y - b.x * a.y;
  }
  // Areas and crossings are judged against the outline's own size.
  const double scale = std::max(size, 1e-300);
  // Crossings are tested before the area, as the two lobes of a figure eight can cancel to zero
  // and would be reported as enclosing nothing.
  if (ringCrossesItself(ring, 1e-12 * scale * scale))
    return text(QObject::tr("The outline crosses itself"));
  if (ring.size() < 3 || std::fabs(area) / 2.0 <= 1e-9 * scale * scale)
    return text(QObject::tr("The outline encloses no area"));
  return OdString();
}

OdString kvnSitePointsFault(const std::vector<OdGePoint3d>& points, bool outline, OdDbDatabase* pDb)
{
  return refusal(kvnSitePointsReason(points, outline, pDb));
}

OdString kvnSiteCurveReason(const OdDbCurve* curve, bool outline, OdDbDatabase* pDb)
{
  if (!curve)
    return text(QObject::tr("There is no curve"));
  // The control points hold the curve: out-of-reach or broken values are
  // refused before the curve is evaluated.
  std::vector<OdGePoint3d> hull;
  if (const OdDbSpline* spline = OdDbSpline::cast(curve).get())
  {
    for (int i = 0; i < spline->numControlPoints(); ++i)
    {
      OdGePoint3d p;
      if (spline->getControlPointAt(i, p) == eOk)
        hull.push_back(p);
    }
  }
  else
  {
    // Two corners are enough here, since only reach and size are judged. Without valid extents the
    // hull stays empty and the curve is refused as having no point.
    OdGeExtents3d extents;
    if (curve->getGeomExtents(extents) == eOk && extents.isValidExtents())
      hull = {extents.minPoint(), extents.maxPoint()};
  }
  const OdString reason = kvnSitePointsReason(hull, false, pDb);
  if (!reason.isEmpty() || !outline)
    return reason;
  double start = 0.0, end = 0.0;
  // Written as a negation so that NaN parameters are refused too.
  if (curve->getStartParam(start) != eOk || curve->getEndParam(end) != eOk || !(end > start))
    return text(QObject::tr("The outline encloses no area"));
  // Sixteen samples per hull point, kept within 64 and 65536: 10 control points give 160, the two
  // corners of extents give 64.
  const int samples = std::min(65536, std::max(64, 16 * int(hull.size())));
  std::vector<OdGePoint3d> ring;
  ring.reserve(size_t(samples));
  for (int i = 0; i < samples; ++i)
  {
    OdGePoint3d p;
    // Dividing by samples leaves out the end parameter, where a closed curve is back at its start;
    // the ring check joins last to first itself.
    if (curve->getPointAtParam(start + (end - start) * i / samples, p) == eOk)
      ring.push_back(p);
  }
  return kvnSitePointsReason(ring, true, pDb);
}

OdString kvnSiteCurveFault(const OdDbCurve* curve, bool outline, OdDbDatabase* pDb)
{
  return refusal(kvnSiteCurveReason(curve, outline, pDb));
}

bool kvnRefuseSiteCurve(OdEdCommandContext* pCmdCtx, const OdDbCurve* curve, bool outline, OdDbDatabase* pDb)
{
  const OdString fault = kvnSiteCurveFault(curve, outline, pDb);
  if (fault.isEmpty())
    return false;
  OdEdUserIO* io = pCmdCtx ? pCmdCtx->userIO() : nullptr;
  if (io)
    io->putString(fault);
  else if (IkvnConsole* console = getConsole())
    console->printLine(fault, 0);
  return true;
}

bool kvnDropRefusedSiteCurve(OdEdCommandContext* pCmdCtx, OdDbCurve* curve, bool outline, OdDbDatabase* pDb)
{
  if (!kvnRefuseSiteCurve(pCmdCtx, curve, outline, pDb))
    return false;
  // A curve that is not in a drawing has a null id and needs no erasing.
  if (curve && !curve->objectId().isNull() && !curve->isErased())
  {
    if (!curve->isWriteEnabled())
      curve->upgradeOpen();
    curve->erase(true);
  }
  return true;
}
