#include "kvnStartupProject.h"

#include "kvnArchiveWriter.h"

#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

bool kvnIsBareProjectName(const QString& value)
{
  return value.endsWith(QLatin1String(".kvnPrj")) && value.size() > 7 && QFileInfo(value).fileName() == value &&
         !value.contains(QLatin1Char('\\')) && !value.startsWith(QLatin1Char('.'));
}

QString kvnUserProjectFile(const QString& documentsFolder, const QString& name)
{
  return QDir(QDir(documentsFolder).filePath(QStringLiteral("Projects"))).filePath(name);
}

bool kvnWriteNewProjectFile(const QString& projectFile, OdDbHostAppServices* services, QString* error)
{
  auto refuse = [&](const QString& text) {
    if (error)
      *error = QStringLiteral("The project %1 was not made: %2").arg(projectFile, text);
    return false;
  };
  if (QFileInfo::exists(projectFile))
    return refuse(QStringLiteral("a file of that name exists"));
  if (!services)
    return refuse(QStringLiteral("the platform is not running"));
  QTemporaryDir work;
  if (!work.isValid() || !QDir(work.path()).mkpath(QStringLiteral("Models")))
    return refuse(QStringLiteral("no folder to make it in"));
  try {
    OdDbDatabasePtr pDb = services->createDatabase(true, OdDb::kMetric);
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    pDb->setLUNITS(2);
    pDb->setLUPREC(3);
    pDb->writeFile(OdString::fromQString(QDir(work.path()).filePath(QStringLiteral("Models/model.dwg"))), OdDb::kDwg);
  } catch (const OdError& e) {
    return refuse(e.description().toQString());
  }
  QDir().mkpath(QFileInfo(projectFile).absolutePath());
  QString reason;
  if (!kvnWriteArchive(projectFile, work.path(), kvnArchiveFilesBelow(work.path(), true), &reason))
    return refuse(reason);
  return true;
}

kvnProjectRunFolder::Listing kvnProjectRunFolder::listing(const QString& folder)
{
  Listing files;
  for (const QString& file : kvnArchiveFilesBelow(folder, true)) {
    const QFileInfo info(QDir(folder).filePath(file));
    files.insert(file, qMakePair(info.size(), info.lastModified().toMSecsSinceEpoch()));
  }
  return files;
}

void kvnProjectRunFolder::take(const QString& workingFolder, const QString& projectFile)
{
  m_folder.clear();
  m_projectFile = projectFile;
  m_opened.clear();
  const QString temp = QDir(QDir::tempPath()).canonicalPath();
  const QString folder = QFileInfo(workingFolder).canonicalFilePath();
  // A folder of the user's own is theirs: only an unpacked copy goes at the end.
  if (workingFolder.isEmpty() || temp.isEmpty() || folder.isEmpty() || !folder.startsWith(temp + QLatin1Char('/')))
    return;
  m_folder = folder;
  m_opened = listing(folder);
}

bool kvnProjectRunFolder::finish(QString* message)
{
  if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
    return true;
  if (listing(m_folder) != m_opened) {
    QString reason;
    if (m_projectFile.isEmpty() ||
        !kvnWriteArchive(m_projectFile, m_folder, kvnArchiveFilesBelow(m_folder, true), &reason)) {
      if (message)
        *message = QStringLiteral("The project's working folder %1 is kept: it could not be saved into \"%2\" (%3).")
                     .arg(m_folder, m_projectFile, reason.isEmpty() ? QStringLiteral("no project file") : reason);
      return false;
    }
  }
  QDir(m_folder).removeRecursively();
  QFile::remove(m_folder + QStringLiteral(".lock"));
  const bool gone = !QFileInfo::exists(m_folder);
  if (!gone && message)
    *message = QStringLiteral("The project's working folder %1 could not be removed.").arg(m_folder);
  m_folder.clear();
  return gone;
}
