/*
 * Runs the generator's property page and produces the single drawings and the thumbnail that a
 * generation run needs. showDialog loads the drawing's settings into the one shared record, shows
 * the page until it is accepted with an export path or canceled, saves the record and starts the
 * run. The page works through three callbacks on that record: toolValues writes the properties,
 * toolPossibleValues fills their lists and toolSetValue stores an edit, so property names must
 * agree among the three. During the run createxBlockToolDwg turns one representation's settings
 * into a drawing file, and writeDbOnDiskThreadSafe moves the writing to the application's thread.
 */
#include "kvnXBlocksGenerationTool.h"
#include "kvnSafeRemoval.h"
#include "kvnProxyModelClasses.h"

#include "ConfigurablePropBase.h"
#include "OdPropContext.h"
#include "kvnCommandHelpers.h"
#include "kvnDbFbxSceneDescriptor.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnMeshReducer.h"
#include "kvnViewProductions.h"
#include "xBlockDefFilterProxyModel.h"

#include "IkvnDocuments.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "IkvnEngineRender.h"
#include "IkvnProjectManager.h"
#include "IkvnViewSystem.h"
#include "OdPropServices.h"

#include "OdDbHostAppServices.h"
#include "OdDbSymbolTable.h"
#include "OdDbViewTable.h"
#include "OdDbViewTableRecord.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <stdexcept>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnXBlocksGenerationTool", text); }
OdString od(const QString& text) { return OdString::fromQString(text); }
OdString trOd(const char* text) { return od(tr(text)); }

// The page's names for a representation; the index in kNames is the index in the settings arrays.
struct RepresentationNames
{
  const char* category;
  const char* visibleName;
  // Must be unique among the entries, because toolSetValue finds the representation by this name
  // alone. toolPossibleValues repeats these names as literals, so a change is needed in both
  // places.
  const char* generateProperty;
};
const RepresentationNames kNames[GenerationToolSettings::kRepresentations] = {
  {"CAD2D", "Cad 2D", "CAD2DGen"},
  {"ART2D", "Artistic 2D", "ART2DGen"},
  {"CAD3D", "Cad 3D", "CAD3DGen"},
  {"RENDER3D", "Render 3D", "RENDER3DGen"},
  {"NAVIGATION", "Navigation 3D", "NAVIGATIONGen"},
};

GenerationToolSettings& settings() { return GenerationToolSettings::instance(); }

// Prefers the application's services and falls back to those of the drawing. The result is null
// when neither exists, also for a null drawing.
OdDbHostAppServices* hostServices(OdDbDatabase* pDb)
{
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  if (app && app->hostAppServices())
    return app->hostAppServices();
  return pDb ? pDb->appServices() : nullptr;
}

// Returns -1 for a category that is no representation, such as "GeneralInfo"; toolSetValue relies
// on this to keep its per-representation branches from indexing the arrays.
int categoryIndex(const QString& category)
{
  for (int i = 0; i < GenerationToolSettings::kRepresentations; ++i)
    if (category == QLatin1String(kNames[i].category))
      return i;
  return -1;
}

QStringList viewNames(OdDbDatabase* pDb)
{
  QStringList names;
  if (!pDb)
    return names;
  OdDbSymbolTablePtr table = pDb->getViewTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
  {
    OdDbSymbolTableRecordPtr record = it->getRecord();
    if (!record.isNull() && !record->isErased())
      names << record->getName().toQString();
  }
  return names;
}

// Makes the key under which a scene's animation is stored: "C:/models/Chair.FBX" gives "Chair".
// The case of the name is kept, so lookups have to ignore it.
QString sceneNameOf(const OdString& filePath)
{
  QString name = QFileInfo(filePath.toQString()).fileName();
  name.remove(QStringLiteral(".fbx"), Qt::CaseInsensitive);
  return name;
}

// A linear distance typed in the page, truncated.
int parsedInteger(OdDbDatabase* pDb, const OdString& value, int fallback)
{
  (void)pDb;
  // "12.9" gives 12, and a text that is no number gives the fallback, which callers set to the
  // present value so that a bad entry changes nothing. The ranges shown on the page are not
  // enforced here.
  bool ok = false;
  const double number = value.toQString().trimmed().toDouble(&ok);
  return ok ? int(number) : fallback;
}

