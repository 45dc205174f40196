/*
 * Turns a ground line into a sheet of falling water: the line's end points and the parameters give
 * a spine, the spine is swept along the chord, and the meshed result replaces the cached one only
 * when every step succeeded. Closing a modified entity compares the line with the snapshot of the
 * last build and rebuilds on a difference. Parameters are not part of that comparison, so a change
 * to them needs UpdateWaterFall. Filing stores the meshes beside the parameters, and a read takes
 * them back without building.
 */
#include "kvnDbWaterFall.h"
#include "kvnSiteBuildHold.h"
#include "kvnSiteMeshDraw.h"
#include "kvnBorderReactorPause.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbPoint.h"
#include "OdDbSubentPath.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "kvnDbBorder.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbVersion.h"
#include "kvnLogElapsed.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSiteBuildSupport.h"
#include "kvnSiteConsolePost.h"
#include "kvnSiteBuildFlag.h"
#include "kvnSiteMaterialsStart.h"
#include "kvnSiteObjectPath.h"
#include "kvnSiteReadBody.h"
#include "kvnTextureSpaceOnCurve.h"

#include <BRepPrimAPI_MakePrism.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Wire.hxx>

#include <QElapsedTimer>
#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbWaterFall, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

using kvn::siteobjects::printLine;

void waterfallParams::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  kvnConvertParameterLengths(units, *this, kvnWaterFallParameters());
}

double waterfallParams::minimumHeight(OdDbDatabase* db) { return kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.1); }

kvnDbWaterFall::kvnDbWaterFall() { setHideCloseFlag(true); }

waterfallParams kvnDbWaterFall::getParams() const
{
  assertReadEnabled();
  return m_params;
}

// Hands out the live record and starts no build. The check at close looks at the line alone, so
// the caller has to run UpdateWaterFall for the sheet to follow an edit made here.
waterfallParams& kvnDbWaterFall::getParamsForWrite()
{
  assertWriteEnabled();
  return m_params;
}

// With update false the values are only stored, and the sheet stays as it was until something
// builds it.
void kvnDbWaterFall::setParams(const waterfallParams& params, bool update)
{
  assertWriteEnabled();
  m_params = params;
  if (update)
    UpdateWaterFall();
}

void kvnDbWaterFall::UpdateWaterFall()
{
  assertWriteEnabled();
  // Set before the build, so an entity whose first build fails still follows later edits of its
  // line.
  m_rebuildOnClose = true;
  BuildWaterFall(true);
}

QString kvnDbWaterFall::getIniSectionName() { return QStringLiteral("kvnDbWaterFall"); }

std::shared_ptr<kvnOCMaterialManager> kvnDbWaterFall::createMaterialManager(OdDbDatabase* db)
{
  const std::vector<kvnMaterialSlotDefault> defaults = {
    {QStringLiteral("Water"), QObject::tr("Water"), QStringLiteral("Water"), QStringLiteral("Generic/Water")},
  };
  return kvnOCMaterialManager::createMaterialManager(db, getIniSectionName(), defaults);
}

void kvnDbWaterFall::refreshSplinePrevParams()
{
  m_prevSpline.take(this);
}

void kvnDbWaterFall::updateModifiedEntity()
{
  assertWriteEnabled();
  // Until UpdateWaterFall or a read has raised the switch, closing a new entity builds nothing.
  if (!m_rebuildOnClose)
    return;
  m_meshManager.setOdCadProperty(this);
  if (m_prevSpline.differs(this))
  {
    // The snapshot moves on before the build, so a line that cannot be built is not tried again at
    // every close, only after its next change.
    refreshSplinePrevParams();
    BuildWaterFall(true);
  }
}

// ---- build

