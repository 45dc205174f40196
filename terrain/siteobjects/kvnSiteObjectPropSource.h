#ifndef KVN_SITE_OBJECT_PROP_SOURCE_H
#define KVN_SITE_OBJECT_PROP_SOURCE_H

// The property sources of a lofted site object (curb, hedge): the primary
// source stands for the entity's own page (0), or for its BIM page (7: the
// BIM wall part's name, description and type) while that page is forced;
// each further page is a class of its own with its id and index.
#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"
#include "kvnSiteBimWall.h"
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
    case 7:
    {
      // The BIM wall part's tabs, their entries under "kvnADbBimWall_TabCtx/Base/".
      kvnADbBimWall& bim = const_cast<Entity&>(entity);
      const BimPaths paths(bim);
      bim.getPropertyValuesHelper(root, kBimWall);
      break;
    }
    default:
      break;
    }
    if (getPageId() == 7)
      m_bForceBimDataPage = false;
  }

  // An entry of the BIM page: the entity opened for write takes it, the
  // page stays shown. False for any other path.
  template <class Entity>
  bool applyBimEdit(Entity& entity, const OdString& path, const OdString& value, Action_t& action)
  {
    const OdString rest = bimEntry(path);
    if (rest.isEmpty())
      return false;
    entity.upgradeOpen();
    entity.assertWriteEnabled();
    kvnADbBimWall& bim = entity;
    const BimPaths paths(bim);
    setForceBimDataPageIndex(true);
    return bim.setPropertyValueHelper(rest, value, action);
  }
  // The choices of a BIM page entry (the predefined types); false for any other path.
  template <class Entity>
  static bool bimPossibleValues(Entity& entity, const OdString& path, OdStringArray& values, OdStringArray& icons)
  {
    const OdString rest = bimEntry(path);
    if (rest.isEmpty())
      return false;
    kvnADbBimWall& bim = const_cast<Entity&>(entity);
    const BimPaths paths(bim);
    bim.getPropertyPossibleValuesHelper(rest, values, icons);
    return true;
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

private:
  static constexpr const OdChar* kBimWall = OD_T("kvnADbBimWall");

  // The path below the BIM page's base tab; empty for another path.
  static OdString bimEntry(const OdString& path)
  {
    const OdString base = OdString(kBimWall) + OD_T("_TabCtx/Base/");
    return path.getLength() > base.getLength() && path.left(base.getLength()) == base ? path.mid(base.getLength())
                                                                                    : OdString();
  }

  // The wall part's and its root's entry paths while the page is written or
  // edited; they are put back after, so the filed record stays as it was.
  struct BimPaths
  {
    explicit BimPaths(kvnADbBimWall& bim)
      : bim(bim), wall(bim.getPath()), root(bim.kvnADbBimRoot::getPath())
    {
      bim.setPath(kBimWall);
      bim.kvnADbBimRoot::setPath(OD_T("kvnADbBimRoot"));
    }
    ~BimPaths()
    {
      bim.setPath(wall);
      bim.kvnADbBimRoot::setPath(root);
    }
    BimPaths(const BimPaths&) = delete;
    BimPaths& operator=(const BimPaths&) = delete;
    kvnADbBimWall& bim;
    const OdString wall, root;
  };
};

// The source Self of a site object Entity on Base, opened as kvnSiteObjectOf
// opens it (an edit in editMode).
template <class Entity, class Self, OdDb::OpenMode editMode, class Base = kvnSiteObjectPropSource>
using kvnSiteObjectPropSourceOf = kvnSitePropSourceOn<Entity, Self, Base, editMode, &kvnSiteObjectOf<Entity>>;

// A further page of the source Source, made by createObject as a Page.
template <class Source, class Page, int Id, int Index>
using kvnSiteObjectPropPage = kvnSitePageOf<Source, Page, Id, Index>;

#endif
