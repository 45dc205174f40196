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
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbXBlock>;
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzXBlockSeeds()
{
  SetUp::start();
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
  SetUp::start();
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  const OdString name = block->getName();
  const OdInt32 last = block->lastRepresentation();
  return kvnFuzzStampedRecordBody(data, size, block, "xblock", [&] {
    if (block->getName() != name || block->lastRepresentation() != last)
      kvnFuzzFail("a refused block record left a half-read block");
  });
}
