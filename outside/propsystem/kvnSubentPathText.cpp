#include "kvnSubentPathText.h"

#include "OdDbDatabase.h"
#include "OdDbHandle.h"

#include <QStringList>

namespace kvnSubentPathText {

QString toText(const OdDbFullSubentPath& path)
{
  const OdDbObjectIdArray& ids = path.objectIds();
  const OdDbSubentId& subent = path.subentId();
  if (ids.isEmpty() && subent.isNull())
    return QString();
  QStringList parts;
  for (const OdDbObjectId& id : ids)
    parts.append(QString::number(static_cast<qulonglong>(id.getHandle().value()), 16).toUpper());
  parts.append(QStringLiteral("%1:%2").arg(int(subent.type())).arg(static_cast<qlonglong>(subent.index())));
  return parts.join(QLatin1Char('/'));
}

QString toText(const OdDbFullSubentPathArray& paths)
{
  QStringList texts;
  for (const OdDbFullSubentPath& path : paths)
    texts.append(toText(path));
  return texts.join(QLatin1Char(';'));
}

bool fromText(const QString& text, OdDbDatabase* pDb, OdDbFullSubentPath& path)
{
  if (text.isEmpty())
  {
    path = OdDbFullSubentPath();
    return true;
  }
  const QStringList parts = text.split(QLatin1Char('/'));
  const QStringList subent = parts.last().split(QLatin1Char(':'));
  if (subent.size() != 2)
    return false;
  bool okType = false;
  bool okIndex = false;
  const int type = subent[0].toInt(&okType);
  const qlonglong index = subent[1].toLongLong(&okIndex);
  if (!okType || !okIndex || type < 0)
    return false;
  OdDbObjectIdArray ids;
  for (int i = 0; i + 1 < parts.size(); ++i)
  {
    bool ok = false;
    const qulonglong handle = parts[i].toULongLong(&ok, 16);
    // Only the form toText writes: upper-case digits, no sign, no leading zero.
    if (!ok || handle == 0 || parts[i] != QString::number(handle, 16).toUpper() || !pDb)
      return false;
    const OdDbObjectId id = pDb->getOdDbObjectId(OdDbHandle(static_cast<OdUInt64>(handle)));
    if (id.isNull())
      return false;
    ids.append(id);
  }
  path = OdDbFullSubentPath(ids, OdDbSubentId(static_cast<OdDb::SubentType>(type), static_cast<OdGsMarker>(index)));
  return true;
}

} // namespace kvnSubentPathText
