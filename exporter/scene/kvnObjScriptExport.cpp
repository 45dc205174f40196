/*
 * Exports a view by way of an external Python script. exportObjViaScript writes an intermediate
 * OBJ into the models folder, runs the script on it in a child process with the arguments from
 * objScriptArguments, and then has copyFolderContents bring the textures beside the target. The
 * steps depend on each other, so the first failure ends the export. Success is judged by the
 * script's exit and by whether the target file is new or changed.
 */
#include "kvnObjScriptExport.h"
#include "kvnSafeRemoval.h"

#include "kvnAssimpSceneReceiver.h"

#include "IkvnAppSettings.h"
#include "IkvnProjectManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

// Settings that replace the default script folder and the default folder passed as the script's
// first argument.
const char* const kvnPyGeoFolderKey = "kvnExportGeo/pyGeoFolder";
const char* const kvnLegacyPersonalFolderKey = "kvnExportGeo/legacyPersonalFolder";

namespace {

// The file name up to its first dot.
QString baseOf(const QString& path)
{
  // Unlike cutting the last suffix only, "house.v2.obj" gives "house". A name without a dot is
  // returned whole.
  const QString name = QFileInfo(path).fileName();
  const int dot = name.indexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

// Returns false so that a caller can log, report and leave in one statement. failure may be null.
bool failed(const QString& cause, QString* failure)
{
  qDebug().noquote() << QStringLiteral("GEO export: %1").arg(cause);
  if (failure)
    *failure = cause;
  return false;
}

} // namespace

QStringList objScriptArguments(const QString& legacyFolder, const QString& objPath, const QString& targetPath)
{
  const QFileInfo obj(objPath), target(targetPath);
  const QString objFolder = obj.absolutePath();
  const QString base = baseOf(objPath);
  // The script reads these by position: after the legacy folder come four pairs of folder and file
  // name, for the OBJ, two files derived from its base name, and the target. The script's bare
  // name is found through the working folder set by the caller.
  return {QStringLiteral("convOBJtoMD.py"),
          legacyFolder,
          objFolder,
          obj.fileName(),
          objFolder,
          base + QStringLiteral(".amt.json"),
          objFolder,
          base + QStringLiteral(".sanitize.obj"),
          target.absolutePath(),
          target.fileName()};
}

bool exportObjViaScript(OdDbDatabasePtr database, OdDbObjectId viewportId, const OdString& path, int representation,
                        QString* failure)
{
  const QString target = path.toQString();
  // These early exits leave failure as it was.
  if (database.isNull() || target.isEmpty() || viewportId.isNull())
    return false;
  IkvnProjectManager* projects = getProjectManager();
  if (!projects)
    return failed(QStringLiteral("no project manager"), failure);
  const QString models = projects->projectPathForKind(1, QString(), true);
  if (models.isEmpty())
    return failed(QStringLiteral("no models folder"), failure);
  // Targets that agree up to their first dot share the same intermediate files.
  const QString base = baseOf(target);
  const QString obj = models + QLatin1Char('/') + base + QStringLiteral(".obj");
  qDebug().noquote() << QStringLiteral("Exporting obj in temp path") << obj;
  // An OBJ of an earlier run is never taken for this one's.
  kvnRemoveFile(obj);
  kvnRemoveFile(models + QLatin1Char('/') + base + QStringLiteral(".mtl"));
  const bool written = exportGeneral3dFile(database, viewportId, OdString::fromQString(obj), representation);
  // Drops this function's reference to the database, which the script run does not need.
  database.release();
  if (!written || !QFileInfo(obj).isFile())
    return failed(QStringLiteral("the intermediate OBJ file was not written"), failure);

  IkvnAppSettings* application = kvnFindService<IkvnAppSettings>();
  QString pyGeo = QCoreApplication::applicationDirPath() + QStringLiteral("/py_geo");
  QString legacy;
  if (application)
  {
    QSettings& settings = application->settings();
    pyGeo = settings.value(QLatin1String(kvnPyGeoFolderKey), pyGeo).toString();
    legacy = settings.value(QLatin1String(kvnLegacyPersonalFolderKey), application->appDocumentsFolder()).toString();
  }
  const QDir pyGeoDir(pyGeo);
  // Tested beforehand so that the message names the missing script; otherwise only the
  // interpreter's exit code would show it.
  if (!pyGeoDir.exists(QStringLiteral("convOBJtoMD.py")))
    return failed(
      QStringLiteral("the conversion script \"%1\" is missing").arg(pyGeoDir.filePath("convOBJtoMD.py")), failure);
  const QString bundled = pyGeoDir.filePath(QStringLiteral("python3"));
  // Without a bundled interpreter the bare name is looked up in the system's search path.
  const QString program = QFileInfo(bundled).isExecutable() ? bundled : QStringLiteral("python3");

  const QString targetFolder = QFileInfo(target).absolutePath();
  const QString targetFile = QFileInfo(target).absoluteFilePath();
  // Taken before the script starts, so that a target left by an earlier run and not touched by
  // this one is not counted as a result.
  const bool existed = QFileInfo::exists(targetFile);
  const QDateTime before = QFileInfo(targetFile).lastModified();
  // The child gets its working folder; the process keeps its own.
  QProcess process;
  process.setWorkingDirectory(pyGeoDir.absolutePath());
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(program, objScriptArguments(legacy, obj, target));
  if (!process.waitForStarted())
    return failed(QStringLiteral("the interpreter \"%1\" did not start: %2").arg(program, process.errorString()),
                  failure);
  // Waits without a time limit and blocks the calling thread until the script ends.
  process.waitForFinished(-1);
  // The exit code means something only after a normal exit, so a crash is tested for as well.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return failed(QStringLiteral("the conversion script failed (exit code %1)").arg(process.exitCode()), failure);
  const QFileInfo result(targetFile);
  if (!result.isFile() || (existed && result.lastModified() == before))
    return failed(QStringLiteral("the conversion script wrote no \"%1\"").arg(targetFile), failure);

  // The result is not looked at: the export counts as done even if a texture was not copied.
  copyFolderContents(models + QLatin1Char('/') + base + QStringLiteral("_Textures"),
                     targetFolder + QLatin1Char('/') + baseOf(target) + QStringLiteral("_Textures"), true,
                     QDir::NoDotAndDotDot);
  return true;
}

bool copyFolderContents(const QString& source, const QString& destination, bool recursive, QDir::Filters filter)
{
  bool result = QDir().mkpath(destination);
  // The paths are compared as text; equal ones need no copying.
  if (destination == source)
    return result;
  const QDir from(source), to(destination);
  // QFile::copy does not replace an existing file, so such a file stays as it is and makes the
  // result false. The loop goes on with the rest after a failure.
  for (const QFileInfo& entry : from.entryInfoList(filter | QDir::Files, QDir::Unsorted))
    if (entry.isFile() && !QFile::copy(entry.filePath(), to.filePath(from.relativeFilePath(entry.filePath()))))
      result = false;
  // Leaving out "." and ".." whatever the caller's filter keeps the recursion from entering the
  // same folder again or climbing out of it.
  if (recursive)
    for (const QFileInfo& entry : from.entryInfoList(filter | QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Unsorted))
      if (!copyFolderContents(entry.filePath(), to.filePath(entry.fileName()), true, filter))
        result = false;
  return result;
}
