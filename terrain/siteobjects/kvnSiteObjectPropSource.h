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

  // The bill of materials' show switch when path is its key, the entity
  // opened for write first; false for any other key.
  template <class Entity>
  static bool applyBomShown(Entity& entity, const OdString& path, const OdString& value)
  {
    if (!kvn::siteobjects::isBomShowKey(path))
      return false;
    entity.upgradeOpen();
    entity.getBOMForWrite().setShown(value.iCompare(OD_T("True")) == 0);
    return true;
  }

  mutable bool m_bForceBimDataPage = false;
};

// The source Self of a site object Entity on Base, opened as kvnSiteObjectOf
// opens it (an edit in editMode).
template <class Entity, class Self, OdDb::OpenMode editMode, class Base = kvnSiteObjectPropSource>
using kvnSiteObjectPropSourceOf = kvnSitePropSourceOn<Entity, Self, Base, editMode, &kvnSiteObjectOf<Entity>>;

// A further page of the source Source, made by createObject as a Page.
template <class Source, class Page, int Id, int Index>
using kvnSiteObjectPropPage = kvnSitePageOf<Source, Page, Id, Index>;

#endif
