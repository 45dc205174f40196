// "linetypes", "linetypesload" and "patternsload". Their dialogs are the
// property dialogs' pages; from typed input they take file and name as words.
#include "OdqAppModule.h"
#include "OdqCommandSupport.h"
#include "OdqPatternFiles.h"
#include "odqLinetypeImport.h"
#include "odqLinetypeManager.h"

#include "IkvnApplication.h"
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

void copyIfMissing(const QString& file, const QString& folder)
{
  if (folder.isEmpty() || !QDir().mkpath(folder))
    return;
  const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
  if (!QFileInfo::exists(target) && QFile::copy(file, target))
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
}


// A text row the user reads but does not edit.
void addReadOnlyText(OdPropContext& parent, const OdChar* name, const OdString& value)
{
  parent.addProperty(name, value, OD_T("string")).attr(OD_T("ReadOnly"), OD_T("true"));
}

// The files of a folder with a suffix, by name.
QStringList filesOf(const QString& folder, const QString& suffix)
{
  QStringList files;
  if (folder.isEmpty())
    return files;
  for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.") + suffix}, QDir::Files, QDir::Name))
    files << info.absoluteFilePath();
  return files;
}

// The ".suffix" files of the system and project folders as the two trees of
// an import page, and the file a tree row names.
struct FolderTrees
{
  QString systemFolder;
  QString projectFolder;
  QString suffix;

  QStringList systemFiles() const { return filesOf(systemFolder, suffix); }
  QStringList projectFiles() const { return filesOf(projectFolder, suffix); }

  static void addFiles(OdPropContext& parent, const char* name, const QStringList& files)
  {
    OdPropContext tree = parent.addProperty(OdString::fromQString(QLatin1String(name)), OdString(), OD_T("tree"));
    for (int i = 0; i < files.size(); ++i)
      tree.addProperty(OdString::fromQString(QStringLiteral("File.%1").arg(i)),
                       OdString::fromQString(QFileInfo(files.at(i)).fileName()), OD_T("string"))
        .setVisibleName(OdString::fromQString(QFileInfo(files.at(i)).fileName()));
  }
  // "Dialog/Files" with the two trees and the button for another file.
  void fill(OdPropContext& dialog) const
  {
    OdPropContext files = dialog.addCategory(OD_T("Files"));
    OdPropContext trees = files.addCategory(OD_T("TreeView"));
    addFiles(trees, "SystemFiles", systemFiles());
    addFiles(trees, "ProjectFiles", projectFiles());
    files.addProperty(OD_T("Import"), OdString(), OD_T("button"))
      .attr(OD_T("ButtonText"), OdString::fromQString(odqTr("Other file...")));
  }
  // The file of a tree row or of the chooser; empty when the path is none of them.
  QString fileOf(const QString& path, const QString& chooserTitle, const QString& chooserFilter) const
  {
    for (const auto& tree : {std::make_pair(QStringLiteral("SystemFiles"), systemFiles()),
                             std::make_pair(QStringLiteral("ProjectFiles"), projectFiles())})
    {
      const QString prefix = QStringLiteral("Dialog/Files/TreeView/") + tree.first + QStringLiteral("/File.");
      if (path.startsWith(prefix))
      {
        bool ok = false;
        const int i = path.mid(prefix.size()).toInt(&ok);
        return ok && i >= 0 && i < tree.second.size() ? tree.second.at(i) : QString();
      }
    }
    if (path == QLatin1String("Dialog/Files/Import"))
    {
      QFileDialog chooser(nullptr, chooserTitle, systemFolder, chooserFilter);
      chooser.setOption(QFileDialog::DontUseNativeDialog);
      chooser.setFileMode(QFileDialog::ExistingFile);
      if (execDialog(&chooser) == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        return chooser.selectedFiles().first();
    }
    return QString();
  }
};

// What the page of "patternsload" works on while its dialog is open.
struct PatternImportPage
{
  FolderTrees trees;
  QString file;
  QString name;
  QStringList names;
  QStringList descriptions;

