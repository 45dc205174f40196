/*
 * Asks the user for one file to open or save and returns its path in the platform's string form. A
 * path typed at the console answers first; otherwise the platform's filter text becomes Qt name
 * filters, and the filter selected at the start yields the extension key that picks both the
 * starting folder and the sidebar folders. The navigation object is built from those sidebar
 * folders and judges each folder the user enters, sending the dialog back when one lies outside.
 * Settings tie one call to the next: folders are kept per request kind and per extension key, and
 * the last open filter is kept as well, all written after a file was chosen.
 */
#include "OdqFileDialog.h"
#include "kvnFileNames.h"

#include "IkvnAppSettings.h"
#include "IkvnMainWindow.h"
#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdqFileDialogProxies.h"
#include "OdqPropertyDialog.h"
#include "OdqServices.h"
#include "kvnTypedFilePath.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QSplitter>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QToolButton>

#include <algorithm>

namespace {

// Settings key of a request without a kind bit and prefix of the kind keys. It is also the context
// in which fileDialog recognises that no kind was given.
const char kDialogKey[] = "OdqServices::fileDialog";

// The text itself is the lookup key, so a description without a translation comes back unchanged.
// odqFileDialogFilterSuffix translates the parts the same way before it compares them.
QString trFilter(const QString& text)
{
  return QCoreApplication::translate("OdqServices", text.toUtf8().constData());
}

// Save dialogs list several patterns of a description in reverse order.
QString reversedPatterns(const QString& description)
{
  // Without "(*", with nothing in front of it, or without a closing bracket the description is not
  // in the expected form and stays as it is.
  const int open = description.indexOf(QLatin1String("(*"));
  if (open <= 0 || !description.endsWith(QLatin1Char(')')))
    return description;
  // "Drawing (*.dwg; *.dxf)" has its bracket at 8 and 22 characters, so 12 characters from
  // position 9 are taken: "*.dwg; *.dxf". The result is "Drawing (*.dxf;*.dwg)".
  QString inner = description.mid(open + 1, description.size() - open - 2);
  inner.remove(QLatin1Char(' '));
  QStringList patterns = inner.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  std::reverse(patterns.begin(), patterns.end());
  return description.left(open + 1) + patterns.join(QLatin1Char(';')) + QLatin1Char(')');
}

// The places of the sidebar themselves, by path: the folders below them are
// reached through them, not listed beside them.
QList<QUrl> sidebarPlaces(const OdqFileDialogNavigation& navigation)
{
  QList<QUrl> places = navigation.roots();
  // Sorts a copy by path. The navigation keeps its own order, whose first entry is the fallback
  // starting folder in fileDialog.
  std::sort(places.begin(), places.end(),
            [](const QUrl& a, const QUrl& b) { return a.toLocalFile() < b.toLocalFile(); });
  return places;
}

// A list browser: unless the request inserts a raster image, the look-in box
// is the "View Mode:" label and the folder history, up and new-folder
// buttons are hidden; names wrap unshortened, the side panes are widened
// and the sidebar has no menu of its own.
void furnishFileDialog(QFileDialog& dialog, int flags)
{
  if (!(flags & kOdqFileDialogInsertRaster)) {
    dialog.setLabelText(QFileDialog::LookIn, QCoreApplication::translate("OdqFileDialog", "View Mode:"));
    // These are the object names of the widgets inside Qt's own dialog, so the lookups need
    // DontUseNativeDialog to be set before. A name that is not found is passed over.
    for (const char* name : {"lookInCombo", "toParentButton", "forwardButton", "backButton", "newFolderButton"})
      if (QWidget* widget = dialog.findChild<QWidget*>(QLatin1String(name)))
        widget->hide();
  }
  if (auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"))) {
    list->setWrapping(true);
    list->setTextElideMode(Qt::ElideNone);
  }
  if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"))) {
    const QList<int> widened = widenedSplitterSizes(splitter->sizes());
    if (widened != splitter->sizes())
      splitter->setSizes(widened);
  }
  if (QWidget* sidebar = dialog.findChild<QWidget*>(QStringLiteral("sidebar")))
    sidebar->setContextMenuPolicy(Qt::NoContextMenu);
}

} // namespace

