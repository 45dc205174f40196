/*
 * Carries curves between the Ge library and Open CASCADE in both directions. The adapter keeps one
 * curve in several forms at once, namely Ge curve, Geom curve, edge and adaptor, and its two
 * setters derive them from one another in a fixed order. Where Open CASCADE needs a Geom_Curve
 * over a Ge curve, a wrapper answers its calls: the single one forwards to the curve, the
 * composite one splits it into pieces. The composite spreads its parameter range over the pieces
 * by their share of the length, and its mapping methods depend on the tables that init() builds.
 */
#include "OdGeGeomCurveAdapter.h"

#include "kvnOCTools.h"

#include "OdError.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeMatrix3d.h"

#include <BRepLib_MakeEdge.hxx>
#include <TopoDS_Edge.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>

#include <algorithm>

IMPLEMENT_STANDARD_RTTIEXT(OdGeCurveToGeomCurveWrapper, Geom_Curve)
IMPLEMENT_STANDARD_RTTIEXT(OdGeCompositeCurveGeomWrapper, ShapeExtend_ComplexCurve)

namespace {

gp_Pnt toOc(const OdGePoint3d& p) { return gp_Pnt(p.x, p.y, p.z); }
gp_Vec toOc(const OdGeVector3d& v) { return gp_Vec(v.x, v.y, v.z); }

// Point and derivatives up to order n; a shorter answer is an index error.
OdGePoint3d evaluate(const OdGeCurve3d& curve, double u, int n, OdGeVector3dArray& derivatives)
{
  try
  {
    const OdGePoint3d p = curve.evalPoint(u, n, derivatives);
    // The array holds derivatives only, the first at index 0, so D3 needs three entries to read
    // d[0] to d[2].
    if (static_cast<int>(derivatives.size()) < n)
      throw OdError_InvalidIndex();
    return p;
  }
  catch (const OdError& e)
  {
    // The index error thrown above also lands here, so callers get a plain OdError in either case.
    throw OdError(e);
  }
}

} // namespace

// Adapter -------------------------------------------------------------------

void OdGeGeomCurveAdapter::setFromGeCurve(OdSharedPtr<OdGeCurve3d> curve)
{
  m_ocCurve = kvnOCTools::convertToGeomCurve(curve.get());
  if (m_ocCurve.IsNull())
    throw OdError(eInvalidInput, OD_T("the curve has no Open CASCADE form"));
  // The edge comes before m_geCurve, which is read back from it. The adapter thus keeps a curve
  // rebuilt from the Open CASCADE form, not the one passed in.
  m_edge = BRepLib_MakeEdge(m_ocCurve).Edge();
  m_geCurve = kvnOCTools::convertToGeCurve(m_edge);
  m_adaptor = new GeomAdaptor_Curve(m_ocCurve);
  m_type = kvnOCTools::GetOcCurveType(m_geCurve.get());
}

void OdGeGeomCurveAdapter::setFromOcCurve(const TopoDS_Shape& shape)
{
  // The opposite direction to setFromGeCurve(): the Ge curve comes first, and the Geom curve is a
  // wrapper around it. The edge is built anew over that wrapper, so m_edge is not the shape passed
  // in.
  m_geCurve = kvnOCTools::convertToGeCurve(shape);
  m_ocCurve = kvnMakeGeomCurveWrapper(m_geCurve);
  m_adaptor = new GeomAdaptor_Curve(m_ocCurve);
  m_type = kvnOCTools::GetOcCurveType(m_geCurve.get());
  m_edge = BRepLib_MakeEdge(m_ocCurve).Edge();
}

void OdGeGeomCurveAdapter::serialize(OdDbDwgFiler* filer) const
{
  // Only the Ge form is written; deserialize() derives the other forms again through
  // setFromGeCurve().
  kvnOCTools::serializeGeCurve(m_geCurve.get(), filer);
}

void OdGeGeomCurveAdapter::deserialize(OdDbDwgFiler* filer)
{
  OdSharedPtr<OdGeCurve3d> curve = kvnOCTools::deSerializeGeCurve(filer);
  // Without a curve in the filer the adapter returns to its default state, so no form of an
  // earlier curve remains.
  if (curve.isNull())
  {
    *this = OdGeGeomCurveAdapter();
    return;
  }
  setFromGeCurve(curve);
}

