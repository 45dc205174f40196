// The filed record of the billboard with the entity it files inside it. A
// refused record must leave the billboard as it was; one that reads must
// write and read back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzBytes.h"
#include "kvnFuzzSupport.h"

#include "OdDbLine.h"
#include "OdDbTaggedFiler.h"
#include "kvnDbBillboard.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbBillboard, kvnDbBillboardMapper>;
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzBillboardSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbBillboardPtr billboard = kvnDbBillboard::createObject();
  billboard->setDatabaseDefaults(pDb);
  const QByteArray empty = kvnFuzzBytes(kvnFuzzRecordOf(billboard, pDb));
  OdDbLinePtr line = OdDbLine::createObject();
  line->setDatabaseDefaults(pDb);
  line->setEndPoint(OdGePoint3d(1, 2, 0));
  billboard->attachEntity(line);
  billboard->set(OdGePoint3d(3, 4, 5), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, -1));
  const QByteArray withLine = kvnFuzzBytes(kvnFuzzRecordOf(billboard, pDb));
  kvnDbBillboardPtr outer = kvnDbBillboard::createObject();
  outer->attachEntity(billboard);
  return {{QStringLiteral("billboard-line.bin"), withLine},
          {QStringLiteral("billboard-empty.bin"), empty},
          {QStringLiteral("billboard-nested.bin"), kvnFuzzBytes(kvnFuzzRecordOf(outer, pDb))}};
}

int kvnFuzzBillboard(const uint8_t* data, size_t size)
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbBillboardPtr billboard = kvnDbBillboard::createObject();
  if (kvnFuzzReadRecord(billboard, pDb, data, size) != eOk)
  {
    if (!billboard->attachedEntity().isNull() || billboard->position() != OdGePoint3d::kOrigin ||
        billboard->normal() != OdGeVector3d::kYAxis || billboard->up() != OdGeVector3d::kZAxis)
      kvnFuzzFail("a refused billboard record left a half-read billboard");
    return 0;
  }
  kvnFuzzCheckRecordRoundTrip(billboard, kvnDbBillboard::createObject(), pDb, "billboard");
  return 0;
}
