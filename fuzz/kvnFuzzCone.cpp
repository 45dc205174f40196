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
void registerClasses()
{
  kvnFuzzRegisterClasses<kvnDbPolyMesh, kvnDbCone>();
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzConeSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  kvnDbConePtr cone = kvnDbCone::createObject();
  cone->setDatabaseDefaults(pDb);
  cone->resetUnits(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(cone);
  // A small cone keeps the seed small (3 mm deflection).
  cone->setParams(0.05, 0.0, 0.03, true);
  cone->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
  std::vector<std::pair<QString, QByteArray>> out;
  kvnFuzzAddStampedSeeds(out, QStringLiteral("cone"), kvnFuzzRecordOf(cone, pDb));
  return out;
}

int kvnFuzzCone(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  if (size < 1)
    return 0;
  const bool stamped = (data[0] & 0x80) != 0;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
  kvnDbConePtr cone = kvnDbCone::createObject();
  if (kvnFuzzReadRecord(cone, pDb, data + 1, size - 1) != eOk)
  {
    if (cone->meshManager().getMeshCount() != 0 || cone->isBuilt())
      kvnFuzzFail("a refused cone record left a half-read cone");
    return 0;
  }
  OdDbDatabasePtr pStamped = stamped ? pDb : kvnFuzzNewDrawingStamped(true);
  kvnFuzzCheckRecordRoundTrip(cone, kvnDbCone::createObject(), pStamped, "cone");
  return 0;
}
