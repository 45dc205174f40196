// Conversions between the curves of the plane and the curves of space.
#include "OdGeCurve2d.h"
#include "OdGeCurve3d.h"
#include "OdGeLineSeg2d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeCircArc2d.h"
#include "OdGeCircArc3d.h"
#include "OdGeNurbCurve2d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeCompositeCurve2d.h"
#include "OdGeCompositeCurve3d.h"

#include <cmath>
#include <memory>

namespace
{
  OdGePoint3d to3d(const OdGePoint2d& p) { return OdGePoint3d(p.x, p.y, 0.0); }
  // Projects along z: points that differ only in height become the same point.
  OdGePoint2d to2d(const OdGePoint3d& p) { return OdGePoint2d(p.x, p.y); }

  // Degree-1 NURBS through points with the given parameters as its knots
  // (each inner knot doubled only by the degree: n points, n + 2 knots).
  template <class Nurb, class PointArray>
  Nurb* polylineNurb(const PointArray& points, const OdGeDoubleArray& params)
  {
    if (points.size() < 2 || params.size() != points.size())
      return nullptr;
    OdGeDoubleArray knots;
    // The first and last parameters are repeated, so parameters 0, 1, 2 become knots 0, 0, 1, 2,
    // 2. At degree 1 the curve then passes through each point exactly at that point's own
    // parameter.
    knots.push_back(params[0]);
    for (unsigned int i = 0; i < params.size(); ++i)
      knots.push_back(params[i]);
    knots.push_back(params.last());
    // Held by a unique_ptr so that the curve is freed if set refuses the data; release hands it to
    // the caller.
    std::unique_ptr<Nurb> nurb(new Nurb());
    if (!nurb->set(1, OdGeKnotVector(knots), points, OdGeDoubleArray()))
      return nullptr;
    return nurb.release();
  }

  // A NURBS curve of the other space with the same knots, weights and interval.
  template <class To, class From, class Map>
  To* convertNurb(const From& nurb, Map map)
  {
    typename To::PointArray points;
    // Mapping the control points is enough: both maps are affine, and a NURBS curve keeps its
    // knots and weights under an affine map.
    for (const auto& p : nurb.controlPoints())
      points.push_back(map(p));
    std::unique_ptr<To> result(new To());
    // A source without control points skips set and gives a default-constructed curve, not null.
    if (nurb.numControlPoints() > 0
      && !result->set(nurb.degree(), nurb.knots(), points, nurb.weights(), nurb.isPeriodicFlag()))
      return nullptr;
    // The source may be trimmed to less than its knots span, which set alone would not carry over.
    const OdGeInterval range = nurb.interval();
    if (nurb.numControlPoints() > 0 && range != result->interval())
      result->setInterval(range);
    return result.release();
  }

  // A composite of the other space of its converted pieces, with its interval.
  template <class To, class From, class Convert>
  To* convertComposite(const From& composite, Convert convert)
  {
    typename To::CurvePtrArray pieces;
    for (const auto& piece : composite.curveList())
    {
      typename To::CurvePtrArray::value_type converted(convert(*piece));
      // One piece that cannot be converted fails the whole composite, since leaving it out would
      // open a gap.
      if (converted.isNull())
        return nullptr;
      pieces.push_back(converted);
    }
    std::unique_ptr<To> result(new To(pieces));
    result->setInterval(composite.interval());
    return result.release();
  }
}

