// The private state of kvnDbPolyMesh and the helpers its source files share.
#ifndef KVN_DB_POLY_MESH_DATA_H
#define KVN_DB_POLY_MESH_DATA_H

#include "kvnDbPolyMesh.h"
#include "kvnPolyMeshRayIndex.h"
#include "kvnFbxMeshNormals.h"
#include "kvnInstancePath.h"
#include "OdParallelFor.h"

#include "OdDbDatabase.h"
#include "OdGePoint2d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "IkvnApplication.h"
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

// The surface of a face or edge that belongs to none.
const OdUInt32 kNoSurface = 0xFFFFFFFFu;

// Points equal in every coordinate.
struct PointEqual
{
  bool operator()(const OdGePoint3d& a, const OdGePoint3d& b) const { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

// Copy-on-write lists get storage of their own before a parallel loop writes them.
template <class T>
T* ownedData(OdArray<T>& list)
{
  return list.isEmpty() ? nullptr : list.asArrayPtr();
}

} // namespace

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
  kvn::polymesh::VisualizationData hiddenLine;
  OdArray<kvn::polymesh::Surface> surfaces;
  // The surface of each face (kNoSurface for none); empty before the first surfaces.
  std::vector<OdUInt32> faceToSurface;
  OdArray<OdUInt32> edgeToSurface;
  bool doubleFaces = false;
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

#endif
