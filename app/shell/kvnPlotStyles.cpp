// Plot style mode and current plot style table of the active layout.
#include "kvnPlotStyles.h"

#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "IkvnMainWindow.h"

#include "OdDbDictionary.h"
#include "OdDbLayout.h"
#include "OdDbPlaceHolder.h"
#include "OdDbPlotSettingsValidator.h"
#include "OdError.h"
#include "OdPsPlotStyleTable.h"
#include "OdRxDynamicLinker.h"
#include "IkvnConsole.h"
#include "OdPropServices.h"
#include "PlotStyleEditDialogSource.h"
#include <memory>
#include "OdPropContext.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTreeView>

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

namespace {

// Null means that the linker or the module is missing, which callers treat as "no plot styles". A
// module that loads but is of another class throws instead. The pointer is borrowed and must not
// be deleted.
OdPsPlotStyleServices* plotStyleServices()
{
  OdRxDynamicLinker* linker = odrxDynamicLinker();
  if (!linker)
    return nullptr;
  OdRxModulePtr pModule = linker->loadModule(OD_T("PlotStyleServices"), true);
  if (pModule.isNull())
    return nullptr;
  OdPsPlotStyleServices* pServices = dynamic_cast<OdPsPlotStyleServices*>(pModule.get());
  if (!pServices)
    throw OdError(eNotThatKindOfClass);
  return pServices;
}

// The database must not be null, so callers test it first. The result is null when the current
// layout can't be opened as plot settings.
OdDbPlotSettingsPtr activeLayout(OdDbDatabase* pDb, OdDb::OpenMode mode)
{
  return OdDbPlotSettings::cast(pDb->currentLayoutId().openObject(mode));
}

} // namespace

kvnPlotStyles::kvnPlotStyles(IkvnAppSettings& settings, IkvnDocuments& documents, IkvnMainWindow& window)
  : m_settings(settings), m_documents(documents), m_window(window)
{
}

// Works in two stages: the layout gets the sheet's name, then the drawing's plot style names are
// matched to the table in that file. An empty name is assigned too, but ends the work after the
// first stage.
void kvnPlotStyles::setCurrentStyleSheet(OdDbDatabasePtr pDb, const OdString& styleSheet)
{
  OdDbHostAppServices* host = m_documents.hostAppServices();
  OdPsPlotStyleServices* pServices = plotStyleServices();
  if (pDb.isNull() || !host || !pServices)
    return;
  // Any folder is dropped, so "styles/Thin.stb" is assigned as "Thin.stb" and the file is looked
  // up again below through the host.
  const OdString fileName = OdString::fromQString(QFileInfo(styleSheet.toQString()).fileName());
  OdDbPlotSettingsPtr pSettings = activeLayout(pDb, OdDb::kForWrite);
  OdDbPlotSettingsValidator* pValidator = host->plotSettingsValidator();
  if (pSettings.isNull() || !pValidator)
    return;
  pValidator->assignStyleSheet(pSettings, fileName);
  pValidator->refreshStyleSheetLists(pSettings);
  if (fileName.isEmpty())
    return;

  // The layout keeps its new sheet name even when the file isn't found or can't be read; only the
  // matching of names is skipped.
  const OdString path = host->findFile(fileName, pDb);
  OdPsPlotStyleTablePtr pTable;
  try {
    if (!path.isEmpty())
      pTable = pServices->loadPlotStyleTable(path);
  } catch (const OdError&) {
    // A table that does not read leaves the names as they are.
  }
  if (pTable.isNull())
    return;

  // The drawing's plot style names follow the table, names compared without case.
  QStringList tableNames;
  for (const OdString& name : pTable->styleNames())
    tableNames.append(name.toQString().toLower());
  // safeOpenObject throws when the dictionary can't be opened, so the pointer needs no null test.
  OdDbDictionaryPtr pNames = pDb->getPlotStyleNameDictionaryId(true).safeOpenObject(OdDb::kForWrite);
  // Stale names are gathered first and removed after the loop, so the dictionary doesn't change
  // under its iterator. With Normal and Old in the drawing and normal and Thin in the table, Old
  // goes, Normal stays as spelled and Thin is added.
  QStringList present, stale;
  for (OdDbDictionaryIteratorPtr it = pNames->newIterator(); !it->done(); it->next()) {
    const QString name = it->name().toQString();
    present.append(name.toLower());
    if (!tableNames.contains(name.toLower()))
      stale.append(name);
  }
  for (const QString& name : stale)
    pNames->remove(OdString::fromQString(name));
  for (const OdString& name : pTable->styleNames()) {
    if (present.contains(name.toQString().toLower()))
      continue;
    if (!OdDbPlaceHolder::desc())
      throw OdError(OD_T("OdDbOdDbPlaceHolderis not loaded"));
    pNames->setAt(name, OdDbPlaceHolder::createObject());
    // Recorded at once, so two table names that differ only in case give a single entry.
    present.append(name.toQString().toLower());
  }
}

