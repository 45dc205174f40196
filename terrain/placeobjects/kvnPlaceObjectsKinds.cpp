/*
 * Registers the placed object's entity class in the kinds table, with its two property factories,
 * a callback that runs ElevationChanged and a legend callback.
 */
#include "kvnPlaceObjectsKinds.h"

#include "OdDbXmlPropModify3D.h"
#include "OdDbXmlPropPlaceObjectOnSurface.h"
#include "kvnDbPlaceObjectOnSurface.h"

void kvnAddPlaceObjectsKinds(kvnSiteKindTable& table)
{
  table.add<kvnDbPlaceObjectOnSurface>("kvnDbPlaceObjectOnSurface",
    {&OdDbXmlPropPlaceObjectOnSurface::createObject, &OdDbXmlPropModify3D::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbPlaceObjectOnSurface*>(e)->ElevationChanged(); })
    .recordOf<kvnDbPlaceObjectOnSurface>()
    .addToLegend = [](const OdDbObject* object, CObjectsLegendManager& legend, int representation) {
      // The cast is unchecked, so object must be a kvnDbPlaceObjectOnSurface.
      static_cast<const kvnDbPlaceObjectOnSurface*>(object)->addInLegend(&legend, representation);
    };
}
