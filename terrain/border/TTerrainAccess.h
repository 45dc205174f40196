#ifndef T_TERRAIN_ACCESS_H
#define T_TERRAIN_ACCESS_H

// The main terrain of a drawing as the site objects ask it: found once per
// walk, then asked for the height under each point. Without a main border
// nothing is found and every question answers false.
#include "OdDbDatabase.h"
#include "OdDbObject.h"

class TTerrainAccess
{
public:
  // The height under (x, y); false outside the terrain.
  typedef bool (*ElevationFunction)(OdDbDatabase* database, double x, double y, double& z);

  explicit TTerrainAccess(OdDbDatabase* database);

  bool isOpen() const { return m_open; }
  // The height under (x, y) replaces z where the terrain has one.
  bool elevation(double x, double y, double& z) const;
  bool drape(OdGePoint3d& point) const { return elevation(point.x, point.y, point.z); }

  // The drawing's main border (null without one).
  static OdDbObjectId mainBorderId(OdDbDatabase* database);
  // Where the heights come from; null restores the main border's.
  static void setElevationFunction(ElevationFunction function);

private:
  OdDbDatabase* m_database = nullptr;
  OdDbObjectPtr m_border;
  bool m_open = false;
};

#endif
