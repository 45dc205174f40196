#ifndef KVN_ASSET_SPAWN_INFO_H
#define KVN_ASSET_SPAWN_INFO_H

// One spawn entry of an assets spawner: which block to scatter, how
// dense, with what random limits, and the instance transforms the last
// computation gave. The spawner, the area fills, the render link receiver
// and the engine scene export all share this layout.
#include "OdArray.h"
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"
#include "OdGeVector3d.h"

#include <QString>
#include <QVector>

#include <utility>

class kvnDbAssetsSpawner;
class OdDbDwgFiler;

// Filed as one unsigned byte; a value other than the two computed modes
// (2: instances given from outside) is kept and never recomputed.
enum InstancePlacementMode : OdUInt8
{
  PlaceOnTerrain = 0,
  PlaceAroundObjects = 1
};

struct AssetSpawnInfo
{
  OdDbObjectId spawnedXBlockId;
  double density = 1.0;
  double normalMaxAngle = 0.0;
  double axisRotationMaxAngle = 180.0;
  double scaleMaxDiff = 0.2;
  bool randomPos = true;
  bool spawnOnCollision = true;
  QVector<int> drawnRepresentations;
  QVector<OdGeMatrix3d> instances;
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  InstancePlacementMode placeMode = PlaceOnTerrain;
  OdArray<OdGeVector3d> excludedNormals;
  double excludedNormalsAngle = 45.0;
  OdArray<std::pair<double, double>> excludedElevationRanges;

  AssetSpawnInfo() = default;
  // The third and fourth reals go to scaleMaxDiff and axisRotationMaxAngle, in that order.
  AssetSpawnInfo(const OdDbObjectId& block, double density, double normalMaxAngle, double scaleMaxDiff,
                 double axisRotationMaxAngle, bool randomPos, bool spawnOnCollision, const OdGeVector3d& normal,
                 const QVector<OdGeMatrix3d>& instances, InstancePlacementMode placeMode,
                 OdArray<OdGeVector3d> excludedNormals, double excludedNormalsAngle,
                 OdArray<std::pair<double, double>> excludedElevationRanges);
  AssetSpawnInfo(const AssetSpawnInfo&) = default;
  AssetSpawnInfo& operator=(const AssetSpawnInfo&) = default;
  // The containers move over; the source is left with empty ones.
  AssetSpawnInfo(AssetSpawnInfo&& other) noexcept;
  AssetSpawnInfo& operator=(AssetSpawnInfo&& other) noexcept;

  // The block's name; empty without a block or when it cannot be opened.
  QString spawnedXBlockName() const;
  // Mode 0 on the terrain, mode 1 around the objects, any other mode nothing.
  // A refused computation (too many instances) throws and keeps the instances.
  void recomputeInstances(kvnDbAssetsSpawner* spawner);

  // The record as a spawner of the given version files it. The reader checks
  // every count against what the filer still holds and fills `into` only;
  // false for a record it refuses.
  void dwgOutFields(OdDbDwgFiler* filer) const;
  static bool dwgInFields(OdDbDwgFiler* filer, int version, AssetSpawnInfo& into);

  // Grid points a computation runs per associated entity (terrain) or per face.
  static constexpr long long kGridLimit = 249999;

private:
  void recomputeInstancesOnTerrain(kvnDbAssetsSpawner* spawner);
  void recomputeInstancesAroundObjects(kvnDbAssetsSpawner* spawner);
};

#endif
