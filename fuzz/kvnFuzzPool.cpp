// The filed record of the swimming pool, as a drawing file holds it. The
// first byte says whether the drawing carries the format stamp (0x80; without
// it the reader of the older layout runs) and whether the pool is also built
// in a drawing, as an edit builds it (0x40). A refused record must leave the
// pool as it was; one that reads must write and read back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbPolyline.h"
#include "OdError.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbSwimPool.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbPolyMesh, kvnDbXSpline, kvnDbPolyShapeBase, kvnDbPolyShape, kvnDbSwimPool>;
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzPoolSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  // Outside the drawing the pool takes its outline without a build, which
  // keeps the seed small: an outline, two edges, depths and a hopper.
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
  pool->setDatabaseDefaults(pDb);
  OdDbPolylinePtr outline = OdDbPolyline::createObject();
  outline->addVertexAt(0, OdGePoint2d(0, 0));
  outline->addVertexAt(1, OdGePoint2d(3, 0));
  outline->addVertexAt(2, OdGePoint2d(3, 2));
  outline->setClosed(true);
  pool->setCurve(OdDbCurvePtr(outline));
  OdArray<SSwimPoolEdge> edges(2);
  edges.resize(2);
  edges[0].EdgeType = SWIMPOOL_EDGE_TERRAIN;
  edges[1].EdgeType = SWIMPOOL_EDGE_OBJECT;
  edges[1].opBlockName = OD_T("Bench");
  pool->setEdges(edges, false, false);
  OdGeDoubleArray depths;
  depths.append(1.0);
  depths.append(1.5);
  pool->setDepths(depths, false);
  OdGePoint3dArray hopper;
  hopper.append(OdGePoint3d(1, 0.5, 0));
  hopper.append(OdGePoint3d(2, 0.5, 0));
  pool->setHopper(OdDbCurvePtr(kvnDbXSpline::fromPassingPoints(hopper, kvnOdDbSplineStaticEx::Sharp)), 2.0);
  std::vector<std::pair<QString, QByteArray>> seeds = kvnFuzzStampedSeedsOf(pool, pDb, QStringLiteral("pool"));
  // The rebuild form of the stamped record.
  seeds.emplace_back(QStringLiteral("pool-rebuilt.bin"), QByteArray(1, char(0xC0)) + seeds.front().second.mid(1));
  return seeds;
}

int kvnFuzzPool(const uint8_t* data, size_t size)
{
  SetUp::start();
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
  const SSwimPoolParameters before = pool->getParameters();
  return kvnFuzzStampedRecordBody(data, size, pool, "pool", [&] {
    OdArray<SSwimPoolEdge> edges;
    pool->getEdges(edges, false);
    OdGeDoubleArray depths;
    pool->getDepths(depths);
    if (pool->getParameters() != before || !edges.isEmpty() || !depths.isEmpty() || pool->meshes().getMeshCount() != 0
        || !pool->decks().isEmpty() || pool->hasHopper())
      kvnFuzzFail("a refused pool record left a half-read pool");
  }, [&] {
    kvnFuzzRebuildInDrawing(data, size, kvnDbSwimPool::createObject(),
                            [](OdDbEntity* entity) { static_cast<kvnDbSwimPool*>(entity)->rebuild(); });
  });
}
