#ifndef KVN_SITE_PAGE_OF_H
#define KVN_SITE_PAGE_OF_H

// A further page of a kind's property source: the same body as Source,
// standing for the page id Id and shown at the page index Index; createObject
// makes it as Page, the class deriving from it.
#include "OdPropServices.h"
#include "OdRxObjectImpl.h"

template <class Source, class Page, int Id, int Index>
class kvnSitePageOf : public Source
{
public:
  static OdPropBasePtr createObject() { return OdPropBasePtr(OdRxObjectImpl<Page>::createObject()); }

private:
  int getPageId() const override { return Id; }
  int getPageIndex() const override { return Index; }
};

#endif
