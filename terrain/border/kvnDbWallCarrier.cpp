/*
 * Lets a terrain spline hold one optional wall that follows its curve and is drawn, transformed,
 * filed and picked along with it. The wall is reached through carriedWall() under several
 * interfaces, and most methods simply do nothing without one. A change runs from the curve to the
 * wall: copyWallSpline() hands over the shape, then the parameters are set or the wall is marked
 * for rebuilding, which also happens when a modified curve closes. Reading goes in two stages,
 * first into separate values and then into the curve, so the read methods leave the held state
 * alone.
 */
#include "kvnDbWallCarrier.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnMaterialUICollector.h"
#include "kvnCarriedWall.h"
#include "kvnSiteKinds.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbSpline.h"
#include "OdGiWorldDraw.h"
#include "OdGeCurve3d.h"
#include "OdGeMatrix3d.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>

kvnDbWallCarrier::kvnDbWallCarrier() = default;

// The same held object as wallEntity() returns, seen through its wall interface. The pointer is
// borrowed and null without a wall, so fetch it again after setCarriedWall() instead of keeping
// it.
kvnICarriedWall* kvnDbWallCarrier::wall() const
{
  return dynamic_cast<kvnICarriedWall*>(carriedWall().get());
}

OdDbEntity* kvnDbWallCarrier::wallEntity() const
{
  return dynamic_cast<OdDbEntity*>(carriedWall().get());
}

namespace {

// The marker materials of the wall, through the entity's multi-material side.
kvnIMultiMaterialEntity* markerMaterialsOf(OdDbEntity* wall)
{
  // A null wall casts to null, so callers can pass wallEntity() straight in and test only the
  // result.
  return dynamic_cast<kvnIMultiMaterialEntity*>(wall);
}

} // namespace

kvnMaterialUICollector* kvnDbWallCarrier::materialCollectorForWrite()
{
  kvnICarriedWall* w = wall();
  return w ? &w->getMaterialUICollector() : nullptr;
}

const kvnMaterialUICollector* kvnDbWallCarrier::materialCollectorForRead() const
{
  const kvnICarriedWall* w = wall();
  return w ? &w->getMaterialUICollector() : nullptr;
}

void kvnDbWallCarrier::updatePolyMesh(int slot)
{
  if (kvnICarriedWall* w = wall())
    w->updateCarriedMesh(slot);
}

void kvnDbWallCarrier::setMaterialManager(std::shared_ptr<kvnOCMaterialManager> manager)
{
  // Kept here as well as passed on, because makeWall() gives it to a wall created later. The copy
  // has to come before the move below, which gives the parameter away.
  m_materialManager = manager;
  if (kvnICarriedWall* w = wall())
    w->setCarriedMaterialManager(std::move(manager));
}

void kvnDbWallCarrier::build()
{
  if (kvnICarriedWall* w = wall()) {
    // newCarriedWall() turns creation off, so it has to be allowed again before the wall is asked
    // to build.
    w->CanCreateWall(true);
    w->BuildWall();
  }
}

// With a wall this is the wall's lowest z, since subGetGeomExtents() answers for the wall alone.
// Failed or invalid extents give 0.0, which looks the same as a real elevation of zero.
double kvnDbWallCarrier::getMinElevation() const
{
  OdGeExtents3d extents;
  if (getGeomExtents(extents) != eOk || !extents.isValidExtents())
    return 0.0;
  return extents.minPoint().z;
}

OdResult kvnDbWallCarrier::getPlane(OdGePlane&, OdDb::Planarity& planarity) const
{
  return kvnSiteNonPlanar(*this, planarity);
}

// Reaches the wall only; the spline's own material is not set here. Without a wall nothing changes
// and the answer is still eOk.
OdResult kvnDbWallCarrier::setMaterial(OdDbObjectId materialId, bool doSubents)
{
  OdDbEntity* w = wallEntity();
  return w ? w->setMaterial(materialId, doSubents) : eOk;
}

OdResult kvnDbWallCarrier::setMaterial(const OdString& material, bool doSubents)
{
  OdDbEntity* w = wallEntity();
  return w ? w->setMaterial(material, doSubents) : eOk;
}

bool kvnDbWallCarrier::supportGsMarkerMaterial(OdGsMarker marker) const
{
  const kvnIMultiMaterialEntity* w = markerMaterialsOf(wallEntity());
  return w && w->supportGsMarkerMaterial(marker);
}

OdDbObjectId kvnDbWallCarrier::getGsMarkerMaterial(OdGsMarker marker) const
{
  const kvnIMultiMaterialEntity* w = markerMaterialsOf(wallEntity());
  return w ? w->getGsMarkerMaterial(marker) : OdDbObjectId();
}

