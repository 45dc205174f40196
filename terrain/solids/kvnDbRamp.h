#ifndef KVN_DB_RAMP_H
#define KVN_DB_RAMP_H

// A ramp primitive.
// Its fields, filing and build come with its subsystem.
// Mix-ins still to join, in place: kvnIOcSolid, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "OdDbEntity.h"
#include "kvnIPickable.h"

class kvnDbRamp : public OdDbEntity, public kvnIPickable
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbRamp);

  kvnDbRamp() = default;
};
typedef OdSmartPtr<kvnDbRamp> kvnDbRampPtr;

#endif
