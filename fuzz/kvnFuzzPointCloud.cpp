// The filed records of a point-cloud attachment and its definition, as a
// drawing file holds them. The first byte chooses the record; a refused one
// must leave the object as it was, one that reads must write and read back
// the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbPointCloud.h"
#include "OdDbTaggedFiler.h"
#include "OdRxDynamicLinker.h"

namespace
{
OdRxModulePtr& classes()
{
  static OdRxModulePtr module;
  if (module.isNull())
    module = odrxDynamicLinker()->loadModule(OD_T("AcDbPointCloudObj"), true);
  return module;
}

QByteArray seedOf(char kind, const OdDbObject* pObject, OdDbDatabase* pDb)
{
  const std::vector<OdUInt8> record = kvnFuzzRecordOf(pObject, pDb);
  QByteArray bytes(1, kind);
  bytes.append(reinterpret_cast<const char*>(record.data()), int(record.size()));
  return bytes;
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzPointCloudSeeds()
{
  kvnFuzzPlatform();
  classes();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  OdDbPointCloudDefPtr pDef = OdDbPointCloudDef::createObject();
  pDef->setSourceFileName(OD_T("/survey/site.rcs"));
  OdDbPointCloudExPtr pCloud = OdDbPointCloudEx::createObject();
  pCloud->setLocation(OdGePoint3d(10, 20, 0));
  pCloud->setScale(2.0);
  pCloud->setRotation(0.5);
  return {{QStringLiteral("pointcloud-ex.bin"), seedOf(0, pCloud, pDb)},
          {QStringLiteral("pointcloud-def.bin"), seedOf(1, pDef, pDb)}};
}

int kvnFuzzPointCloud(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  if (classes().isNull() || size < 1)
    return 0;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  if (data[0] & 1)
  {
    OdDbPointCloudDefPtr pDef = OdDbPointCloudDef::createObject();
    if (kvnFuzzReadRecord(pDef, pDb, data + 1, size - 1) != eOk)
    {
      if (!pDef->sourceFileName().isEmpty() || pDef->isLoaded())
        kvnFuzzFail("a refused point-cloud definition record left a half-read object");
      return 0;
    }
    if (pDef->isLoaded())
      kvnFuzzFail("a point-cloud definition claims its points were read");
    kvnFuzzCheckRecordRoundTrip(pDef, OdDbPointCloudDef::createObject(), pDb, "point-cloud definition");
    return 0;
  }
  OdDbPointCloudExPtr pCloud = OdDbPointCloudEx::createObject();
  if (kvnFuzzReadRecord(pCloud, pDb, data + 1, size - 1) != eOk)
  {
    if (pCloud->location() != OdGePoint3d::kOrigin || pCloud->scale() != 1.0 || pCloud->rotation() != 0.0 ||
        pCloud->normal() != OdGeVector3d::kZAxis || !pCloud->pointCloudDefId().isNull())
      kvnFuzzFail("a refused point-cloud record left a half-read entity");
    return 0;
  }
  kvnFuzzCheckRecordRoundTrip(pCloud, OdDbPointCloudEx::createObject(), pDb, "point-cloud attachment");
  return 0;
}
