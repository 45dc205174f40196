#ifndef KVN_POLY_MESH_RAY_INDEX_H
#define KVN_POLY_MESH_RAY_INDEX_H

// A bounding-volume tree over a polygon mesh's faces for line picks. Each
// face's box holds its outer loop and that loop projected on the face's plane,
// so a point that the face test accepts always lies in the face's box. Faces
// the box cannot describe (no normal, a loop that names no vertex) are kept
// apart and offered to every query.
#include "kvnPolyMeshRecords.h"

#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <functional>
#include <memory>

class kvnPolyMeshRayIndex
{
public:
  kvnPolyMeshRayIndex(const OdArray<kvn::polymesh::Vertex>& vertices, const OdArray<kvn::polymesh::Face>& faces);
  ~kvnPolyMeshRayIndex();
  kvnPolyMeshRayIndex(const kvnPolyMeshRayIndex&) = delete;
  kvnPolyMeshRayIndex& operator=(const kvnPolyMeshRayIndex&) = delete;

  // The points base + s * step for s in [sMin, sMax] (infinite bounds allowed).
  // Offers each face whose box the line crosses to test, nearest box first;
  // test answers the best parameter found so far (the key of
  // base + s * step, increasing with s: key = key0 + s * keyPerStep), and boxes
  // that start beyond it are skipped.
  void visit(const OdGePoint3d& base, const OdGeVector3d& step, double sMin, double sMax, double key0,
             double keyPerStep, const std::function<double(unsigned int face)>& test) const;

  unsigned int faceCount() const;
  // Faces outside the tree (offered to every query).
  unsigned int looseFaceCount() const;

private:
  struct Tree;
  std::unique_ptr<Tree> m_tree;
};

#endif
