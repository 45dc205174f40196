#ifndef KVN_SITE_PAGE_OF_H
#define KVN_SITE_PAGE_OF_H

// A further page of a kind's property source: the same body as Source, standing
// for the page id Id and shown at the page index Index. Page is the class
// deriving from it, which the factory makes.
#include "OdPropServices.h"
#include "OdRxObjectImpl.h"

template <class Page, class Source, int Id, int Index>
class kvnSitePageOf : public Source
{
public:
  static OdPropBasePtr createObject() { return OdPropBasePtr(OdRxObjectImpl<Page>::createObject()); }

private:
  int getPageId() const override { return Id; }
  int getPageIndex() const override { return Index; }
};

#endif
