#include "OdDbSelectionSet.h"

#include "OdRxObjectImpl.h"

#include <algorithm>

namespace
{
class SelectionSetIterator : public OdDbSelectionSetIterator
{
public:
  void init(const OdDbObjectIdArray& ids) { m_ids = ids; }
  OdDbObjectId objectId() const override
  {
    if (done())
      throw OdError(eNullIterator);
    return m_ids[m_pos];
  }
  bool done() const override { return m_pos >= m_ids.size(); }
  bool next() override
  {
    if (!done())
      ++m_pos;
    return !done();
  }

private:
  OdDbObjectIdArray m_ids;
  unsigned m_pos = 0;
};
} // namespace

OdDbSelectionSetPtr OdDbSelectionSet::createObject(OdDbDatabase* pDb)
{
  OdDbSelectionSetPtr p = OdRxObjectImpl<OdDbSelectionSet>::createObject();
  p->m_pDb = pDb;
  return p;
}

bool OdDbSelectionSet::append(const OdDbObjectId& id)
{
  if (id.isNull() || !m_members.insert(id).second)
    return false;
  m_ids.append(id);
  return true;
}

void OdDbSelectionSet::append(const OdDbSelectionSet* pSSet)
{
  if (!pSSet || pSSet == this)
    return;
  for (unsigned i = 0; i < pSSet->m_ids.size(); ++i)
    append(pSSet->m_ids[i]);
}

bool OdDbSelectionSet::remove(const OdDbObjectId& id)
{
  if (m_members.erase(id) == 0)
    return false;
  OdDbObjectIdArray kept;
  kept.reserve(m_ids.size() - 1);
  for (unsigned i = 0; i < m_ids.size(); ++i)
    if (m_ids[i] != id)
      kept.append(m_ids[i]);
  m_ids = kept;
  return true;
}

void OdDbSelectionSet::clear()
{
  m_ids.clear();
  m_members.clear();
}

OdDbSelectionSetIteratorPtr OdDbSelectionSet::newIterator() const
{
  OdSmartPtr<SelectionSetIterator> p = OdRxObjectImpl<SelectionSetIterator>::createObject();
  p->init(m_ids);
  return p;
}

void OdDbSelectionSet::copyFrom(const OdRxObject* pSource)
{
  const OdDbSelectionSet* pOther = dynamic_cast<const OdDbSelectionSet*>(pSource);
  if (!pOther)
    throw OdError(eNotApplicable);
  if (pOther == this)
    return;
  m_pDb = pOther->m_pDb;
  m_ids = pOther->m_ids;
  m_members = pOther->m_members;
}
