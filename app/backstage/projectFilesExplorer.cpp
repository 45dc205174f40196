/*
 * Turns Qt's own file dialog into an embedded browser that stays within the folders it was given.
 * The property "lastValidFolder" is the shared state: keepInsideSidebarFolders moves it as the
 * user enters folders, currentFolder reads it, and createFolder, renameFolder and removeFolder act
 * on it and then bring the sidebar up to date. Two rules, folderMayGetSubfolders and the stricter
 * folderMayChange, enable the actions and are asked again when an action runs. The file operations
 * instead start from the list's current row. The information label and the sidebar menu are added
 * at the first show.
 */
#include "projectFilesExplorer.h"
#include "kvnSafeRemoval.h"

#include "kvnBackstageView.h"
#include "kvnFilesBrowser.h"
#include "kvnProjectFilesModel.h"

#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "OdDbDatabase.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMainWindow>
#include <QSplitter>
#include <QStandardItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One answer function shared by all browsers. While it is empty, askText opens the real input
// dialog.
projectFilesExplorer::TextQuestion& textQuestion()
{
  static projectFilesExplorer::TextQuestion question;
  return question;
}

projectFilesExplorer::FileManagerCall& fileManagerCall()
{
  static projectFilesExplorer::FileManagerCall call;
  return call;
}

// The freedesktop file manager's "show these items".
bool showItemsOverDBus(const QStringList& uris)
{
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString service = QStringLiteral("org.freedesktop.FileManager1");
  // A file manager that is not running counts as not available, so the caller falls back to
  // opening the folder.
  if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service))
    return false;
  QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"), service,
                                                     QStringLiteral("ShowItems"));
  call << uris << QString();
  return bus.send(call);
}

// Without the message service the result is 0, which is not Yes, so removals are then refused.
int ask(const QString& title, const QString& text, const QString& informative)
{
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  return app ? app->messageBox(title, text, informative, QString(), QMessageBox::Warning,
                               QMessageBox::Yes | QMessageBox::No, 0)
             : 0;
}

void tell(const QString& title, const QString& text, const QString& informative)
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(title, text, informative, QString(), QMessageBox::Warning, QMessageBox::Ok, 0);
}

// A plain folder name: no path, no drive, no parent step.
bool isPlainName(const QString& name)
{
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         name != QLatin1String(".") && name != QLatin1String("..");
}

// Cleaned, so that a trailing slash or a "." step does not spoil comparisons of paths as text.
QString localFolder(const QUrl& url) { return QDir::cleanPath(url.toLocalFile()); }

// The file of a row of the list: its tool tip may say more than the path.
QString filePathOf(const QModelIndex& index)
{
  return index.isValid() ? index.data(QFileSystemModel::FilePathRole).toString() : QString();
}

void refreshModels(projectFilesExplorer* browser)
{
  if (QListView* sidebar = browser->sidebar())
    if (sidebar->model())
      emit sidebar->model()->layoutChanged();
  if (QListView* files = browser->fileList())
    if (files->model())
      emit files->model()->layoutChanged();
}


} // namespace

projectFilesExplorer::projectFilesExplorer(QWidget* parent, Qt::WindowFlags flags) : QFileDialog(parent, flags)
{
  setWindowFlags(windowFlags() | Qt::Widget);
  // Must come before sidebar() and fileList(), because the views they look for exist only in Qt's
  // own, non-native dialog.
  setOption(QFileDialog::DontUseNativeDialog, true);
  createFolderAction = new QAction(tr("Create Folder"), this);
  renameFolderAction = new QAction(tr("Rename Folder"), this);
  removeFolderAction = new QAction(tr("Remove Folder"), this);
  connect(createFolderAction, &QAction::triggered, this, [this]() { createFolder(this); });
  connect(renameFolderAction, &QAction::triggered, this, [this]() { renameFolder(this); });
  connect(removeFolderAction, &QAction::triggered, this, [this]() { removeFolder(this); });
  sidebar();
  fileList();
  // The folder and the project manager may not be known yet, so the state of the actions is tried
  // every half second until updateFolderActions succeeds and stops the timer.
  folderActionsTimer = new QTimer(this);
  folderActionsTimer->setInterval(500);
  connect(folderActionsTimer, &QTimer::timeout, this, &projectFilesExplorer::updateFolderActions);
  folderActionsTimer->start();
}

projectFilesExplorer::~projectFilesExplorer() = default;

