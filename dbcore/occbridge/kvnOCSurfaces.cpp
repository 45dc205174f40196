// Free-form surfaces (filling, plate, loft), projection onto a surface, and
// NURBS surfaces between drawing definitions and the kernel.
#include "kvnOCTools.h"

#include "OdError.h"
#include "OdGeNurbSurface.h"

#include <algorithm>
#include <memory>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepFill_CurveConstraint.hxx>
#include <BRepLib_MakeShell.hxx>
#include <BRepOffsetAPI_MakeFilling.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRep_Tool.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomPlate_BuildPlateSurface.hxx>
#include <GeomPlate_PointConstraint.hxx>
#include <GeomPlate_Surface.hxx>
#include <GeomProjLib.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Edge.hxx>

namespace
{
  // Translates a kernel exception for callers that handle OdError. A null or empty message is
  // replaced by a fixed text.
  OdError kernelError(const Standard_Failure& failure)
  {
    const char* text = failure.GetMessageString();
    return OdError(OdString(text && *text ? text : "Open CASCADE failure"));
  }

  // Distinct knots of a full knot vector, their multiplicities and their sum.
  struct DistinctKnots
  {
    // The arrays are allocated by distinct() once it knows how many different knots there are;
    // moving the struct hands them on without copying.
    std::unique_ptr<TColStd_Array1OfReal> knots;
    std::unique_ptr<TColStd_Array1OfInteger> mults;
    int sum = 0;
  };

  // Open CASCADE wants each knot once with its multiplicity, while the drawing side repeats it.
  // The knots 0,0,0,1,2,2,2 become 0,1,2 with multiplicities 3,1,3 and sum 7. Knots within the
  // global tolerance count as one.
  DistinctKnots distinct(const OdGeDoubleArray& full)
  {
    const OdGeKnotVector vector(full, OdGeKnotVector::globalKnotTolerance);
    OdGeDoubleArray values;
    OdGeIntArray counts;
    vector.getDistinctKnots(values, &counts);
    const int n = int(values.size());
    DistinctKnots out;
    // Kernel arrays are indexed from 1, and 1 to 0 is not a valid range, so an empty knot vector
    // still gets one slot.
    out.knots.reset(new TColStd_Array1OfReal(1, std::max(1, n)));
    out.mults.reset(new TColStd_Array1OfInteger(1, std::max(1, n)));
    for (int i = 0; i < n; ++i)
    {
      out.knots->SetValue(i + 1, values[i]);
      out.mults->SetValue(i + 1, counts[i]);
      out.sum += counts[i];
    }
    return out;
  }
}

// Fills the boundary with a surface that also respects the free edges and points, both of which
// are optional. A null boundary or a build that is not done gives a null shape, whereas a kernel
// exception comes out as OdError.
TopoDS_Shape kvnOCTools::ocMakeOffsetSurface(const NCollection_Array1<TopoDS_Edge>* boundaryEdges,
  const NCollection_Array1<TopoDS_Edge>* freeEdges, const NCollection_Array1<gp_Pnt>* points, int degree,
  int pointsOnCurve, int iterations, bool anisotropy, double tolerance2d, double tolerance3d, double toleranceAngular,
  double toleranceCurvature, int maxDegree, int maxSegments)
{
  if (!boundaryEdges)
    return TopoDS_Shape();
  try
  {
    BRepOffsetAPI_MakeFilling filling(degree, pointsOnCurve, iterations, anisotropy, tolerance2d, tolerance3d,
      toleranceAngular, toleranceCurvature, maxDegree, maxSegments);
    // The last argument marks an edge as part of the contour; free edges pass false and only pull
    // the surface towards them. C0 asks for contact, not for a matching tangent.
    for (const TopoDS_Edge& edge : *boundaryEdges)
      filling.Add(edge, GeomAbs_C0, true);
    if (freeEdges)
      for (const TopoDS_Edge& edge : *freeEdges)
        filling.Add(edge, GeomAbs_C0, false);
    if (points)
      for (const gp_Pnt& p : *points)
        filling.Add(p);
    filling.Build();
    return filling.IsDone() ? filling.Shape() : TopoDS_Shape();
  }
  catch (const Standard_Failure& failure)
  {
    throw kernelError(failure);
  }
}