// PSTYLEMODE is true in colour-dependent mode, where there is nothing to do. A layout that already
// names a sheet keeps it, whatever its kind.
void kvnPlotStyles::ensureNamedStyleSheet(OdDbDatabasePtr pDb)
{
  OdDbHostAppServices* host = m_documents.hostAppServices();
  if (pDb.isNull() || !host || pDb->getPSTYLEMODE())
    return;
  OdDbPlotSettingsPtr pSettings = activeLayout(pDb, OdDb::kForRead);
  OdDbPlotSettingsValidator* pValidator = host->plotSettingsValidator();
  if (pSettings.isNull() || !pValidator || !pSettings->getCurrentStyleSheet().isEmpty())
    return;
  pValidator->refreshStyleSheetLists(pSettings);
  OdStringArray names;
  if (pValidator->styleSheetNames(names) != eOk)
    return;
  for (const OdString& name : names)
    if (name.toQString().toLower().endsWith(QLatin1String(".stb"))) {
      // The layout is open for reading here, and setCurrentStyleSheet opens the same object for
      // writing, so this hold must be let go first.
      pSettings.release();
      setCurrentStyleSheet(pDb, name);
      return;
    }
}

void kvnPlotStyles::setPlotStyleMode(OdDbDatabasePtr pDb, bool colorDependent)
{
  if (pDb.isNull())
    return;
  // The mode is set first because ensureNamedStyleSheet reads it back from the drawing to decide
  // whether a table is needed.
  pDb->setPSTYLEMODE(colorDependent);
  ensureNamedStyleSheet(pDb);
}

// Unlike the setters for an open drawing, this throws when there is no host, and errors from
// reading or writing go to the caller. Only the mode is changed; no sheet is chosen for the file's
// layouts.
void kvnPlotStyles::setPlotStyleModeOfFile(const QString& path, bool colorDependent)
{
  OdDbHostAppServices* host = m_documents.hostAppServices();
  if (!host)
    throw OdError(eInvalidInput);
  OdDbDatabasePtr pDb = host->readFile(OdString::fromQString(path), false, false, Oda::kShareDenyNo, OdPassword());
  pDb->setPSTYLEMODE(colorDependent);
  // The drawing file writes a new file and replaces the old one only when complete.
  pDb->writeFile(OdString::fromQString(path));
}

