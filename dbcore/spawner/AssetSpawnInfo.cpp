// One entry in the spawner's record, the version deciding the fields:
//   soft pointer to the block; Double density; Bool random positioning;
//   Doubles normal tilt, scale and axis rotation limits; Vector3d normal
//   from 101: Bool spawn on collision
//   from 102: UInt8 placement mode; Double excluded-normals angle;
//     Int32 k, k elevation ranges as 16 raw bytes each (when k > 0);
//     Int32 l, l excluded normals as 24 raw bytes each (when l > 0)
//   Int32 p, p instance matrices as 16 Doubles, row by row
//   from 103: Int32 r, r drawn representations as UInt8
#include "AssetSpawnInfo.h"

#include "kvnDbAssetsSpawner.h"
#include "kvnDbXBlock.h"

#include "OdDbFiler.h"
#include "kvnFiledCounts.h"
#include "OdError.h"

#include <cstring>
#include <vector>

// drawnRepresentations has no parameter and starts empty; the other fields are taken as given,
// without range checks.
AssetSpawnInfo::AssetSpawnInfo(const OdDbObjectId& block, double density_, double normalMaxAngle_,
                               double scaleMaxDiff_, double axisRotationMaxAngle_, bool randomPos_,
                               bool spawnOnCollision_, const OdGeVector3d& normal_,
                               const QVector<OdGeMatrix3d>& instances_, InstancePlacementMode placeMode_,
                               OdArray<OdGeVector3d> excludedNormals_, double excludedNormalsAngle_,
                               OdArray<std::pair<double, double>> excludedElevationRanges_)
  : spawnedXBlockId(block), density(density_), normalMaxAngle(normalMaxAngle_),
    axisRotationMaxAngle(axisRotationMaxAngle_), scaleMaxDiff(scaleMaxDiff_), randomPos(randomPos_),
    spawnOnCollision(spawnOnCollision_), instances(instances_), normal(normal_), placeMode(placeMode_),
    excludedNormals(excludedNormals_), excludedNormalsAngle(excludedNormalsAngle_),
    excludedElevationRanges(excludedElevationRanges_)
{
}

// The default member values are in place before the assignment runs, so the containers it replaces
// are empty ones.
AssetSpawnInfo::AssetSpawnInfo(AssetSpawnInfo&& other) noexcept
{
  *this = std::move(other);
}

AssetSpawnInfo& AssetSpawnInfo::operator=(AssetSpawnInfo&& other) noexcept
{
  // Without this test, a self-move would empty the containers below and lose their contents.
  if (this == &other)
    return *this;
  spawnedXBlockId = other.spawnedXBlockId;
  density = other.density;
  normalMaxAngle = other.normalMaxAngle;
  axisRotationMaxAngle = other.axisRotationMaxAngle;
  scaleMaxDiff = other.scaleMaxDiff;
  randomPos = other.randomPos;
  spawnOnCollision = other.spawnOnCollision;
  normal = other.normal;
  placeMode = other.placeMode;
  excludedNormalsAngle = other.excludedNormalsAngle;
  // This object's containers are emptied before the swaps, so the source receives empty ones and
  // not the old contents. Its plain fields are merely copied and keep their values.
  drawnRepresentations = QVector<int>();
  instances = QVector<OdGeMatrix3d>();
  excludedNormals = OdArray<OdGeVector3d>();
  excludedElevationRanges = OdArray<std::pair<double, double>>();
  drawnRepresentations.swap(other.drawnRepresentations);
  instances.swap(other.instances);
  std::swap(excludedNormals, other.excludedNormals);
  std::swap(excludedElevationRanges, other.excludedElevationRanges);
  return *this;
}

QString AssetSpawnInfo::spawnedXBlockName() const
{
  if (spawnedXBlockId.isNull())
    return QString();
  OdDbObjectPtr object = spawnedXBlockId.openObject(OdDb::kForRead);
  if (object.isNull())
    return QString();
  kvnDbXBlockPtr block = kvnDbXBlock::cast(object.get());
  // An id that opens as some other class is an error and throws, while a null id or an object that
  // does not open gives an empty name.
  if (block.isNull())
    throw OdError(eNotThatKindOfClass);
  return block->getName().toQString();
}

void AssetSpawnInfo::recomputeInstances(kvnDbAssetsSpawner* spawner)
{
  if (placeMode == PlaceOnTerrain)
    recomputeInstancesOnTerrain(spawner);
  else if (placeMode == PlaceAroundObjects)
    recomputeInstancesAroundObjects(spawner);
}

