// The building's build: walls or pillars along the outline, a floor slab and
// a flat or pitched roof, sorted face by face into five texture managers and
// meshed; the terrain decision, the bill of materials, the cut shape and the
// terrain profile.
#include "kvnDbBuilding.h"
#include "kvnSiteBuildHold.h"

#include "CObjectTerrainConstrain.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "kvnBuildScopes.h"
#include "kvnBuildingOpenings.h"
#include "kvnClipperTools.h"
#include "kvnDbCoreModule.h"
#include "kvnDbPitchedRoof.h"
#include "kvnLogElapsed.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnNurbsData.h"
#include "kvnOCTools.h"
#include "kvnOCXSplineOps.h"
#include "kvnProfileSweeps.h"
#include "kvnSiteCurveCheck.h"
#include "kvnSiteMaterialsStart.h"
#include "kvnSiteTerrainEdge.h"
#include "kvnTerrainPages.h"
#include "kvnTextureSpace.h"
#include "kvnTextureSpaceOnCurve.h"

#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdError.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeGbl.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GC_MakeSegment.hxx>
#include <GProp_GProps.hxx>
#include <ShapeFix_Shape.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>
#include <TopoDS.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopLoc_Location.hxx>

#include <QElapsedTimer>
#include <QObject>

#include "kvnSiteParameterTable.h"

#include <cmath>
#include <exception>
#include <vector>

namespace {

// The bill's rows, names marked for QObject::tr.
const kvnSiteBomRow kBomRows[] = {
  {QT_TRANSLATE_NOOP("QObject", "Foot print area"), kBomArea},
  {QT_TRANSLATE_NOOP("QObject", "Roof area"), kBomArea},
  {QT_TRANSLATE_NOOP("QObject", "Perimeter"), kBomLength},
};

// The outline polygons' chord deviation in metres and the angle (5 degrees)
// at which their chords are kept; the outline is approximated at metre size.
const double kOutlineDeflection = 0.08726646259971647;
const double kSweepAngle = 0.07853981633974483;         // pi / 40

// The walls' sweep done at metre size and scaled into the drawing's unit:
// Open CASCADE's tolerances are absolute, so the intersections of a sweep in
// millimetres would be computed a thousand times more finely.
void sweepInMetres(TopoDS_Shape& result, const opencascade::handle<Geom_BSplineCurve>& outline,
                   const TopoDS_Wire& section, bool clockwise, const gp_Dir& up, double unitsPerMetre)
{
  if (!(unitsPerMetre > 0.0) || std::fabs(unitsPerMetre - 1.0) < 1e-12)
  {
    kvnSweep::makeTexturedFacesAlongCurve(result, outline, section, clockwise, up, false, kSweepAngle);
    return;
  }
  gp_Trsf down, back;
  down.SetScale(gp_Pnt(0, 0, 0), 1.0 / unitsPerMetre);
  back.SetScale(gp_Pnt(0, 0, 0), unitsPerMetre);
  const opencascade::handle<Geom_BSplineCurve> small =
    opencascade::handle<Geom_BSplineCurve>::DownCast(outline->Transformed(down));
  const TopoDS_Shape smallSection = BRepBuilderAPI_Transform(section, down, true).Shape();
  if (small.IsNull() || smallSection.IsNull() || smallSection.ShapeType() != TopAbs_WIRE)
  {
    kvnSweep::makeTexturedFacesAlongCurve(result, outline, section, clockwise, up, false, kSweepAngle);
    return;
  }
  TopoDS_Shape swept;
  kvnSweep::makeTexturedFacesAlongCurve(swept, small, TopoDS::Wire(smallSection), clockwise, up, false, kSweepAngle);
  result = swept.IsNull() ? swept : BRepBuilderAPI_Transform(swept, back, true).Shape();
}

// Adds the milliseconds of its lifetime to a stage's total.
class StageTimer
{
public:
  explicit StageTimer(double& total) : m_total(total) { m_timer.start(); }
  ~StageTimer() { m_total += 1e-6 * double(m_timer.nsecsElapsed()); }

private:
  double& m_total;
  QElapsedTimer m_timer;
};

gp_Vec upVector(OdDbDatabase* pDb)
{
  const OdGeVector3d normal = kvnDbCoreModule::ucsNormal(pDb);
  gp_Vec up(normal.x, normal.y, normal.z);
  return up.Magnitude() > 1e-12 ? up.Normalized() : gp_Vec(0, 0, 1);
}

double faceArea(const TopoDS_Shape& shape)
{
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props);
  return props.Mass();
}

TopoDS_Shape healed(const TopoDS_Shape& shape)
{
  ShapeFix_Shape fix(shape);
  fix.Perform();
  return fix.Shape();
}

bool isEmptyShape(const TopoDS_Shape& shape)
{
  if (shape.IsNull())
    return true;
  TopoDS_Iterator it(shape);
  return shape.ShapeType() == TopAbs_COMPOUND && !it.More();
}