Handle(Geom_Curve) kvnMakeGeomCurveWrapper(OdSharedPtr<OdGeCurve3d> curve)
{
  if (curve.isNull())
    return Handle(Geom_Curve)();
  // The type test makes the downcast valid. A composite is copied and belongs to its wrapper
  // alone, whereas a single curve stays shared with the caller.
  if (curve->type() == OdGe::kCompositeCrv3d)
    return new OdGeCompositeCurveGeomWrapper(
      OdSharedPtr<OdGeCompositeCurve3d>(static_cast<OdGeCompositeCurve3d*>(curve->copy())));
  return new OdGeCurveToGeomCurveWrapper(curve);
}

// Single curve --------------------------------------------------------------

OdGeCurveToGeomCurveWrapper::OdGeCurveToGeomCurveWrapper(OdSharedPtr<OdGeCurve3d> curve) : m_curve(curve) {}

void OdGeCurveToGeomCurveWrapper::Transform(const gp_Trsf& T) { m_curve->transformBy(kvnOCTools::ocMatrixConv(T)); }

Handle(Geom_Geometry) OdGeCurveToGeomCurveWrapper::Copy() const { return new OdGeCurveToGeomCurveWrapper(m_curve); }

void OdGeCurveToGeomCurveWrapper::Reverse() { kvnOCTools::reverseCurve(m_curve.get()); }

Standard_Real OdGeCurveToGeomCurveWrapper::ReversedParameter(const Standard_Real U) const
{
  // Mirrors U within the range: on 2 to 5, parameter 3 becomes 5 - (3 - 2) = 4.
  return LastParameter() - (U - FirstParameter());
}

Standard_Real OdGeCurveToGeomCurveWrapper::FirstParameter() const { return m_curve->interval().lowerBound(); }
Standard_Real OdGeCurveToGeomCurveWrapper::LastParameter() const { return m_curve->interval().upperBound(); }
Standard_Boolean OdGeCurveToGeomCurveWrapper::IsClosed() const { return m_curve->isClosed(OdGeContext::gTol); }

Standard_Boolean OdGeCurveToGeomCurveWrapper::IsPeriodic() const
{
  double period = 0;
  return m_curve->isPeriodic(period);
}

Standard_Real OdGeCurveToGeomCurveWrapper::Period() const
{
  double period = 0;
  m_curve->isPeriodic(period);
  return period;
}

GeomAbs_Shape OdGeCurveToGeomCurveWrapper::Continuity() const
{
  switch (m_curve->type())
  {
  case OdGe::kCircArc3d:
  case OdGe::kEllipArc3d:
  case OdGe::kCubicSplineCurve3d:
    return GeomAbs_CN;
  case OdGe::kNurbCurve3d:
  case OdGe::kSplineEnt3d:
  case OdGe::kDSpline3d:
  {
    const OdGeNurbCurve3d* nurbs = dynamic_cast<const OdGeNurbCurve3d*>(m_curve.get());
    int value = 4;
    if (nurbs)
      for (int i = 0; i < nurbs->numKnots() && value > 0; ++i)
        value = std::min(value, nurbs->continuityAtKnot(i, OdGeContext::gTol));
    return static_cast<GeomAbs_Shape>(std::max(value, 0));
  }
  case OdGe::kPolyline3d:
    return GeomAbs_C0;
  case OdGe::kOffsetCurve3d:
  case OdGe::kBezierCurve3d:
    return GeomAbs_C1;
  default:
    // C0 promises least, so a type not listed above, a line for example, claims only to be
    // unbroken.
    return GeomAbs_C0;
  }
}

Standard_Boolean OdGeCurveToGeomCurveWrapper::IsCN(const Standard_Integer N) const
{
  return static_cast<int>(Continuity()) >= N;
}

void OdGeCurveToGeomCurveWrapper::D0(const Standard_Real U, gp_Pnt& P) const { P = toOc(m_curve->evalPoint(U)); }

void OdGeCurveToGeomCurveWrapper::D1(const Standard_Real U, gp_Pnt& P, gp_Vec& V1) const
{
  OdGeVector3dArray d;
  P = toOc(evaluate(*m_curve, U, 1, d));
  V1 = toOc(d.last());
}

void OdGeCurveToGeomCurveWrapper::D2(const Standard_Real U, gp_Pnt& P, gp_Vec& V1, gp_Vec& V2) const
{
  OdGeVector3dArray d;
  P = toOc(evaluate(*m_curve, U, 2, d));
  V1 = toOc(d[0]);
  V2 = toOc(d[1]);
}

