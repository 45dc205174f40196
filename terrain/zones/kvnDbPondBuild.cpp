// The pond's slopes, bottom and water, its area row and its rim for the terrain.
#include "kvnDbPond.h"
#include "kvnSiteBuildHold.h"

#include "CObjectTerrainConstrain.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "kvnBezierHandles.h"
#include "TMeshConversions.h"
#include "kvnDbBorder.h"
#include "kvnLogElapsed.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnSiteBuildSupport.h"
#include "kvnSiteBuildFlag.h"
#include "kvnSiteMaterialsStart.h"
#include "kvnTextureSpace.h"

#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdError.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomAbs_JoinType.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <QElapsedTimer>
#include <QObject>

#include <cmath>

namespace {

// The bill's row, its name marked for QObject::tr.
const kvnSiteBomRow kBomRows[] = {{QT_TRANSLATE_NOOP("QObject", "Area"), kBomArea}};

// Five degrees in radians (5 x pi / 180), handed as the angle to each approximation of a spline by
// a wire.
constexpr double kFiveDegrees = 0.08726646259971647;
constexpr double kAngularDeflection = 0.52;
constexpr double kCreaseAngle = 80.0;

// The wire an offset came out with; null when it failed with this join.
TopoDS_Wire offsetWire(const TopoDS_Wire& wire, double distance, GeomAbs_JoinType join)
{
  // OpenCascade reports some offsets it cannot make by throwing, others through IsDone. Both end
  // here as a null wire, so the caller can try another join instead of losing the whole build.
  try
  {
    BRepOffsetAPI_MakeOffset offset(wire, join, Standard_False);
    offset.Perform(distance, 0.0);
    if (!offset.IsDone())
      return TopoDS_Wire();
    // An offset may come out as several wires, for instance where a narrow neck pinches off. The
    // first closed one is taken, since the rings and the bottom need a single closed outline.
    for (TopExp_Explorer it(offset.Shape(), TopAbs_WIRE); it.More(); it.Next())
    {
      const TopoDS_Wire out = TopoDS::Wire(it.Current());
      if (BRep_Tool::IsClosed(out))
        return out;
    }
  }
  catch (const Standard_Failure&)
  {
  }
  return TopoDS_Wire();
}

// The area inside a closed wire: of its own plane when it has one, else of its plan.
double wireArea(const TopoDS_Wire& wire, const opencascade::handle<Geom_BSplineCurve>& rim, double curvature)
{
  // Standard_True accepts plane wires only. A rim whose vertices have different point depths, say
  // 0 and 0.5, fails here and is measured by its plan instead.
  BRepBuilderAPI_MakeFace face(wire, Standard_True);
  if (!face.IsDone())
  {
    // Flattened on a copy, because the caller goes on building the slopes from the rim at its real
    // heights.
    opencascade::handle<Geom_BSplineCurve> plan = opencascade::handle<Geom_BSplineCurve>::DownCast(rim->Copy());
    for (int i = 1; i <= plan->NbPoles(); ++i)
    {
      gp_Pnt p = plan->Pole(i);
      p.SetZ(0.0);
      plan->SetPole(i, p);
    }
    face = BRepBuilderAPI_MakeFace(kvnOCTools::ocApproximateWireFromBSplineEx(plan, kFiveDegrees, curvature),
                                   Standard_True);
    if (!face.IsDone())
      throw OdError(eInvalidInput, OD_T("the rim bounds no face"));
  }
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face.Face(), props);
  // The mass of surface properties is the area; its sign can follow the orientation of the face,
  // hence the absolute value.
  const double area = std::fabs(props.Mass());
  // Written as a negated comparison so that a NaN area is refused as well as a zero one.
  if (!(area > 1e-12))
    throw OdError(eInvalidInput, OD_T("the rim encloses no area"));
  return area;
}

// Wraps one shape for the mesh manager: all its faces get a planar texture mapping and the
// material of the given slot.
std::shared_ptr<kvnOCTextureManager> surfaceOf(const std::shared_ptr<kvnOCMaterialManager>& materials,
                                               const TopoDS_Shape& shape, int slot)
{
  auto textures = std::make_shared<kvnOCTextureManager>();
  textures->Init(materials);
  textures->AddAllFaces(shape);
  textures->setTexturedSpace(0, std::make_shared<kvnTextureSpacePlanar>());
  textures->setMaterialRefID(slot);
  return textures;
}

} // namespace