namespace {

// Column widths of the editor's named tree views, kept in the settings.
void applyColumnWidths(QWidget* dialog, QSettings& settings, bool store)
{
  if (!dialog)
    return;
  for (QTreeView* view : dialog->findChildren<QTreeView*>()) {
    // A view without an object name has nothing to tell its settings key from another's, and one
    // without a model has no columns to count.
    if (view->objectName().isEmpty() || !view->model())
      continue;
    for (int column = 0; column < view->model()->columnCount(); ++column) {
      // Column 2 of a view named "Grid" uses "PlotStyleGrid/Grid/2/Width". A hidden column is
      // stored with width 0, and on loading a width of 0, or a missing one, leaves the column as
      // it is.
      const QString key = QStringLiteral("PlotStyleGrid/%1/%2/Width").arg(view->objectName()).arg(column);
      if (store)
        settings.setValue(key, view->columnWidth(column));
      else if (settings.value(key, 0).toInt() > 0)
        view->setColumnWidth(column, settings.value(key).toInt());
    }
  }
}

// Runs the editor over the source; true when accepted.
bool runPlotStyleEditor(PlotStyleEditDialogSource* pSource, QSettings& settings, QWidget* parent,
                        OdPropSource* pCurrentPage = nullptr)
{
  OdPropServices* services = getPropServices();
  if (!services)
    return false;
  OdString id;
  services->createDialog(id, OdString::fromQString(QCoreApplication::translate("kvnApplication", "Plot Style File Edit")),
                         nullptr, parent);
  // The id is filled in by createDialog; an empty one means there is no dialog to fill or close.
  if (id.isEmpty())
    return false;
  if (pCurrentPage)
    services->addSourceToDialog(id, pCurrentPage, OdString(), OD_T("CurrentFile"),
                                OD_T("no_stretch=true:no_expand_vert=true"), L':');
  services->addSourceToDialog(id, pSource, OdString(), OD_T("Properties"), OD_T("no_stretch=true"), L':');
  services->setDialogButtons(id, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  if (pCurrentPage)
    if (QWidget* dialog = services->dialogWidget(id))
      dialog->setMinimumSize(350, 500);
  // Widths are applied only after the sources have been added, since the search covers the views
  // that exist in the dialog by then.
  applyColumnWidths(services->dialogWidget(id), settings, false);
  const bool accepted = services->execDialog(id);
  // Stored after Cancel as well as after OK, and before closeDialog, while the dialog can still be
  // asked for its views.
  applyColumnWidths(services->dialogWidget(id), settings, true);
  services->closeDialog(id);
  return accepted;
}

} // namespace

// True means that the edited table was written. An empty path, a missing module, a table that
// doesn't load, a cancelled dialog and a failed save all give false, and only the missing module
// puts a message on the console.
bool kvnPlotStyles::editPlotStyleFile(const OdString& path)
{
  if (path.isEmpty())
    return false;
  OdPsPlotStyleServices* pServices = plotStyleServices();
  if (!pServices) {
    if (IkvnConsole* console = getConsole())
      console->putMessage(QCoreApplication::translate("kvnApplication", "Module %1 was not found")
                            .arg(QStringLiteral("PlotStyleServices")),
                          0);
    return false;
  }
  OdPsPlotStyleTablePtr pTable;
  try {
    pTable = pServices->loadPlotStyleTable(path);
  } catch (const OdError&) {
    return false;
  }
  PlotStyleEditDialogSourcePtr pSource = PlotStyleEditDialogSource::createObject();
  pSource->setTablePath(path);
  pSource->setTable(pTable);
  if (!runPlotStyleEditor(pSource, m_settings.settings(), m_window.mainWindow()))
    return false;
  // The edits are copied over only once the dialog is accepted, so cancelling leaves the file
  // untouched.
  pTable->copyFrom(pSource->editedTable());
  try {
    pServices->savePlotStyleTable(path, pTable);
  } catch (const OdError&) {
    return false;
  }
  return true;
}

namespace {

// The "CurrentLayoutStyle" page: the drawing's plot style mode, the layout it
// applies to and the layout's style table, chosen among the validator's.
struct CurrentLayoutStylePage
{
  // The raw pointers are borrowed. The service and the source must outlive the dialog, whose
  // callbacks use them through this page.
  kvnPlotStyles* styles = nullptr;
  OdDbDatabasePtr pDb;
  OdDbHostAppServices* host = nullptr;
  OdPsPlotStyleServices* pServices = nullptr;
  OdDbPlotSettingsValidator* pValidator = nullptr;
  PlotStyleEditDialogSource* pSource = nullptr;
  // Empty stands for no sheet; the page shows that as "None".
  OdString name;
  OdStringArray sheets;
  OdPsPlotStyleTablePtr pTable;  // the table the source edits, when one was loaded

