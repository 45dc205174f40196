#include "kvnStartupProject.h"
#include "kvnTempFolder.h"
#include "IkvnDrawingUnits.h"

#include "kvnArchiveWriter.h"


#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"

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
  QTemporaryDir work(kvnRunTemporaryTemplate());
  if (!work.isValid() || !QDir(work.path()).mkpath(QStringLiteral("Models")))
    return refuse(QStringLiteral("no folder to make it in (%1)")
                    .arg(work.isValid() ? QStringLiteral("Models cannot be made in %1").arg(work.path()) : work.errorString()));
  try {
    OdDbDatabasePtr pDb = services->createDatabase(true, OdDb::kMetric);
    kvnChangeDrawingUnit(pDb, OdDb::kUnitsMeters, false);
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

bool kvnEnsureProjectTemplate(const QString& documentsFolder, OdDbHostAppServices* services, QString* error)
{
  if (documentsFolder.isEmpty())
    return false;
  const QDir templates(QDir(documentsFolder).filePath(QStringLiteral("Project Templates")));
  if (templates.exists() &&
      !templates.entryList({QStringLiteral("*.kvnPrj")}, QDir::Files | QDir::Readable).isEmpty())
    return true;
  return kvnWriteNewProjectFile(templates.filePath(QStringLiteral("Empty.kvnPrj")), services, error);
}