OdResult kvnDbWallCarrier::setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId)
{
  kvnIMultiMaterialEntity* w = markerMaterialsOf(wallEntity());
  return w ? w->setGsMarkerMaterial(marker, materialId) : eOk;
}

// Fifteen gaps along a short line, capped at the drawing's equivalent of 50. Where that equivalent
// is 50, a length of 300 gives min(50, 20) = 20, and a length of 1500 gives min(50, 100) = 50.
double kvnDbWallCarrier::tickSpacing(OdDbDatabase* pDb, double length)
{
  return std::min(kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 50.0), length / 15.0);
}

// ---- the wall

OdDbEntityPtr kvnDbWallCarrier::newCarriedWall(OdDbDatabase* pDb)
{
  // The wall class is not named here: a registered site kind supplies the maker. Without a maker,
  // or when its product lacks the wall interface, the result is null and each caller has to test
  // for it.
  const kvnICarriedWallMaker* maker = kvnSiteKinds::firstCapability<kvnICarriedWallMaker>();
  OdDbEntityPtr entity = maker ? OdDbEntity::cast(maker->makeWall()) : OdDbEntityPtr();
  kvnICarriedWall* w = dynamic_cast<kvnICarriedWall*>(entity.get());
  if (!w)
    return OdDbEntityPtr();
  w->resetCarriedUnits(pDb);
  // A new wall starts with creation off, so that it is not created before it has a spline and
  // parameters; build() and setWallParams() turn it on.
  w->CanCreateWall(false);
  w->CanApplyElevation(false);
  return entity;
}

// A wall already held is returned unchanged, with height and side ignored. A new one is stored
// only after its setup, so an error thrown on the way leaves the curve without a wall.
kvnICarriedWall* kvnDbWallCarrier::makeWall(double height, bool side)
{
  if (kvnICarriedWall* w = wall())
    return w;
  OdDbDatabase* pDb = database();
  OdDbEntityPtr entity = newCarriedWall(pDb);
  kvnICarriedWall* w = dynamic_cast<kvnICarriedWall*>(entity.get());
  if (!w)
    throw OdError(eNotInitializedYet);
  if (pDb)
    entity->setDatabaseDefaults(pDb);
  w->setParams(0.0, kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.4), height,
               kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.1), 0, side, false);
  if (m_materialManager)
    w->setCarriedMaterialManager(m_materialManager);
  setCarriedWall(entity);
  return w;
}

// Returns quietly without a wall that is a spline, but throws OdError when the wall refuses the
// data, so callers must expect both outcomes.
void kvnDbWallCarrier::giveWallSpline(const kvnOCSplineNurbs& d)
{
  OdDbSpline* w = OdDbSpline::cast(wallEntity()).get();
  if (!w)
    return;
  const OdResult res =
    w->setNurbsData(d.degree, d.rational, d.closed, d.periodic, d.points, d.knots, d.weights, d.pointTol, d.knotTol);
  if (res != eOk)
    throw OdError(res);
}

void kvnDbWallCarrier::setWallParams(const OdArray<double>& heights, double width, double height, double topHeight,
                                     int wallType, bool side)
{
  kvnICarriedWall* w = wall();
  if (!w)
    return;
  w->CanCreateWall(true);
  if (OdDbDatabase* pDb = database())
    wallEntity()->setDatabaseDefaults(pDb);
  w->setParams(heights, 0.0, width, height, topHeight, 0.0, steppedModeOf(wallType), side, WALL_CURVED, true);
}

// The spline goes first, so that the heights meet a wall that already has the curve's points. If
// copyWallSpline() answers false, the parameters stay as they were.
void kvnDbWallCarrier::applyWall(const OdArray<double>& heights, double width, double height, double topHeight,
                                 int wallType, bool side)
{
  if (copyWallSpline())
    setWallParams(heights, width, height, topHeight, wallType, side);
}

void kvnDbWallCarrier::applyWall(double width, double height, double topHeight, int wallType, bool side)
{
  if (!copyWallSpline())
    return;
  OdArray<double> heights;
  // One equal height per editable point: four points and a height of 2 give {2, 2, 2, 2}.
  heights.resize(size_t(getNumBasicEditablePoints()), height);
  setWallParams(heights, width, height, topHeight, wallType, side);
}