// Builds a plate surface through all the edges and points. The outer loop looks for a boundary
// edge that qualifies, and the first one whose plate succeeds ends the search; if there is none,
// the result is a null shape.
TopoDS_Shape kvnOCTools::ocMakePlateSurface(const NCollection_Array1<TopoDS_Edge>* boundaryEdges,
  const NCollection_Array1<TopoDS_Edge>* innerEdges, const NCollection_Array1<gp_Pnt>* points, int degree,
  int pointsOnCurve, int iterations, double tolerance2d, double tolerance3d, double toleranceAngular,
  double toleranceCurvature, bool anisotropy)
{
  if (!boundaryEdges)
    return TopoDS_Shape();
  try
  {
    opencascade::handle<GeomPlate_Surface> plate;
    for (const TopoDS_Edge& candidate : *boundaryEdges)
    {
      // Only an edge that bounds a planar face by itself qualifies.
      BRepBuilderAPI_MakeWire wire(candidate);
      if (!wire.IsDone())
        continue;
      BRepBuilderAPI_MakeFace face(wire.Wire(), true);
      if (!face.IsDone() || BRep_Tool::Surface(face.Face()).IsNull())
        continue;
      // The builder is new for each candidate, so constraints from a failed attempt do not pile up
      // in the next one.
      GeomPlate_BuildPlateSurface builder(degree, pointsOnCurve, iterations, tolerance2d, tolerance3d,
        toleranceAngular, toleranceCurvature, anisotropy);
      auto addCurve = [&](const TopoDS_Edge& edge) {
        opencascade::handle<BRepAdaptor_Curve> adaptor = new BRepAdaptor_Curve(edge);
        // Order 0 constrains position only, with 10 sample points along the curve and a distance
        // tolerance of 0.0001.
        builder.Add(opencascade::handle<GeomPlate_CurveConstraint>(new BRepFill_CurveConstraint(adaptor, 0, 10, 0.0001)));
      };
      // The constraints come from the full boundary, not just from the candidate that opened the
      // way here.
      for (const TopoDS_Edge& edge : *boundaryEdges)
        addCurve(edge);
      if (innerEdges)
        for (const TopoDS_Edge& edge : *innerEdges)
          addCurve(edge);
      if (points)
        for (const gp_Pnt& p : *points)
          builder.Add(opencascade::handle<GeomPlate_PointConstraint>(new GeomPlate_PointConstraint(p, 0, 0.0001)));
      builder.Perform();
      if (builder.IsDone() && !builder.Surface().IsNull())
      {
        plate = builder.Surface();
        break;
      }
    }
    if (plate.IsNull())
      return TopoDS_Shape();
    // The flag false keeps the plate surface in one piece instead of splitting it where its
    // continuity drops.
    return BRepLib_MakeShell(plate, false).Shape();
  }
  catch (const Standard_Failure& failure)
  {
    throw kernelError(failure);
  }
}

TopoDS_Shape kvnOCTools::ocMakeThruSectionSurface(const NCollection_Array1<TopoDS_Wire>* sections, bool solid,
  bool ruled, double precision3d, bool checkCompatibility)
{
  // The kernel's loft dereferences a missing second section instead of failing.
  if (!sections || sections->Size() < 2)
    return TopoDS_Shape();
  // Declared outside the two try blocks because they report failure differently: a section the
  // kernel rejects throws OdError, but a loft that cannot be built gives a null shape.
  std::unique_ptr<BRepOffsetAPI_ThruSections> loft;
  try
  {
    loft.reset(new BRepOffsetAPI_ThruSections(solid, ruled, precision3d));
    // Set before the build, where the kernel uses it to decide whether the sections are first
    // matched in edge count and starting point.
    loft->CheckCompatibility(checkCompatibility);
    for (const TopoDS_Wire& wire : *sections)
      loft->AddWire(wire);
  }
  catch (const Standard_Failure& failure)
  {
    throw kernelError(failure);
  }
  try
  {
    loft->Build();
    return loft->IsDone() ? loft->Shape() : TopoDS_Shape();
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Shape();
  }
}

opencascade::handle<Geom_BSplineCurve> kvnOCTools::ocProjectCurveOnSurface(
  opencascade::handle<Geom_BSplineCurve> curve, opencascade::handle<Geom_Surface> surface)
{
  if (curve.IsNull() || surface.IsNull())
    return opencascade::handle<Geom_BSplineCurve>();
  // The downcast gives a null handle when the projection is not a B-spline, so callers must test
  // the result even for valid input.
  return opencascade::handle<Geom_BSplineCurve>::DownCast(GeomProjLib::Project(curve, surface));
}

// The two degrees passed in are ignored and worked out from the knots instead. Null comes back for
// empty counts or data the kernel refuses.
opencascade::handle<Geom_BSplineSurface> kvnOCTools::ocCreateSurface(int, int, bool rationalU, bool rationalV,
  int countU, int countV, const OdGePoint3dArray& points, const OdGeDoubleArray& weights,
  const OdGeDoubleArray& knotsU, const OdGeDoubleArray& knotsV)
{
  if (countU <= 0 || countV <= 0)
    return opencascade::handle<Geom_BSplineSurface>();
  // Multiplied in 64 bits: 70000 by 70000 is 4.9 billion, which does not fit an int.
  const OdInt64 n = OdInt64(countU) * countV;
  // A weight per point is required even when neither direction is rational. This throw is outside
  // the try block, so too short an array reaches the caller as an error and not as a null surface.
  if (OdInt64(points.size()) < n || OdInt64(weights.size()) < n)
    throw OdError_InvalidIndex();
  try
  {
    const DistinctKnots u = distinct(knotsU), v = distinct(knotsV);
    TColgp_Array2OfPnt poles(1, countU, 1, countV);
    TColStd_Array2OfReal w(1, countU, 1, countV);
    const bool rational = rationalU || rationalV;
    for (int iu = 0; iu < countU; ++iu)
      for (int iv = 0; iv < countV; ++iv)
      {
        // V runs fastest in the flat arrays. With countV = 4, iu = 2 and iv = 1 give index 9,
        // stored as pole (3, 2). ocGetSurfaceDefinition uses the same order.
        const unsigned k = unsigned(iu * countV + iv);
        poles.SetValue(iu + 1, iv + 1, ocPtConv(points[k]));
        w.SetValue(iu + 1, iv + 1, rational ? weights[k] : 1.0);
      }
    // Degree is the knot total less the pole count less one: 7 knots and 4 poles give 2. The
    // constructor raises an exception if knots, multiplicities and poles do not fit together.
    return new Geom_BSplineSurface(poles, w, *u.knots, *v.knots, *u.mults, *v.mults, u.sum - countU - 1,
      v.sum - countV - 1);
  }
  catch (const Standard_Failure&)
  {
    return opencascade::handle<Geom_BSplineSurface>();
  }
}