// A curve space made on the outline at metre size and asked in the drawing's
// unit: the offset of the inward space approximates and offsets the outline
// to absolute tolerances, a thousand times more finely in millimetres.
class kvnMetreCurveSpace final : public kvnTextureSpace
{
public:
  kvnMetreCurveSpace(const opencascade::handle<Geom_BSplineCurve>& outline, double offset, bool heightAsV,
                     double unitsPerMetre)
    : m_unitsPerMetre(unitsPerMetre)
  {
    m_down.SetScale(gp_Pnt(0, 0, 0), 1.0 / unitsPerMetre);
    const opencascade::handle<Geom_BSplineCurve> small =
      opencascade::handle<Geom_BSplineCurve>::DownCast(outline->Transformed(m_down));
    m_space = std::make_shared<kvnTextureSpaceOnCurve>(small, offset / unitsPerMetre, heightAsV);
  }
  bool getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const override
  {
    kvnFaceObject small = record;
    small.face = TopoDS::Face(record.face.Moved(TopLoc_Location(m_down), false));
    if (!m_space->getUVTexture(small, point.Transformed(m_down), uv))
      return false;
    uv.SetCoord(uv.X() * m_unitsPerMetre, uv.Y() * m_unitsPerMetre);
    return true;
  }

private:
  std::shared_ptr<kvnTextureSpaceOnCurve> m_space;
  gp_Trsf m_down;
  double m_unitsPerMetre = 1.0;
};

std::shared_ptr<kvnTextureSpace> curveSpace(const opencascade::handle<Geom_BSplineCurve>& outline, double offset,
                                            bool heightAsV, double unitsPerMetre)
{
  if (unitsPerMetre > 0.0 && std::fabs(unitsPerMetre - 1.0) > 1e-12 && std::fabs(offset) > 0.0)
    return std::make_shared<kvnMetreCurveSpace>(outline, offset, heightAsV, unitsPerMetre);
  return std::make_shared<kvnTextureSpaceOnCurve>(outline, offset, heightAsV);
}

// Group spaces and slots of a swept wall: the outward faces on the outline,
// the inward ones on the outline inset by the thickness.
void setWallGroups(kvnOCTextureManager& textures, const opencascade::handle<Geom_BSplineCurve>& outline,
                   double inset, bool clockwise, int topSlot, int outerSlot, int innerSlot, double unitsPerMetre)
{
  // The mirrored section of a clockwise outline turns its faces' natural
  // normals, so the inward faces land in the left group either way.
  (void)clockwise;
  const int inward = 1, outward = 3;
  textures.resizeTexturedFaces(7);
  textures.setTexturedSpace(0, curveSpace(outline, 0.0, false, unitsPerMetre));
  textures.setTexturedSpace(2, curveSpace(outline, 0.0, false, unitsPerMetre));
  textures.setTexturedSpace(inward, curveSpace(outline, inset, true, unitsPerMetre));
  textures.setTexturedSpace(outward, curveSpace(outline, 0.0, true, unitsPerMetre));
  for (int i = 0; i < textures.nbTexturedFaces(); ++i)
    textures.setMaterialRefID(i, topSlot);
  textures.setMaterialRefID(outward, outerSlot);
  textures.setMaterialRefID(inward, innerSlot);
}

// The numbers a shape is made from, compared exactly.
typedef std::vector<double> ShapeKey;

void addCurve(ShapeKey& key, const opencascade::handle<Geom_BSplineCurve>& curve)
{
  key.push_back(curve->Degree());
  key.push_back(curve->IsRational() ? 1.0 : 0.0);
  key.push_back(curve->IsPeriodic() ? 1.0 : 0.0);
  for (int i = 1; i <= curve->NbPoles(); ++i)
  {
    const gp_Pnt& p = curve->Pole(i);
    key.insert(key.end(), {p.X(), p.Y(), p.Z(), curve->Weight(i)});
  }
  for (int i = 1; i <= curve->NbKnots(); ++i)
    key.insert(key.end(), {curve->Knot(i), double(curve->Multiplicity(i))});
}

void addWire(ShapeKey& key, const TopoDS_Wire& wire)
{
  for (TopExp_Explorer ex(wire, TopAbs_VERTEX); ex.More(); ex.Next())
  {
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(ex.Current()));
    key.insert(key.end(), {p.X(), p.Y(), p.Z()});
  }
}

// One kept shape: made again only when its key or one of the shapes it is
// made from (the same shapes, not equal ones) changes.
struct KeptShape
{
  ShapeKey key;
  std::vector<TopoDS_Shape> from;
  TopoDS_Shape shape;
  bool valid = false;

  template <class Make>
  const TopoDS_Shape& get(ShapeKey&& wanted, std::vector<TopoDS_Shape>&& sources, Make make)
  {
    bool same = valid && wanted == key && sources.size() == from.size();
    for (size_t i = 0; same && i < from.size(); ++i)
      same = sources[i].IsEqual(from[i]);
    if (!same)
    {
      valid = false;
      shape = make();
      key = std::move(wanted);
      from = std::move(sources);
      valid = true;
    }
    return shape;
  }
};

} // namespace

struct kvnDbBuilding::BuildCache
{
  KeptShape walls, border, aboveRoof, openings, underRoof, cutShape;
  // What the pitched roof's plates were last solved for, and the roof.
  ShapeKey roofPlates;
  kvnDbPitchedRoofPtr roof;
  bool roofPlatesValid = false;
};

