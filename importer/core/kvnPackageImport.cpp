/*
 * Turns one unpacked package into one new block and a reference to it. The archive goes into a
 * private folder, its two lists are read into maps, a drawing material is made from each usable
 * XML description, and the model reader then fills the block. That order is needed because the
 * reader is handed the finished key-to-name and name-to-id maps. One generated id names the block
 * and prefixes the names given to the material service. Destructors remove the folder and resume
 * the render sessions.
 */
#include "kvnPackageImport.h"

#include "kvnModelPackageReader.h"
#include "kvnCommandHelpers.h"
#include "kvnFileNames.h"
#include "kvnRenderSessionsSuspended.h"

#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnPhysicsRenderModule.h"
#include "kvnSafeArchive.h"
#include "kvnSafeRemoval.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbHostAppServices.h"
#include "OdEdUserIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace
{
// The text goes to the caller's string or to the console, not to both; with neither at hand it is
// dropped. It returns void so that the import can report and leave in one statement.
void report(QString* failure, const QString& text)
{
  if (failure)
  {
    *failure = text;
    return;
  }
  IkvnConsole* console = getConsole();
  if (OdEdUserIO* io = console ? console->messageSink() : nullptr)
    io->putString(OdString::fromQString(text));
}

// The host's temporary path wins; Qt's is used without host services or when theirs is empty.
// Backslashes become slashes, so "C:\Temp" is returned as "C:/Temp".
QString tempRoot(OdDbDatabase* pDb)
{
  QString root;
  if (OdDbHostAppServices* services = pDb->appServices())
    root = services->getTempPath().toQString();
  if (root.isEmpty())
    root = QDir::tempPath();
  root.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return root;
}

// The unpacked package goes on every way out of the import.
struct UnpackedFolder
{
  QString path;
  ~UnpackedFolder()
  {
    if (!path.isEmpty())
      kvnRemoveFolderTree(path);
  }
};
} // namespace

// With the id "ab", the line "k1;wood.png" maps "k1" to "ab_wood.png". Fields after the second are
// ignored, and a later line with the same key replaces the earlier entry, the three fixed ones
// included.
QMap<QString, QString> packageNameMap(const QString& importId, const QByteArray& imageNames)
{
  QMap<QString, QString> map;
  const QString prefix = importId + QLatin1Char('_');
  map.insert(QStringLiteral("SQLSessionImages"), prefix);
  map.insert(QStringLiteral("Session_"), prefix);
  map.insert(QStringLiteral("-"), QString());
  const QStringList lines = QString::fromUtf8(imageNames).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (const QString& line : lines)
  {
    // Empty fields are dropped before the count: "k1;" has one field and is skipped, while
    // ";k1;a.png" still reads as key and name.
    const QStringList fields = line.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (fields.size() < 2)
      continue;
    QString name = fields[1];
    name.remove(QLatin1Char('\n'));
    // The text was split at line feeds only, so a file with CRLF line ends leaves a carriage
    // return on the name.
    name.remove(QLatin1Char('\r'));
    map.insert(fields[0], prefix + name);
  }
  return map;
}

QStringList packageMaterialNames(const QMap<QString, QString>& keyToMaterial)
{
  QStringList names;
  for (const QString& name : keyToMaterial)
    if (!names.contains(name))
      names.append(name);
  return names;
}

OdDbObjectId packageTargetSpace(OdDbDatabase* pDb) { return insertionSpaceId(pDb); }

