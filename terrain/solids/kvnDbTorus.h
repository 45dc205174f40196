#ifndef KVN_DB_TORUS_H
#define KVN_DB_TORUS_H

// A torus primitive.
// Its fields, filing and build come with its subsystem.
// Mix-ins still to join, in place: kvnIOcSolid, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "OdDbEntity.h"
#include "kvnIPickable.h"

class kvnDbTorus : public OdDbEntity, public kvnIPickable
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbTorus);

  kvnDbTorus() = default;
};
typedef OdSmartPtr<kvnDbTorus> kvnDbTorusPtr;

#endif
