/*
 * Edits file and folder paths in property rows, through a text field with a chooser button or a
 * whole file dialog placed in the page. The line edit holds the value of the field controls; the
 * button first tries a console answer and otherwise opens a dialog, and both routes write the
 * field and emit propEdited. Allowed places travel as a list of strings that becomes the chooser's
 * sidebar URLs and the rules of an OdqChooserGuard, which sends the chooser back from other
 * folders. The field controls report edits only after connectNotifications has run. The embedded
 * dialog connects itself in its constructor and saves its last filter and folder when destroyed.
 */
#include "OdqPropFileControls.h"

#include "kvnProxyModelClasses.h"

#include "OdqFileDialogProxies.h"
#include "OdqPropertyDialog.h"

#include "IkvnAppSettings.h"
#include "IkvnProjectManager.h"
#include "kvnConversions.h"
#include "kvnTypedFilePath.h"

#include <QSettings>
#include <QTimer>
#include <QCoreApplication>
#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {

// A marker in a list of places, not a folder. It is compared without regard to case and must be
// left out wherever places become URLs or paths.
QString subdirsEntry()
{
  return QStringLiteral("subdirs");
}

// Gives each folder one spelling, because places are compared as URLs and as text: "/a/b/../c/"
// becomes "/a/c". The disk is not consulted.
QString cleanFolder(const QString& path)
{
  return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

void placeFieldAndButton(QWidget* control, QLineEdit* edit, QPushButton* button)
{
  // At a width of 200 the field takes 160 and the button starts at 162 with 38 left, which its
  // maximum width of 30 then cuts. At a width of 5 the remainder would be -1, so qMax makes it 0.
  const int editWidth = control->width() * 4 / 5;
  edit->setGeometry(0, 0, editWidth, control->height());
  button->setGeometry(editWidth + 2, -1, qMax(0, control->width() - editWidth - 2), control->height() + 2);
}

// What the console asks for a control's chooser: the row's name (the last
// part of the control's object name), else what it chooses.
QString typedCaption(const QWidget* control, const QString& fallback)
{
  const QString name = control->objectName().section(QLatin1Char('/'), -1);
  return name.isEmpty() ? fallback : name;
}

QList<QUrl> placeUrls(const QStringList& places)
{
  QList<QUrl> urls;
  for (const QString& place : places)
    if (place.compare(subdirsEntry(), Qt::CaseInsensitive) != 0 && !place.isEmpty())
      urls << QUrl::fromLocalFile(cleanFolder(place));
  return urls;
}

} // namespace

// Only the descriptions are returned, since a Qt name filter carries its pattern in parentheses.
// The default text gives the single filter "All files (*.*)"; "A (*.a)|B (*.b)", having no "||",
// gives both of its parts.
QStringList nameFiltersFromText(const QString& filterText)
{
  // Pairs of a description and its pattern end with "||"; without it every
  // part is a description carrying its own pattern.
  QString text = filterText.isEmpty() ? QStringLiteral("All files (*.*)|*.*||") : filterText;
  // Must be read before the markers are removed, as it decides whether the loop steps over
  // patterns.
  const bool pairs = text.contains(QLatin1String("||"));
  text.remove(QStringLiteral("||"));
  const QStringList parts = text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  QStringList filters;
  for (int i = 0; i < parts.size(); i += pairs ? 2 : 1)
    filters << QCoreApplication::translate("QObject", parts.at(i).toLatin1().constData());
  return filters;
}

// Compares cleaned text, with case, and needs no existing folder. An empty root or folder matches
// nothing, so an empty path is never taken as lying below a root.
bool isSameOrSubFolder(const QString& root, const QString& folder)
{
  const QString cleanRoot = cleanFolder(root);
  const QString cleanPath = cleanFolder(folder);
  if (cleanRoot.isEmpty() || cleanPath.isEmpty())
    return false;
  if (cleanPath == cleanRoot)
    return true;
  // The closing slash keeps the match to whole components: root "/work/a" takes "/work/a/x" but
  // not "/work/ab". The root "/" already ends in one, and a second would match no path.
  const QString prefix = cleanRoot.endsWith(QLatin1Char('/')) ? cleanRoot : cleanRoot + QLatin1Char('/');
  return cleanPath.startsWith(prefix);
}

