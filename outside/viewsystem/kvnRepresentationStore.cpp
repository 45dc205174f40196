/*
 * Maps the representation types to names and back, and keeps a viewport's type as the text of a
 * field in the drawing's named-objects dictionary. Reading falls back to the default type whenever
 * it finds nothing usable, while writing answers false for what it refuses and lets an OdError
 * from opening objects reach the caller.
 */
#include "kvnRepresentationStore.h"

#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdError.h"

namespace kvnRepresentationStore {

namespace {
// The position in this table is the type's number, so a new order would change the type that names
// already stored are read as.
const char* const kNames[kTypeCount] = {"CAD2D", "Artistic2D", "CAD3D", "Render3D", "Navigation3D"};
}

QString typeName(int type)
{
  return type >= 0 && type < kTypeCount ? QString::fromLatin1(kNames[type]) : QString();
}

// The name is trimmed first, so " cad3d " gives 2.
int typeOf(const QString& name)
{
  for (int i = 0; i < kTypeCount; ++i)
    if (name.trimmed().compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QString keyOf(const OdDbObjectId& viewportId)
{
  return QStringLiteral("multiblocksrepresentation_") + viewportId.getHandle().ascii().toQString();
}

int read(OdDbDatabase* db, const OdDbObjectId& viewportId)
{
  if (!db || viewportId.isNull())
    return kDefaultType;
  try
  {
    OdDbDictionaryPtr pNod = db->getNamedObjectsDictionaryId().openObject();
    if (pNod.isNull())
      return kDefaultType;
    // The cast gives null for a missing entry and for an object of another class alike.
    OdDbFieldPtr pField = OdDbField::cast(pNod->getAt(OdString::fromQString(keyOf(viewportId)), OdDb::kForRead));
    if (pField.isNull())
      return kDefaultType;
    const int type = typeOf(pField->getFieldCode(OdDbField::kTextField).toQString());
    return type < 0 ? kDefaultType : type;
  }
  catch (const OdError&)
  {
    return kDefaultType;
  }
}

bool write(OdDbDatabase* db, const OdDbObjectId& viewportId, int type)
{
  const QString name = typeName(type);
  if (!db || viewportId.isNull() || name.isEmpty())
    return false;
  OdDbDictionaryPtr pNod = db->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  const OdString key = OdString::fromQString(keyOf(viewportId));
  OdDbObjectPtr pEntry = pNod->getAt(key, OdDb::kForWrite);
  OdDbFieldPtr pField = OdDbField::cast(pEntry);
  if (pEntry.get() && pField.isNull())
    return false;  // someone else's object under our key: left alone
  if (pField.isNull())
  {
    pField = OdDbField::createObject();
    pField->setFieldCode(OdString::fromQString(name), OdDbField::kTextField);
    pNod->setAt(key, pField);
  }
  else
    pField->setFieldCode(OdString::fromQString(name), OdDbField::kTextField);
  // Both branches above only set the code; the field is evaluated once, after either.
  pField->evaluate();
  return true;
}

} // namespace kvnRepresentationStore
