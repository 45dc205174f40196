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
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbPolyMesh, kvnDbXSpline, kvnDbPatio, kvnDbStair>;

template <class T>
OdSmartPtr<T> placed(OdDbDatabase* pDb, std::initializer_list<OdGePoint3d> line)
{
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : line)
    points.append(p);
  return kvnFuzzSplineEntityIn<T>(pDb, points);
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzPatioSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbPatioPtr patio = placed<kvnDbPatio>(pDb, {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}, {0, 0, 0}});
  OdArray<patioEdge> edges;
  edges.append(patioEdge(pDb));
  patio->setEdge(edges, false, false);
  patio->setParams(0.0, 0.1, 0.5, 0.05, 0.2, true);
  patio->BuildPatio(true);
  return kvnFuzzStampedSeedsOf(patio, pDb, QStringLiteral("patio"));
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzStairSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbStairPtr stair = placed<kvnDbStair>(pDb, {{0, 0, 0}, {1, 0, 0}});
  stair->setParams(0.0, 0.4, 0.2, 0.3, 0.3, false, 0.0, 0.0, true);
  return kvnFuzzStampedSeedsOf(stair, pDb, QStringLiteral("stair"));
}

int kvnFuzzPatio(const uint8_t* data, size_t size)
{
  SetUp::start();
  kvnDbPatioPtr patio = kvnDbPatio::createObject();
  return kvnFuzzStampedRecordBody(data, size, patio, "patio", [&] {
    OdArray<patioEdge> edges;
    patio->getEdge(edges, false);
    double e, a, h, t, b;
    bool c = true;
    patio->getParams(e, a, h, t, b, c);
    if (!edges.isEmpty() || patio->meshes().getMeshCount() != 0 || patio->materialManager() || e != 0.0 ||
        t != 0.05 || b != 0.2 || c)
      kvnFuzzFail("a refused patio record left a half-read patio");
  });
}

int kvnFuzzStair(const uint8_t* data, size_t size)
{
  SetUp::start();
  kvnDbStairPtr stair = kvnDbStair::createObject();
  return kvnFuzzStampedRecordBody(data, size, stair, "stair", [&] {
    const SStairParameters& p = stair->params();
    if (stair->isBuilt() || stair->meshes().getMeshCount() != 0 || stair->materialManager() || p.Height != 2.0 ||
        p.MaxRise != 0.18 || stair->getCutEntityObjectId().isValid())
      kvnFuzzFail("a refused stair record left a half-read stair");
  });
}