QStringList defaultChooserPlaces()
{
  // Order matters: a guard starts in the first real folder of the list, which is "/" here because
  // the marker is skipped. The marker itself lets the chooser go below the listed places.
  QStringList places{subdirsEntry(), QStringLiteral("/")};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady() && volume.rootPath() != QLatin1String("/"))
      places << volume.rootPath();
  for (QStandardPaths::StandardLocation location :
       {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::PicturesLocation,
        QStandardPaths::DownloadLocation, QStandardPaths::HomeLocation})
  {
    const QString path = QStandardPaths::writableLocation(location);
    if (!path.isEmpty())
      places << path;
  }
  if (IkvnProjectManager* projects = getProjectManager())
  {
    const QString root = projects->projectPathForDrawing(0, nullptr, true);
    const QString library = projects->contentLibraryPathForKind(0);
    if (!root.isEmpty())
      places << root;
    if (!library.isEmpty())
      places << library;
  }
  // Places can coincide, for instance a project root that is also the home folder; the first
  // occurrence keeps its position.
  places.removeDuplicates();
  return places;
}

// Chooser guard ------------------------------------------------------------------

OdqChooserGuard::OdqChooserGuard(QFileDialog* dialog, const QStringList& folders) : QObject(dialog), m_dialog(dialog)
{
  // The marker may stand anywhere in the list. It only switches the mode, and placeUrls drops it
  // from the folders.
  for (const QString& folder : folders)
    if (folder.compare(subdirsEntry(), Qt::CaseInsensitive) == 0)
      m_subdirs = true;
  m_allowed = placeUrls(folders);
  // The roots are a copy taken before any visit, because m_allowed grows with the subfolders
  // entered later while the roots must stay the places first given. Without the marker they stay
  // empty.
  if (m_subdirs)
    m_roots = m_allowed;
  if (!m_allowed.isEmpty())
    m_current = m_allowed.first();
  connect(dialog, &QFileDialog::directoryEntered, this, &OdqChooserGuard::goToFolder);
}

// Runs both for folders the user enters and for the start folder set by selectFile or
// selectDirectory. With "subdirs" and "/work" as places, entering "/work/a" makes it current,
// while entering "/etc" leaves m_current alone and the last step returns the chooser there.
void OdqChooserGuard::goToFolder(const QString& path)
{
  // An empty path, which Qt's dialog reports for its computer view, becomes an empty URL.
  // placeUrls yields no such URL and isSameOrSubFolder rejects it, so these choosers are sent back
  // from that view.
  const QUrl target = path.isEmpty() ? QUrl::fromLocalFile(QString()) : QUrl::fromLocalFile(cleanFolder(path));
  if (target == m_current)
    return;
  // The sidebar is read from the dialog at each call, so its entries count as allowed even when
  // they are not in the guard's own list.
  bool allowed = m_allowed.contains(target) || m_dialog->sidebarUrls().contains(target);
  if (!allowed && m_subdirs)
  {
    for (const QUrl& root : m_roots)
      if (isSameOrSubFolder(root.toLocalFile(), target.toLocalFile()))
      {
        m_allowed << target;
        allowed = true;
      }
  }
  if (allowed)
    m_current = target;
  // Looks up the up button of Qt's own dialog by object name, hence the null check. Hiding it at a
  // root stops the user from climbing out of the place by that button.
  if (QWidget* up = m_dialog->findChild<QWidget*>(QStringLiteral("toParentButton")))
    up->setVisible(!m_roots.contains(m_current));
  if (m_dialog->directoryUrl() != m_current && m_current.isValid())
    m_dialog->setDirectoryUrl(m_current);
}

