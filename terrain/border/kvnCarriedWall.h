#ifndef KVN_CARRIED_WALL_H
#define KVN_CARRIED_WALL_H

// The wall a constraint curve or a contour line carries, as the curve sees
// it. The walls' kind implements it and offers, as a capability of its site
// kind, how a carried wall is made and which material manager the line
// commands use; the rest the curve asks of the wall as of any entity.
#include "kvnSiteKinds.h"

#include "OdArray.h"
#include "OdDbObject.h"
#include "OdaCommon.h"

#include <memory>

class OdDbDatabase;
class kvnMaterialUICollector;
class kvnOCMaterialManager;

enum WALL_BUILD_MODE : OdInt32
{
  WALL_SEGMENTED = 0,
  WALL_CURVED = 1
};

struct SWallParameters
{
  WALL_BUILD_MODE buildMode = WALL_CURVED;
  double elevation = 0.0;
  double wallWidth = 0.5;
  double wallHeight = 2.0;
  double wallTopHeight = 0.1;
  double wallTopOverhang = 0.0;
  OdInt32 steppedMode = 0;
  bool wallSide = false;
  OdArray<double> pointHeights;
};

class kvnICarriedWall
{
public:
  virtual ~kvnICarriedWall() = default;

  virtual void setParams(const SWallParameters& params, bool update) = 0;
  virtual void setParams(const OdArray<double>& heights, double elevation, double wallWidth, double wallHeight,
                         double wallTopHeight, double wallTopOverhang, int steppedMode, bool wallSide,
                         WALL_BUILD_MODE buildMode, bool update) = 0;
  virtual void setParams(double elevation, double wallWidth, double wallHeight, double wallTopHeight,
                         int steppedMode, bool wallSide, bool update) = 0;
  virtual SWallParameters getParams() const = 0;

  // Whether the wall builds and follows the terrain's elevation; a rebuild.
  virtual void CanCreateWall(bool create) = 0;
  virtual void CanApplyElevation(bool apply) = 0;
  virtual void invalidateWall() = 0;
  virtual void BuildWall() = 0;

  // Materials, meshes and units of the wall.
  virtual const kvnMaterialUICollector& getMaterialUICollector() const = 0;
  virtual kvnMaterialUICollector& getMaterialUICollector() = 0;
  virtual void updateCarriedMesh(int slot) = 0;
  virtual void setCarriedMaterialManager(std::shared_ptr<kvnOCMaterialManager> manager) = 0;
  virtual std::shared_ptr<kvnOCMaterialManager> carriedMaterialManager() const = 0;
  virtual void resetCarriedUnits(OdDbDatabase* db) = 0;
};

// The kind that makes the walls the lines carry.
class kvnICarriedWallMaker : public kvnSiteCapability
{
public:
  // A new wall, out of the drawing: an entity and a kvnICarriedWall.
  virtual OdDbObjectPtr makeWall() const = 0;
  // The material manager the line commands give a wall.
  virtual std::shared_ptr<kvnOCMaterialManager> materials(OdDbDatabase* db) const = 0;
};

#endif
