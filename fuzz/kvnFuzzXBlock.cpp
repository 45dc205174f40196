// The filed record of the multi-representation block, as a drawing file holds
// it. The first byte says whether the drawing carries the format stamp
// (without it the reader of the older layout runs). A refused record must
// leave the block as it was; one that reads must write and read back the same.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdError.h"
#include "kvnDbXBlock.h"

namespace
{
void registerClasses()
{
  if (!kvnDbXBlock::desc())
    kvnDbXBlock::rxInit();
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzXBlockSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  std::vector<std::pair<QString, QByteArray>> out;
  for (const bool stamped : {true, false})
  {
    OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
    kvnDbXBlockPtr block = kvnDbXBlock::createObject();
    block->setDatabaseDefaults(pDb);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(block);
    out.emplace_back(stamped ? QStringLiteral("xblock.bin") : QStringLiteral("xblock-old.bin"),
                     kvnFuzzStampedSeed(stamped, kvnFuzzRecordOf(block, pDb)));
  }
  return out;
}

int kvnFuzzXBlock(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  if (size < 1)
    return 0;
  const bool stamped = (data[0] & 0x80) != 0;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  const OdString name = block->getName();
  const OdInt32 last = block->lastRepresentation();
  if (kvnFuzzReadRecord(block, pDb, data + 1, size - 1) != eOk)
  {
    if (block->getName() != name || block->lastRepresentation() != last)
      kvnFuzzFail("a refused block record left a half-read block");
    return 0;
  }
  OdDbDatabasePtr pStamped = stamped ? pDb : kvnFuzzNewDrawingStamped(true);
  kvnFuzzCheckRecordRoundTrip(block, kvnDbXBlock::createObject(), pStamped, "xblock");
  return 0;
}