// File control ------------------------------------------------------------------

OdqPropControlFile::OdqPropControlFile(const QString& text, const QString& baseFolder, const QString& filterText,
                                       const QStringList& specificFolders, QWidget* parent, bool forSave)
  : QWidget(parent), m_edit(new QLineEdit(text, this)), m_button(new QPushButton(QStringLiteral("..."), this)),
    m_baseFolder(baseFolder), m_filterText(filterText), m_folders(specificFolders)
{
  m_widget = this;
  m_button->setMaximumWidth(30);
  // Kept as a dynamic property and read again at each click, so changing the property later
  // switches the next chooser between saving and opening.
  setProperty("forSave", forSave);
  setFocusProxy(m_edit);
}

// Leaves the field's text alone; the new values count from the next lookup or chooser. The list is
// replaced whole, including folders that selectFile added to it.
void OdqPropControlFile::setAttributes(const QString& baseFolder, const QString& filterText,
                                       const QStringList& specificFolders)
{
  m_baseFolder = baseFolder;
  m_filterText = filterText;
  m_folders = specificFolders;
}

// Setting the field's text from code does not emit editingFinished, so the chooser's route emits
// propEdited itself. The field is connected only when the button's connection succeeded.
void OdqPropControlFile::connectNotifications()
{
  if (connect(m_button, &QPushButton::clicked, this, &OdqPropControlFile::selectFile))
    connect(m_edit, &QLineEdit::editingFinished, this, &OdqPropControlFile::notifyParent);
}

QStringList OdqPropControlFile::chooserPlaces() const
{
  return m_folders.isEmpty() ? defaultChooserPlaces() : m_folders;
}

// A relative text is tried against the base folder first, then against the chooser's places in
// order, and the first existing file wins: "img/a.png" with base "/proj" gives "/proj/img/a.png"
// if that exists. Otherwise the text comes back still relative, so callers must check for an
// absolute path. An absolute path is returned without a check that it exists.
QString OdqPropControlFile::resolvedPath() const
{
  const QString text = QDir::fromNativeSeparators(m_edit->text().trimmed());
  if (text.isEmpty() || QDir::isAbsolutePath(text))
    return text;
  if (!m_baseFolder.isEmpty() && QFileInfo::exists(QDir(m_baseFolder).filePath(text)))
    return QDir::cleanPath(QDir(m_baseFolder).filePath(text));
  for (const QUrl& place : placeUrls(chooserPlaces()))
  {
    const QString candidate = QDir(place.toLocalFile()).filePath(text);
    if (QFileInfo::exists(candidate))
      return QDir::cleanPath(candidate);
  }
  return text;
}