// The parts stay untranslated and in pairs, description at even and pattern at odd positions,
// because the result suffix is built from them; the name filters are the translated descriptions.
// "Drawing (*.dwg)|*.dwg|DXF (*.dxf)|*.dxf||" gives four parts and two name filters. Empty parts
// are dropped, so the pairing relies on descriptions and patterns that are not empty.
OdqFileDialogFilters odqFileDialogFilters(int flags, const QString& defaultExtension, const QString& filter)
{
  OdqFileDialogFilters result;
  const bool save = flags & kOdqFileDialogSave;
  // A bar in the default extension asks for the filter in the result as well. The text before the
  // bar is the filter to select; fileDialog falls back to the first filter when the list does not
  // hold it.
  if (save && defaultExtension.contains(QLatin1Char('|'))) {
    result.resultWithFilter = true;
    result.preselected = defaultExtension.left(defaultExtension.indexOf(QLatin1Char('|')));
  }
  QString text = filter.isEmpty() ? QCoreApplication::translate("OdqServices", "All files (*.*)|*.*||") : filter;
  text.remove(QLatin1String("||"));
  result.parts = text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  // The extension "dwg" looks for "*.dwg" and preselects the first description that has it after
  // some text. An empty extension looks for "*.", which a description such as "Drawing (*.dwg)"
  // already contains.
  const QString defaultPattern = QStringLiteral("*.%1").arg(defaultExtension);
  for (int i = 0; i < result.parts.size(); i += 2) {
    QString description = result.parts.at(i);
    if (save && description.contains(QLatin1Char(';')))
      description = reversedPatterns(description);
    description = trFilter(description);
    result.nameFilters.append(description);
    if (save && result.preselected.isEmpty() && description.indexOf(defaultPattern) > 0)
      result.preselected = description;
  }
  return result;
}

QString odqFileDialogKindKey(int flags)
{
  // Indexed by bit number minus 10, so the 15 entries must stay in step with bits 10 to 24:
  // kOdqFileDialogInsertRaster is bit 13 and takes entry 3. The texts are stored settings keys,
  // and changing one loses the folder remembered under it. With several kind bits set the lowest
  // wins.
  static const char* const suffixes[] = {
    "/LastPathForExport",          "/LastPathForExportLayout",   "/LastPathForDxfIn",
    "/LastPathForInsertRaster",    "/LastPathForImportLinFile",  "/LastPathForInsertMultiblock",
    "/LastPathForExportMultiblock", "/LastPathForExportSelection", "/LastPathForExportXBlockPrj",
    "/LastPathForExportPlaceModel", "/LastPathForImportToBlock",  "/LastPathForExportMI",
    "/LastPathForOpenProject",     "/LastPathForSaveProjectAs",  "/LastPathForIfcLoad"};
  for (int bit = 10; bit <= 24; ++bit)
    if (flags & (1 << bit))
      return QLatin1String(kDialogKey) + QLatin1String(suffixes[bit - 10]);
  return QLatin1String(kDialogKey);
}

QString odqFileDialogExtensionKey(const QString& nameFilter)
{
  // The key becomes a segment of "24.1/recent/<key>/path" and is compared with "ies", "dwt" and
  // "dws" for the sidebar. "all" keeps that segment from being empty.
  const QString key = kvnFilterExtensions(nameFilter, QStringLiteral("+"));
  return key.isEmpty() ? QStringLiteral("all") : key;
}