// Found by the object name Qt gives the view, then kept. A failed search is repeated at the next
// call, so callers must check for null.
QListView* projectFilesExplorer::sidebar()
{
  if (!sidebarView)
    sidebarView = findChild<QListView*>(QStringLiteral("sidebar"));
  return sidebarView;
}

QListView* projectFilesExplorer::fileList()
{
  if (!fileListView)
    fileListView = findChild<QListView*>(QStringLiteral("listView"));
  return fileListView;
}

// Empty when the property was not set or is no local URL; the folder actions then do nothing.
QString projectFilesExplorer::currentFolder() const
{
  const QUrl url = property("lastValidFolder").toUrl();
  return url.isValid() && url.isLocalFile() ? localFolder(url) : QString();
}

QStringList projectFilesExplorer::rootFolders() const { return property("kvnRootFolders").toStringList(); }

void projectFilesExplorer::setRootFolders(const QStringList& folders)
{
  QStringList clean;
  // Absolute clean paths let folderMayChange recognise a root by comparing text.
  for (const QString& folder : folders)
    clean.append(QDir::cleanPath(QDir(folder).absolutePath()));
  setProperty("kvnRootFolders", clean);
}

void projectFilesExplorer::setTextQuestion(TextQuestion question) { textQuestion() = std::move(question); }

// On entry text is the proposal, on success the answer. Cancelling the dialog leaves it unchanged.
bool projectFilesExplorer::askText(const QString& title, const QString& label, QString& text)
{
  if (textQuestion())
    return textQuestion()(title, label, text);
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  bool ok = false;
  const QString answer =
    QInputDialog::getText(app ? app->mainWindow() : nullptr, title, label, QLineEdit::Normal, text, &ok);
  if (ok)
    text = answer;
  return ok;
}

void projectFilesExplorer::setFileManagerCall(FileManagerCall call) { fileManagerCall() = std::move(call); }

// QDialog closes through done, so not calling the base class is what keeps the embedded browser
// open.
void projectFilesExplorer::done(int result)
{
  (void)result;
  accept();
}

void projectFilesExplorer::accept()
{
  const QStringList files = selectedFiles();
  if (!files.isEmpty())
    emit fileDoubleClicked(files.first());
}

// Escape and the Cancel button end here; doing nothing keeps the browser in its page.
void projectFilesExplorer::reject() {}

void projectFilesExplorer::resizeEvent(QResizeEvent* event)
{
  QFileDialog::resizeEvent(event);
  // The optional corner widget is handed over in a property and kept 20 pixels from the right and
  // bottom edges. In a 600 x 600 browser a widget of 100 x 30 goes to 480, 550.
  if (auto* extra = qvariant_cast<QWidget*>(property("ExtraButton")))
  {
    extra->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    extra->move(width() - extra->width() - 20, height() - extra->height() - 20);
  }
  if (fileInfoLabel)
    fileInfoLabel->setVisible(height() > 300);
}

void projectFilesExplorer::showEvent(QShowEvent* event)
{
  QFileDialog::showEvent(event);
  // The label marks the set-up as done; without this check each show would add another pane and
  // another set of connections.
  if (fileInfoLabel)
    return;
  fileInfoLabel = new QLabel(this);
  fileInfoLabel->setObjectName(QStringLiteral("fileInfoLabel"));
  fileInfoLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  fileInfoLabel->setWordWrap(true);
  if (auto* splitter = findChild<QSplitter*>())
  {
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the first pane to the layout takes it out of the splitter, so the new pane can go in
    // at index 0 with the old one above the label.
    if (QWidget* first = splitter->widget(0))
      layout->addWidget(first);
    layout->addWidget(fileInfoLabel);
    pane->setMinimumWidth(260);
    splitter->insertWidget(0, pane);
  }
  if (QListView* side = sidebar())
  {
    side->setContextMenuPolicy(Qt::ActionsContextMenu);
    side->addAction(createFolderAction);
    side->addAction(renameFolderAction);
    side->addAction(removeFolderAction);
  }
  connect(this, &QFileDialog::directoryEntered, qApp, [this]() { updateFolderActions(); });
  if (QListView* files = fileList())
    if (files->selectionModel())
      connect(files->selectionModel(), &QItemSelectionModel::currentChanged, this,
              &projectFilesExplorer::updateFileInformation);
  fileInfoLabel->setVisible(height() > 300);
  updateFileInformation();
  updateFolderActions();
}