Handle(Geom_BSplineCurve) kvnDbWaterFall::createWaterFallBSpline(gp_Pnt top, gp_Pnt foot, double offset) const
{
  OdGePoint3dArray points;
  kvnPointModeArray modes;
  points.push_back(OdGePoint3d(top.X(), top.Y(), top.Z()));
  modes.push_back(kvnOdDbSplineStaticEx::Sharp);
  // Without this middle point the spine is a straight segment from lip to foot.
  if (offset > kvnFieldEntityUnitTransform::getDefaultDistance(database(), 0.1))
  {
    // Curvature lifts the middle above the straight chord by up to 90 % of half the drop, so at
    // 100 it still lies below the lip. With the top at 10, the foot at 0 and curvature 50 this
    // gives 5 + 5 * 0.9 * 0.5 = 7.25; curvature 0 gives 5, on the chord.
    const double z = (top.Z() + foot.Z()) / 2.0 + std::fabs(foot.Z() - top.Z()) / 2.0 * 0.9 * m_params.curvature / 100.0;
    points.push_back(OdGePoint3d((top.X() + foot.X()) / 2.0, (top.Y() + foot.Y()) / 2.0, z));
    modes.push_back(kvnOdDbSplineStaticEx::Spline);
  }
  points.push_back(OdGePoint3d(foot.X(), foot.Y(), foot.Z()));
  modes.push_back(kvnOdDbSplineStaticEx::Sharp);
  OdSmartPtr<kvnDbXSpline> spline = kvnDbXSpline::fromPassingPoints(points, modes);
  if (spline.isNull())
    throw OdError(eInvalidInput, OD_T("the spine has no points"));
  return kvnOCTools::ocConvertCurve(spline.get(), false);
}

Handle(Geom_BSplineCurve) kvnDbWaterFall::createWaterFallSpine(const OdGePoint3d& first, const OdGePoint3d& last,
                                                                double offset) const
{
  OdDbDatabase* db = database();
  // The lip never lies below the least height. In metres, elevation -5 and height 3 would give -2
  // and are raised to 0.1; the foot is measured down from the lip, so the drop stays 3.
  const double lip = std::max(waterfallParams::minimumHeight(db), m_params.elevation + m_params.height);
  const gp_Pnt top(first.x, first.y, lip);
  const gp_Vec chord(last.x - first.x, last.y - first.y, 0.0);
  // Tested before the division by the length below, which has no direction to give for a zero
  // chord. Height differences do not count, so a vertical line is refused too.
  if (chord.Magnitude() <= 1e-10)
    throw OdError(eDegenerateGeometry, OD_T("the first and last point lie on one another in plan"));
  // Turned by +90 degrees about the vertical: a positive offset lies to the left.
  const gp_Vec side = gp_Vec(-chord.Y(), chord.X(), 0.0).Normalized() * offset;
  // A line from (0,0) to (10,0) with offset 2 has its foot at (0,2), straight below the lip when
  // the offset is 0.
  gp_Pnt foot = top.Translated(side);
  foot.SetZ(lip - m_params.height);
  // A closed line gets a straight spine whatever its curvature.
  if (isClosed())
    return kvnOCTools::CreateBSplineFromPoints(top, foot);
  return createWaterFallBSpline(top, foot, offset);
}

