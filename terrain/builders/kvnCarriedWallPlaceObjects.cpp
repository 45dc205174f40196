/*
 * Passes the owner operations of a curve on to the place-object manager of the wall it carries,
 * which wallManager() looks up afresh at each forwarded call. Without a wall the events do
 * nothing, and a queried elevation keeps the value the caller put there. Adding and removing hand
 * over the placed entity's object id, not its pointer.
 */
#include "kvnCarriedWallPlaceObjects.h"

#include "kvnIPlacedObject.h"

kvnPlaceObjectManager* kvnCarriedWallPlaceObjects::wallManager() const
{
  return placeObjectManagerOf(m_carriedWall.get());
}

OdDbObjectId kvnCarriedWallPlaceObjects::pom_getOwnerObjectId()
{
  // The wall is never in the drawing: placed objects find the curve again, which hands them on.
  const OdDbObject* carrier = dynamic_cast<const OdDbObject*>(this);
  // This class has no OdDbObject base of its own, so the cast goes across to the one the concrete
  // curve has; otherwise the id is null.
  return carrier ? carrier->objectId() : OdDbObjectId();
}

void kvnCarriedWallPlaceObjects::pom_EventRecalcObject(kvnIPlacedObject* object, bool reposition)
{
  if (kvnPlaceObjectManager* wall = wallManager())
    wall->pom_EventRecalcObject(object, reposition);
}

void kvnCarriedWallPlaceObjects::pom_EventAddObject(kvnIPlacedObject* object)
{
  kvnPlaceObjectManager* wall = wallManager();
  if (wall && object)
    wall->addPlacedObject(object->placedEntity()->objectId());
}

void kvnCarriedWallPlaceObjects::pom_EventRemoveObject(kvnIPlacedObject* object)
{
  kvnPlaceObjectManager* wall = wallManager();
  if (wall && object)
    wall->removePlacedObject(object->placedEntity()->objectId());
}

void kvnCarriedWallPlaceObjects::pom_GetElevationFromParent(const kvnIPlacedObject* object,
                                                            double& elevation) const
{
  if (kvnPlaceObjectManager* wall = wallManager())
    wall->pom_GetElevationFromParent(object, elevation);
}

void kvnCarriedWallPlaceObjects::pom_SetElevationFromParent(kvnIPlacedObject* object,
                                                            const double& elevation)
{
  if (kvnPlaceObjectManager* wall = wallManager())
    wall->pom_SetElevationFromParent(object, elevation);
}

void kvnCarriedWallPlaceObjects::pom_ConstrainCoordinates(double, const OdGePoint3d& in, OdGePoint3d& out) const
{
  // The elevation is ignored and the point passes unchanged, even when a wall is carried.
  out = in;
}
