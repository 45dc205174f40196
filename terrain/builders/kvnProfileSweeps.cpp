#include "kvnProfileSweeps.h"

#include "CSplineArcOffsetter.h"
#include "TMeshConversions.h"
#include "TPolyline.h"
#include "kvnOCTools.h"
#include "kvnSweepHelpers.h"
#include "kvnTextureSpaceOnCurve.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GeomConvert.hxx>
#include <Precision.hxx>
#include <ShapeFix_Shape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <vector>

namespace kvnSweep {

namespace {

void texturePrologue(const std::shared_ptr<kvnOCTextureManager>& textures)
{
  if (!textures)
    return;
  textures->resizeTexturedFaces(2);
  textures->setTexturedSpace(0, std::shared_ptr<kvnTextureSpace>());
  textures->setTexturedSpace(1, std::shared_ptr<kvnTextureSpace>());
}

void texturePiece(const std::shared_ptr<kvnOCTextureManager>& textures, const TopoDS_Shape& piece,
                  const opencascade::handle<Geom_BoundedCurve>& path, const TopoDS_Wire& profile)
{
  if (!textures)
    return;
  std::shared_ptr<kvnTexturedFaces> sides, starts, ends;
  textures->newTexturedFaces(sides);
  if (!textures->getTexturedFaces(0, starts) || !textures->getTexturedFaces(1, ends))
    return;
  sides->setTexturedSpace(std::make_shared<kvnTextureSpaceOnPartialCurve>(path, profile, false));
  textures->SweepGenerated(piece, starts, ends, sides, path);
}

opencascade::handle<Geom_BSplineCurve> asBSpline(const opencascade::handle<Geom_BoundedCurve>& curve)
{
  opencascade::handle<Geom_BSplineCurve> spline = opencascade::handle<Geom_BSplineCurve>::DownCast(curve);
  return spline.IsNull() ? GeomConvert::CurveToBSplineCurve(curve) : spline;
}

TopoDS_Shape sweepPiece(const opencascade::handle<Geom_BSplineCurve>& piece, const TopoDS_Wire& spine,
                        const TopoDS_Wire& profile, bool mirrored, const gp_Dir& binormal)
{
  TopoDS_Shape first = BRepBuilderAPI_Copy(profile, true).Shape();
  TopoDS_Shape last = BRepBuilderAPI_Copy(profile, true).Shape();
  placeProfileOnCurve(piece, first, piece->FirstParameter(), 0.0, mirrored);
  placeProfileOnCurve(piece, last, piece->LastParameter(), 0.0, mirrored);
  return makePipeShellSolid(spine, &first, &last, binormal, false);
}

TopoDS_Shape gather(const std::vector<TopoDS_Shape>& pieces, bool singleAsItself)
{
  if (singleAsItself && pieces.size() == 1)
    return pieces.front();
  TopoDS_Compound compound;
  TopoDS_Builder builder;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& piece : pieces)
  {
    ShapeFix_Shape fix(piece);
    fix.Perform();
    builder.Add(compound, fix.Shape());
  }
  return compound;
}

// The vertical plane the piece is cut back on at knot i: through the knot and
// its join point, its normal turned a right angle from that line as the
// offsetter's half-spaces turn it.
bool mitrePlaneAt(const CSplineArcOffsetter& offsetter, int i, bool mirrored, gp_Pln& plane)
{
  gp_Pnt p, j;
  if (!offsetter.pointAtKnot(i, p) || !offsetter.joinPoint(i, j) || p.Distance(j) <= Precision::Confusion())
    return false;
  const gp_Vec s = gp_Vec(p, j).Normalized();
  plane = gp_Pln(p, gp_Dir(s.Rotated(gp_Ax1(p, zAxisDirection()), mirrored ? M_PI / 2 : -M_PI / 2)));
  return true;
}

// Piece i of a level straight arc built from its faces, cut back at its kinks;
// null where the swept and cut piece is needed.
TopoDS_Shape straightPiece(const CSplineArcOffsetter& offsetter, int i, bool startKink, bool endKink,
                           const TopoDS_Wire& profile, bool mirrored, const gp_Dir& binormal)
{
  if (!binormal.IsParallel(zAxisDirection(), 1e-12) || binormal.Z() < 0)
    return TopoDS_Shape();
  const opencascade::handle<Geom_BezierCurve> arc = offsetter.arc(i);
  if (!isStraightArc(arc))
    return TopoDS_Shape();
  const gp_Pnt a = arc->StartPoint(), b = arc->EndPoint();
  gp_Pln start, end;
  if ((startKink && !mitrePlaneAt(offsetter, i, mirrored, start)) ||
      (endKink && !mitrePlaneAt(offsetter, i + 1, mirrored, end)))
    return TopoDS_Shape();
  return mitredPolygonPiece(a, b, profile, mirrored, startKink ? &start : nullptr,
                            startKink ? offsetter.extensionAt(i) : 0.0, endKink ? &end : nullptr,
                            endKink ? offsetter.extensionAt(i + 1) : 0.0);
}

} // namespace

