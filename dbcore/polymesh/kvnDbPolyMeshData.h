// The private state of kvnDbPolyMesh and the helpers its source files share.
#ifndef KVN_DB_POLY_MESH_DATA_H
#define KVN_DB_POLY_MESH_DATA_H

#include "kvnDbPolyMesh.h"
#include "kvnPolyMeshRayIndex.h"
#include "kvnFbxMeshNormals.h"
#include "kvnInstancePath.h"
#include "kvnFlatIdMap.h"
#include "OdParallelFor.h"

#include "OdDbDatabase.h"
#include "OdGePoint2d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "IkvnProjectManager.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"

#include <QCoreApplication>
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdGePlane.h"
#include "OdDbPoint.h"
#include "OdGeLine3d.h"
#include "OdGs.h"
#include "OdGsView.h"
#include "IkvnViewSystem.h"

#include <QDebug>
#include <QMutex>

#include <algorithm>
#include <atomic>
#include <map>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>
#include <cstdint>
#include <cstring>

namespace {

// Below this many items a loop runs on the calling thread: an OpenMP team's
// idle threads would spin on the cores the next Open CASCADE run needs.
constexpr long kParallelItems = 10000;
// The same for loops of a test or two an item: a team's idle threads spin for
// milliseconds after the loop, longer than a million such items take.
constexpr long kParallelCheapItems = 1L << 20;

// The surface of a face or edge that belongs to none.
const OdUInt32 kNoSurface = 0xFFFFFFFFu;

// Points equal in every coordinate.
struct PointEqual
{
  bool operator()(const OdGePoint3d& a, const OdGePoint3d& b) const { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

// The builders' point tables: the coordinates' bits (zero of either sign
// alike), spread by the table's own finaliser. Ids do not depend on it.
struct PointBitsHash
{
  static std::uint64_t bits(double c)
  {
    c = c == 0.0 ? 0.0 : c;
    std::uint64_t u;
    std::memcpy(&u, &c, sizeof u);
    return u;
  }
  std::size_t operator()(const OdGePoint3d& p) const
  {
    const std::uint64_t h = bits(p.x) * 0x9e3779b97f4a7c15ull;
    const std::uint64_t k = (h ^ (h >> 29) ^ bits(p.y)) * 0xbf58476d1ce4e5b9ull;
    return static_cast<std::size_t>((k ^ (k >> 31) ^ bits(p.z)) * 0x94d049bb133111ebull);
  }
};

// The id of a key (the builders' points and edges, the drawn corners).
template <class Key, class Hash, class Equal> using FlatIdMap = kvnFlatIdMap<Key, Hash, Equal>;

// A key of one word as its own hash (the table spreads it).
struct WordHash
{
  std::size_t operator()(OdUInt64 key) const { return static_cast<std::size_t>(key); }
};

// A list filled by appends that grow it by doubling keeps at most an eighth
// of room it does not use (a mesh keeps its lists for its whole life).
template <class T, class A>
void trimRoom(OdArray<T, A>& list)
{
  if (list.physicalLength() - list.size() > list.size() / 8)
    list.setPhysicalLength(list.size());
}

// Copy-on-write lists get storage of their own before a parallel loop writes them.
template <class T>
T* ownedData(OdArray<T>& list)
{
  return list.isEmpty() ? nullptr : list.asArrayPtr();
}

} // namespace

namespace kvn {
namespace polymesh {
// A drawing record most meshes leave empty (the hidden-line shell): made when
// first written, read as an empty record before.
class HeldRecord
{
public:
  const VisualizationData& get() const { return m_record ? *m_record : empty(); }
  VisualizationData& own()
  {
    if (!m_record)
      m_record.reset(new VisualizationData);
    return *m_record;
  }
  // An empty record again.
  void reset() { m_record.reset(); }
  // As VisualizationData::clear (which leaves an empty record as it is).
  void clear()
  {
    if (m_record)
      m_record->clear();
  }

private:
  static const VisualizationData& empty()
  {
    static const VisualizationData none;
    return none;
  }
  std::unique_ptr<VisualizationData> m_record;
};
} // namespace polymesh
} // namespace kvn

struct kvnDbPolyMesh::Data
{
  OdArray<kvn::polymesh::Vertex> vertices;
  double backFaceOffset = 0.0001;
  OdArray<kvn::polymesh::Edge> edges;
  OdArray<kvn::polymesh::Face> faces;
  OdGeMatrix3d transformation;
  OdGeMatrix3d normalTransformation;
  OdGeMatrix2d uvTranslation;
  OdGeMatrix2d uvRotation;
  OdGeMatrix2d uvScale;
  OdInt64 startMarker = 1;
  bool physics = false;
  OdUInt8 materialMode = kUnset;
  OdDbObjectId currentMaterial;
  std::set<OdDbObjectId> materials;
  kvn::polymesh::VisualizationData main;
  kvn::polymesh::HeldRecord hiddenLine;
  OdArray<kvn::polymesh::Surface> surfaces;
  // The surface of each face (kNoSurface for none); empty before the first surfaces.
  std::vector<OdUInt32> faceToSurface;
  OdArray<OdUInt32> edgeToSurface;
  bool doubleFaces = false;
  // A double-faced main shell holds its front half only: the back half (the
  // front turned over and offset behind it) is made from it when drawn or
  // filed, and held again (holdBackHalf) before the front or the faces change
  // or a reader asks for the record.
  bool backHalfDerived = false;
  mutable std::mutex backHalfLock;
  bool mergedVertices = false;
  bool visualizationBuilt = false;
  bool isSolid = false;
  OdUInt8 hiddenLineMode = 0;
  bool smoothAngleSet = false;
  bool edgeVisibilitySet = false;
  double smoothAngle = 0.0;
  double edgeVisibilityAngle = 0.0;
  OdGeExtents3d extents;
  // The line-pick index over the faces: made by the first pick, dropped by every change of vertices or faces.
  mutable std::shared_ptr<const kvnPolyMeshRayIndex> rayIndex;
  mutable std::mutex rayIndexLock;
};

// The main shell whole, its back half made when it is not held.
kvn::polymesh::VisualizationData wholeMainShellOf(const kvnDbPolyMesh::Data& d);
// The back half held in the main shell again (under the data's lock).
void holdBackHalf(kvnDbPolyMesh::Data& d);

#endif
