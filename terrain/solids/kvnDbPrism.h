#ifndef KVN_DB_PRISM_H
#define KVN_DB_PRISM_H

// A prism primitive.
// Its fields, filing and build come with its subsystem.
// Mix-ins still to join, in place: kvnIOcSolid, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "OdDbEntity.h"
#include "kvnIPickable.h"

class kvnDbPrism : public OdDbEntity, public kvnIPickable
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbPrism);

  kvnDbPrism() = default;
};
typedef OdSmartPtr<kvnDbPrism> kvnDbPrismPtr;

#endif
