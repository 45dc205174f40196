// The patio's slabs, material slots, rows and terrain profile.
#include "kvnDbPatio.h"

#include "CObjectTerrainConstrain.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "kvnDbBorder.h"
#include "kvnDbCoreModule.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCParallel.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnSiteBuildSupport.h"
#include "kvnPatiosOwners.h"
#include "kvnSiteTerrainEdge.h"
#include "kvnTextureSpace.h"
#include "kvnTextureSpaceOnCurve.h"

#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdError.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <QObject>

#include <cmath>

namespace {

// The bill's rows, names marked for QObject::tr.
const kvnSiteBomRow kBomRows[] = {
  {QT_TRANSLATE_NOOP("QObject", "Surface"), kBomArea},
  {QT_TRANSLATE_NOOP("QObject", "Lateral surface"), kBomArea},
  {QT_TRANSLATE_NOOP("QObject", "Perimeter"), kBomLength},
};

// Passed to the conversion of the outline curve into a wire, so it governs how closely the slab's
// sides, area and perimeter follow the curve.
constexpr double kOutlineDeflection = 0.08726646259971647;  // pi/36
constexpr double kAngularDeflection = 0.52;

// One pointer shared by all patios; it stays null unless setBuildProbe sets it, and runBuild tests
// it before the call.
void (*g_buildProbe)(kvnDbPatio*) = nullptr;

// The height of the face's first vertex: the level the outline was extruded from.
double faceLevel(const TopoDS_Face& face)
{
  // The level is the Z of the face's area centroid. For a horizontal outline that equals the
  // height of every point on it, so a face at 10.0 gives 10.0.
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props);
  return props.CentreOfMass().Z();
}

// One slab: the face extruded by the signed height, cut by the owner's
// oriented cut shape.
TopoDS_Shape slabSolid(const TopoDS_Face& face, const gp_Vec& direction, double height, const TopoDS_Shape& tool)
{
  // The prism shares the face instead of copying it, which is why two slabs built at the same time
  // need separate faces.
  BRepPrimAPI_MakePrism prism(face, direction * height, false, true);
  if (!prism.IsDone())
    return TopoDS_Shape();
  TopoDS_Shape solid = prism.Shape();
  // Orientation comes before the cut because a boolean operation reads from it which side of the
  // solid holds material.
  kvnSiteOrientSolids(solid);
  if (!tool.IsNull())
  {
    BRepAlgoAPI_Cut cutter(solid, tool);
    // A failed cut throws instead of returning the uncut slab, so the build fails and the previous
    // meshes stay.
    if (!cutter.IsDone())
      throw OdError(eInvalidInput, OD_T("the owner's cut failed"));
    solid = cutter.Shape();
  }
  return solid;
}

// The slab sorted into its top, bottom and side groups.
void addSlab(const TopoDS_Shape& solid, const std::shared_ptr<kvnOCTextureManager>& textures, double upper,
             double lower)
{
  // A prism that failed arrives here as a null shape and leaves its texture manager without
  // groups; runBuild allows for that when it resizes to three.
  if (solid.IsNull())
    return;
  textures->setMainShape(solid);
  textures->MakePrismGenerated(solid, upper, lower);
}

} // namespace

std::shared_ptr<kvnOCMaterialManager> kvnDbPatio::createMaterialManager(OdDbDatabase* pDb)
{
  // The order must match the Slot enum, since runBuild picks materials by slot number: the second
  // entry is kTopFlor = 1. Only the second text of each entry is translated; the keys stay the
  // same in every language.
  const std::vector<kvnMaterialSlotDefault> defaults = {
    {QStringLiteral("TopFundation"), QObject::tr("Top Fundation"), QStringLiteral("Concrete10"),
     QStringLiteral("SwimmingPool/Fundation")},
    {QStringLiteral("TopFlor"), QObject::tr("Top Flor"), QStringLiteral("Floorboard4 Varnished"),
     QStringLiteral("Building/Floor top")},
    {QStringLiteral("TopExternal"), QObject::tr("Top External"), QStringLiteral("Bricks2"),
     QStringLiteral("SwimmingPool/External Wall")},
    {QStringLiteral("BottomFundation"), QObject::tr("Bottom Fundation"), QStringLiteral("Concrete10"),
     QStringLiteral("SwimmingPool/Fundation")},
    {QStringLiteral("BottomExternal"), QObject::tr("Bottom External"), QStringLiteral("Bricks2"),
     QStringLiteral("SwimmingPool/External Wall")},
  };
  return kvnOCMaterialManager::createMaterialManager(pDb, getIniSectionName(), defaults);
}

