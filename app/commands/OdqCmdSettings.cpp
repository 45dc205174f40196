// The settings switches and the drawing and project maintenance commands, and
// the entry points of tools that belong to other parts of the program.
#include "OdqAppModule.h"
#include "odqRegenOptions.h"
#include "odqTextStyleManager.h"
#include "OdqCommandSupport.h"
#include "OdqPropertyDialog.h"
#include "kvnUnitsDialog.h"

#include <QMainWindow>
#include "OdqPlotCommand.h"
#include "OdqPurgeTemp.h"
#include "kvnCatalogFiles.h"
#include "kvnContentsCatalogDialog.h"

#include "IkvnAppProps.h"
#include "IkvnBlocks.h"
#include "IkvnDocuments.h"
#include "IkvnDrawingUnits.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdqServices.h"
#include "kvnOdAppProps.h"
#include "kvnTypedFilePath.h"

#include <QDir>
#include <QFileInfo>

namespace {

// "  " and the names three to a line; the second and third of a line start at
// columns 24 and 46, always after at least one blank.
QStringList restoredNameLines(const QStringList& names)
{
  QStringList lines;
  QString line;
  for (int i = 0; i < names.size(); ++i) {
    const int column = i % 3;
    if (column == 0) {
      if (!line.isEmpty())
        lines.append(line);
      line = QStringLiteral("  ") + names.at(i);
      continue;
    }
    const int target = column == 1 ? 24 : 46;
    line += QString(qMax(1, target - line.size()), QLatin1Char(' ')) + names.at(i);
  }
  if (!line.isEmpty())
    lines.append(line);
  return lines;
}

QStringList toStringList(const OdStringArray& names)
{
  QStringList list;
  for (const OdString& name : names)
    list.append(name.toQString());
  return list;
}

} // namespace

QStringList odqRestoredNameLines(const QStringList& names)
{
  return restoredNameLines(names);
}

void OdqCmd_Print::execute(OdEdCommandContext* pCtx) { odqRunPlotCommand(pCtx); }
void OdqCmd_Plot::execute(OdEdCommandContext* pCtx) { odqRunPlotCommand(pCtx); }

// The page setup lives in the plot dialog, and there is no preview; the
// commands only answer. Neither does work of its own: each says where the
// user finds it, the page setup as a line (a script goes on), the missing
// preview as its error.
void OdqCmd_PageSetup::execute(OdEdCommandContext* pCtx)
{
  if (!pCtx->baseDatabase())
    throw OdError(eNoDatabase);
  pCtx->userIO()->putString(
    OdString::fromQString(QObject::tr("Page setups are made, named and applied in the plot dialog: type \"plot\".")));
}
void OdqCmd_PlotPreview::execute(OdEdCommandContext* pCtx)
{
  if (!pCtx->baseDatabase())
    throw OdError(eNoDatabase);
  throw OdError(eNotImplementedYet,
                OdString::fromQString(QObject::tr("there is no plot preview: \"exportpdf\" writes the layout as a PDF file to look at")));
}
void OdqCmd_TextStyle::execute(OdEdCommandContext*)
{
  odqPropServicesOrThrow();
  showTextStyleDialog();
}

namespace {

// The console form of the layer dock: layers made and made current by name,
// until Enter or Exit.
void layerAtConsole(OdEdCommandContext* pCtx, OdDbDatabase* pDb)
{
  OdEdUserIO* io = pCtx->userIO();
  for (;;)
  {
    int option = 3;
    try {
      option = io->getKeyword(OD_T("Layer option [Set/New/Make/Exit] <Exit>:"), OD_T("Set New Make Exit"), 3);
    } catch (const OdEdEmptyInput&) {
      return;
    }
    if (option < 0 || option > 2)
      return;
    const OdString name = io->getString(OD_T("Layer name:"), OdEd::kGstAllowSpaces | OdEd::kGstNoEmpty);
    OdDbLayerTablePtr layers = OdDbLayerTable::cast(pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite));
    OdDbObjectId id = layers->getAt(name);
    if (id.isNull() && option == 0) {
      io->putError(OdString::fromQString(odqTr("There is no layer \"%1\".").arg(name.toQString())));
      continue;
    }
    if (id.isNull()) {
      try {
        OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
        layer->setName(name);
        id = layers->add(layer);
      } catch (const OdError& e) {
        io->putError(OdString::fromQString(
          odqTr("The layer \"%1\" cannot be made: %2").arg(name.toQString(), e.description().toQString())));
        continue;
      }
      odqPutLine(pCtx, odqTr("Layer \"%1\" made.").arg(name.toQString()));
    }
    if (option != 1) {
      pDb->setCLAYER(id);
      odqPutLine(pCtx, odqTr("Layer \"%1\" is current.").arg(name.toQString()));
    }
  }
}

} // namespace

