// "linetypes", "linetypesload" and "patternsload". Their dialogs are the
// property dialogs' pages; from typed input they take file and name as words.
#include "OdqAppModule.h"
#include "OdqCommandSupport.h"
#include "OdqPatternFiles.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "OdDbDatabase.h"
#include "OdDbHatch.h"
#include "OdDbLinetypeTable.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

OdDbDatabase* drawingOrThrow(OdEdCommandContext* pCtx)
{
  OdDbDatabase* pDb = odqCommandDatabase(pCtx);
  if (!pDb)
    throw OdError(eNotThatKindOfClass);
  return pDb;
}

bool moreTypedInput()
{
  IkvnConsole* console = getConsole();
  return console && console->hasMoreTextInput();
}

// The system folder of a template kind ("Linetypes", "Patterns").
QString systemFolder(const QString& kind)
{
  IkvnApplication* app = getApplication();
  if (!app)
    return QString();
  const QString fallback =
    QStringLiteral("%UserProfile%/") + app->applicationName() + QStringLiteral("/Templates/") + kind;
  return app->expandPathVariables(
    app->settings().value(QStringLiteral("project_manager/vars/templatesFolder"), fallback).toString());
}

bool isInside(const QString& file, const QString& folder)
{
  if (folder.isEmpty())
    return false;
  const QString relative = QDir(folder).relativeFilePath(QFileInfo(file).absoluteFilePath());
  return !relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative);
}

void copyIfMissing(const QString& file, const QString& folder)
{
  if (folder.isEmpty() || !QDir().mkpath(folder))
    return;
  const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
  if (!QFileInfo::exists(target) && QFile::copy(file, target))
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
}

void dialogsNotAvailable(OdEdCommandContext* pCtx)
{
  odqPutLine(pCtx, odqTr("The dialog of this command is not available yet: type its file and name."));
}

} // namespace

void OdqCmd_LineTypesEdit::execute(OdEdCommandContext* pCtx)
{
  if (!getProjectManager())
    throw OdError(OdString::fromQString(odqTr("Project Manager not available!")));
  drawingOrThrow(pCtx);
  dialogsNotAvailable(pCtx);
}

void OdqCmd_LineTypesImport::execute(OdEdCommandContext* pCtx)
{
  OdDbDatabase* pDb = drawingOrThrow(pCtx);
  if (!odqHasTextInput(pCtx)) {
    dialogsNotAvailable(pCtx);
    return;
  }
  const QString file = odqGetString(pCtx, QStringLiteral("LinetypeFile"));
  if (file.isEmpty())
    return;
  OdStringArray lines;
  if (!readTextFileLines(OdString::fromQString(file), lines)) {
    odqPutLine(pCtx, odqTr("The linetype file \"%1\" cannot be read.").arg(file));
    return;
  }
  QStringList available;
  for (const OdString& line : lines)
    if (line.toQString().startsWith(QLatin1Char('*')))
      available.append(splitHeaderLine(line).toQString().trimmed());
  const QString name = moreTypedInput() ? odqGetString(pCtx, QStringLiteral("LinetypeName")) : QString();
  if (name.isEmpty()) {
    odqPutLine(pCtx, odqTr("No linetype name was given; nothing was loaded."));
    return;
  }
  if (!available.contains(name, Qt::CaseInsensitive)) {
    odqPutLine(pCtx, odqTr("The linetype \"%1\" is not in \"%2\".").arg(name, file));
    return;
  }
  // The platform's loader reads UTF-8: the text goes to it as read here,
  // whatever the file's own encoding.
  QTemporaryDir folder;
  QSaveFile copy(folder.filePath(QFileInfo(file).fileName()));
  QStringList text;
  for (const OdString& line : lines)
    text.append(line.toQString());
  if (!folder.isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(text.join(QLatin1Char('\n')).toUtf8()) < 0 ||
      !copy.commit()) {
    odqPutLine(pCtx, odqTr("The linetype file \"%1\" cannot be read.").arg(file));
    return;
  }
  pDb->loadLineTypeFile(OdString::fromQString(name), OdString::fromQString(copy.fileName()), OdDb::kDltReplace,
                        OdDb::kTextFileEncodingDefault);
}

void OdqCmd_PatternsImport::execute(OdEdCommandContext* pCtx)
{
  IkvnApplication* app = getApplication();
  if (app)
    app->setSettingText(QStringLiteral("LastImportedPattern"), QString());
  IkvnProjectManager* projects = getProjectManager();
  if (!projects)
    throw OdError(OdString::fromQString(odqTr("Project Manager not available!")));
  OdDbDatabase* pDb = drawingOrThrow(pCtx);
  IkvnConsole* console = getConsole();
  if (!console || !console->hasTextInputForDatabase(pCtx->baseDatabase())) {
    dialogsNotAvailable(pCtx);
    return;
  }
  QString file = odqGetString(pCtx, QStringLiteral("PatternFile"));
  if (file.isEmpty())
    return;
  // The typed path names the pattern with a further word.
  const QString name = moreTypedInput() ? odqGetString(pCtx, QStringLiteral("PatternName")).toUpper() : QString();
  if (name.isEmpty()) {
    odqPutLine(pCtx, odqTr("No pattern name was given; nothing was imported."));
    return;
  }
  if (!QFileInfo(file).isFile()) {
    odqPutLine(pCtx, odqTr("The pattern file \"%1\" was not found.").arg(file));
    return;
  }
  OdHatchPatternManager& manager = OdHatchPatternManager::instance();
  const OdDb::MeasurementValue measurement = pDb->getMEASUREMENT();
  if (manager.patternNames(OdDbHatch::kCustomDefined, measurement).contains(OdString::fromQString(name)))
    return;
  const QString system = systemFolder(QStringLiteral("Patterns"));
  const QString project = projects->projectPathForDrawing(10, nullptr, true);
  if (!isInside(file, system) && !isInside(file, project)) {
    copyIfMissing(file, system);
    copyIfMissing(file, project);
    if (!project.isEmpty() && QFileInfo::exists(QDir(project).filePath(QFileInfo(file).fileName())))
      file = QDir(project).filePath(QFileInfo(file).fileName());
  }
  OdHatchPattern pattern;
  QString error;
  if (!readPatternByName(file, name, pattern, &error)) {
    odqPutLine(pCtx, odqTr("The pattern was not imported: %1.").arg(error));
    return;
  }
  manager.appendPattern(OdDbHatch::kCustomDefined, OdString::fromQString(name), measurement, pattern);
  if (app)
    app->setSettingText(QStringLiteral("LastImportedPattern"), name);
}
