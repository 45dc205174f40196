// Exchange packages: any bytes imported as a package into a new drawing with
// a material service that makes nothing; and any bytes as the materials file
// and as the lights file of a fixed package; and a short body that expands to
// a deeply nested materials or lights file (a repeat count, then the opening
// and the closing text parted by "|"). A refused package must leave no block
// behind and no extraction folder; an accepted one places one reference.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "kvnArchiveWriter.h"
#include "kvnDbPolyMesh.h"
#include "revexImporter.h"

#include "OdDbBlockReference.h"
#include "OdDbHostAppServices.h"

#include <QDir>
#include <QFile>

namespace
{
class NoMaterials : public IkvnPhysicsMaterialsModule
{
};

void importChecked(const QString& path)
{
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  const int blocksBefore = kvnFuzzBlockCount(pDb.get());
  QString temp = pDb->appServices() ? pDb->appServices()->getTempPath().toQString() : QString();
  if (temp.isEmpty())
    temp = QDir::tempPath();
  const QStringList before = QDir(temp).entryList({QStringLiteral("kvnRevex-*")}, QDir::Dirs);
  static NoMaterials s_materials;
  kvn::revexImporter importer;
  importer.setMaterialService(&s_materials);
  LoadingOptions options;
  options.sourceFilename = path;
  OdDbObjectId id;
  const bool imported = importer.import(options, pDb.get(), id);
  if (QDir(temp).entryList({QStringLiteral("kvnRevex-*")}, QDir::Dirs) != before)
    kvnFuzzFail("an import left its extraction folder");
  if (!imported)
  {
    if (kvnFuzzBlockCount(pDb.get()) != blocksBefore)
      kvnFuzzFail("a refused package left a block in the drawing");
    return;
  }
  if (!id.isNull() && OdDbBlockReference::cast(id.safeOpenObject()).isNull())
    kvnFuzzFail("the result is no block reference");
}

// A package of one geometry-less model file and the given XML files.
QString packageOf(const QByteArray& materials, const QByteArray& lights)
{
  const QString root = kvnFuzzPath(QStringLiteral("revex-staging"));
  QDir(root).removeRecursively();
  QDir().mkpath(root);
  const auto put = [&root](const char* name, const QByteArray& bytes) {
    QFile f(root + QLatin1Char('/') + QLatin1String(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
  };
  put("model.bin", QByteArray());
  put("model.materials", materials);
  put("model.lights", lights);
  const QString archive = kvnFuzzPath(QStringLiteral("fixed.revex"));
  QString error;
  if (!kvnWriteArchive(archive, root, {"model.bin", "model.materials", "model.lights"}, &error))
    kvnFuzzFail("the fixed package could not be written");
  return archive;
}
} // namespace

int kvnFuzzRevex(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  if (!kvnDbPolyMesh::desc())
    kvnDbPolyMesh::rxInit();
  if (size < 1)
    return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
  switch (data[0] % 4)
  {
  case 0:
    importChecked(kvnFuzzWrite(QStringLiteral("package.revex"), bytes));
    break;
  case 1:
    importChecked(packageOf(bytes, QByteArray()));
    break;
  case 2:
    importChecked(packageOf("<Materials/>", bytes));
    break;
  default:
  {
    if (bytes.size() < 3)
      return 0;
    const int levels = 4 * (uchar(bytes[0]) | (uchar(bytes[1]) << 8));
    const QByteArray text = bytes.mid(3);
    const int bar = text.indexOf('|');
    const QByteArray open = bar < 0 ? text : text.left(bar), close = bar < 0 ? QByteArray() : text.mid(bar + 1);
    if (qint64(levels) * (open.size() + close.size()) > (1 << 20))
      return 0;
    const QByteArray deep = open.repeated(levels) + close.repeated(levels);
    importChecked(bytes[2] & 1 ? packageOf("<Materials/>", deep) : packageOf(deep, QByteArray()));
    break;
  }
  }
  return 0;
}
