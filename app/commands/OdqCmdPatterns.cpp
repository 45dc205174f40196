// "linetypes", "linetypesload" and "patternsload". Their dialogs are the
// property dialogs' pages; from typed input they take file and name as words.
#include "OdqAppModule.h"
#include "kvnCommandStrings.h"
#include "OdqCommandSupport.h"
#include "OdqPatternFiles.h"
#include "odqLinetypeImport.h"
#include "odqPatternImport.h"
#include "odqLinetypeManager.h"

#include "IkvnAppSettings.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "OdDbDatabase.h"
#include "OdDbHatch.h"
#include "OdDbLinetypeTable.h"
#include "OdEdUserIO.h"
#include "ConfigurablePropBase.h"
#include "OdDbLayerTable.h"
#include "OdPropContext.h"
#include "OdPropServices.h"
#include "OdqPropertyDialog.h"
#include "OdError.h"

#include <QDir>
#include <QFileDialog>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>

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

} // namespace

bool odqPatternImportDialog(QString& file, QString& name)
{
  if (!getProjectManager())
    throw OdError(OdString::fromQString(odqTr("Project Manager not available!")));
  odqPropServicesOrThrow();
  auto state = std::make_shared<PatternImportState>();
  state->systemFolder = systemTemplateFolder(QStringLiteral("Patterns"));
  state->projectFolder = projectTemplateFolder();
  const bool accepted = odqRunPageDialog(odqTr("Load Hatch Patterns"), createPatternImportPage(state),
                                         QDialogButtonBox::Ok | QDialogButtonBox::Cancel, QSize(600, 600));
  file = accepted ? state->currentFile : QString();
  name = accepted ? state->selectedName : QString();
  return accepted;
}

QString odqLinetypeImportDialog(OdDbDatabase* pDb)
{
  if (!getProjectManager())
    throw OdError(OdString::fromQString(odqTr("Project Manager not available!")));
  odqPropServicesOrThrow();
  auto state = std::make_shared<LinetypeImportState>();
  state->systemFolder = systemTemplateFolder(QStringLiteral("Linetypes"));
  state->projectFolder = projectTemplateFolder();
  readLinetypeHeaders(*state);
  const bool accepted = odqRunPageDialog(odqTr("Line Types Import"), createLinetypeImportPage(state),
                                         QDialogButtonBox::Ok | QDialogButtonBox::Cancel, QSize(600, 600));
  if (accepted && !loadSelectedLinetypes(*state, pDb))
    return odqTr("The linetype file \"%1\" cannot be read.").arg(state->currentFile);
  return QString();
}

void OdqCmd_LineTypesEdit::execute(OdEdCommandContext* pCtx)
{
  if (!getProjectManager())
    throw OdError(OdString::fromQString(odqTr("Project Manager not available!")));
  OdDbDatabase* pDb = drawingOrThrow(pCtx);
  odqPropServicesOrThrow();
  auto state = std::make_shared<LinetypeManagerState>();
  initLinetypeManagerState(*state, pDb);
  const bool accepted = odqRunPageDialog(odqTr("Database Linetypes"), createLinetypeManagerPage(state),
                                         QDialogButtonBox::Ok, QSize(400, 600));
  // The linetype selected on Ok goes to whoever ran the command (the palette's "Add...").
  if (accepted && !state->selected.isNull())
  {
    pCtx->setArbitraryData(OD_T("SelectedLineStyle"), state->selected.get());
    if (IkvnConsole* console = getConsole())
      console->setCommandResult(state->selected->getName());
  }
}

void OdqCmd_LineTypesImport::execute(OdEdCommandContext* pCtx)
{
  OdDbDatabase* pDb = drawingOrThrow(pCtx);
  if (!odqHasTextInput(pCtx)) {
    const QString message = odqLinetypeImportDialog(pDb);
    if (!message.isEmpty())
      odqPutLine(pCtx, message);
    return;
  }
  const QString file = kvnUnquotedWord(odqGetString(pCtx, QStringLiteral("LinetypeFile")));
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
  if (!loadLinetypesFromLines(pDb, file, lines, {name}))
    odqPutLine(pCtx, odqTr("The linetype file \"%1\" cannot be read.").arg(file));
}

void OdqCmd_PatternsImport::execute(OdEdCommandContext* pCtx)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  if (app)
    app->setSettingText(QStringLiteral("LastImportedPattern"), QString());
  IkvnProjectManager* projects = getProjectManager();
  if (!projects)
    throw OdError(OdString::fromQString(odqTr("Project Manager not available!")));
  OdDbDatabase* pDb = drawingOrThrow(pCtx);
  IkvnConsole* console = getConsole();
  QString file;
  QString name;
  if (!console || !console->hasTextInputForDatabase(pCtx->baseDatabase())) {
    if (!odqPatternImportDialog(file, name) || file.isEmpty() || name.isEmpty())
      return;
  } else {
    file = kvnUnquotedWord(odqGetString(pCtx, QStringLiteral("PatternFile")));
    if (file.isEmpty())
      return;
    // The typed path names the pattern with a further word.
    name = moreTypedInput() ? odqGetString(pCtx, QStringLiteral("PatternName")).toUpper() : QString();
    if (name.isEmpty()) {
      odqPutLine(pCtx, odqTr("No pattern name was given; nothing was imported."));
      return;
    }
  }
  if (!QFileInfo(file).isFile()) {
    odqPutLine(pCtx, odqTr("The pattern file \"%1\" was not found.").arg(file));
    return;
  }
  OdHatchPatternManager& manager = OdHatchPatternManager::instance();
  const OdDb::MeasurementValue measurement = pDb->getMEASUREMENT();
  if (manager.patternNames(OdDbHatch::kCustomDefined, measurement).contains(OdString::fromQString(name)))
    return;
  const QString system = systemTemplateFolder(QStringLiteral("Patterns"));
  const QString project = projectTemplateFolder();
  if (!isInsideFolder(file, system) && !isInsideFolder(file, project)) {
    QString error;
    const QString copy = importOutsideFile(file, system, project, &error);
    if (copy.isEmpty()) {
      odqPutLine(pCtx, odqTr("The pattern was not imported: %1").arg(error));
      return;
    }
    file = copy;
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
