/*
 * Carries out three commands that write a product of the current drawing: a drawing of its hidden
 * lines, an Alembic file of its meshes, and a star image drawing that is imported into the
 * project. Each first gets the drawing and the user IO from the command context, then asks for a
 * name and builds its target in the production output folder. Problems are mostly told through the
 * same user IO. The Alembic writer and the drawing importer are called through replaceable
 * function objects kept for the life of the process.
 */
#include "kvnProductionCommands.h"
#include "kvnViewProductions.h"

#include "kvnProductionCommandSet.h"
#include "kvnDbPolyMesh.h"
#include "kvnDrawingImport.h"
#include "kvnResourceCopy.h"
#include "kvnTrianglesSolidData.h"
#include "kvnViewDataCollector.h"

#include "IkvnAbcExport.h"
#include "IkvnAppSettings.h"
#include "IkvnDrawingMaterials.h"
#include "IkvnProjectManager.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbEntity.h"
#include "OdDbObjectIterator.h"
#include "OdDbSymbolTable.h"
#include "OdDbViewTable.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>

#include <exception>
#include <memory>
#include <vector>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnProductionCommands", text); }

// Finds the writer in a library at run time, so the program also works where that library is not
// installed. On false, reason holds a text for the user.
bool libraryAbcWriter(ISolidData2* const* items, unsigned count, const QString& path, QString& reason)
{
  QLibrary library(kvnViewProductions::libraryFile(QStringLiteral("kvnAbcExport")));
  auto save = reinterpret_cast<SaveSolidData2ArrayToAbcFunction>(library.resolve(KVN_ABC_EXPORT_SAVE));
  if (!save)
  {
    reason = tr("The Alembic writer is not installed");
    return false;
  }
  if (save(items, count, path.toStdWString().c_str()))
    return true;
  // The library may lack this function, or it may have no text to give; either way a general
  // message stands in.
  auto why = reinterpret_cast<AbcExportFailureReasonFunction>(library.resolve(KVN_ABC_EXPORT_REASON));
  reason = why && why() ? QString::fromWCharArray(why()) : tr("The Alembic file was not written");
  return false;
}

// Throws for a context of another kind, and for a null one too, as the cast of null gives null;
// the error then names no class.
OdDbCommandContext* drawingContext(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* context = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (!context)
    throw OdError_NotThatKindOfClass(pCmdCtx ? pCmdCtx->isA() : nullptr, OdDbCommandContext::desc());
  return context;
}

// The drawing and the user IO of the command; false when either is missing.
bool commandDrawing(OdEdCommandContext* pCmdCtx, OdDbDatabasePtr& database, OdDbUserIO*& io)
{
  // A context of the wrong kind throws here, while a missing drawing or user IO gives false, on
  // which the commands end without a message.
  OdDbCommandContext* context = drawingContext(pCmdCtx);
  database = context->database();
  io = context->dbUserIO();
  return !database.isNull() && io;
}

// Asks until the answer is a plain file name; a typed suffix is dropped.
QString askOutputName(OdDbUserIO* io, const QString& defaultName, const QString& suffix)
{
  for (;;)
  {
    QString name = io->getString(OdString::fromQString(tr("Output dwg Name")), 0, OdString::fromQString(defaultName))
                       .toQString()
                       .trimmed();
    // The suffix goes before the name is checked, so "Plan.DWG" becomes "Plan" and a bare ".dwg"
    // is judged as an empty name. Only one suffix is dropped.
    if (name.endsWith(suffix, Qt::CaseInsensitive))
      name.chop(suffix.size());
    const QString fault = kvnOutputNameFault(name);
    if (fault.isEmpty())
      return name;
    io->putError(OdString::fromQString(fault));
  }
}

// The file "<name><suffix>" in the production output folder, the name asked first.
QString askOutputFile(OdDbUserIO* io, OdDbDatabase* database, const QString& defaultName, const QString& suffix)
{
  const QString name = askOutputName(io, defaultName, suffix);
  return QDir(kvnProductionOutputFolder(database)).filePath(name + suffix);
}

// Asks until the answer lies between low and high.
int askNumber(OdDbUserIO* io, const QString& prompt, int options, int defaultValue, int low, int high)
{
  // Both bounds are allowed answers. The range is checked here, with the options passed on to
  // getInt as they are.
  for (;;)
  {
    const int value = io->getInt(OdString::fromQString(prompt), options, defaultValue);
    if (value >= low && value <= high)
      return value;
    io->putError(OdString::fromQString(tr("Enter a whole number from %1 to %2.").arg(low).arg(high)));
  }
}

// The names of the drawing's views in table order, erased ones left out.
QStringList viewNames(OdDbDatabase* database)
{
  QStringList names;
  OdDbSymbolTablePtr table = database->getViewTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
  {
    OdDbObjectPtr record = it->getRecordId().openObject();
    // An erased record opens as null and fails the cast. The plain pointer is good only as long as
    // record holds the object.
    if (const OdDbSymbolTableRecord* named = OdDbSymbolTableRecord::cast(record.get()).get())
      names << named->getName().toQString();
  }
  return names;
}

} // namespace

