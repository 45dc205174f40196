#ifndef KVN_OBJECT_REFERENCES_H
#define KVN_OBJECT_REFERENCES_H

// Object references in text: the drawing identity, the class name and the
// handle joined by "_" ("<identity>_kvnDbRoad_2A"). One form for the program
// and for the test application; where the identity comes from is theirs.
#include "OdDbBlockTable.h"
#include "OdDbDatabase.h"
#include "OdDbObject.h"
#include "OdRxClass.h"

#include <QString>
#include <QStringList>

// The reference of an object; empty for a null id, an object that cannot be
// opened and the block table.
inline QString kvnObjectReferenceText(const OdDbObjectId& id, const QString& identity)
{
  if (id.isNull() || !id.database())
    return QString();
  OdDbObjectPtr pObject = id.openObject(OdDb::kForRead, true);
  if (pObject.isNull() || pObject->isA()->isDerivedFrom(OdDbBlockTable::desc()))
    return QString();
  return identity + QLatin1Char('_') + pObject->isA()->name().toQString() + QLatin1Char('_') +
         id.getHandle().ascii().toQString();
}

// The part of a reference after nesting prefixes ("a|b$c&ref" -> "ref").
inline QString kvnReferenceWithoutPrefixes(QString text)
{
  for (QChar separator : {QLatin1Char('|'), QLatin1Char('$'), QLatin1Char('&')}) {
    const int at = text.lastIndexOf(separator);
    if (at >= 0)
      text = text.mid(at + 1);
  }
  return text;
}

// Identity, class and handle of a reference; fewer than three parts for one
// that is malformed.
inline QStringList kvnReferenceParts(const QString& reference)
{
  return kvnReferenceWithoutPrefixes(reference).split(QLatin1Char('_'), Qt::SkipEmptyParts);
}

// The object of a reference's parts in the drawing; null when malformed,
// unknown or erased.
inline OdDbObjectId kvnObjectIdOfReferenceParts(const QStringList& parts, OdDbDatabase* pDb)
{
  if (!pDb || parts.size() <= 2)
    return OdDbObjectId();
  bool ok = false;
  const qulonglong handle = parts.at(2).toULongLong(&ok, 16);
  if (!ok)
    return OdDbObjectId();
  const OdDbObjectId id = pDb->getOdDbObjectId(OdDbHandle(OdUInt64(handle)), false);
  return id.isNull() || id.isErased() ? OdDbObjectId() : id;
}

#endif