void OdGeCurveToGeomCurveWrapper::D3(const Standard_Real U, gp_Pnt& P, gp_Vec& V1, gp_Vec& V2, gp_Vec& V3) const
{
  OdGeVector3dArray d;
  P = toOc(evaluate(*m_curve, U, 3, d));
  V1 = toOc(d[0]);
  V2 = toOc(d[1]);
  V3 = toOc(d[2]);
}

gp_Vec OdGeCurveToGeomCurveWrapper::DN(const Standard_Real U, const Standard_Integer N) const
{
  OdGeVector3dArray d;
  evaluate(*m_curve, U, N, d);
  // With N = 0 the size check in evaluate() passes on an empty array, and last() would have
  // nothing to return.
  if (d.isEmpty())
    throw OdError_InvalidIndex();
  return toOc(d.last());
}

// Composite -----------------------------------------------------------------

OdGeCompositeCurveGeomWrapper::OdGeCompositeCurveGeomWrapper(OdSharedPtr<OdGeCompositeCurve3d> composite)
  : m_composite(composite)
{
  init();
}

// Rebuilds everything derived from m_composite. m_curves and m_shares run in parallel, entry for
// entry, so whatever adds to one must add to the other.
void OdGeCompositeCurveGeomWrapper::init()
{
  const OdGeInterval interval = m_composite->interval();
  m_first = interval.lowerBound();
  m_last = interval.upperBound();
  m_range = interval.isBoundedAbove() && interval.isBoundedBelow() ? m_last - m_first : -1.0;
  m_curves.clear();
  m_shares.clear();
  // The whole length is the divisor for the shares: pieces of 30 and 10 in a total of 40 get 0.75
  // and 0.25. A total of zero gives shares of 0 instead of a division by zero.
  const double total = m_composite->length(m_first, m_last, OdGeContext::gTol.equalPoint());
  OdGeCurve3dPtrArray pieces;
  m_composite->getCurveList(pieces);
  for (const OdSharedPtr<OdGeCurve3d>& piece : pieces)
  {
    if (piece.isNull())
      continue;
    Handle(Geom_Curve) oc = kvnOCTools::convertToGeomCurve(piece.get());
    if (oc.IsNull())
      continue;
    // A nested composite is flattened into its inner curves, so NbCurves() can exceed the number
    // of pieces in the list.
    if (Handle(ShapeExtend_ComplexCurve) complex = Handle(ShapeExtend_ComplexCurve)::DownCast(oc))
    {
      for (const Handle(Geom_Curve)& inner : kvnOCTools::explodeComplexCurve(complex.get(), 0, 0))
      {
        // The inner curves exist only as Geom curves, so Open CASCADE measures them; plain pieces
        // are measured by the Ge library below.
        GeomAdaptor_Curve adaptor(inner, inner->FirstParameter(), inner->LastParameter());
        m_shares.append(total > 0 ? GCPnts_AbscissaPoint::Length(adaptor) / total : 0.0);
        m_curves.push_back(inner);
      }
      continue;
    }
    const OdGeInterval pi = piece->interval();
    m_shares.append(total > 0 ? piece->length(pi.lowerBound(), pi.upperBound(), OdGeContext::gTol.equalPoint()) / total
                              : 0.0);
    m_curves.push_back(oc);
  }
  // Has to come last, since the base class reads the pieces through NbCurves() and Curve().
  CheckConnectivity(1e-6);
}

Handle(Geom_Geometry) OdGeCompositeCurveGeomWrapper::Copy() const
{
  return new OdGeCompositeCurveGeomWrapper(
    OdSharedPtr<OdGeCompositeCurve3d>(static_cast<OdGeCompositeCurve3d*>(m_composite->copy())));
}

void OdGeCompositeCurveGeomWrapper::Reverse()
{
  kvnOCTools::reverseCurve(m_composite.get());
  // Reversing changes the order of the pieces and with it the shares, so the old tables no longer
  // fit.
  init();
}

Standard_Real OdGeCompositeCurveGeomWrapper::ReversedParameter(const Standard_Real U) const
{
  return m_last - (U - m_first);
}

Standard_Real OdGeCompositeCurveGeomWrapper::FirstParameter() const { return m_first; }
Standard_Real OdGeCompositeCurveGeomWrapper::LastParameter() const { return m_last; }