// Takes the first folder that is not empty: the project's, then the application's documents
// folder, then the home folder. It is created if it doesn't exist yet.
QString kvnProductionOutputFolder(OdDbDatabase*)
{
  QString folder;
  if (IkvnProjectManager* projects = getProjectManager())
    folder = projects->projectPathForKind(2, QString(), true);
  if (folder.isEmpty())
    if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
      folder = app->documentsFolder();
  if (folder.isEmpty())
    folder = QDir::homePath();
  QDir().mkpath(folder);
  return folder;
}

// Only the last suffix is cut, so "a.b.dwg" gives "a.b". A null drawing or one without a file name
// gives "Drawing".
QString kvnDrawingBaseName(OdDbDatabase* database)
{
  const QString file = database ? database->getFilename().toQString() : QString();
  const QString base = QFileInfo(file).completeBaseName();
  return base.isEmpty() ? QStringLiteral("Drawing") : base;
}

// Returns a reference to the one writer, so assigning to it replaces the writer for all later
// calls until it is put back.
kvnAbcWriter& kvnAbcWriterInUse()
{
  static kvnAbcWriter writer = &libraryAbcWriter;
  return writer;
}

// Replaceable in the same way as the writer above. The default passes on the four values it gets
// and leaves the other settings of the import empty.
kvnDrawingImporter& kvnDrawingImporterInUse()
{
  static kvnDrawingImporter importer = [](OdEdUserIO* reporter, const QString& written, const QString& target,
                                          const QString& missingImage) {
    importDrawingCopy(reporter, written, target, missingImage, QString(), QString(), nullptr);
  };
  return importer;
}

void _kvnFlatViewSaver_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr database;
  OdDbUserIO* io = nullptr;
  if (!commandDrawing(pCmdCtx, database, io))
    return;
  // The name is asked first because the messages below quote the file. For "plan.dwg" the offered
  // name is "plan_hiddenLines".
  const QString file = askOutputFile(io, database, kvnDrawingBaseName(database) + QStringLiteral("_hiddenLines"),
                                     QStringLiteral(".dwg"));
  // Without the saver no lines are made, whatever the view shows.
  if (kvnViewProductions::flatViewSaverLibrary().isEmpty())
  {
    io->putError(OdString::fromQString(
      tr("No hidden lines: the hidden-line library kvnFlatViewSaver.so is not installed with the program. \"%1\" "
         "was not written.")
        .arg(file)));
    return;
  }
  int surfaces = 0;
  // surfaces is filled during the rendering and later decides which reason an empty result is
  // given.
  OdDbDatabasePtr lines = kvnViewProductions::renderHiddenLines(database, false, &surfaces);
  if (lines.isNull())
    return;
  // Nothing in view, or nothing with a surface (or no lines made): said, and no empty drawing written.
  OdDbBlockTableRecordPtr space = lines->getModelSpaceId().safeOpenObject();
  if (space->newIterator()->done())
  {
    io->putError(OdString::fromQString(
      (surfaces == 0 ? tr("No hidden lines: nothing of the drawing has a surface (lines and texts have none). "
                          "\"%1\" was not written.")
                     : tr("No hidden lines: nothing of the drawing is in the current view. \"%1\" was not written."))
        .arg(file)));
    return;
  }
  lines->writeFile(OdString::fromQString(file));
}

