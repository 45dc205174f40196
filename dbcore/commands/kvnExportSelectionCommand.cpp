/*
 * Clones the selected entities into a fresh database, shifts them so that the picked point becomes
 * the origin, and saves the result as a DWG. The id mapping filled by the clone tells which new
 * entities to move. Resource links are rewritten before the first save and external reference
 * paths after it, because those depend on the written file's folder. Both prompts come before the
 * first save, so a cancel thrown by either leaves no drawing on disk.
 */
#include "kvnExportSelectionCommand.h"

#include "kvnCommandHelpers.h"
#include "kvnDbVersion.h"
#include "kvnDrawingImport.h"
#include "kvnResourceCopy.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnDrawingMaterials.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbHostAppServices.h"
#include "OdDbIdMapping.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "IkvnDrawingUnits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnExportSelectionCommand", text); }

// Copies what it can; a resource that cannot be copied is reported and the
// export goes on.
void relinkStep(OdEdUserIO* io, const std::function<void()>& step)
{
  // Only kvnExImportDwg is absorbed. Any other exception leaves the step and ends the command
  // before the drawing is saved.
  try
  {
    step();
  }
  catch (const kvnExImportDwg& e)
  {
    if (io)
      io->putError(e.description());
  }
}

} // namespace

QString exportSelectionDefaultName(const QString& drawingPath)
{
  if (drawingPath.isEmpty())
    return QStringLiteral("_subset");
  const QFileInfo info(drawingPath);
  QString name = info.fileName();
  // Searching the file name alone keeps dots in folder names out of it: "C:/jobs.old/plan.v2.dwg"
  // gives "C:/jobs.old/plan.v2_subset".
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0)
    name.truncate(dot);
  const QString folder = info.path();
  // QFileInfo reports "." as the path of a bare file name. It is dropped, so "plan.dwg" becomes
  // "plan_subset" and not "./plan_subset".
  return (folder.isEmpty() || folder == QLatin1String(".") ? QString() : folder + QLatin1Char('/')) + name +
         QStringLiteral("_subset");
}

void _exportselection_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = pCmdCtx ? OdDbDatabase::cast(pCmdCtx->baseDatabase()).get() : nullptr;
  OdEdUserIO* io = pCmdCtx ? pCmdCtx->userIO() : nullptr;
  if (!db || !io)
    return;
  IkvnConsole* console = getConsole();
  OdDbSelectionSetPtr selection = console ? console->workingSelectionSet(db) : OdDbSelectionSetPtr();
  if (selection.isNull() || selection->numEntities() == 0)
    throw OdError(OD_T("No selection"));
  const OdDbObjectIdArray ids = selection->objectIdArray();
  IkvnDrawingMaterials* materials = kvnFindService<IkvnDrawingMaterials>();
  IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>();
  if (!materials || !identities || !db->appServices())
    throw OdError(eNoDatabase);

  OdDbDatabasePtr target = db->appServices()->createDatabase(true, OdDb::kEnglish);
  // The unit is matched while the target is still empty, before any clone arrives.
  kvnChangeDrawingUnit(target, kvnDrawingUnit(db), false);
  // The copies are written by this build, whatever host made the drawing.
  stampKvnDbVersion(target);
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  map->setDestDb(target);
  db->wblockCloneObjects(ids, target->getModelSpaceId(), *map, OdDb::kDrcReplace);

  const OdGePoint3d origin = io->getPoint(OdString::fromQString(tr("Specify New Origin:")));
  // The shift is the picked point negated: with (100, 50, 0) picked, an entity at (120, 50, 0)
  // ends at (20, 0, 0).
  const OdGeMatrix3d move = OdGeMatrix3d::translation(-origin.asVector());
  for (OdDbIdMappingIterPtr it = map->newIterator(); !it->done(); it->next())
  {
    OdDbIdPair pair;
    it->getMap(pair);
    // The mapping also lists what the clone brought along, such as layers, block records and the
    // entities inside blocks. Only members of the selection are moved; moving a block's content as
    // well as its reference would shift it twice.
    if (!pair.isCloned() || !selection->isMember(pair.key()))
      continue;
    OdDbEntityPtr entity = OdDbEntity::cast(pair.value().openObject(OdDb::kForWrite).get());
    if (!entity.isNull())
      entity->transformBy(move);
  }

  const QString source = db->getFilename().toQString();
  QString path;
  // An empty answer asks again, so the loop is left with a path or by an exception.
  while (path.isEmpty())
    path = io->getFilePath(OdString::fromQString(tr("Enter file name to save:")), 0x20001 | OdEd::kGfpForSave,
                           OdString::fromQString(tr("Export Selection to a new Drawing")), OD_T("dwg"),
                           OdString::fromQString(exportSelectionDefaultName(source)),
                           OdString::fromQString(tr("Drawing") + QStringLiteral("(*.dwg)|*.dwg||")))
             .toQString();
  // The path is made absolute because the relative resource folders below are computed from its
  // folder.
  path = QFileInfo(path).absoluteFilePath();

  const QString outputFolder = QFileInfo(path).absolutePath();
  const QString fallback = materials->missingTextureImage();
  IkvnProjectManager* projects = getProjectManager();
  // Without a project manager there are no project folders to point at, so the three relink steps
  // are skipped and the drawing is still saved.
  if (projects)
  {
    const QString images = projects->projectPathForKind(3, target.get(), true);
    const QString textures = projects->projectPathForKind(4, target.get(), true);
    const QString imagesRelative = QDir(outputFolder).relativeFilePath(images);
    const QString texturesRelative = QDir(outputFolder).relativeFilePath(textures);
    const QString identity = identities->drawingGuid(db).toQString();
    // Each step has its own guard, so a failure among the light web files does not keep the images
    // or the textures from being relinked.
    relinkStep(io, [&] { relinkLightWebFiles(nullptr, target, source, QString(), QString(), QString(), nullptr); });
    relinkStep(io, [&] { relinkRasterImages(nullptr, target, source, fallback, imagesRelative, images, nullptr); });
    relinkStep(io, [&] {
      relinkMaterialTextures(nullptr, target, source, fallback, texturesRelative, textures, identity, true, nullptr);
    });
  }
  saveDatabaseAs(target, OdString::fromQString(path), OdDb::kDwg, OdDb::kDHL_1032, false, 16);
  // The references are rebased from the written file's folder, so the file
  // is written again when one of them changed.
  if (target->getFilename().isEmpty())
    return;
  relinkXrefPaths(target, OdString::fromQString(source));
  saveDatabaseAs(target, OdString::fromQString(path), OdDb::kDwg, OdDb::kDHL_1032, false, 16);
}