namespace {

// The sweep of the section along the outline at metre size, kept for the same outline, section, side and unit.
void keptSweep(KeptShape& kept, TopoDS_Shape& result, const opencascade::handle<Geom_BSplineCurve>& outline,
               const TopoDS_Wire& section, bool clockwise, const gp_Dir& up, double unitsPerMetre)
{
  ShapeKey key;
  addCurve(key, outline);
  addWire(key, section);
  key.insert(key.end(), {clockwise ? 1.0 : 0.0, up.X(), up.Y(), up.Z(), unitsPerMetre});
  result = kept.get(std::move(key), {}, [&]() {
    TopoDS_Shape swept;
    sweepInMetres(swept, outline, section, clockwise, up, unitsPerMetre);
    return swept;
  });
}

// The walls cut by the tools, kept for the same walls and tools. The tools
// are compared to a nanometre: placing the windows again moves them by
// rounding errors only.
void keptCut(KeptShape& kept, TopoDS_Shape& walls, const std::vector<TopoDS_Shape>& tools, double unitsPerMetre)
{
  if (tools.empty())
    return;
  const double grid = 1e-9 * unitsPerMetre;
  ShapeKey key;
  for (const TopoDS_Shape& tool : tools)
  {
    key.push_back(-1.0);
    for (TopExp_Explorer ex(tool, TopAbs_VERTEX); ex.More(); ex.Next())
    {
      const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(ex.Current()));
      key.insert(key.end(), {std::round(p.X() / grid), std::round(p.Y() / grid), std::round(p.Z() / grid)});
    }
  }
  walls = kept.get(std::move(key), {walls}, [&]() {
    TopoDS_Shape cut = walls;
    kvnBuildingOpenings::cutAll(cut, tools);
    return cut;
  });
}

} // namespace

struct kvnDbBuilding::BuildResult
{
  CEntityMeshManager meshes;
  std::shared_ptr<kvnOCTextureManager> wall, roof, floor, border, pillar;
  double footprintArea = 0.0;
  double roofArea = 0.0;
  double perimeter = 0.0;
  BuildStepTimes times;
};

TopoDS_Wire kvnDbBuilding::createWallSection(double width, double height, double offsetY, double offsetZ) const
{
  const gp_Pnt p1(0, offsetY, offsetZ), p2(0, offsetY + width, offsetZ), p3(0, offsetY + width, offsetZ + height),
    p4(0, offsetY, offsetZ + height);
  try
  {
    BRepBuilderAPI_MakeWire wire;
    const gp_Pnt corners[5] = {p1, p2, p3, p4, p1};
    for (int i = 0; i < 4; ++i)
      wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeSegment(corners[i], corners[i + 1]).Value()).Edge());
    if (wire.IsDone())
      return wire.Wire();
  }
  catch (const Standard_Failure&)
  {
  }
  return TopoDS_Wire();
}

TopoDS_Wire kvnDbBuilding::OffsetSplineToWire(const Geom_BSplineCurve* curve, double deflection, double offset,
                                              double dz) const
{
  if (!curve)
    return TopoDS_Wire();
  // Approximated and offset at metre size (the deflection is a length in
  // metres and also the angle at which chords are kept), then scaled back.
  const double unitsPerMetre = kvnFieldEntityUnitTransform::getDefaultDistance(database(), 1.0);
  const bool scaled = unitsPerMetre > 0.0 && std::fabs(unitsPerMetre - 1.0) > 1e-12;
  opencascade::handle<Geom_Curve> source(curve);
  if (scaled)
  {
    source = opencascade::handle<Geom_Curve>::DownCast(curve->Copy());
    source->Scale(gp_Pnt(0, 0, 0), 1.0 / unitsPerMetre);
    offset /= unitsPerMetre;
    dz /= unitsPerMetre;
  }
  TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromCurve(source, deflection);
  if (std::fabs(dz) > 1e-5)
    wire = kvnOCTools::ocSimpleTranslateWire(wire, dz);
  if (std::fabs(offset) > 1e-5)
  {
    const TopoDS_Wire offsetWire = kvnOCTools::ocSimpleOffsetWire(wire, offset);
    if (!offsetWire.IsNull())
      wire = offsetWire;
  }
  if (scaled && !wire.IsNull())
  {
    gp_Trsf back;
    back.SetScale(gp_Pnt(0, 0, 0), unitsPerMetre);
    wire = TopoDS::Wire(BRepBuilderAPI_Transform(wire, back, true).Shape());
  }
  return wire;
}

// ---- pitched roof