// Without a wall the three lengths come back as drawing defaults, while heights keeps whatever the
// caller passed in.
void kvnDbWallCarrier::wallValues(OdArray<double>& heights, double& width, double& height, double& topHeight) const
{
  if (const kvnICarriedWall* w = wall()) {
    const SWallParameters p = w->getParams();
    heights = p.pointHeights;
    width = p.wallWidth;
    height = p.wallHeight;
    topHeight = p.wallTopHeight;
    return;
  }
  OdDbDatabase* pDb = database();
  width = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.3);
  height = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 2.0);
  topHeight = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.05);
}

// The flag is written even without a wall, because readWall() needs it to know whether a wall
// record follows.
void kvnDbWallCarrier::writeWall(OdDbDwgFiler* filer) const
{
  const OdDbEntity* w = wallEntity();
  filer->wrBool(w != nullptr);
  if (w)
    w->dwgOutFields(filer);
}

// Results go to the output arguments only; the curve changes when takeWall() is called. A record
// without a wall is a success with hasWallRead false and wallRead untouched.
OdResult kvnDbWallCarrier::readWall(OdDbDwgFiler* filer, OdDbEntityPtr& wallRead, bool& hasWallRead) const
{
  hasWallRead = filer->rdBool();
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  if (!hasWallRead)
    return eOk;
  // Read into a wall of its own, so that a refused record leaves the held one.
  OdDbDatabase* pDb = database() ? database() : filer->database();
  wallRead = newCarriedWall(pDb);
  kvnICarriedWall* w = dynamic_cast<kvnICarriedWall*>(wallRead.get());
  if (!w)
    return eNotInitializedYet;
  if (pDb)
    wallRead->setDatabaseDefaults(pDb);
  if (const kvnICarriedWall* held = wall())
    w->setCarriedMaterialManager(held->carriedMaterialManager());
  const OdResult res = wallRead->dwgInFields(filer);
  if (res != eOk)
    return res;
  return filer->filerStatus();
}

void kvnDbWallCarrier::takeWall(const OdDbEntityPtr& wallRead, bool hasWallRead)
{
  // A record without a wall leaves a wall the curve holds as it is.
  if (hasWallRead)
    setCarriedWall(wallRead);
}

// ---- drawing, transform, extents

void kvnDbWallCarrier::drawSideTicks(OdGiWorldDraw* draw) const
{
  double end = 0.0, length = 0.0;
  if (getEndParam(end) != eOk || getDistAtParam(end, length) != eOk)
    return;
  // Written as a negated comparison so that a NaN length is turned away too; the second test stops
  // an infinite one.
  if (!(length >= kMinTickedLength) || !std::isfinite(length))
    return;
  OdGeCurve3d* pGe = nullptr;
  if (getOdGeCurve(pGe) != eOk || !pGe)
    return;
  // The curve handed out belongs to the caller, so it is owned here before the next early return.
  const std::unique_ptr<OdGeCurve3d> curve(pGe);
  const OdGeInterval range = curve->interval();
  if (!range.isBounded())
    return;
  // A line so long that its ticks would run past kMaxTicks spaces them wider.
  const double s = std::max(tickSpacing(database(), length), length / kMaxTicks);
  const double b = 0.1 * s;
  const double size = 0.66 * b;
  // One walk along the line: the ticks are placed on its chords, each found
  // from the length walked so far, not by a length from the start per tick
  // (which made a long or damaged line cost minutes). The chords keep within
  // a hundredth of the ticks' offset from the curve.
  OdGePoint3dArray points;
  OdGeDoubleArray params;
  curve->getSamplePoints(range.lowerBound(), range.upperBound(), 0.01 * b, points, params);
  if (points.size() < 2)
    return;
  draw->subEntityTraits().setFillType(kOdGiFillAlways);
  const OdGeMatrix3d turnRight = OdGeMatrix3d::rotation(-M_PI / 4.0, OdGeVector3d::kZAxis);
  const OdGeMatrix3d turnLeft = OdGeMatrix3d::rotation(M_PI / 4.0, OdGeVector3d::kZAxis);
  OdGePoint3d q = points[0];
  // Distances along the line: walked is the length up to the start of the current chord, c that of
  // the next tick. Starting at s and stopping below length leaves both ends bare: length 300 with
  // s = 20 puts ticks at 20, 40 and so on to 280.
  double walked = 0.0, c = s;
  for (unsigned i = 1; i < points.size() && c < length; ++i) {
    const OdGePoint3d& from = points[i - 1];
    const double chord = from.distanceTo(points[i]);
    // One chord may carry several ticks or none, as c runs on from chord to chord. With walked =
    // 30, a chord of 20 and c = 40, the tick sits at (40 - 30) / 20 = 0.5 of the chord. A chord of
    // zero length uses its start point, which avoids dividing by zero.
    for (; c < length && c <= walked + chord; c += s) {
      const OdGePoint3d p = chord > 0.0 ? from + (points[i] - from) * ((c - walked) / chord) : from;
      // The left of the direction in plan, on the second line's side.
      OdGeVector3d n(-(p.y - q.y), p.x - q.x, 0.0);
      const double len = n.length();
      // The direction is taken from the previous tick to this one, so q must move on even when the
      // tick is skipped. A skip happens when both lie at the same place in plan and no side can be
      // told.
      q = p;
      if (len <= 1e-12)
        continue;
      n /= len;
      if (ticksOnRight())
        n = -n;
      const OdGePoint3d a = p + n * b;
      // A triangle with its tip toward the line: the tip stands b away, and the two other corners
      // lie size further out, 45 degrees to either side of n. With s = 20, b is 2 and size 1.32.
      const OdGePoint3d tri[3] = {a, a + (turnRight * n) * size, a + (turnLeft * n) * size};
      draw->geometry().polygon(3, tri);
    }
    walked += chord;
  }
}

