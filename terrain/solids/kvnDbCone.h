#ifndef KVN_DB_CONE_H
#define KVN_DB_CONE_H

// A cone primitive.
// Its fields, filing and build come with its subsystem.
// Mix-ins still to join, in place: kvnIOcSolid, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "OdDbEntity.h"
#include "kvnIPickable.h"

class kvnDbCone : public OdDbEntity, public kvnIPickable
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbCone);

  kvnDbCone() = default;
};
typedef OdSmartPtr<kvnDbCone> kvnDbConePtr;

#endif