void _saveAbc_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr database;
  OdDbUserIO* io = nullptr;
  if (!commandDrawing(pCmdCtx, database, io))
    return;
  const QString file = askOutputFile(io, database, kvnDrawingBaseName(database), QStringLiteral(".abc"));

  // The wrappers keep the meshes' arrays; the collection holds one reference to each.
  std::vector<std::unique_ptr<TrianglesToSolidDataWrapper>> wrappers;
  // Declared after the wrappers and so destroyed before them, while the objects its pointers refer
  // to still exist.
  quillon::CBaseCollection<ISolidData2*> collection;
  OdDbObjectId openId;
  OdDbEntityPtr entity;
  kvnViewDataCollector::CollectCallback callback =
      [&](const OdDbObjectId& id, const OdDbObjectId&, const kvnViewDataCollector::MeshData& mesh, const OdDbObjectId&,
          const OdDbObjectId&, const OdGeMatrix3d& toModel) {
        // Meshes of one entity that arrive in a row share the opened object; it is opened again
        // only when the id changes.
        if (entity.isNull() || id != openId)
        {
          openId = id;
          // Let go before the next one is opened, so this callback keeps no more than one entity
          // open. A null id leaves the entity null.
          entity.release();
          if (!id.isNull())
          {
            OdDbObjectPtr object = id.safeOpenObject();
            entity = OdDbEntity::cast(object.get());
            if (entity.isNull())
              throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
          }
        }
        // Stays 255 when the mesh comes from something other than a kvnDbPolyMesh; otherwise it
        // becomes 1 or 0 by the mesh's own flag. The cast is tried only when that class has a
        // descriptor.
        int solid = 255;
        if (kvnDbPolyMesh* polyMesh = kvnDbPolyMesh::desc() ? kvnDbPolyMesh::cast(entity.get()).get() : nullptr)
          solid = polyMesh->getIsSolid() ? 1 : 0;
        wrappers.emplace_back(new TrianglesToSolidDataWrapper(mesh.points, mesh.faceList, mesh.normals,
                                                              mesh.mappingCoords, mesh.edgeKinds, toModel, solid, true));
        // This is the reference that the collection holds; append below gets the plain pointer.
        wrappers.back()->addRef();
        collection.append(wrappers.back().get());
      };
  kvnViewDataCollector::Statics::collectData(database, &callback, false, true);
  // Otherwise the last entity would stay open while the file is written.
  entity.release();
  QString reason;
  // Also called when nothing was collected, with a count of 0. Success prints nothing, and a
  // writer that fails without a reason still gives a message.
  if (!kvnAbcWriterInUse()(collection.data(), collection.size(), file, reason))
    io->putString(OdString::fromQString(reason.isEmpty() ? tr("The Alembic file was not written") : reason));
}

void _rendercrossimages_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr database;
  OdDbUserIO* io = nullptr;
  if (!commandDrawing(pCmdCtx, database, io))
    return;
  const QString name = askOutputName(io, QString(), QStringLiteral(".dwg"));
  const int size = askNumber(io, tr("Image Size (long side)"), 0, 512, 1, 16384);

  // Entry i of the list is keyword i; blanks of view names become "_" in the keywords.
  QStringList entries{QStringLiteral("None"), QStringLiteral("Default")};
  QString display = tr("None/Default");
  for (const QString& view : viewNames(database))
  {
    entries << view;
    display += QLatin1Char('/') + QString(view).replace(QLatin1Char(' '), QLatin1Char('_'));
  }
  // Blanks separate keywords here, which is why those inside view names had to be replaced first;
  // "South East" would otherwise count as two and shift the later indexes.
  const QString keywords = QString(display).replace(QLatin1Char('/'), QLatin1Char(' '));
  OdArray<OdString> views;
  OdArray<unsigned long> counts;
  for (;;)
  {
    const int index =
        io->getKeyword(OdString::fromQString(tr("Select a view to add or None to Finish.") + QStringLiteral(" [") +
                                             display + QStringLiteral("]")),
                       OdString::fromQString(keywords), 0, 0);
    // None is entry 0 and also the default, so a plain Enter finishes. Default is entry 1 and is
    // added like any view.
    if (index <= 0 || index >= entries.size())
      break;
    views.append(OdString::fromQString(entries[index]));
    // Keeps counts as long as views: number i belongs to view i. A view chosen twice gets two
    // entries.
    counts.append(unsigned(askNumber(io, tr("Number of images to render"), 0x20000000, 1, 1, 360)));
  }

  QStringList notes;
  OdDbDatabasePtr star;
  try
  {
    star = kvnViewProductions::generateStarImage(database, size, views, counts, nullptr, nullptr, &notes);
  }
  catch (const std::exception& e)
  {
    // Notes gathered before the failure are printed ahead of the error, so the user still sees
    // them.
    for (const QString& note : notes)
      io->putString(OdString::fromQString(note));
    io->putError(OdString::fromQString(QString::fromUtf8(e.what())));
    return;
  }
  for (const QString& note : notes)
    io->putString(OdString::fromQString(note));
  if (star.isNull())
  {
    io->putString(OdString::fromQString(tr("No Images Exported!")));
    return;
  }

  // Written in a working folder of our own, then copied into the project under a new identity.
  QTemporaryDir work;
  if (!work.isValid())
  {
    io->putError(OdString::fromQString(tr("No working folder can be made in the temporary folder.")));
    return;
  }
  // The working folder is deleted with everything in it when the function returns, so the import
  // has to be done with the file by then.
  const QString file = QDir(work.path()).filePath(name + QStringLiteral(".dwg"));
  star->writeFile(OdString::fromQString(file));
  // The drawing is let go once written; from here on only its file is used.
  star.release();
  if (!QFileInfo::exists(file))
    return;
  const QString target = QDir(kvnProductionOutputFolder(database)).filePath(name + QStringLiteral(".dwg"));
  IkvnDrawingMaterials* app = kvnFindService<IkvnDrawingMaterials>();
  try
  {
    // Without the materials service the importer gets an empty path for the missing image.
    kvnDrawingImporterInUse()(io, file, target, app ? app->missingTextureImage() : QString());
  }
  catch (const kvnExImportDwg&)
  {
    // Its message is printed already.
  }
}
