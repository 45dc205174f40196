// The filed record of the assets spawner. A refused record must leave the
// spawner as it was; one that reads must write and read back the same, draw,
// and recompute without leaving the drawing's rules (ids of other classes
// and unknown handles are skipped).
#include "kvnFuzzBodies.h"
#include "kvnFuzzBytes.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdError.h"
#include "kvnDbAssetsSpawner.h"
#include "kvnDbXBlock.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbXBlock, kvnDbAssetsSpawner>;
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzAssetsSpawnerSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::createObject();
  spawner->setDatabaseDefaults(pDb);
  const QByteArray empty = kvnFuzzBytes(kvnFuzzRecordOf(spawner, pDb));
  OdDbLinePtr line = OdDbLine::createObject();
  line->setDatabaseDefaults(pDb);
  line->setEndPoint(OdGePoint3d(10, 10, 0));
  OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(line);
  ms->appendOdDbEntity(spawner);
  spawner->addAssociatedEntity(line->objectId());
  AssetSpawnInfo full(OdDbObjectId(), 2.0, 5.0, 0.3, 90.0, true, false, OdGeVector3d(0, 0, 1),
                      {OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3))}, PlaceAroundObjects,
                      {OdGeVector3d(0, 0, -1)}, 30.0, {std::make_pair(-1.0, 0.5)});
  full.drawnRepresentations << 0 << 1;
  spawner->spawnObjectsInfoForWrite().append(full);
  spawner->spawnObjectsInfoForWrite().append(AssetSpawnInfo());
  return {{QStringLiteral("spawner-empty.bin"), empty},
          {QStringLiteral("spawner-two-entries.bin"), kvnFuzzBytes(kvnFuzzRecordOf(spawner, pDb))}};
}

int kvnFuzzAssetsSpawner(const uint8_t* data, size_t size)
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::createObject();
  if (kvnFuzzReadRecord(spawner, pDb, data, size) != eOk)
  {
    if (!spawner->associatedEntities().isEmpty() || !spawner->spawnObjectsInfoForRead().isEmpty() ||
        !spawner->didEnableAutoRecompute())
      kvnFuzzFail("a refused spawner record left a half-read spawner");
    return 0;
  }
  kvnFuzzCheckRecordRoundTrip(spawner, kvnDbAssetsSpawner::createObject(), pDb, "assets spawner");
  // In the drawing, its ids name whatever the handles find there.
  OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(spawner);
  try
  {
    spawner->recomputeAll();
  }
  catch (const OdError&)
  {
    // A refusal (too many instances, a block of another class) is no fault.
  }
  return 0;
}
