/*
 * Shows two folders of pattern files as a tree and keeps one chosen pattern in a
 * PatternImportState shared with the caller. Each fill lists the folders again and reads their
 * files, so the tree follows the disk, while the details come from the state. A click arrives as a
 * path of labels, is resolved back to a folder, a file or a pattern, and changes the state; an
 * action code is then set. The fill and the click handler agree only through those labels, so both
 * must build them in the same way.
 */
#include "odqPatternImport.h"
#include "odqStatePage.h"

#include "odqLinetypeImport.h"

#include "OdPropContext.h"
#include "OdqPatternFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>

namespace {

// Bounds the recursion of the tree and also the length of a clicked path, where two more parts are
// allowed for the file and the pattern below the deepest folder.
const int kMaxFolderDepth = 32;
const QString kSuffix = QStringLiteral(".pat");

QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }
OdString od(const QString& text) { return OdString::fromQString(text); }

// Tree labels and the lookup of a clicked label both come from here, so a change keeps clicks
// working only if it serves both. "Brick.PAT" gives "Brick".
QString stem(const QString& fileName)
{
  QString label = fileName;
  label.remove(kSuffix, Qt::CaseInsensitive);
  return label;
}

// The pattern file of the folder whose name without the suffix is the label.
QString fileOfLabel(const QString& folder, const QString& label)
{
  for (const QFileInfo& info : suffixFiles(folder, kSuffix))
    if (stem(info.fileName()) == label)
      return info.absoluteFilePath();
  return QString();
}

// The file is stored first because loadPatternFileNames reads its path from the state.
void choose(PatternImportState& state, const QString& file, const QString& pattern)
{
  state.currentFile = file;
  loadPatternFileNames(state);
  // The pattern clicked when the path names one of the file, else the first.
  int at = state.names.indexOf(pattern);
  // With names A and B, asking for B gives 1, while asking for C gives -1 and then 0. A file
  // without patterns stays at -1 and clears the selected name and description.
  if (at < 0)
    at = state.names.isEmpty() ? -1 : 0;
  state.selectedName = at < 0 ? QString() : state.names.at(at);
  state.selectedDescription = at < 0 ? QString() : state.descriptions.value(at);
}

// Returns true on every way out, since the path is the page's own. The action changes only when a
// folder or a file was found, so a stale click leaves the page as it is.
bool treeValue(PatternImportState& state, const QString& base, const QString& rest, OdPropSource::Action_t& action)
{
  const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // The parts are joined to the base folder below, and a ".." among them would lead out of it.
  if (base.isEmpty() || parts.isEmpty() || parts.contains(QStringLiteral("..")) ||
      parts.contains(QStringLiteral(".")) || parts.size() > kMaxFolderDepth + 2)
    return true;
  const QDir root(base);
  const QFileInfo folder(root.filePath(parts.join(QLatin1Char('/'))));
  // Folders are tried before files, so a folder wins over a file with the same label. Links are
  // passed over here as they are in the tree.
  if (folder.isDir() && !folder.isSymLink())
  {
    // currentFile holds a folder path in this case. The empty selected name is what makes the fill
    // mark the folder's row as current.
    state.currentFile = folder.absoluteFilePath();
    state.names.clear();
    state.descriptions.clear();
    state.selectedName.clear();
    state.selectedDescription.clear();
    action = OdPropSource::Action_t(12);
    return true;
  }
  // A file element, a file category, or a pattern of a file category.
  const QString parent = parts.mid(0, parts.size() - 1).join(QLatin1Char('/'));
  // For "Metal/steel/GRID" the label GRID is first sought in Metal/steel. When that finds no file,
  // the label steel is sought in Metal and GRID becomes the pattern.
  QString file = fileOfLabel(parent.isEmpty() ? root.absolutePath() : root.filePath(parent), parts.last());
  QString pattern;
  if (file.isEmpty() && parts.size() >= 2)
  {
    const QString grand = parts.mid(0, parts.size() - 2).join(QLatin1Char('/'));
    file = fileOfLabel(grand.isEmpty() ? root.absolutePath() : root.filePath(grand), parts.at(parts.size() - 2));
    pattern = parts.last();
  }
  if (file.isEmpty())
    return true;
  choose(state, file, pattern);
  action = OdPropSource::Action_t(12);
  return true;
}

// True means the path belongs to the page, even if nothing changed.
bool setValue(PatternImportState& state, const QString& path, const QString& value, OdPropSource::Action_t& action)
{
  if (path == QLatin1String("Dialog/Files/Import"))
  {
    const QString copy =
      askAndImportOutsideFile(state.askFile, tr("Select pat file to import"), QStringLiteral("*.pat"),
                              state.systemFolder, state.projectFolder, tr("Load Hatch Patterns"));
    if (copy.isEmpty())
      return true;
    // The imported file's first pattern is chosen.
    choose(state, copy, QString());
    action = OdPropSource::Action_t(12);
    return true;
  }
  QString folder, rest;
  // Tree rows react to "<setCurrent>" alone; another value is accepted without effect.
  if (importTreeItem(path, state.projectFolder, state.systemFolder, folder, rest))
    return value != QLatin1String("<setCurrent>") || treeValue(state, folder, rest, action);
  return isImportTreePath(path);
}

} // namespace

