#include "kvnDrawingCopy.h"
#include "kvnSafeRemoval.h"

#include "kvnCommandHelpers.h"
#include "kvnDrawingImport.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnXBlockReplace.h"

#include "IkvnDocuments.h"
#include "IkvnDrawingMaterials.h"

#include "OdDbDictionary.h"
#include "OdEdException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Takes back what this run made at the output location unless it completed:
// the resource folder it made and the copy beside the output it worked on.
struct OutputGuard
{
  QString file, folder;
  bool madeFile = false, madeFolder = false, done = false;
  ~OutputGuard()
  {
    if (madeFile)
      kvnRemoveFile(file);
    if (done)
      return;
    if (madeFolder)
      kvnRemoveFolderTree(folder);
  }
};

struct CopyFailed
{
};

} // namespace

bool copyDrawingWithResources(OdDbDatabasePtr database, const QString& outputPath, const kvnResourceReporter& reporter,
                              const kvnDrawingCopyOptions& options)
{
  OutputGuard guard;
  auto fail = [&](const char* text) {
    reporter(QString::fromLatin1(text));
    throw CopyFailed();
  };
  try
  {
    IkvnDocuments* application = kvnFindService<IkvnDocuments>();
    IkvnDrawingMaterials* materials = kvnFindService<IkvnDrawingMaterials>();
    const QString source = database.isNull() ? QString() : database->getFilename().toQString();
    if (source.isEmpty() || !QFileInfo(source).isFile())
      fail("Input file not found!");
    const QFileInfo output(outputPath);
    if (output.exists() && (!options.overwrite || !output.isFile()))
      fail("Output file already exists!");
    if (!output.absoluteDir().exists())
      fail("Output folder doesn't exist!");
    const QString absoluteFolder = output.absolutePath() + QDir::separator() + output.fileName() +
                                   QStringLiteral("_Resources");
    const QString relativeFolder = QStringLiteral(".") + QDir::separator() + output.fileName() +
                                   QStringLiteral("_Resources");
    guard.folder = absoluteFolder;
    guard.madeFolder = !QFileInfo::exists(absoluteFolder);
    const bool made = options.resourceParents ? QDir().mkpath(absoluteFolder) : QDir().mkdir(absoluteFolder);
    if (!made && !QFileInfo(absoluteFolder).isDir())
    {
      guard.madeFolder = false;
      fail("Output resource folder cannot be created!");
    }
    // The drawing as it is in memory, never onto its own file, as a working
    // copy beside the output (relative paths are made from its folder); the
    // output itself is written only once the copy is complete.
    QTemporaryDir snapshotFolder;
    const QString snapshot = snapshotFolder.filePath(QFileInfo(source).fileName());
    bool copied = false;
    if (snapshotFolder.isValid())
    {
      // Read back beside the output, the copy finds its pictures by their
      // whole paths; the drawing keeps its names.
      kvnPictureRenames named = kvnNamePicturesAbsolutely(database.get(), source);
      try
      {
        saveDatabaseAs(database, OdString::fromQString(snapshot), OdDb::kDwg, OdDb::kDHL_CURRENT, false, 16);
      }
      catch (...)
      {
        kvnTakeBackPictureNames(named);
        throw;
      }
      kvnTakeBackPictureNames(named);
      for (int n = 0; n < 100 && guard.file.isEmpty(); ++n)
      {
        const QString working = output.absolutePath() + QDir::separator() + QLatin1Char('.') + output.fileName() +
                                QStringLiteral(".copy") + (n ? QString::number(n) : QString());
        if (!QFileInfo::exists(working))
          guard.file = working;
      }
      copied = !guard.file.isEmpty() && QFile::copy(snapshot, guard.file);
      guard.madeFile = copied;
    }
    if (!copied)
      fail("Output file cannot be created!");
    // The copy is read through the application's host services.
    if (!application || !materials || !application->hostAppServices())
      fail("Host application services not available!");
    OdDbDatabasePtr copy;
    QString unread;
    try
    {
      copy = application->readDrawingFile(OdString::fromQString(guard.file), false, false, options.shareMode);
    }
    catch (const OdError& e)
    {
      copy.release();
      unread = e.description().toQString();
    }
    if (copy.isNull())
    {
      // With the reader's reason when it gave one.
      reporter(QStringLiteral("Output db unavailable!") + (unread.isEmpty() ? QString() : QLatin1Char(' ') + unread));
      throw CopyFailed();
    }

    OdDbDictionaryPtr named = copy->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    if (named->has(OD_T("kvnDynDrawCtrlDic")))
    {
      const OdDbObjectId id = named->getAt(OD_T("kvnDynDrawCtrlDic"));
      if (id.isValid() && !id.isErased())
      {
        named->remove(OD_T("kvnDynDrawCtrlDic"));
        OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
        if (object.isNull() || object->erase() != eOk)
          fail("The drawing control dictionary cannot be erased!");
      }
    }
    named.release();
    repathExternalReferences(copy, OdString::fromQString(source));
    if (!replaceXBlocks(copy.get(), kvnDbXBlock::kCAD2D))
      fail("Cannot replace XBlocks!");
    const QString placeholder = materials->missingTexturePath();
    if (placeholder.isEmpty())
      fail("Missing texture file not found");
    if (!resetImagePaths(&reporter, copy, source, placeholder, relativeFolder, absoluteFolder, nullptr))
      fail("Impossible to reset image dictionary!");
    if (!resetMaterialTexturePaths(&reporter, copy, source, placeholder, relativeFolder, absoluteFolder, QString(),
                                   true, nullptr))
      fail("Impossible to reset material dictionary!");
    if (!resetIesFilePaths(&reporter, copy, source, materials->defaultIesFile(), relativeFolder,
                           absoluteFolder, nullptr))
      fail("Impossible to reset ies files!");
    // The output is written whole or not at all; a ".dxf" copy is DXF for
    // other programs.
    const OdString target = OdString::fromQString(output.absoluteFilePath());
    if (odDbSaveTypeFor(target) == OdDb::kDxf)
    {
      // Other programs get the objects whole, as the 3D formats do (a pool
      // with its foundation slab), whatever a view of the drawing shows.
      const kvnOdDbXBlocksManager::DrawnRepresentation drawn(copy.get(), kvnDbXBlock::kCAD3D);
      exportDatabaseAsDxf(copy, target, OdDb::kDHL_CURRENT);
    }
    else
      saveDatabaseAs(copy, target, OdDb::kDwg, OdDb::kDHL_CURRENT, false, 16);
    guard.done = true;
    return true;
  }
  catch (const CopyFailed&)
  {
    return false;
  }
  catch (const kvnExImportDwg&)
  {
    // The helper reported its own message.
    return false;
  }
}