void OdqCmd_Layer::execute(OdEdCommandContext* pCtx)
{
  // A script with lines left answers at the console, headless or on a
  // display; the dock is the form of a person at the window.
  IkvnConsole* console = getConsole();
  if (console && console->hasTextInput(pCtx) && kvnScriptAnswersChooser()) {
    OdDbDatabase* pDb = odqCommandDatabase(pCtx);
    if (!pDb)
      throw OdError(eNoDatabase);
    layerAtConsole(pCtx, pDb);
    return;
  }
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  QObject* window = app ? app->mainWindow() : nullptr;
  if (!window || !QMetaObject::invokeMethod(window, "showLayersWidget"))
    odqPutLine(pCtx, odqTr("The layer dock is not available."));
}

void OdqCmd_ContentDialog::execute(OdEdCommandContext* pCtx)
{
  IkvnConsole* console = getConsole();
  QString category;
  const bool typed = console && console->hasTextInputForDatabase(pCtx->baseDatabase());
  if (typed)
    category = odqGetString(pCtx, QStringLiteral("CategoryID"));
  if (console)
    console->clearCommandResult();
  // A script names the item on its next line, headless or on a display; the
  // catalog opens for a person (a button's macro, a script with no line left).
  const bool itemTyped = typed && kvnScriptAnswersChooser();
  const QString chosen =
    itemTyped ? odqGetString(pCtx, QStringLiteral("Item path")).trimmed() : kvnCatalog::selectContentItem(category);
  if (console)
    console->setCommandResult(OdString::fromQString(chosen));
}

void OdqCmd_RegenCatalog::execute(OdEdCommandContext* pCtx)
{
  if (!getProjectManager())
    throw OdError(OD_T("Project Manager not available!"));
  odqPropServicesOrThrow();
  auto page = std::make_shared<RegenCatalogOptions>();
  if (!odqRunPageDialog(odqTr("Regenerate Contents Library"), createRegenOptionsPage(page), QDialogButtonBox::Ok,
                        QSize()))
    return;
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  OdSharedPtr<IkvnProgressWindow> progress;
  if (app)
    progress = app->createProgressWindow(odqTr("Rebuilding Library"));
  // The language file takes every edit, so a rebuild keeps it: say which one.
  QString kept;
  if (page->regenerateSystemContents) {
    kvnCatalog::rebuildSystemCatalog(true, &kept);
    if (!kept.isEmpty())
      odqPutLine(pCtx, odqTr("The system catalog was rebuilt; its language file %1 was kept.").arg(kept));
  }
  if (page->regenerateUserContents) {
    kvnCatalog::rebuildUserCatalog(true, &kept);
    if (!kept.isEmpty())
      odqPutLine(pCtx, odqTr("The user catalog was rebuilt; its language file %1 was kept.").arg(kept));
  }
}

