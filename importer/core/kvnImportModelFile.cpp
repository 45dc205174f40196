#include "kvnImportModelFile.h"
#include "kvnSafeRemoval.h"
#include "kvnSharedConstants.h"

#include "IkvnAppSettings.h"
#include "IkvnDrawingMaterials.h"
#include "IkvnMainWindow.h"
#include "kvnConversions.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "kvnBlockInsertion.h"
#include "kvnCommandHelpers.h"
#include "kvnCommandStrings.h"
#include "kvnDrawingImport.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnReadableFile.h"
#include "kvnTypedFilePath.h"

#include "OdAbstractViewPE.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDrawingCheck.h"
#include "OdDbDictionary.h"
#include "OdDbVisualStyle.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGeExtents3d.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>

#include <cstdio>
#include <vector>

namespace
{

void print(OdEdUserIO* io, const char* text)
{
  if (io)
    io->putString(OdString(text));
}
void print(OdEdUserIO* io, const QString& text)
{
  if (io)
    io->putString(OdString::fromQString(text));
}

// Runs after the running command ends, so a follow-up never nests inside the import.
void handToConsole(const QString& command)
{
  if (IkvnConsole* console = getConsole())
    console->postponeCommand(command, true, nullptr, 0, false);
}

QString followUpFlag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

QString placeModelCommand(const LoadingOptions& options)
{
  return QLatin1String(kvnCmdPlaceModel) + QLatin1Char(' ') + kvnQuotedWord(options.destinationFilename) +
         QLatin1Char(' ') + followUpFlag(options.multiInsert);
}

bool writeRecord(const LoadingOptions& options)
{
  const QString base = pathWithoutSuffix(options.destinationFilename);
  return !base.isEmpty() && options.writeJson(base + importOptionsExtension);
}

QString& rememberedImportFolder()
{
  static QString s_folder;
  return s_folder;
}

// The files chosen in the file dialog; the dialog's folder is remembered either way.
QStringList chooseImportFiles()
{
  // A script names the file at the console prompt, on a display too.
  QString typed;
  if (kvnScriptAnswersChooser() && kvnAskTypedFilePath(QStringLiteral("File to import"), typed))
    return typed.isEmpty() ? QStringList() : QStringList{typed};
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  if (app)
  {
    const QString saved = app->settings().value(importLastFolderKey()).toString();
    if (!saved.isEmpty() && QFileInfo(saved).isDir())
      rememberedImportFolder() = saved;
  }
  const QString start = rememberedImportFolder().isEmpty() ? QDir::homePath() : rememberedImportFolder();
  IkvnMainWindow* window = kvnFindService<IkvnMainWindow>();
  QFileDialog dialog(window ? reinterpret_cast<QWidget*>(window->mainWindow()) : nullptr, QString(), start);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters(importFileFilters());
  const bool accepted = dialog.exec() == QDialog::Accepted;
  rememberedImportFolder() = dialog.directory().absolutePath();
  if (app && QFileInfo(rememberedImportFolder()).isDir())
    app->settings().setValue(importLastFolderKey(), rememberedImportFolder());
  return accepted ? dialog.selectedFiles() : QStringList();
}

// Two or more PTF files of one folder are imported together.
bool isMultiFilePtf(const QStringList& files)
{
  if (files.size() < 2)
    return false;
  const QString folder = QFileInfo(files.first()).absolutePath();
  for (const QString& file : files)
    if (QFileInfo(file).suffix().toLower() != QLatin1String("ptf") || QFileInfo(file).absolutePath() != folder)
      return false;
  return true;
}

bool sameFile(const QString& a, const QString& b)
{
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// The rebuilt drawing takes the place of the old one only once it is complete.
bool replaceWithBuild(OdEdUserIO* io, const QString& build, const QString& destination)
{
  if (build == destination)
    return true;
  if (std::rename(QFile::encodeName(build).constData(), QFile::encodeName(destination).constData()) != 0)
  {
    kvnRemoveFile(build);
    print(io, "The existing output file cannot be removed!");
    return false;
  }
  return true;
}

// Where a run builds: the destination itself, or in a re-import a temporary
// file beside the destination that must exist.
bool buildPathFor(OdEdUserIO* io, const QString& destination, bool reimport, QString& build)
{
  if (!reimport)
  {
    build = destination;
    return true;
  }
  if (!QFileInfo(destination).isFile())
  {
    print(io, "The output file should exist!");
    return false;
  }
  build = temporaryBuildPath(destination);
  return true;
}

void saveDrawing(OdDbDatabasePtr pDb, const QString& path)
{
  writeDrawingFile(pDb, OdString::fromQString(path), OdDb::kDwg, OdDb::kDHL_CURRENT, true, 16);
}

int importDrawing(LoadingOptions& options, OdEdUserIO* io, bool reimport)
{
  QString build;
  if (!buildPathFor(io, options.destinationFilename, reimport, build))
    return ImportFailed;
  IkvnDrawingMaterials* app = kvnFindService<IkvnDrawingMaterials>();
  const QString image = app ? app->missingTextureImagePath() : QString();
  if (image.isEmpty() || !QFileInfo(image).isFile())
  {
    print(io, "Missing texture file not found");
    return ImportFailed;
  }
  if (!getProjectManager())
  {
    print(io, "Project manager not found");
    return ImportFailed;
  }
  // Its own failures print their message and end the command (kvnExImportDwg).
  OdDbDatabasePtr pDb = importDrawingCopy(io, options.sourceFilename, build, image, image, QString(), nullptr);
  try
  {
    if (options.moveToOrigin > 0)
      moveModelSpaceToPivot(pDb->getModelSpaceId().safeOpenObject(), options.moveToOrigin - 1);
    setupImportedView(pDb.get(), false);
    saveDrawing(pDb, build);
    pDb.release();
  }
  catch (const OdError& error)
  {
    pDb.release();
    kvnRemoveFile(build);
    print(io, error.description().toQString());
    return ImportFailed;
  }
  if (!replaceWithBuild(io, build, options.destinationFilename))
    return ImportFailed;

  if (options.loadInCurrentFile)
  {
    handToConsole(QLatin1String(kvnCmdImportToBlock) + QLatin1Char(' ') + kvnQuotedWord(options.sourceFilename) +
                  QLatin1Char(' ') + followUpFlag(options.multiInsert) + QStringLiteral(" 0,0,0"));
    if (!sameFile(options.destinationFilename, options.sourceFilename))
      kvnRemoveFile(options.destinationFilename);
  }
  else if (options.placeAfterImport)
    handToConsole(placeModelCommand(options));
  if (QFileInfo(options.destinationFilename).isFile())
    writeRecord(options);
  return ImportDone;
}

int importDrawingTemplate(LoadingOptions& options, OdEdUserIO* io, bool reimport)
{
  QString build;
  if (!buildPathFor(io, options.destinationFilename, reimport, build))
    return ImportFailed;
  // A file that is no drawing is refused from its head, before it is copied.
  try
  {
    odDbCheckDrawingFile(OdString::fromQString(options.sourceFilename));
  }
  catch (const OdError& error)
  {
    print(io, error.description().toQString());
    return ImportFailed;
  }
  if (!QFile::copy(options.sourceFilename, build))
  {
    print(io, "File not imported");
    return ImportFailed;
  }
  try
  {
    OdDbDatabasePtr pDb = readImportedDrawing(build, options.targetUnits);
    if (pDb.isNull())
      throw OdError(OD_T("File not imported"));
    applyDefaultTemplateVisualStyles(pDb);
    writeDrawingFile(pDb, OdString::fromQString(build), OdDb::kDwg, OdDb::DwgVersion(33), false, 16);
  }
  catch (const OdError& error)
  {
    kvnRemoveFile(build);
    print(io, error.description().toQString());
    return ImportFailed;
  }
  if (!replaceWithBuild(io, build, options.destinationFilename))
    return ImportFailed;
  writeRecord(options);
  return ImportDone;
}
} // namespace

QString importLastFolderKey() { return QStringLiteral("CMD_IMPORT_20220720/lastFolder"); }

QString importDefaultsPath(const QString& suffix)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  const QString config = app ? app->configFolder() : QString();
  return config + QStringLiteral("/import_settings/defaults_") + suffix + QStringLiteral("_") +
         importOptionsExtension;
}

