#ifndef KVN_DB_BOX_H
#define KVN_DB_BOX_H

// A box primitive.
// Its fields, filing and build come with its subsystem.
// Mix-ins still to join, in place: kvnIOcSolid, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "OdDbEntity.h"
#include "kvnIPickable.h"
#include "kvnIStaticRegisteredToTerrain.h"

class kvnDbBox : public OdDbEntity, public kvnIPickable, public kvnIStaticRegisteredToTerrain
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbBox);

  kvnDbBox() = default;
};
typedef OdSmartPtr<kvnDbBox> kvnDbBoxPtr;

#endif