void importPackageFile(OdDbDatabasePtr pDb, const QString& packagePath, bool enableSmoothNormalsAngle,
                       double smoothNormalsAngle, bool enableEdgeVisibilityAngle, bool createBackFaces,
                       OdDbObjectId& placed, QString* failure)
{
  if (pDb.isNull())
    return;
  const QString importId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString fileName = QFileInfo(packagePath).fileName();

  // A fresh private folder of this import (nobody else reads the package's
  // members); nothing of an earlier one is touched, and it goes with the import.
  QString why;
  // Declared before the files opened below: locals are destroyed in reverse order, so those files
  // are closed before their folder is removed.
  UnpackedFolder unpacked;
  unpacked.path = kvnMakePrivateFolder(tempRoot(pDb.get()), QStringLiteral("kvnPackage-"), &why);
  const QString folder = unpacked.path;
  if (folder.isEmpty())
    return report(failure, QStringLiteral("%1: no folder can be made to unpack it: %2").arg(fileName, why));
  kvnArchiveLimits limits;
  limits.maxMemberBytes = kvnPackageMaxMemberBytes;
  limits.maxTotalBytes = kvnPackageMaxTotalBytes;
  QString error;
  QStringList refused;
  if (!kvnExtractArchive(packagePath, folder, nullptr, &refused, &error, limits))
    return report(failure, QStringLiteral("%1 is not a readable render package: %2").arg(fileName, error));
  // Names are shown as the console shows them: no member steers the terminal.
  if (!refused.isEmpty())
    if (OdDbHostAppServices* services = pDb->appServices())
      services->warning(OdString::fromQString(QStringLiteral("%1: members left out: %2")
                                                .arg(fileName, kvnEscapedControls(refused.join(QStringLiteral(", "))))));
  // Opened before anything is added to the drawing, so a package without a model leaves the
  // drawing's tables untouched.
  QFile model(QDir(folder).filePath(QStringLiteral("Model.bin")));
  if (!model.open(QIODevice::ReadOnly))
    return report(failure, QStringLiteral("%1 holds no model (Model.bin)").arg(fileName));

  kvnRenderSessionsSuspended suspended;
  QMap<QString, QString> keyToMaterial;
  // Both lists are optional. Without this one no material is made; without the image list the name
  // map holds its three fixed entries.
  QFile materialList(QDir(folder).filePath(QStringLiteral("Model.bin.materials")));
  if (materialList.open(QIODevice::ReadOnly))
  {
    readMaterialKeys(materialList, keyToMaterial);
    materialList.close();
  }
  const QStringList names = packageMaterialNames(keyToMaterial);

  QByteArray imageNames;
  QFile imageList(QDir(folder).filePath(QStringLiteral("imageNames.txt")));
  if (imageList.open(QIODevice::ReadOnly))
    imageNames = imageList.readAll();
  const QMap<QString, QString> nameMap = packageNameMap(importId, imageNames);

  QMap<QString, OdDbObjectId> materialIds;
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  if (!materials && !names.isEmpty())
    if (OdDbHostAppServices* services = pDb->appServices())
      services->warning(OD_T("No material service: the package's model keeps the drawing's global material"));
  IkvnPhysicsRenderModule* renderer = getPhysicsRenderModule();
  const QString mapsFolder = QDir(folder).filePath(QStringLiteral("SessionImages_maps"));
  for (const QString& name : names)
  {
    // A material name is never a path of its own: only a plain member name is looked up.
    if (!materials || !kvnIsSafeArchiveMemberName(name + QStringLiteral(".xml")))
      continue;
    const QString xml = QDir(folder).filePath(name + QStringLiteral(".xml"));
    if (!QFileInfo(xml).isFile())
      continue;
    if (renderer)
      renderer->prepareMaps(xml, mapsFolder);
    OdDbObjectId id;
    materials->createMaterialFromXML(pDb.get(), xml, id, false, nameMap);
    // Only names that got a material enter the map, so the model reader never receives a null id
    // from it.
    if (!id.isNull())
      materialIds.insert(name, id);
  }

  OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(OdString::fromQString(importId));
  // The block joins the table before it is filled, so its id is known for the reference. The table
  // is released at once and is not held open for writing while the model is read.
  const OdDbObjectId blockId = table->add(block);
  table.release();
  readModelFile(model, block, true, enableSmoothNormalsAngle, smoothNormalsAngle, enableEdgeVisibilityAngle, 0.0,
                createBackFaces, nullptr, keyToMaterial, materialIds, 0);
  block.release();
  model.close();

  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setDatabaseDefaults(pDb.get());
  reference->setBlockTableRecord(blockId);
  OdDbBlockTableRecordPtr space = packageTargetSpace(pDb.get()).safeOpenObject(OdDb::kForWrite);
  // The output is written last, so an error raised by an earlier step leaves it as the caller
  // passed it.
  placed = space->appendOdDbEntity(reference);
}