bool loadImportDefaults(const QString& suffix, LoadingOptions& options)
{
  const QString path = importDefaultsPath(suffix);
  if (!QFileInfo(path).isFile())
    return false;
  const QString digest = options.md5;
  const bool read = options.readJson(path, true, true);
  options.md5 = digest;
  return read;
}

bool saveImportDefaults(const QString& suffix, const LoadingOptions& options, bool overwrite)
{
  const QString path = importDefaultsPath(suffix);
  QDir().mkpath(QFileInfo(path).absolutePath());
  // The writer replaces a file only when complete, so an overwrite never loses the old defaults.
  if (QFileInfo::exists(path) && !overwrite)
    return false;
  return options.writeJson(path);
}

bool checkReimportRecord(OdEdUserIO* io, const LoadingOptions& options, const QString& optionsFile)
{
  if (options.loadInCurrentFile)
  {
    print(io, "The options of an import into the current drawing cannot be re-imported!");
    return false;
  }
  const QFileInfo record(optionsFile);
  const QString base = record.absolutePath() + QLatin1Char('/') + record.completeBaseName();
  const QString dwg = base + QStringLiteral(".dwg");
  const QString dwt = base + QStringLiteral(".dwt");
  if (options.destinationFilename.isEmpty() ||
      (!sameFile(options.destinationFilename, dwg) && !sameFile(options.destinationFilename, dwt)))
  {
    print(io, "The options file does not belong to the drawing beside it!");
    return false;
  }
  return true;
}

