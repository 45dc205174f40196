/*
 * Shows two template folders as a tree of .lin files, lists the header lines of the chosen file as
 * rows, and loads the selected linetypes into a drawing database. A LinetypeImportState carries
 * the choices between calls: fillLinetypeImportPage draws from it, and setLinetypeImportValue
 * changes it according to the path of the edited property. Files in the tree are known by their
 * position in a folder, so drawing and resolving both list through suffixFiles. Row numbers index
 * headerLines, so readLinetypeHeaders has to follow a change of currentFile, and the selection is
 * cleared with it.
 */
#include "odqLinetypeImport.h"
#include "kvnTempFolder.h"
#include "odqStatePage.h"

#include "IkvnAppSettings.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "IkvnProjectManager.h"
#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "OdqPatternFiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "kvnTypedFilePath.h"
#include <QMainWindow>
#include <QMessageBox>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

// Limits both the drawn tree and the paths treeChoice accepts. A folder at depth 32 still gets its
// branch, but its contents are not listed.
const int kMaxFolderDepth = 32;

QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }
OdString od(const QString& text) { return OdString::fromQString(text); }

// Sets ok to false both for a file that cannot be opened and for one above the size limit. An
// empty file gives an empty array with ok true, so callers have to test ok and not the bytes.
QByteArray fileBytes(const QString& path, bool* ok)
{
  QFile file(path);
  *ok = file.open(QIODevice::ReadOnly) && file.size() <= kOdqPatternFileMaxBytes;
  return *ok ? file.readAll() : QByteArray();
}

// The name a copy of the file takes in the folder: its own when free or
// when the file there holds the same bytes, else the first free "<stem>_<n>".
QString copyTarget(const QString& folder, const QString& fileName, const QByteArray& bytes)
{
  const QFileInfo info(fileName);
  const QString stem = info.completeBaseName();
  // The stem runs to the last dot: "a.b.lin" splits into "a.b" and ".lin", so its first numbered
  // name is "a.b_2.lin".
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  // Round 1 tries the file's own name, so numbering starts at _2. When the names up to _9999 are
  // taken by other content, the result is empty and the import fails.
  for (int n = 1; n < 10000; ++n)
  {
    const QString name = n == 1 ? fileName : QStringLiteral("%1_%2%3").arg(stem).arg(n).arg(suffix);
    const QString target = QDir(folder).filePath(name);
    const QFileInfo there(target);
    // exists() follows links and is false for a link whose target is gone; without the second test
    // such a name would pass as free.
    if (!there.exists() && !there.isSymLink())
      return target;
    bool ok = false;
    // fileBytes runs before ok is read, as && goes left to right. Testing ok matters when the
    // imported file is empty: an unreadable file also yields an empty array and would otherwise
    // count as equal.
    if (there.isFile() && !there.isSymLink() && fileBytes(target, &ok) == bytes && ok)
      return target;
  }
  return QString();
}

// The copy of the bytes in the folder; empty when it could not be written.
QString copyInto(const QString& folder, const QString& fileName, const QByteArray& bytes)
{
  if (folder.isEmpty() || !QDir().mkpath(folder))
    return QString();
  const QString target = copyTarget(folder, fileName, bytes);
  if (target.isEmpty())
    return QString();
  // copyTarget answers an existing path only when its bytes match, so there is nothing left to
  // write.
  if (QFileInfo::exists(target))
    return target;
  // QSaveFile writes to a temporary file and puts it under the target name at commit(), so a
  // failed write leaves no half-written linetype file in the folder.
  QSaveFile copy(target);
  if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit())
    return QString();
  return target;
}

// Answers true even when the path resolves to nothing: the click counts as handled and the state
// stays as it was.
bool treeValue(LinetypeImportState& state, const QString& base, const QString& rest, OdPropSource::Action_t& action)
{
  const QString chosen = treeChoice(base, rest, QStringLiteral(".lin"));
  if (chosen.isEmpty())
    return true;
  // Compared before currentFile is overwritten. Choosing the same entry again still rereads the
  // headers and clears the selection, but leaves the action alone.
  const bool changed = chosen != state.currentFile;
  state.currentFile = chosen;
  state.selection.clear();
  readLinetypeHeaders(state);
  if (changed)
    action = OdPropSource::Action_t(12);
  return true;
}

