// Module loading: names resolved against the program folder and the module
// folders of the command line, modules of other folders loaded by full path,
// drawing-object modules recorded, and the plot settings validator loaded on
// first use. Modules find their own libraries through RUNPATH $ORIGIN, so
// PATH is never changed.
#include "OdqServices.h"

#include "OdqHostBoxes.h"
#include "OdqServicesState.h"

#include "OdDbPlotSettingsValidator.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace OdqServicesState;

namespace {

bool g_reportMissingValidator = true;

QString programFolder()
{
  if (QCoreApplication::instance())
    return QCoreApplication::applicationDirPath();
  return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

QString cleanFolder(const QString& folder)
{
  return folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

QString unquoted(const QString& text)
{
  if (text.size() > 1 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
    return text.mid(1, text.size() - 2);
  return text;
}

void ensureModuleSearchContext()
{
  if (applicationFolder().isEmpty())
    OdqServices::setModuleSearchContext(programFolder(), QCoreApplication::instance() ? QCoreApplication::arguments()
                                                                                      : QStringList());
}

} // namespace

// ---- module folders -------------------------------------------------------------

void OdqServices::setModuleSearchContext(const QString& folder, const QStringList& arguments)
{
  OdqServicesState::applicationFolder() = cleanFolder(folder);
  OdqServicesState::extraModuleFolders() = parseModuleFolderArguments(arguments);
}

void OdqServices::resetModuleSearchContext()
{
  OdqServicesState::applicationFolder().clear();
  OdqServicesState::extraModuleFolders().clear();
  OdqServicesState::foreignModuleFolders().clear();
}

QString OdqServices::applicationFolder() { return OdqServicesState::applicationFolder(); }
QStringList OdqServices::extraModuleFolders() { return OdqServicesState::extraModuleFolders(); }
QStringList OdqServices::foreignModuleFolders() { return OdqServicesState::foreignModuleFolders(); }

QStringList OdqServices::parseModuleFolderArguments(const QStringList& arguments)
{
  QStringList folders;
  for (int i = 0; i < arguments.size(); ++i)
  {
    const QString& argument = arguments.at(i);
    if (argument.compare(QLatin1String("/s"), Qt::CaseInsensitive) != 0 &&
        argument.compare(QLatin1String("-s"), Qt::CaseInsensitive) != 0)
      continue;
    if (++i >= arguments.size())
      break;
    const QStringList parts = unquoted(arguments.at(i)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
    {
      const QString folder = unquoted(part);
      if (!folder.isEmpty())
        folders.append(folder);
    }
  }
  return folders;
}

OdStringArray OdqServices::moduleFolders()
{
  ensureModuleSearchContext();
  QStringList folders;
  folders.append(OdqServicesState::applicationFolder());
  for (const QString& folder : OdqServicesState::extraModuleFolders())
    folders.append(cleanFolder(folder));
  if (OdRxDynamicLinker* linker = odrxDynamicLinker())
    for (const OdString& folder : linker->moduleFolders())
      folders.append(cleanFolder(folder.toQString()));
  folders.removeDuplicates();
  OdStringArray result;
  for (const QString& folder : folders)
    if (!folder.isEmpty())
      result.push_back(OdString::fromQString(folder));
  return result;
}

OdString OdqServices::findModuleFile(const OdString& moduleFileName)
{
  ensureModuleSearchContext();
  const QString name = moduleFileName.toQString();
  if (name.isEmpty())
    return OdString();
  if (name.contains(QLatin1Char('/')))
  {
    const QFileInfo info(name);
    return OdString::fromQString(searchModuleFile({info.absolutePath()}, info.fileName()));
  }
  QStringList folders;
  for (const OdString& folder : moduleFolders())
    folders.append(folder.toQString());
  return OdString::fromQString(searchModuleFile(folders, name));
}

bool OdqServices::findModuleFile(OdString& fileName, OdString* errorText)
{
  if (errorText)
    errorText->empty();
  OdString found = findFile(fileName, nullptr, kTXApplication);
  if (found.isEmpty())
  {
    QString name = fileName.toQString();
    if (name.indexOf(moduleSuffix()) < 1)
    {
      const int dot = name.lastIndexOf(QLatin1Char('.'));
      if (dot >= 1)
        name.insert(dot, moduleSuffix());
      else
        name.append(moduleSuffix());
      found = findFile(OdString::fromQString(name), nullptr, kTXApplication);
    }
  }
  if (found.isEmpty())
    return false;
  fileName = found;
  return true;
}

// ---- loading -------------------------------------------------------------------

OdRxModulePtr OdqServices::loadModule(const OdString& moduleFileName, bool silent)
{
  ensureModuleSearchContext();
  OdRxDynamicLinker* linker = odrxDynamicLinker();
  if (!linker)
    return OdRxModulePtr();
  const QString appFolder = OdqServicesState::applicationFolder();

  QString name = moduleFileName.toQString();
  if (!appFolder.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')))
  {
    // A bare name is the program folder's module, or else one of the module
    // folders named on the command line.
    QString resolved = QDir(appFolder).filePath(name);
    if (!odrxIsBuiltInModule(moduleFileName) && searchModuleFile({appFolder}, name).isEmpty())
    {
      const QString elsewhere = searchModuleFile(OdqServicesState::extraModuleFolders(), name);
      if (!elsewhere.isEmpty())
        resolved = elsewhere;
    }
    name = resolved;
  }

  const QFileInfo info(name);
  QString moduleFolder = cleanFolder(info.absolutePath());
  if (moduleFolder == appFolder)
    moduleFolder.clear();

  OdRxModulePtr pModule;
  QStringList& foreign = OdqServicesState::foreignModuleFolders();
  if (moduleFolder.isEmpty())
  {
    try
    {
      pModule = linker->loadModuleDirect(OdString::fromQString(name), silent);
    }
    catch (const OdError& error)
    {
      odqShowHostBox(QMessageBox::Critical, QStringLiteral("Module Load Error"), error.description().toQString());
      if (!silent && foreign.isEmpty())
        throw;
      pModule = nullptr;
    }
    if (!pModule.isNull())
    {
      rememberDatabaseModule(pModule.get());
      return pModule;
    }
  }
  else
  {
    foreign.removeAll(moduleFolder);
    foreign.prepend(moduleFolder);
  }

  pModule = loadFromForeignFolders(name, moduleFolder, silent);
  if (!pModule.isNull())
    rememberDatabaseModule(pModule.get());
  return pModule;
}

OdRxModulePtr OdqServices::loadFromForeignFolders(const QString& name, const QString& moduleFolder, bool silent)
{
  const QString fileName = QFileInfo(name).fileName();
  const QStringList folders = foreignModuleFolders();
  for (const QString& folder : folders)
  {
    QString candidate;
    if (folder == moduleFolder && QFileInfo(name).isFile())
      candidate = QFileInfo(name).absoluteFilePath();
    else
      candidate = searchModuleFile({folder}, fileName);
    if (candidate.isEmpty())
      continue;
    try
    {
      OdRxModulePtr pModule = odrxDynamicLinker()->loadModuleDirect(OdString::fromQString(candidate), silent);
      if (!pModule.isNull())
        return pModule;
    }
    catch (const OdError&)
    {
      if (!silent)
        throw;
    }
  }
  return OdRxModulePtr();
}

// ---- drawing-object modules ------------------------------------------------------

bool OdqServices::parseDatabaseModulePath(const QString& path, QString& shortName, QString& fullPath)
{
  const QFileInfo info(path);
  if (info.suffix().compare(QLatin1String("tx"), Qt::CaseInsensitive) != 0)
    return false;
  const QString base = info.completeBaseName();
  const QString tail = QStringLiteral("Db") + moduleSuffix();
  if (!base.startsWith(QLatin1String("TD_")) || !base.endsWith(tail))
    return false;
  const int at = base.lastIndexOf(tail);
  if (at < 4)
    return false;
  shortName = base.left(at + 2) + QStringLiteral(".tx");
  fullPath = QDir::toNativeSeparators(info.absoluteFilePath());
  return !shortName.isEmpty() && !fullPath.isEmpty();
}

void OdqServices::rememberDatabaseModule(OdRxModule* pModule)
{
  if (!pModule)
    return;
  QString shortName;
  QString fullPath;
  if (!parseDatabaseModulePath(QDir::toNativeSeparators(pModule->moduleName().toQString()), shortName, fullPath))
    return;
  const OdString name = OdString::fromQString(shortName);
  if (m_dbModuleNames.contains(name))
    return;
  m_dbModuleNames.push_back(name);
  m_dbModulePaths.push_back(OdString::fromQString(fullPath));
}

OdStringArray OdqServices::databaseModules(bool names)
{
  ensureModuleSearchContext();
  if (m_dbModuleNames.isEmpty() && odrxDynamicLinker())
  {
    m_dbModulePaths.clear();
    QStringList folders{OdqServicesState::applicationFolder()};
    folders += OdqServicesState::extraModuleFolders();
    for (const QString& folder : folders)
    {
      if (folder.isEmpty())
        continue;
      const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.tx")},
                                                             QDir::Files | QDir::Readable | QDir::NoSymLinks,
                                                             QDir::Unsorted);
      for (const QFileInfo& file : files)
      {
        QString shortName;
        QString fullPath;
        if (!parseDatabaseModulePath(file.absoluteFilePath(), shortName, fullPath))
          continue;
        const OdString name = OdString::fromQString(shortName);
        if (m_dbModuleNames.contains(name))
          continue;
        OdRxModulePtr pModule;
        try
        {
          pModule = odrxDynamicLinker()->loadModule(OdString::fromQString(fullPath), true);
        }
        catch (const OdError&)
        {
          pModule = nullptr;
        }
        // Every drawing-object module that loads counts: the platform offers
        // no further test of the module.
        if (!pModule.isNull() && !m_dbModuleNames.contains(name))
        {
          m_dbModuleNames.push_back(name);
          m_dbModulePaths.push_back(OdString::fromQString(fullPath));
        }
      }
    }
  }
  return names ? m_dbModuleNames : m_dbModulePaths;
}

// ---- plot settings validator --------------------------------------------------------

void OdqServices::resetValidatorReport() { g_reportMissingValidator = true; }

OdDbPlotSettingsValidator* OdqServices::plotSettingsValidator()
{
  if (OdDbPlotSettingsValidator* pValidator = ExHostAppServices::plotSettingsValidator())
  {
    // A validator without folders of its own learns the program's.
    if (pValidator->plotStyleFolders().isEmpty())
    {
      const OdStringArray folders = validatorPlotStyleFolders();
      if (!folders.isEmpty())
      {
        pValidator->setPlotStyleFolders(folders);
        pValidator->refreshLists(nullptr);
      }
    }
    return pValidator;
  }
  OdRxDynamicLinker* linker = odrxDynamicLinker();
  OdRxModulePtr pModule;
  if (linker)
  {
    pModule = linker->loadModule(OD_T("kvnPlotSettingsValidator.dll"), true);
    if (pModule.isNull())
      pModule = linker->loadModule(OD_T("PlotSettingsValidator"), true);
  }
  if (pModule.isNull())
  {
    if (!g_reportMissingValidator)
      return nullptr;
    g_reportMissingValidator = false;
    printToConsole(QStringLiteral("kvnPlotSettingsValidator was not found"));
    return ExHostAppServices::plotSettingsValidator();
  }
  return ExHostAppServices::plotSettingsValidator() ? plotSettingsValidator() : nullptr;
}