// The reverse of ocCreateSurface. For a null surface only the knot arrays are cleared; the other
// outputs keep what the caller had in them.
void kvnOCTools::ocGetSurfaceDefinition(const Geom_BSplineSurface* surface, int& degreeU, int& degreeV,
  bool& rationalU, bool& rationalV, int& countU, int& countV, OdGePoint3dArray& points, OdGeDoubleArray& weights,
  OdGeDoubleArray& knotsU, OdGeDoubleArray& knotsV)
{
  knotsU.clear();
  knotsV.clear();
  if (!surface)
    return;
  rationalU = surface->IsURational();
  rationalV = surface->IsVRational();
  degreeU = surface->UDegree();
  degreeV = surface->VDegree();
  countU = surface->NbUPoles();
  countV = surface->NbVPoles();
  points.resize(unsigned(countU * countV));
  weights.resize(unsigned(countU * countV));
  const TColgp_Array2OfPnt& poles = surface->Poles();
  // The kernel returns a null pointer for a polynomial surface, and each weight is then reported
  // as 1.
  const TColStd_Array2OfReal* w = surface->Weights();
  for (int iu = 0; iu < countU; ++iu)
    for (int iv = 0; iv < countV; ++iv)
    {
      const unsigned k = unsigned(iu * countV + iv);
      points[k] = ocPtConv(poles.Value(poles.LowerRow() + iu, poles.LowerCol() + iv));
      weights[k] = w ? w->Value(w->LowerRow() + iu, w->LowerCol() + iv) : 1.0;
    }
  // Repeats each knot by its multiplicity, undoing what distinct() does: 0,1,2 with 3,1,3 becomes
  // 0,0,0,1,2,2,2.
  for (int i = 1; i <= surface->NbUKnots(); ++i)
    for (int m = 0; m < surface->UMultiplicity(i); ++m)
      knotsU.append(surface->UKnot(i));
  for (int i = 1; i <= surface->NbVKnots(); ++i)
    for (int m = 0; m < surface->VMultiplicity(i); ++m)
      knotsV.append(surface->VKnot(i));
}

opencascade::handle<Geom_BSplineSurface> kvnOCTools::ocConvertSurface(const OdGeNurbSurface* surface)
{
  if (!surface)
    return opencascade::handle<Geom_BSplineSurface>();
  int degreeU = 0, degreeV = 0, propsU = 0, propsV = 0, countU = 0, countV = 0;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  OdGeKnotVector knotsU, knotsV;
  surface->getDefinition(degreeU, degreeV, propsU, propsV, countU, countV, points, weights, knotsU, knotsV);
  // The property values are bit sets, of which only the rational bit is carried over.
  const bool rationalU = (propsU & OdGeNurbSurface::kRational) != 0;
  const bool rationalV = (propsV & OdGeNurbSurface::kRational) != 0;
  // A polynomial drawing surface keeps no weights.
  if (weights.isEmpty())
    weights.resize(points.size(), 1.0);
  // Weights are complete by now, as ocCreateSurface throws when there are fewer than points.
  return ocCreateSurface(degreeU, degreeV, rationalU, rationalV, countU, countV, points, weights, knotsU.getArray(),
    knotsV.getArray());
}

std::shared_ptr<OdGeNurbSurface> kvnOCTools::ocConvertSurface(const Geom_BSplineSurface* surface)
{
  if (!surface)
    return std::shared_ptr<OdGeNurbSurface>();
  int degreeU = 0, degreeV = 0, countU = 0, countV = 0;
  bool rationalU = false, rationalV = false;
  OdGePoint3dArray points;
  OdGeDoubleArray weights, knotsU, knotsV;
  ocGetSurfaceDefinition(surface, degreeU, degreeV, rationalU, rationalV, countU, countV, points, weights, knotsU,
    knotsV);
  // Only the rational flag is set in each direction. The weights are passed in either case, all of
  // them 1 for a polynomial surface.
  return std::make_shared<OdGeNurbSurface>(degreeU, degreeV, rationalU ? int(OdGeNurbSurface::kRational) : 0,
    rationalV ? int(OdGeNurbSurface::kRational) : 0, countU, countV, points, weights, OdGeKnotVector(knotsU),
    OdGeKnotVector(knotsV), OdGeContext::gTol);
}
