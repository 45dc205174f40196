#ifndef IKVN_TERRAIN_POINTS_H
#define IKVN_TERRAIN_POINTS_H

// Terrain heights and points under picked points, answered through the terrain modeller.
// The application is the provider (kvnFindService<IkvnTerrainPoints>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "kvnServices.h"
#include "OdDbDatabase.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"

#include <QtPlugin>

#define KVN_TERRAINPOINTS_IID "kvn.ITerrainPoints"

class IkvnTerrainPoints
{
public:
  virtual ~IkvnTerrainPoints() = default;

  static constexpr const char* serviceId() { return KVN_TERRAINPOINTS_IID; }

  // The terrain's elevation at a point of a drawing and of a picked point;
  // false without the terrain modeller or a view of the drawing.
  virtual bool terrainElevationAt(OdDbDatabase* pDb, const OdGePoint2d& point, double& elevation)
  {
    (void)pDb; (void)point; (void)elevation;
    return false;
  }
  virtual bool clickedPointElevation(OdDbDatabase* pDb, const OdGePoint3d& point, double& elevation)
  {
    (void)pDb; (void)point; (void)elevation;
    return false;
  }
  // The terrain point seen under a point of the current view of the drawing;
  // false (result unchanged) without the terrain modeller, a view of the
  // drawing, or terrain under the point.
  virtual bool clickedTerrainPoint(OdDbDatabase* pDb, const OdGePoint3d& point, OdGePoint3d& result)
  {
    (void)pDb; (void)point; (void)result;
    return false;
  }
};

Q_DECLARE_INTERFACE(IkvnTerrainPoints, KVN_TERRAINPOINTS_IID)

#endif
