#ifndef OD_DB_OBJECT_ITERATOR_H
#define OD_DB_OBJECT_ITERATOR_H

// Walks the entities of a block table record (a snapshot of its list taken
// when the iterator was made).
#include "OdDbObject.h"

class OdDbEntity;
typedef OdSmartPtr<OdDbEntity> OdDbEntityPtr;

class OdDbObjectIterator : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbObjectIterator);

  virtual void start(bool atBeginning = true, bool skipErased = true) = 0;
  virtual bool done() const = 0;
  virtual OdDbObjectId objectId() const = 0;
  // The entity opened (null when it cannot be opened).
  virtual OdDbEntityPtr entity(OdDb::OpenMode openMode = OdDb::kForRead, bool openErasedEntity = false) = 0;
  virtual void step(bool forward = true, bool skipErased = true) = 0;
  virtual bool seek(OdDbObjectId objectId) = 0;
  virtual bool seek(const OdDbEntity* pEntity) = 0;

protected:
  OdDbObjectIterator() = default;
};
typedef OdSmartPtr<OdDbObjectIterator> OdDbObjectIteratorPtr;

#endif