void append(OdStringArray& values, const QString& text) { values.append(od(text)); }

} // namespace

// ---- Drawing writes -------------------------------------------------------------------

QString kvnXBlocksGenerationTool::temporaryDrawingPath()
{
  OdDbHostAppServices* services = hostServices(nullptr);
  QString folder = services ? services->getTempPath().toQString() : QDir::tempPath() + QLatin1Char('/');
  return folder + QStringLiteral("tempDb.dwg");
}

// Can be called from any thread. Away from the application's thread it calls itself there and
// waits, so that thread must be processing events. Failures come back to the caller as exceptions
// in both cases.
void kvnXBlocksGenerationTool::writeDbOnDiskThreadSafe(OdDbDatabasePtr database, OdString path)
{
  if (database.isNull())
    throw OdError(eNoDatabase);
  QCoreApplication* application = QCoreApplication::instance();
  // The thread test is also what keeps the call below from deadlocking: a blocking queued call to
  // one's own thread would wait for itself.
  if (application && QThread::currentThread() != application->thread())
  {
    // An exception must not escape into Qt's event loop, so it is caught on the application's
    // thread and rethrown on the calling one. Capturing the variable by reference is possible
    // because the call blocks until the lambda has finished.
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
      application,
      [database, path, &failure]() {
        try
        {
          writeDbOnDiskThreadSafe(database, path);
        }
        catch (...)
        {
          failure = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
    if (failure)
      std::rethrow_exception(failure);
    return;
  }
  // A new file that replaces the old one only when complete. It is a copy:
  // the drawing keeps its own file name and unsaved state (the user's
  // drawing written as a representation is not saved as that file).
  if (path.toQString() != temporaryDrawingPath())
  {
    writeDrawingFile(database, path, OdDb::kDwg, OdDb::kDHL_CURRENT, false, 16);
    return;
  }
  // The shared tempDb.dwg is written from a copy that is read back first, so the identity call
  // below receives the copy and not the caller's drawing. The folder is declared before the read
  // drawing and is therefore deleted after that drawing's pointer is gone.
  QTemporaryDir work;
  if (!work.isValid())
    throw OdError(eFileWriteError, trOd("No working folder can be made in the temporary folder."));
  const OdString copy = od(work.filePath(QStringLiteral("tempDb.dwg")));
  writeDrawingFile(database, copy, OdDb::kDwg, OdDb::kDHL_CURRENT, false, 16);
  OdDbHostAppServices* services = hostServices(database.get());
  if (!services)
    throw OdError(eNoDatabase);
  OdDbDatabasePtr read = services->readFile(copy, false, false, Oda::kShareDenyNo);
  if (IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>())
    app->databaseIdentity(read.get(), true);
  read->writeFile(path, OdDb::kDwg, OdDb::kDHL_CURRENT, false);
}

// ---- Productions ------------------------------------------------------------------------

QString kvnXBlocksGenerationTool::representationFolder(OdDbDatabase* drawing, const OdString& baseName)
{
  // With a project manager the folder is the project's and baseName plays no part; without one, it
  // is a folder named baseName in the temporary path. Either way the result has forward slashes
  // and ends in one, so callers can append a file name directly.
  QString folder;
  if (IkvnProjectManager* projects = getProjectManager())
    folder = projects->projectPathForKind(2, drawing, true);
  else
  {
    OdDbHostAppServices* services = hostServices(drawing);
    folder = (services ? services->getTempPath().toQString() : QDir::tempPath() + QLatin1Char('/')) +
             baseName.toQString();
  }
  folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  return folder;
}

// Returns the path of the representation's drawing, or an empty text if there is none. Only a
// caught exception fills error; an abort, an unknown generate-from text or a missing file leaves
// it alone. Exceptions of other types pass through to the caller. An empty folderIn selects the
// representation folder, while runGeneration passes its working folder.
QString kvnXBlocksGenerationTool::createxBlockToolDwg(OdDbDatabasePtr drawing, const OdString& generateFrom,
                                                      const OdString& camera, const OdString& existingModel,
                                                      int imageSize, int starImages,
                                                      const MeshReductionParams& reduction, const OdString& baseName,
                                                      std::atomic<bool>& abort, kvnProductionProgress* label,
                                                      bool twoDimensional, QString* error, const QString& folderIn)
{
  // Kept because the star image production gets the label too; the text is put back around that
  // call.
  const QString entryLabel = label ? label->text() : QString();
  try
  {
    QString folder = folderIn.isEmpty() ? representationFolder(drawing.get(), baseName) : folderIn;
    if (!folder.endsWith(QLatin1Char('/')))
      folder += QLatin1Char('/');
    QDir().mkpath(folder);
    QString path = folder + baseName.toQString() + QStringLiteral(".dwg");
    const QString from = generateFrom.toQString();
    // Removes the old file before writing, so a write that throws does not leave an earlier
    // drawing behind under this path. The lambda holds path by reference and must be called before
    // path is given another value.
    const auto replaceWith = [&path](OdDbDatabasePtr produced) {
      kvnRemoveFile(path);
      writeDbOnDiskThreadSafe(produced, od(path));
    };
    if (from == kvnGenerateFrom::loadedModel())
      replaceWith(drawing);
    else if (from == kvnGenerateFrom::viewHiddenLines())
    {
      // The named view is applied before the production. Without a view system the lines are
      // rendered from the drawing as it stands.
      if (IkvnViewSystem* views = getViewSystem())
        views->applyNamedView(camera.toQString(), drawing.get());
      OdDbDatabasePtr lines = kvnViewProductions::renderHiddenLines(drawing, false);
      if (abort)
        return QString();
      if (!lines.isNull())
        replaceWith(lines);
    }
    else if (from == kvnGenerateFrom::existingModel())
      path = existingModel.toQString();
    else if (from == kvnGenerateFrom::reducedModel())
    {
      // The full drawing is written first, so that a reduction that returns null still leaves a
      // result, the unreduced drawing. A reduced copy then takes its place.
      replaceWith(drawing);
      QString report;
      OdDbDatabasePtr reduced = kvnMeshReducer::makeDbReducedCopy(drawing, reduction, report, true, true, nullptr);
      if (abort)
        return QString();
      if (!reduced.isNull())
        replaceWith(reduced);
    }
    else if (from == kvnGenerateFrom::renderedImages())
    {
      // The position in the text decides the count, so "None" entries are skipped but still
      // counted by k. "Top,None,Front,None" with starImages 8 gives the views Top and Front with
      // counts 1 and 8; with starImages -8 the counts are 1 and 0.
      const QStringList entries = camera.toQString().split(QLatin1Char(','), Qt::SkipEmptyParts);
      OdArray<OdString> views;
      OdArray<unsigned long> counts;
      for (int k = 0; k < entries.size(); ++k)
        if (entries[k] != QLatin1String("None"))
        {
          views.append(od(entries[k]));
          counts.append(k == 0 ? 1ul : (starImages > 0 ? (unsigned long)starImages : 0ul));
        }
      if (label)
        label->setText(entryLabel);
      // A 2D representation takes just the first remaining view, or an empty name when there is
      // none. A 3D one gets all views with their counts, and the abort flag so that it can stop
      // midway.
      OdDbDatabasePtr images =
        twoDimensional ? kvnViewProductions::generateImage(drawing, imageSize, views.isEmpty() ? OdString() : views[0])
                       : kvnViewProductions::generateStarImage(drawing, imageSize, views, counts, &abort, label);
      if (label)
        label->setText(entryLabel);
      if (abort)
        return QString();
      if (!images.isNull())
        replaceWith(images);
    }
    else
      return QString();
    // The one test for every source: a production that returned nothing, or an existing model that
    // is not there, ends as an empty path here.
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
  }
  catch (const OdError& e)
  {
    if (error)
      *error = e.description().toQString();
  }
  catch (const std::exception& e)
  {
    if (error)
      *error = *e.what() ? QString::fromLocal8Bit(e.what()) : QStringLiteral("Unknown exception");
  }
  return QString();
}

// Turns a failed rendering into an exception whose text is the joined notes. This lets
// runGeneration report it like any other failure and keeps a thumbnail that was not made out of
// the block.
void kvnXBlocksGenerationTool::renderThumbnail(OdDbDatabasePtr drawing, int size, const QString& path,
                                               const OdString& viewName)
{
  QStringList notes;
  if (!kvnViewProductions::renderThumbnail(drawing, size, path, viewName, &notes))
    throw std::runtime_error(notes.join(QLatin1Char(' ')).toStdString());
}

// ---- The page ---------------------------------------------------------------------------

QString kvnXBlocksGenerationTool::packagePath(const GenerationToolSettings& s)
{
  return s.exportPath.toQString() + QLatin1Char('/') + s.name.toQString() + QStringLiteral(".kvnObj");
}

// Called whenever the package path may have changed: on opening the page and after an edit of the
// name or the export path. Agreeing keeps the name; declining changes the name in the record to a
// free one. Without a message service the answer counts as No, so nothing is overwritten unasked.
void kvnXBlocksGenerationTool::confirmPackageOverwrite()
{
  GenerationToolSettings& s = settings();
  if (!QFileInfo::exists(packagePath(s)))
    return;
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  const int answer =
    app ? app->messageBox(tr("Confirm Overwrite"),
                          tr("Another file with the same name already exists. Do you want to overwrite it?"),
                          QString(), QString(), QMessageBox::Information, QMessageBox::Yes | QMessageBox::No, 0)
        : int(QMessageBox::No);
  if (answer == QMessageBox::Yes)
    return;
  const QString free = QFileInfo(uniqueFilePath(s.name.toQString() + QStringLiteral(".kvnObj"),
                                                s.exportPath.toQString()))
                         .fileName();
  // Cuts at the last dot, so dots within the name survive: "Chair.v2.kvnObj" gives "Chair.v2".
  const int dot = free.lastIndexOf(QLatin1Char('.'));
  s.name = od(dot < 0 ? free : free.left(dot));
}

// Adds the properties that fit the representation's generate-from choice; other choices' values
// stay in the record unseen and reappear when the user switches back. An unknown choice adds
// nothing.
void kvnXBlocksGenerationTool::writeRepresentationProperties(OdPropContext& category, int i)
{
  GenerationToolSettings& s = settings();
  const QString from = s.generateFrom[i].toQString();
  if (from == kvnGenerateFrom::viewHiddenLines())
    category.addProperty(OD_T("Camera"), s.camera[i], OD_T("combo")).setVisibleName(trOd("Camera"));
  else if (from == kvnGenerateFrom::renderedImages())
  {
    // cameraEntries always gives four entries, so the fixed indices are valid even for an empty
    // camera text. The order is top, side 2, side 1, bottom, which is why "Side View 1" reads
    // entry 2 and "Side View 2" entry 1.
    const QStringList entries = cameraEntries(s.camera[i]);
    category.addProperty(OD_T("CameraTop"), od(entries[0]), OD_T("combo")).setVisibleName(trOd("Top View"));
    // Indices 2 and up are the 3D representations; the 2D ones are made from a single view and
    // offer no side views.
    if (i >= 2)
    {
      category.addProperty(OD_T("CameraFrontRear"), od(entries[2]), OD_T("combo")).setVisibleName(trOd("Side View 1"));
      category.addProperty(OD_T("CameraLeftRight"), od(entries[1]), OD_T("combo")).setVisibleName(trOd("Side View 2"));
      category.addProperty(OD_T("CameraRotation"), s.starImages[i] >= 0 ? OD_T("true") : OD_T("false"), OD_T("bool"))
        .setVisibleName(trOd("Produce Star Image"));
      // The maximum is per side view: 144 with at most one side in use, 72 with two, which keeps
      // the total for the sides at 144.
      const bool oneSide = entries[1] == QLatin1String("None") || entries[2] == QLatin1String("None");
      category.addProperty(OD_T("CameraRotationNumImages"), od(QString::number(std::abs(s.starImages[i]))), OD_T("int"))
        .setVisibleName(trOd("Num Images"))
        .setEnabled(s.starImages[i] > 0)
        .attr(OD_T("Min"), OD_T("1"))
        .attr(OD_T("Max"), oneSide ? OD_T("144") : OD_T("72"));
    }
    category.addProperty(OD_T("ImageSize"), od(QString::number(s.imageSize[i])), OD_T("int"))
      .setVisibleName(trOd("Image Size"))
      .attr(OD_T("Min"), OD_T("32"))
      .attr(OD_T("Max"), OD_T("1024"));
  }
  else if (from == kvnGenerateFrom::reducedModel())
  {
    // Quality and tolerance are shown for information and stay disabled; they change through the
    // dialog behind the "Settings" button.
    category.addProperty(OD_T("ReductionQuality"), od(QString::number(s.reduction[i].simplificationQualityPercentage)),
                         OD_T("int"))
      .setVisibleName(trOd("Reduction Quality %"))
      .attr(OD_T("Min"), OD_T("1"))
      .attr(OD_T("Max"), OD_T("100"))
      .setEnabled(false);
    category.addProperty(OD_T("ReductionTolerance"), od(QString::number(s.reduction[i].simplificationTolerance)),
                         OD_T("double"))
      .setVisibleName(trOd("Reduction Abs Tolerance"))
      .attr(OD_T("Min"), OD_T("0"))
      .attr(OD_T("Max"), OD_T("1000"))
      .setEnabled(false);
    category.addProperty(OD_T("ReductionDialog"), OdString(), OD_T("button")).setVisibleName(trOd("Settings"));
  }
  else if (from == kvnGenerateFrom::existingModel())
  {
    QStringList folders;
    if (IkvnProjectManager* projects = getProjectManager())
      folders << projects->projectPathForKind(1, s.source.get(), true)
              << projects->projectPathForKind(2, s.source.get(), true);
    // Only the navigation representation also offers the engine's asset library, limited to
    // subfolders that contain Resources/PakInfo.json.
    if (i == 4)
      if (IkvnEngineRender* engine = getEngineRender())
      {
        const QString library = engine->assetsLibraryPath();
        for (const QString& sub : QDir(library).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort))
          if (QFileInfo(library + QLatin1Char('/') + sub + QStringLiteral("/Resources/PakInfo.json")).isFile())
            folders << library + QLatin1Char('/') + sub;
      }
    category.addProperty(trOd("ExistingModelPath"), s.existingModel[i], OD_T("filedialog"))
      .attr(OD_T("filters"), OD_T("Dwg Model Files (*.dwg)"))
      .setEnabled(true)
      .attr(OD_T("specificfolders"), od(folders.join(QLatin1Char('|'))))
      .attr(OD_T("proxymodel"), od(kvnProxyModelClasses::attributeText(&xBlockDefFilterProxyModel::staticMetaObject)))
      .setVisibleName(trOd("Model Path"));
  }
  else if (from == kvnGenerateFrom::loadedModel() && i >= 2 && !s.source.isNull())
  {
    // One list per FBX scene, for the 3D representations. A stored choice is shown first of all;
    // otherwise the scene's current animation is, and scenes without animations are left out. The
    // value shown is not stored here, so a scene the user never touches adds nothing to the
    // record.
    for (const kvnDbFbxSceneDescriptorPtr& descriptor : kvnDbFbxSceneDescriptor::getDbDescriptors(s.source.get()))
    {
      const QString scene = sceneNameOf(descriptor->getSourceFile());
      QString value;
      // value() returns a copy and adds no entry for a representation without choices, which
      // operator[] would do. The keys are then searched one by one, because a QMap lookup would
      // distinguish upper and lower case.
      const auto stored = s.animations.value(i);
      bool known = false;
      for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        if (it.key().compare(scene, Qt::CaseInsensitive) == 0)
        {
          value = it.value();
          known = true;
        }
      if (!known)
      {
        kvnDbFbxSceneWrapperPtr wrapper = kvnDbFbxSceneWrapper::cast(descriptor->getObjectId().openObject());
        if (wrapper.isNull())
          continue;
        const QStringList names = wrapper->getAnimations();
        if (names.isEmpty())
          continue;
        const int current = wrapper->getCurrentAnimationIndex();
        // An index outside the list, such as -1, is shown as "None".
        value = current >= 0 && current < names.size() ? names[current] : QStringLiteral("None");
      }
      category.addProperty(od(scene + QStringLiteral("_Animation")), od(value), OD_T("combo"))
        .setVisibleName(od(scene + tr(" Default Animation")));
    }
  }
}

// Builds the whole page from the record, so a change of a choice shows up in which properties
// exist and which are enabled the next time it is called.
bool kvnXBlocksGenerationTool::toolValues(OdPropContext& root)
{
  GenerationToolSettings& s = settings();
  {
    OdPropContext general = root.addCategory(OD_T("GeneralInfo"));
    general.setVisibleName(OD_T("General")).setExpanded(true);
    general.addProperty(OD_T("Name"), s.name, OD_T("string")).setVisibleName(trOd("xBlock Name"));
    general.addProperty(OD_T("CreatorGuid"), s.creatorId.toString(), OD_T("string"))
      .setVisibleName(trOd("Creator ID"))
      .setEnabled(false);
    general.addProperty(OD_T("CollectionGuid"), s.collectionId.toString(), OD_T("string"))
      .setVisibleName(trOd("Collection ID"));
    general.addProperty(OD_T("ExportPath"), s.exportPath, OD_T("folder"))
      .setVisibleName(trOd("Export Path"))
      .setEnabled(true);
    general.addProperty(OD_T("Thumbnail"), s.thumbnailView, OD_T("combo"))
      .setVisibleName(trOd("Automatic Thumbnail"))
      .setEnabled(true);
    // The path can be edited only when no view is chosen, as the run replaces it with a rendered
    // image otherwise.
    const bool custom = s.thumbnailView.isEmpty() || s.thumbnailView.toQString() == tr("Custom");
    general.addProperty(OD_T("ThumbnailPath"), s.thumbnailPath, OD_T("filedialog"))
      .setVisibleName(trOd("Thumbnail Path"))
      .setEnabled(custom);
  }
  for (int i = 0; i < GenerationToolSettings::kRepresentations; ++i)
  {
    OdPropContext category = root.addCategory(od(QString::fromLatin1(kNames[i].category)));
    category.setVisibleName(od(QString::fromLatin1(kNames[i].visibleName))).setExpanded(true);
    category.addProperty(od(QString::fromLatin1(kNames[i].generateProperty)), s.generateFrom[i], OD_T("combo"))
      .setVisibleName(trOd("Generate From"));
    writeRepresentationProperties(category, i);
  }
  return true;
}

// Stores one edit in the record. Each branch that sets action to 12 has changed something that
// other properties on the page depend on. An unknown path changes nothing, and the result is true
// regardless.
bool kvnXBlocksGenerationTool::toolSetValue(const OdString& path, const OdString& value,
                                            OdPropSource::Action_t& action)
{
  action = 0;
  GenerationToolSettings& s = settings();
  const QString text = path.toQString();
  // "CAD3D/ImageSize" splits into category "CAD3D", hence i = 2, and name "ImageSize". Without a
  // slash the name is empty and matches no branch.
  const int slash = text.indexOf(QLatin1Char('/'));
  const QString category = slash < 0 ? text : text.left(slash);
  const QString name = slash < 0 ? QString() : text.mid(slash + 1);
  const int i = categoryIndex(category);
  // A text that is no valid GUID leaves the old id in place.
  const auto parseGuid = [&value](OdGUID& target) {
    bool ok = false;
    const OdGUID id = OdGUID::fromString(value, &ok);
    if (ok)
      target = id;
  };
  if (name == QLatin1String("Name"))
  {
    // The name becomes part of file names and is the block's name, so it is made a valid symbol
    // name before the overwrite check, which may change it once more.
    s.name = kvnFbx::validSymbolName(value);
    confirmPackageOverwrite();
  }
  else if (name == QLatin1String("CollectionGuid"))
    parseGuid(s.collectionId);
  else if (name == QLatin1String("CreatorGuid"))
    parseGuid(s.creatorId);
  else if (name == QLatin1String("ExportPath"))
  {
    s.exportPath = value;
    confirmPackageOverwrite();
  }
  else if (name == QLatin1String("ThumbnailPath"))
    s.thumbnailPath = value;
  else if (name == QLatin1String("Thumbnail"))
  {
    s.thumbnailView = value;
    action = 12;
  }
  else if (i >= 0 && name == QLatin1String("Camera"))
    s.camera[i] = value;
  else if (i >= 0 && name == QLatin1String("ExistingModelPath"))
    s.existingModel[i] = value;
  else if (i >= 0 && name == QLatin1String("CameraTop"))
    s.camera[i] = setCameraEntry(s.camera[i], 0, value);
  else if (i >= 0 && name == QLatin1String("CameraLeftRight"))
    s.camera[i] = setCameraEntry(s.camera[i], 1, value);
  else if (i >= 0 && name == QLatin1String("CameraFrontRear"))
    s.camera[i] = setCameraEntry(s.camera[i], 2, value);
  else if (i >= 0 && name == QLatin1String("ReductionDialog"))
  {
    // The dialog works on a copy, so the record changes only when the dialog reports a change.
    MeshReductionParams copy = s.reduction[i];
    bool changed = false;
    kvnMeshReducer::reductionDialog(s.source, copy, changed);
    if (changed)
    {
      s.reduction[i] = copy;
      action = 12;
    }
  }
  else if (i >= 0 && name == QLatin1String("ImageSize"))
    s.imageSize[i] = parsedInteger(s.source.get(), value, s.imageSize[i]);
  else if (i >= 0 && name == QLatin1String("CameraRotation"))
  {
    // Switching the star image off and on keeps the number: 8 becomes -8 for "false" and 8 again
    // for any other value.
    const int m = std::abs(s.starImages[i]);
    s.starImages[i] = value == OD_T("false") ? -m : m;
    action = 12;
  }
  else if (i >= 0 && name == QLatin1String("CameraRotationNumImages"))
    s.starImages[i] = parsedInteger(s.source.get(), value, s.starImages[i]);
  else if (i >= 0 && name.contains(QLatin1String("_Animation")))
    s.animations[i][QString(name).remove(QStringLiteral("_Animation"))] = value.toQString();
  else
  {
    // The generate-from properties are matched by name and not by category, so k takes the place
    // of i.
    for (int k = 0; k < GenerationToolSettings::kRepresentations; ++k)
      if (name == QLatin1String(kNames[k].generateProperty))
      {
        s.generateFrom[k] = value;
        action = 12;
      }
  }
  return true;
}

// Fills the list of a combo property, going by the name after the slash; names without a list
// leave values untouched. The view names are read from the drawing on each call, and a missing
// drawing gives none.
bool kvnXBlocksGenerationTool::toolPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&)
{
  GenerationToolSettings& s = settings();
  const QString text = path.toQString();
  const int slash = text.indexOf(QLatin1Char('/'));
  const QString name = slash < 0 ? QString() : text.mid(slash + 1);
  const QStringList views = viewNames(s.source.get());
  if (name == QLatin1String("Camera"))
  {
    append(values, tr("Default"));
    for (const QString& view : views)
      append(values, view);
  }
  else if (name == QLatin1String("Thumbnail"))
  {
    append(values, tr("Custom"));
    for (const QString& view : views)
      append(values, view);
  }
  else if (name == QLatin1String("CameraTop") || name == QLatin1String("CameraLeftRight") ||
           name == QLatin1String("CameraFrontRear") || name == QLatin1String("CameraBottom"))
  {
    append(values, tr("None"));
    append(values, tr("Default"));
    for (const QString& view : views)
      append(values, view);
  }
  else if (name == QLatin1String("CAD2DGen") || name == QLatin1String("ART2DGen") || name == QLatin1String("CAD3DGen") ||
           name == QLatin1String("RENDER3DGen") || name == QLatin1String("NAVIGATIONGen"))
  {
    // Hidden lines are not offered for the render and navigation representations. The texts come
    // from the same functions that createxBlockToolDwg compares with, so the choice is recognized
    // as long as the language stays the same.
    const bool render = name == QLatin1String("RENDER3DGen") || name == QLatin1String("NAVIGATIONGen");
    append(values, kvnGenerateFrom::loadedModel());
    if (!render)
      append(values, kvnGenerateFrom::viewHiddenLines());
    append(values, kvnGenerateFrom::renderedImages());
    append(values, kvnGenerateFrom::reducedModel());
    append(values, kvnGenerateFrom::existingModel());
  }
  else if (name.contains(QLatin1String("_Animation")) && !s.source.isNull())
  {
    const QString scene = QString(name).remove(QStringLiteral("_Animation"));
    // The stored name has lost its folder and extension, so a scene is found by the end of its
    // source path, ignoring case: "chair" finds "C:/models/Chair.fbx".
    for (const kvnDbFbxSceneDescriptorPtr& descriptor : kvnDbFbxSceneDescriptor::getDbDescriptors(s.source.get()))
      if (descriptor->getSourceFile().toQString().endsWith(scene + QStringLiteral(".fbx"), Qt::CaseInsensitive))
      {
        append(values, QStringLiteral("None"));
        for (const OdString& animation : descriptor->getAnimations())
          values.append(animation);
      }
  }
  return true;
}

