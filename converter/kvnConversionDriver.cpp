/*
 * Converts one input file: it chooses an importer, reads the input into a new project, optionally
 * reduces the meshes of model space, and exports the drawing and, if asked, a DWG copy.
 * kvnRunConversion drives the sequence and the other functions supply its choices and settings.
 * Services and paths are checked before the project is created, and the project is created before
 * the loading options, which take their paths from it. A failure up to the lookup of the exporter
 * ends the run with its own stage, while a failed export still lets the copy be tried. The
 * imported database is shared by reduction, export and copy.
 */
#include "kvnConversionDriver.h"
#include "kvnReadableFile.h"
#include "kvnConverterSignals.h"
#include "kvnApplication.h"
#include "kvnDbXBlock.h"
#include "kvnPathVariables.h"

#include "kvnQueuedCallGuard.h"

#include "IkvnProjectManager.h"
#include "OdDbDxfFile.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"
#include "kvnIExporter.h"
#include "kvnImporterInterfaces.h"
#include "kvnMeshReducer.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const char* const kPrefix = "*** MODEL CONVERT: ";

void debugLine(const QString& text) { qDebug().noquote() << QString::fromLatin1(kPrefix) + text; }

// Builds the single line that the caller reports, for example: *** MODEL CONVERT: INPUT FAILED:
// "a.skp" is no file. Only detail may hold characters beyond Latin-1, such as those of a path.
kvnConversionOutcome failed(kvnConversionStage stage, const char* what, const QString& detail)
{
  kvnConversionOutcome outcome;
  outcome.stage = stage;
  outcome.failure = QString::fromLatin1(kPrefix) + QString::fromLatin1(what) + QStringLiteral(" FAILED: ") + detail;
  return outcome;
}

QString quoted(const QString& path) { return QLatin1Char('"') + path + QLatin1Char('"'); }

QString notWritten(const QString& path, const QString& reason)
{
  return quoted(path) + QStringLiteral(" was not written") + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
}

// Whether writing path would write the file at input (links followed).
bool sameFile(const QString& path, const QString& input)
{
  // canonicalFilePath is empty for a file that doesn't exist, so a new output never counts as the
  // input. Without the isEmpty test two missing files would compare as equal.
  const QString a = QFileInfo(path).canonicalFilePath();
  return !a.isEmpty() && a == QFileInfo(input).canonicalFilePath();
}

void loadRenderModule()
{
  OdRxDynamicLinker* linker = odrxDynamicLinker();
  if (!linker)
    return;
  try {
    // release() detaches the module from the temporary smart pointer, which would otherwise give
    // its reference back at the end of the statement.
    linker->loadModule(OD_T("kvnRender.dll"), false).release();
  } catch (...) {
    // The package reader then finds no renderer; the import reports it.
    debugLine(QStringLiteral("kvnRender was not loaded: ") + kvnExceptionText(std::current_exception()));
  }
}

// Whether the file is a DXF file by its head, whatever its name says.
bool isDxfByContent(const QString& path)
{
  if (!kvnIsReadableFile(path))
    return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // A shorter file gives fewer than 256 bytes, so the size passed on is the number of bytes read,
  // not the number asked for.
  const QByteArray head = file.read(256);
  return OdDbDxfFile::looksLikeDxf(reinterpret_cast<const OdUInt8*>(head.constData()), size_t(head.size()));
}

// The objects folder of the main program's content library: its setting, or
// its default below the program's own data folder.
QString programObjectsLibrary()
{
  // The settings and data folders are looked up under the built-in name of the main program, not
  // under the converter's own application name. With the name N the settings file is
  // N/settings/N.ini below the configuration folder.
  const QString name = QString::fromLatin1(kvnApplication::builtInName());
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (config.isEmpty() || data.isEmpty())
    return QString();
  const QSettings program(config + QLatin1Char('/') + name + QStringLiteral("/settings/") + name + QStringLiteral(".ini"),
                          QSettings::IniFormat);
  QString contents = program.value(QStringLiteral("Tavisto/Contents"),
                                   QStringLiteral("%Public%/Documents/Dorvel Libraries/content_library"))
                       .toString();
  // %Public% is replaced before the other variables are expanded, so it stands for the main
  // program's data folder. With data folder /d and name N, "%Public%/Lib" becomes "/d/N/Lib" and
  // the result "/d/N/Lib/Objects".
  contents.replace(QStringLiteral("%Public%"), data + QLatin1Char('/') + name, Qt::CaseInsensitive);
  contents = kvnExpandPathVariables(contents);
  // A path that is still relative gives an empty string, since it would otherwise depend on the
  // current folder.
  return QDir::isAbsolutePath(contents) ? QDir::cleanPath(contents) + QStringLiteral("/Objects") : QString();
}

} // namespace