double mitreExtension(double turn, double e)
{
  const double h = std::fabs((M_PI - std::fabs(normalizeAnglePi(turn))) / 2.0);
  const double s = std::sin(h);
  // A reversal has no mitre plane; the piece is not lengthened.
  if (std::fabs(s) < 1e-12)
    return 0.0;
  return std::fabs(e / s * std::sin(std::fabs(M_PI / 2.0 - h))) * 1.5;
}

TopoDS_Shape sweepProfileAlongCurve(const opencascade::handle<Geom_BSplineCurve>& curve, const TopoDS_Wire& profile,
                                    bool mirrored, const gp_Dir& binormal, bool byPolyline, double tolerance)
{
  return sweepProfileAlongCurveTextured(curve, profile, mirrored, binormal, byPolyline, tolerance, nullptr);
}

TopoDS_Shape sweepProfileAlongCurveTextured(const opencascade::handle<Geom_BSplineCurve>& curve,
                                            const TopoDS_Wire& profile, bool mirrored, const gp_Dir& binormal,
                                            bool byPolyline, double tolerance,
                                            const std::shared_ptr<kvnOCTextureManager>& textures)
{
  if (byPolyline)
    return sweepAlongCurvePolyline(curve, profile, mirrored, binormal, tolerance, textures);
  return sweepAlongBezierPieces(curve, profile, mirrored, binormal, textures, nullptr);
}

TopoDS_Shape sweepAlongBezierPieces(const opencascade::handle<Geom_BSplineCurve>& curve, const TopoDS_Wire& profile,
                                    bool mirrored, const gp_Dir& binormal,
                                    const std::shared_ptr<kvnOCTextureManager>& textures, const TopoDS_Shape* clip)
{
  texturePrologue(textures);
  if (curve.IsNull())
    return TopoDS_Shape();
  double minY = 0, maxY = 0, minZ = 0, maxZ = 0;
  const double width = wireYZExtents(profile, minY, maxY, minZ, maxZ) ? maxY - minY : 0.3;
  CSplineArcOffsetter offsetter(curve, mirrored ? width : -width);
  if (!offsetter.build() || offsetter.arcCount() < 1)
    return TopoDS_Shape();

  const bool closed = curve->IsClosed();
  const int n = offsetter.arcCount();
  std::vector<TopoDS_Shape> pieces;
  for (int i = 1; i <= n; ++i)
  {
    const bool startKink = !offsetter.isSmoothAt(i) && (closed || i > 1);
    const bool endKink = !offsetter.isSmoothAt(i + 1) && (closed || i < n);
    // A straight arc's piece is a mitred prism: made from its faces, no sweep and no cut.
    if (!textures && !clip)
    {
      const TopoDS_Shape direct = straightPiece(offsetter, i, startKink, endKink, profile, mirrored, binormal);
      if (!direct.IsNull())
      {
        pieces.push_back(direct);
        continue;
      }
    }
    opencascade::handle<Geom_BoundedCurve> bounded = opencascade::handle<Geom_BoundedCurve>::DownCast(
      offsetter.arc(i)->Copy());
    kvnOCTools::extendCurve(bounded, startKink ? offsetter.extensionAt(i) : 0.0,
                            endKink ? offsetter.extensionAt(i + 1) : 0.0);
    const opencascade::handle<Geom_BSplineCurve> piece = asBSpline(bounded);
    const TopoDS_Wire spine = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(piece));
    TopoDS_Shape g = sweepPiece(piece, spine, profile, mirrored, binormal);
    TopoDS_Shape behind, ahead;
    if (!g.IsNull() && startKink && offsetter.mitreHalfSpaces(i, mirrored, behind, ahead, &profile) &&
        !behind.IsNull())
      g = BRepAlgoAPI_Cut(g, behind).Shape();
    if (!g.IsNull() && endKink && offsetter.mitreHalfSpaces(i + 1, mirrored, behind, ahead, &profile) &&
        !ahead.IsNull())
      g = BRepAlgoAPI_Cut(g, ahead).Shape();
    if (clip && !clip->IsNull() && !g.IsNull())
    {
      BRepAlgoAPI_Common common(g, *clip);
      if (common.IsDone())
        g = common.Shape();
    }
    if (g.IsNull())
      continue;
    pieces.push_back(g);
    texturePiece(textures, g, piece, profile);
  }
  return gather(pieces, true);
}

