/*
 * Asks the user for one file and, when places are given, keeps the choice inside those folders.
 * selectFile sets up a Qt file dialog, ties a kvnProjectFileDialog guard to its signals, runs it
 * and checks the result once more. The guard remembers the last good folder in m_lastValid:
 * folderEntered either updates it or sends the dialog back to it, while nameProjectPlaces marks
 * project folders in the side bar. Folders are compared through resolvedPath, so a link and its
 * target count as one folder.
 */
#include "kvnProjectFileDialog.h"

#include "IkvnProjectManager.h"
#include "kvnFileDialogView.h"
#include "kvnProjectFilesModel.h"

#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QSet>

namespace {

// Starts out empty, and selectFile then runs the dialog itself; a handler that has been set is
// called in place of exec and its result is read as the dialog's answer.
kvnProjectFileDialog::Handler& dialogHandler()
{
  static kvnProjectFileDialog::Handler handler;
  return handler;
}

// The path with every link resolved; the clean absolute path when it does not exist.
QString resolvedPath(const QString& path)
{
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QValidator::State kvnProjectFileNameValidator::validate(QString& text, int& position) const
{
  (void)position;
  // Intermediate lets the user clear the field and type on, yet an empty name does not count as
  // finished.
  if (text.isEmpty())
    return Intermediate;
  // Refuses whatever could lead to another folder or drive. The match is on any position, so
  // "a..b" is refused as well, while "part.dwg" passes.
  for (const char* part : {":", "/", "\\", ".."})
    if (text.contains(QLatin1String(part)))
      return Invalid;
  return Acceptable;
}

void kvnProjectFileDialog::setDialogHandler(Handler handler) { dialogHandler() = std::move(handler); }

// Lists the place first and then at most limit subfolders, so limit 2 gives up to three entries
// and limit 0 only the place itself.
QList<QUrl> kvnProjectFileDialog::placeWithSubFolders(const QString& place, int limit)
{
  QList<QUrl> urls{QUrl::fromLocalFile(place)};
  QSet<QString> seen{resolvedPath(place)};
  // Depth first without recursion: the children of a folder go on the stack
  // in reverse name order.
  QStringList stack;
  // The reverse order makes takeLast deliver names in ascending order: children a and b are pushed
  // as b, a, so a comes off first and its own children are listed before b.
  auto pushChildren = [&](const QString& folder) {
    QDir dir(folder);
    const QFileInfoList children = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks |
                                                       QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
      stack << it->absoluteFilePath();
  };
  pushChildren(place);
  while (!stack.isEmpty() && urls.size() <= limit)
  {
    const QString folder = stack.takeLast();
    // Links are not followed, and a folder already seen under its resolved path is skipped, so the
    // walk cannot run in circles.
    if (QFileInfo(folder).isSymLink() || seen.contains(resolvedPath(folder)))
      continue;
    seen.insert(resolvedPath(folder));
    urls << QUrl::fromLocalFile(folder);
    pushChildren(folder);
  }
  return urls;
}

// The dialog is also the QObject parent, so the guard is destroyed with it and m_dialog stays
// valid for the guard's lifetime.
kvnProjectFileDialog::kvnProjectFileDialog(QFileDialog* dialog, IkvnProjectManager* manager,
                                           const QStringList& places, bool subFolders)
  : QObject(dialog), m_dialog(dialog), m_manager(manager), m_places(places), m_subFolders(subFolders)
{
}

// With subfolders a path below a place is enough; without them it must be the place itself. With
// an empty list of places nothing is allowed.
bool kvnProjectFileDialog::isAllowed(const QString& path) const
{
  // Links are resolved first, then whole path components are compared.
  const QString resolved = resolvedPath(path);
  for (const QString& place : m_places)
    if (m_subFolders ? kvnPathIsBelow(resolvedPath(place), resolved) : resolvedPath(place) == resolved)
      return true;
  return false;
}

void kvnProjectFileDialog::folderEntered(const QString& folder)
{
  const QString resolved = resolvedPath(folder);
  bool known = false;
  for (const QUrl& url : m_dialog->sidebarUrls())
    if (url.isLocalFile() && resolvedPath(url.toLocalFile()) == resolved)
    {
      m_lastValid = url;
      known = true;
      break;
    }
  // An allowed subfolder can be missing from the side bar, for instance when the limit cut the
  // list short or it was just created; it is added so that it is found there next time.
  if (!known && m_subFolders && isAllowed(folder))
  {
    m_lastValid = QUrl::fromLocalFile(folder);
    QList<QUrl> urls = m_dialog->sidebarUrls();
    urls << m_lastValid;
    m_dialog->setSidebarUrls(urls);
  }
  // Sends the dialog back when the folder was not accepted. The move may call this slot again, but
  // by then the folder equals m_lastValid and no further move follows.
  if (m_lastValid.isValid() && resolvedPath(m_lastValid.toLocalFile()) != resolved)
    m_dialog->setDirectoryUrl(m_lastValid);
}

void kvnProjectFileDialog::nameProjectPlaces()
{
  auto* sidebar = m_dialog->findChild<QListView*>(QStringLiteral("sidebar"));
  // setData below emits dataChanged, which is connected to this slot; m_naming stops that nested
  // call.
  if (!sidebar || !sidebar->model() || !m_manager || m_naming)
    return;
  m_naming = true;
  QAbstractItemModel* model = sidebar->model();
  const QString prefix = QCoreApplication::translate("kvnProjectFileDialog", "Project") + QLatin1Char(' ');
  for (int row = 0; row < model->rowCount(); ++row)
  {
    const QModelIndex index = model->index(row, 0);
    const QUrl url = index.data(Qt::UserRole + 1).toUrl();
    const QString text = index.data(Qt::DisplayRole).toString();
    // The prefix test keeps a row from being marked twice, since the slot runs again on each
    // change or insertion in the side bar.
    if (url.isLocalFile() && !text.startsWith(prefix) && m_manager->isProjectPath(url.toLocalFile()))
      model->setData(index, prefix + text, Qt::DisplayRole);
  }
  m_naming = false;
}

QString kvnProjectFileDialog::selectFile(IkvnProjectManager* manager, QWidget* parent, const QString& proposedFile,
                                         const QString& folder, const QString& filter, const QStringList& places,
                                         const QMetaObject* proxyModel, bool save)
{
  QFileDialog dialog(parent, QString(), QString(), QString());
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !save);
  dialog.setNameFilter(filter);

  if (proxyModel)
  {
    // newInstance gives null when the class has no invokable constructor, and an object of another
    // class is no proxy. Either way the dialog runs without a proxy, and the object is deleted.
    QObject* made = proxyModel->newInstance();
    if (auto* proxy = qobject_cast<QAbstractProxyModel*>(made))
    {
      proxy->setParent(&dialog);
      // A proxy model works only in Qt's own dialog, not in the platform's native one.
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      dialog.setProxyModel(proxy);
      if (auto* files = qobject_cast<kvnFileListProxyModel*>(proxy))
        matchNamesInProxy(&dialog, files);
    }
    else
      delete made;
  }
  else
  {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* files = new ProjectFilesFilterProxyModel(&dialog);
    dialog.setProxyModel(files);
    matchNamesInProxy(&dialog, files);
  }

  QString proposed = proposedFile;
  if (!folder.isEmpty() && !proposed.isEmpty())
  {
    const QString resolved = QDir(folder).absoluteFilePath(proposed);
    // Takes the name inside the folder if a file is there, or if the name as given leads nowhere:
    // folder "/w" and "a.dwg" give "/w/a.dwg". An absolute name comes through unchanged.
    if (QFileInfo(resolved).isFile() || !QFileInfo(proposed).exists())
      proposed = resolved;
  }

  // Qt keeps the side bar of the dialog it closes for the next one it opens:
  // the user's own entries go back before this dialog closes.
  struct SidebarKept
  {
    QFileDialog& dialog;
    const QList<QUrl> urls;
    bool changed = false;
    // Declared after the dialog, kept is destroyed before it on every return path, so the dialog
    // still exists here.
    ~SidebarKept()
    {
      if (changed)
        dialog.setSidebarUrls(urls);
    }
  } kept{dialog, dialog.sidebarUrls()};

  kvnProjectFileDialog* guard = nullptr;
  QStringList folders;
  bool subFolders = false;
  for (const QString& place : places)
  {
    // "subdirs" in the list is a switch and not a folder, whatever its case and position.
    if (place.compare(QLatin1String("subdirs"), Qt::CaseInsensitive) == 0)
      subFolders = true;
    else if (!place.isEmpty())
      folders << place;
  }
  if (!places.isEmpty())
  {
    // The widgets looked up by object name below exist only in Qt's own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QList<QUrl> urls;
    int room = largestSubFolderPlaces;
    for (const QString& place : folders)
    {
      const QList<QUrl> listed = subFolders ? placeWithSubFolders(place, room) : QList<QUrl>{QUrl::fromLocalFile(place)};
      // The limit is shared by all places: with room for 10, a place listing itself and 3
      // subfolders leaves 7. At 0 the remaining places still list themselves.
      room = qMax(0, room - int(listed.size() - 1));
      urls << listed;
    }
    dialog.setSidebarUrls(urls);
    kept.changed = true;
    // Without subfolders only files are shown, so the list offers no folder to step into.
    dialog.setFilter(subFolders ? QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot : QDir::Files);
    guard = new kvnProjectFileDialog(&dialog, manager, folders, subFolders);
    guard->m_lastValid = urls.value(0);
    connect(&dialog, &QFileDialog::directoryEntered, guard, &kvnProjectFileDialog::folderEntered);
    // A folder reached otherwise (a path typed, a folder set) is checked once it is shown.
    if (auto* files = dialog.findChild<QFileSystemModel*>())
      connect(files, &QFileSystemModel::rootPathChanged, guard, &kvnProjectFileDialog::folderEntered,
              Qt::QueuedConnection);
    setupFileDialogView(&dialog);
    // When opening, the name cannot be typed and has to be picked from the list; when saving, it
    // is typed and checked by the validator set below.
    if (QWidget* name = dialog.findChild<QWidget*>(QStringLiteral("fileNameEdit")))
      name->setEnabled(save);
    if (QWidget* look = dialog.findChild<QWidget*>(QStringLiteral("lookInCombo")))
      look->hide();
    if (QWidget* button = dialog.findChild<QWidget*>(QStringLiteral("newFolderButton")))
      button->setVisible(subFolders);
    if (auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar")))
      if (QAbstractItemModel* model = sidebar->model())
      {
        connect(model, &QAbstractItemModel::dataChanged, guard, &kvnProjectFileDialog::nameProjectPlaces);
        connect(model, &QAbstractItemModel::rowsInserted, guard, &kvnProjectFileDialog::nameProjectPlaces);
        guard->nameProjectPlaces();
      }
    if (save)
      if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setValidator(new kvnProjectFileNameValidator(name));
  }

  dialog.selectFile(proposed);
  if (QFileInfo(proposed).isFile())
    dialog.setDirectory(QFileInfo(proposed).absolutePath());
  if (guard)
  {
    // Selecting the proposed file may have moved the dialog elsewhere, so the start folder is
    // checked before it is shown; if it is not in the side bar, the dialog starts at m_lastValid.
    const QString shown = resolvedPath(dialog.directory().absolutePath());
    bool onPlace = false;
    for (const QUrl& url : dialog.sidebarUrls())
      if (url.isLocalFile() && resolvedPath(url.toLocalFile()) == shown)
      {
        guard->m_lastValid = url;
        onPlace = true;
      }
    if (!onPlace && guard->m_lastValid.isValid())
      dialog.setDirectoryUrl(guard->m_lastValid);
  }

  const Handler& handler = dialogHandler();
  const int answer = handler ? handler(&dialog) : dialog.exec();
  const QStringList chosen = dialog.selectedFiles();
  // Cancelling and a choice outside the places both return an empty string, so the caller cannot
  // tell them apart.
  if (answer != QDialog::Accepted || chosen.isEmpty() || chosen.first().isEmpty())
    return QString();
  QString file = chosen.first();
  // A file chosen with places lies in one of them.
  if (guard && !guard->isAllowed(QFileInfo(file).absolutePath()))
    return QString();
  // With a folder given the result is relative to it: "/w/Models/a.dwg" with folder "/w" becomes
  // "Models/a.dwg", and a file outside it starts with "../".
  if (!folder.isEmpty())
    file = QDir(folder).relativeFilePath(file);
  return file;
}
