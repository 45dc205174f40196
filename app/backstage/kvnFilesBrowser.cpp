// The embedded file browsers of the backstage pages: the one factory that
// makes a browser from a file-dialog style call, and the sidebar folders by
// the kind of file a browser's filter asks for.
#include "kvnBackstageView.h"
#include "kvnFilesBrowser.h"
#include "kvnProjectFilesModel.h"
#include "projectFilesExplorer.h"

#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "IkvnMainWindow.h"
#include "IkvnApplication.h"
#include "OdqFileDialog.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "OdDbDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QValidator>

namespace {

// Every item's picture above its name.
class customTreeStyleDel : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  // The delegate uses this option for both painting and size hints, so the item's height allows
  // for the picture on top. The base call comes first to fill in the text and icon from the model.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
  {
    QStyledItemDelegate::initStyleOption(option, index);
    option->decorationPosition = QStyleOptionViewItem::Top;
  }
};

} // namespace

// The result is a plain pointer that holds no reference: the caller doesn't own the drawing and
// shouldn't keep the pointer beyond the drawing's life. A current database of another type also
// gives null.
OdDbDatabase* kvnCurrentDrawing()
{
  IkvnConsole* console = getConsole();
  return console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
}

// Uses the same parser as the browser itself, in its open mode (0), so the descriptions can be
// compared with the name filters the browser shows.
QStringList kvnFilterDescriptions(const QString& filter)
{
  return odqFileDialogFilters(0, QString(), filter).nameFilters;
}

// With the descriptions A and B, a remembered B gives B, while a remembered C, which belongs to
// some other browser, gives A. An empty list gives an empty string.
QString kvnRememberedFilter(const QStringList& descriptions)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  const QString first = descriptions.isEmpty() ? QString() : descriptions.first();
  const QString remembered =
    app ? app->settings().value(QStringLiteral("24.1/recent/filter"), first).toString() : first;
  return remembered.isEmpty() || !descriptions.contains(remembered) ? first : remembered;
}

QStringList kvnFilesBrowserFolders(int flags, const QString& filter, bool withTemplates)
{
  QStringList folders;
  // Bit 2 has the value 4: flags of 5 (save and browser mode) go on, flags of 1 end here with no
  // folders.
  if (!(flags & 4))
    return folders;
  const QStringList descriptions = kvnFilterDescriptions(filter);
  if (descriptions.isEmpty())
    return folders;
  // The kind follows the remembered filter, not the first one, so the same filter text can lead to
  // different folders after the user has chosen another file type.
  const QString key = odqFileDialogExtensionKey(kvnRememberedFilter(descriptions));
  IkvnApplication* app = IkvnApplication::instance();
  IkvnProjectManager* projects = getProjectManager();
  OdDbDatabase* pDb = kvnCurrentDrawing();
  // The two helpers append in call order, and that order matters: setUpFolderBrowser makes the
  // first folder the one to start from when the current directory isn't in the sidebar. Without a
  // project manager they add nothing.
  auto project = [&](int kind) {
    if (projects)
      folders.append(projects->projectPathForKind(kind, pDb, true));
  };
  auto library = [&](int kind) {
    if (projects)
      folders.append(projects->libraryPathForKind(kind));
  };
  // The service judges whole file names, so a made-up one carries the extension: the key "png" is
  // asked about as "test.png". This test comes first and wins over the extensions compared below.
  if (app && kvnFindService<IkvnDocuments>()->isImageFileName(QStringLiteral("test.") + key))
  {
    project(6);
    project(3);
    library(6);
    library(3);
  }
  else if (key.compare(QLatin1String("ies"), Qt::CaseInsensitive) == 0)
  {
    project(5);
    library(5);
  }
  else if (key.compare(QLatin1String("dwt"), Qt::CaseInsensitive) == 0 ||
           key.compare(QLatin1String("dws"), Qt::CaseInsensitive) == 0)
  {
    // Without templates the list stays empty for these extensions. Flag bit 2 still makes it a
    // folder browser, then with an empty sidebar.
    if (withTemplates)
    {
      project(10);
      library(10);
    }
  }
  else if (key.compare(QLatin1String("kvnPrj"), Qt::CaseInsensitive) == 0)
  {
    const QString documents = app ? kvnFindService<IkvnAppSettings>()->appDocumentsFolder() : QString();
    if (withTemplates)
      folders.append(documents + QStringLiteral("/Project Templates"));
    folders.append(documents + QStringLiteral("/Projects"));
  }
  else if (key.compare(QLatin1String("kvnObj"), Qt::CaseInsensitive) == 0)
  {
    if (projects)
      folders.append(projects->xBlocksPath(true));
    library(2);
  }
  else
  {
    project(1);
    project(2);
    project(9);
    if (withTemplates)
      project(10);
  }
  // An empty entry must not reach the browser: QDir reads an empty path as the program's current
  // directory, whose subfolders would then be offered in the sidebar.
  folders.removeAll(QString());
  return folders;
}