OdGeCurve3d* OdGeCurve2d::convertTo3d() const
{
  // The casts below rely on type() naming the real class. A type without a case of its own is
  // sampled after the switch.
  switch (type())
  {
  case OdGe::kLineSeg2d:
  {
    const auto& seg = static_cast<const OdGeLineSeg2d&>(*this);
    return new OdGeLineSeg3d(to3d(seg.startPoint()), to3d(seg.endPoint()));
  }
  case OdGe::kCircArc2d:
  {
    // A clockwise arc of the plane is an arc about -z in space.
    const auto& arc = static_cast<const OdGeCircArc2d&>(*this);
    // The reference vector and the angles carry over unchanged; the normal alone sets the sense.
    // About -z, a quarter turn from (1, 0) leads to (0, -1), which is clockwise seen from above.
    const OdGeVector2d ref = arc.refVec();
    return new OdGeCircArc3d(to3d(arc.center()), arc.isClockWise() ? -OdGeVector3d::kZAxis : OdGeVector3d::kZAxis,
      OdGeVector3d(ref.x, ref.y, 0.0), arc.radius(), arc.startAng(), arc.endAng());
  }
  case OdGe::kNurbCurve2d:
    return convertNurb<OdGeNurbCurve3d>(static_cast<const OdGeNurbCurve2d&>(*this), to3d);
  case OdGe::kCompositeCrv2d:
    return convertComposite<OdGeCompositeCurve3d>(static_cast<const OdGeCompositeCurve2d&>(*this),
      [](const OdGeCurve2d& piece) { return piece.convertTo3d(); });
  default:
    break;
  }
  const OdGeInterval range = interval();
  if (!range.isBounded())
    return nullptr;
  // A fixed 64 equal steps, whatever the shape; no tolerance takes part here, unlike in
  // convertTo2d.
  const int n = 65;
  OdGePoint3dArray points;
  OdGeDoubleArray params;
  const double step = range.length() / (n - 1);
  for (int i = 0; i < n; ++i)
  {
    // The last parameter is the bound itself, so rounding in the step cannot shift the curve's
    // end.
    const double t = i + 1 == n ? range.upperBound() : range.lowerBound() + step * i;
    params.push_back(t);
    points.push_back(to3d(evalPoint(t)));
  }
  return polylineNurb<OdGeNurbCurve3d>(points, params);
}

OdGeCurve2d* OdGeCurve3d::convertTo2d(const OdGeTol& tol, bool) const
{
  switch (type())
  {
  case OdGe::kLineSeg3d:
  {
    OdGePoint3d s, e;
    hasStartPoint(s);
    hasEndPoint(e);
    return new OdGeLineSeg2d(to2d(s), to2d(e));
  }
  case OdGe::kCircArc3d:
  {
    const auto& arc = static_cast<const OdGeCircArc3d&>(*this);
    const OdGeVector3d normal = arc.normal().normal();
    // Only a circle parallel to the XY plane projects to a circle. A tilted one becomes an
    // ellipse, so it leaves the switch and is sampled below.
    if (std::fabs(std::fabs(normal.z) - 1.0) > tol.equalVector())
      break;
    const OdGeVector3d ref = arc.refVec();
    // A normal along -z gives a clockwise arc, the reverse of convertTo3d. The projected reference
    // vector is made unit again because a slight tilt within the tolerance can shorten it.
    return new OdGeCircArc2d(to2d(arc.center()), arc.radius(), arc.startAng(), arc.endAng(),
      OdGeVector2d(ref.x, ref.y).normal(), normal.z < 0.0);
  }
  case OdGe::kNurbCurve3d:
    return convertNurb<OdGeNurbCurve2d>(static_cast<const OdGeNurbCurve3d&>(*this), to2d);
  case OdGe::kCompositeCrv3d:
    // Pieces are converted by this same method, so a composite may mix exact and sampled pieces,
    // and nested composites work too.
    return convertComposite<OdGeCompositeCurve2d>(static_cast<const OdGeCompositeCurve3d&>(*this),
      [&tol](const OdGeCurve3d& piece) { return piece.convertTo2d(tol); });
  default:
    break;
  }
  const OdGeInterval range = interval();
  if (!range.isBounded())
    return nullptr;
  OdGePoint3dArray samples;
  OdGeDoubleArray params;
  // Flatness is measured in space, before z is dropped; projection never lengthens a distance, so
  // the tolerance met there also holds in the plane. The floor of 1e-9 keeps a tiny tolerance from
  // forcing needless subdivision.
  getSamplePoints(range.lowerBound(), range.upperBound(), std::max(tol.equalPoint(), 1.e-9), samples, params);
  OdGePoint2dArray points;
  for (const OdGePoint3d& p : samples)
    points.push_back(to2d(p));
  // The samples come in order of rising parameter, as the knots must.
  return polylineNurb<OdGeNurbCurve2d>(points, params);
}