namespace {

// The eaves line of the pitched roof: the outline offset outwards by the
// overhang, fitted again and set at the eaves' elevation.
void setOverhangEaves(kvnDbPitchedRoof& zone, kvnDbBuilding* building, OdDbDatabase* pDb,
                      const SBuildingParameters& params)
{
  // The overhang is offset and fitted at metre size (the fit and the offset
  // work to absolute tolerances) and its points scaled back.
  const double unitsPerMetre = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.0);
  const bool scaled = unitsPerMetre > 0.0 && std::fabs(unitsPerMetre - 1.0) > 1e-12;
  const opencascade::handle<Geom_BSplineCurve> own = kvnOCTools::ocConvertCurve(building, false);
  if (scaled && !own.IsNull())
    own->Scale(gp_Pnt(0, 0, 0), 1.0 / unitsPerMetre);
  const TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromCurve(opencascade::handle<Geom_Curve>(own), kOutlineDeflection);
  OdGePoint2dArray polygon;
  kvnOCTools::ocWireToPolyline2D(wire, polygon, gp_Pnt(0, 0, 0), OdGeVector3d::kZAxis, true,
                                 OdGeContext::gTol.equalPoint());
  OdArray<OdGePoint2d> outlinePolygon;
  for (const OdGePoint2d& p : polygon)
    outlinePolygon.append(p);
  OdArray<OdArray<OdGePoint2d>> offsets;
  // A positive offset grows a closed polygon whichever way it runs.
  const double delta = std::fabs(params.RoofOverhang) / (scaled ? unitsPerMetre : 1.0);
  if (kvnClipperTools::clMakePolygonOffset(outlinePolygon, delta, offsets,
                                           ClipperLib::jtMiter, ClipperLib::etClosedPolygon) &&
      !offsets.isEmpty())
  {
    OdGePoint2dArray first;
    for (const OdGePoint2d& p : offsets[0])
      first.append(p);
    TopoDS_Wire offsetWire;
    kvnOCTools::ocPolyline2DToWire(first, offsetWire, gp_Pnt(0, 0, 0), OdGeVector3d::kZAxis, true);
    kvnDbXSplinePtr fitted = kvnOCXSplineOps::ocApproxXSplineFromWire(offsetWire, 0.7853981633974483);
    if (!fitted.isNull())
    {
      if (!fitted->isClosed())
        fitted->toggleOpenClosed();
      kvnNurbsData nurbs(fitted.get());
      for (OdGePoint3d& p : nurbs.points)
      {
        if (scaled)
          p.set(p.x * unitsPerMetre, p.y * unitsPerMetre, 0.0);
        p.z = params.Elevation;
      }
      zone.setNurbsData(nurbs.degree, nurbs.rational, nurbs.closed, nurbs.periodic, nurbs.points, nurbs.knots,
                        nurbs.weights, nurbs.pointTol);
    }
  }
}

// The eaves line of the pitched roof without an overhang: the outline at the roof's height.
void setOutlineEaves(kvnDbPitchedRoof& zone, const opencascade::handle<Geom_BSplineCurve>& outline,
                     const SBuildingParameters& params)
{
  OdGeNurbCurve3d nurbs;
  kvnOCTools::ocConvertCurve(outline.get(), nurbs);
  int degree = 0;
  bool rational = false, periodic = false;
  OdGeKnotVector knots;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  nurbs.getDefinitionData(degree, rational, periodic, knots, points, weights);
  for (OdGePoint3d& p : points)
    p.z = params.RoofHeight;
  OdGeDoubleArray knotValues;
  for (int i = 0; i < knots.length(); ++i)
    knotValues.append(knots[i]);
  zone.setNurbsData(degree, rational, outline->IsClosed(), periodic, points, knotValues, weights, 0.0);
}

// What the roof's plates are solved from: the eaves line, the pitch record of
// each edge and the unit.
ShapeKey roofPlatesKey(kvnDbPitchedRoof& zone, OdDbDatabase* pDb)
{
  const kvnNurbsData nurbs(&zone);
  ShapeKey key = {double(nurbs.degree), nurbs.rational ? 1.0 : 0.0, nurbs.closed ? 1.0 : 0.0,
                  nurbs.periodic ? 1.0 : 0.0, zone.curveMaxDeviation(),
                  kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.0)};
  for (const OdGePoint3d& p : nurbs.points)
    key.insert(key.end(), {p.x, p.y, p.z});
  key.insert(key.end(), nurbs.knots.begin(), nurbs.knots.end());
  key.insert(key.end(), nurbs.weights.begin(), nurbs.weights.end());
  for (int k = 0; k < zone.numEdges(); ++k)
  {
    const kvnDbPitchedRoof::RoofPitchEdge& e = zone.Edge(k);
    key.insert(key.end(), {e.hasPitch ? 1.0 : 0.0, e.gutterHeight, e.slope1, e.secondSlope ? 1.0 : 0.0, e.slope2,
                           e.slope2Height, e.startFraction, e.endFraction});
  }
  return key;
}

// The plates of the roof raised to the eaves and sewn; their prisms in the roof's textures.
TopoDS_Shape sewnPlates(kvnDbPitchedRoof& zone, OdDbDatabase* pDb, const SBuildingParameters& params,
                        const std::shared_ptr<kvnOCTextureManager>& roofTextures)
{
  BRepBuilderAPI_Sewing sewing(1e-6, true, true, true, false);
  const gp_Vec up = upVector(pDb);
  gp_Trsf raise;
  raise.SetTranslation(up * params.Elevation);
  bool anyFace = false;
  for (int k = 0; k < zone.numEdges(); ++k)
  {
    const kvnDbPitchedRoof::RoofPitchEdge& edge = zone.Edge(k);
    if (edge.plates.isEmpty())
      continue;
    // The edge's ends, raised to the eaves: the axis of its plates' textures.
    gp_Pnt p1 = kvnOCTools::ocPtConv(edge.p1()), p2 = kvnOCTools::ocPtConv(edge.p2());
    p1.Translate(up * params.Elevation);
    p2.Translate(up * params.Elevation);
    for (const OdArray<OdGePoint3d>& polygon : edge.plates)
    {
      OdGePoint3dArray corners;
      for (const OdGePoint3d& p : polygon)
        corners.append(p);
      TopoDS_Face face = kvnOCTools::ocMakeFace(corners, false);
      if (face.IsNull())
        continue;
      face = TopoDS::Face(BRepBuilderAPI_Transform(face, raise, false).Shape());
      // The plate grows upwards from the face; its base takes the edge's direction.
      BRepPrimAPI_MakePrism plate(face, up * params.RoofTickness, false, true);
      if (plate.IsDone() && roofTextures)
        roofTextures->MakePrismGenerated(plate.Shape(), face, params.RoofTickness, p1, p2);
      sewing.Add(face);
      anyFace = true;
    }
  }
  if (!anyFace)
    return TopoDS_Shape();
  sewing.Perform();
  TopoDS_Shape sewn = sewing.SewedShape();
  if (!sewn.IsNull())
  {
    try
    {
      sewn = healed(sewn);
    }
    catch (const Standard_Failure&)
    {
    }
  }
  return sewn;
}

} // namespace

