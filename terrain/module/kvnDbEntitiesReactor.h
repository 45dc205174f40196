#ifndef KVN_DB_ENTITIES_REACTOR_H
#define KVN_DB_ENTITIES_REACTOR_H

// The drawing object that follows the site entities for the terrain.
// Its fields, filing and build come with its subsystem.

#include "OdDbObject.h"

class kvnDbEntitiesReactor : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbEntitiesReactor);

  kvnDbEntitiesReactor() = default;
};
typedef OdSmartPtr<kvnDbEntitiesReactor> kvnDbEntitiesReactorPtr;

#endif
