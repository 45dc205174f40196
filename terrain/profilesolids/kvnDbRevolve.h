#ifndef KVN_DB_REVOLVE_H
#define KVN_DB_REVOLVE_H

// A profile revolved about an axis.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIOcSolid, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

class kvnDbRevolve : public kvnTerrainXSplineParent, public kvnIPickable
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbRevolve);

  kvnDbRevolve() = default;
};
typedef OdSmartPtr<kvnDbRevolve> kvnDbRevolvePtr;

#endif