TopoDS_Shape kvnDbBuilding::BuildRoof(const opencascade::handle<Geom_BSplineCurve>& outline,
                                      SBuildingParameters& params,
                                      const std::shared_ptr<kvnOCTextureManager>& roofTextures)
{
  createPitchedRoof();
  if (m_hatZone.isNull())
    return TopoDS_Shape();
  OdDbDatabase* pDb = database();
  kvnFieldEntityUnitTransform::ValidateDistance(pDb, params.WallTickness, 0.05, 1.0);
  kvnFieldEntityUnitTransform::ValidateDistance(pDb, params.RoofHeight, 0.4, 100.0);
  const bool overhang = std::fabs(params.RoofOverhang) > 0.001;

  if (overhang)
    setOverhangEaves(*m_hatZone, this, pDb, params);
  else if (!outline.IsNull())
    setOutlineEaves(*m_hatZone, outline, params);
  m_hatZone->updateEdges();
  // The plates are solved again only for another eaves line, pitch record or unit.
  {
    ShapeKey key = roofPlatesKey(*m_hatZone, pDb);
    if (!m_buildCache->roofPlatesValid || key != m_buildCache->roofPlates || m_buildCache->roof != m_hatZone)
    {
      m_buildCache->roofPlatesValid = false;
      m_hatZone->rebuildRoof();
      m_buildCache->roofPlates = std::move(key);
      m_buildCache->roof = m_hatZone;
      m_buildCache->roofPlatesValid = true;
    }
  }
  return sewnPlates(*m_hatZone, pDb, params, roofTextures);
}

// ---- the build

// One build of the geometry: its inputs, and the walls, border and space
// above the roof as its steps make them.
struct kvnDbBuilding::GeometryBuild
{
  kvnDbBuilding& b;
  BuildResult& r;
  OdDbDatabase* pDb;
  SBuildingParameters params;
  const double t;
  const gp_Vec up;
  const gp_Dir upDir;
  const bool clockwise;
  const opencascade::handle<Geom_BSplineCurve> outline;
  const double unitsPerMetre;
  const bool applyCuttingShapes, recalculatePlacedObjects;
  TopoDS_Shape walls{}, border{}, aboveRoof{};
  bool flatRoof = false;
  double pillarHeight = 0.0;

  // The footprint's areas and perimeter, and the floor slab under it.
  void footprint(const TopoDS_Face& face);
  // The walls up to the flat roof, the roof slab and its border.
  void flatRoofWalls(const TopoDS_Wire& inner);
  // The pitched roof, and the walls cut under it.
  void pitchedRoofWalls();
  // The placed objects' openings cut from the walls.
  void cutOpenings();
  // A pillar at each flagged corner of the outline, cut under the roof.
  void pillars();
  // Spaces and slots, in the order wall, border, roof, floor, pillar.
  void materialSlots();
  // The meshes of the parts; the roof clamps and the wall thickness floor stay in the parameters.
  void mesh();
};

void kvnDbBuilding::GeometryBuild::footprint(const TopoDS_Face& face)
{
  r.footprintArea = r.roofArea = faceArea(face);
  GProp_GProps lengths;
  BRepGProp::LinearProperties(face, lengths);
  r.perimeter = lengths.Mass();

  if (params.CreateFloor)
  {
    // A physical thickness: 5 cm in the drawing's unit.
    const double slab = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.05);
    BRepPrimAPI_MakePrism floor(face, up * -slab, false, true);
    if (floor.IsDone())
      r.floor->MakePrismGenerated(healed(floor.Shape()), face, slab, true);
  }
}

void kvnDbBuilding::GeometryBuild::cutOpenings()
{
  if (!applyCuttingShapes)
    return;
  // The objects follow the outline before their shapes cut the walls.
  if (recalculatePlacedObjects)
    b.recalcPlacedObjects(true);
  StageTimer timed(r.times.openings);
  keptCut(b.m_buildCache->openings, walls, b.openingTools(), unitsPerMetre);
}

void kvnDbBuilding::GeometryBuild::flatRoofWalls(const TopoDS_Wire& inner)
{
  flatRoof = true;
  if (params.WallType == WALL_TYPE_WALL)
  {
    StageTimer timed(r.times.sweep);
    keptSweep(b.m_buildCache->walls, walls, outline, b.createWallSection(t, std::fabs(params.RoofHeight), 0, 0),
              clockwise, upDir, unitsPerMetre);
  }
  if (!isEmptyShape(walls))
  {
    cutOpenings();
    r.wall->PathGenerated(walls, outline);
  }
  const TopoDS_Wire roofWire = kvnOCTools::ocSimpleTranslateWire(inner, params.RoofHeight);
  BRepBuilderAPI_MakeFace roofFace(roofWire, true);
  if (roofFace.IsDone())
  {
    BRepPrimAPI_MakePrism slab(roofFace.Face(), up * -params.RoofTickness, false, true);
    if (slab.IsDone())
    {
      r.roof->MakePrismGenerated(slab.Shape(), roofFace.Face(), std::fabs(params.RoofTickness),
                                 params.RoofTickness != 0.0);
      StageTimer timed(r.times.sweep);
      keptSweep(b.m_buildCache->border, border, outline,
                b.createWallSection(std::fabs(params.PlaneBordertickness), std::fabs(params.PlaneHeightBorder), 0,
                                    params.RoofHeight),
                clockwise, upDir, unitsPerMetre);
      if (!isEmptyShape(border))
        r.border->PathGenerated(border, outline);
    }
  }
}

