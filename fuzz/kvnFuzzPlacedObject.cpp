// The filed records of the placed object, the curb and the hedge, as a drawing file
// holds them. The first byte says whether the drawing carries the format stamp
// (without it the placed object's reader of the older layout runs). A refused
// record must leave the object as it was; one that reads must write and read
// back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdError.h"
#include "kvnDbCurb.h"
#include "kvnDbHedge.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbPolyMesh.h"

namespace
{
void registerClasses()
{
  if (!kvnDbPolyMesh::desc())
    kvnDbPolyMesh::rxInit();
  if (!kvnDbXSpline::desc())
    kvnDbXSpline::rxInit();
  if (!kvnDbPlaceObjectOnSurface::desc())
    kvnDbPlaceObjectOnSurface::rxInit();
  if (!kvnDbCurb::desc())
    kvnDbCurb::rxInit();
  if (!kvnDbHedge::desc())
    kvnDbHedge::rxInit();
}

OdDbBlockTableRecordPtr modelSpace(OdDbDatabase* pDb) { return pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite); }

std::vector<std::pair<QString, QByteArray>> stampedSeeds(const QString& name, const OdDbObject* object,
                                                         OdDbDatabase* pDb)
{
  std::vector<std::pair<QString, QByteArray>> out;
  const std::vector<OdUInt8> record = kvnFuzzRecordOf(object, pDb);
  for (const bool stamped : {true, false})
    out.emplace_back(name + (stamped ? QStringLiteral(".bin") : QStringLiteral("-old.bin")),
                     kvnFuzzStampedSeed(stamped, record));
  return out;
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzPlacedObjectSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  kvnDbPlaceObjectOnSurfacePtr object = kvnDbPlaceObjectOnSurface::createObject();
  object->setDatabaseDefaults(pDb);
  modelSpace(pDb)->appendOdDbEntity(object);
  object->resetUnits(pDb);
  object->setParams(OdGeScale3d(1, 2, 3), OD_T("Bench"), true, true, false, 0.1, 0.2, 0.3, false);
  object->setInsertPoint(OdGePoint3d(1, 2, 3), OdGeVector3d(0, 1, 1), true);
  object->setUserInt(1, 2);
  object->setUserDouble(3, 0.5);
  return stampedSeeds(QStringLiteral("placedobject"), object, pDb);
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzCurbSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  kvnDbCurbPtr curb = kvnDbCurb::createObject();
  OdGePoint3dArray points;
  points.append(OdGePoint3d(0, 0, 0));
  points.append(OdGePoint3d(3, 0, 0));
  kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(curb.get()));
  curb->setDatabaseDefaults(pDb);
  modelSpace(pDb)->appendOdDbEntity(curb);
  curb->resetUnits(pDb);
  SCurbParameters p;
  p.setDefaults(pDb);
  p.cornerTypeVDX = SCurbParameters::kFillet;
  p.cornerParamVDX = 40.0;
  curb->setParams(p, true);
  return stampedSeeds(QStringLiteral("curb"), curb, pDb);
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzHedgeSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  kvnDbHedgePtr hedge = kvnDbHedge::createObject();
  OdGePoint3dArray points;
  points.append(OdGePoint3d(0, 0, 0));
  points.append(OdGePoint3d(3, 0, 0));
  kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(hedge.get()));
  hedge->setDatabaseDefaults(pDb);
  modelSpace(pDb)->appendOdDbEntity(hedge);
  hedge->resetUnits(pDb);
  SHedgeParameters p;
  p.setDefaults(pDb);
  p.cornerType = SHedgeParameters::kChamfer;
  p.cornerParam = 40.0;
  p.side = SHedgeParameters::kCenter;
  hedge->setParams(p, true);
  return stampedSeeds(QStringLiteral("hedge"), hedge, pDb);
}

int kvnFuzzPlacedObject(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  if (size < 1)
    return 0;
  const bool stamped = (data[0] & 0x80) != 0;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
  kvnDbPlaceObjectOnSurfacePtr object = kvnDbPlaceObjectOnSurface::createObject();
  if (kvnFuzzReadRecord(object, pDb, data + 1, size - 1) != eOk)
  {
    tagT_POINT3D p;
    OdGeVector3d n;
    object->getInsertPoint(p, n);
    if (p.x != 0.0 || p.y != 0.0 || p.z != 0.0 || !n.isEqualTo(OdGeVector3d::kZAxis) || !object->blockName().isEmpty() ||
        object->haveOwner() || object->userDouble(1) != 0.0)
      kvnFuzzFail("a refused placed-object record left a half-read object");
    return 0;
  }
  OdDbDatabasePtr pStamped = stamped ? pDb : kvnFuzzNewDrawingStamped(true);
  kvnFuzzCheckRecordRoundTrip(object, kvnDbPlaceObjectOnSurface::createObject(), pStamped, "placed-object");
  return 0;
}

int kvnFuzzCurb(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  if (size < 1)
    return 0;
  const bool stamped = (data[0] & 0x80) != 0;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
  kvnDbCurbPtr curb = kvnDbCurb::createObject();
  const SCurbParameters before = curb->getParams();
  if (kvnFuzzReadRecord(curb, pDb, data + 1, size - 1) != eOk)
  {
    if (curb->getParams() != before || curb->meshManager().getMeshCount() != 0 || curb->materialManager())
      kvnFuzzFail("a refused curb record left a half-read curb");
    return 0;
  }
  kvnFuzzCheckRecordRoundTrip(curb, kvnDbCurb::createObject(), pDb, "curb");
  return 0;
}

int kvnFuzzHedge(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  if (size < 1)
    return 0;
  const bool stamped = (data[0] & 0x80) != 0;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
  kvnDbHedgePtr hedge = kvnDbHedge::createObject();
  const SHedgeParameters before = hedge->getParams();
  if (kvnFuzzReadRecord(hedge, pDb, data + 1, size - 1) != eOk)
  {
    if (hedge->getParams() != before || hedge->meshManager().getMeshCount() != 0 || hedge->materialManager())
      kvnFuzzFail("a refused hedge record left a half-read hedge");
    return 0;
  }
  kvnFuzzCheckRecordRoundTrip(hedge, kvnDbHedge::createObject(), pDb, "hedge");
  return 0;
}