void rowClick(LinetypeImportState& state, int i)
{
  // The state's own source of keys goes first, so a caller can supply the modifiers without a real
  // keyboard.
  const Qt::KeyboardModifiers keys = state.modifiers ? state.modifiers() : QApplication::keyboardModifiers();
  state.currentRow = i;
  if (keys & Qt::ControlModifier)
  {
    // erase() returns how many entries it removed; 0 means the row was not selected, so the click
    // adds it.
    if (!state.selection.erase(i))
      state.selection.insert(i);
    return;
  }
  if (!(keys & Qt::ShiftModifier))
  {
    state.selection = {i};
    return;
  }
  if (state.selection.empty())
  {
    state.selection.insert(i);
    return;
  }
  // The set is ordered, so its ends are the lowest and highest selected rows. With {3, 5}
  // selected, Shift on 8 adds 5 to 8 and gives {3, 5, 6, 7, 8}; Shift on 1 adds 1 to 3. A click
  // between the ends leaves the set unchanged.
  const int low = *state.selection.begin();
  const int high = *state.selection.rbegin();
  if (i < low)
    for (int r = i; r <= low; ++r)
      state.selection.insert(r);
  else if (i > high)
    for (int r = high; r <= i; ++r)
      state.selection.insert(r);
}

// Dispatches on the property path. True means the path belongs to this page, even when nothing
// changed.
bool setValue(LinetypeImportState& state, const QString& path, const QString& value, OdPropSource::Action_t& action)
{
  // Tree items and rows react only to this value; other values on them are accepted without
  // effect. The Import button does not look at the value.
  const bool choose = value == QLatin1String("<setCurrent>");
  if (path == QLatin1String("Dialog/Files/Import"))
  {
    const QString copy =
      askAndImportOutsideFile(state.askFile, tr("Select lin file to import"), QStringLiteral("*.lin"),
                              state.systemFolder, state.projectFolder, tr("Line Types Import"));
    // Empty covers a cancelled dialog as well as a failed copy. A failure has already been
    // reported, so the current file and the selection simply stay.
    if (copy.isEmpty())
      return true;
    state.currentFile = copy;
    state.selection.clear();
    readLinetypeHeaders(state);
    action = OdPropSource::Action_t(12);
    return true;
  }
  QString folder, rest;
  if (importTreeItem(path, state.projectFolder, state.systemFolder, folder, rest))
    return !choose || treeValue(state, folder, rest, action);
  const QString rows = QStringLiteral("Dialog/LineStyles/FileLineTypes/Row.");
  const int at = path.indexOf(rows);
  if (at >= 0)
  {
    if (!choose)
      return true;
    bool ok = false;
    // Takes the number up to the next slash, so a click on a cell such as "Row.7/Name" counts as a
    // click on row 7.
    const int i = path.mid(at + rows.size()).section(QLatin1Char('/'), 0, 0).toInt(&ok);
    if (ok && i >= 0 && i < state.headerCount)
      rowClick(state, i);
    return true;
  }
  // importTreeItem needs a slash after the branch name, so a click on one of the two top branches
  // arrives here and is accepted without choosing anything.
  return isImportTreePath(path);
}

} // namespace

QString systemTemplateFolder(const QString& kind)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  if (!app)
    return QString();
  // The default contains a path variable, so it goes through the same expansion as a stored value.
  const QString fallback =
    QStringLiteral("%UserProfile%/") + app->applicationName() + QStringLiteral("/Templates/") + kind;
  return app->expandPathVariables(
    app->settings().value(QStringLiteral("project_manager/vars/templatesFolder"), fallback).toString());
}

QString projectTemplateFolder()
{
  IkvnProjectManager* projects = getProjectManager();
  return projects ? projects->projectPathForKind(10, QString(), true) : QString();
}

void readLinetypeHeaders(LinetypeImportState& state)
{
  // Cleared first, so a folder, a missing file or an unreadable one ends with no rows. Row i is
  // the i-th line starting with '*', not the i-th line of the file.
  state.headerLines.clear();
  OdStringArray lines;
  if (!state.currentFile.isEmpty() && QFileInfo(state.currentFile).isFile() &&
      readTextFileLines(od(state.currentFile), lines))
    for (const OdString& line : lines)
      if (line.toQString().startsWith(QLatin1Char('*')))
        state.headerLines.append(line.toQString());
  state.headerCount = state.headerLines.size();
}

QFileInfoList suffixFiles(const QString& folder, const QString& suffix)
{
  // QDir takes an empty path as the working directory; without this test an unset folder would
  // list unrelated files.
  if (folder.isEmpty())
    return QFileInfoList();
  return QDir(folder).entryInfoList({QStringLiteral("*") + suffix}, QDir::Files | QDir::NoSymLinks,
                                    QDir::Name | QDir::IgnoreCase);
}

