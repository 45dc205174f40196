// General 3D files: the first byte chooses OBJ, PLY, STL or glTF (with bit 7
// set: binary glTF or 3MF, by bit 0), the rest is
// the file, imported through the general 3D reader into a new drawing. A
// refused file must leave the drawing without blocks; an accepted one must
// hold a model block whose references each name a block of one valid mesh.
// Beside it the opacity mask written from a picture.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "AssimpHelper.h"
#include "kvnAssimpMaterials.h"
#include "kvnDbPolyMesh.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdError.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>

int kvnFuzzGeneral3d(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  if (!kvnDbPolyMesh::desc())
    kvnDbPolyMesh::rxInit();
  if (size < 1)
    return 0;
  static const char* const kSuffixes[] = {"obj", "ply", "stl", "gltf"};
  static const char* const kWholeFiles[] = {"glb", "3mf"};
  const char* suffix = (data[0] & 0x80) ? kWholeFiles[data[0] & 1] : kSuffixes[data[0] % 4];
  const QString path = kvnFuzzWrite(QStringLiteral("input.") + QLatin1String(suffix),
                                    QByteArray(reinterpret_cast<const char*>(data + 1), int(size - 1)));
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  // A file the library loops on is refused once its time is up.
  setAssimpReadTimeLimit(2);
  AssimpHelper reader;
  LoadingOptions options;
  options.triangulate = (data[0] & 4) != 0;
  options.doFaceOrdering = (data[0] & 8) != 0;
  options.enableSmoothNormalsAngle = (data[0] & 16) != 0;
  options.smoothNormalsAngle = 30.0;
  OdDbObjectId referenceId, blockId;
  bool ok = false;
  try
  {
    ok = reader.import(path.toUtf8(), options, pDb.get(), referenceId, blockId);
  }
  catch (const OdError&)
  {
    if (kvnFuzzBlockCount(pDb.get()) != 0)
      kvnFuzzFail("a refused file left blocks in the drawing");
    return 0;
  }
  if (!ok)
    return 0;
  if (blockId.isNull() || referenceId.isNull())
    kvnFuzzFail("an import that succeeded has no model block or reference");
  OdDbBlockTableRecordPtr model = blockId.safeOpenObject();
  for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step())
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(it->objectId().safeOpenObject());
    if (reference.isNull())
      kvnFuzzFail("the model block holds something else than references");
    OdDbBlockTableRecordPtr meshBlock = reference->blockTableRecord().safeOpenObject();
    OdDbObjectIteratorPtr inside = meshBlock->newIterator();
    if (inside->done())
      kvnFuzzFail("a reference names an empty mesh block");
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(inside->objectId().safeOpenObject());
    if (mesh.isNull() || mesh->getVertices().size() < 3)
      kvnFuzzFail("a mesh block holds no mesh of three vertices");
  }
  return 0;
}

// The opacity mask of a diffuse texture: the first byte chooses the picture's
// format, the rest is the picture. A mask written is never longer than its
// bound on a side and is removed again.
int kvnFuzzOpacityMask(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  if (size < 1)
    return 0;
  static const char* const kSuffixes[] = {"png", "jpg", "gif", "bmp", "tga", "tif", "ppm", "xpm"};
  const QString path = kvnFuzzWrite(QStringLiteral("diffuse.") + QLatin1String(kSuffixes[data[0] % 8]),
                                    QByteArray(reinterpret_cast<const char*>(data + 1), int(size - 1)));
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  const QString mask = writeOpacityMask(path, pDb.get());
  if (mask.isEmpty())
    return 0;
  const QSize written = QImageReader(mask).size();
  QFile::remove(mask);
  if (!written.isValid() || std::max(written.width(), written.height()) > kOpacityMaskMaxSide)
    kvnFuzzFail("an opacity mask past its bound");
  return 0;
}