QString md5OfFile(const QString& path)
{
  QCryptographicHash hash(QCryptographicHash::Md5);
  QFile file(path);
  if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
  {
    std::vector<char> buffer(4 * 1024 * 1024);
    for (;;)
    {
      const qint64 n = file.read(buffer.data(), qint64(buffer.size()));
      if (n <= 0)
        break;
      hash.addData(buffer.data(), int(n));
    }
  }
  return QString::fromLatin1(hash.result().toHex());
}

QString pathWithoutSuffix(const QString& path)
{
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists())
    return QString();
  return QDir::toNativeSeparators(info.absolutePath()) + QDir::separator() + info.completeBaseName();
}

bool zurUzezuvedAcceptsSuffix(IkvnImporter* legacy, const QString& suffix)
{
  if (!legacy)
    return false;
  const OdString wanted = OdString::fromQString(suffix);
  const OdArray<OdString> suffixes = legacy->supportedSuffixes(0, nullptr);
  for (unsigned i = 0; i < suffixes.size(); ++i)
    if (suffixes[i] == wanted)
      return true;
  return false;
}

bool importerTypeForSuffix(const kvnImporterServices& services, const QString& suffix, ImporterHelperType& type)
{
  const auto is = [&suffix](std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (suffix == QLatin1String(name))
        return true;
    return false;
  };
  if (services.skp && services.skp->acceptsSuffix(suffix))
    type = ImporterHelperType::SketchUp;
  else if (zurUzezuvedAcceptsSuffix(services.legacy, suffix))
    type = ImporterHelperType::LegacyNative;
  else if (is({"dwg", "dxf"}))
    type = ImporterHelperType::Drawing;
  else if (is({"dwt"}))
    type = ImporterHelperType::DrawingTemplate;
  else if (is({"dwf"}))
    type = ImporterHelperType::Dwf;
  else if (is({"blo", "bpf"}))
    type = ImporterHelperType::Package;
  else if (is({"fbx", "abc"}))
    type = ImporterHelperType::FbxAlembic;
  else if (services.assimp && services.assimp->acceptsSuffix(suffix))
    type = ImporterHelperType::Assimp;
  else if (is({"ptf"}))
    type = ImporterHelperType::Ptf;
  else if (is({"revex"}))
    type = ImporterHelperType::RevitExchange;
  else
    return false;
  return true;
}

void makeFollowUpsConsistent(LoadingOptions& o)
{
  if (o.loadInCurrentFile)
    o.placeAfterImport = o.multiInsert = o.openAfterImport = false;
  else if (o.placeAfterImport)
    o.multiInsert = o.openAfterImport = false;
  else if (o.multiInsert)
    o.openAfterImport = false;
}