void kvnDbBuilding::GeometryBuild::pitchedRoofWalls()
{
  TopoDS_Shape surface;
  {
    StageTimer timed(r.times.roof);
    surface = b.BuildRoof(outline, params, r.roof);
  }
  if (isEmptyShape(surface))
    return;
  r.roofArea = faceArea(surface);
  Bnd_Box box;
  BRepBndLib::Add(surface, box, true);
  double xmin, ymin, zmin, xmax, ymax, zmax;
  box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  const double rise = std::fabs(zmax - zmin);
  // Four metres round the roof, in the drawing's unit.
  const double margin = 4.0 * unitsPerMetre;
  xmin -= margin;
  ymin -= margin;
  xmax += margin;
  ymax += margin;
  zmax += 10 * std::fabs(params.RoofHeight);
  // The walls reach a fifth of their height above the roof's top; they are
  // swept to the next whole metre where the space above the roof leaves room,
  // so that a change of the roof's height within that metre keeps the walls
  // and their openings' cuts.
  const double needed = (std::fabs(params.RoofHeight) + rise) * 1.2;
  const double rounded = std::ceil(needed / unitsPerMetre) * unitsPerMetre;
  const double base = outline->Value(outline->FirstParameter()).Z();
  const double height = base + rounded <= zmax - std::fabs(params.RoofHeight) ? rounded : needed;
  pillarHeight = -height;
  params.WallTickness = std::max(std::fabs(params.WallTickness), 0.001);
  if (params.WallType == WALL_TYPE_WALL)
  {
    StageTimer timed(r.times.sweep);
    keptSweep(b.m_buildCache->walls, walls, outline, b.createWallSection(std::fabs(params.WallTickness), height, 0, 0),
              clockwise, upDir, unitsPerMetre);
  }
  // The space above the roof, kept while the roof's plates, its box and the height stay.
  ShapeKey key = {xmin, ymin, zmin, xmax, ymax, zmax, height, up.X(), up.Y(), up.Z()};
  for (TopExp_Explorer ex(surface, TopAbs_VERTEX); ex.More(); ex.Next())
  {
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(ex.Current()));
    key.insert(key.end(), {p.X(), p.Y(), p.Z()});
  }
  aboveRoof = b.m_buildCache->aboveRoof.get(std::move(key), {}, [&]() {
    BRepPrimAPI_MakePrism volume(surface, up * -height, false, true);
    const TopoDS_Shape space =
      BRepPrimAPI_MakeBox(gp_Ax2(gp_Pnt(xmin, ymin, zmin), upDir), xmax - xmin, ymax - ymin, zmax - zmin)
        .Shape();
    return !space.IsNull() && volume.IsDone() ? BRepAlgoAPI_Cut(space, volume.Shape()).Shape() : TopoDS_Shape();
  });
  if (!isEmptyShape(walls))
  {
    cutOpenings();
    if (!isEmptyShape(aboveRoof))
    {
      walls = b.m_buildCache->underRoof.get({}, {walls, aboveRoof},
                                            [&]() { return BRepAlgoAPI_Cut(walls, aboveRoof).Shape(); });
      r.wall->PathGenerated(walls, outline);
    }
  }
}

void kvnDbBuilding::GeometryBuild::pillars()
{
  const int knots = outline->NbKnots() - (outline->IsClosed() ? 1 : 0);
  gp_Pnt previous = outline->Value(outline->Knot(std::max(knots, 1)));
  // The pillar square stands inside the outline: turned left of the way back on a clockwise outline.
  const double turn = clockwise ? M_PI / 2 : -M_PI / 2;
  for (int i = 1; i <= knots; ++i)
  {
    if (i - 1 >= int(params.PillarFlags.size()))
      continue;
    gp_Pnt p = outline->Value(outline->Knot(i));
    if (params.PillarFlags[i - 1] && p.Distance(previous) > 1e-12)
    {
      const gp_Vec back = gp_Vec(p, previous).Normalized();
      const gp_Ax1 axis(p, gp_Dir(0, 0, 1));
      gp_Pnt c1 = p.Translated(back * params.WallTickness);
      gp_Pnt c3 = c1.Rotated(axis, turn);
      gp_Pnt c2 = p.Translated(back * std::sqrt(2 * params.WallTickness * params.WallTickness)).Rotated(axis, turn / 2);
      gp_Pnt base = p;
      for (gp_Pnt* q : {&base, &c1, &c2, &c3})
        q->SetZ(params.Elevation);
      BRepBuilderAPI_MakePolygon square(base, c1, c2, c3, true);
      BRepBuilderAPI_MakeFace face(square.Wire(), false);
      if (face.IsDone())
      {
        BRepPrimAPI_MakePrism pillar(face.Face(), gp_Vec(0, 0, 1) * std::fabs(pillarHeight), false, true);
        if (pillar.IsDone())
        {
          TopoDS_Shape shape = pillar.Shape();
          if (!isEmptyShape(aboveRoof))
            shape = BRepAlgoAPI_Cut(shape, aboveRoof).Shape();
          r.pillar->AddAllFaces(shape);
        }
      }
    }
    previous = p;
  }
}