bool kvnDbWallCarrier::subWorldDraw(OdGiWorldDraw* draw) const
{
  const bool res = kvnTerrainXSplineParent::subWorldDraw(draw);
  if (drawsSideTicks())
    drawSideTicks(draw);
  if (const OdDbEntity* w = wallEntity())
    draw->geometry().draw(w);
  return res;
}

// The wall is a separate entity, so the matrix has to be applied to it as well. The spline's
// result is what the caller gets, whatever the wall answers.
OdResult kvnDbWallCarrier::subTransformBy(const OdGeMatrix3d& xform)
{
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(xform);
  if (OdDbDatabase* pDb = database())
    if (m_unitTransform.ODAUnitChanged(pDb))
      convertDistances(m_unitTransform);
  if (OdDbEntity* w = wallEntity()) {
    w->transformBy(xform);
    // Only a change of scale on a curve that has an object id posts the command; a plain move or
    // rotation does not.
    if (std::fabs(xform.scale() - 1.0) > 1e-10 && objectId().isValid()) {
      IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
      if (IkvnConsole* console = getConsole())
        if (app)
          console->postCommand(QStringLiteral("InvalidateEntity ") + app->objectReference(objectId()), database());
    }
  }
  return res;
}

// A wall's extents replace the spline's; the two are not added together.
OdResult kvnDbWallCarrier::subGetGeomExtents(OdGeExtents3d& extents) const
{
  if (const OdDbEntity* w = wallEntity())
    return w->getGeomExtents(extents);
  return kvnTerrainXSplineParent::subGetGeomExtents(extents);
}

void kvnDbWallCarrier::updateModifiedEntity()
{
  // The order matters: copyWallSpline() changes the wall, so it runs only once a wall is known to
  // be held and wanted, and the wall is invalidated only after it has the new shape.
  if (hasWall() && wantsWall() && copyWallSpline())
    wall()->invalidateWall();
}

void kvnDbWallCarrier::getWallWidth(double& width, bool& side) const
{
  assertReadEnabled();
  width = 0.0;
  side = false;
  const kvnICarriedWall* w = wall();
  if (!w || !wantsWall())
    return;
  const SWallParameters p = w->getParams();
  width = p.wallWidth;
  side = p.wallSide;
}

// Converts only when kvnCopiedLengthUnits() reports that lengths copied from the source need it.
void kvnDbWallCarrier::convertCopiedDistances(const kvnDbWallCarrier& source)
{
  kvnFieldEntityUnitTransform units;
  if (kvnCopiedLengthUnits(database(), source.m_unitTransform, m_unitTransform, units))
    convertDistances(units);
}

// Returns the one cache the curve keeps, so the next call empties the map that an earlier caller
// still refers to.
QMap<QString, QVariant>& kvnDbWallCarrier::freshParametersDictionary(const QString& entityType) const
{
  assertReadEnabled();
  QMap<QString, QVariant>& map = m_parametersCache;
  map.clear();
  map.insert(QStringLiteral("EntityType"), entityType);
  return map;
}

void kvnDbWallCarrier::wallLengthsToDictionary(QMap<QString, QVariant>& map) const
{
  if (const kvnICarriedWall* w = wall()) {
    const SWallParameters p = w->getParams();
    map.insert(QStringLiteral("WallWidth"), p.wallWidth);
    map.insert(QStringLiteral("WallHeight"), p.wallHeight);
    map.insert(QStringLiteral("WallTopHeight"), p.wallTopHeight);
  }
}

