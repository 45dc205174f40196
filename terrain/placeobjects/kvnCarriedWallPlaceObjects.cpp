/*
 * Passes the placed-object calls that reach a curve on to the wall it carries. The wall is looked
 * up anew for each forwarded call, and without one the call does nothing. Only the owner id and
 * the constraint of coordinates are answered here.
 */
#include "kvnCarriedWallPlaceObjects.h"

#include "kvnDbPlaceObjectOnSurface.h"

kvnPlaceObjectManager* kvnCarriedWallPlaceObjects::wallManager() const
{
  return placeObjectManagerOf(m_carriedWall.get());
}

// The id comes from the object this class is mixed into; a carrier that is no database object
// gives a null id.
OdDbObjectId kvnCarriedWallPlaceObjects::pom_getOwnerObjectId()
{
  // The wall is never in the drawing: placed objects find the curve again, which hands them on.
  const OdDbObject* carrier = dynamic_cast<const OdDbObject*>(this);
  return carrier ? carrier->objectId() : OdDbObjectId();
}

void kvnCarriedWallPlaceObjects::pom_EventRecalcObject(kvnDbPlaceObjectOnSurfacePtr object, bool reposition)
{
  if (kvnPlaceObjectManager* wall = wallManager())
    wall->pom_EventRecalcObject(object, reposition);
}

void kvnCarriedWallPlaceObjects::pom_EventAddObject(kvnDbPlaceObjectOnSurfacePtr object)
{
  kvnPlaceObjectManager* wall = wallManager();
  if (wall && !object.isNull())
    wall->addPlacedObject(object->objectId());
}

void kvnCarriedWallPlaceObjects::pom_EventRemoveObject(kvnDbPlaceObjectOnSurfacePtr object)
{
  kvnPlaceObjectManager* wall = wallManager();
  if (wall && !object.isNull())
    wall->removePlacedObject(object->objectId());
}

void kvnCarriedWallPlaceObjects::pom_GetElevationFromParent(kvnDbPlaceObjectOnSurfacePtr object,
                                                            double& elevation) const
{
  // Without a wall, elevation keeps the value the caller put in.
  if (kvnPlaceObjectManager* wall = wallManager())
    wall->pom_GetElevationFromParent(object, elevation);
}

void kvnCarriedWallPlaceObjects::pom_SetElevationFromParent(kvnDbPlaceObjectOnSurfacePtr object,
                                                            const double& elevation)
{
  if (kvnPlaceObjectManager* wall = wallManager())
    wall->pom_SetElevationFromParent(object, elevation);
}

void kvnCarriedWallPlaceObjects::pom_ConstrainCoordinates(double, const OdGePoint3d& in, OdGePoint3d& out) const
{
  // The point goes through unchanged, whatever the elevation.
  out = in;
}
