// The filed records of the placed object, the curb, the hedge and the waterfall, as a drawing file
// holds them. The first byte says whether the drawing carries the format stamp
// (without it the placed object's reader of the older layout runs). A refused
// record must leave the object as it was; one that reads must write and read
// back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSiteEntity.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdError.h"
#include "kvnDbCurb.h"
#include "kvnDbHedge.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbWaterFall.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbPolyMesh, kvnDbXSpline, kvnDbPlaceObjectOnSurface, kvnDbCurb, kvnDbHedge, kvnDbWaterFall>;

OdDbBlockTableRecordPtr modelSpace(OdDbDatabase* pDb) { return pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite); }
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzPlacedObjectSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbPlaceObjectOnSurfacePtr object = kvnDbPlaceObjectOnSurface::createObject();
  object->setDatabaseDefaults(pDb);
  modelSpace(pDb)->appendOdDbEntity(object);
  object->resetUnits(pDb);
  object->setParams(OdGeScale3d(1, 2, 3), OD_T("Bench"), true, true, false, 0.1, 0.2, 0.3, false);
  object->setInsertPoint(OdGePoint3d(1, 2, 3), OdGeVector3d(0, 1, 1), true);
  object->setUserInt(1, 2);
  object->setUserDouble(3, 0.5);
  return kvnFuzzStampedSeedsOf(object, pDb, QStringLiteral("placedobject"));
}

namespace
{
// A built two-point object on the spline of a stamped drawing, its parameters
// the drawing's defaults changed by adjust.
template <class Entity, class Params, class Adjust>
std::vector<std::pair<QString, QByteArray>> splineObjectSeeds(const QString& name, Adjust adjust)
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  OdSmartPtr<Entity> object = kvnFuzzStraightEntityIn<Entity>(pDb, 3.0);
  Params p;
  adjust(pDb, p);
  object->setParams(p, true);
  return kvnFuzzStampedSeedsOf(object, pDb, name);
}

// A refused record must leave the object's parameters, meshes and materials as
// they were; one that reads must write and read back the same, and draw.
template <class Entity>
int readSplineObject(const uint8_t* data, size_t size, const char* refused, const char* what)
{
  SetUp::start();
  if (size < 1)
    return 0;
  const bool stamped = (data[0] & 0x80) != 0;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
  OdSmartPtr<Entity> object = Entity::createObject();
  const auto before = object->getParams();
  if (kvnFuzzReadRecord(object, pDb, data + 1, size - 1) != eOk)
  {
    if (object->getParams() != before || object->meshManager().getMeshCount() != 0 || object->materialManager())
      kvnFuzzFail(refused);
    return 0;
  }
  kvnFuzzCheckRecordRoundTrip(object, Entity::createObject(), pDb, what);
  return 0;
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzCurbSeeds()
{
  return splineObjectSeeds<kvnDbCurb, SCurbParameters>(QStringLiteral("curb"), [](OdDbDatabase* pDb, SCurbParameters& p) {
    p.setDefaults(pDb);
    p.cornerTypeVDX = SCurbParameters::kFillet;
    p.paramPercentVDX = 40.0;
  });
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzHedgeSeeds()
{
  return splineObjectSeeds<kvnDbHedge, SHedgeParameters>(QStringLiteral("hedge"), [](OdDbDatabase* pDb, SHedgeParameters& p) {
    p.setDefaults(pDb);
    p.cornerType = SHedgeParameters::kChamfer;
    p.cornerParam = 40.0;
    p.side = SHedgeParameters::kCenter;
  });
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzWaterFallSeeds()
{
  return splineObjectSeeds<kvnDbWaterFall, waterfallParams>(QStringLiteral("waterfall"),
                                                             [](OdDbDatabase*, waterfallParams& p) {
                                                               p.elevation = 1.0;
                                                               p.height = 2.0;
                                                               p.horizontalOffset = 0.5;
                                                               p.curvature = 30.0;
                                                             });
}

int kvnFuzzPlacedObject(const uint8_t* data, size_t size)
{
  SetUp::start();
  kvnDbPlaceObjectOnSurfacePtr object = kvnDbPlaceObjectOnSurface::createObject();
  return kvnFuzzStampedRecordBody(data, size, object, "placed-object", [&] {
    tagT_POINT3D p;
    OdGeVector3d n;
    object->getInsertPoint(p, n);
    if (p.x != 0.0 || p.y != 0.0 || p.z != 0.0 || !n.isEqualTo(OdGeVector3d::kZAxis) || !object->blockName().isEmpty() ||
        object->haveOwner() || object->userDouble(1) != 0.0)
      kvnFuzzFail("a refused placed-object record left a half-read object");
  });
}

int kvnFuzzCurb(const uint8_t* data, size_t size)
{
  return readSplineObject<kvnDbCurb>(data, size, "a refused curb record left a half-read curb", "curb");
}

int kvnFuzzHedge(const uint8_t* data, size_t size)
{
  return readSplineObject<kvnDbHedge>(data, size, "a refused hedge record left a half-read hedge", "hedge");
}

int kvnFuzzWaterFall(const uint8_t* data, size_t size)
{
  return readSplineObject<kvnDbWaterFall>(data, size, "a refused waterfall record left a half-read waterfall",
                                          "waterfall");
}