namespace {

// The console form of the units dialog: the drawing's unit as a keyword.
void unitsAtConsole(OdEdCommandContext* pCtx, OdDbDatabase* pDb, IkvnApplication* app)
{
  static const struct
  {
    const char* keyword;
    OdDb::UnitsValue units;
  } kUnits[] = {{"Inches", OdDb::kUnitsInches},           {"Feet", OdDb::kUnitsFeet},
                {"Millimeters", OdDb::kUnitsMillimeters}, {"Centimeters", OdDb::kUnitsCentimeters},
                {"Meters", OdDb::kUnitsMeters},           {"Kilometers", OdDb::kUnitsKilometers},
                {"Yards", OdDb::kUnitsYards}};
  const OdDb::UnitsValue current = kvnDrawingUnit(pDb);
  QStringList keywords;
  int preset = -1;
  for (const auto& u : kUnits)
  {
    if (u.units == current)
      preset = keywords.size();
    keywords << QLatin1String(u.keyword);
  }
  QString prompt = odqTr("Drawing unit") + QStringLiteral(" [") + keywords.join(QLatin1Char('/')) + QLatin1Char(']');
  if (preset >= 0)
    prompt += QStringLiteral(" <") + keywords[preset] + QLatin1Char('>');
  prompt += QLatin1Char(':');
  const int chosen = pCtx->userIO()->getKeyword(OdString::fromQString(prompt),
                                                OdString::fromQString(keywords.join(QLatin1Char(' '))), preset);
  if (chosen < 0 || chosen >= int(sizeof(kUnits) / sizeof(kUnits[0])))
    return;
  // The model converted as the units dialog converts it, nothing selected.
  IkvnConsole* console = getConsole();
  if (kUnits[chosen].units != current)
  {
    // The command sets no undo mark of its own: the change starts one, so
    // that undo takes it back alone and not with the command before.
    pDb->startUndoRecord();
    if (console)
      console->clearSelection(pDb);
  }
  const bool changed = kvnChangeDrawingUnit(pDb, kUnits[chosen].units, true);
  if (app)
  {
    kvnFindService<IkvnDrawingUnits>()->checkDrawingUnits(pDb);
    if (changed && console)
      console->executeCommand(QStringLiteral("view top"));
    app->broadcastRefresh(QStringLiteral("<event-refresh:unit_changed>"), QString());
  }
}

} // namespace

void OdqCmd_Units::execute(OdEdCommandContext* pCtx)
{
  OdDbDatabase* pDb = odqCommandDatabase(pCtx);
  if (!pDb)
    throw OdError(eNotThatKindOfClass);
  IkvnApplication* app = getApplication();
  // Typed at the command line, or answers following on it or in a script:
  // the console form; the dialog from menus and buttons.
  IkvnConsole* console = getConsole();
  if (console && (console->hasMoreTextInput() || console->commandTypedAtLine()))
  {
    unitsAtConsole(pCtx, pDb, app);
    return;
  }
  kvnUnitsDialog dialog(pDb, app ? kvnFindService<IkvnMainWindow>()->mainWindow() : nullptr, Qt::WindowFlags());
  if (execDialog(&dialog) != QDialog::Accepted)
    return;
  if (IkvnConsole* console = getConsole())
    console->clearSelection(nullptr);
  // Undone as a step of its own (the command sets no undo mark).
  pDb->startUndoRecord();
  dialog.applyToDrawing();
}

void OdqCmd_SetAutoHelplines::execute(OdEdCommandContext* pCtx)
{
  IkvnAppProps* props = getAppProps();
  if (!props)
    return;
  const bool enabled = props->boolValue(OD_T("Vars/AutoHelpLines"), true);
  const int timeout = static_cast<OdInt16>(props->intValue(OD_T("Vars/AutoHelpLinesTimeout"), 1000));
  OdEdUserIO* io = pCtx->userIO();
  const int yes = io->getKeyword(OdString::fromQString(odqTr("Enable Auto Helplines [Yes No]")), OD_T("Yes No"),
                                 enabled ? 0 : 1);
  const int answer = io->getInt(
    OdString::fromQString(odqTr("Auto Helplines Timeout(ms)") + QLatin1Char(' ') + QString::number(timeout)),
    OdEd::kInpDefault, timeout);
  // The stored value is a 16-bit signed number: a time-out outside it would
  // be stored wrapped (a negative one is meaningless anyway).
  if (answer < 0 || answer > 32767) {
    odqPutLine(pCtx, odqTr("The time-out must lie between 0 and 32767 ms; nothing was changed."));
    return;
  }
  props->setValue(OD_T("Vars/AutoHelpLines"), OdVariant(yes == 0), OD_T("bool"));
  props->setValue(OD_T("Vars/AutoHelpLinesTimeout"), OdVariant(static_cast<OdInt32>(answer)), OD_T("int"));
}

void OdqCmd_SetLargeToolbars::execute(OdEdCommandContext* pCtx)
{
  const QString answer = odqGetString(pCtx, QStringLiteral("Enable Large Toolbars Mode True/False")).toLower();
  const bool on = answer == QLatin1String("1") || answer == QLatin1String("true");
  IkvnAppProps* props = getAppProps();
  if (!props || props->boolValue(OD_T("Vars/largetoolbars"), true) == on)
    return;
  props->setValue(OD_T("Vars/largetoolbars"), OdVariant(on), OD_T("bool"));
  if (IkvnServices* app = IkvnServices::instance())
    app->broadcastRefresh(QStringLiteral("<event-refresh:toolbarsize_changed>"), QString());
}

