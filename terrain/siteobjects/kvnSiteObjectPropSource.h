#ifndef KVN_SITE_OBJECT_PROP_SOURCE_H
#define KVN_SITE_OBJECT_PROP_SOURCE_H

// The property sources of a lofted site object (curb, hedge): the primary
// source stands for the entity's own page (0), or for its BIM page (7) while
// that page is forced; each further page is a class of its own with its id
// and index.
#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"
#include "kvnSiteObjectPage.h"
#include "kvnSitePropSource.h"

// The entity of type Entity a source stands for, opened in mode; null when it
// does not open or is of another type.
template <class Entity>
OdSmartPtr<Entity> kvnSiteObjectOf(const OdPropBase* source, OdDb::OpenMode mode)
{
  try
  {
    return Entity::cast(source->openObject(mode).get());
  }
  catch (const OdError&)
  {
    return OdSmartPtr<Entity>();
  }
}

class kvnSiteObjectPropSource : public kvnSitePropSource, public IPropBasePageBimInfo
{
public:
  int getPageId() const override { return m_bForceBimDataPage ? 7 : 0; }
  int getPageIndex() const override { return m_bForceBimDataPage ? 70 : 0; }
  void setForceBimDataPageIndex(bool force) override { m_bForceBimDataPage = force; }

protected:
  // objectName: as for kvnSitePropSource.
  explicit kvnSiteObjectPropSource(const char* objectName) : kvnSitePropSource(objectName) {}

  // The pages the lofted objects share (parameters, materials, bill of
  // materials with its rows under bomPrefix); nothing for another page. A
  // forced BIM page is let go once shown.
  template <class Entity>
  void writeSharedPage(const Entity& entity, const OdString& bomPrefix, OdPropContext& root) const
  {
    OdDbDatabase* db = entity.database();
    switch (getPageId())
    {
    case 0:
      entity.getParams().writeProperties(db, root, false);
      break;
    case 1:
      entity.getMaterialUICollector()->getMaterialTabProperties(root, true, true);
      break;
    case 2:
      kvn::siteobjects::writeBomPage(entity.getBOMForRead(), db, bomPrefix, root);
      break;
    default:
      break;
    }
    if (getPageId() == 7)
      m_bForceBimDataPage = false;
  }

  mutable bool m_bForceBimDataPage = false;
};

// A further page of the source Source, made by createObject as a Page.
template <class Source, class Page, int Id, int Index>
using kvnSiteObjectPropPage = kvnSitePageOf<Source, Page, Id, Index>;

#endif