void loadPatternFileNames(PatternImportState& state)
{
  // An empty or vanished path keeps the lists as they were, whereas an existing folder empties
  // them.
  if (state.currentFile.isEmpty() || !QFileInfo::exists(state.currentFile))
    return;
  state.names.clear();
  state.descriptions.clear();
  if (QFileInfo(state.currentFile).isFile())
    readPatternNames(state.currentFile, state.names, state.descriptions);
}

void addPatternFileFolder(const QString& name, const QString& visibleName, const QString& folder,
                          OdPropContext& parent, const QString& suffix, const PatternImportState& state, int depth)
{
  const QString path = QDir(folder).absolutePath();
  const bool expanded = !folder.isEmpty() && state.currentFile.startsWith(path);
  OdPropContext branch = parent.addCategory(od(name));
  branch.setVisibleName(od(visibleName))
    .setIsCurrent(state.currentFile == path && state.selectedName.isEmpty())
    .setExpanded(expanded);
  // An absent folder still gets its branch. Stopping here matters because QDir turns an empty path
  // into the working directory, which would be listed instead.
  if (folder.isEmpty() || depth >= kMaxFolderDepth)
    return;
  // Leaving out links keeps the recursion from following a loop of folders.
  for (const QFileInfo& sub : QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                       QDir::Name | QDir::IgnoreCase))
    addPatternFileFolder(sub.fileName(), sub.fileName(), sub.absoluteFilePath(), branch, suffix, state, depth + 1);
  for (const QFileInfo& info : suffixFiles(path, suffix))
  {
    if (!info.fileName().endsWith(suffix, Qt::CaseInsensitive))
      continue;
    QStringList names, descriptions;
    readPatternNames(info.absoluteFilePath(), names, descriptions);
    if (names.isEmpty())
      continue;
    const QString absolute = info.absoluteFilePath();
    const QString label = stem(info.fileName());
    // The row's value is the path with bars for slashes, then the pattern: "C:/pat/steel.pat" and
    // GRID give "C:|pat|steel.pat|GRID".
    QString key = absolute;
    key.replace(QLatin1Char('/'), QLatin1Char('|')).replace(QLatin1Char('\\'), QLatin1Char('|'));
    const bool current = state.currentFile == absolute;
    auto addPattern = [&](OdPropContext& under, const QString& element, const QString& pattern) {
      under.addProperty(od(element), od(key + QLatin1Char('|') + pattern), OD_T("label"))
        .setVisibleName(od(pattern))
        .setDisabled()
        .attr(OD_T("Comment"), od(tr("Pattern %1 from file: %2").arg(pattern, absolute)))
        .setIsCurrent(current && state.selectedName == pattern);
    };
    // A click on this row names only the file, so treeValue passes no pattern and choose takes the
    // first, which is the only one.
    if (names.size() == 1)
    {
      addPattern(branch, label, names.first());
      continue;
    }
    OdPropContext file = branch.addCategory(od(label));
    file.setVisibleName(od(label)).setIsCurrent(current && state.selectedName.isEmpty()).setExpanded(expanded);
    for (const QString& pattern : names)
      addPattern(file, pattern, pattern);
  }
}

bool fillPatternImportPage(PatternImportState& state, OdPropContext& root)
{
  OdPropContext dialog = addImportFileSide(root, [&](OdPropContext& tree) {
    addPatternFileFolder(QStringLiteral("ProjectFiles"), tr("Project Patterns"), state.projectFolder, tree, kSuffix,
                         state);
    addPatternFileFolder(QStringLiteral("SystemFiles"), tr("System Patterns"), state.systemFolder, tree, kSuffix,
                         state);
  });
  OdPropContext details = dialog.addCategory(OD_T("Pattern Files"));
  details.setVisibleName(OdString()).setExpandable(false);
  addImportCurrentFile(details, state.currentFile);
  details.addProperty(OD_T("PatternName"), od(state.selectedName), OD_T("string"))
    .setDisabled()
    .setVisibleName(od(tr("Name")))
    .setFixedHeight(true);
  details.addProperty(OD_T("PatternDesc"), od(state.selectedDescription), OD_T("string"))
    .setDisabled()
    .setVisibleName(od(tr("Description")))
    .setFixedHeight(true);
  QString image;
  // currentFile may be a folder, which has no preview.
  if (!state.selectedName.isEmpty() && QFileInfo(state.currentFile).isFile())
  {
    // A picture lying beside the file is preferred, such as "steel.pat_GRID_256.jpg" for GRID. A
    // slash in the pattern name would make this a path into another folder, so such names go
    // straight to patternPreviewImage.
    image = QStringLiteral("%1_%2_256.jpg").arg(state.currentFile, state.selectedName);
    if (state.selectedName.contains(QLatin1Char('/')) || !QFileInfo(image).isFile())
      image = patternPreviewImage(state.currentFile, state.selectedName, 256);
  }
  details.addProperty(OD_T("PatternImage"), od(image), OD_T("image"))
    .setDisabled()
    .attr(OD_T("Image"), od(image))
    .setFixedWidth(true)
    .setVisibleName(od(tr("Description")))
    .setFixedHeight(true);
  return true;
}

bool setPatternImportValue(PatternImportState& state, const OdString& path, const OdString& value,
                           OdPropSource::Action_t& action)
{
  return setValue(state, path.toQString(), value.toQString(), action);
}

ConfigurablePropBasePtr createPatternImportPage(const std::shared_ptr<PatternImportState>& state)
{
  return odqCreateStatePage(state, &fillPatternImportPage, &setPatternImportValue);
}
