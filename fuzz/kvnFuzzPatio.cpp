// The filed records of the patio and the stair, as a drawing file holds them.
// The first byte says whether the drawing carries the format stamp (without
// it the reader of the older layout runs). A refused record must leave the
// entity as it was; one that reads must write and read back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSiteEntity.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "kvnDbPatio.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbStair.h"

namespace
{
void registerClasses()
{
  kvnFuzzRegisterClasses<kvnDbPolyMesh, kvnDbXSpline, kvnDbPatio, kvnDbStair>();
}

template <class T>
OdSmartPtr<T> placed(OdDbDatabase* pDb, std::initializer_list<OdGePoint3d> line)
{
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : line)
    points.append(p);
  return kvnFuzzSplineEntityIn<T>(pDb, points);
}

std::vector<std::pair<QString, QByteArray>> seedsOf(const OdDbObject* entity, OdDbDatabase* pDb, const char* name)
{
  std::vector<std::pair<QString, QByteArray>> out;
  const std::vector<OdUInt8> record = kvnFuzzRecordOf(entity, pDb);
  kvnFuzzAddStampedSeeds(out, QString::fromLatin1(name), record);
  return out;
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzPatioSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbPatioPtr patio = placed<kvnDbPatio>(pDb, {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}, {0, 0, 0}});
  OdArray<patioEdge> edges;
  edges.append(patioEdge(pDb));
  patio->setEdge(edges, false, false);
  patio->setParams(0.0, 0.1, 0.5, 0.05, 0.2, true);
  patio->BuildPatio(true);
  return seedsOf(patio, pDb, "patio");
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzStairSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbStairPtr stair = placed<kvnDbStair>(pDb, {{0, 0, 0}, {1, 0, 0}});
  stair->setParams(0.0, 0.4, 0.2, 0.3, 0.3, false, 0.0, 0.0, true);
  return seedsOf(stair, pDb, "stair");
}

int kvnFuzzPatio(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  if (size < 1)
    return 0;
  const bool stamped = (data[0] & 0x80) != 0;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
  kvnDbPatioPtr patio = kvnDbPatio::createObject();
  if (kvnFuzzReadRecord(patio, pDb, data + 1, size - 1) != eOk)
  {
    OdArray<patioEdge> edges;
    patio->getEdge(edges, false);
    double e, a, h, t, b;
    bool c = true;
    patio->getParams(e, a, h, t, b, c);
    if (!edges.isEmpty() || patio->meshes().getMeshCount() != 0 || patio->materialManager() || e != 0.0 ||
        t != 0.05 || b != 0.2 || c)
      kvnFuzzFail("a refused patio record left a half-read patio");
    return 0;
  }
  OdDbDatabasePtr pStamped = stamped ? pDb : kvnFuzzNewDrawingStamped(true);
  kvnFuzzCheckRecordRoundTrip(patio, kvnDbPatio::createObject(), pStamped, "patio");
  return 0;
}

int kvnFuzzStair(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  if (size < 1)
    return 0;
  const bool stamped = (data[0] & 0x80) != 0;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
  kvnDbStairPtr stair = kvnDbStair::createObject();
  if (kvnFuzzReadRecord(stair, pDb, data + 1, size - 1) != eOk)
  {
    const SStairParameters& p = stair->params();
    if (stair->isBuilt() || stair->meshes().getMeshCount() != 0 || stair->materialManager() || p.Height != 2.0 ||
        p.MaxRise != 0.18 || stair->getCutEntityObjectId().isValid())
      kvnFuzzFail("a refused stair record left a half-read stair");
    return 0;
  }
  OdDbDatabasePtr pStamped = stamped ? pDb : kvnFuzzNewDrawingStamped(true);
  kvnFuzzCheckRecordRoundTrip(stair, kvnDbStair::createObject(), pStamped, "stair");
  return 0;
}