// ---- The tool ---------------------------------------------------------------------------

kvnXBlocksGenerationTool::DialogRunner& kvnXBlocksGenerationTool::dialogRunner()
{
  static DialogRunner runner;
  return runner;
}

namespace {

// Returns true if the page was accepted. The dialog is created on the first call and its id kept
// in dialogId, so that a repeated call shows the same one again; closing it is up to the caller.
bool runPage(ConfigurablePropBase* page, OdString& dialogId)
{
  if (kvnXBlocksGenerationTool::dialogRunner())
    return kvnXBlocksGenerationTool::dialogRunner()(page);
  OdPropServices* services = getPropServices();
  if (!services)
    return false;
  if (dialogId.isEmpty())
  {
    services->createDialog(dialogId, trOd("xBlock Generator"), nullptr, nullptr);
    if (dialogId.isEmpty())
      return false;
    services->addSourceToDialog(dialogId, page, OdString(), OdString(), OD_T("Properties"), L':');
    services->setDialogButtons(dialogId, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  }
  return services->execDialog(dialogId);
}

// Puts the record back to its defaults on every way out.
struct SettingsReset
{
  ~SettingsReset() { GenerationToolSettings::instance().reset(); }
};

} // namespace

// Without a given drawing the console's current one is used; if there is none, or nothing can show
// the page, the call ends with the record untouched.
void kvnXBlocksGenerationTool::showDialog(OdDbDatabasePtr database)
{
  if (database.isNull())
    if (IkvnConsole* console = getConsole())
      database = OdDbDatabase::cast(console->currentDatabase());
  if (database.isNull())
    return;
  if (!dialogRunner() && !getPropServices())
    return;
  SettingsReset reset;
  GenerationToolSettings& s = settings();
  // The reset has to come before loading, as fields missing from the file keep what the record
  // held, which could be left from another drawing. The source is set afterwards, since it is not
  // part of the file.
  s.reset();
  const QString settingsPath = toolSettingsPath(database.get());
  if (!settingsPath.isEmpty() && QFileInfo::exists(settingsPath))
    loadToolSettings(settingsPath, s);
  s.source = database;
  confirmPackageOverwrite();

  OdSmartPtr<ConfigurablePropBase> page = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  page->setCallbacks(&toolValues, &toolSetValue, &toolPossibleValues);
  OdString dialogId;
  bool accepted = runPage(page.get(), dialogId);
  // Repeats the page with the entries made so far until there is an export path or the user
  // cancels.
  while (accepted && s.exportPath.isEmpty())
  {
    if (IkvnMessages* app = kvnFindService<IkvnMessages>())
      app->messageBox(tr("Error"), tr("Invalid Export Path."), QString(), QString(), QMessageBox::Critical,
                      QMessageBox::Ok, 0);
    accepted = runPage(page.get(), dialogId);
  }
  if (!dialogId.isEmpty())
    if (OdPropServices* services = getPropServices())
      services->closeDialog(dialogId);
  // A cancel leaves the settings file as it was.
  if (!accepted)
    return;
  if (!settingsPath.isEmpty())
  {
    // Saved before the run, because runGeneration may put a path in its temporary folder into
    // thumbnailPath. The copy drops its reference to the drawing, while s keeps the one the run
    // needs.
    GenerationToolSettings saved = s;
    saved.source.release();
    saveToolSettings(settingsPath, saved);
  }
  runWithProgress(s);
}
