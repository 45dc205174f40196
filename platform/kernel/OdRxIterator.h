#ifndef OD_RX_ITERATOR_H
#define OD_RX_ITERATOR_H

// Walks over run-time objects (the layouts, layers and visual styles of a drawing).
#include "OdRxObject.h"
#include "OdSmartPtr.h"

// A walk over objects: object() is the current one (opened for read).
class OdRxIterator : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdRxIterator);
  virtual bool done() const = 0;
  // Steps on; false when it reached the end.
  virtual bool next() = 0;
  // Throws OdError(eNullIterator) past the end.
  virtual OdRxObjectPtr object() const = 0;

protected:
  OdRxIterator() = default;
};
typedef OdSmartPtr<OdRxIterator> OdRxIteratorPtr;

#endif
