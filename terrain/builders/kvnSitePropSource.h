#ifndef KVN_SITE_PROP_SOURCE_H
#define KVN_SITE_PROP_SOURCE_H

// The property source of a site object: the page it stands for (its id, 0
// for the entity's own properties, and its index, 0) and the page's title,
// made from the object's translated name. A further page overrides the id
// and the index.
#include "kvnTerrainPages.h"

class kvnSitePropSource : public OdPropBase, public IPropBasePageInfo
{
public:
  // The group the source stands for: 0 for the entity's own properties.
  virtual int getPageId() const { return 0; }
  const OdString& getDisplayName() const override;
  int getPageIndex() const override { return 0; }

protected:
  // objectName: the object's name for QObject::tr (marked with QT_TRANSLATE_NOOP).
  explicit kvnSitePropSource(const char* objectName) : m_objectName(objectName) {}

  mutable OdString m_displayName;

private:
  const char* m_objectName;
};

#endif