// Builds the label as one rich text: picture, name, size and date of the current row's file, or
// the logo and "No Selection" when there is none.
void projectFilesExplorer::updateFileInformation()
{
  if (!fileInfoLabel)
    return;
  QListView* files = fileList();
  const QModelIndex current = files ? files->currentIndex() : QModelIndex();
  const QString path = filePathOf(current);
  // Heights of 250, 300 and 600 give pictures of 64, 128 and 256 pixels.
  const int size = height() < 257 ? 64 : height() < 513 ? 128 : 256;
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  QImage picture;
  if (!path.isEmpty())
  {
    picture = app ? app->fileThumbnail(path, size, size) : QImage();
    if (picture.isNull() && app && app->isImageFileName(path))
      picture = ProjectFilesFilterProxyModel::pictureThumbnail(path, size, false);
  }
  else
  {
    picture = app ? app->fileThumbnail(QStringLiteral(":/LOGO.png"), size, size) : QImage();
    if (picture.isNull())
      picture = QApplication::windowIcon().pixmap(size, size).toImage();
  }
  if (!picture.isNull() && (picture.width() > size || picture.height() > size))
    picture = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // The picture goes into the HTML as base64 PNG, so the label needs no temporary file. A null
  // picture leaves the bytes empty.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.isNull())
    picture.save(&buffer, "PNG");
  const QString image = QString::fromLatin1(png.toBase64());
  const QString head = QStringLiteral("<html><img src=\"data:image/png;base64,%1\" />").arg(image);
  if (!path.isEmpty())
  {
    const QFileInfo info(path);
    // 2097152 bytes / 1048576 reads "2.000Mb".
    const QString sizeText = QString::number(double(info.size()) / 1048576.0, 'f', 3) + QStringLiteral("Mb");
    const QString date = QLocale::system().toString(info.lastModified().date(), QLocale::ShortFormat);
    // The name is escaped because a file may be called "a<b>.dwg" and would be read as markup.
    fileInfoLabel->setText(head + QStringLiteral("<H2>%1</H2>").arg(info.fileName().toHtmlEscaped()) +
                           QStringLiteral("<H3>") + tr("Size") +
                           QStringLiteral(" <font style='regular'>%1</font></H3>").arg(sizeText) +
                           QStringLiteral("<H3>") + tr("Last Modified") +
                           QStringLiteral("<BR /><font style='regular'>%1</font></H3></html>").arg(date));
  }
  else
    fileInfoLabel->setText(head + QStringLiteral("<H2>%1</H2>").arg(tr("No Selection")) + QStringLiteral("<H3>") +
                           tr("Size") + QStringLiteral(" <font style='regular'>0Mb</font></H3>") +
                           QStringLiteral("<H3>") + tr("Last Modified") +
                           QStringLiteral(" <font style='regular'></font></H3></html>"));
}

// True for a folder at or below a root, unless it lies in the current project's own folder. When
// no project folder is known, the roots alone decide.
bool projectFilesExplorer::folderMayGetSubfolders(const QString& folder) const
{
  if (folder.isEmpty())
    return false;
  bool inside = false;
  for (const QString& root : rootFolders())
    inside = inside || kvnPathIsBelow(root, folder);
  if (!inside)
    return false;
  IkvnProjectManager* projects = getProjectManager();
  const QString projectRoot = projects ? projects->projectPathForKind(0, kvnCurrentDrawing(), true) : QString();
  return projectRoot.isEmpty() || !kvnPathIsBelow(projectRoot, folder);
}

// Renaming and removing need more than creating: the folder must also be neither a root nor one of
// the fixed application and library folders.
bool projectFilesExplorer::folderMayChange(const QString& folder) const
{
  if (!folderMayGetSubfolders(folder))
    return false;
  const QString clean = QDir::cleanPath(folder);
  if (rootFolders().contains(clean))
    return false;
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  IkvnProjectManager* projects = getProjectManager();
  // Without these services the fixed folders cannot be listed, so the checks above decide.
  if (!app || !projects)
    return true;
  QStringList fixed = {app->appDocumentsFolder() + QStringLiteral("/Project Templates"),
                       app->appDocumentsFolder() + QStringLiteral("/Projects")};
  for (int kind : {6, 5, 9, 3, 7, 8, 1, 2, 10, 11, 0, 4})
    fixed.append(projects->libraryPathForKind(kind));
  for (const QString& f : fixed)
    if (!f.isEmpty() && QDir::cleanPath(f) == clean)
      return false;
  return true;
}

