#ifndef KVN_SITE_UNITS_H
#define KVN_SITE_UNITS_H

// The unit an entity's lengths were built in, as a mix-in over the entity
// class Entity (which derives from it), for the site objects and the objects
// legend alike.
#include "kvnFieldEntityUnitTransform.h"
#include "kvnSiteAccess.h"

class OdDbDatabase;

// The unit the entity's lengths are in, taken again from a drawing.
template <class Entity>
class kvnSiteUnitsOf
{
public:
  void resetUnits(OdDbDatabase* db) { kvnSiteAccess::units(kvnSiteForWrite<Entity>(*this)).Reset(db); }
  const kvnFieldEntityUnitTransform& unitTransform() const
  {
    return kvnSiteAccess::units(static_cast<const Entity&>(*this));
  }
};

template <class Entity>
class kvnSiteUnits : public kvnSiteUnitsOf<Entity>
{
protected:
  kvnFieldEntityUnitTransform m_unitTransform;

private:
  friend struct kvnSiteAccess;
  kvnFieldEntityUnitTransform& siteUnits() { return m_unitTransform; }
  const kvnFieldEntityUnitTransform& siteUnits() const { return m_unitTransform; }
};

#endif
