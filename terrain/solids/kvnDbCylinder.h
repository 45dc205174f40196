#ifndef KVN_DB_CYLINDER_H
#define KVN_DB_CYLINDER_H

// A cylinder primitive.
// Its fields, filing and build come with its subsystem.
// Mix-ins still to join, in place: kvnIOcSolid, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "OdDbEntity.h"
#include "kvnIPickable.h"

class kvnDbCylinder : public OdDbEntity, public kvnIPickable
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbCylinder);

  kvnDbCylinder() = default;
};
typedef OdSmartPtr<kvnDbCylinder> kvnDbCylinderPtr;

#endif