void projectFilesExplorer::updateFolderActions()
{
  const QString folder = currentFolder();
  // Leaving here keeps the timer running, so the next tick tries again.
  if (!getProjectManager() || !IkvnApplication::instance() || folder.isEmpty())
    return;
  if (folderActionsTimer->isActive())
    folderActionsTimer->stop();
  createFolderAction->setEnabled(folderMayGetSubfolders(folder));
  const bool change = folderMayChange(folder);
  renameFolderAction->setEnabled(change);
  removeFolderAction->setEnabled(change);
}

// Each folder comes before its own sub-folders: A with A/x, then b, gives A, A/x, b.
void appendSubfolderUrls(QList<QUrl>& urls, const QDir& folder, bool recursive, int depth)
{
  const QFileInfoList entries =
    folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& entry : entries)
  {
    urls.append(QUrl::fromLocalFile(entry.absoluteFilePath()));
    // Links are listed but not entered, since a link to a parent folder would lead round in
    // circles; the depth limit bounds the rest.
    if (recursive && depth < 32 && !entry.isSymLink())
      appendSubfolderUrls(urls, QDir(entry.absoluteFilePath()), true, depth + 1);
  }
}

// Accepts path in one of two ways, as an existing sidebar entry or, with confine, as a folder
// below one; else the browser is sent back.
void keepInsideSidebarFolders(projectFilesExplorer* browser, bool confine, const QString& path)
{
  if (!browser)
    return;
  // The search below compares whole URLs, so a trailing slash would hide a match.
  const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(path));
  QList<QUrl> urls = browser->sidebarUrls();
  if (!path.isEmpty() && urls.contains(url))
  {
    browser->setProperty("lastValidFolder", url);
    return;
  }
  if (!path.isEmpty() && confine)
  {
    for (const QUrl& entry : browser->sidebarUrls())
    {
      if (!kvnPathIsBelow(localFolder(entry), path))
        continue;
      browser->setProperty("lastValidFolder", url);
      QList<QUrl> added{url};
      // Just the direct sub-folders; deeper ones are added when their parent is entered.
      appendSubfolderUrls(added, QDir(path), false);
      for (const QUrl& u : added)
        if (!urls.contains(u))
          urls.append(u);
      browser->setSidebarUrls(urls);
      break;
    }
  }
  // After an accepted folder the property and the browser's directory normally agree and nothing
  // moves. Otherwise this returns to the last accepted folder, if there is one.
  const QUrl last = browser->property("lastValidFolder").toUrl();
  if (last.isValid() && QDir::cleanPath(browser->directory().absolutePath()) != localFolder(last))
    browser->setDirectoryUrl(last);
}

void markProjectSidebarItem(QStandardItem* item)
{
  IkvnProjectManager* projects = getProjectManager();
  if (!item || !projects)
    return;
  const QString path = item->data(Qt::UserRole + 1).toUrl().toLocalFile();
  const QString prefix = projectFilesExplorer::tr("Project") + QLatin1Char(' ');
  // The prefix is tested first, so a second call does not make "Project Project Models".
  if (!path.isEmpty() && projects->isProjectAreaPath(path) && !item->text().startsWith(prefix))
    item->setText(prefix + item->text());
}

void createFolder(projectFilesExplorer* browser)
{
  const QString folder = browser ? browser->currentFolder() : QString();
  // Asked again here, because the action may still be enabled from an earlier folder.
  if (folder.isEmpty() || !browser->folderMayGetSubfolders(folder))
    return;
  QString name;
  if (!projectFilesExplorer::askText(projectFilesExplorer::tr("New Folder"), projectFilesExplorer::tr("Insert Folder name"),
                                     name) ||
      name.isEmpty())
    return;
  if (!isPlainName(name))
  {
    tell(projectFilesExplorer::tr("New Folder"), projectFilesExplorer::tr("A folder name cannot hold a path."), name);
    return;
  }
  QDir(folder).mkdir(name);
  const QString made = folder + QLatin1Char('/') + name;
  // Looks at the disk instead of mkdir's result, so a folder that was already there gets its entry
  // too.
  if (QFileInfo(made).isDir())
  {
    QList<QUrl> urls = browser->sidebarUrls();
    urls.append(QUrl::fromLocalFile(made));
    browser->setSidebarUrls(urls);
  }
  refreshModels(browser);
}