void OdqPropControlFile::selectFile()
{
  QPointer<OdqPropControlFile> self(this);
  const bool forSave = property("forSave").toBool();
  QString typed;
  // A true result means the console has handled the request, so no dialog opens even when the
  // typed path is empty; the field then keeps its text. A typed path is cleaned but, unlike a
  // chosen one, not made relative to the base folder.
  if (kvnDialogTypedFilePath(typedCaption(this, tr("File")), typed,
                             forSave ? kvnTypedPathKind::SaveFile : kvnTypedPathKind::OpenFile))
  {
    if (self && !typed.isEmpty())
    {
      m_edit->setText(QDir::cleanPath(typed));
      emit propEdited(this);
    }
    return;
  }
  QFileDialog dialog(this);
  // The sidebar URLs, the proxy model and the child widgets looked up by name belong to Qt's
  // widget dialog; a native dialog would ignore or lack them.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(forSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(forSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = nameFiltersFromText(m_filterText);
  if (!filters.isEmpty())
    dialog.setNameFilters(filters);
  setupFileDialogView(&dialog);
  // A save chooser needs its name field to name a new file.
  if (forSave)
    if (QWidget* name = dialog.findChild<QWidget*>(QStringLiteral("fileNameEdit")))
      name->setEnabled(true);
  // The row's own filter class when the registry holds it; else files go
  // through the thumbnail proxy: the chosen filter's endings and previews.
  // A class name the registry does not hold leaves the dialog without a proxy.
  if (m_proxyClass.isEmpty())
  {
    auto* thumbnails = new ThumbnailFilesFilterProxyModel(&dialog);
    dialog.setProxyModel(thumbnails);
    matchNamesInProxy(&dialog, thumbnails);
  }
  else if (QAbstractProxyModel* proxy = kvnProxyModelClasses::createProxy(m_proxyClass, &dialog))
    dialog.setProxyModel(proxy);
  const QStringList places = chooserPlaces();
  dialog.setSidebarUrls(placeUrls(places));
  // The guard is a child of the dialog and is deleted with it. It gets the raw places, marker
  // included, while the sidebar gets only the folders.
  auto* guard = new OdqChooserGuard(&dialog, places);
  const QString current = resolvedPath();
  const QFileInfo info(current);
  if (!current.isEmpty() && info.isAbsolute())
  {
    // The start folder passes the same check as one entered by hand, so a path outside the places
    // does not open the chooser there.
    guard->goToFolder(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  else if (guard->currentFolder().isValid())
    dialog.setDirectoryUrl(guard->currentFolder());
  if (execDialog(&dialog) != 1 || !self)
    return;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.first().isEmpty())
    return;
  QString chosen = QDir::cleanPath(files.first());
  // The places grow by the folder of the chosen file, so the next chooser offers it.
  const QString folder = QFileInfo(chosen).absolutePath();
  // An empty list is left empty on purpose: chooserPlaces would take a single added folder as the
  // row's whole list and drop the default places.
  if (!m_folders.isEmpty() && !m_folders.contains(folder))
    m_folders << folder;
  // With base "/proj", "/proj/img/a.png" is stored as "img/a.png", which resolvedPath can turn
  // back. The test comes first because relativeFilePath would give "../" paths for files outside
  // the base; those stay absolute.
  if (!m_baseFolder.isEmpty() && isSameOrSubFolder(m_baseFolder, folder))
    chosen = QDir(m_baseFolder).relativeFilePath(chosen);
  m_edit->setText(chosen);
  emit propEdited(this);
}

void OdqPropControlFile::resizeEvent(QResizeEvent* event)
{
  // No layout manages the two children, so their places are computed again at every resize.
  QWidget::resizeEvent(event);
  placeFieldAndButton(this, m_edit, m_button);
}

// Folder control ----------------------------------------------------------------

OdqPropControlFolder::OdqPropControlFolder(const QString& text, QWidget* parent)
  : QWidget(parent), m_edit(new QLineEdit(text, this)), m_button(new QPushButton(QStringLiteral("..."), this))
{
  m_widget = this;
  m_button->setMaximumWidth(30);
  setFocusProxy(m_edit);
}

void OdqPropControlFolder::connectNotifications()
{
  if (connect(m_button, &QPushButton::clicked, this, &OdqPropControlFolder::selectDirectory))
    connect(m_edit, &QLineEdit::editingFinished, this, &OdqPropControlFolder::notifyParent);
}

// Works like the file control's chooser but always offers the default places and stores the folder
// as an absolute path.
void OdqPropControlFolder::selectDirectory()
{
  QPointer<OdqPropControlFolder> self(this);
  QString typed;
  if (kvnDialogTypedFilePath(typedCaption(this, tr("Folder")), typed, kvnTypedPathKind::Folder))
  {
    if (self && !typed.isEmpty())
    {
      m_edit->setText(QDir::cleanPath(typed));
      emit propEdited(this);
    }
    return;
  }
  QFileDialog dialog(this);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  setupFileDialogView(&dialog);
  const QStringList places = defaultChooserPlaces();
  dialog.setSidebarUrls(placeUrls(places));
  auto* guard = new OdqChooserGuard(&dialog, places);
  const QString current = QDir::fromNativeSeparators(m_edit->text().trimmed());
  // A relative or missing folder is not searched for in the places; the chooser then starts at the
  // first place.
  if (QDir::isAbsolutePath(current) && QFileInfo(current).isDir())
    guard->goToFolder(current);
  else if (guard->currentFolder().isValid())
    dialog.setDirectoryUrl(guard->currentFolder());
  if (execDialog(&dialog) != 1 || !self)
    return;
  const QStringList folders = dialog.selectedFiles();
  // Anything but an existing folder leaves the field unchanged and reports no edit.
  if (folders.isEmpty() || !QFileInfo(folders.first()).isDir())
    return;
  m_edit->setText(QDir::cleanPath(folders.first()));
  emit propEdited(this);
}

void OdqPropControlFolder::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  placeFieldAndButton(this, m_edit, m_button);
}