OdDbObjectId findVisualStyleByName(OdDbDatabase* pDb, const QString& name, const OdDbObjectId& fallback)
{
  if (!pDb)
    return fallback;
  OdDbDictionaryPtr styles = OdDbDictionary::cast(pDb->getVisualStyleDictionaryId(false).openObject());
  if (styles.isNull())
    return fallback;
  const OdString wanted = OdString::fromQString(name);
  for (OdDbDictionaryIteratorPtr it = styles->newIterator(); !it->done(); it->next())
  {
    OdDbVisualStylePtr style = OdDbVisualStyle::cast(it->getObject());
    if (!style.isNull() && !style->isInternalUseOnly() && it->name() == wanted)
      return it->objectId();
  }
  return fallback;
}

void setupImportedView(OdDbDatabase* pDb, bool view3d)
{
  if (!pDb)
    return;
  kvnOdDbXBlocksManager::setCurrentRepresentationType(pDb, view3d ? kvnDbXBlock::kCAD3D : kvnDbXBlock::kArtistic2D, 0);
  OdDbObjectPtr pViewport = pDb->activeViewportId().openObject(OdDb::kForWrite);
  OdAbstractViewPEPtr pView = OdAbstractViewPE::cast(pViewport);
  if (pView.isNull())
    return;
  const OdDbObjectId current(static_cast<OdDbStub*>(pView->visualStyle(pViewport)));
  const OdDbObjectId style =
    findVisualStyleByName(pDb, view3d ? QStringLiteral("Realistic") : QStringLiteral("2dWireframe"), current);
  pView->setVisualStyle(pViewport, style);
  pView->setRenderMode(pViewport, view3d ? OdDb::kGouraudShaded : OdDb::k2DOptimized);

  OdGeExtents3d box;
  OdDbBlockTableRecordPtr pModelSpace = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = pModelSpace->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr pEntity = OdDbEntity::cast(it->objectId().openObject());
    OdGeExtents3d one;
    if (!pEntity.isNull() && pEntity->getGeomExtents(one) == eOk && one.isValidExtents())
      box.addExt(one);
  }
  const OdGePoint3d target = box.isValidExtents() ? box.center() : OdGePoint3d::kOrigin;
  const OdGeVector3d direction = view3d ? OdGeVector3d(-1, -1, 1) : OdGeVector3d(0, 0, 1);
  const OdGeVector3d up = view3d ? OdGeVector3d(0.5, 0.5, 1).normal() : OdGeVector3d(0, 1, 0);
  pView->setView(pViewport, target, direction, up, pView->fieldWidth(pViewport), pView->fieldHeight(pViewport),
                 false);
  pView->zoomExtents(pViewport);
}

QStringList importFileFilters()
{
  QStringList filters;
  filters << QStringLiteral(
    "All supported files (*.blo *.bpf *.revex *.dwg *.dwt *.dxf *.skp *.fbx *.3ds *.obj *.fbx *.3ds *.obj *.ifc "
    "*.ifczip *.prj *.ptf *.3mf *.ac *.acc *.ac3d *.amf *.ase *.ask *.b3d *.blend *.bvh *.c4d *.cob *.scn *.dae "
    "*.zae *.csm *.gltf *.glb *.hmp *.irrmesh *.lwo *.lws *.mot *.md2 *.md3 *.md5mesh *.mdc *.mdl *.pmx *.ms3d "
    "*.ndo *.enff *.nff *.off *.mesh *.mesh.xml *.ogex *.ply *.pk3 *.q3o *.q3s *.raw *.sib *.smd *.vta *.stl "
    "*.ter *.3d *.uc *.x *.x3d *.x3db *.xgl *.zgl *.stp)");
  filters << QStringLiteral("Vesperon Object (*.blo)") << QStringLiteral("Vesperon Project (*.bpf)")
          << QStringLiteral("Revit Plugin Export (*.revex)");
  for (const char* suffix :
       {"dwg", "dwt", "dxf", "skp", "fbx", "3ds", "obj", "ifc", "ifczip", "ptf", "prj", "3mf", "ac", "acc",
        "ac3d", "amf", "ase", "ask", "b3d", "blend", "bvh", "c4d", "cob", "scn", "dae", "zae", "csm", "gltf",
        "glb", "hmp", "irrmesh", "lwo", "lxo", "lws", "mot", "md2", "md3", "md5mesh", "mdc", "mdl", "pmx", "ms3d",
        "ndo", "enff", "nff", "off", "mesh", "mesh.xml", "ogex", "ply", "pk3", "q3o", "q3s", "raw", "sib", "smd",
        "vta", "stl", "ter", "3d", "uc", "x", "x3d", "x3db", "xgl", "zgl", "stp"})
    filters << QStringLiteral("(*.%1)").arg(QLatin1String(suffix));
  filters << QStringLiteral("Quillon files (*.qln)");
  return filters;
}

