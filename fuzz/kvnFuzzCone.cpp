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
  if (!kvnDbPolyMesh::desc())
    kvnDbPolyMesh::rxInit();
  if (!kvnDbCone::desc())
    kvnDbCone::rxInit();
}

OdDbDatabasePtr stampedOrNot(bool stamped)
{
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  if (stamped)
    stampKvnDbVersion(pDb);
  return pDb;
}

OdResult readInto(kvnDbCone* cone, OdDbDatabase* pDb, const OdUInt8* data, size_t size)
{
  OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  in->openForRead(data, size);
  try
  {
    return cone->dwgInFields(in);
  }
  catch (const OdError&)
  {
    return eInvalidDrawing;
  }
}

std::vector<OdUInt8> recordOf(const kvnDbCone* cone, OdDbDatabase* pDb)
{
  OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  cone->dwgOutFields(out);
  return out->takeData();
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzConeSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = stampedOrNot(true);
  kvnDbConePtr cone = kvnDbCone::createObject();
  cone->setDatabaseDefaults(pDb);
  cone->resetUnits(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(cone);
  // A small cone keeps the seed small (3 mm deflection).
  cone->setParams(0.05, 0.0, 0.03, true);
  cone->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
  std::vector<std::pair<QString, QByteArray>> out;
  for (const bool stamped : {true, false})
  {
    const std::vector<OdUInt8> record = recordOf(cone, pDb);
    QByteArray bytes(1, char(stamped ? 0x80 : 0));
    bytes.append(reinterpret_cast<const char*>(record.data()), int(record.size()));
    out.emplace_back(stamped ? QStringLiteral("cone.bin") : QStringLiteral("cone-old.bin"), bytes);
  }
  return out;
}

int kvnFuzzCone(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  if (size < 1)
    return 0;
  const bool stamped = (data[0] & 0x80) != 0;
  OdDbDatabasePtr pDb = stampedOrNot(stamped);
  kvnDbConePtr cone = kvnDbCone::createObject();
  if (readInto(cone, pDb, data + 1, size - 1) != eOk)
  {
    if (cone->meshManager().getMeshCount() != 0 || cone->isBuilt())
      kvnFuzzFail("a refused cone record left a half-read cone");
    return 0;
  }
  OdDbDatabasePtr pStamped = stamped ? pDb : stampedOrNot(true);
  const std::vector<OdUInt8> record = recordOf(cone, pStamped);
  kvnDbConePtr again = kvnDbCone::createObject();
  if (readInto(again, pStamped, record.data(), record.size()) != eOk)
    kvnFuzzFail("a cone record that was read and written again does not read back");
  if (recordOf(again, pStamped) != record)
    kvnFuzzFail("a cone record read back writes differently");
  try
  {
    OdGiRecorder recorder;
    recorder.record(cone.get());
  }
  catch (const OdError&)
  {
  }
  return 0;
}