// Embedded file dialog -------------------------------------------------------------

namespace {

// Returns a reference, so the fallback is static and outlives the call. The service is looked up
// each time, and the fallback serves only while none is found.
QSettings& appSettings()
{
  if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
    return app->settings();
  static QSettings fallback;
  return fallback;
}

// One key shared by all embedded dialogs, whereas the folder is kept per set of extensions.
const QString kRecentFilter = QStringLiteral("24.1/recent/filter");

QString recentFolderKey(const QString& nameFilter)
{
  return QStringLiteral("24.1/recent/") + OdqPropControlFileDialog::extensionKey(nameFilter) + QStringLiteral("/path");
}

} // namespace

QString OdqPropControlFileDialog::extensionKey(const QString& nameFilter)
{
  const QString key = kvnFilterExtensions(nameFilter, QStringLiteral("+"));
  // The word "all" keeps a segment for the kind of file in the settings key when the filter names
  // no extension.
  return key.isEmpty() ? QStringLiteral("all") : key;
}

// Always steps over every second part, so the text must consist of description and pattern pairs
// even without "||". From "Images (*.png)|*.png" it takes one filter where nameFiltersFromText
// would take two.
QStringList OdqPropControlFileDialog::pageNameFilters(const QString& filterText)
{
  QString text = filterText.isEmpty() ? QStringLiteral("All files (*.*)|*.*||") : filterText;
  text.remove(QStringLiteral("||"));
  const QStringList parts = text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  QStringList filters;
  for (int i = 0; i < parts.size(); i += 2)
    filters << QCoreApplication::translate("OdqPropControlFileDialog", parts.at(i).toUtf8().constData());
  return filters;
}