// The suffix decides first; the file is opened only when no row matches, and Assimp takes what is
// left, including names whose file can't be read. The line is written only when the caller passes
// a string for it.
ImporterHelperType kvnConverterImporterType(const QString& inputPath, QString* line)
{
  const QString name = QFileInfo(inputPath).fileName();
  // Working on the file name alone keeps a dot in a folder name out of the suffix. "house.v2.SKP"
  // gives "skp"; a name without a dot gives an empty suffix, which matches no row.
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QString suffix = dot < 0 ? QString() : name.mid(dot + 1).toLower();
  struct Row
  {
    std::initializer_list<const char*> suffixes;
    ImporterHelperType type;
    const char* reader;
  };
  // The suffixes must be written in lower case, because they are compared with the lower-cased
  // one. No suffix stands in two rows, so the order of the rows doesn't matter.
  static const Row rows[] = {
    {{"skp"}, ImporterHelperType::SketchUp, "SKETCHUP"},
    {{"dwg", "dxf"}, ImporterHelperType::Drawing, "ODA"},
    {{"dwt"}, ImporterHelperType::DrawingTemplate, "ODA"},
    {{"dwf"}, ImporterHelperType::Dwf, "ODA"},
    {{"blo", "bpf"}, ImporterHelperType::Package, "RENDER PACKAGE"},
    {{"fbx", "abc"}, ImporterHelperType::FbxAlembic, "FBX"},
    {{"ptf"}, ImporterHelperType::Ptf, "PTF"},
    {{"revex"}, ImporterHelperType::RevitExchange, "REVEX"},
    // The legacy native format by its own suffix.
    {{"qln"}, ImporterHelperType::LegacyNative, "QUILLON"},
  };
  for (const Row& row : rows)
    for (const char* s : row.suffixes)
      if (suffix == QLatin1String(s)) {
        if (line)
          *line = QString::fromLatin1(kPrefix) + QStringLiteral("selected importer ") + QLatin1String(row.reader);
        return row.type;
      }
  // A DXF file of another name by its content: the general reader takes it for a binary one.
  if (isDxfByContent(inputPath)) {
    if (line)
      *line = QString::fromLatin1(kPrefix) + QStringLiteral("selected importer ODA (a DXF file by its content)");
    return ImporterHelperType::Drawing;
  }
  if (line)
    *line = QString::fromLatin1(kPrefix) + QStringLiteral("selected importer ASSIMP");
  return ImporterHelperType::Assimp;
}

LoadingOptions kvnConverterLoadingOptions(const QString& inputPath, const ConversionOptions& c,
                                          IkvnProjectManager* projects)
{
  LoadingOptions o;
  // The defaults come first because the assignments below must win over them; a field that isn't
  // assigned here keeps its default for the suffix.
  applyBuiltInImportDefaults(o, QFileInfo(inputPath).suffix().toLower());
  o.sourceFilename = inputPath;
  o.destinationFilename = projects ? projects->projectFilePath(QStringLiteral("Model.dwg"), 1, nullptr) : QString();
  o.md5.clear();
  o.loadInCurrentFile = false;
  o.importerHelperType = kvnConverterImporterType(inputPath);
  // One switch sets all four normal and edge options, and the crease angle below serves for both
  // smoothing and edge visibility.
  o.enableSmoothNormalsAngle = o.enableEdgeVisibilityAngle = o.forceGenNormals = o.genNormals = c.recomputeNormals;
  o.smoothNormalsAngle = o.edgeVisibilityAngle = double(c.creaseAngle);
  o.triangulate = c.triangulate;
  o.optimizeMeshes = o.fixInfacingNormals = o.findDegenerates = o.findInvalidData = c.standardFixes;
  o.findDegeneratesTolerance = -16.0f;
  o.importScenes = c.importScenes;
  o.importGeometries = c.importGeometries;
  o.importMaterials = c.importMaterials;
  o.useMaterialAliases = c.useMaterialAliases;
  o.preserveImportedMapsAndColors = c.preserveImportedMapsAndColors;
  o.moveToOrigin = c.moveToOrigin ? 1 : 0;
  o.doFaceOrdering = c.orientFaces;
  o.createBackFaces = c.createBackFaces;
  o.openAfterImport = false;
  o.enableImportedFileInBlock = c.rootBlock;
  o.targetUnits = c.unitsCode;
  o.importTemplateFile = projects ? projects->projectFilePath(c.importTemplateName, 10, nullptr) : QString();
  return o;
}