void kvnDbBuilding::GeometryBuild::materialSlots()
{
  if (!isEmptyShape(walls))
    setWallGroups(*r.wall, outline, t, clockwise, kWallTop, kWallExternal, kWallInternal, unitsPerMetre);
  if (!isEmptyShape(border))
    setWallGroups(*r.border, outline, std::fabs(params.PlaneBordertickness), clockwise, kBorderWall, kBorderWall,
                  kBorderWall, unitsPerMetre);
  r.roof->resizeTexturedFaces(3);
  r.roof->setMaterialRefID(0, flatRoof ? kRoofPlane : kRoofPitches);
  r.roof->setMaterialRefID(1, kRoofBottom);
  r.roof->setMaterialRefID(2, kRoofSide);
  if (params.CreateFloor)
  {
    r.floor->resizeTexturedFaces(3);
    r.floor->setTexturedSpace(0, std::make_shared<kvnTextureSpacePlanar>());
    for (int i = 0; i < r.floor->nbTexturedFaces(); ++i)
      r.floor->setMaterialRefID(i, kFloorBottom);
    r.floor->setMaterialRefID(0, kFloorTop);
  }
  r.pillar->setTexturedSpace(std::make_shared<kvnTextureSpaceNormalized>(true));
  for (int i = 0; i < r.pillar->nbTexturedFaces(); ++i)
    r.pillar->setMaterialRefID(i, kPillar);
}

void kvnDbBuilding::GeometryBuild::mesh()
{
  // 0.03 m in the drawing's unit, so a millimetre drawing meshes as finely as a metre one.
  const double meshDeflection = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.03);
  StageTimer timed(r.times.meshing);
  r.meshes.addTextureManager(r.roof, meshDeflection, 0.52, true, false, false, 0, 0, 0, 0.0);
  for (const auto& textures : {r.wall, r.floor, r.border, r.pillar})
    r.meshes.addTextureManager(textures, meshDeflection, 0.52, true, false, false, 0, 0, 0, 80.0);
  b.m_params.WallTickness = params.WallTickness;
  b.m_params.RoofHeight = params.RoofHeight;
}

void kvnDbBuilding::buildGeometry(bool applyCuttingShapes, bool recalculatePlacedObjects, BuildResult& r)
{
  OdDbDatabase* pDb = database();
  r.meshes.SetDataBase(pDb);
  r.wall = std::make_shared<kvnOCTextureManager>();
  r.roof = std::make_shared<kvnOCTextureManager>();
  r.floor = std::make_shared<kvnOCTextureManager>();
  r.border = std::make_shared<kvnOCTextureManager>();
  r.pillar = std::make_shared<kvnOCTextureManager>();
  for (const auto& textures : {r.wall, r.roof, r.floor, r.border, r.pillar})
    textures->Init(m_materialManager);

  if (!m_buildCache)
    m_buildCache = std::make_shared<BuildCache>();
  SBuildingParameters params = m_params;
  const double t = std::fabs(params.WallTickness);
  const gp_Vec up = upVector(pDb);
  const gp_Dir upDir(up);
  const bool clockwise = kvnOCTools::isSplineClockWise(this);
  const opencascade::handle<Geom_BSplineCurve> outline = kvnOCTools::ocConvertCurve(this, false);
  if (outline.IsNull())
    throw OdError(eInvalidInput);
  const double unitsPerMetre = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.0);
  GeometryBuild g{*this, r, pDb, params, t, up, upDir, clockwise, outline, unitsPerMetre,
                  applyCuttingShapes, recalculatePlacedObjects};

  const TopoDS_Wire inner = OffsetSplineToWire(outline.get(), kOutlineDeflection, -t, 0.0);
  if (!inner.IsNull())
  {
    const TopoDS_Wire outlineWire = OffsetSplineToWire(outline.get(), kOutlineDeflection, 0.0, 0.0);
    BRepBuilderAPI_MakeFace footprint(outlineWire, true);
    if (footprint.IsDone())
    {
      g.footprint(footprint.Face());
      g.pillarHeight = g.params.RoofHeight;
      if (g.params.RoofType == Plane)
        g.flatRoofWalls(inner);
      else
        g.pitchedRoofWalls();
      if (g.params.WallType == WALL_TYPE_PILLAR)
        g.pillars();
    }
  }
  g.materialSlots();
  g.mesh();
}