QStringList odqFileDialogSidebarFolders(int flags, const QString& extensionKey, IkvnProjectManager* projects,
                                        OdDbDatabase* pDb)
{
  QStringList folders;
  if (projects) {
    const bool library = flags & kOdqFileDialogContentLibrary;
    // The order of the kinds is the order of the sidebar folders, and so decides which folder the
    // dialog falls back to. The extension tests come before the library test: a library request
    // for "ies" still uses kind 5, but asks the content library for it.
    QList<int> kinds;
    if (kvnIsImageFileName(QStringLiteral("test.") + extensionKey))
      kinds = {6, 3};
    else if (extensionKey == QLatin1String("ies"))
      kinds = {5};
    else if (extensionKey == QLatin1String("dwt") || extensionKey == QLatin1String("dws"))
      kinds = {10};
    else if (library)
      kinds = {1, 2, 9, 10};
    else {
      kinds = {13, 14, 12};
      if (!(flags & kOdqFileDialogSaveProjectAs))
        kinds += {0, 1, 2, 9, 10};
    }
    for (int kind : kinds) {
      const QString folder =
        library ? projects->contentLibraryPathForKind(kind) : projects->projectPathForDrawing(kind, pDb, true);
      if (!folder.isEmpty())
        folders.append(folder);
    }
  }
  // A confined request gets no drives or standard places. Any drive in the list would make all
  // folders below it reachable, since the navigation accepts what lies under a root.
  if (!(flags & kOdqFileDialogConfined)) {
    // A marker, not a path; OdqFileDialogNavigation skips it.
    folders.append(QStringLiteral("subdirs"));
    for (const QFileInfo& drive : QDir::drives())
      folders.append(drive.absoluteFilePath());
    for (QStandardPaths::StandardLocation place :
         {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::PicturesLocation,
          QStandardPaths::DownloadLocation, QStandardPaths::HomeLocation})
      folders.append(QStandardPaths::writableLocation(place));
  }
  return folders;
}

QString odqFileDialogFilterSuffix(const QStringList& parts, const QString& chosenFilter)
{
  QString suffix = QStringLiteral("|");
  // The comparison uses the translated description, while the untranslated one goes into the
  // result, so the caller reads the text it passed in. A match gives "|Drawing (*.dwg)|*.dwg|".
  for (int i = 0; i + 1 < parts.size(); i += 2)
    if (trFilter(parts.at(i)) == chosenFilter)
      return suffix + parts.at(i) + QLatin1Char('|') + parts.at(i + 1) + QLatin1Char('|');
  return suffix;
}

QValidator::State FileNameOnlyValidator::validate(QString& input, int&) const
{
  // Intermediate lets the user empty the field while typing; Invalid makes the line edit refuse
  // the change. "plan.dwg" passes, "a/plan.dwg" and "plan..dwg" do not.
  if (input.isEmpty())
    return Intermediate;
  if (input.contains(QLatin1Char(':')) || input.contains(QLatin1Char('/')) || input.contains(QLatin1Char('\\')) ||
      input.contains(QLatin1String("..")))
    return Invalid;
  return Acceptable;
}

OdqFileDialogNavigation::OdqFileDialogNavigation(const QStringList& sidebarFolders, int limit) : m_limit(limit)
{
  for (const QString& folder : sidebarFolders) {
    if (folder == QLatin1String("subdirs") || folder.isEmpty())
      continue;
    const QUrl url = QUrl::fromLocalFile(folder);
    if (m_roots.contains(url))
      continue;
    // A folder may already be listed as a subfolder of an earlier one. It still becomes a root,
    // but is not listed twice.
    if (!m_urls.contains(url))
      m_urls.append(url);
    m_roots.append(url);
    addSubfolders(folder);
  }
}

void OdqFileDialogNavigation::addSubfolders(const QString& folder)
{
  for (const QFileInfo& sub : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
    // Tested before each addition, so with the limit 1000 the subfolders stop at 1001 entries.
    // Roots are added without this test, and a folder left out here can still be entered, because
    // enter checks its path against the roots.
    if (m_urls.size() > m_limit)
      return;
    const QUrl url = QUrl::fromLocalFile(sub.absoluteFilePath());
    if (!m_urls.contains(url))
      m_urls.append(url);
  }
}

