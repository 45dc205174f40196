#ifndef KVN_DB_EXTRUDE_H
#define KVN_DB_EXTRUDE_H

// A profile extruded upwards.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIOcSolid, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

class kvnDbExtrude : public kvnTerrainXSplineParent, public kvnIPickable
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbExtrude);

  kvnDbExtrude() = default;
};
typedef OdSmartPtr<kvnDbExtrude> kvnDbExtrudePtr;

#endif