MeshReductionParams kvnConverterReductionParams(const ConversionOptions& options)
{
  // Only the quality percentage follows the options. The other fields set here are fixed, so a
  // change to one of them affects every conversion that reduces meshes.
  MeshReductionParams p;
  p.simplificationQualityPercentage = double(options.reductionPercentage);
  p.simplificationTolerance = 0.0;
  p.lockBoundaries = true;
  p.preventUVFoldovers = true;
  p.preventXYFoldovers = false;
  p.joinVerticesThreshold = 0.0001;
  p.joinNormalsThreshold = 0.0001;
  p.joinUVsThreshold = 0.0001;
  p.eliminateTJuntions = false;
  p.joinVerticesBasedOnBB = true;
  p.normalDivergenceDeg = 25.0;
  p.uvDistance = 0.0001;
  p.smoothNormals = true;
  p.smoothNormalsAngle = 50.0;
  return p;
}

QString kvnConverterDwgCopyPath(const QString& outputPath, bool saveDwgCopy, ImporterHelperType type)
{
  // The type is tested, not the suffix, so a DXF file recognised by its content gets no copy
  // either, while a "dwt" input does.
  if (!saveDwgCopy || type == ImporterHelperType::Drawing)
    return QString();
  return outputPath + QStringLiteral(".dwg");
}

