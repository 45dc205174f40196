// The filed record of the star image polygon, as a drawing file holds it. A
// refused record must leave the entity as it was; one that reads must write
// and read back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzBytes.h"
#include "kvnFuzzSupport.h"

#include "OdDbTaggedFiler.h"
#include "kvnDbStarImagePolygon.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbStarImagePolygon>;

// A record of the given layout version with two pictures.
QByteArray seedOf(OdDbDatabase* pDb, OdInt32 version)
{
  kvnDbStarImagePolygonPtr polygon = kvnDbStarImagePolygon::createObject();
  OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  static_cast<OdDbEntity*>(polygon.get())->OdDbEntity::dwgOutFields(out);
  out->wrInt32(version);
  out->wrPoint3d(OdGePoint3d(1, 2, 3));
  if (version == 101)
    out->wrString(OD_T("legacy"));
  else if (version < 101)
    out->wrDbHandle(OdDbHandle(0x20));
  out->wrPoint3d(OdGePoint3d(-0.5, -0.5, 0));
  out->wrPoint3d(OdGePoint3d(0.5, 0.5, 1));
  out->wrVector2d(OdGeVector2d(1, 1));
  out->wrInt32(2);
  for (int i = 0; i < 2; ++i)
  {
    out->wrVector3d(i == 0 ? OdGeVector3d(0, -1, 0) : OdGeVector3d(1, 0, 0));
    out->wrDouble(0.0);
    out->wrDouble(i / 2.0);
    out->wrDouble(1.0);
    out->wrDouble(0.5);
    out->wrBool(i == 0);
  }
  const std::vector<OdUInt8> record = out->takeData();
  return kvnFuzzBytes(record);
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzStarImageSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  return {{QStringLiteral("starimage.bin"), seedOf(pDb, 102)},
          {QStringLiteral("starimage-101.bin"), seedOf(pDb, 101)},
          {QStringLiteral("starimage-100.bin"), seedOf(pDb, 100)}};
}

int kvnFuzzStarImage(const uint8_t* data, size_t size)
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbStarImagePolygonPtr polygon = kvnDbStarImagePolygon::createObject();
  if (kvnFuzzReadRecord(polygon, pDb, data, size) != eOk)
  {
    if (polygon->numElements() != 0 || polygon->position() != OdGePoint3d::kOrigin ||
        polygon->viewSize() != OdGeVector2d(1, 1))
      kvnFuzzFail("a refused star image record left a half-read entity");
    return 0;
  }
  kvnFuzzCheckRecordRoundTrip(polygon, kvnDbStarImagePolygon::createObject(), pDb, "star image polygon");
  return 0;
}