projectFilesExplorer* createFilesBrowser(int flags, const OdString& caption, const OdString& defExt,
                                         const OdString& fileName, const OdString& filter, QWidget* extraWidget,
                                         bool withTemplates)
{
  // Flags and filter go to both calls, so the folders match the file type the browser preselects
  // when opening. Without flag bit 2 the folder list is empty and an ordinary file dialog results.
  return kvnBackstageView::createProjectFilesBrowserWidget(
    flags, caption, defExt, fileName, filter, extraWidget,
    kvnFilesBrowserFolders(flags, filter.toQString(), withTemplates));
}

namespace {

// The browser of the project's folders: only they in the sidebar, the
// browser kept inside them, names typed without folders, a list of files
// without the dialog's own controls.
void setUpFolderBrowser(projectFilesExplorer* browser, const QStringList& folders, QListView* files)
{
  QList<QUrl> urls;
  QStringList roots;
  for (const QString& folder : folders)
  {
    // "subdirs" is a marker word in the folder list, not a path.
    if (folder.compare(QLatin1String("subdirs"), Qt::CaseInsensitive) == 0)
      continue;
    roots.append(folder);
    // The cleaned path matters for the comparison with the current directory further down, where
    // "/a/b/" and "/a/b" have to count as the same folder.
    urls.append(QUrl::fromLocalFile(QDir::cleanPath(folder)));
    appendSubfolderUrls(urls, QDir(folder), false);
  }
  browser->setRootFolders(roots);
  if (QListView* sidebar = browser->sidebar())
  {
    sidebar->setMinimumWidth(200);
    sidebar->setDragDropMode(QAbstractItemView::NoDragDrop);
    sidebar->setAcceptDrops(false);
    // Connected before the sidebar gets its folders, so the changes made while its entries are
    // filled in reach the handler too.
    if (auto* model = qobject_cast<QStandardItemModel*>(sidebar->model()))
      QObject::connect(model, &QStandardItemModel::itemChanged, browser, &markProjectSidebarItem);
  }
  // Only its own folders, none when it has none.
  browser->setSidebarUrls(urls);
  // The starting value of the folder to fall back to; with no folders the property stays unset and
  // the directory is left alone below.
  if (!urls.isEmpty())
    browser->setProperty("lastValidFolder", urls.first());
  // The browser as context: a deleted browser gets no more calls.
  QObject::connect(browser, &QFileDialog::directoryEntered, browser,
                   [browser](const QString& path) { keepInsideSidebarFolders(browser, true, path); });
  if (auto* edit = browser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    edit->setValidator(new FileNameOnlyValidator(browser));
  // These are the object names of the child widgets in Qt's own dialog; the native dialog has none
  // of them. A name that isn't found is skipped, so a renamed child would simply stay visible.
  for (const char* name : {"lookInCombo", "lookInLabel", "toParentButton", "forwardButton", "backButton",
                           "newFolderButton"})
    if (QWidget* child = browser->findChild<QWidget*>(QLatin1String(name)))
      child->hide();
  if (files)
  {
    // With wrapping and a top-to-bottom flow the files fill a column and then go on in the next
    // one to the right.
    files->setWrapping(true);
    files->setTextElideMode(Qt::ElideNone);
    files->setItemAlignment(Qt::AlignHCenter);
    files->setFlow(QListView::TopToBottom);
    // The view doesn't take ownership of a delegate, so the browser is its parent.
    files->setItemDelegate(new customTreeStyleDel(browser));
    // The view may then measure one item and use that size for the rest, which spares it a size
    // hint per file.
    files->setUniformItemSizes(true);
  }
  for (const char* name : {"fileNameEdit", "fileTypeCombo", "fileNameLabel", "fileTypeLabel", "buttonBox",
                           "detailModeButton", "listModeButton"})
    if (QWidget* child = browser->findChild<QWidget*>(QLatin1String(name)))
      child->hide();
  if (auto* splitter = browser->findChild<QSplitter*>())
    splitter->setSizes(kvnScaledSplitterSizes(splitter->sizes()));
  // Has to follow setSidebarUrls. With the folders /a and /b in the sidebar, a browser standing in
  // /b stays there and remembers it, while one standing in /c is moved to /a, the first folder.
  const QUrl here = QUrl::fromLocalFile(QDir::cleanPath(browser->directory().absolutePath()));
  if (browser->sidebarUrls().contains(here))
    browser->setProperty("lastValidFolder", here);
  else if (browser->property("lastValidFolder").toUrl().isValid())
    browser->setDirectoryUrl(browser->property("lastValidFolder").toUrl());
  browser->setViewMode(QFileDialog::List);
  browser->setSizeGripEnabled(false);
  browser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The extra widget (a button, or a row of them) in the browser's corner.
void placeExtraWidget(projectFilesExplorer* browser, QWidget* extraWidget)
{
  extraWidget->setParent(browser);
  if (auto* button = qobject_cast<QPushButton*>(extraWidget))
  {
    button->setMinimumSize(button->iconSize());
    button->setMaximumSize(button->iconSize());
  }
  else
  {
    // Adds up a row of buttons with 2 pixels of room each: two buttons with 32 by 32 icons make
    // the row 68 wide and 34 high.
    int width = 0, height = 0;
    for (QPushButton* button : extraWidget->findChildren<QPushButton*>())
    {
      button->setMinimumSize(button->iconSize());
      button->setMaximumSize(button->iconSize());
      width += button->iconSize().width() + 2;
      height = qMax(height, button->iconSize().height() + 2);
    }
    extraWidget->setMinimumSize(width, height);
    extraWidget->setMaximumSize(width, height);
  }
  extraWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Leaves 20 pixels to the right and bottom edges, which needs the fixed sizes set above. In a
  // browser of 640 by 480 a widget of 68 by 34 goes to 552, 426. The position is worked out for
  // the browser's present size.
  extraWidget->move(browser->width() - extraWidget->width() - 20, browser->height() - extraWidget->height() - 20);
  browser->setProperty("ExtraButton", QVariant::fromValue(extraWidget));
}

// The file list's context menu: rename, delete, hidden files, its folder.
void addFileActions(projectFilesExplorer* browser, QListView* files)
{
  files->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* rename = new QAction(kvnBackstageView::tr("Rename"), files);
  QObject::connect(rename, &QAction::triggered, files, [files]() {
    const QModelIndex current = files->currentIndex();
    if (current.isValid())
      files->edit(current);
  });
  auto* remove = new QAction(kvnBackstageView::tr("Delete"), files);
  QObject::connect(remove, &QAction::triggered, files, [files]() { removeSelectedFile(files); });
  auto* hidden = new QAction(kvnBackstageView::tr("Show Hidden Files"), files);
  hidden->setCheckable(true);
  // Set before the connection below, so taking over the browser's present state doesn't trigger
  // the handler.
  hidden->setChecked(browser->filter().testFlag(QDir::Hidden));
  QObject::connect(hidden, &QAction::toggled, browser, [browser](bool on) {
    // Starts from the browser's present filter, so that only the hidden flag changes and the other
    // flags survive.
    QDir::Filters filter = browser->filter();
    filter.setFlag(QDir::Hidden, on);
    browser->setFilter(filter);
  });
  auto* show = new QAction(kvnBackstageView::tr("Open Containing Folder"), files);
  QObject::connect(show, &QAction::triggered, files, [files]() { openContainingFolder(files); });
  files->addActions({rename, remove, hidden, show});
}

} // namespace

projectFilesExplorer* kvnBackstageView::createProjectFilesBrowserWidget(int flags, const OdString& caption,
                                                                        const OdString& defExtIn,
                                                                        const OdString& fileNameIn,
                                                                        const OdString& filterIn, QWidget* extraWidget,
                                                                        const QStringList& folders)
{
  IkvnApplication* app = IkvnApplication::instance();
  auto* browser = new projectFilesExplorer(app ? kvnFindService<IkvnMainWindow>()->mainWindow() : nullptr);
  // Either condition is enough: folders given without bit 2 also make a folder browser.
  const bool browserMode = !folders.isEmpty() || (flags & 4);
  const bool save = flags & 1;
  const QString defExt = defExtIn.toQString();
  if (save)
  {
    browser->setFileMode(QFileDialog::AnyFile);
    browser->setAcceptMode(QFileDialog::AcceptSave);
    browser->setOption(QFileDialog::DontConfirmOverwrite, false);
  }
  else
    browser->setFileMode(QFileDialog::ExistingFile);
  browser->setWindowTitle(caption.toQString());

  // The host file dialog's reading of the filter text.
  const OdqFileDialogFilters filters = odqFileDialogFilters(save ? 1 : 0, defExt, filterIn.toQString());
  const QStringList nameFilters = filters.nameFilters;
  QString preselected = filters.preselected;
  browser->setNameFilters(nameFilters);
  // Opening prefers the filter the user chose last, saving the one the parser derived. If neither
  // is among the name filters, the first is taken, or an empty string when there are none.
  if (!save)
    preselected = kvnRememberedFilter(nameFilters);
  if (preselected.isEmpty() || !nameFilters.contains(preselected))
    preselected = nameFilters.value(0);
  browser->selectNameFilter(preselected);
  if (app)
  {
    browser->setDefaultSuffix(kvnFindService<IkvnDocuments>()->filterExtensions(preselected, QString()));
    // The last folder is remembered per extension: for the key "dwt" the setting is
    // "24.1/recent/dwt/path", with the documents folder as the default.
    const QString start = kvnFindService<IkvnAppSettings>()->settings()
                            .value(QStringLiteral("24.1/recent/") + odqFileDialogExtensionKey(preselected) + QStringLiteral("/path"),
                                   kvnFindService<IkvnAppSettings>()->documentsFolder())
                            .toString();
    browser->setDirectory(start);
  }
  QString fileName = fileNameIn.toQString();
  if (!fileName.isEmpty())
  {
    // Backslashes are turned first so that a Windows path is recognised: "C:\Work\a.dwg" becomes
    // "C:/Work/a.dwg" and opens in "C:/Work". This comes after the remembered folder and therefore
    // overrides it; a bare name keeps that folder.
    fileName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (fileName.contains(QLatin1Char('/')))
      browser->setDirectory(QFileInfo(fileName).absolutePath());
    browser->selectFile(fileName);
  }
  // The proxy model, the sidebar and the child widgets used from here on belong to Qt's own
  // dialog, so this has to come before them.
  browser->setOption(QFileDialog::DontUseNativeDialog, true);
  auto* listed = new ProjectFilesFilterProxyModel(browser);
  browser->setProxyModel(listed);
  matchNamesInProxy(browser, listed);
  // Without the hidden flag, hidden files start out unlisted. addFileActions reads this filter for
  // its check mark, so it has to be set first.
  browser->setFilter(QDir::Files);
  QListView* files = browser->fileList();

  if (browserMode)
    setUpFolderBrowser(browser, folders, files);

  if (extraWidget)
    placeExtraWidget(browser, extraWidget);

  if (files)
    addFileActions(browser, files);
  browser->setMinimumHeight(150);
  return browser;
}

QList<int> kvnScaledSplitterSizes(const QList<int>& sizes)
{
  int smallest = 10000;
  for (int size : sizes)
    smallest = qMin(smallest, size);
  // An empty list leaves the starting 10000 in place and returns unchanged. A size of zero also
  // returns here, which keeps the division below from dividing by zero.
  if (smallest <= 0 || smallest >= 150)
    return sizes;
  // The whole-number division is rounded up by the added 1, so the smallest size ends above 150:
  // sizes of 40 and 200 give a factor of 3 + 1 = 4 and become 160 and 800. One factor for the
  // whole list keeps the proportions.
  const int factor = int(150 / smallest + 1);
  QList<int> scaled;
  for (int size : sizes)
    scaled.append(size * factor);
  return scaled;
}
