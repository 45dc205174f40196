// The import record ("ProjectImportPaths.json"), the kept-work record
// ("<folder>.kept") and the run record ("<folder>.run") as the files manager
// reads them.
#include "kvnFuzzBodies.h"
#include "kvnFuzzQtJsonLeaks.h"

#include "ProjectFilesManager.h"

#include <QDir>
#include <QJsonDocument>

int kvnFuzzImportPaths(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  QJsonObject record;
  {
    const kvnFuzzQtJsonLeaksIgnored qtJsonLeaks;
    record = kvnReadImportPaths(bytes);
    QString projectFile, reason;
    ProjectFilesManager::readKeptRecord(bytes, &projectFile, &reason);
    if (!projectFile.isEmpty() && !QDir::isAbsolutePath(projectFile))
      kvnFuzzFail("a kept record names a relative project file");
    ProjectFilesManager::Listing listing;
    projectFile.clear();
    ProjectFilesManager::readRunRecord(bytes, &projectFile, &listing);
    if (!projectFile.isEmpty() && !QDir::isAbsolutePath(projectFile))
      kvnFuzzFail("a run record names a relative project file");
  }
  for (auto it = record.begin(); it != record.end(); ++it)
    if (!it.value().isString())
      kvnFuzzFail("a record member that is not text was kept");
  // What was read writes and reads again to the same record.
  if (kvnReadImportPaths(QJsonDocument(record).toJson()) != record)
    kvnFuzzFail("a record read does not read again");
  return 0;
}