void OdqCmd_SetUIDifficulty::execute(OdEdCommandContext* pCtx)
{
  IkvnAppProps* props = getAppProps();
  if (!props)
    return;
  const int mode = props->intValue(OD_T("Vars/PropertyUiMode"), 0);
  const int answer = pCtx->userIO()->getInt(OD_T("Set Properties UI Mode Simple-0/Advanced-1"), OdEd::kInpDefault,
                                            mode);
  if (answer == mode)
    return;
  props->setValue(OD_T("Vars/PropertyUiMode"), OdVariant(static_cast<OdInt32>(answer)), OD_T("int"));
  if (IkvnServices* app = IkvnServices::instance())
    app->broadcastRefresh(QStringLiteral("<event-refresh:view_changed>"), QString());
}

void OdqCmd_ResetVars::execute(OdEdCommandContext* pCtx)
{
  // No drawing-format module of this platform has variables of its own, so
  // the module group ("DGn", "Bim") never shows.
  OdDbDatabase* pDb = odqCommandDatabase(pCtx);
  const QString display = QStringLiteral("ALl/Dwg/App");
  const QString defaultText = pDb ? QStringLiteral("dwg") : QStringLiteral("app");
  const int defaultIndex = pDb ? 1 : 2;
  const QString prompt =
    QStringLiteral("Enter group of registry variables to restore [%1]<%2>").arg(display, defaultText);
  const int index = pCtx->userIO()->getKeyword(OdString::fromQString(prompt), OD_T("ALl Dwg App"), defaultIndex);
  if (index < 0 || index > 2)
    throw OdError(eNotImplementedYet);

  IkvnApplication* app = getApplication();
  QStringList names;
  if (index == 0 || index == 1) {
    if (OdqServices* services = app ? dynamic_cast<OdqServices*>(kvnFindService<IkvnDocuments>()->hostAppServices()) : nullptr)
      names += toStringList(services->restoreSystemVariableDefaults());
  }
  if (index == 0 || index == 2) {
    if (kvnOdAppProps* props = dynamic_cast<kvnOdAppProps*>(getAppProps()))
      names += toStringList(props->restoreFromFile());
  }
  if (names.isEmpty()) {
    odqPutLine(pCtx, QStringLiteral("  ") + odqTr("Alredy done."));
    return;
  }
  odqPutLine(pCtx, QStringLiteral("  ") + odqTr("The next variables were restored to default values:"));
  for (const QString& line : restoredNameLines(names))
    odqPutLine(pCtx, line);
  if (names.contains(QStringLiteral("largetoolbars"), Qt::CaseInsensitive) && app)
    app->broadcastRefresh(QStringLiteral("<event-refresh:toolbarsize_changed>"), QString());
}

void OdqCmd_Reloadxrefs::execute(OdEdCommandContext* pCtx)
{
  IkvnBlocks* app = kvnFindService<IkvnBlocks>();
  if (!app)
    return;
  OdDbDatabasePtr pDb = OdDbDatabase::cast(pCtx->baseDatabase());
  if (pDb.isNull())
    throw OdError(eNotThatKindOfClass);
  app->reloadExternalReferences(pDb, true);
}

void OdqCmd_InvalidateRepresentationDependantObjects::execute(OdEdCommandContext* pCtx)
{
  OdRxObject* base = pCtx->baseDatabase();
  if (!base)
    throw OdError(eNoDatabase);
  OdDbDatabase* pDb = OdDbDatabase::cast(base).get();
  if (!pDb)
    throw OdError(eNotImplementedYet);
  if (IkvnBlocks* app = kvnFindService<IkvnBlocks>())
    app->scheduleXBlockGraphicsRefresh(pDb);
}

void OdqCmd_PurgeTemp::execute(OdEdCommandContext* pCtx)
{
  const QStringList removed = odqPurgeWorkingFolders(odqWorkingFoldersRoot(), odqCurrentWorkingFolder());
  odqPutLine(pCtx, removed.isEmpty() ? odqTr("No leftover working folders.")
                                     : odqTr("Removed %1 leftover working folder(s).").arg(removed.size()));
}
