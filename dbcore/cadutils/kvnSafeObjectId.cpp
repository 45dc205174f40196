#include "kvnSafeObjectId.h"

kvnSafeObjectId::kvnSafeObjectId(OdDbDatabase* pDb, const OdDbHandle& handle)
{
  if (!pDb)
    return;
  m_id = pDb->getOdDbObjectId(handle, false, 0);
  hold(pDb);
}

kvnSafeObjectId::kvnSafeObjectId(const OdDbObjectId& id) : kvnSafeObjectId(id.database(), id.getHandle()) {}

kvnSafeObjectId::kvnSafeObjectId(const kvnSafeObjectId& other) : m_id(other.m_id) { hold(other.m_pDb); }

// The source keeps its own reference, as a copy would.
kvnSafeObjectId::kvnSafeObjectId(kvnSafeObjectId&& other) noexcept : m_id(other.m_id) { hold(other.m_pDb); }

kvnSafeObjectId::~kvnSafeObjectId() { hold(nullptr); }

kvnSafeObjectId& kvnSafeObjectId::operator=(const kvnSafeObjectId& other)
{
  m_id = other.m_id;
  hold(other.m_pDb);
  return *this;
}

kvnSafeObjectId& kvnSafeObjectId::operator=(kvnSafeObjectId&& other) noexcept
{
  return *this = static_cast<const kvnSafeObjectId&>(other);
}

void kvnSafeObjectId::operator=(const OdDbObjectId& id)
{
  hold(id.database());
  m_id = id;
}

void kvnSafeObjectId::hold(OdDbDatabase* pDb) const
{
  if (pDb == m_pDb)
    return;
  if (pDb)
    pDb->addRef();
  if (m_pDb)
    m_pDb->release();
  m_pDb = pDb;
}

void kvnSafeObjectId::reset() const
{
  hold(nullptr);
  m_id = OdDbObjectId::kNull;
}

bool kvnSafeObjectId::dbValid() const
{
  return m_pDb && m_pDb->numRefs() > 1 && m_id.database() == m_pDb;
}

bool kvnSafeObjectId::checked() const
{
  if (dbValid())
    return true;
  reset();
  return false;
}

bool kvnSafeObjectId::isNull() const { return dbValid() ? m_id.isNull() : true; }

bool kvnSafeObjectId::isValid() const { return dbValid() && m_id.isValid(); }

bool kvnSafeObjectId::isErased() const
{
  checked();
  return m_id.isErased();
}

OdDbHandle kvnSafeObjectId::getHandle() const { return dbValid() ? m_id.getHandle() : OdDbHandle(); }

OdDbDatabase* kvnSafeObjectId::originalDatabase() const
{
  checked();
  return m_id.originalDatabase();
}

kvnSafeObjectId::operator OdDbObjectId() const { return checked() ? m_id : OdDbObjectId(); }

kvnSafeObjectId::operator OdDbStub*() const { return checked() ? static_cast<OdDbStub*>(m_id) : nullptr; }

OdDbObjectId& kvnSafeObjectId::asObjectID() const
{
  checked();
  return m_id;
}

OdDbObjectPtr kvnSafeObjectId::openObject(OdDb::OpenMode mode) const
{
  if (m_id.isNull() || !m_pDb)
    return OdDbObjectPtr();
  return m_id.openObject(mode, false);
}