kvnConversionOutcome kvnRunConversion(const QString& inputPath, const QString& outputPath,
                                      const ConversionOptions& options, bool saveDwgCopy)
{
  // Both services are looked up before any file is checked, so a missing service is reported even
  // when the input is missing too.
  IkvnProjectManager* projects = kvnFindService<IkvnProjectManager>();
  if (!projects)
    return failed(kvnConversionStage::ProjectService, "PROJECT", QStringLiteral("there is no project service"));
  IkvnMultiImporter* importer = kvnFindService<IkvnMultiImporter>();
  if (!importer)
    return failed(kvnConversionStage::ImportService, "IMPORT", QStringLiteral("there is no import service"));
  if (!kvnIsReadableFile(inputPath))
    return failed(kvnConversionStage::Input, "INPUT", quoted(inputPath) + QStringLiteral(" is no file"));
  const ImporterHelperType type = kvnConverterImporterType(inputPath);
  // Worked out this early because the overwrite check below covers the copy as well as the output.
  // It is empty when no copy is due, and the check then skips it.
  const QString copyPath = kvnConverterDwgCopyPath(outputPath, saveDwgCopy, type);
  // The input is only ever read.
  for (const QString& written : {outputPath, copyPath})
    if (!written.isEmpty() && sameFile(written, inputPath))
      return failed(kvnConversionStage::Input, "INPUT",
                    quoted(written) + QStringLiteral(" is the input file; it is not overwritten"));

  // The output goes into a folder that is there: none is made for it.
  const QString outputFolder = QFileInfo(outputPath).absolutePath();
  // A bare name such as "out.fbx" resolves to the current folder. Testing here spares a whole
  // import whose result could not be written. The message says OUTPUT, but the stage is Input, so
  // the exit code is 4.
  if (!QFileInfo::exists(outputFolder))
    return failed(kvnConversionStage::Input, "OUTPUT",
                  QStringLiteral("the folder ") + quoted(outputFolder) + QStringLiteral(" does not exist"));

  debugLine(QStringLiteral("GETTING READY!"));
  // Must come before the calls that ask for project paths: the working folder registered for
  // removal below, and the destination and template in the loading options.
  projects->newProject(false);
  // The project's working folder goes too when a signal ends the run.
  kvnConverterRemoveOnEndSignal(projects->projectPathForKind(0, QString(), true));

  // The type is already known; this second call is made only for the line that names the importer.
  QString selected;
  kvnConverterImporterType(inputPath, &selected);
  LoadingOptions loading = kvnConverterLoadingOptions(inputPath, options, projects);
  // Printed directly because the line already carries the prefix that debugLine would add again.
  qDebug().noquote() << selected;
  if (type == ImporterHelperType::Package)
    loadRenderModule();

  debugLine(QStringLiteral("IMPORT STARTED"));
  OdDbDatabasePtr pDb;
  try {
    pDb = importer->import(loading);
  } catch (...) {
    // A failed import closes its log with the same line as a finished run, so the line is no sign
    // of success; the returned outcome is.
    debugLine(QStringLiteral("EXPORT COMPLETED"));
    return failed(kvnConversionStage::Import, "IMPORT", kvnExceptionText(std::current_exception()));
  }
  if (pDb.isNull()) {
    debugLine(QStringLiteral("EXPORT COMPLETED"));
    // The reader's own reason where it gave one.
    const QString reason = importer->lastFailure();
    return failed(kvnConversionStage::Import, "IMPORT",
                  reason.isEmpty() ? QStringLiteral("no drawing was read from ") + quoted(inputPath) : reason);
  }
  debugLine(QStringLiteral("IMPORT COMPLETED"));
  // Placed objects find their drawings in what the input carries, the project around it or a content library.
  if (type == ImporterHelperType::Drawing)
    kvnDbXBlock::restoreMissingContent(pDb.get(), QFileInfo(inputPath).absolutePath(),
                                       {projects->contentLibraryPathForKind(2), programObjectsLibrary()},
                                       QFileInfo(inputPath).absoluteFilePath());

  // Runs before the export, so the output and the DWG copy both contain the reduced meshes. An
  // exception here ends the run with nothing exported.
  if (options.reduceMeshes) {
    OdArray<OdDbObjectId> ids;
    ids.push_back(pDb->getModelSpaceId());
    QString report;
    try {
      kvnMeshReducer::reduceDbEntities(ids, kvnConverterReductionParams(options), report);
    } catch (...) {
      return failed(kvnConversionStage::Reduction, "REDUCTION", kvnExceptionText(std::current_exception()));
    }
  }

  debugLine(QStringLiteral("EXPORT STARTED"));
  debugLine(QStringLiteral("EXPORTING MODEL ") + outputPath);
  kvnIExporter* exporter = kvnFindService<kvnIExporter>();
  if (!exporter)
    return failed(kvnConversionStage::ExportService, "EXPORT", QStringLiteral("there is no export service"));
  // Starts as Done and is replaced only by a failure, so the stage also tells the copy step below
  // whether the export succeeded.
  kvnConversionOutcome outcome;
  try {
    if (!exporter->exportModel(pDb, OdString::fromQString(outputPath), 4))
      outcome = failed(kvnConversionStage::Export, "EXPORT", notWritten(outputPath, exporter->lastFailure()));
    else if (!exporter->lastNote().isEmpty())
      qInfo().noquote() << exporter->lastNote();
  } catch (...) {
    outcome = failed(kvnConversionStage::Export, "EXPORT", kvnExceptionText(std::current_exception()));
  }
  // The copy is asked for on its own: it is tried also when the export failed.
  if (!copyPath.isEmpty()) {
    debugLine(QStringLiteral("EXPORTING DWG COPY TO ") + copyPath);
    // Stays false when the export of the copy throws, so a thrown error and a false return both
    // reach the check after the try block.
    bool written = false;
    try {
      written = exporter->exportModel(pDb, OdString::fromQString(copyPath), 4);
    } catch (...) {
      // The first failure is kept: when the export and the copy both fail, the run ends with
      // Export (8), not DwgCopy (9).
      if (outcome.stage == kvnConversionStage::Done)
        outcome = failed(kvnConversionStage::DwgCopy, "DWG COPY", kvnExceptionText(std::current_exception()));
    }
    // After an exception the stage is no longer Done, so the exception's text is not replaced by
    // the exporter's last reason.
    if (!written && outcome.stage == kvnConversionStage::Done)
      outcome = failed(kvnConversionStage::DwgCopy, "DWG COPY", notWritten(copyPath, exporter->lastFailure()));
  }
  debugLine(QStringLiteral("EXPORT COMPLETED"));
  return outcome;
}