void kvnDbBuilding::BuildBuilding(bool applyCuttingShapes, bool recalculatePlacedObjects)
{
  assertWriteEnabled();
  if (numControlPoints() < 3 || !isClosed() || m_buildGuard || !kvnSiteBuildHold::mayBuild(this))
    return;
  kvnBuildGuardSet guard(m_buildGuard);
  const int points = getNumBasicEditablePoints();
  while (int(m_params.PillarFlags.size()) < points)
    m_params.PillarFlags.append(true);
  OdDbDatabase* pDb = database();
  kvnStartSiteMaterials(*this, QStringLiteral("Building"));
  QElapsedTimer timer;
  {
    kvnRenderSessionsSuspended sessions;
    timer.start();
    // The outline did change, whatever the geometry makes of it.
    decideTerrainRebuild();
    BuildResult result;
    const QString failure =
      kvnRunBuildStage([&]() { buildGeometry(applyCuttingShapes, recalculatePlacedObjects, result); });
    m_lastStepTimes = result.times;
    if (failure.isEmpty())
    {
      m_meshManager = result.meshes;
      m_wallTextures = result.wall;
      m_roofTextures = result.roof;
      m_floorTextures = result.floor;
      m_borderTextures = result.border;
      m_pillarTextures = result.pillar;
      m_bom.clearRows();
      m_bom.assignId(pDb);
      kvnAddBomRows(m_bom, kBomRows, {result.footprintArea, result.roofArea, result.perimeter});
      m_lastBuildError.clear();
      refreshPaletteIfSelected();
      m_meshManager.setOdCadProperty(this);
      buildCutShape();
    }
    else
    {
      // The previous meshes, rows and cut shape stay.
      m_lastBuildError = QStringLiteral("kvnDbBuilding: the build failed: ") + failure;
      if (IkvnConsole* console = getConsole())
        console->printLine(OdString::fromQString(m_lastBuildError), 0);
    }
    logElapsed(QStringLiteral("Building"), int(timer.elapsed()));
  }
}

// ---- cut shape and terrain profile

TopoDS_Shape kvnDbBuilding::makeCutShape() const
{
  try
  {
    const opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(this, true);
    if (curve.IsNull())
      return TopoDS_Shape();
    OdDbDatabase* pDb = database();
    // Twenty metres below and above the outline, in the drawing's unit.
    const double reach = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 20.0);
    // Tessellated as the same outline in metres would be, so a millimetre
    // drawing gets the same polygon rather than a thousand times more sag points.
    const double metre = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.0);
    // An outline beyond the site's limits, which the commands refuse but a
    // file can bring, gets no cut shape: far beyond them a double's step
    // across the outline reaches the size of its sides, and the healing of a
    // sliver so drawn may never settle.
    if (!kvnSiteCurveFault(this, false, pDb).isEmpty())
      return TopoDS_Shape();
    opencascade::handle<Geom_BSplineCurve> inMetres = opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy());
    if (metre > 0 && std::fabs(metre - 1.0) > 1e-12)
      inMetres->Scale(gp_Pnt(0, 0, 0), 1.0 / metre);
    TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromBSpline(inMetres, true, 0.03490658503988659);
    if (metre > 0 && std::fabs(metre - 1.0) > 1e-12)
    {
      gp_Trsf back;
      back.SetScale(gp_Pnt(0, 0, 0), metre);
      wire = TopoDS::Wire(BRepBuilderAPI_Transform(wire, back, true).Shape());
    }
    wire = kvnOCTools::ocSimpleTranslateWire(wire, -reach);
    BRepBuilderAPI_MakeFace face(wire, false);
    if (!face.IsDone())
      return TopoDS_Shape();
    const OdGeVector3d normal = kvnDbCoreModule::ucsNormal(pDb);
    const gp_Vec up = gp_Vec(normal.x, normal.y, normal.z).Normalized();
    BRepPrimAPI_MakePrism prism(face.Face(), up * (2 * reach), false, true);
    if (!prism.IsDone())
      return TopoDS_Shape();
    return healed(prism.Shape());
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Shape();
  }
}

void kvnDbBuilding::buildCutShape()
{
  assertWriteEnabled();
  // Made again only for another outline, unit or up direction.
  ShapeKey key;
  try
  {
    const opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(this, true);
    if (curve.IsNull())
    {
      m_cutShape = makeCutShape();
      return;
    }
    addCurve(key, curve);
  }
  catch (const Standard_Failure&)
  {
    m_cutShape = makeCutShape();
    return;
  }
  OdDbDatabase* pDb = database();
  const OdGeVector3d normal = kvnDbCoreModule::ucsNormal(pDb);
  key.insert(key.end(), {kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.0), normal.x, normal.y, normal.z});
  if (!m_buildCache)
    m_buildCache = std::make_shared<BuildCache>();
  m_cutShape = m_buildCache->cutShape.get(std::move(key), {}, [&]() { return makeCutShape(); });
}

TopoDS_Shape kvnDbBuilding::getCutShape() const
{
  assertReadEnabled();
  if (m_cutShape.IsNull() && numControlPoints() >= 3 && isClosed())
    m_cutShape = makeCutShape();
  return m_cutShape;
}

void kvnDbBuilding::getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& profiles) const
{
  assertReadEnabled();
  const opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(this, true);
  profiles = std::make_shared<CObjectTerrainConstrain>();
  if (curve.IsNull())
    return;
  // The outline's polygon as fine in every unit: its deflection is in metres.
  profiles->setCurve(curve, m_params.HorizontalOffset, CObjectTerrainConstrain::deflectionIn(database()));
  const double first = curve->FirstParameter(), last = curve->LastParameter();
  for (const buildingEdge& edge : m_edges)
  {
    if (edge.EdgeType == EDGE_TYPE_TERRAIN)
      kvnAddTerrainEdge(*profiles, edge, first, last);
  }
  if (std::fabs(m_params.UnderGround) > 0.01)
    profiles->shiftElevation(std::fabs(m_params.UnderGround));
  profiles->buildProfiles(true);
}