  // The table of a style sheet name: its file found through the host services.
  void loadSheet()
  {
    // Cleared first, so a sheet that is missing or can't be read leaves null and never the table
    // of the sheet chosen before. The source is given that null too. With an empty name the
    // source's path is not changed, which is harmless because nothing is saved without a name.
    pTable = nullptr;
    if (!name.isEmpty())
    {
      // The name is tried as a path first, then through the host's search. When neither finds a
      // file, the bare name stays as the source's path and no table is loaded.
      OdString path = name;
      if (!QFileInfo::exists(path.toQString()))
      {
        const OdString found = host->findFile(name, pDb);
        if (!found.isEmpty())
          path = found;
      }
      pSource->setTablePath(path);
      if (QFileInfo::exists(path.toQString()))
      {
        try
        {
          pTable = pServices->loadPlotStyleTable(path);
        }
        catch (const OdError&)
        {
        }
      }
    }
    pSource->setTable(pTable);
  }

  bool fill(OdPropContext& root)
  {
    // Read afresh whenever the page is filled; possibleValues offers this list. Without a
    // validator it stays empty and "None" is the only choice.
    sheets.clear();
    if (pValidator)
      pValidator->styleSheetNames(sheets);
    OdDbLayoutPtr pLayout = OdDbLayout::cast(pDb->currentLayoutId().openObject());
    OdPropContext current = root.addCategory(OD_T("CurrentStyle"));
    current.attr(OD_T("layout"), OD_T("horizontal")).attr(OD_T("expandable"), OD_T("false"))
      .attr(OD_T("maxheight"), OD_T("50"));
    current.setVisibleName(OdString::fromQString(QCoreApplication::translate("kvnApplication", "Current Style")));
    current.addProperty(OD_T("ColorsMode"), pDb->getPSTYLEMODE() ? OD_T("true") : OD_T("false"), OD_T("bool"))
      .setVisibleName(OdString::fromQString(QCoreApplication::translate("kvnApplication", "Map By Color Index")));
    current.addProperty(OD_T("ApplyiedTo"), pLayout.isNull() ? OdString() : pLayout->getLayoutName(), OD_T("string"))
      .attr(OD_T("maxwidth"), OD_T("100"));
    current.addProperty(OD_T("CurrentStyleSheet"), name.isEmpty() ? OdString(OD_T("None")) : name, OD_T("combo"));
    return true;
  }

  bool possibleValues(const QString& path, OdStringArray& values) const
  {
    // The search starts at index 1, so the property must have something before its slash, as in
    // "CurrentStyle/CurrentStyleSheet".
    if (path.indexOf(QLatin1String("/CurrentStyleSheet"), 1) < 0)
      return false;
    values.append(OD_T("None"));
    // In colour-dependent mode a sheet needs ".ctb", in any case, after at least one character:
    // "a.ctb" is listed and ".ctb" alone is not.
    for (const OdString& sheet : sheets)
      if (!pDb->getPSTYLEMODE() || sheet.toQString().indexOf(QLatin1String(".ctb"), 1, Qt::CaseInsensitive) >= 1)
        values.append(sheet);
    return true;
  }

