#include "kvnPlaceObjectsKinds.h"

#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnSiteKindOf.h"

kvnSiteKind kvnPlacedObjectKind()
{
  kvnSiteKind kind = kvnSiteKindOf::kindOf<kvnDbPlaceObjectOnSurface>();
  kind.addToLegend = [](const OdDbObject* object, CObjectsLegendManager& legend, int representation) {
    static_cast<const kvnDbPlaceObjectOnSurface*>(object)->addInLegend(&legend, representation);
  };
  return kind;
}