void addFileFolder(OdPropContext& parent, const QString& name, const QString& visibleName, const QString& folder,
                   const QString& suffix, const QString& currentFile, int depth)
{
  const QString path = QDir(folder).absolutePath();
  OdPropContext branch = parent.addCategory(od(name));
  branch.setVisibleName(od(visibleName))
    .setIsCurrent(currentFile == path)
    .setExpanded(!folder.isEmpty() && currentFile.startsWith(path));
  // An unset folder still gets its branch, only without contents.
  if (folder.isEmpty() || depth >= kMaxFolderDepth)
    return;
  const QDir dir(path);
  for (const QFileInfo& sub :
       dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase))
    addFileFolder(branch, sub.fileName(), sub.fileName(), sub.absoluteFilePath(), suffix, currentFile, depth + 1);
  const QFileInfoList files = suffixFiles(path, suffix);
  // k is the index in suffixFiles and becomes the property's name, which treeChoice looks up
  // later. A skipped file must therefore not shift the numbers of those after it.
  for (int k = 0; k < files.size(); ++k)
  {
    const QString fileName = files.at(k).fileName();
    if (!fileName.endsWith(suffix, Qt::CaseInsensitive))
      continue;
    QString label = fileName;
    label.remove(suffix, Qt::CaseInsensitive);
    const QString absolute = files.at(k).absoluteFilePath();
    branch.addProperty(od(QString::number(k)), od(label), OD_T("label"))
      .setDisabled()
      .setVisibleName(od(label))
      .attr(OD_T("Comment"), od(absolute))
      .setIsCurrent(currentFile == absolute);
  }
}

void addLinetypeFileFolder(const QString& name, const QString& visibleName, const QString& folder,
                           OdPropContext& parent, const QString& suffix, const QString& currentFile)
{
  addFileFolder(parent, name, visibleName, folder, suffix, currentFile);
}

// Tries the path as a folder first, then reads the last part as a file number counted from 0. If
// "sub" holds a.lin and b.lin, "sub/1" gives b.lin and "sub/2" gives an empty string.
QString treeChoice(const QString& base, const QString& rest, const QString& suffix)
{
  if (base.isEmpty())
    return QString();
  const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // Dot parts could lead out of the base, so they are refused. The length limit leaves one part
  // for the file number beyond the allowed folder levels.
  if (parts.isEmpty() || parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral(".")) ||
      parts.size() > kMaxFolderDepth + 1)
    return QString();
  const QDir root(base);
  const QFileInfo folder(root.filePath(parts.join(QLatin1Char('/'))));
  if (folder.isDir() && !folder.isSymLink())
    return folder.absoluteFilePath();
  bool ok = false;
  const int k = parts.last().toInt(&ok);
  if (!ok || k < 0)
    return QString();
  // For a file directly in the base, such as "3", no parts remain and the base itself is listed.
  const QString sub = parts.mid(0, parts.size() - 1).join(QLatin1Char('/'));
  const QFileInfoList files = suffixFiles(sub.isEmpty() ? root.absolutePath() : root.filePath(sub), suffix);
  return k < files.size() ? files.at(k).absoluteFilePath() : QString();
}

bool isInsideFolder(const QString& file, const QString& folder)
{
  if (folder.isEmpty())
    return false;
  // For the folder /t/lin, the file /t/other/a.lin becomes "../other/a.lin" and is outside. The
  // result stays absolute when no relative path exists, as between two Windows drives.
  const QString relative = QDir(folder).relativeFilePath(QFileInfo(file).absoluteFilePath());
  return !relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative);
}