Standard_Boolean OdGeCompositeCurveGeomWrapper::IsClosed() const
{
  // Compares the end points themselves, so a composite whose ends meet within 1e-6 counts as
  // closed.
  return Value(FirstParameter()).Distance(Value(LastParameter())) <= 1e-6;
}

Standard_Boolean OdGeCompositeCurveGeomWrapper::IsPeriodic() const { return Standard_False; }
// Pieces may meet at a corner, so nothing beyond C0 is promised, however smooth each piece is.
GeomAbs_Shape OdGeCompositeCurveGeomWrapper::Continuity() const { return GeomAbs_C0; }
Standard_Boolean OdGeCompositeCurveGeomWrapper::IsCN(const Standard_Integer N) const { return N <= 0; }
Standard_Integer OdGeCompositeCurveGeomWrapper::NbCurves() const { return static_cast<Standard_Integer>(m_curves.size()); }

const Handle(Geom_Curve)& OdGeCompositeCurveGeomWrapper::Curve(const Standard_Integer index) const
{
  if (m_curves.empty())
    throw OdError_InvalidIndex();
  // The index counts from 1 and is clamped: with three curves, 0 gives the first and 7 the third.
  // Testing for values below 1 first keeps the subtraction from wrapping in size_t.
  const size_t i = index < 1 ? 0 : std::min(static_cast<size_t>(index - 1), m_curves.size() - 1);
  return m_curves[i];
}

Standard_Integer OdGeCompositeCurveGeomWrapper::LocateParameter(const Standard_Real U, Standard_Real& UOut) const
{
  if (m_curves.empty() || m_shares.isEmpty())
    throw OdError_InvalidIndex();
  // The position as a fraction of the range. With shares 0.75 and 0.25 on 0 to 8, U = 7 gives
  // 0.875; taking off 0.75 leaves 0.125 in the second piece. That is half its share, so a piece
  // running from 0 to 1 yields UOut = 0.5 and the result is 2.
  double a = (U - m_first) / m_range;
  int b = 0;
  const int n = static_cast<int>(m_curves.size());
  if (n >= 2)
    for (int i = 0;; ++i)
    {
      // The strict comparison gives a joint to the piece that starts there: U = 6 in the example
      // is the start of the second piece.
      if (a < m_shares[i])
      {
        b = i;
        break;
      }
      a -= m_shares[i];
      // The last piece takes whatever remains, so the end of the range, or a rounding error past
      // it, cannot run off the table.
      if (i + 1 == n - 1)
      {
        b = i + 1;
        break;
      }
    }
  const Handle(Geom_Curve)& c = m_curves[b];
  // A piece without length has share 0; dividing by 1 instead keeps UOut finite.
  const double share = m_shares[b] > 0 ? m_shares[b] : 1.0;
  UOut = c->FirstParameter() + (a / share) * (c->LastParameter() - c->FirstParameter());
  return b + 1;
}

// The inverse of LocateParameter(). In the same example, piece 2 at 0.5 gives (0.75 + 0.5 * 0.25)
// * 8 = 7.
Standard_Real OdGeCompositeCurveGeomWrapper::LocalToGlobal(const Standard_Integer index, const Standard_Real Ulocal) const
{
  const int i = std::max(1, std::min(index, NbCurves())) - 1;
  double before = 0.0;
  for (int k = 0; k < i; ++k)
    before += m_shares[k];
  const Handle(Geom_Curve)& c = m_curves[i];
  const double span = c->LastParameter() - c->FirstParameter();
  const double f = span != 0 ? (Ulocal - c->FirstParameter()) / span : 0.0;
  return m_first + (before + f * m_shares[i]) * m_range;
}

// The local parameter changes by (last_i - first_i) / (range * share_i) per global unit.
Standard_Real OdGeCompositeCurveGeomWrapper::GetScaleFactor(const Standard_Integer index) const
{
  const int i = std::max(1, std::min(index, NbCurves())) - 1;
  const Handle(Geom_Curve)& c = m_curves[i];
  const double denominator = m_range * m_shares[i];
  // In that example the second piece gives 1 / (8 * 0.25) = 0.5, as global 6 to 8 covers local 0
  // to 1. The base class scales derivatives by this factor, so it must agree with the mapping in
  // LocateParameter().
  return denominator != 0 ? (c->LastParameter() - c->FirstParameter()) / denominator : 1.0;
}
