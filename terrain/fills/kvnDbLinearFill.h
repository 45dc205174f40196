#ifndef KVN_DB_LINEAR_FILL_H
#define KVN_DB_LINEAR_FILL_H

// Objects placed in a row along a path.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIParametersEntity.

#include "kvnTerrainParents.h"

class kvnDbLinearFill : public kvnTerrainXSplineParent
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbLinearFill);

  kvnDbLinearFill() = default;
};
typedef OdSmartPtr<kvnDbLinearFill> kvnDbLinearFillPtr;

#endif