void kvnDbPatio::setBuildProbe(void (*probe)(kvnDbPatio*)) { g_buildProbe = probe; }

void kvnDbPatio::BuildPatio(bool force)
{
  assertWriteEnabled();
  // A forced request during a build runs once after it; the running build's
  // caches are never cleared under it.
  if (!m_buildGuard.begin(force))
    return;
  OdDbDatabase* pDb = database();
  // Must come before the first pass, as runBuild hands the material manager to both texture
  // managers.
  ensureMaterialManager();
  bool requestTerrain = false;
  {
    kvnSiteBuildBracket bracket(pDb, nullptr);
    do
    {
      ++m_buildCount;
      // Taken before the pass so that switching Constrained off is noticed too: true before and
      // false now still asks for a terrain build, which drops the patio's profile. A failed pass
      // leaves m_builtConstrained alone, so the change is still seen by the next good one.
      const bool wasConstrained = m_builtConstrained;
      QString failure;
      if (runBuild(failure))
      {
        m_builtConstrained = m_filed.params.constrained;
        requestTerrain = requestTerrain || m_filed.params.constrained || wasConstrained != m_filed.params.constrained;
      }
      else
        kvnSiteReportFailure(QObject::tr("Patio"), objectId(), failure);
    } while (m_buildGuard.again());
  }
  m_buildGuard.end();
  // Runs after a failed build as well, and then applies to the meshes kept from the last good one.
  m_filed.meshes.setOdCadProperty(this);
  // The palette shows the new rows when the patio is selected.
  kvnRefreshPaletteWhenSelected(this);
  // Asked once after all passes, however many ran, and only if a successful pass needed it.
  if (requestTerrain)
    requestTerrainBuild();
}