// Writes the full layout without asking for a version, so the record matches a reader told 103 or
// later. The order here must stay in step with dwgInFields, because the fields carry no tags.
void AssetSpawnInfo::dwgOutFields(OdDbDwgFiler* filer) const
{
  filer->wrSoftPointerId(spawnedXBlockId);
  filer->wrDouble(density);
  filer->wrBool(randomPos);
  filer->wrDouble(normalMaxAngle);
  filer->wrDouble(scaleMaxDiff);
  filer->wrDouble(axisRotationMaxAngle);
  filer->wrVector3d(normal);
  filer->wrBool(spawnOnCollision);
  filer->wrUInt8(OdUInt8(placeMode));
  filer->wrDouble(excludedNormalsAngle);
  // The count is written even when it is 0; the bytes follow only for a filled list. Two ranges
  // give the count 2 and then 32 bytes.
  filer->wrInt32(OdInt32(excludedElevationRanges.size()));
  if (!excludedElevationRanges.isEmpty())
  {
    // The pairs are flattened to first, second, first, second and written in one call, as the
    // doubles lie in memory.
    std::vector<double> raw;
    raw.reserve(excludedElevationRanges.size() * 2);
    for (const std::pair<double, double>& range : excludedElevationRanges)
    {
      raw.push_back(range.first);
      raw.push_back(range.second);
    }
    filer->wrBytes(raw.data(), OdUInt32(raw.size() * sizeof(double)));
  }
  filer->wrInt32(OdInt32(excludedNormals.size()));
  if (!excludedNormals.isEmpty())
  {
    std::vector<double> raw;
    raw.reserve(excludedNormals.size() * 3);
    for (const OdGeVector3d& v : excludedNormals)
    {
      raw.push_back(v.x);
      raw.push_back(v.y);
      raw.push_back(v.z);
    }
    filer->wrBytes(raw.data(), OdUInt32(raw.size() * sizeof(double)));
  }
  filer->wrInt32(OdInt32(instances.size()));
  for (const OdGeMatrix3d& m : instances)
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        filer->wrDouble(m[r][c]);
  // Each entry is narrowed to one byte, so the values 0 to 255 are the ones that come back
  // unchanged.
  filer->wrInt32(OdInt32(drawnRepresentations.size()));
  for (int r : drawnRepresentations)
    filer->wrUInt8(OdUInt8(r));
}

// Reads into a local record and hands it over at the end, so a refusal leaves into untouched. The
// filer then stands in the middle of the record, and the caller cannot go on to the next entry
// from there.
bool AssetSpawnInfo::dwgInFields(OdDbDwgFiler* filer, int version, AssetSpawnInfo& into)
{
  AssetSpawnInfo r;
  r.spawnedXBlockId = filer->rdSoftPointerId();
  r.density = filer->rdDouble();
  r.randomPos = filer->rdBool();
  r.normalMaxAngle = filer->rdDouble();
  r.scaleMaxDiff = filer->rdDouble();
  r.axisRotationMaxAngle = filer->rdDouble();
  r.normal = filer->rdVector3d();
  // Fields that an older record lacks keep their default values: a version 100 entry spawns on
  // collision, is placed on the terrain and has no excluded normals or ranges.
  if (version >= 101)
    r.spawnOnCollision = filer->rdBool();
  if (version >= 102)
  {
    // The enum has a fixed byte type, so a value without a name, such as 2, is held as read.
    r.placeMode = InstancePlacementMode(filer->rdUInt8());
    r.excludedNormalsAngle = filer->rdDouble();
    const OdInt32 ranges = filer->rdInt32();
    if (ranges > 0)
    {
      // Checked before the buffer is allocated, so a damaged count cannot ask for a huge one. 16
      // is the size of two doubles; a count of 0 or less reads no bytes.
      if (!kvnFiledCountFits(filer, ranges, 16))
        return false;
      std::vector<double> raw(size_t(ranges) * 2);
      filer->rdBytes(raw.data(), OdUInt32(raw.size() * sizeof(double)));
      for (OdInt32 i = 0; i < ranges; ++i)
        r.excludedElevationRanges.append(std::make_pair(raw[2 * i], raw[2 * i + 1]));
    }
    const OdInt32 normals = filer->rdInt32();
    if (normals > 0)
    {
      // Three doubles of 8 bytes each; normal i = 1 is then taken from raw[3], raw[4] and raw[5].
      if (!kvnFiledCountFits(filer, normals, 24))
        return false;
      std::vector<double> raw(size_t(normals) * 3);
      filer->rdBytes(raw.data(), OdUInt32(raw.size() * sizeof(double)));
      for (OdInt32 i = 0; i < normals; ++i)
        r.excludedNormals.append(OdGeVector3d(raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]));
    }
  }
  const OdInt32 count = filer->rdInt32();
  if (count > 0)
  {
    // A matrix takes 16 doubles, or 128 bytes, and the list is resized only once the count is
    // known to fit.
    if (!kvnFiledCountFits(filer, count, 16 * 8))
      return false;
    r.instances.resize(count);
    for (OdGeMatrix3d& m : r.instances)
      for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
          m[row][c] = filer->rdDouble();
  }
  // For earlier versions the record ends with the matrices, and reading a count here would run
  // into whatever follows.
  if (version >= 103)
  {
    const OdInt32 representations = filer->rdInt32();
    if (representations > 0)
    {
      if (!kvnFiledCountFits(filer, representations, 1))
        return false;
      for (OdInt32 i = 0; i < representations; ++i)
        r.drawnRepresentations.append(int(filer->rdUInt8()));
    }
  }
  into = std::move(r);
  return true;
}
