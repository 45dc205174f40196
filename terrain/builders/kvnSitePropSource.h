#ifndef KVN_SITE_PROP_SOURCE_H
#define KVN_SITE_PROP_SOURCE_H

// What the property sources of site objects can share: the page a source
// stands for (0, the entity's own; a further page is the source's class made
// as a kvnSitePropPage, reporting another kind and index of kvnTerrainPages.h),
// the page's title made from the object's translated name, and the Materials
// tab, written and edited through the entity's material collector;
// kvnSitePropSourceOf opens the entity for the kind's own page.
#include "OdPropBase.h"
#include "OdRxObjectImpl.h"
#include "OdSmartPtr.h"
#include "kvnIndexedPropKeys.h"
#include "kvnMaterialUICollector.h"
#include "kvnSitePageOf.h"
#include "kvnTerrainPages.h"

#include <utility>

class kvnSitePropSource : public OdPropBase, public IPropBasePageInfo
{
public:
  // The group the source stands for: 0 for the entity's own properties.
  virtual int getPageId() const { return 0; }
  // The title from the object's name given at construction.
  const OdString& getDisplayName() const override;
  int getPageIndex() const override { return 0; }

protected:
  // objectName: the object's name for QObject::tr (marked with QT_TRANSLATE_NOOP).
  explicit kvnSitePropSource(const char* objectName) : m_objectName(objectName) {}

  // The Materials tab into root when the source stands for it; false for another page.
  template <class Entity>
  bool writeMaterialPage(Entity& entity, OdPropContext& root) const
  {
    if (getPageId() != 1)
      return false;
    entity.getMaterialUICollecorForRead().getMaterialTabProperties(root, true, true);
    return true;
  }

  // An edit of the Materials tab, the entity opened for write first; false
  // when the collector refuses the name or value, else refresh is given the
  // slot edited.
  template <class Entity, class Refresh>
  static bool applyMaterialEdit(Entity& entity, OdDbDatabase* pDb, const OdString& name, const OdString& value,
                                Refresh refresh)
  {
    entity.upgradeOpen();
    int slot = -1;
    if (!entity.getMaterialUICollecorForWrite().setMaterialTabProperty(pDb, name, value, slot))
      return false;
    refresh(slot);
    return true;
  }

  mutable OdString m_displayName;

private:
  const char* m_objectName;
};

class CBillOfMaterials;
class OdDbDatabase;

// The bill-of-materials page of a site entity under its own category: its id
// (read only), its show flag and its rows, named with the prefix ("ROAD"
// gives ROAD_BOM_ID).
void kvnBomPageProperties(OdPropContext& root, const CBillOfMaterials& bom, OdDbDatabase* pDb, const OdString& prefix);

// The entity of type Entity a source stands for, opened in mode; null
// without one or for another type.
template <class Entity>
OdSmartPtr<Entity> kvnSitePropEntityOf(const OdPropBase* source, OdDb::OpenMode mode)
{
  return Entity::cast(source->openObject(mode));
}

// The same, where an object of another type throws as the cast of a smart
// pointer does.
template <class Entity>
OdSmartPtr<Entity> kvnSitePropEntityAs(const OdPropBase* source, OdDb::OpenMode mode)
{
  OdDbObjectPtr object = source->openObject(mode);
  if (object.isNull())
    return OdSmartPtr<Entity>();
  return OdSmartPtr<Entity>(object);
}

// The source Self of an Entity on Base, made by createObject: an edit opens
// the entity in editMode, a page opens it for read, each through open and
// after the source's key prefix is set; a source whose entity does not open
// answers nothing.
template <class Entity, class Self, class Base = kvnSitePropSource, OdDb::OpenMode editMode = OdDb::kForRead,
          OdSmartPtr<Entity> (*open)(const OdPropBase*, OdDb::OpenMode) = &kvnSitePropEntityOf<Entity>>
class kvnSitePropSourceOn : public Base
{
public:
  static OdPropBasePtr createObject() { return OdPropBasePtr(OdRxObjectImpl<Self>::createObject()); }

  bool setPropertyValue(const OdString& path, const OdString& value, OdPropBase::Action_t& action) override
  {
    OdSmartPtr<Entity> entity = entityFor(editMode);
    return !entity.isNull() && setEntityValue(entity, path, value, action);
  }
  bool getPropertyValues(OdPropContext& root) const override
  {
    OdSmartPtr<Entity> entity = entityFor(OdDb::kForRead);
    return !entity.isNull() && writeEntityPage(entity, root);
  }
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override
  {
    OdSmartPtr<Entity> entity = entityFor(OdDb::kForRead);
    return !entity.isNull() && entityPossibleValues(entity, path, values, icons);
  }

protected:
  // args: those of Base (for kvnSitePropSource, the object's name).
  template <class... Args>
  explicit kvnSitePropSourceOn(Args&&... args) : Base(std::forward<Args>(args)...)
  {
  }

  virtual bool setEntityValue(OdSmartPtr<Entity>& entity, const OdString& path, const OdString& value,
                              OdPropBase::Action_t& action) = 0;
  // The page the source stands for.
  virtual bool writeEntityPage(OdSmartPtr<Entity>& entity, OdPropContext& root) const = 0;
  // The choices of the key path; none unless a kind has some.
  virtual bool entityPossibleValues(OdSmartPtr<Entity>& entity, const OdString& path, OdStringArray& values,
                                    OdStringArray& icons) const
  {
    return false;
  }
  // The prefix of the source's keys (kvnIndexedPropKeys.h), set before the
  // entity opens for each call; none by default.
  virtual const OdChar* keyPrefix() const { return nullptr; }

  // The entity opened in mode, the key prefix set first.
  OdSmartPtr<Entity> entityFor(OdDb::OpenMode mode) const
  {
    if (const OdChar* prefix = keyPrefix())
      setPropKeyPrefix(prefix);
    return open(this, mode);
  }
};

// The source Self of an Entity whose Materials tab is written here, the rest
// by the kind's own page.
template <class Entity, class Self>
class kvnSitePropSourceOf : public kvnSitePropSourceOn<Entity, Self>
{
protected:
  // objectName: as for kvnSitePropSource.
  explicit kvnSitePropSourceOf(const char* objectName) : kvnSitePropSourceOn<Entity, Self>(objectName) {}

  bool writeEntityPage(OdSmartPtr<Entity>& entity, OdPropContext& root) const final
  {
    return this->writeMaterialPage(*entity, root) || writeOwnPage(entity, root);
  }
  // Every page but the Materials tab.
  virtual bool writeOwnPage(OdSmartPtr<Entity>& entity, OdPropContext& root) const = 0;
};

// A further page of the source Source, made by createObject as a Page.
template <class Source, class Page, int Id, int Index>
using kvnSitePropPage = kvnSitePageOf<Source, Page, Id, Index>;

#endif