  // Changes reach the drawing at once, not on OK; cancelling the dialog only keeps the table file
  // from being written. The result says whether the path belongs to this page, so it is true even
  // when the mode is already the one asked for.
  bool set(const QString& path, const QString& value, OdPropSource::Action_t& action)
  {
    if (path.contains(QLatin1String("/ColorsMode")))
    {
      const bool colorDependent = value == QLatin1String("true");
      if (colorDependent != pDb->getPSTYLEMODE())
      {
        styles->setPlotStyleMode(pDb, colorDependent);
        action = 20;
      }
      return true;
    }
    if (path.contains(QLatin1String("/CurrentStyleSheet")))
    {
      // "None" is turned back into the empty name. The layout is assigned first, then loadSheet
      // hands the new table to the source that the editor shows.
      name = value == QLatin1String("None") ? OdString() : OdString::fromQString(value);
      styles->setCurrentStyleSheet(pDb, name);
      loadSheet();
      action = 20;
      return true;
    }
    return false;
  }
};

} // namespace

// The table to edit is loaded, or created when the layout names a sheet that has no file. A layout
// without a sheet still opens the editor, so that one can be chosen there.
void kvnPlotStyles::editCurrentPlotStyle(OdDbDatabasePtr pDb)
{
  // Shared with the callbacks of the page's property source, which keep it alive as long as they
  // exist.
  auto page = std::make_shared<CurrentLayoutStylePage>();
  page->styles = this;
  page->pDb = pDb;
  page->host = m_documents.hostAppServices();
  page->pServices = plotStyleServices();
  if (pDb.isNull() || !page->host || !page->pServices)
    return;
  page->pValidator = page->host->plotSettingsValidator();
  OdDbPlotSettingsPtr pSettings = activeLayout(pDb, OdDb::kForRead);
  if (pSettings.isNull())
    return;
  page->name = pSettings->getCurrentStyleSheet();
  // Choosing a sheet in the dialog opens this layout for writing, so the read hold must not last
  // into the editor.
  pSettings.release();
  PlotStyleEditDialogSourcePtr pSource = PlotStyleEditDialogSource::createObject();
  page->pSource = pSource.get();
  page->loadSheet();
  if (page->pTable.isNull() && !page->name.isEmpty())
  {
    // No table to edit: a new empty one of the kind the name says, never none.
    const QString suffix = QFileInfo(page->name.toQString()).suffix().toLower();
    if (suffix != QLatin1String("ctb") && suffix != QLatin1String("stb")) {
      if (IkvnConsole* console = getConsole())
        console->putMessage(QCoreApplication::translate("kvnApplication",
                                                        "The plot style table \"%1\" cannot be edited: it is neither "
                                                        "a .ctb nor a .stb table.")
                              .arg(page->name.toQString()),
                            0);
      return;
    }
    if (QFileInfo::exists(pSource->tablePath())) {
      // A table file that does not read is never replaced by an empty table.
      if (IkvnConsole* console = getConsole())
        console->putMessage(QCoreApplication::translate("kvnApplication",
                                                        "The plot style table \"%1\" cannot be read.")
                              .arg(pSource->tablePath()),
                            0);
      return;
    }
    // The argument is true for "ctb", giving a colour-dependent table, and false for "stb", giving
    // a named one.
    page->pTable = page->pServices->createPlotStyleTable(suffix == QLatin1String("ctb"));
    {
      // A new table goes into the first plot style folder.
      const OdStringArray folders = page->pValidator ? page->pValidator->plotStyleFolders() : OdStringArray();
      // Without a listed folder, "PlotStyles" under the application's documents folder is used.
      // For "Mine.stb" the source's path becomes that folder plus "Mine.stb"; the folder is made
      // now, the file only when the edits are saved.
      const QString folder = folders.isEmpty()
                               ? QDir(m_settings.appDocumentsFolder()).filePath(QStringLiteral("PlotStyles"))
                               : folders.first().toQString();
      QDir().mkpath(folder);
      pSource->setTablePath(OdString::fromQString(QDir(folder).filePath(QFileInfo(page->name.toQString()).fileName())));
    }
    // loadSheet gave the source a null table earlier, so the new one has to be handed over here.
    pSource->setTable(page->pTable);
  }
  ConfigurablePropBasePtr pCurrent = ConfigurablePropBase::create(
    OD_T("CurrentLayoutStyle"), [page](OdPropContext& root) { return page->fill(root); },
    [page](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
      return page->set(path.toQString(), value.toQString(), action);
    },
    [page](const OdString& path, OdStringArray& values, OdStringArray&) {
      return page->possibleValues(path.toQString(), values);
    },
    OdString());
  const bool accepted = runPlotStyleEditor(pSource, m_settings.settings(), m_window.mainWindow(), pCurrent.get());
  // The table the page chose last is written, to the file the source names.
  if (!accepted || page->name.isEmpty() || page->pTable.isNull() || !pSource->editedTable())
    return;
  // The page's table is used, not the one loaded at the start, because choosing another sheet in
  // the dialog replaces both it and the source's path.
  page->pTable->copyFrom(pSource->editedTable());
  try {
    // A failed write is reported and ends the method, so applyPlotStyleTable runs only after the
    // file has been saved.
    page->pServices->savePlotStyleTable(OdString::fromQString(pSource->tablePath()), page->pTable);
  } catch (const OdError&) {
    if (IkvnConsole* console = getConsole())
      console->putMessage(QCoreApplication::translate("kvnApplication", "The plot style table \"%1\" cannot be written.")
                            .arg(pSource->tablePath()),
                          0);
    return;
  }
  applyPlotStyleTable(pDb, page->name);
}
