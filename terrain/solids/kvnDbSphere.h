#ifndef KVN_DB_SPHERE_H
#define KVN_DB_SPHERE_H

// A sphere primitive.
// Its fields, filing and build come with its subsystem.
// Mix-ins still to join, in place: kvnIOcSolid, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "OdDbEntity.h"
#include "kvnIPickable.h"

class kvnDbSphere : public OdDbEntity, public kvnIPickable
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbSphere);

  kvnDbSphere() = default;
};
typedef OdSmartPtr<kvnDbSphere> kvnDbSpherePtr;

#endif
