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
#include "kvnFileNodeTranslations.h"
#include "kvnDbPolyMesh.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdError.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <array>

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

// The nodes' translations a model file writes in full: the first byte
// chooses glTF, binary glTF, COLLADA, X3D, X or FBX, the rest is the file.
// Every translation read has a name.
int kvnFuzzNodeTranslations(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  static const char* const kSuffixes[] = {"gltf", "glb", "dae", "x3d", "x", "fbx"};
  const QString path = kvnFuzzWrite(QStringLiteral("input.") + QLatin1String(kSuffixes[data[0] % 6]),
                                    QByteArray(reinterpret_cast<const char*>(data + 1), int(size - 1)));
  const QHash<QByteArray, std::array<double, 3>> read = kvnFileNodeTranslations(path);
  for (auto it = read.constBegin(); it != read.constEnd(); ++it)
    if (it.key().isEmpty())
      kvnFuzzFail("a translation without a node name");
  return 0;
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzNodeTranslationsSeeds()
{
  return {{QStringLiteral("gltf"), QByteArray(1, 0) + R"({"nodes":[{"name":"Far","translation":[2600000.1234,12.5,-1200000.5678]},{"name":"M","matrix":[1,0,0,0,0,1,0,0,0,0,1,0,5,6,7,1]}]})"},
          {QStringLiteral("dae"), QByteArray(1, 2) + R"(<COLLADA><library_visual_scenes><visual_scene id="s"><node id="RootNode" name="RootNode"><matrix>1 0 0 2600000.25 0 1 0 0 0 0 1 -1200000.5 0 0 0 1</matrix></node></visual_scene></library_visual_scenes></COLLADA>)"},
          {QStringLiteral("x3d"), QByteArray(1, 3) + "<X3D><Scene><Transform DEF='RootNode' translation='2600009.0 0.0 -1200004.0'></Transform></Scene></X3D>"},
          {QStringLiteral("x"), QByteArray(1, 4) + "xof 0303txt 0032\nFrame RootNode {\n FrameTransformMatrix {\n 1.0, 0.0, 0.0, 0.0,\n 0.0, 1.0, 0.0, 0.0,\n 0.0, 0.0, 1.0, 0.0,\n 2600009000.0, 0.0, 1200004000.0, 1.0;;\n }\n}\n"},
          {QStringLiteral("fbx"), QByteArray(1, 5) + QByteArray("Kaydara FBX Binary  \0\x1a\0\x4c\x1d\0\0", 27) +
                                    QByteArray("\x05ModelL\x01\0\0\0\0\0\0\0S\x0f\0\0\0RootNode\0\x01ModelS\x0f\0\0\0Lcl TranslationS\x0f\0\0\0Lcl TranslationS\0\0\0\0S\x01\0\0\0AD", 87) +
                                    QByteArray(8, '\x40') + 'D' + QByteArray(8, 0) + 'D' + QByteArray(8, 0)}};
}
