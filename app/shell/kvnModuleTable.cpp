/*
 * Loads the program's modules at start-up, explains commands whose module is absent, and takes
 * modules down at exit. kvnLoadModules walks the fixed table and records a result for each row;
 * kvnCommandOfModuleNotLoaded reads that list later to say why a command is unavailable. The
 * console and the command module have a step of their own, which the exit teardown undoes in
 * reverse. Loads go through loadWith, where a loader given by the caller takes precedence over the
 * dynamic linker.
 */
#include "kvnModuleTable.h"

#include "OdError.h"
#include "OdRxDynamicLinker.h"
#include "OdqAppModule.h"
#include "kvnCustomItems.h"
#include "kvnShellBox.h"
#include "kvnTerrainModellerCommands.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// A missing linker is thrown as an OdError, so the callers' handlers treat it like any other
// failed load instead of a null pointer being used.
OdRxModulePtr loadWith(const kvnModuleLoader& loader, const OdString& name, bool silent)
{
  if (loader)
    return loader(name, silent);
  OdRxDynamicLinker* linker = odrxDynamicLinker();
  if (!linker)
    throw OdError(OdString(OD_T("The platform run time is not initialised")));
  return linker->loadModule(name, silent);
}

// Free functions have no tr() of their own, so the translation context is named here; translations
// are looked up under exactly this name.
QString moduleTr(const char* text)
{
  return QCoreApplication::translate("kvnModuleTable", text);
}

} // namespace

const std::vector<kvnModuleRow>& kvnStartupModuleTable()
{
  // The flags stand in the order projectOnly, silent, ignored. Row order is load order, so a row
  // must stay below those it relies on. "ExEntityIntersection" stands twice, silent at the top and
  // not silent near the end, so the results hold two entries of that name.
  static const std::vector<kvnModuleRow> table = {
    { "ExEntityIntersection", false, true, false },
    { "GripPoints", false, true, false },
    { "kvnPropSystem.dll", false, true, false },
    { "kvnDraftTools_24.1_16.tx", true, false, false },
    { "ExFieldEvaluator", true, true, false },
    { "ExDimAssoc", true, true, false },
    { "kvnPlotSettingsValidator.dll", true, true, false },
    { "RxRasterServices", true, true, false },
    { "ExDynamicBlocks", true, true, false },
    { "ModelerGeometry", true, true, false },
    { "TD_SvgExport", true, true, false },
    { "TD_STLExport", true, true, false },
    { "TD_ColladaExport", true, true, false },
    { "TD_RasterExport", true, true, false },
    { "TD_Tf", true, true, false },
    { "STLImport", true, true, false },
    { "TD_PdfExport", true, true, false },
    { "TD_PdfImport", true, true, false },
    { "PDFiumModule", true, true, false },
    { "ExEvalWatchers", true, true, false },
    { "WipeOut", true, true, false },
    { "AcDbPointCloudObj", true, true, false },
    { "ExCommands", true, true, false },
    { "kvnDbCore.dll", false, false, false },
    { "kvnGeoRef.tx", true, true, false },
    { "kvnProjects.dll", false, false, false },
    { "kvnViewSystem.dll", false, false, false },
    { "kvnPointCloud.tx", true, true, false },
    { "kvnRender.dll", true, true, true },
    { "kvnProRenderModule.tx", true, true, true },
    { "kvnMaterialStudio.dll", true, false, true },
    { "kvnTerrainModeller.dll", true, false, false },
    { "kvnEngineRender.dll", true, true, true },
    { "kvnAnimator.tx", true, true, false },
    { "kvnImporter.dll", true, false, false },
    { "kvnBimKit.dll", true, true, false },
    { "ExEntityIntersection", false, false, false },
    { "kvnTables", false, false, false },
    { "kvnExporter.dll", false, false, false },
  };
  return table;
}

const std::vector<kvnModuleCommands>& kvnModuleCommandTable()
{
  // Module names carry no extension here, because they are compared with a result's name cut at
  // its first dot.
  static const std::vector<kvnModuleCommands> table = {
    {"kvnTerrainModeller", {KVN_TERRAIN_MODELLER_COMMANDS}},
    {"kvnExporter",
     {"exportdatasmith", "exportifctopdf3d", "exporttesttable", "exportlayoutstopdf", "exportpdf", "exportpdf3d"}},
  };
  return table;
}

