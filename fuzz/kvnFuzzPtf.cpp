// PTF scene files: any bytes read as a PTF file and imported into a new
// drawing, with a library folder beside it whose file is the same bytes
// (so a file may name itself). The input is cut at the first "\x01\x01":
// before it the scene, after it the library file "lib/Lib.ptf"; a second
// cut starts the bytes of both "lib/Left.ptf" and "lib/Right.ptf", so that a
// short input makes a diamond (the scene names both sides, each side names
// Lib, read once). A refused
// file must leave no block behind; an accepted one gives one reference in
// model space to a block of valid meshes.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "PtfImporter.h"
#include "kvnDbPolyMesh.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"

#include <QDir>
#include <QFile>

int kvnFuzzPtf(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  if (!kvnDbPolyMesh::desc())
    kvnDbPolyMesh::rxInit();
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const int cut = bytes.indexOf("\x01\x01");
  const QByteArray scene = cut < 0 ? bytes : bytes.left(cut);
  QByteArray library = cut < 0 ? bytes : bytes.mid(cut + 2);
  const int sideCut = cut < 0 ? -1 : library.indexOf("\x01\x01");
  const QByteArray side = sideCut < 0 ? QByteArray() : library.mid(sideCut + 2);
  if (sideCut >= 0)
    library.truncate(sideCut);
  const QString path = kvnFuzzWrite(QStringLiteral("scene.ptf"), scene);
  QDir().mkpath(QFileInfo(path).absolutePath() + QStringLiteral("/lib"));
  kvnFuzzWrite(QStringLiteral("lib/Lib.ptf"), library);
  for (const QString& name : {QStringLiteral("lib/Left.ptf"), QStringLiteral("lib/Right.ptf")})
  {
    if (sideCut >= 0)
      kvnFuzzWrite(name, side);
    else
      QFile::remove(kvnFuzzPath(name));
  }
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  const int blocksBefore = kvnFuzzBlockCount(pDb.get());
  kvn::PtfImporter importer;
  LoadingOptions options;
  options.sourceFilename = path;
  options.enableSmoothNormalsAngle = (size & 1) != 0;
  options.smoothNormalsAngle = 30.0;
  OdDbObjectId id;
  if (!importer.import(options, pDb.get(), 1e-10, id))
  {
    if (kvnFuzzBlockCount(pDb.get()) != blocksBefore)
      kvnFuzzFail("a refused file left a block in the drawing");
    return 0;
  }
  OdDbBlockReferencePtr reference = OdDbBlockReference::cast(id.safeOpenObject());
  if (reference.isNull())
    kvnFuzzFail("an accepted file gave no block reference");
  OdDbBlockTableRecordPtr block = reference->blockTableRecord().safeOpenObject();
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
  {
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(it->objectId().safeOpenObject());
    if (mesh.isNull() || !mesh->isValid())
      kvnFuzzFail("the block holds something else than valid meshes");
  }
  return 0;
}
