// The pool's edge features: safety steps, glass panels, overflow walls with
// their wedges, plain walls without coping, and the attached basins of
// "Pool" edges.
#include "kvnDbSwimPool.h"
#include "kvnDbSwimPoolFiled.h"

#include "TMeshConversions.h"
#include "TPolyline.h"
#include "kvnClipperTools.h"
#include "kvnOCParallel.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnSiteBuildSupport.h"
#include "kvnSwimPoolProfiles.h"
#include "kvnTextureSpace.h"
#include "kvnTextureSpaceOnCurve.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <Standard_Failure.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

typedef opencascade::handle<Geom_BSplineCurve> Curve;

std::shared_ptr<kvnTextureSpace> onCurve(const Curve& curve, double offset, bool heightAsV)
{
  return std::make_shared<kvnTextureSpaceOnCurve>(curve, offset, heightAsV);
}

// Groups 0-3 of a swept piece textured along the curve: the side faces, the
// top, the outer faces and the face offset from the curve by the piece's width.
void setSweptSpaces(kvnOCTextureManager& manager, const Curve& curve, double outerOffset)
{
  // Seven groups are allotted but only 0 to 3 get a space here. The sign of outerOffset tells on
  // which side of the curve the outer face lies: walls and wedges pass a negative value, the
  // safety step a positive one.
  manager.resizeTexturedFaces(7);
  manager.setTexturedSpace(0, onCurve(curve, 0.0, false));
  manager.setTexturedSpace(1, onCurve(curve, 0.0, true));
  manager.setTexturedSpace(2, onCurve(curve, 0.0, false));
  manager.setTexturedSpace(3, onCurve(curve, outerOffset, true));
}

// Booleans and measures need outward-facing solids.
TopoDS_Shape oriented(TopoDS_Shape shape)
{
  kvnSiteOrientSolids(shape);
  return shape;
}

// A null tool means there is nothing to cut with, so the shape comes back whole; an attached basin
// without a main pool volume relies on this. A boolean that fails gives a null shape, and one that
// removes everything can give a shape without faces, so callers test the result with hasFaces
// before using it.
TopoDS_Shape cutAway(const TopoDS_Shape& shape, const TopoDS_Shape& tool)
{
  if (shape.IsNull() || tool.IsNull())
    return shape;
  BRepAlgoAPI_Cut cut(oriented(shape), tool);
  return cut.IsDone() ? cut.Shape() : TopoDS_Shape();
}

// A null test alone is not enough after a boolean, whose empty result is often a compound that
// exists but holds nothing.
bool hasFaces(const TopoDS_Shape& shape)
{
  if (shape.IsNull())
    return false;
  TopExp_Explorer ex(shape, TopAbs_FACE);
  return ex.More();
}

// Only the first wire found is returned. When an offset falls apart into several wires, the others
// are dropped.
TopoDS_Wire firstWireOf(const TopoDS_Shape& shape)
{
  if (shape.IsNull())
    return TopoDS_Wire();
  if (shape.ShapeType() == TopAbs_WIRE)
    return TopoDS::Wire(shape);
  TopExp_Explorer ex(shape, TopAbs_WIRE);
  return ex.More() ? TopoDS::Wire(ex.Current()) : TopoDS_Wire();
}