void kvnDbWaterFall::BuildWaterFall(bool force)
{
  assertWriteEnabled();
  if (!kvnSiteBuildHold::mayBuild(this) || !kvnSiteBeginBuild(m_buildInProgress, force))
    return;
  OdDbDatabase* db = database();
  kvnStartSiteMaterials(*this, QStringLiteral("WaterFall"));
  // Declared before the release below and therefore destroyed after it: the build flag falls while
  // the suspension still holds.
  kvnSiteBuildPause pause(db, OD_T("kvnDbWaterFall::BuildWaterFall"));
  // The guard and the suspensions end on every way out.
  const kvnSiteBuildRelease release{m_buildInProgress};
  QElapsedTimer timer;
  timer.start();

  // Built into a scratch cache, taken over only on success.
  CEntityMeshManager meshes(db);
  QString failure;
  const bool built = kvnSiteGeometryStage(
    [&] {
      // Taken before anything can throw, so a failed build also counts as done for this state of
      // the line.
      refreshSplinePrevParams();
      double start = 0.0, end = 0.0;
      if (getStartParam(start) != eOk || getEndParam(end) != eOk)
        throw OdError(eInvalidInput, OD_T("the line has no parameters"));
      OdGePoint3d first, last;
      // The ends of a closed line coincide and would give no chord, so the point at half the
      // parameter range stands in: for parameters 0 to 8 the points at 0 and 4 are used.
      if (isClosed())
        end = (start + end) / 2.0;
      if (getPointAtParam(start, first) != eOk || getPointAtParam(end, last) != eOk)
        throw OdError(eInvalidInput, OD_T("the line has no end points"));
      Handle(Geom_BSplineCurve) spine = createWaterFallSpine(first, last, m_params.horizontalOffset);
      if (spine.IsNull())
        throw OdError(eInvalidInput, OD_T("the spine could not be made"));
      const TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromBSplineEx(spine, 0.08726646259971647);
      // The spine ignores the line's own height, but the sweep keeps the difference between its
      // ends: a last point 2 higher makes the lip and foot rise by 2 along the sheet.
      const gp_Vec sweep(last.x - first.x, last.y - first.y, last.z - first.z);
      BRepPrimAPI_MakePrism prism(wire, sweep, false, true);
      if (!prism.IsDone())
        throw OdError(eInvalidInput, OD_T("the sheet could not be swept"));
      // The texture space takes the whole line, while the sheet itself follows only the straight
      // chord.
      Handle(Geom_BSplineCurve) edge = kvnOCTools::ocConvertCurve(this, false);
      if (edge.IsNull())
        throw OdError(eInvalidInput, OD_T("the line cannot be converted"));
      auto textures = std::make_shared<kvnOCTextureManager>();
      textures->Init(m_materialManager);
      textures->AddAllFaces(prism.Shape());
      textures->setTexturedSpace(std::make_shared<kvnTextureSpaceOnDoubleCurve3d>(edge, spine, false, false));
      // Slot 0 is "Water", the one slot createMaterialManager declares.
      textures->setMaterialRefID(0);
      // An empty cache counts as a failure as well, or a sheet without meshes would replace the
      // previous one.
      if (meshes.addTextureManager(textures, kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.03), 0.1, true,
                                   true, false, 0, 0, 0, 80) < 0 ||
          meshes.getMeshCount() == 0)
        throw OdError(eInvalidInput, OD_T("the sheet could not be meshed"));
    },
    failure);
  if (!built)
  {
    printLine(QObject::tr("kvnDbWaterFall: the build failed (%1); the waterfall keeps its previous sheet").arg(failure));
    return;
  }
  m_meshManager = meshes;
  // The meshes are new and have not yet had the entity's properties; updateModifiedEntity sets
  // them only at a later close.
  m_meshManager.setOdCadProperty(this);
  logElapsed(QStringLiteral("WaterFall"), int(timer.elapsed()));
}

// ---- picking, materials and sub-entities

OdResult kvnDbWaterFall::getPlane(OdGePlane&, OdDb::Planarity& planarity) const
{
  return kvnSiteNonPlanar(*this, planarity);
}

bool kvnDbWaterFall::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  // An entity without an object id shows its line alone.
  if (objectId().isValid())
    kvnDrawMeshesInDrawing(m_meshManager, draw);
  return kvnTerrainXSplineParent::subWorldDraw(draw);
}

OdResult kvnDbWaterFall::subClose()
{
  const OdResult res = kvnTerrainXSplineParent::subClose();
  OdDbDatabase* db = database();
  // Loading, undo and cloning bring the line and the sheet together, so a build there would be
  // wasted or would work on ids not yet settled. The result returned is the parent's; a failed
  // build does not show in it.
  if (isModified() && isWriteEnabled() && db && !db->isDatabaseLoading() && !isUndoing() &&
      !isOdDbObjectIdsInFlux())
    updateModifiedEntity();
  return res;
}

