#ifndef KVN_ZONE_PROP_SOURCE_H
#define KVN_ZONE_PROP_SOURCE_H

// What the property sources of the zones and the pond share: the page the
// source stands for (0, the entity's own; a page class reports another kind,
// see kvnSitePropPage.h) and the Materials tab, read and edited through the
// entity's material collector.
#include "kvnMaterialUICollector.h"
#include "kvnSitePropPage.h"
#include "kvnTerrainPages.h"

class kvnZonePropSource : public OdPropBase, public IPropBasePageInfo
{
public:
  // No value lists unless a source has some.
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  // The group the source stands for: 0 for the entity's own properties.
  virtual int getPageId() const { return 0; }
  int getPageIndex() const override { return 0; }

protected:
  // The Materials tab into root when the source stands for it; false for another page.
  template <class Entity>
  bool writeMaterialPage(Entity& entity, OdPropContext& root) const
  {
    if (getPageId() != 1)
      return false;
    if (const kvnMaterialUICollector* collector = entity.getMaterialUICollecorForRead())
      collector->getMaterialTabProperties(root, true, true);
    return true;
  }

  // An edit of the Materials tab, the entity opened for write first; false
  // when it has no collector or the collector refuses the name or value,
  // else the slot edited.
  template <class Entity>
  static bool applyMaterialEdit(Entity& entity, OdDbDatabase* pDb, const OdString& name, const OdString& value,
                                int& slot)
  {
    entity.upgradeOpen();
    kvnMaterialUICollector* collector = entity.getMaterialUICollecorForWrite();
    slot = -1;
    return collector && collector->setMaterialTabProperty(pDb, name, value, slot);
  }

  mutable OdString m_displayName;
};

#endif
