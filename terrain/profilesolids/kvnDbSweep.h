#ifndef KVN_DB_SWEEP_H
#define KVN_DB_SWEEP_H

// A profile swept along a path.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIOcSolid, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

class kvnDbSweep : public kvnTerrainXSplineParent, public kvnIPickable
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbSweep);

  kvnDbSweep() = default;
};
typedef OdSmartPtr<kvnDbSweep> kvnDbSweepPtr;

#endif