namespace
{
// A new import: the file (chosen when path is empty), its importer kind and
// the defaults of its kind; false, said, when it cannot be imported.
bool prepareNewImport(const kvnImporterServices& services, OdEdUserIO* io, const OdString& path,
                      const OdDbDatabasePtr& current, LoadingOptions& options, QString& suffix)
{
  QString file = path.toQString();
  if (file.isEmpty())
  {
    const QStringList chosen = chooseImportFiles();
    if (!chosen.isEmpty())
      file = chosen.first();
    if (isMultiFilePtf(chosen))
      options.sourceFilenames = chosen;
  }
  if (file.isEmpty())
    return false;
  QString why;
  if (!kvnIsReadableFile(file, &why))
  {
    if (io)
      io->putError(OdString::fromQString(QStringLiteral("Cannot import \"%1\": %2").arg(file, why)));
    return false;
  }
  options.currentDatabase = current;
  options.sourceFilename = file;
  suffix = QFileInfo(file).suffix().toLower();
  if (suffix.isEmpty())
    return false;
  options.md5 = md5OfFile(file);
  ImporterHelperType type = ImporterHelperType::None;
  if (!importerTypeForSuffix(services, suffix, type))
  {
    print(io, "File format not supported");
    return false;
  }
  applyBuiltInImportDefaults(options, suffix);
  options.importerHelperType = type;
  loadImportDefaults(suffix, options);
  options.importerHelperType = type;  // the kind is the file's, whatever the defaults say
  makeFollowUpsConsistent(options);
  if (suffix == QLatin1String("ptf"))
    options.enableSmoothNormalsAngle = options.enableEdgeVisibilityAngle = true;
  options.enableImportedFileInBlock =
    QStringList({"skp", "blo", "bpf", "fbx", "abc", "ptf"}).contains(suffix);
  return true;
}

// A re-import: the options of the earlier import read back and checked;
// false, said, when they cannot be.
bool prepareReimport(OdEdUserIO* io, const QString& optionsFile, const OdDbDatabasePtr& current,
                     LoadingOptions& options, QString& suffix)
{
  if (!QFileInfo(optionsFile).isFile())
  {
    print(io, "Reimport fails to find options file!");
    return false;
  }
  if (!options.readJson(optionsFile, false, false))
  {
    print(io, "Reimport fails to load options file!");
    return false;
  }
  if (!checkReimportRecord(io, options, optionsFile))
    return false;
  options.currentDatabase = current;
  options.md5 = md5OfFile(options.sourceFilename);
  suffix = QFileInfo(options.sourceFilename).suffix().toLower();
  return true;
}

// A new drawing for the import: the import template copied to build, beside
// the destination; false, said, when it cannot be made.
bool copyImportTemplate(OdEdUserIO* io, const LoadingOptions& options, bool reimport, QString& build)
{
  IkvnProjectManager* projects = getProjectManager();
  const QString folder =
    projects ? projects->projectPathForKind(10, static_cast<OdDbDatabase*>(nullptr), true) : QString();
  const QString templatePath =
    folder.isEmpty() ? QString() : QDir::toNativeSeparators(folder) + QDir::separator() +
                                     importTemplateName(options.importTemplateFile);
  if (templatePath.isEmpty() || !QFileInfo(templatePath).isFile())
  {
    print(io, "Import template file not found");
    return false;
  }
  if (options.destinationFilename.isEmpty() || !QFileInfo(options.destinationFilename).absoluteDir().exists())
  {
    print(io, "Import output folder doesn't exist");
    return false;
  }
  if (!buildPathFor(io, options.destinationFilename, reimport, build))
    return false;
  if (!QFile::copy(templatePath, build))
  {
    print(io, "Impossible create output file");
    return false;
  }
  return true;
}
} // namespace

