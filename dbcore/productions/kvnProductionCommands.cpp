#include "kvnProductionCommands.h"
#include "kvnViewProductions.h"

#include "kvnDbCoreCommands.h"
#include "kvnDbPolyMesh.h"
#include "kvnTrianglesSolidData.h"
#include "kvnViewDataCollector.h"

#include "IkvnAbcExport.h"
#include "IkvnApplication.h"
#include "IkvnProjectManager.h"
#include "OdDbEntity.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <memory>
#include <vector>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnProductionCommands", text); }

QString libraryFile(const QString& name)
{
  QStringList folders;
  if (odrxDynamicLinker())
    for (const OdString& folder : odrxDynamicLinker()->moduleFolders())
      folders << folder.toQString();
  folders << QCoreApplication::applicationDirPath();
  for (const QString& folder : folders)
  {
    const QString file = QDir(folder).filePath(name + QStringLiteral(".so"));
    if (QFileInfo::exists(file))
      return file;
  }
  return QString();
}

bool libraryAbcWriter(ISolidData2* const* items, unsigned count, const QString& path, QString& reason)
{
  QLibrary library(libraryFile(QStringLiteral("kvnAbcExport")));
  auto save = reinterpret_cast<SaveSolidData2ArrayToAbcFunction>(library.resolve(KVN_ABC_EXPORT_SAVE));
  if (!save)
  {
    reason = tr("The Alembic writer is not installed");
    return false;
  }
  if (save(items, count, path.toStdWString().c_str()))
    return true;
  auto why = reinterpret_cast<AbcExportFailureReasonFunction>(library.resolve(KVN_ABC_EXPORT_REASON));
  reason = why && why() ? QString::fromWCharArray(why()) : tr("The Alembic file was not written");
  return false;
}

OdDbCommandContext* drawingContext(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* context = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (!context)
    throw OdError_NotThatKindOfClass(pCmdCtx ? pCmdCtx->isA() : nullptr, OdDbCommandContext::desc());
  return context;
}

// Asks until the answer is a plain file name; a typed suffix is dropped.
QString askOutputName(OdDbUserIO* io, const QString& defaultName, const QString& suffix)
{
  for (;;)
  {
    QString name = io->getString(OdString::fromQString(tr("Output dwg Name")), 0, OdString::fromQString(defaultName))
                       .toQString()
                       .trimmed();
    if (name.endsWith(suffix, Qt::CaseInsensitive))
      name.chop(suffix.size());
    const QString fault = kvnOutputNameFault(name);
    if (fault.isEmpty())
      return name;
    io->putError(OdString::fromQString(fault));
  }
}

} // namespace

QString kvnProductionOutputFolder(OdDbDatabase*)
{
  QString folder;
  if (IkvnProjectManager* projects = getProjectManager())
    folder = projects->projectPathForKind(2, QString(), true);
  if (folder.isEmpty())
    if (IkvnApplication* app = IkvnApplication::instance())
      folder = app->documentsFolder();
  if (folder.isEmpty())
    folder = QDir::homePath();
  QDir().mkpath(folder);
  return folder;
}

QString kvnDrawingBaseName(OdDbDatabase* database)
{
  const QString file = database ? database->getFilename().toQString() : QString();
  const QString base = QFileInfo(file).completeBaseName();
  return base.isEmpty() ? QStringLiteral("Drawing") : base;
}

kvnAbcWriter& kvnAbcWriterInUse()
{
  static kvnAbcWriter writer = &libraryAbcWriter;
  return writer;
}

void _kvnFlatViewSaver_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* context = drawingContext(pCmdCtx);
  OdDbDatabasePtr database = context->database();
  OdDbUserIO* io = context->dbUserIO();
  if (database.isNull() || !io)
    return;
  const QString name =
      askOutputName(io, kvnDrawingBaseName(database) + QStringLiteral("_hiddenLines"), QStringLiteral(".dwg"));
  const QString file = QDir(kvnProductionOutputFolder(database)).filePath(name + QStringLiteral(".dwg"));
  OdDbDatabasePtr lines = kvnViewProductions::renderHiddenLines(database, false);
  if (lines.isNull())
    return;
  lines->writeFile(OdString::fromQString(file));
}

void _saveAbc_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* context = drawingContext(pCmdCtx);
  OdDbDatabasePtr database = context->database();
  OdDbUserIO* io = context->dbUserIO();
  if (database.isNull() || !io)
    return;
  const QString name = askOutputName(io, kvnDrawingBaseName(database), QStringLiteral(".abc"));
  const QString file = QDir(kvnProductionOutputFolder(database)).filePath(name + QStringLiteral(".abc"));

  // The wrappers keep the meshes' arrays; the collection holds one reference to each.
  std::vector<std::unique_ptr<TrianglesToSolidDataWrapper>> wrappers;
  quillon::CBaseCollection<ISolidData2*> collection;
  OdDbObjectId openId;
  OdDbEntityPtr entity;
  kvnViewDataCollector::CollectCallback callback =
      [&](const OdDbObjectId& id, const OdDbObjectId&, const kvnViewDataCollector::MeshData& mesh, const OdDbObjectId&,
          const OdDbObjectId&, const OdGeMatrix3d& toModel) {
        if (entity.isNull() || id != openId)
        {
          openId = id;
          entity.release();
          if (!id.isNull())
          {
            OdDbObjectPtr object = id.safeOpenObject();
            entity = OdDbEntity::cast(object.get());
            if (entity.isNull())
              throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
          }
        }
        int solid = 255;
        if (kvnDbPolyMesh* polyMesh = kvnDbPolyMesh::desc() ? kvnDbPolyMesh::cast(entity.get()).get() : nullptr)
          solid = polyMesh->getIsSolid() ? 1 : 0;
        wrappers.emplace_back(new TrianglesToSolidDataWrapper(mesh.points, mesh.faceList, mesh.normals,
                                                              mesh.mappingCoords, mesh.edgeKinds, toModel, solid, true));
        wrappers.back()->addRef();
        collection.append(wrappers.back().get());
      };
  kvnViewDataCollector::Statics::collectData(database, &callback, false, true);
  entity.release();
  QString reason;
  if (!kvnAbcWriterInUse()(collection.data(), collection.size(), file, reason))
    io->putString(OdString::fromQString(reason.isEmpty() ? tr("The Alembic file was not written") : reason));
}
