#ifndef KVN_SITE_OBJECT_PROP_SOURCE_H
#define KVN_SITE_OBJECT_PROP_SOURCE_H

// The property sources of a lofted site object (curb, hedge): the primary
// source stands for the entity's own page (0), or for its BIM page (7) while
// that page is forced; each further page is a class of its own with its id
// and index.
#include "OdRxObjectImpl.h"
#include "kvnTerrainPages.h"
#include "kvnSitePageOf.h"

class kvnSiteObjectPropSource : public OdPropBase, public IPropBasePageInfo, public IPropBasePageBimInfo
{
public:
  // The group the source stands for: 0 for the entity's own properties.
  virtual int getPageId() const { return m_bForceBimDataPage ? 7 : 0; }
  int getPageIndex() const override { return m_bForceBimDataPage ? 70 : 0; }
  void setForceBimDataPageIndex(bool force) override { m_bForceBimDataPage = force; }

protected:
  mutable OdString m_displayName;
  mutable bool m_bForceBimDataPage = false;
};

// A further page of the source Source, made by createObject as a Page.
template <class Source, class Page, int Id, int Index>
using kvnSiteObjectPropPage = kvnSitePageOf<Source, Page, Id, Index>;

#endif