void renameFolder(projectFilesExplorer* browser)
{
  const QString folder = browser ? browser->currentFolder() : QString();
  if (folder.isEmpty() || !browser->folderMayChange(folder))
    return;
  const QFileInfo old(folder);
  QString name = old.fileName();
  if (!projectFilesExplorer::askText(projectFilesExplorer::tr("New Folder Name"), projectFilesExplorer::tr("Folder name"),
                                     name) ||
      name.isEmpty())
    return;
  if (!isPlainName(name))
  {
    tell(projectFilesExplorer::tr("New Folder Name"), projectFilesExplorer::tr("A folder name cannot hold a path."), name);
    return;
  }
  const QString renamed = QDir::cleanPath(old.absolutePath() + QLatin1Char('/') + name);
  if (renamed == QDir::cleanPath(folder))
    return;
  QDir(old.absolutePath()).rename(old.fileName(), name);
  if (!QFileInfo(renamed).isDir())
    return;
  QList<QUrl> urls = browser->sidebarUrls();
  urls.removeAll(QUrl::fromLocalFile(folder));
  urls.append(QUrl::fromLocalFile(renamed));
  browser->setSidebarUrls(urls);
  // The folder the browser was in has the new name now.
  browser->setProperty("lastValidFolder", QUrl::fromLocalFile(renamed));
  browser->setDirectoryUrl(QUrl::fromLocalFile(renamed));
  refreshModels(browser);
}

// Asks, removes, then goes to the parent. folderMayChange has excluded the roots, so that parent
// is still inside one of them.
void removeFolder(projectFilesExplorer* browser)
{
  const QString folder = browser ? browser->currentFolder() : QString();
  if (folder.isEmpty() || !browser->folderMayChange(folder))
    return;
  if (ask(projectFilesExplorer::tr("Confirm remove"),
          projectFilesExplorer::tr("Do you really want to remove the directory and all its files?"),
          QDir::toNativeSeparators(folder)) != QMessageBox::Yes)
    return;
  // Links inside are removed as links: nothing outside the folder goes.
  const bool removed = kvnRemoveFolderTree(folder);
  if (!removed)
    tell(projectFilesExplorer::tr("Confirm remove"), projectFilesExplorer::tr("The folder could not be removed completely."),
         QDir::toNativeSeparators(folder));
  // The disk decides, not the result: while the folder still exists in part, the sidebar and the
  // current folder stay as they are.
  if (!QFileInfo::exists(folder))
  {
    QList<QUrl> urls;
    // Keeps the entries outside the removed folder. kvnPathIsBelow also matches the folder itself,
    // so its own entry goes too.
    for (const QUrl& url : browser->sidebarUrls())
      if (!kvnPathIsBelow(folder, localFolder(url)))
        urls.append(url);
    browser->setSidebarUrls(urls);
    const QString parent = QFileInfo(folder).absolutePath();
    browser->setProperty("lastValidFolder", QUrl::fromLocalFile(parent));
    browser->setDirectoryUrl(QUrl::fromLocalFile(parent));
  }
  refreshModels(browser);
}

void removeSelectedFile(QAbstractItemView* fileList)
{
  const QModelIndex current = fileList ? fileList->currentIndex() : QModelIndex();
  const QString path = filePathOf(current);
  if (path.isEmpty())
    return;
  if (ask(projectFilesExplorer::tr("Confirm remove"), projectFilesExplorer::tr("Do you really want to remove file?"),
          QFileInfo(path).fileName()) != QMessageBox::Yes)
    return;
  kvnRemoveFile(path);
  kvnBackstageView* backstage = nullptr;
  // Looks among the list's parents first, then below the main window, as the list may be shown
  // outside a backstage view.
  for (QWidget* w = fileList; w && !backstage; w = w->parentWidget())
    backstage = qobject_cast<kvnBackstageView*>(w);
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  if (!backstage && app && app->mainWindow())
    backstage = app->mainWindow()->findChild<kvnBackstageView*>();
  // Queued, so the recent projects are updated after this call has returned to the event loop.
  if (backstage)
    QMetaObject::invokeMethod(backstage, "updateRecentProjects", Qt::QueuedConnection);
}

void openContainingFolder(QAbstractItemView* fileList)
{
  const QModelIndex current = fileList ? fileList->currentIndex() : QModelIndex();
  const QString path = filePathOf(current);
  if (path.isEmpty())
    return;
  const QStringList uris{QUrl::fromLocalFile(path).toString()};
  // The D-Bus call can point out the file itself; the fallback merely opens its folder.
  const bool shown = fileManagerCall() ? fileManagerCall()(uris) : showItemsOverDBus(uris);
  if (!shown)
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}