QString askAndImportOutsideFile(const std::function<QString()>& askFile, const QString& dialogTitle,
                                const QString& filter, const QString& systemFolder, const QString& projectFolder,
                                const QString& refusalTitle)
{
  QString file;
  // Three sources in order: the caller's function, a typed path, then the file dialog, which opens
  // only when kvnDialogTypedFilePath answers false.
  if (askFile)
    file = askFile();
  else if (!kvnDialogTypedFilePath(dialogTitle, file))
  {
    IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
    file = QFileDialog::getOpenFileName(app ? app->mainWindow() : nullptr, dialogTitle, QString(), filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
  }
  // A file that already lies in one of the folders ends quietly, just like a cancelled dialog.
  if (file.isEmpty() || !QFileInfo(file).isFile() || isInsideFolder(file, systemFolder) ||
      isInsideFolder(file, projectFolder))
    return QString();
  QString error;
  const QString copy = importOutsideFile(file, systemFolder, projectFolder, &error);
  if (copy.isEmpty())
    if (IkvnMessages* app = kvnFindService<IkvnMessages>())
      app->messageBox(refusalTitle, error, QString(), QString(), QMessageBox::Critical, QMessageBox::Ok, -1);
  return copy;
}

QString importOutsideFile(const QString& file, const QString& systemFolder, const QString& projectFolder,
                          QString* error)
{
  bool ok = false;
  // Read once before copying, so both folders receive the same content.
  const QByteArray bytes = fileBytes(file, &ok);
  const QString name = QFileInfo(file).fileName();
  if (!ok)
  {
    if (error)
      *error = tr("The file \"%1\" cannot be read.").arg(file);
    return QString();
  }
  QString current;
  // The system folder comes first so that current ends as the project copy. The names are found
  // separately: if only the system folder holds a different dash.lin, it gets dash_2.lin while the
  // project gets dash.lin. When the project copy fails, the system copy remains, and a retry finds
  // its bytes equal and reuses it.
  for (const QString& folder : {systemFolder, projectFolder})
  {
    if (folder.isEmpty())
      continue;
    const QString copy = copyInto(folder, name, bytes);
    if (copy.isEmpty())
    {
      if (error)
        *error = tr("The file \"%1\" could not be copied into \"%2\".").arg(file, folder);
      return QString();
    }
    current = copy;
  }
  // Failed copies have returned by now, so an empty path here means that both folders were unset.
  if (current.isEmpty() && error)
    *error = tr("There is no folder to import \"%1\" into.").arg(file);
  return current;
}

OdPropContext addImportFileSide(OdPropContext& root, const std::function<void(OdPropContext& tree)>& addBranches)
{
  // The names given here and below form the paths that setValue, importTreeItem and
  // isImportTreePath compare as text; a renamed node has to be changed there too.
  OdPropContext dialog = root.addCategory(OD_T("Dialog"));
  dialog.setVisibleName(OdString()).setLayout(1).setExpandable(false).setFixedSize(false);
  OdPropContext files = dialog.addCategory(OD_T("Files"));
  files.setVisibleName(OdString()).setExpandable(false).setFixedHeight(false).setFixedWidth(true);
  OdPropContext tree = files.addProperty(OD_T("TreeView"), OdString(), OD_T("tree"));
  tree.setFixedHeight(false);
  // Called before the button is added, so the tree comes first in the category.
  addBranches(tree);
  files.addProperty(OD_T("Import"), OdString(), OD_T("button"))
    .setVisibleName(od(tr("Import External File")))
    .setFixedHeight(true);
  return dialog;
}

void addImportCurrentFile(OdPropContext& details, const QString& currentFile)
{
  details.addProperty(OD_T("CurrentFile"), od(tr("Current") + QStringLiteral(": ") + currentFile), OD_T("label"))
    .setDisabled()
    .setFixedHeight(true);
}

bool importTreeItem(const QString& path, const QString& projectFolder, const QString& systemFolder, QString& folder,
                    QString& rest)
{
  // The table holds references to the caller's strings and lives only during this call. folder and
  // rest are written only when the answer is true.
  const struct
  {
    const char* prefix;
    const QString& folder;
  } trees[] = {{"Dialog/Files/TreeView/ProjectFiles/", projectFolder},
               {"Dialog/Files/TreeView/SystemFiles/", systemFolder}};
  for (const auto& tree : trees)
  {
    const int at = path.indexOf(QLatin1String(tree.prefix));
    if (at < 0)
      continue;
    folder = tree.folder;
    // "Dialog/Files/TreeView/SystemFiles/iso/2" gives the system folder and "iso/2", the form
    // treeChoice expects.
    rest = path.mid(at + int(qstrlen(tree.prefix)));
    return true;
  }
  return false;
}

bool isImportTreePath(const QString& path)
{
  return path.contains(QLatin1String("Dialog/Files/TreeView/ProjectFiles")) ||
         path.contains(QLatin1String("Dialog/Files/TreeView/SystemFiles"));
}

bool fillLinetypeImportPage(LinetypeImportState& state, OdPropContext& root)
{
  OdPropContext dialog = addImportFileSide(root, [&](OdPropContext& tree) {
    addLinetypeFileFolder(QStringLiteral("ProjectFiles"), tr("Project Linetypes"), state.projectFolder, tree,
                          QStringLiteral(".lin"), state.currentFile);
    addLinetypeFileFolder(QStringLiteral("SystemFiles"), tr("System Linetypes"), state.systemFolder, tree,
                          QStringLiteral(".lin"), state.currentFile);
  });
  OdPropContext styles = dialog.addCategory(OD_T("LineStyles"));
  styles.setVisibleName(OdString()).setExpandable(false);
  addImportCurrentFile(styles, state.currentFile);
  OdPropContext grid = styles.addProperty(OD_T("FileLineTypes"), OdString(), OD_T("grid"));
  for (int i = 0; i < state.headerCount && i < state.headerLines.size(); ++i)
  {
    OdString name, description;
    splitHeaderLine(od(state.headerLines.at(i)), &name, &description);
    // A header without a name gets no row, but i still counts it, so Row.i keeps matching
    // headerLines and the selection.
    if (name.isEmpty())
      continue;
    QString shown = description.toQString();
    // With the default width of 60, a description of 75 characters shows its first 60 and "...".
    if (shown.size() >= state.descriptionWidth)
      shown = shown.left(state.descriptionWidth) + QStringLiteral("...");
    OdPropContext row = grid.addProperty(od(QStringLiteral("Row.%1").arg(i)), OdString(), OD_T("row"));
    row.attr(OD_T("SubEntPath"), od(QStringLiteral("0_0_%1").arg(i))).setIsCurrent(i == state.currentRow);
    row.addProperty(OD_T("Name"), name, OD_T("string")).setVisibleName(od(tr("Name"))).setDisabled();
    row.addProperty(OD_T("Comments"), od(shown), OD_T("string")).setVisibleName(od(tr("Description"))).setDisabled();
    row.addProperty(OD_T("Selected"), state.selection.count(i) ? OD_T("true") : OD_T("false"), OD_T("bool"))
      .setVisibleName(od(tr("Selected")))
      .setDisabled();
  }
  return true;
}

bool setLinetypeImportValue(LinetypeImportState& state, const OdString& path, const OdString& value,
                            OdPropSource::Action_t& action)
{
  return setValue(state, path.toQString(), value.toQString(), action);
}

// The page works on the caller's state object, which is how loadSelectedLinetypes later sees the
// rows chosen in the dialog.
ConfigurablePropBasePtr createLinetypeImportPage(const std::shared_ptr<LinetypeImportState>& state)
{
  return odqCreateStatePage(state, &fillLinetypeImportPage, &setLinetypeImportValue);
}

bool loadLinetypesFromLines(OdDbDatabase* pDb, const QString& file, const OdStringArray& lines,
                            const QStringList& names)
{
  // The platform's loader reads UTF-8: the lines go to it as decoded here,
  // whatever the file's own encoding.
  QTemporaryDir folder(kvnRunTemporaryTemplate());
  // The temporary folder is deleted with its contents when this function returns, so the loading
  // has to happen inside it. pDb must not be null here; loadSelectedLinetypes checks it
  // beforehand.
  QSaveFile copy(folder.filePath(QFileInfo(file).fileName()));
  QStringList text;
  for (const OdString& line : lines)
    text.append(line.toQString());
  // The conditions run in order, and the file exists under its final name only after commit(),
  // which must therefore precede the loader's calls.
  if (!folder.isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(text.join(QLatin1Char('\n')).toUtf8()) < 0 ||
      !copy.commit())
    return false;
  for (const QString& name : names)
    if (!name.isEmpty())
      pDb->loadLineTypeFile(od(name), od(copy.fileName()), OdDb::kDltReplace, OdDb::kTextFileEncodingDefault);
  return true;
}

bool loadSelectedLinetypes(const LinetypeImportState& state, OdDbDatabase* pDb)
{
  // Having nothing to load counts as success; false is kept for a file that cannot be read or a
  // temporary copy that cannot be written.
  if (!pDb || state.currentFile.isEmpty() || state.selection.empty())
    return true;
  OdStringArray lines;
  if (!readTextFileLines(od(state.currentFile), lines))
    return false;
  QStringList names;
  for (int row : state.selection)
    if (row >= 0 && row < state.headerLines.size())
      names << splitHeaderLine(od(state.headerLines.at(row))).toQString();
  return loadLinetypesFromLines(pDb, state.currentFile, lines, names);
}
