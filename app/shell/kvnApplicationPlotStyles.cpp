// Plot style mode and current plot style table of the active layout.
#include "kvnApplication.h"

#include "OdDbDictionary.h"
#include "OdDbLayout.h"
#include "OdDbPlaceHolder.h"
#include "OdDbPlotSettingsValidator.h"
#include "OdError.h"
#include "OdPsPlotStyleTable.h"
#include "OdRxDynamicLinker.h"

#include <QFileInfo>

namespace {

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

OdDbPlotSettingsPtr activeLayout(OdDbDatabase* pDb, OdDb::OpenMode mode)
{
  return OdDbPlotSettings::cast(pDb->currentLayoutId().openObject(mode));
}

} // namespace

void kvnApplication::setCurrentStyleSheet(OdDbDatabasePtr pDb, const OdString& styleSheet)
{
  OdDbHostAppServices* host = hostAppServices();
  OdPsPlotStyleServices* pServices = plotStyleServices();
  if (pDb.isNull() || !host || !pServices)
    return;
  const OdString fileName = OdString::fromQString(QFileInfo(styleSheet.toQString()).fileName());
  OdDbPlotSettingsPtr pSettings = activeLayout(pDb, OdDb::kForWrite);
  OdDbPlotSettingsValidator* pValidator = host->plotSettingsValidator();
  if (pSettings.isNull() || !pValidator)
    return;
  pValidator->assignStyleSheet(pSettings, fileName);
  pValidator->refreshStyleSheetLists(pSettings);
  if (fileName.isEmpty())
    return;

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
  OdDbDictionaryPtr pNames = pDb->getPlotStyleNameDictionaryId(true).safeOpenObject(OdDb::kForWrite);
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
    present.append(name.toQString().toLower());
  }
}

void kvnApplication::ensureNamedStyleSheet(OdDbDatabasePtr pDb)
{
  OdDbHostAppServices* host = hostAppServices();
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
      pSettings.release();
      setCurrentStyleSheet(pDb, name);
      return;
    }
}

void kvnApplication::setPlotStyleMode(OdDbDatabasePtr pDb, bool colorDependent)
{
  if (pDb.isNull())
    return;
  pDb->setPSTYLEMODE(colorDependent);
  ensureNamedStyleSheet(pDb);
}

void kvnApplication::setPlotStyleModeOfFile(const QString& path, bool colorDependent)
{
  OdDbHostAppServices* host = hostAppServices();
  if (!host)
    throw OdError(eInvalidInput);
  OdDbDatabasePtr pDb = host->readFile(OdString::fromQString(path), false, false, Oda::kShareDenyNo, OdPassword());
  pDb->setPSTYLEMODE(colorDependent);
  // The drawing file writes a new file and replaces the old one only when complete.
  pDb->writeFile(OdString::fromQString(path));
}