// Starts from the wall's present parameters, so a missing key keeps its value: a map holding only
// WallHeight = 3 leaves both other lengths alone. The point heights are always replaced. It relies
// on copyWallSpline() answering true only while a wall is held.
void kvnDbWallCarrier::wallFromDictionary(const QMap<QString, QVariant>& map, const OdArray<double>& pointHeights)
{
  if (!copyWallSpline())
    return;
  kvnICarriedWall* w = wall();
  SWallParameters p = w->getParams();
  auto it = map.find(QStringLiteral("WallWidth"));
  if (it != map.end())
    p.wallWidth = it->toDouble();
  if ((it = map.find(QStringLiteral("WallHeight"))) != map.end())
    p.wallHeight = it->toDouble();
  if ((it = map.find(QStringLiteral("WallTopHeight"))) != map.end())
    p.wallTopHeight = it->toDouble();
  p.pointHeights = pointHeights;
  w->setParams(p, false);
}

// The order is part of the filed layout: readWallAndUnits() reads the wall first and the units
// after it.
void kvnDbWallCarrier::writeWallAndUnits(OdDbDwgFiler* filer) const
{
  writeWall(filer);
  m_unitTransform.dwgOutFields(filer);
}

OdResult kvnDbWallCarrier::readWallAndUnits(OdDbDwgFiler* filer, int version, WallAndUnitsRead& read) const
{
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  const OdResult wallResult = readWall(filer, read.wall, read.hasWall);
  if (wallResult != eOk)
    return wallResult;
  // Starts from the present units, so a record of version 0 or 1, which has none, leaves them
  // unchanged when taken over. A failed read without a filer error is reported as eInvalidInput.
  read.units = m_unitTransform;
  if (version > 1 && !read.units.dwgInFields(filer))
    return filer->filerStatus() != eOk ? filer->filerStatus() : eInvalidInput;
  return filer->filerStatus();
}

// Call it only after readWallAndUnits() has answered eOk, since it takes over the values without
// checking them.
void kvnDbWallCarrier::takeWallAndUnits(const WallAndUnitsRead& read)
{
  takeWall(read.wall, read.hasWall);
  m_unitTransform = read.units;
}

OdResult kvnDbWallCarrier::subClose()
{
  const OdResult res = kvnTerrainXSplineParent::subClose();
  OdDbDatabase* pDb = database();
  // The wall follows the curve only after an edit. While loading, undoing or translating ids, the
  // wall's state comes from the record or from the undo, and reshaping it would be a change of its
  // own.
  if (isModified() && isWriteEnabled() && pDb && !pDb->isDatabaseLoading() && !isUndoing() &&
      !isOdDbObjectIdsInFlux())
    updateModifiedEntity();
  return res;
}

// ---- sub-entities of the wall

OdResult kvnDbWallCarrier::subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark,
                                                       const OdGePoint3d& pickPoint, const OdGeMatrix3d& viewXform,
                                                       OdDbFullSubentPathArray& subentPaths,
                                                       const OdDbObjectIdArray* pEntAndInsertStack) const
{
  // Sub-entities belong to the wall alone, here and in the methods below. Without a wall the
  // answer is eOk with the output arguments untouched, so look at the output and not only at the
  // result.
  const OdDbEntity* w = wallEntity();
  return w ? w->getSubentPathsAtGsMarker(type, gsMark, pickPoint, viewXform, subentPaths, pEntAndInsertStack) : eOk;
}

OdResult kvnDbWallCarrier::subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath,
                                                       OdGsMarkerArray& gsMarkers) const
{
  const OdDbEntity* w = wallEntity();
  return w ? w->getGsMarkersAtSubentPath(subPath, gsMarkers) : eOk;
}

OdDbEntityPtr kvnDbWallCarrier::subSubentPtr(const OdDbFullSubentPath& path) const
{
  const OdDbEntity* w = wallEntity();
  return w ? w->subentPtr(path) : OdDbEntityPtr();
}

OdResult kvnDbWallCarrier::subTransformSubentPathsBy(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform)
{
  OdDbEntity* w = wallEntity();
  return w ? w->transformSubentPathsBy(paths, xform) : eOk;
}

OdResult kvnDbWallCarrier::subGetSubentClassId(const OdDbFullSubentPath& path, void* clsId) const
{
  const OdDbEntity* w = wallEntity();
  return w ? w->getSubentClassId(path, clsId) : eOk;
}

OdResult kvnDbWallCarrier::subGetSubentPathGeomExtents(const OdDbFullSubentPath& path, OdGeExtents3d& extents) const
{
  const OdDbEntity* w = wallEntity();
  return w ? w->getSubentPathGeomExtents(path, extents) : eOk;
}