QString kvnCommandOfModuleNotLoaded(const QString& command, const QList<kvnModuleLoadResult>& results)
{
  // Prefixes are taken off in any mix and number: "_._ExportPDF" becomes "ExportPDF", which
  // matches "exportpdf" since case is ignored.
  QString name = command.trimmed();
  while (name.startsWith(QLatin1Char('_')) || name.startsWith(QLatin1Char('.')))
    name.remove(0, 1);
  for (const kvnModuleCommands& row : kvnModuleCommandTable()) {
    const QString module = QString::fromLatin1(row.module);
    const bool offers = std::any_of(row.commands.begin(), row.commands.end(), [&](const char* c) {
      return name.compare(QLatin1String(c), Qt::CaseInsensitive) == 0;
    });
    if (!offers)
      continue;
    auto found = std::find_if(results.begin(), results.end(), [&](const kvnModuleLoadResult& r) {
      // "kvnExporter.dll" is cut to "kvnExporter". A module whose base name itself holds a dot
      // would be cut too early to match, so such a module cannot be listed in the command table as
      // it stands.
      return r.name.section(QLatin1Char('.'), 0, 0).compare(module, Qt::CaseInsensitive) == 0;
    });
    const QString what = moduleTr("\"%1\" is a command of the module %2, ").arg(name, module);
    // The first module that offers the command settles the answer. If it loaded, or the results do
    // not mention it, there is nothing to explain and the text is empty.
    if (found == results.end() || found->outcome == kvnModuleLoadResult::Loaded)
      return QString();
    switch (found->outcome) {
    case kvnModuleLoadResult::Skipped:
      return what + moduleTr("which is loaded only when the program starts on a project: start it with "
                             "\"/project:<project file>\" (scripts/run does so with its default project).");
    case kvnModuleLoadResult::Failed:
      // The three values go in with one arg call, so a "%1" or "%2" inside the error text is not
      // taken for a placeholder.
      return what + moduleTr("which did not load at start-up (%1): it is loaded from \"%2.tx\" in the program "
                             "folder %3 when the program starts.")
                      .arg(found->error, module, QCoreApplication::applicationDirPath());
    // Covers NotLoaded, where the load gave a null module without throwing.
    default:
      return what + moduleTr("which was not found at start-up: it is loaded from \"%1.tx\" in the program folder "
                             "%2 when the program starts.")
                      .arg(module, QCoreApplication::applicationDirPath());
    }
  }
  return QString();
}

QList<kvnModuleLoadResult> kvnLoadModules(const kvnModuleLoadOptions& options)
{
  QList<kvnModuleLoadResult> results;
  for (const kvnModuleRow& row : kvnStartupModuleTable()) {
    kvnModuleLoadResult result;
    result.name = QString::fromLatin1(row.name);
    // A skipped row is still recorded, so that a command of its module can later be answered with
    // the advice to start on a project.
    if (row.projectOnly && !options.withProject) {
      result.outcome = kvnModuleLoadResult::Skipped;
      results.append(result);
      continue;
    }
    QString error;
    try {
      OdRxModulePtr module = loadWith(options.loader, OdString::fromQString(result.name), row.silent);
      // A null module is not an error here: it is recorded as NotLoaded, with no log line and no
      // box.
      result.outcome = module.isNull() ? kvnModuleLoadResult::NotLoaded : kvnModuleLoadResult::Loaded;
    } catch (const OdError& e) {
      error = e.description().toQString();
    } catch (const std::exception& e) {
      error = QString::fromLocal8Bit(e.what());
    } catch (...) {
      error = moduleTr("Unknown error");
    }
    if (!error.isEmpty() || result.outcome == kvnModuleLoadResult::Failed) {
      result.outcome = kvnModuleLoadResult::Failed;
      result.error = error;
      // A failed row never ends the start-up: it is logged, reported unless
      // the row ignores errors, and skipped.
      qWarning("Module \"%s\" was not loaded%s: %s", row.name, row.ignored ? " (ignored)" : "",
               qUtf8Printable(error));
      if (!row.ignored && !options.loaderShowsBoxes)
        kvnShowShellBox(QMessageBox::Critical, QStringLiteral("Module Load Error"), error);
    }
    results.append(result);
  }

  // Comes after the loop, when the rows have had their chance to register commands, so that one
  // rebuild covers them.
  kvnMenuControlRegisteredCommands::releaseAtStartup();
  return results;
}

bool kvnLoadConsoleModule(const kvnModuleLoader& loader)
{
  bool loaded = false;
  try {
    // A null module and a caught exception both leave loaded false and end in the same box; the
    // log line appears only for the exception.
    loaded = !loadWith(loader, OD_T("kvnConsole.dll"), true).isNull();
  } catch (const OdError& e) {
    qWarning("The console module did not load: %s", qUtf8Printable(e.description().toQString()));
  } catch (const std::exception& e) {
    qWarning("The console module did not load: %s", e.what());
  }
  if (!loaded) {
    kvnShowShellBox(QMessageBox::Critical, moduleTr("Fatal error"),
                    moduleTr("File \"%1\" was not found.").arg(QStringLiteral("kvnConsole.dll")));
    return false;
  }
  // Absent on this platform: nothing depends on it, but a failure is logged.
  try {
    // The result is dropped on purpose: a null module passes without a word, and a caught
    // exception is only logged, so neither changes the return value.
    loadWith(loader, OD_T("OdOleItemHandler"), true);
  } catch (const OdError& e) {
    qWarning("\"OdOleItemHandler\" was not loaded: %s", qUtf8Printable(e.description().toQString()));
  } catch (const std::exception& e) {
    qWarning("\"OdOleItemHandler\" was not loaded: %s", e.what());
  }
  // Reached only with the console loaded; the early return above leaves the command module
  // uncreated.
  createAppModule();
  return true;
}

void kvnUnloadModulesAtExit()
{
  // Without a command module the whole teardown is passed over, the linker's part included.
  if (!getAppModule())
    return;
  // The command module was created after the console was loaded, so it is released before the
  // console is unloaded.
  releaseAppModule();
  OdRxDynamicLinker* linker = odrxDynamicLinker();
  if (!linker)
    return;
  linker->unloadModule(OD_T("kvnConsole.dll"));
  // Holds references to the named modules across unloadUnreferenced, so that the call does not
  // count them as unreferenced. The vector must therefore outlive that call; its references go
  // when the function returns.
  std::vector<OdRxModulePtr> kept;
  for (const OdChar* name : { OD_T("kvnConsole.dll"), OD_T("TD_DgnDb.tx"), OD_T("TD_BimDb.tx"), OD_T("TD_TigDb.tx") })
    kept.push_back(linker->getModule(name));
  linker->unloadUnreferenced();
}