TopoDS_Shape sweepAlongCurvePolyline(const opencascade::handle<Geom_BSplineCurve>& curve, const TopoDS_Wire& profile,
                                     bool mirrored, const gp_Dir& binormal, double tolerance,
                                     const std::shared_ptr<kvnOCTextureManager>& textures)
{
  if (curve.IsNull())
  {
    texturePrologue(textures);
    return TopoDS_Shape();
  }
  const TopoDS_Wire polyline = kvnOCTools::ocApproximateWireFromBSpline(curve, true, tolerance);
  return sweepAlongPolyline(polyline, profile, mirrored, binormal, textures);
}

TopoDS_Shape sweepAlongPolyline(const TopoDS_Wire& wire, const TopoDS_Wire& profile, bool mirrored,
                                const gp_Dir& binormal, const std::shared_ptr<kvnOCTextureManager>& textures)
{
  texturePrologue(textures);
  // An approximated closed curve gives a wire whose ends meet without being joined.
  bool endsMeet = false;
  if (!wire.IsNull())
  {
    TopoDS_Vertex first, last;
    TopExp::Vertices(wire, first, last);
    endsMeet = !first.IsNull() && !last.IsNull() && BRep_Tool::Pnt(first).Distance(BRep_Tool::Pnt(last)) < 1e-7;
  }
  TPolyline polyline;
  shapeEdgesToPolyline(wire, polyline, endsMeet);
  std::vector<gp_Pnt> points;
  for (TVertex* v = polyline.firstVertex(); v; v = polyline.nextVertex(v))
    points.emplace_back(v->x(), v->y(), v->z());
  const int count = int(points.size());
  if (count < 2)
    return TopoDS_Shape();
  const bool closed = polyline.isClosed();
  const TopoDS_Face profileFace = BRepBuilderAPI_MakeFace(profile, true);
  const double e = profileFace.IsNull() ? 0.0 : faceUvExtent(profileFace);

  std::vector<TopoDS_Shape> pieces;
  for (int b = closed ? 0 : 1; b < count; ++b)
  {
    const int a = b == 0 ? count - 1 : b - 1;
    const bool hasL = closed || a > 0;
    const bool hasN = closed || b < count - 1;
    const gp_Pnt& A = points[a];
    const gp_Pnt& B = points[b];
    const gp_Pnt& L = points[(a + count - 1) % count];
    const gp_Pnt& N = points[(b + 1) % count];
    const double heading = planarAngle(A, B);
    const double startExtension = hasL ? mitreExtension(heading - planarAngle(L, A), e) : 0.0;
    const double endExtension = hasN ? mitreExtension(planarAngle(B, N) - heading, e) : 0.0;
    opencascade::handle<Geom_BoundedCurve> bounded = kvnOCTools::CreateBSplineFromPoints(A, B);
    if (bounded.IsNull())
      continue;
    kvnOCTools::extendCurve(bounded, startExtension, endExtension);
    const opencascade::handle<Geom_BSplineCurve> piece = asBSpline(bounded);
    const TopoDS_Wire spine = kvnOCTools::ocApproximateWireFromBSplineEx(piece, M_PI / 36);
    TopoDS_Shape g = sweepPiece(piece, spine, profile, mirrored, binormal);
    TopoDS_Shape previousSide, nextSide;
    if (hasL && !g.IsNull() && mitreHalfSpaces(L, A, B, previousSide, nextSide))
      g = BRepAlgoAPI_Cut(g, previousSide).Shape();
    if (hasN && !g.IsNull() && mitreHalfSpaces(A, B, N, previousSide, nextSide))
      g = BRepAlgoAPI_Cut(g, nextSide).Shape();
    if (g.IsNull())
      continue;
    pieces.push_back(g);
    texturePiece(textures, g, piece, profile);
  }
  return gather(pieces, false);
}

} // namespace kvnSweep