  bool fill(OdPropContext& root) const
  {
    OdPropContext dialog = root.addCategory(OD_T("Dialog"));
    trees.fill(dialog);
    addReadOnlyText(root, OD_T("CurrentFile"), OdString::fromQString(file));
    root.addProperty(OD_T("PatternName"), OdString::fromQString(name), OD_T("string"));
    OdPropContext grid = root.addProperty(OD_T("PatternDesc"), OdString(), OD_T("grid"));
    for (int i = 0; i < names.size(); ++i)
    {
      OdPropContext row = grid.addCategory(OdString::fromQString(QStringLiteral("Row.%1").arg(i)));
      row.setIsCurrent(names.at(i) == name);
      addReadOnlyText(row, OD_T("Name"), OdString::fromQString(names.at(i)));
      addReadOnlyText(row, OD_T("Description"), OdString::fromQString(descriptions.value(i)));
    }
    const int chosen = names.indexOf(name);
    addReadOnlyText(root, OD_T("Description"), OdString::fromQString(descriptions.value(chosen)));
    // The chosen pattern's picture, drawn once beside its file.
    const QString preview = chosen < 0 ? QString() : patternPreviewImage(file, name, 128);
    if (!preview.isEmpty())
      root.addProperty(OD_T("PatternImage"), OdString::fromQString(preview), OD_T("image"));
    return true;
  }

  bool set(const QString& path, const QString& value, OdPropSource::Action_t& action)
  {
    action |= OdPropSource::kRefreshSource;
    if (path.startsWith(QLatin1String("Dialog/Files/")))
    {
      const QString chosen = trees.fileOf(path, odqTr("Pattern file"), odqTr("Pattern files (*.pat)"));
      if (chosen.isEmpty())
        return false;
      file = chosen;
      name.clear();
      readPatternNames(file, names, descriptions);
      return true;
    }
    if (path.startsWith(QLatin1String("PatternDesc/Row.")))
    {
      bool ok = false;
      const int row = path.mid(16).section(QLatin1Char('/'), 0, 0).toInt(&ok);
      if (!ok || row < 0 || row >= names.size())
        return false;
      name = names.at(row);
      return true;
    }
    if (path == QLatin1String("PatternName"))
    {
      name = value.trimmed().toUpper();
      return true;
    }
    return false;
  }
};

} // namespace

bool odqPatternImportDialog(QString& file, QString& name)
{
  IkvnProjectManager* projects = getProjectManager();
  if (!projects)
    throw OdError(OdString::fromQString(odqTr("Project Manager not available!")));
  odqPropServicesOrThrow();
  auto page = std::make_shared<PatternImportPage>();
  page->trees = {systemTemplateFolder(QStringLiteral("Patterns")), projects->projectPathForDrawing(10, nullptr, true),
                 QStringLiteral("pat")};
  const bool accepted = odqRunPageDialog(odqTr("Load Hatch Patterns"), odqPageSource(odqTr("Patterns"), page),
                                         QDialogButtonBox::Ok | QDialogButtonBox::Cancel, QSize(600, 600));
  file = accepted ? page->file : QString();
  name = accepted ? page->name : QString();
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
  if (!loadLinetypesFromLines(pDb, file, lines, {name}))
    odqPutLine(pCtx, odqTr("The linetype file \"%1\" cannot be read.").arg(file));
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
  QString file;
  QString name;
  if (!console || !console->hasTextInputForDatabase(pCtx->baseDatabase())) {
    if (!odqPatternImportDialog(file, name) || file.isEmpty() || name.isEmpty())
      return;
  } else {
    file = odqGetString(pCtx, QStringLiteral("PatternFile"));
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
  const QString project = projects->projectPathForDrawing(10, nullptr, true);
  if (!isInsideFolder(file, system) && !isInsideFolder(file, project)) {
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