int importModelFile(OdDbDatabasePtr& current, OdEdUserIO* io, const OdString& path, bool skipOptionsDialog,
                    bool reimport, const QString& optionsFile, OdEdCommandContext* context)
{
  if (current.isNull())
    return ImportNoDrawing;
  const kvnImporterServices services = kvnImporterServices::find();
  LoadingOptions options;
  QString suffix;
  const bool prepared = reimport ? prepareReimport(io, optionsFile, current, options, suffix)
                                 : prepareNewImport(services, io, path, current, options, suffix);
  if (!prepared)
    return ImportFailed;

  if (!reimport || !skipOptionsDialog)
  {
    if (!services.multi)
    {
      print(io, "The import dispatcher is not available");
      return ImportFailed;
    }
    const int answer = services.multi->showOptionsDialog(options, !skipOptionsDialog, reimport);
    if (answer == ChangeFile)
      handToConsole(QStringLiteral("import"));
    if (answer != Accepted)
      return ImportCancelled;
  }

  if (options.importerHelperType == ImporterHelperType::Drawing)
    return importDrawing(options, io, reimport);
  if (options.importerHelperType == ImporterHelperType::DrawingTemplate)
    return importDrawingTemplate(options, io, reimport);

  // The target: the current drawing, or a new one built from the import template.
  const bool intoCurrent = options.loadInCurrentFile && !reimport;
  OdDbDatabasePtr target;
  QString build;  // the file this run made, taken away again on failure
  if (intoCurrent)
  {
    target = current;
    options.destinationFilename = kvnToQString(current->getFilename());
    if (options.destinationFilename.isEmpty())
      print(io, "The import options cannot be saved because the current file is not saved!");
  }
  else
  {
    if (!copyImportTemplate(io, options, reimport, build))
      return ImportFailed;
  }

  const OdDbDatabasePtr original = current;
  OdDbObjectId referenceId, blockId;
  QString failure;
  bool done = false;
  try
  {
    if (!intoCurrent)
    {
      target = readImportedDrawing(build, options.targetUnits);
      if (target.isNull())
        throw OdError(OD_T("Impossible create output file"));
      current = target;
    }
    if (options.importerHelperType == ImporterHelperType::Ptf && !options.enableSmoothNormalsAngle)
    {
      options.enableSmoothNormalsAngle = true;
      options.smoothNormalsAngle = 60.0;
    }
    if (runImportReader(options, target.get(), services, referenceId, blockId, failure))
    {
      if (options.moveToOrigin > 0 && !referenceId.isNull())
        moveImportedToPivot(referenceId, options.moveToOrigin - 1);
      if (!intoCurrent)
      {
        static const QStringList flat = {"dwg", "dxf", "dxt", "xml"};
        setupImportedView(target.get(), !flat.contains(suffix));
        saveDrawing(target, build);
      }
      done = true;
    }
  }
  catch (const OdError& error)
  {
    failure = error.description().toQString();
  }
  if (!done)
  {
    print(io, failure.isEmpty() ? QStringLiteral("The import failed") : failure);
    if (!intoCurrent)
    {
      target.release();
      current = original;
      kvnRemoveFile(build);
    }
    return ImportFailed;
  }
  if (!intoCurrent)
  {
    if (!replaceWithBuild(io, build, options.destinationFilename))
      return ImportFailed;
    if (options.placeAfterImport || options.multiInsert)
      handToConsole(placeModelCommand(options));
  }
  else if (options.placeAfterImport && !blockId.isNull() && blockId.isValid())
    kvn::utilities::commandEx::continueBlockInsert(context, blockId, OdGeMatrix3d::kIdentity, QString(), true);

  if (!options.destinationFilename.isEmpty())
  {
    writeRecord(options);
    saveImportDefaults(QFileInfo(options.sourceFilename).suffix().toLower(), options, true);
  }
  if (options.openAfterImport)
    handToConsole(QLatin1String(kvnCmdOpen) + QLatin1Char(' ') + kvnQuotedWord(options.destinationFilename));
  return ImportDone;
}