// The curve is a chain of cubic spans, so poles 1, 4, 7... are the vertices and the two between
// belong to the tangents. A closed outline of four vertices has 13 poles: b runs 0, 1, 2, 3 and
// wraps to 0 for pole 13, which closes the rim at the height it started from. With elevation 10
// and depths 0 and 0.5 the heights are 10 and 9.5, and lowest becomes 9.5. Without depths the
// whole rim lies at the elevation.
void kvnDbPond::assignElevations(Geom_BSplineCurve* curve, const OdArray<double>& depths, double& lowest) const
{
  const int poles = curve->NbPoles();
  const int n = int(depths.size());
  lowest = m_params.elevation - (n > 0 ? depths[0] : 0.0);
  int b = 0;
  for (int i = 1; i <= poles; i += 3)
  {
    gp_Pnt p = curve->Pole(i);
    const double z = m_params.elevation - (b < n ? depths[unsigned(b)] : 0.0);
    p.SetZ(z);
    curve->SetPole(i, p);
    lowest = std::min(lowest, z);
    if (++b >= n)
      b = 0;
  }
  // Comes after the loop because the tangent poles take their heights from the vertices set there.
  kvnLevelBezierHandles(*curve);
}

void kvnDbPond::BuildPond(bool force)
{
  assertWriteEnabled();
  if (!kvnSiteBuildHold::mayBuild(this) || !kvnSiteBeginBuild(m_isBuilding, force))
    return;
  const kvnSiteBuildRelease done{m_isBuilding};
  ++m_buildCount;
  OdDbDatabase* db = database();
  // Started before the build, since runBuild hands m_materialManager to each surface it adds.
  kvnStartSiteMaterials(*this, QStringLiteral("Pond"));
  {
    // The render sessions resume on every way out.
    kvnSiteBuildBracket bracket(db, nullptr);
    QElapsedTimer timer;
    timer.start();
    QString failure;
    // A failed build is reported and the function carries on: the meshes still held are tied to
    // the entity again, and the terrain is asked for as after a good build.
    if (!runBuild(failure))
      kvnSiteReportFailure(QObject::tr("Pond"), objectId(), failure);
    m_meshManager.setOdCadProperty(this);
    logElapsed(QStringLiteral("Pond"), int(timer.elapsed()));
  }
  if (!db)
    return;
  kvnRefreshPaletteWhenSelected(this);
  // The terrain meets the new rim in one queued build.
  if (kvnDbBorder::getMainBorderId(db).isValid())
    kvnDbBorder::requestTerrainBuild(db, objectId());
}

