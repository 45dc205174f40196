/*
 * Turns view-system calls into journal entries by passing them to the shared call journal under
 * one module name; drawings become file names and object ids become handle text, so an entry holds
 * no pointers.
 */
#include "kvnViewJournal.h"

#include "OdDbDatabase.h"

#include <QFileInfo>

namespace kvnViewJournal {

void record(const char* call, const QJsonObject& args, const QJsonValue& result)
{
  kvnCallJournal::record(QStringLiteral("kvnViewSystem"), QString::fromLatin1(call), args, result);
}

QJsonValue drawing(OdRxObject* db)
{
  OdDbDatabase* pDb = dynamic_cast<OdDbDatabase*>(db);
  if (!pDb)
    return QJsonValue();
  const QString path = pDb->getFilename().toQString();
  return path.isEmpty() ? QStringLiteral("<new drawing>") : QFileInfo(path).fileName();
}

QJsonValue objectId(const OdDbObjectId& id)
{
  if (id.isNull())
    return QJsonValue();
  return id.getHandle().ascii().toQString();
}

} // namespace kvnViewJournal