OdqPropControlFileDialog::OdqPropControlFileDialog(QWidget* parent, const QString& filterText, bool forSave,
                                                   const QString& acceptLabel, const QString& cancelLabel,
                                                   const QString& defaultFileName, const QStringList& sidebarFolders)
  : QFileDialog(nullptr)
{
  m_widget = this;
  setOption(QFileDialog::DontUseNativeDialog);
  if (forSave)
  {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, false);
  }
  else
  {
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
  }
  setWindowFlags(windowFlags() & ~(Qt::Window | Qt::Dialog));

  const QStringList filters = pageNameFilters(filterText);
  setNameFilters(filters);
  // The remembered filter may come from another dialog with other filters, so it is used only if
  // this list holds it; else the first filter is selected.
  QString selected = appSettings().value(kRecentFilter, filters.value(0)).toString();
  if (selected.isEmpty() || !filters.contains(selected))
    selected = filters.value(0);
  selectNameFilter(selected);
  setDefaultSuffix(kvnFilterExtensions(selected, QString()));
  // The documents folder as a path (its display name is no folder).
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Depends on the filter just selected, since the last folder is stored under that filter's
  // extensions.
  const QString start = appSettings().value(recentFolderKey(selected), documents).toString();

  if (!sidebarFolders.isEmpty())
  {
    for (const QString& folder : sidebarFolders)
      m_sidebar << QUrl::fromLocalFile(QDir::cleanPath(folder));
    setSidebarUrls(m_sidebar);
    // The first sidebar folder is the one to return to until the user enters another sidebar
    // folder.
    m_allowed = m_sidebar.first();
    connect(this, &QFileDialog::directoryEntered, this, &OdqPropControlFileDialog::restrictTo);
  }
  setDirectory(start);
  // A folder in the default name overrides the remembered one, so this must follow
  // setDirectory(start). Backslashes are turned first: "C:\img\a.png" opens "C:/img" and selects
  // "a.png". For "/a.png" the part before the slash is empty, hence the explicit "/".
  if (!defaultFileName.isEmpty())
  {
    QString name = defaultFileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
    {
      setDirectory(slash == 0 ? QStringLiteral("/") : name.left(slash));
      name = name.mid(slash + 1);
    }
    selectFile(name);
  }

  // The accept label through the dialog's own label (it renames its button
  // as the selection changes); an embedded page without a cancel label has
  // no Cancel button.
  if (!acceptLabel.isEmpty())
    setLabelText(QFileDialog::Accept, acceptLabel);
  if (!cancelLabel.isEmpty())
    setLabelText(QFileDialog::Reject, cancelLabel);
  else
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
      if (QString(button->text()).remove(QLatin1Char('&')).contains(QLatin1String("Cancel")))
        button->hide();
  setSizeGripEnabled(false);
  // Clearing the window flags makes the dialog a plain child drawn inside the page instead of a
  // window of its own.
  if (parent)
    setParent(parent, windowFlags() & ~(Qt::Window | Qt::Dialog));
  // Only accepting reports an edit; rejecting leaves the page uninformed.
  connect(this, &QDialog::accepted, this, &OdqPropControlFileDialog::notifyParent);
}

// Saves only after an accepted choice of one file, so a rejected dialog leaves the remembered
// filter and folder as they were. It has to happen here, while the QFileDialog base still exists
// to answer for its selection.
OdqPropControlFileDialog::~OdqPropControlFileDialog()
{
  const QString chosen = value().toString();
  if (chosen.isEmpty())
    return;
  const QString filter = selectedNameFilter();
  appSettings().setValue(kRecentFilter, filter);
  appSettings().setValue(recentFolderKey(filter), QFileInfo(chosen).absolutePath());
}

QVariant OdqPropControlFileDialog::value() const
{
  if (result() != QDialog::Accepted)
    return QVariant();
  const QStringList files = selectedFiles();
  if (files.size() != 1 || files.first().isEmpty())
    return QVariant();
  return files.first();
}

// Accepting has already hidden the dialog, so it is shown again once the edit has been reported.
void OdqPropControlFileDialog::notifyParent()
{
  emit propEdited(this);
  show();
}

// A visible parent means the dialog alone was hidden, by accepting or rejecting. When the whole
// page is hidden the parent is no longer visible, and nothing must bring the dialog back.
void OdqPropControlFileDialog::hideEvent(QHideEvent* event)
{
  // Accepting or rejecting hides a dialog: this one goes back into its page.
  if (parentWidget() && parentWidget()->isVisible())
  {
    QPointer<OdqPropControlFileDialog> self(this);
    // The hide is still in progress here, so showing waits for the event loop; the dialog may be
    // deleted before then.
    QTimer::singleShot(0, this, [self]() {
      if (self)
        self->show();
    });
  }
  QFileDialog::hideEvent(event);
}

// Unlike OdqChooserGuard this has no mode for subfolders: with "/a" and "/b" in the sidebar,
// entering "/b" makes it the allowed folder, and entering "/b/x" leads back to "/b".
void OdqPropControlFileDialog::restrictTo(const QString& path)
{
  const QUrl target = QUrl::fromLocalFile(QDir::cleanPath(path));
  const QUrl entered = path.isEmpty() ? QUrl::fromLocalFile(QString()) : target;
  if (m_sidebar.contains(entered))
    m_allowed = entered;
  else if (directoryUrl() != m_allowed)
    setDirectoryUrl(m_allowed);
}