OdResult kvnDbWaterFall::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(xform);
  if (res != eOk)
    return res;
  if (objectId().isValid())
  {
    // Without this the next close would take the moved line for an edit and build the sheet again.
    refreshSplinePrevParams();
    // Meshes follow a move or rotation directly. Scaling leaves height and offset at their values,
    // so scaled meshes would no longer match them, and the work goes to a posted command.
    if (std::fabs(xform.scale() - 1.0) <= 1e-10)
      m_meshManager.subTransformBy(xform);
    else
      kvnPostObjectCommand(*this, QStringLiteral("InvalidateEntity "));
  }
  if (OdDbDatabase* db = database())
    if (m_unitTransform.ODAUnitChanged(db))
      m_params.convertUnits(m_unitTransform);
  return res;
}

// ---- filing

void kvnDbWaterFall::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  // The order from here on is the one readOwnFields expects; a new field needs a higher kVersion
  // and a version test there.
  filer->wrInt32(kVersion);
  kvnWriteParameters(filer, m_params, kvnWaterFallParameters());
  kvnDwgOutMaterialManager(filer, m_materialManager);
  m_meshManager.dwgOutFields(filer);
  m_unitTransform.dwgOutFields(filer);
}

OdResult kvnDbWaterFall::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  // The two readers differ in where the version word lies: the lambda lets readOwnFields read it
  // after the spline's fields, the frozen reader has it in hand before them.
  return kvnReadStampedFields<kvnTerrainXSplineParent>(*this, filer, &kvnDbWaterFall::dwgInFields_20211018_1111,
                                                       [&] { return readOwnFields(filer, false, 0); });
}

OdResult kvnDbWaterFall::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  OdInt32 version = 0;
  try
  {
    version = filer->rdInt32();
  }
  catch (const OdError& e)
  {
    // An error carrying eOk must not leave here as a successful read.
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  if (version > kVersion)
    return eInvalidFileVersion;
  const OdResult base = kvnTerrainXSplineParent::dwgInFields(filer);
  if (base != eOk)
    return base;
  return readOwnFields(filer, true, version);
}

OdResult kvnDbWaterFall::readOwnFields(OdDbDwgFiler* filer, bool versionRead, OdInt32 version)
{
  // Everything is read into locals and assigned at the end, so a refused record leaves the
  // parameters, materials, meshes and units as they were.
  waterfallParams p;
  std::shared_ptr<kvnOCMaterialManager> materials = m_materialManager;
  OdDbDatabase* db = database() ? database() : filer->database();
  CEntityMeshManager meshes = m_meshManager;
  kvnFieldEntityUnitTransform units = m_unitTransform;
  try
  {
    if (!versionRead)
      version = filer->rdInt32();
    // A record newer than this reader is refused whole rather than misread.
    if (version > kVersion)
      return eInvalidFileVersion;
    kvnReadParameters(filer, version, p, kvnWaterFallParameters());
    // A version 1 record ends after the parameters; the other locals then keep the entity's
    // present values.
    if (version >= 2)
    {
      if (!kvnDwgInMaterialManager(filer, materials))
        return eInvalidInput;
      meshes = CEntityMeshManager(db);
      if (!meshes.dwgInFields(filer))
        return eInvalidInput;
      if (!units.dwgInFields(filer))
        return eInvalidInput;
    }
  }
  catch (const OdError& e)
  {
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  // Catches a filer that reports failure by its status instead of throwing.
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  // A NaN or infinity would pass straight into the heights of lip and foot.
  if (!std::isfinite(p.elevation) || !std::isfinite(p.height) || !std::isfinite(p.horizontalOffset) ||
      !std::isfinite(p.curvature))
    return eInvalidInput;
  // The line as read is the one the sheet was built from: a later edit of it rebuilds at close.
  const OdResult curve = m_prevSpline.takeRead(this);
  if (curve != eOk)
    return curve;
  m_params = p;
  kvnTakeReadBody(*this, materials, meshes, units);
  // An entity that was read follows its line without a call of UpdateWaterFall.
  m_rebuildOnClose = true;
  return eOk;
}
