#include "kvnPlaceObjectsKinds.h"

#include "OdDbXmlPropModify3D.h"
#include "OdDbXmlPropPlaceObjectOnSurface.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnSiteKindOf.h"

namespace {

using namespace kvnSiteKindOf;

kvnSiteKind placedObjectRecord()
{
  kvnSiteKind kind = kindOf<kvnDbPlaceObjectOnSurface>();
  kind.addToLegend = [](const OdDbObject* object, CObjectsLegendManager& legend, int representation) {
    static_cast<const kvnDbPlaceObjectOnSurface*>(object)->addInLegend(&legend, representation);
  };
  return kind;
}

} // namespace

kvnSiteKindEntry kvnPlacedObjectEntry()
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<kvnDbPlaceObjectOnSurface>("kvnDbPlaceObjectOnSurface",
    {&OdDbXmlPropPlaceObjectOnSurface::createObject, &OdDbXmlPropModify3D::createObject});
  entry.record = placedObjectRecord();
  entry.rebuild = [](OdDbEntity* e) { static_cast<kvnDbPlaceObjectOnSurface*>(e)->ElevationChanged(); };
  return entry;
}
