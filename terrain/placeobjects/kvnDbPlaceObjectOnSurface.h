#ifndef KVN_DB_PLACE_OBJECT_ON_SURFACE_H
#define KVN_DB_PLACE_OBJECT_ON_SURFACE_H

// A block placed on the surface below it.
// Its fields, filing and build come with its subsystem.
// Mix-ins still to join, in place: kvnIParametersEntity, kvn::IDragableEntity, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "OdDbBlockReference.h"
#include "kvnIPickable.h"
#include "kvnIStaticRegisteredToTerrain.h"

class kvnDbPlaceObjectOnSurface : public OdDbBlockReference, public kvnIPickable, public kvnIStaticRegisteredToTerrain
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbPlaceObjectOnSurface);

  kvnDbPlaceObjectOnSurface() = default;
};
typedef OdSmartPtr<kvnDbPlaceObjectOnSurface> kvnDbPlaceObjectOnSurfacePtr;

#endif