// Builds into a local mesh manager and a local bill, which replace the entity's own at the very
// end. Whatever throws inside the geometry stage therefore leaves the previous meshes and row in
// place.
bool kvnDbPond::runBuild(QString& failure)
{
  OdDbDatabase* db = database();
  CEntityMeshManager meshes(db);
  CBillOfMaterials bom;
  bom.setPrefix(m_bom.getPrefix());
  refreshSplinePrevParams();
  const OdArray<double> depths = sizedPointsDepth();
  const bool built = kvnSiteGeometryStage([&] {
    opencascade::handle<Geom_BSplineCurve> rim = kvnOCTools::ocConvertCurve(this, false);
    if (rim.IsNull())
      throw OdError(eInvalidInput, OD_T("the outline is no curve"));
    double lowest = 0.0;
    assignElevations(rim.get(), depths, lowest);
    // Past a kilometre from the origin the pond is built near it, from the
    // rim's start in whole metres (a double's rounding there is past the
    // modeller's tolerance: offsets and triangulations lose faces), and its
    // surfaces placed back by their location.
    gp_Vec offset;
    // One metre in drawing units: 1000 in a millimetre drawing, where the limit below becomes
    // 1,000,000 units.
    const double metre = kvnFieldEntityUnitTransform::getDefaultDistance(db, 1.0);
    const gp_Pnt first = rim->Pole(1);
    if (metre > 0.0 && std::hypot(first.X(), first.Y()) > 1000.0 * metre)
    {
      // A start at (52340.4, 8100.7) in a metre drawing gives the offset (52340, 8101) and leaves
      // the rim starting at (0.4, -0.3). Z is not shifted, so lowest stays valid.
      offset = gp_Vec(std::round(first.X() / metre) * metre, std::round(first.Y() / metre) * metre, 0.0);
      rim->Translate(-offset);
    }
    // Each surface passes through here before it is added, else it would stay near the origin.
    // Without an offset the shape is returned as it came.
    const auto placedBack = [&offset](TopoDS_Shape shape) {
      if (!shape.IsNull() && offset.Magnitude() > 0.0)
      {
        gp_Trsf back;
        back.SetTranslation(offset);
        shape.Move(TopLoc_Location(back));
      }
      return shape;
    };
    // Measured from the lowest rim point, so the first level is flat even under an uneven rim:
    // with a lowest rim of 9.5 and a depth of 2 it lies at 7.5.
    const double firstLevel = lowest - m_params.depth;
    opencascade::handle<Geom_BSplineCurve> bottomCurve = opencascade::handle<Geom_BSplineCurve>::DownCast(rim->Copy());
    for (int i = 1; i <= bottomCurve->NbPoles(); ++i)
    {
      gp_Pnt p = bottomCurve->Pole(i);
      p.SetZ(firstLevel);
      bottomCurve->SetPole(i, p);
    }
    // A centimetre of curvature deflection in the drawing's unit.
    const double curvature = kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.01);
    TopoDS_Wire upper = kvnOCTools::ocApproximateWireFromBSplineEx(rim, kFiveDegrees, curvature);
    kvnAddBomRows(bom, kBomRows, {wireArea(upper, rim, curvature)});
    TopoDS_Wire lower = kvnOCTools::ocApproximateWireFromBSplineEx(bottomCurve, kFiveDegrees, curvature);

    TopoDS_Face water;
    {
      // Must come before the loop, while lower still has the plan of the rim. It lies at lowest
      // less depth, so this lift puts the water at lowest less |waterLevel|: with lowest 9.5,
      // depth 2 and water level 1 it rises from 7.5 to 8.5.
      TopoDS_Wire w = kvnOCTools::ocSimpleTranslateWire(lower, m_params.depth - std::fabs(m_params.waterLevel));
      w.Reverse();
      BRepBuilderAPI_MakeFace face(w, Standard_True);
      if (face.IsDone())
      {
        water = face.Face();
        BRepAdaptor_Surface surface(water);
        if (surface.GetType() == GeomAbs_Plane)
        {
          // The plane's normal ignores the face's orientation, so a reversed face needs it flipped
          // before the test. The water is then turned to face upward.
          gp_Dir normal = surface.Plane().Axis().Direction();
          if (water.Orientation() == TopAbs_REVERSED)
            normal.Reverse();
          if (normal.Z() < -1e-10)
            water.Reverse();
        }
      }
    }

    const double deflection = kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.03);
    const auto add = [&](const std::shared_ptr<kvnOCTextureManager>& textures) {
      meshes.addTextureManager(textures, deflection, kAngularDeflection, true, false, false, 0.0, 0.0, 0, kCreaseAngle);
    };
    // The cap keeps the slopes within slots 0 to 4, so that none lands in the water's slot 5.
    const int inners = std::min(int(m_inners.size()), kMaxInners);
    const int steps = inners + 1;
    // A negative offset goes inward; through the absolute value a taper entered with either sign
    // narrows the pond.
    double inset = -std::fabs(m_params.depthTaper);
    for (int k = 0; k < steps; ++k)
    {
      // The intersection join keeps corners sharp; rounded corners are the second try for outlines
      // it cannot handle.
      TopoDS_Wire moved = offsetWire(lower, inset, GeomAbs_Intersection);
      if (moved.IsNull())
        moved = offsetWire(lower, inset, GeomAbs_Arc);
      if (!moved.IsNull())
      {
        lower = moved;
        TopoDS_Shape ring = triangulateBetweenWires(upper, lower);
        if (!ring.IsNull())
        {
          ring.Reverse();
          add(surfaceOf(m_materialManager, placedBack(ring), k));
        }
      }
      if (k < inners)
      {
        // The foot of this ring becomes the top of the next, and a copy dropped by the inner's
        // depth is what the next pass insets. The last pass skips this, so lower is then the
        // outline of the bottom.
        upper = lower;
        lower = kvnOCTools::ocSimpleTranslateWire(lower, -m_inners[unsigned(k)].depth);
        inset = -std::fabs(m_inners[unsigned(k)].taper);
      }
    }
    // The bottom shares the slot of the last slope: with two inners the rings use slots 0, 1 and
    // 2, and the bottom uses 2.
    TopoDS_Shape bottom = triangulateRing(lower, 0.0, 0.0, nullptr, false);
    if (!bottom.IsNull())
    {
      bottom.Reverse();
      add(surfaceOf(m_materialManager, placedBack(bottom), steps - 1));
    }
    if (!water.IsNull())
      add(surfaceOf(m_materialManager, placedBack(water), kWaterSlot));
  }, failure);
  if (!built)
    return false;
  kvnTakeBuiltBody(*this, meshes, bom, db);
  return true;
}

// Sets the rim heights with the same assignElevations and depths as the build, so the terrain
// meets the slopes at their upper edge. The curve stays in drawing coordinates, without the shift
// towards the origin that runBuild may apply.
void kvnDbPond::getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& profile) const
{
  assertReadEnabled();
  opencascade::handle<Geom_BSplineCurve> rim = kvnOCTools::ocConvertCurve(this, true);
  if (rim.IsNull())
    throw OdError(eInvalidInput, OD_T("the pond outline is no curve"));
  double lowest = 0.0;
  assignElevations(rim.get(), sizedPointsDepth(), lowest);
  // The outline's polygon as fine in every unit: its deflection is in metres.
  profile = std::make_shared<CObjectTerrainConstrain>(
    rim, 0.0, CObjectTerrainConstrain::deflectionIn(database()));
  profile->buildProfiles(true);
}
