/*
 * Turns a property source into XML and gives it access to what it describes. getPropertyValuesXml
 * runs the source on a root context and appends the result. When an object is opened, a held one
 * goes before the stub.
 */
#include "OdPropBase.h"

#include "OdDbBaseDatabasePE.h"
#include "OdDbObject.h"
#include "OdError.h"

bool OdPropBase::getPropertyValuesXml(OdString& xml)
{
  OdPropContext::Buffer buffer(new OdString());
  bool written = false;
  {
    // The root writes into the buffer from its destructor, so this block must end before the
    // buffer is read.
    OdPropContext root(buffer, this, rootPath(), OdString(), 0, OD_T("Property"));
    written = getPropertyValues(root);
  }
  if (written)
    xml += *buffer;
  return written;
}

OdDbUnitsFormatter* OdPropBase::formatter() const
{
  // Once found, the formatter stays, even when the object or database is set again.
  if (m_formatter)
    return m_formatter;
  OdRxObject* db = nullptr;
  if (m_object)
    db = baseDatabaseBy(m_object);
  else
    db = m_database;
  if (!db)
    return nullptr;
  OdDbBaseDatabasePEPtr pPE = OdDbBaseDatabasePE::cast(db);
  if (!pPE.isNull())
    m_formatter = pPE->formatter(db);
  return m_formatter;
}

OdDbObjectPtr OdPropBase::openObject(OdDb::OpenMode mode) const
{
  if (m_held)
    return OdDbObjectPtr(m_held);
  if (m_object)
    return OdDbObjectId(m_object).openObject(mode);
  return OdDbObjectPtr();
}

OdRxObjectPtr OdPropBase::openObjectOfKind(const OdRxClass* kind, OdDb::OpenMode mode) const
{
  OdDbObjectPtr object = openObject(mode);
  if (!object.isNull() && !object->isKindOf(kind))
    throw OdError(eNotThatKindOfClass);
  return OdRxObjectPtr(object);
}

void OdPropBase::splitAtFirstSlash(const OdString& path, OdString& head, OdString& rest)
{
  // The path "a/b/c" gives head "a" and rest "b/c".
  const int slash = path.find(L'/');
  head = slash < 0 ? path : path.left(slash);
  rest = slash < 0 ? OdString() : path.mid(slash + 1);
}
