// The filed record of the water fountain, as a drawing file holds it: this
// writer's record (the common entity data first), the earlier writers'
// layout (the fountain's items first; without the common entity data,
// without the jets, the version word alone). A refused record must
// leave the fountain as it was; one that reads must write and read back the
// same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzBytes.h"
#include "kvnFuzzSupport.h"

#include "kvnDbWaterFountain.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"

#include <algorithm>

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbWaterFountain>;

// What a refused read must not have touched.
struct Fields
{
  bool active = false;
  double lifetime = 0, spawnRate = 0, spreadWidth = 0, spreadStartWidth = 0, jetPower = 0;
  unsigned long color = 0;
  OdGeMatrix3d transform;
  OdDbObjectId layer;
  bool operator==(const Fields& o) const
  {
    return active == o.active && lifetime == o.lifetime && spawnRate == o.spawnRate && spreadWidth == o.spreadWidth &&
           spreadStartWidth == o.spreadStartWidth && jetPower == o.jetPower && color == o.color &&
           transform == o.transform && layer == o.layer;
  }
};

Fields fieldsOf(const kvnDbWaterFountain* f)
{
  return {f->active(),    f->lifetime(),  f->spawnRate(),  f->spreadWidth(), f->spreadStartWidth(),
          f->jetPower(),  f->waterColor(), f->transform(), f->layerId()};
}

// The first bytes of a record: the fountain's items up to the end of the
// transform (the layout of versions 0 and 1), the jets, or the word alone.
std::vector<OdUInt8> head(const std::vector<OdUInt8>& record, size_t bytes)
{
  return {record.begin(), record.begin() + std::ptrdiff_t(std::min(bytes, record.size()))};
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzWaterFountainSeeds()
{
  SetUp::start();
  std::vector<std::pair<QString, QByteArray>> out;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  kvnDbWaterFountainPtr f = kvnDbWaterFountain::createObject();
  f->setDatabaseDefaults(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(f);
  f->setActive(true);
  f->setLifetime(2.0);
  f->setSpreadWidth(3.0);
  f->setWaterColor(255);
  f->setColorIndex(4);
  f->setTransform(OdGeMatrix3d::translation(OdGeVector3d(10, 5, 1)));
  out.emplace_back(QStringLiteral("waterfountain.bin"), kvnFuzzBytes(kvnFuzzRecordOf(f, pDb)));
  // The earlier layout: the version word and the fountain's items, then the common data.
  OdSmartPtr<OdDbTaggedFiler> w = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  w->wrInt16(2);
  w->wrBool(f->active());
  w->wrDouble(f->lifetime());
  w->wrDouble(f->spawnRate());
  w->wrDouble(f->spreadWidth());
  w->wrInt32(OdInt32(f->waterColor()));
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      w->wrDouble(f->transform()[row][column]);
  w->wrDouble(f->jetPower());
  w->wrDouble(f->spreadStartWidth());
  f->OdDbEntity::dwgOutFields(w);
  const std::vector<OdUInt8> record(w->data(), w->data() + w->length());
  const size_t word = 3, transformEnd = word + 2 + 3 * 9 + 5 + 16 * 9, items = transformEnd + 2 * 9;
  out.emplace_back(QStringLiteral("waterfountain-v2.bin"), kvnFuzzBytes(record));
  out.emplace_back(QStringLiteral("waterfountain-items.bin"), kvnFuzzBytes(head(record, items)));
  std::vector<OdUInt8> old = head(record, transformEnd);
  if (old.size() > 2)
    old[1] = 1;
  out.emplace_back(QStringLiteral("waterfountain-v1.bin"), kvnFuzzBytes(old));
  out.emplace_back(QStringLiteral("waterfountain-word.bin"), kvnFuzzBytes(head(record, word)));
  return out;
}

int kvnFuzzWaterFountain(const uint8_t* data, size_t size)
{
  SetUp::start();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  kvnDbWaterFountainPtr fountain = kvnDbWaterFountain::createObject();
  fountain->setDatabaseDefaults(pDb);
  const Fields before = fieldsOf(fountain);
  if (kvnFuzzReadRecord(fountain, pDb, data, size) != eOk)
  {
    if (!(fieldsOf(fountain) == before))
      kvnFuzzFail("a refused water fountain record left a half-read fountain");
    return 0;
  }
  kvnFuzzCheckRecordRoundTrip(fountain, kvnDbWaterFountain::createObject(), pDb, "water fountain");
  fountain->getCommand();
  fountain->getAssetTransform();
  return 0;
}
