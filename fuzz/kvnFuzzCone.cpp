// The filed record of the cone, as a drawing file holds it. The first byte
// says whether the drawing carries the format stamp (without it the reader
// of the older layout runs). A refused record must leave the cone as it was;
// one that reads must write and read back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGiRecorder.h"
#include "kvnDbCone.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbVersion.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbPolyMesh, kvnDbCone>;
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzConeSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbConePtr cone = kvnDbCone::createObject();
  cone->setDatabaseDefaults(pDb);
  cone->resetUnits(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(cone);
  // A small cone keeps the seed small (3 mm deflection).
  cone->setParams(0.05, 0.0, 0.03, true);
  cone->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
  return kvnFuzzStampedSeedsOf(cone, pDb, QStringLiteral("cone"));
}

int kvnFuzzCone(const uint8_t* data, size_t size)
{
  SetUp::start();
  kvnDbConePtr cone = kvnDbCone::createObject();
  return kvnFuzzStampedRecordBody(data, size, cone, "cone", [&] {
    if (cone->meshManager().getMeshCount() != 0 || cone->isBuilt())
      kvnFuzzFail("a refused cone record left a half-read cone");
  });
}