QUrl OdqFileDialogNavigation::enter(const QUrl& target)
{
  if (target == m_last)
    return m_last;
  const QString path = target.toLocalFile();
  if (!m_urls.contains(target) && !path.isEmpty()) {
    for (const QUrl& root : m_roots) {
      const QString rootPath = root.toLocalFile();
      // The slash makes the prefix end at a folder boundary: the root "/data/proj" admits
      // "/data/proj/a" but not "/data/project2". A root that already ends in one, such as "C:/",
      // must not get a second, or nothing would match.
      if (path.startsWith(rootPath.endsWith(QLatin1Char('/')) ? rootPath : rootPath + QLatin1Char('/'))) {
        m_urls.append(target);
        break;
      }
    }
  }
  if (m_urls.contains(target))
    m_last = target;
  // Subfolders are read one level at a time, when their parent is accepted. A refused target
  // leaves m_last alone and reads nothing.
  if (!path.isEmpty() && m_last == target)
    addSubfolders(path);
  return m_last;
}

OdString OdqServices::fileDialog(int flags, const OdString& dialogCaption, const OdString& defExt,
                                 const OdString& defFilename, const OdString& filter)
{
  IkvnAppSettings* appSettings = kvnFindService<IkvnAppSettings>();
  QSettings* settings = appSettings ? &appSettings->settings() : nullptr;
  const bool save = flags & kOdqFileDialogSave;
  // Typed input answers at the console (a dialog's button asks here too); a
  // dialog confined to the project's folders keeps to its own chooser.
  QString typed;
  // Returning here touches no remembered folder or filter, and the typed path carries no filter
  // suffix.
  if (!(appSettings && appSettings->isConverterProgram()) && !(flags & kOdqFileDialogConfined) &&
      kvnDialogTypedFilePath(dialogCaption.toQString(), typed,
                             save ? kvnTypedPathKind::SaveFile : kvnTypedPathKind::OpenFile))
    return OdString::fromQString(typed);
  const QString kindKey = odqFileDialogKindKey(flags);
  const QString remembered = settings ? settings->value(kindKey).toString() : QString();

  const OdqFileDialogFilters filters = odqFileDialogFilters(flags, defExt.toQString(), filter.toQString());
  // A filter text of bars alone leaves no parts. The check must come before the calls of first()
  // below, which need a non-empty list.
  if (filters.nameFilters.isEmpty())
    throw OdError(eInvalidInput);

  IkvnMainWindow* window = kvnFindService<IkvnMainWindow>();
  QFileDialog dialog(window ? window->mainWindow() : nullptr);
  dialog.setMinimumSize(640, 480);
  // The proxy model, the sidebar and the widgets looked up by name belong to Qt's own dialog, so
  // this must be set before they are used.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  if (save) {
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  dialog.setWindowTitle(dialogCaption.toQString());
  dialog.setNameFilters(filters.nameFilters);

  QString selected = filters.preselected;
  if (!save)
    selected = settings ? settings->value(QStringLiteral("24.1/recent/filter"), filters.nameFilters.first()).toString()
                        : filters.nameFilters.first();
  // The stored filter may come from a request with other filters, so it counts only when this list
  // holds it.
  if (selected.isEmpty() || !filters.nameFilters.contains(selected))
    selected = filters.nameFilters.first();
  dialog.selectNameFilter(selected);
  dialog.setDefaultSuffix(kvnFilterExtensions(selected, QString()));

  const QString extensionKey = odqFileDialogExtensionKey(selected);
  // The folder of the request kind comes first, then the one stored for the extension key, then
  // the documents folder.
  QString startFolder = remembered;
  if (startFolder.isEmpty()) {
    // The documents location itself: its display name is no path.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    startFolder = settings ? settings->value(QStringLiteral("24.1/recent/") + extensionKey + QStringLiteral("/path"),
                                             documents).toString()
                           : documents;
  }
  QString defaultName = defFilename.toQString();
  defaultName.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A name ending in "/" is the folder to start in while the kind has none
  // of its own yet.
  if (defaultName.endsWith(QLatin1Char('/'))) {
    if (remembered.isEmpty() && QFileInfo(defaultName).isDir())
      startFolder = defaultName;
    defaultName.clear();
  }
  dialog.setDirectory(startFolder);
  if (!defaultName.isEmpty()) {
    // A folder given with the name overrides the starting folder, the remembered one included.
    if (defaultName.contains(QLatin1Char('/')))
      dialog.setDirectory(QFileInfo(defaultName).absolutePath());
    dialog.selectFile(defaultName);
  }

  // A current document that is not a drawing counts as no drawing.
  IkvnConsole* console = getConsole();
  OdDbDatabase* pDb = console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
  const QStringList sidebar = odqFileDialogSidebarFolders(flags, extensionKey, getProjectManager(), pDb);
  OdqFileDialogNavigation navigation(sidebar);
  auto* proxy = new ThumbnailFilesFilterProxyModel(&dialog);
  dialog.setProxyModel(proxy);
  matchNamesInProxy(&dialog, proxy);
  dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot);
  dialog.setSidebarUrls(sidebarPlaces(navigation));
  if (flags & kOdqFileDialogConfined)
    if (QLineEdit* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      name->setValidator(new FileNameOnlyValidator(name));
  furnishFileDialog(dialog, flags);
  // Up is offered only below the sidebar's places.
  QWidget* up = dialog.findChild<QWidget*>(QStringLiteral("toParentButton"));
  // furnishFileDialog may have hidden this button, so showUp has to run after it to decide whether
  // it is seen.
  const auto showUp = [&]() {
    if (up)
      up->setVisible(navigation.parentButtonVisible());
  };
  QObject::connect(&dialog, &QFileDialog::directoryUrlEntered, &dialog, [&](const QUrl& url) {
    const QUrl allowed = navigation.enter(url);
    showUp();
    // The URL is invalid as long as no folder has been accepted; the dialog then stays where it
    // is.
    if (allowed.isValid() && allowed != url)
      dialog.setDirectoryUrl(allowed);
  });
  // The starting folder stands when the sidebar allows it, else the first sidebar folder.
  if (navigation.enter(dialog.directoryUrl()) != dialog.directoryUrl() && !navigation.sidebarUrls().isEmpty()) {
    // Set directly instead of through enter: the constructor has already read this folder's
    // subfolders.
    navigation.setLastAccepted(navigation.sidebarUrls().first());
    dialog.setDirectoryUrl(navigation.lastAccepted());
  }
  showUp();

  if (!execDialog(&dialog) || dialog.selectedFiles().size() != 1) {
    // The converter's modules get the empty path, with the selected filter
    // when they asked for it; a cancel records no folder and no filter.
    if (appSettings && appSettings->isConverterProgram() && filters.resultWithFilter)
      return OdString::fromQString(odqFileDialogFilterSuffix(filters.parts, dialog.selectedNameFilter()));
    return OdString();
  }
  const QString chosen = dialog.selectedFiles().first();
  const QString chosenFilter = dialog.selectedNameFilter();
  const QFileInfo info(chosen);
  if (settings) {
    // The filter is remembered for opening only, as only opening reads it back.
    if (!save && chosenFilter != selected)
      settings->setValue(QStringLiteral("24.1/recent/filter"), chosenFilter);
    if (chosenFilter != selected || info.absolutePath() != QFileInfo(startFolder).absoluteFilePath())
      settings->setValue(QStringLiteral("24.1/recent/") + odqFileDialogExtensionKey(chosenFilter) +
                           QStringLiteral("/path"),
                         info.absolutePath());
  }
  // The canonical path is empty for a file that does not exist, as with a new name when saving;
  // the absolute path serves then.
  QString result = info.canonicalFilePath();
  if (result.isEmpty())
    result = info.absoluteFilePath();
  if (filters.resultWithFilter)
    result += odqFileDialogFilterSuffix(filters.parts, chosenFilter);
  if (settings && kindKey != QLatin1String(kDialogKey))
    settings->setValue(kindKey, info.absolutePath());
  return OdString::fromQString(result);
}
