#ifndef KVN_DB_XZONE_H
#define KVN_DB_XZONE_H

// A composite terrain zone.
// Its fields, filing and build come with its subsystem.

#include "kvnDbOffsetTerrainZone.h"

class kvnDbXZone : public kvnDbOffsetTerrainZone
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbXZone);

  kvnDbXZone() = default;
};
typedef OdSmartPtr<kvnDbXZone> kvnDbXZonePtr;

#endif
