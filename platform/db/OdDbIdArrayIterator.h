#ifndef OD_DB_ID_ARRAY_ITERATOR_H
#define OD_DB_ID_ARRAY_ITERATOR_H

// Iterators over a snapshot of object ids: null ids are passed over, erased
// ones too when asked, and an iterator that has run off either end stays done.
#include "OdDbEntity.h"
#include "OdDbObjectIterator.h"
#include "OdRxObjectImpl.h"

// The walk, for an iterator interface whose items are of class Item.
template <class Interface, class Item> class OdDbIdArrayWalk : public Interface
{
public:
  void init(const OdDbObjectIdArray& ids, bool atBeginning, bool skipErased)
  {
    m_ids = ids;
    start(atBeginning, skipErased);
  }
  void start(bool atBeginning, bool skipErased) override
  {
    m_pos = atBeginning ? 0 : static_cast<int>(m_ids.size()) - 1;
    skip(atBeginning, skipErased);
  }
  bool done() const override { return m_pos < 0 || m_pos >= static_cast<int>(m_ids.size()); }
  void step(bool forward, bool skipErased) override
  {
    if (done())
      return;
    m_pos += forward ? 1 : -1;
    skip(forward, skipErased);
  }
  bool seek(OdDbObjectId id) override
  {
    for (unsigned int i = 0; i < m_ids.size(); ++i)
      if (m_ids[i] == id)
      {
        m_pos = static_cast<int>(i);
        return true;
      }
    return false;
  }
  bool seek(const Item* pItem) override { return pItem ? seek(pItem->objectId()) : false; }

protected:
  OdDbObjectId current() const { return done() ? OdDbObjectId() : m_ids[m_pos]; }

private:
  void skip(bool forward, bool skipErased)
  {
    while (!done() && (m_ids[m_pos].isNull() || (skipErased && m_ids[m_pos].isErased())))
      m_pos += forward ? 1 : -1;
  }
  OdDbObjectIdArray m_ids;
  int m_pos = 0;
};

// Entities by id, each opened when asked for.
class OdDbIdArrayIterator : public OdDbIdArrayWalk<OdDbObjectIterator, OdDbEntity>
{
public:
  static OdDbObjectIteratorPtr create(const OdDbObjectIdArray& ids, bool atBeginning = true, bool skipErased = true)
  {
    OdSmartPtr<OdDbIdArrayIterator> p = OdRxObjectImpl<OdDbIdArrayIterator>::createObject();
    p->init(ids, atBeginning, skipErased);
    return OdDbObjectIteratorPtr(p.get());
  }
  OdDbObjectId objectId() const override { return current(); }
  OdDbEntityPtr entity(OdDb::OpenMode openMode, bool openErasedEntity) override
  {
    return OdDbEntity::cast(current().openObject(openMode, openErasedEntity));
  }
};

#endif
