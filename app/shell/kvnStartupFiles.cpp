#include "kvnStartupFiles.h"

#include "kvnCommandStrings.h"

#include "IkvnConsole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>

void kvnCopyTreeKeepingExisting(const QString& source, const QString& destination)
{
  QDir from(source);
  if (!from.exists())
    return;
  QDir().mkpath(destination);
  QDir to(destination);
  const QFileInfoList dirs = from.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QFileInfo& dir : dirs) {
    if (dir.isSymLink())
      continue;
    to.mkpath(dir.fileName());
    kvnCopyTreeKeepingExisting(dir.filePath(), to.filePath(dir.fileName()));
  }
  const QFileInfoList files = from.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo& file : files) {
    if (file.isSymLink())
      continue;
    const QString target = to.filePath(file.fileName());
    if (QFileInfo::exists(target))
      continue;
    if (!QFile::copy(file.filePath(), target))
      qWarning("Start-up: could not copy \"%s\" to \"%s\"", qUtf8Printable(file.filePath()), qUtf8Printable(target));
  }
}

void kvnCreateFirstRunFolders(const QString& configFolder, const QString& documentsFolder,
                              const QString& programFolder, const QString& projectsFolderName)
{
  QDir().mkpath(configFolder);
  QDir().mkpath(documentsFolder);
  QDir().mkpath(QDir(documentsFolder).filePath(projectsFolderName));
  const QString seed = QDir(programFolder).filePath(QStringLiteral("resources/InitRes"));
  const QString appData = QDir(seed).filePath(QStringLiteral("AppData"));
  const QString documents = QDir(seed).filePath(QStringLiteral("Documents"));
  if (QFileInfo(appData).isDir())
    kvnCopyTreeKeepingExisting(appData, configFolder);
  if (QFileInfo(documents).isDir())
    kvnCopyTreeKeepingExisting(documents, documentsFolder);
}

QString kvnFindStartupProjectFile(const QString& value, const QString& documentsFolder)
{
  if (value.isEmpty() || QFileInfo::exists(value))
    return value;
  // Only a plain name or relative path is looked up in the two folders.
  if (QDir::isAbsolutePath(value))
    return value;
  for (const char* folder : { "Projects", "Project Templates" }) {
    const QString candidate = QDir(QDir(documentsFolder).filePath(QLatin1String(folder))).filePath(value);
    if (QFileInfo::exists(candidate))
      return candidate;
  }
  return value;
}

QString kvnCustomizationKey(const QString& fileName)
{
  QString key = fileName;
  if (key.endsWith(QLatin1String(".cui")))
    key.chop(4);
  const int underscore = key.lastIndexOf(QLatin1Char('_'));
  if (underscore >= 0) {
    const QString part = key.mid(underscore + 1);
    if (part.size() == 2) {
      const QLocale locale(part);
      // QLocale falls back to "C" (no country) for a code it does not know.
      if (locale.language() != QLocale::C && locale.country() != QLocale::AnyCountry)
        key.truncate(underscore);
    }
  }
  return key;
}

QStringList kvnCustomizationFilesToLoad(const QStringList& sortedFileNames, const QString& language)
{
  QMap<QString, QStringList> groups;
  for (const QString& name : sortedFileNames)
    groups[kvnCustomizationKey(name)].append(name);
  QStringList result;
  for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
    const QStringList& files = it.value();
    if (files.size() == 1) {
      result.append(files.first());
      continue;
    }
    const QString wanted = language == QLatin1String("default")
                             ? it.key() + QStringLiteral(".cui")
                             : it.key() + QLatin1Char('_') + language + QStringLiteral(".cui");
    if (files.contains(wanted))
      result.append(wanted);
    else
      result.append(files);
  }
  return result;
}

QString kvnCuiLoadCommand(const QString& path)
{
  return kvnCommandWithPath(QLatin1String(kvnCmdCuiLoad), path);
}

QStringList kvnQueueCustomizationFiles(IkvnConsole* console, const QString& configFolder,
                                       const QString& language, const QString& defaultResource)
{
  const QDir cui(QDir(configFolder).filePath(QStringLiteral("cui")));
  const QStringList names = cui.entryList({ QStringLiteral("*.cui") }, QDir::Files, QDir::Name);
  QStringList commands;
  const auto load = [&](const QString& path) {
    const QString command = kvnCuiLoadCommand(path);
    commands.append(command);
    if (console)
      console->postponeCommand(command, true, nullptr, kvnCuiLoadTimeStep, false);
  };
  for (const QString& name : kvnCustomizationFilesToLoad(names, language))
    load(cui.filePath(name));
  if (names.isEmpty()) {
    const QString target = cui.filePath(QStringLiteral("odq_full_base.cui"));
    if (!QFileInfo::exists(target)) {
      QDir().mkpath(cui.path());
      if (QFile::copy(defaultResource, target)) {
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // Loaded in this run too: a first start has a ribbon and menus.
        load(target);
      } else {
        qWarning("Start-up: could not write the default customisation file \"%s\"", qUtf8Printable(target));
      }
    }
  }
  return commands;
}