// Twice the signed plan area; positive counter-clockwise.
double signedArea2(const OdGePoint2dArray& points)
{
  // Shoelace sum, with the modulo joining the last point to the first. The unit square (0,0),
  // (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2; walked the other way it gives -2. An empty array
  // gives 0.
  double sum = 0.0;
  for (unsigned i = 0; i < points.size(); ++i)
  {
    const OdGePoint2d& a = points[i];
    const OdGePoint2d& b = points[(i + 1) % points.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

// Even-odd test: a ray runs from p towards +x and each polygon edge it crosses flips the answer.
// For a square from 0 to 4 and p = (1,2), the side at x = 4 is crossed and the one at x = 0 is
// not, so one flip leaves p inside. The first half of the condition also rules out horizontal
// edges, which would divide by zero. An empty polygon never enters the loop and gives false.
bool insidePolygon(const OdGePoint2dArray& polygon, const OdGePoint2d& p)
{
  bool inside = false;
  for (unsigned i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
  {
    const OdGePoint2d& a = polygon[i];
    const OdGePoint2d& b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

// Flattens the wire onto the world XY plane, so that points from different wires can be compared
// directly. A null wire gives an empty array, which callers read as "no line".
OdGePoint2dArray planPoints(const TopoDS_Wire& wire)
{
  OdGePoint2dArray points;
  if (!wire.IsNull())
    kvnOCTools::ocWireToPolyline2D(wire, points, gp_Pnt(0, 0, 0), OdGeVector3d::kZAxis, true, 0.0001);
  return points;
}

// The wire offset in its horizontal plane. The plane is given as a face:
// a straight line alone defines none, and the offset would fail.
TopoDS_Wire offsetInPlane(const TopoDS_Wire& wire, GeomAbs_JoinType join, bool open, double distance)
{
  if (wire.IsNull())
    return TopoDS_Wire();
  TopExp_Explorer vertex(wire, TopAbs_VERTEX);
  if (!vertex.More())
    return TopoDS_Wire();
  // The plane passes through the wire's first vertex, so the wire must lie level at that height.
  // The sign of the distance chooses the side of an open line; with open false the result is a
  // closed band around the line instead.
  const gp_Pnt origin = BRep_Tool::Pnt(TopoDS::Vertex(vertex.Current()));
  BRepBuilderAPI_MakeFace face(gp_Pln(origin, gp_Dir(0.0, 0.0, 1.0)), wire, true);
  if (!face.IsDone())
    return TopoDS_Wire();
  BRepOffsetAPI_MakeOffset offset(face.Face(), join, open);
  offset.Perform(distance, 0.0);
  if (!offset.IsDone())
    return TopoDS_Wire();
  // The offset's edges may lie on the plane only; later steps read their 3D curves.
  TopoDS_Wire result = firstWireOf(offset.Shape());
  if (!result.IsNull())
    BRepLib::BuildCurves3d(result);
  return result;
}

// The closed wire approximated by straight segments within the deflection,
// each edge walked in its own direction within the wire (an offset's arcs
// often run against their curves).
TopoDS_Wire closedPolygonOf(const TopoDS_Wire& wire, double deflection, double tolerance)
{
  // Neighbouring edges share a vertex, so sampling repeats each corner. A square whose edges give
  // two samples each yields eight points; the tolerance test reduces them to A, B, C, D, A, and
  // the closing A is removed after the loop because the wire is closed when the edges are added.
  // Any Open CASCADE failure on the way gives a null wire.
  OdGePoint3dArray points;
  try
  {
    for (BRepTools_WireExplorer ex(wire); ex.More(); ex.Next())
    {
      const TopoDS_Edge& edge = ex.Current();
      // A degenerated edge has no 3D curve to sample.
      if (BRep_Tool::Degenerated(edge))
        continue;
      BRepAdaptor_Curve curve(edge);
      GCPnts_QuasiUniformDeflection sampler(curve, deflection, GeomAbs_C0);
      if (!sampler.IsDone())
        continue;
      std::vector<gp_Pnt> piece;
      for (int i = 1; i <= sampler.NbPoints(); ++i)
        piece.push_back(sampler.Value(i));
      // The adaptor follows the underlying curve and ignores the edge's orientation. Without the
      // reversal the samples of such an edge would run backwards and the polygon would fold over
      // itself.
      if (edge.Orientation() == TopAbs_REVERSED)
        std::reverse(piece.begin(), piece.end());
      for (const gp_Pnt& p : piece)
      {
        const OdGePoint3d point(p.X(), p.Y(), p.Z());
        if (points.isEmpty() || points.last().distanceTo(point) > tolerance)
          points.append(point);
      }
    }
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Wire();
  }
  if (points.size() > 1 && points.last().distanceTo(points.first()) <= tolerance)
    points.removeLast();
  if (points.size() < 3)
    return TopoDS_Wire();
  BRepBuilderAPI_MakeWire closed;
  kvnSwimPoolProfiles::addPolylineEdges(points, closed, true);
  return closed.IsDone() ? closed.Wire() : TopoDS_Wire();
}

// What a basin's wall and coping are made of: the path's degree, knots and
// poles, the cutting volume's vertices and the given values.
std::vector<double> basinKey(const Curve& path, const TopoDS_Shape& tool, std::initializer_list<double> values)
{
  // The values come first and in a fixed order, then the degree, each knot with its multiplicity,
  // each pole with its weight, and the tool's vertices. A null tool adds nothing. The explorer
  // meets a vertex once for every edge that uses it; the repeats do no harm, since the same shape
  // is walked in the same order.
  std::vector<double> key(values);
  key.push_back(double(path->Degree()));
  for (int i = 1; i <= path->NbKnots(); ++i)
  {
    key.push_back(path->Knot(i));
    key.push_back(double(path->Multiplicity(i)));
  }
  for (int i = 1; i <= path->NbPoles(); ++i)
  {
    const gp_Pnt p = path->Pole(i);
    key.insert(key.end(), { p.X(), p.Y(), p.Z(), path->Weight(i) });
  }
  for (TopExp_Explorer ex(tool, TopAbs_VERTEX); ex.More(); ex.Next())
  {
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(ex.Current()));
    key.insert(key.end(), { p.X(), p.Y(), p.Z() });
  }
  return key;
}

} // namespace

// Builds what one edge record asks for. Solids are swept along the edge's own curve, while panels
// and wedges take their texture spaces from the whole outline. Main walls gather in the shared
// manager of slot 0 and, when a list is set, in m_buildWalls; each panel or wedge gets a manager
// of its own and is meshed at once. A null curve builds nothing.
void kvnDbSwimPool::buildEdge(TPolylineManager& lines, const Curve& outline, const Curve& edge, double depth,
                              const SSwimPoolEdge& record)
{
  assertWriteEnabled();
  Filed& f = *m_filed;
  if (edge.IsNull() || outline.IsNull())
    return;
  using Profiles = kvnSwimPoolProfiles;
  const double T = f.params.WallThickness, L = f.params.WaterLevel, D = depth;
  // Adds a stretch of the main wall. The solid is still added to m_buildWalls when slot 0 has no
  // manager, so the two destinations are independent.
  const auto wall = [&](const TopoDS_Wire& profile) {
    const TopoDS_Shape solid = kvnSwimPoolSweep(edge, profile, m_coarseBuild, m_angularDeflection, curveDeflection());
    if (solid.IsNull())
      return;
    if (const std::shared_ptr<kvnOCTextureManager> walls = m_meshWriter.slot(0))
      walls->PathGenerated(solid, edge);
    if (m_buildWalls)
      m_buildWalls->push_back(solid);
  };
  // A panel or wedge: swept on its own and registered in a manager of its
  // slot, so that its groups are the orientation groups its spaces name.
  const auto piece = [&](TopoDS_Wire profile, int slot, int material, double outerOffset) {
    // The profile is taken by value because it is reversed here, which leaves the caller's wire as
    // it was.
    if (profile.IsNull())
      return;
    profile.Reverse();
    std::shared_ptr<kvnOCTextureManager> manager = m_meshWriter.fresh(slot, f.materialManager);
    const TopoDS_Shape solid = kvnSwimPoolSweep(edge, profile, m_coarseBuild, m_angularDeflection, curveDeflection());
    if (solid.IsNull())
      return;
    manager->PathGenerated(solid, edge);
    manager->resizeTexturedFaces(7);
    // Slot 8 holds glass: its groups 1 and 3 both follow the outline without an offset, so the two
    // share the same texture coordinates. Wedges take the full set of four spaces.
    if (slot == 8)
    {
      manager->setTexturedSpace(1, onCurve(outline, 0.0, true));
      manager->setTexturedSpace(3, onCurve(outline, 0.0, true));
    }
    else
      setSweptSpaces(*manager, outline, outerOffset);
    manager->setMaterialRefID(material);
    addManagerMeshes(manager);
  };

  switch (record.EdgeType)
  {
  case SWIMPOOL_EDGE_GLASS:
  case SWIMPOOL_EDGE_GLASS_INFINITY:
  {
    const bool infinity = record.EdgeType == SWIMPOOL_EDGE_GLASS_INFINITY;
    // The wall is lowered to make room for the pane. With D 2000, glass 500 and a water level of
    // 150, the infinity case gives h = 650: the wall is 1350 high and placed at -650, the pane is
    // 500 high and placed at -150, and 150 + 500 is again 650. Without infinity, h is 500 and the
    // pane is placed at 0.
    const double h = std::fabs(record.egGlassHeight) + (infinity ? std::fabs(L) : 0.0);
    wall(Profiles::makeRectangleProfile(T, D - h, 0.0, -h));
    const double z0 = infinity ? -std::fabs(L) : 0.0;
    piece(Profiles::makeRectangleProfile(record.egGlassThickness, record.egGlassHeight, 0.0, z0), 8, 10, 0.0);
    break;
  }
  case SWIMPOOL_EDGE_SLOPE_INFINITY:
  {
    // sin(90°) is 1 and sin(30°) is 0.5, so s is half the wall thickness: 300 gives 150. The wedge
    // is placed that much below the water level, at the wall's far side x = T, and its outer
    // texture offset spans wall and wedge together: a wedge 200 wide gives -500.
    const double s = std::fabs(T / std::sin(M_PI / 2.0) * std::sin(M_PI / 6.0));
    wall(Profiles::makeSlopeWallProfile(T, D - L, s, -L));
    piece(Profiles::makeWedgeProfile(record.eiWedgeWidth, record.eiWedgeDepth, T, -(std::fabs(L) + s)), 10, 11,
          -std::fabs(record.eiWedgeWidth + T));
    break;
  }
  case SWIMPOOL_EDGE_ROUNDED_INFINITY:
  {
    // The radius is half the wall thickness, so this wedge sits at the same height as in the slope
    // case.
    const double r = std::fabs(T / 2.0);
    wall(Profiles::makeRoundedWallProfile(T, D - L, r, -L));
    piece(Profiles::makeWedgeProfile(record.erWedgeWidth, record.erWedgeDepth, T, -(std::fabs(L) + r)), 10, 12,
          -std::fabs(T + record.erWedgeWidth));
    break;
  }
  case SWIMPOOL_EDGE_NO_TOP:
    wall(Profiles::makeWallProfile(std::fabs(T), -D));
    break;
  // Safety steps and attached pools sweep no main wall in this switch; their own methods build all
  // that they add.
  case SWIMPOOL_EDGE_SAFETY_STEP:
    buildSafetyStep(lines, outline, edge, D, record);
    break;
  case SWIMPOOL_EDGE_POOL:
    buildAttachedPool(outline, edge, record);
    break;
  // Other edge types build nothing here.
  default:
    break;
  }
}

// Works from plan to solid: the band between the edge and its offset by StepWidth becomes a flat
// shell, the shell a prism, and a horizontal cut gives the prism its top at the step's level. Each
// stage that comes out empty ends the method before anything is meshed, and the inner line is
// added to lines only at the end, after the block's meshes.
void kvnDbSwimPool::buildSafetyStep(TPolylineManager& lines, const Curve& outline, const Curve& edge, double D,
                                    const SSwimPoolEdge& record)
{
  Filed& f = *m_filed;
  TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromBSpline(edge, true, m_angularDeflection, curveDeflection());
  if (wire.IsNull())
    return;
  wire = kvnOCTools::fixWire(wire, TopoDS_Face(), 0.001, true, false, true, true, true, true, true, true, true, true,
                             true, true, true, true, true, true, true, true, true, true, true, true, true, true, true);
  const double width = std::fabs(record.StepWidth);
  TPolyline inner;
  TopoDS_Shape shell;
  // Either sign of closure is enough: the vertices may meet, or the wire may carry the closed
  // flag. A closed edge needs a ring with a hole, which the helper triangulates; an open edge
  // needs a single strip outline.
  if (BRep_Tool::IsClosed(wire) || wire.Closed())
    shell = triangulateOffsetBand(wire, width, &inner);
  else
  {
    TPolyline band;
    shapeEdgesToPolyline(wire, band, false);
    // The edge line and its offset copy are joined into one closed outline, which is then the
    // strip's plan. The copy is kept in inner because it is also the line handed on to the bottom.
    inner.copyFrom(band);
    if (!inner.offset(width))
      return;
    band.appendNearest(inner);
    band.setClosed(true);
    const TopoDS_Shape triangles = triangulatePolyline(band);
    if (!triangles.IsNull())
    {
      // Triangles that merely touch do not share edges. Sewing makes the edges common, which the
      // merging of faces below depends on.
      BRepBuilderAPI_Sewing sewing(0.001);
      sewing.Add(triangles);
      sewing.Perform();
      shell = sewing.SewedShape();
    }
  }
  if (!hasFaces(shell))
    return;
  // Merges the coplanar triangles into larger faces, so that the prism is not raised from a
  // patchwork of triangles.
  ShapeUpgrade_UnifySameDomain unify(shell, true, true, false);
  unify.Build();
  const TopoDS_Shape prism = oriented(kvnOCTools::ocMakePrism(unify.Shape(), 1.4 * D));
  if (prism.IsNull())
    return;

  // With the top level at 0 and a StepDepth of 450 the step's surface lies at -450. The half space
  // is the side of the plane that holds the reference point, here one unit above it, so the cut
  // removes everything higher than the step.
  const double stepLevel = m_topLevel - std::fabs(record.StepDepth);
  const gp_Pln plane(gp_Pnt(0.0, 0.0, stepLevel), gp_Dir(0.0, 0.0, 1.0));
  const TopoDS_Face planeFace = BRepBuilderAPI_MakeFace(plane).Face();
  BRepPrimAPI_MakeHalfSpace half(planeFace, gp_Pnt(0.0, 0.0, stepLevel + 1.0));
  ShapeFix_Shape fixHalf(half.Solid());
  fixHalf.Perform();
  BRepAlgoAPI_Cut cut(prism, fixHalf.Shape());
  cut.Build();
  if (!cut.IsDone() || !hasFaces(cut.Shape()))
    return;
  const TopoDS_Shape block = cut.Shape();
  // IsThin is true only when the box is thinner than the limit in all three directions, so this
  // drops specks but keeps a flat step.
  Bnd_Box box;
  BRepBndLib::Add(block, box, true);
  if (box.IsVoid() || box.IsThin(drawingLength(0.1)))
    return;

  // The manager is requested only now, once the block is known to be worth meshing.
  std::shared_ptr<kvnOCTextureManager> manager = m_meshWriter.fresh(7, f.materialManager);
  manager->PathGenerated(block, outline);
  setSweptSpaces(*manager, outline, width);
  manager->setMaterialRefID(9);
  addManagerMeshes(manager);
  // Only a step that is built shapes the bottom.
  if (inner.vertexCount() >= 2)
    lines.pushBack(TPolyline::clone(inner));
}

namespace {

// The edge line moved to the outer face of the main wall, reversed; the
// offset's side follows the line's direction, so the side that lands outside
// the main pool's plan is taken. Null when there is none.
TopoDS_Wire movedBasinLine(const TopoDS_Wire& outlineWire, const Curve& edge, double T, double delta,
                           double deflection)
{
  // The side test needs a polygon, so an outline of fewer than three plan points ends the search.
  const OdGePoint2dArray outlinePlan = planPoints(outlineWire);
  if (outlinePlan.size() < 3)
    return TopoDS_Wire();
  const TopoDS_Wire line = kvnOCTools::ocApproximateWireFromBSplineEx(edge, delta, deflection);
  if (line.IsNull())
    return TopoDS_Wire();
  TopoDS_Wire W = offsetInPlane(line, GeomAbs_Intersection, true, -T);
  {
    // The first try is -T. A vertex from the middle of the moved line is tested, since the ends
    // lie closest to where the edge meets the rest of the outline: of five points it is the third.
    // If it falls inside the pool, the line is offset to the other side instead. A failed first
    // offset has no points, so the second is not tried.
    const OdGePoint2dArray moved = planPoints(W);
    if (!moved.isEmpty() && insidePolygon(outlinePlan, moved[moved.size() / 2]))
      W = offsetInPlane(line, GeomAbs_Intersection, true, T);
  }
  if (W.IsNull())
    return W;
  W.Reverse();
  return W;
}

// The basin's outline: a band around the moved line, rounded or closed as
// the edge asks, at its depth below the top. Null when there is none.
TopoDS_Wire basinBandOf(const TopoDS_Wire& W, const SSwimPoolEdge& record, double topLevel)
{
  const OdGePoint2dArray points = planPoints(W);
  if (points.isEmpty())
    return TopoDS_Wire();
  // The offset runs round both sides of the line, so the band is twice epWidth across: 1500 gives
  // 3000. The part that reaches into the main pool is cut away later. This wire keeps the height
  // of W and is moved down from there, while the Clipper branch works in plan and sets its height
  // from topLevel.
  if (record.epClosureType == SWIMPOOL_CLOSURE_ROUND)
  {
    const TopoDS_Wire band = offsetInPlane(W, GeomAbs_Arc, false, record.epWidth);
    return band.IsNull() ? band : kvnOCTools::ocSimpleTranslateWire(band, -std::fabs(record.epDeephness));
  }
  // Butt ends stop flush with the line's ends, square ends run on past them by the offset; any
  // other closure value gets round ends.
  const ClipperLib::EndType ends = record.epClosureType == SWIMPOOL_CLOSURE_ORTHO    ? ClipperLib::etOpenButt
                                   : record.epClosureType == SWIMPOOL_CLOSURE_SQUARE ? ClipperLib::etOpenSquare
                                                                                     : ClipperLib::etOpenRound;
  OdArray<OdArray<OdGePoint2d>> polygons;
  OdArray<OdGePoint2d> path;
  for (const OdGePoint2d& p : points)
    path.append(p);
  // Only the first polygon is used, and one with fewer than three points counts as no basin.
  if (!kvnClipperTools::clMakePolygonOffset(path, record.epWidth, polygons, ClipperLib::jtMiter, ends)
      || polygons.isEmpty() || polygons[0].size() < 3)
    return TopoDS_Wire();
  OdGePoint3dArray polygon;
  for (const OdGePoint2d& p : polygons[0])
    polygon.append(OdGePoint3d(p.x, p.y, topLevel - record.epDeephness));
  BRepBuilderAPI_MakeWire make;
  kvnSwimPoolProfiles::addPolylineEdges(polygon, make, true);
  return make.IsDone() ? TopoDS::Wire(make.Wire().Reversed()) : TopoDS_Wire();
}

// The main pool's volume: its outline widened by the wall, twice the depth down.
TopoDS_Shape mainPoolVolume(const TopoDS_Wire& outlineWire, double T, double depth)
{
  // Widening by T takes the main wall into the volume, so the basin is cut back to the wall's
  // outer face and does not overlap it. A null result leaves the basin uncut.
  const TopoDS_Wire widened = kvnOCTools::ocSimpleOffsetWire(outlineWire, T);
  BRepBuilderAPI_MakeFace face(widened, false);
  if (!face.IsDone())
    return TopoDS_Shape();
  BRepPrimAPI_MakePrism prism(face.Face(), gp_Vec(0.0, 0.0, -std::fabs(2.0 * depth)));
  if (!prism.IsDone())
    return TopoDS_Shape();
  ShapeFix_Shape fix(prism.Shape());
  fix.Perform();
  return oriented(fix.Shape());
}

// Floor and water: the basin's plan less the main pool.
void basinFloorAndWater(const TopoDS_Wire& B, const TopoDS_Shape& V, const SSwimPoolEdge& record, double bottom,
                        kvnOCTextureManager& floor, kvnOCTextureManager& water)
{
  {
    // The floor starts from the basin outline itself. The water starts from the same outline
    // lifted by the floor's thickness: with the outline at -1500 and a thickness of 200, its base
    // is at -1300. Each plan is cut separately, and either may vanish without stopping the other.
    BRepBuilderAPI_MakeFace face(B, true);
    const TopoDS_Shape F1 = face.IsDone() ? cutAway(face.Face(), V) : TopoDS_Shape();
    if (hasFaces(F1))
    {
      const TopoDS_Shape slab = kvnOCTools::ocMakePrism(F1, bottom);
      if (!slab.IsNull())
        floor.MakePrismGenerated(slab, F1, record.epBottomThickness, false);
    }
  }
  BRepBuilderAPI_MakeFace face(kvnOCTools::ocSimpleTranslateWire(B, bottom), true);
  const TopoDS_Shape F2 = face.IsDone() ? cutAway(face.Face(), V) : TopoDS_Shape();
  // A water level of zero would make a prism without height, so the basin is then left without
  // water.
  if (hasFaces(F2) && std::fabs(record.epWaterLevel) > 1e-9)
  {
    const TopoDS_Shape body = kvnOCTools::ocMakePrism(F2, record.epWaterLevel);
    if (!body.IsNull())
      water.MakePrismGenerated(body, F2, record.epWaterLevel, false);
  }
}

} // namespace

// Builds the basin in a fixed order: the edge line is moved to the wall's outer face, widened to a
// band, turned into a polygon walked clockwise, and made into the curve c. The walls and coping
// are swept along c, and the side textures of all four parts are measured along it. Failure to get
// any of these lines ends the method before a mesh is added.
void kvnDbSwimPool::buildAttachedPool(const Curve& outline, const Curve& edge, const SSwimPoolEdge& record)
{
  assertWriteEnabled();
  Filed& f = *m_filed;
  if (edge.IsNull() || outline.IsNull())
    return;
  const double T = f.params.WallThickness, delta = m_angularDeflection;
  const TopoDS_Wire outlineWire = kvnOCTools::ocApproximateWireFromBSpline(outline, true, delta, curveDeflection());
  const TopoDS_Wire W = movedBasinLine(outlineWire, edge, T, delta, curveDeflection());
  if (W.IsNull())
    return;

  // These managers are local to the basin, one for each part, and need Init before shapes are
  // registered in them.
  std::shared_ptr<kvnOCTextureManager> floor = std::make_shared<kvnOCTextureManager>(),
                                       water = std::make_shared<kvnOCTextureManager>(),
                                       walls = std::make_shared<kvnOCTextureManager>(),
                                       coping = std::make_shared<kvnOCTextureManager>();
  for (const std::shared_ptr<kvnOCTextureManager>& manager : { floor, water, walls, coping })
    manager->Init(f.materialManager);

  TopoDS_Wire B = basinBandOf(W, record, m_topLevel);
  if (B.IsNull())
    return;
  const TopoDS_Shape V = mainPoolVolume(outlineWire, T, f.params.Depth);
  // The curve below is made from a wire of straight edges, so the arcs of a round closure must be
  // broken into segments first.
  B = closedPolygonOf(B, drawingLength(delta / 10.0), drawingLength(1e-5));
  if (B.IsNull())
    return;
  // Walls and coping lie on the left of the path: the basin is walked clockwise.
  if (signedArea2(planPoints(B)) > 0.0)
    B.Reverse();
  // The direction must be settled before this call, because the sweeps take theirs from c.
  const Curve c = kvnOCTools::CreateBSplineFromLinearWire(B, false, 1.0);
  if (c.IsNull())
    return;

  const double bottom = std::fabs(record.epBottomThickness);
  basinFloorAndWater(B, V, record, bottom, *floor, *water);
  // Index 0 holds the walls and 1 the coping. Either can be empty after the cut and is then not
  // registered.
  TopoDS_Shape solids[2];
  sweptBasinSolids(c, V, record, solids);
  const double wallThickness = std::fabs(record.epWallThickness);
  if (hasFaces(solids[0]))
    walls->PathGenerated(solids[0], c);
  if (hasFaces(solids[1]))
    coping->PathGenerated(solids[1], c);

  // For floor and water, groups 0 and 1 are mapped flat and group 2 follows the basin's outline.
  const auto planarSpaces = [&](kvnOCTextureManager& manager) {
    manager.resizeTexturedFaces(3);
    manager.setTexturedSpace(0, std::make_shared<kvnTextureSpacePlanar>());
    manager.setTexturedSpace(1, std::make_shared<kvnTextureSpacePlanar>());
    manager.setTexturedSpace(2, onCurve(c, 0.0, true));
  };
  planarSpaces(*floor);
  // The first id is for the manager as a whole, the second for group 0 alone; the walls below do
  // the same with group 3.
  floor->setMaterialRefID(13);
  floor->setMaterialRefID(0, 14);
  planarSpaces(*water);
  water->setMaterialRefID(15);
  setSweptSpaces(*walls, c, -wallThickness);
  walls->setMaterialRefID(16);
  walls->setMaterialRefID(3, 17);
  setSweptSpaces(*coping, c, -wallThickness);
  coping->setMaterialRefID(18);
  for (const std::shared_ptr<kvnOCTextureManager>& manager : { floor, water, walls, coping })
    addManagerMeshes(manager);
}

void kvnDbSwimPool::sweptBasinSolids(const Curve& c, const TopoDS_Shape& V, const SSwimPoolEdge& record,
                                     TopoDS_Shape solids[2])
{
  // Walls and coping, cut back where they enter the main pool.
  const double delta = m_angularDeflection, bottom = std::fabs(record.epBottomThickness);
  const double wallThickness = std::fabs(record.epWallThickness), overhang = std::fabs(record.epTopOverhang);
  // Heights count from the path, which lies at the floor's base, hence the added bottom. Walls
  // 1500 high over a floor of 200 give a profile of 1700, and a coping 100 high is placed at 1800.
  // With a wall thickness of 200 and an overhang of 50 the coping is 300 wide and starts at -50,
  // so it projects equally on both sides.
  const double wallHeight = std::fabs(record.epWallHeight);
  // The two are swept and cut on two threads, each against its own copy of
  // the main pool's volume: a boolean may add curves to its arguments' edges.
  const TopoDS_Wire profiles[2] = {
    kvnSwimPoolProfiles::makeWallProfile(wallThickness, wallHeight + bottom),
    kvnSwimPoolProfiles::makeRectangleProfile(wallThickness + 2.0 * overhang, record.epTopHeight, -overhang,
                         wallHeight + std::fabs(record.epTopHeight) + bottom),
  };
  // Made again only when a value they are made of changed since the last build.
  const std::vector<double> key =
    basinKey(c, V, { wallThickness, wallHeight, bottom, overhang, record.epTopHeight, delta, curveDeflection() });
  const double deflection = curveDeflection();
  // Whatever the lambda reads that affects the solids must also be in the key; a new input left
  // out of it would let old solids be returned after that input changed. The sweep is given false
  // where the main walls pass m_coarseBuild, so that flag is not needed in the key.
  m_basins.solidsFor(
    key,
    [&](TopoDS_Shape* made) {
      // The null check keeps the copier from being given a null shape; both tools are then null
      // and the sweeps stay uncut.
      const TopoDS_Shape tools[2] = { V, V.IsNull() ? V : BRepBuilderAPI_Copy(V, Standard_True).Shape() };
      // Each thread writes only its own element of made, so no lock is needed.
      kvnOCParallelFor(
        0, 2,
        [&](int i) { made[i] = cutAway(kvnSwimPoolSweep(c, profiles[i], false, delta, deflection), tools[i]); }, 1);
    },
    solids);
}
