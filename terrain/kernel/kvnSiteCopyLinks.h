#ifndef KVN_SITE_COPY_LINKS_H
#define KVN_SITE_COPY_LINKS_H

// What a copy must not share with its source (its owner, cut entities,
// patios, the block references of its plants): a kind whose objects hold such
// links offers this capability in its site-kind record, and the terrain
// service asks it after every copy (IkvnTerrainModellerModule::afterCopy).
#include "kvnSiteKinds.h"

class OdDbDatabase;
class OdDbEntity;

class kvnSiteCopyLinks : public kvnSiteCapability
{
public:
  // The copy, open for write and of the kind's class, in its drawing; false
  // when there was nothing to let go of or the mend failed.
  virtual bool afterCopy(OdDbEntity* clone, OdDbDatabase* pDb) const = 0;
};

// The capability by a function of the kind's class.
template <class T, bool (*mend)(T* clone)>
class kvnSiteCopyLinksOf : public kvnSiteCopyLinks
{
public:
  bool afterCopy(OdDbEntity* clone, OdDbDatabase*) const override { return mend(static_cast<T*>(clone)); }
};

#endif