bool kvnDbPatio::runBuild(QString& failure)
{
  // Results are collected in locals and reach the members only after the geometry stage succeeds,
  // so a throw halfway cannot mix new meshes with old rows.
  OdDbDatabase* pDb = database();
  CEntityMeshManager meshes(pDb);
  auto top = std::make_shared<kvnOCTextureManager>();
  auto bottom = std::make_shared<kvnOCTextureManager>();
  top->Init(m_filed.materialManager);
  bottom->Init(m_filed.materialManager);
  double surface = 0.0, lateral = 0.0, perimeter = 0.0;
  const bool built = kvnSiteGeometryStage([&] {
    opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(this, false);
    if (curve.IsNull())
      throw OdError(eInvalidInput, OD_T("the outline is no curve"));
    const TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromBSplineEx(curve, kOutlineDeflection);
    // The false lets the face lie on a surface other than a plane when the wire fits one.
    BRepBuilderAPI_MakeFace makeFace(wire, false);
    if (!makeFace.IsDone())
      throw OdError(eInvalidInput, OD_T("the outline gives no face"));
    const TopoDS_Face face = makeFace.Face();
    GProp_GProps faceProps, wireProps;
    BRepGProp::SurfaceProperties(face, faceProps);
    BRepGProp::LinearProperties(wire, wireProps);
    surface = std::fabs(faceProps.Mass());
    // Written as a negated comparison so that a NaN area is refused along with a zero one.
    if (!(surface > 1e-12))
      throw OdError(eInvalidInput, OD_T("the outline encloses no area"));
    perimeter = wireProps.Mass();
    const TopoDS_Shape cut = kvnPatioOwners::cutShape(m_filed.ownerId);
    // Both slabs are cut by the same tool, oriented once.
    TopoDS_Shape tool = cut;
    // The tool may be null when there is nothing to cut; slabSolid then returns the whole prism.
    kvnSiteOrientSolids(tool);
    OdGeVector3d normal = kvnDbCoreModule::ucsNormal(pDb);
    if (normal.isZeroLength())
      normal = OdGeVector3d::kZAxis;
    normal.normalize();
    const gp_Vec direction(normal.x, normal.y, normal.z);
    // Signs are dropped here and set by the heights below: thickness 0.05 and bottom thickness 0.2
    // at level 10 give paving from 10 to 10.05 and foundation from 9.8 to 10.
    const double t = std::fabs(m_filed.params.thickness), b = std::fabs(m_filed.params.bottomThickness);
    // The groups follow the face's own height, wherever the outline lies.
    const double level = faceLevel(face);
    // The two slabs are cut on Open CASCADE's threads, the second from its
    // own copies of the face and the tool: a cut may add curves and
    // tolerances to its arguments.
    const TopoDS_Face faces[2] = {face, TopoDS::Face(BRepBuilderAPI_Copy(face, true, false).Shape())};
    const TopoDS_Shape tools[2] = {tool, tool.IsNull() ? tool : BRepBuilderAPI_Copy(tool, true, false).Shape()};
    const double heights[2] = {t, -b};
    TopoDS_Shape slabs[2];
    // Each index writes only its own element of slabs, so the two threads need no lock.
    kvnOCParallelFor(0, 2, [&](int i) { slabs[i] = slabSolid(faces[i], direction, heights[i], tools[i]); }, 1);
    addSlab(slabs[0], top, level + t, level);
    addSlab(slabs[1], bottom, level, level - b);
    for (const auto& manager : {top, bottom})
    {
      // Groups 0, 1 and 2 are top, bottom and sides; all three must exist before their texture
      // spaces are set, even for a slab that produced no solid.
      if (manager->nbTexturedFaces() < 3)
        manager->resizeTexturedFaces(3);
      manager->setTexturedSpace(0, std::make_shared<kvnTextureSpacePlanar>());
      manager->setTexturedSpace(1, std::make_shared<kvnTextureSpacePlanar>());
      manager->setTexturedSpace(2, std::make_shared<kvnTextureSpaceOnCurve>(curve, 0.0, true));
    }
    // The slab's base slot is set first and the groups that differ after it, so the order matters.
    // The paving's top gets the floor material and its sides the external one, while the
    // foundation slab changes only its sides.
    top->setMaterialRefID(kTopFundation);
    top->setMaterialRefID(0, kTopFlor);
    top->setMaterialRefID(2, kTopExternal);
    bottom->setMaterialRefID(kBottomFundation);
    bottom->setMaterialRefID(2, kBottomExternal);
    const double deflection = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.03);
    meshes.addTextureManager(top, deflection, kAngularDeflection, true, false, false, 0, 0, 0, 0);
    meshes.addTextureManager(bottom, deflection, kAngularDeflection, true, false, false, 0, 0, 0, 0);
    if (meshes.getMeshCount() == 0)
      throw OdError(eInvalidInput, OD_T("the slabs give no mesh"));
    // Lateral surface counts the sides of the paving slab only, after the cut; the foundation's
    // sides are left out.
    lateral = top->calculateTotalArea(2);
    // Around an owner the paving is what is left of the face after the cut.
    if (!cut.IsNull())
      surface = top->calculateTotalArea(0);
    if (g_buildProbe)
      g_buildProbe(this);
  }, failure);
  if (!built)
    return false;
  // From here on nothing depends on the geometry stage: meshes, texture managers and rows are
  // replaced together.
  m_filed.meshes = meshes;
  m_topTextures = top;
  m_bottomTextures = bottom;
  m_filed.bom.clearRows();
  m_filed.bom.assignId(pDb);
  // The values must follow the order of kBomRows. Perimeter is the length of the whole outline,
  // also when the owner's cut has reduced the surface.
  kvnAddBomRows(m_filed.bom, kBomRows, {surface, lateral, perimeter});
  return true;
}

void kvnDbPatio::getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& profile) const
{
  assertReadEnabled();
  opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(this, false);
  // An outline that cannot be converted throws before profile is assigned, so the caller's pointer
  // keeps its old value.
  if (curve.IsNull())
    throw OdError(eInvalidInput, OD_T("the patio outline is no curve"));
  // The outline's polygon as fine in every unit: its deflection is in metres.
  profile = std::make_shared<CObjectTerrainConstrain>(curve, m_filed.params.horizontalOffset,
                                                      CObjectTerrainConstrain::deflectionIn(database()));
  // The edges are handed over together with the curve's parameter range, and only those of type
  // kTerrain shape the profile.
  const double first = curve->FirstParameter(), last = curve->LastParameter();
  for (const patioEdge& e : m_filed.edges)
  {
    if (e.EdgeType == patioEdge::kTerrain)
      kvnAddTerrainEdge(*profile, e, first, last);
  }
  // The sign of AboveGround is ignored: 0.3 and -0.3 both lower the profile by 0.3, and values up
  // to 0.01 do not move it.
  if (std::fabs(m_filed.params.aboveGround) > 0.01)
    profile->shiftElevation(-std::fabs(m_filed.params.aboveGround));
  // Comes last, so that the profiles include the edges and the shift.
  profile->buildProfiles(true);
}
