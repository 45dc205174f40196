// Model package files: any bytes read as a geometry file into a new drawing
// (the first byte chooses the mesh kind and the winding mode), as an
// assignment file, and imported as a render package through the shared
// extractor. A refused file is refused with an error; what was accepted
// must hold together: every reference names a block of one mesh.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnDbPolyMesh.h"
#include "kvnModelPackageReader.h"
#include "kvnPackageImport.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"

#include <QBuffer>
#include <QDir>

namespace
{
void checkReferences(const OdDbObjectId& spaceId)
{
  OdDbBlockTableRecordPtr space = spaceId.safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(it->objectId().safeOpenObject());
    if (reference.isNull())
      kvnFuzzFail("the target holds something else than references");
    OdDbBlockTableRecordPtr block = reference->blockTableRecord().safeOpenObject();
    OdDbObjectIteratorPtr inside = block->newIterator();
    if (inside->done())
      kvnFuzzFail("a reference names an empty block");
  }
}
} // namespace

int kvnFuzzModelPackage(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  if (!kvnDbPolyMesh::desc())
    kvnDbPolyMesh::rxInit();
  if (size < 1)
    return 0;
  QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const bool polyMesh = (data[0] & 1) == 0;
  const OdInt32 winding = OdInt32((data[0] >> 1) % 3);
  try
  {
    readModelRecords(buffer, pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite), polyMesh, false, 30.0, false,
                     0.0, (data[0] & 8) != 0, nullptr, {}, {}, winding);
  }
  catch (const OdError&)
  {
  }
  checkReferences(pDb->getModelSpaceId());

  buffer.seek(0);
  QMap<QString, QString> keys;
  try
  {
    readMaterialAssignments(buffer, keys);
  }
  catch (const OdError&)
  {
  }
  for (auto it = keys.begin(); it != keys.end(); ++it)
    if (it.key().endsWith(QStringLiteral(" (BF)")) && it.value().isEmpty())
      kvnFuzzFail("a back-face entry without its material");
  return 0;
}

int kvnFuzzRenderPackage(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  if (!kvnDbPolyMesh::desc())
    kvnDbPolyMesh::rxInit();
  const QString path =
    kvnFuzzWrite(QStringLiteral("input.blo"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  OdDbObjectId placed;
  QString failure;
  try
  {
    importPackageFile(pDb, path, false, 30.0, false, false, placed, &failure);
  }
  catch (const OdError&)
  {
  }
  if (!placed.isNull() && !failure.isEmpty())
    kvnFuzzFail("a placed package reported a failure");
  if (OdDbHostAppServices* services = pDb->appServices())
    if (!QDir(services->getTempPath().toQString()).entryList({QStringLiteral("kvnPackage-*")}, QDir::Dirs).isEmpty())
      kvnFuzzFail("an unpacked package stays after its import");
  checkReferences(pDb->getModelSpaceId());
  return 0;
}
