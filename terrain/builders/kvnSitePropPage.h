#ifndef KVN_SITE_PROP_PAGE_H
#define KVN_SITE_PROP_PAGE_H

// A further page of a site object's property source: the source's class
// standing for another page kind and index (see kvnTerrainPages.h), made by
// createObject as a Page.
#include "OdPropBase.h"
#include "OdRxObjectImpl.h"

template <class Source, class Page, int Id, int Index>
class kvnSitePropPage : public Source
{
public:
  static OdPropBasePtr createObject() { return OdPropBasePtr(OdRxObjectImpl<Page>::createObject()); }

private:
  int getPageId() const override { return Id; }
  int getPageIndex() const override { return Index; }
};

#endif
