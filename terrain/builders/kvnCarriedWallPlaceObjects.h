#ifndef KVN_CARRIED_WALL_PLACE_OBJECTS_H
#define KVN_CARRIED_WALL_PLACE_OBJECTS_H

// The owner operations of a curve that can carry a garden wall built along
// itself (the constraint curve, the contour line): they pass on to the wall
// it carries, and without one the events are ignored. The owner id is the
// curve's own.
#include "kvnPlaceObjectManager.h"

class kvnCarriedWallPlaceObjects : public kvnPlaceObjectManager
{
public:
  OdDbObjectId pom_getOwnerObjectId() override;
  bool pom_OwnerImpHoles() const override { return false; }
  void pom_EventRecalcObject(kvnIPlacedObject* object, bool reposition) override;
  void pom_EventAddObject(kvnIPlacedObject* object) override;
  void pom_EventRemoveObject(kvnIPlacedObject* object) override;
  void pom_GetElevationFromParent(const kvnIPlacedObject* object, double& elevation) const override;
  void pom_SetElevationFromParent(kvnIPlacedObject* object, const double& elevation) override;
  void pom_ConstrainCoordinates(double elevation, const OdGePoint3d& in, OdGePoint3d& out) const override;

  // The wall built along the curve, null when it carries none.
  OdDbObjectPtr carriedWall() const { return m_carriedWall; }
  void setCarriedWall(const OdDbObjectPtr& wall) { m_carriedWall = wall; }

private:
  kvnPlaceObjectManager* wallManager() const;

  OdDbObjectPtr m_carriedWall;
};

#endif
