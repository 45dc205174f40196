#ifndef KVN_OC_SHELL_H
#define KVN_OC_SHELL_H

// A triangle shell drawn in red: vertices shared by position, a face list in
// the drawing library's shell format and per-edge visibilities, built from
// Open CASCADE shapes or from point lists. Every vertex has one normal and
// one mapping coordinate. Filed whole from version 2 on; a version-1 record
// reads as an empty shell.
#include "OdDbEntity.h"
#include "OdGiGeometry.h"
#include "OdGePoint2d.h"
#include "OdGeVector3d.h"

#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <unordered_map>
#include <vector>

class kvnOcShell : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnOcShell);

  kvnOcShell();

  static int getVersion();

  // The shape meshed and welded in; reversed faces turned over when
  // followFaceOrientation, others when not. doubleSided adds a reversed copy.
  void append(const TopoDS_Shape& shape, bool followFaceOrientation, bool doubleSided, double linearDeflection,
    double angularDeflection, bool relative);
  // Points welded with earlier vertices, then the face list and its reversed
  // copy. Every normal, mapping coordinate and face record is checked first:
  // a missing normal or a short uv list raises OdError_InvalidIndex, a zero
  // normal Standard_ConstructionError, a record naming a point outside the
  // list or running past the face list OdError(eInvalidInput); the shell is
  // then unchanged. mergeVertices false raises "Not implemented!".
  void append(const OdArray<OdGePoint3d>& points, const OdArray<OdGeVector3d>& normals,
    const OdArray<OdInt32>& faceList, bool mergeVertices);
  void append(const OdArray<OdGePoint3d>& points, const OdArray<OdGeVector3d>& normals,
    const OdArray<OdGePoint2d>& uvs, const OdArray<OdInt32>& faceList, bool mergeVertices);
  // The edges of every face as two outline records (forward and back), all visible.
  void appendTopoEntities(const TopoDS_Shape& shape, double linearDeflection, double angularDeflection,
    bool relative);
  // Meshes the shape and adds nothing.
  void add(const TopoDS_Shape& shape, bool, bool, double linearDeflection, double angularDeflection, bool relative);

  OdUInt32 facesCount() const;
  const OdArray<OdGePoint3d>& vertices() const { return m_vertices; }
  const OdArray<OdGeVector3d>& normals() const { return m_normals; }
  const OdArray<OdGePoint3d>& mappingCoords() const { return m_mappingCoords; }
  const OdArray<OdInt32>& faceList() const { return m_faceList; }
  const OdArray<OdUInt8>& edgeVisibility() const { return m_edgeVisibility; }

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;

private:
  struct Key
  {
    int64_t x, y, z;
    bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct KeyHash
  {
    size_t operator()(const Key& k) const;
  };

  static Key keyOf(const OdGePoint3d& p);
  // The vertex at the position, added with its normal and mapping coordinate when new.
  OdUInt32 vertexAt(const OdGePoint3d& p, const OdGeVector3d& normal, const OdGePoint3d& uv, bool* added = nullptr);
  void appendReversedCopy(unsigned int firstVertex, unsigned int firstEntry);
  void computeEdgeVisibilities(unsigned int firstEntry);
  void rebuildVertexIndex();
  void refreshPointers();

  std::unordered_map<Key, OdUInt32, KeyHash> m_vertexIndex;
  std::vector<OdUInt32> m_inputIndex;
  OdArray<OdGePoint3d> m_vertices;
  OdArray<OdGeVector3d> m_normals;
  OdArray<OdGePoint3d> m_mappingCoords;
  OdGiVertexData m_vertexData;
  OdArray<OdUInt8> m_edgeVisibility;
  OdGiEdgeData m_edgeData;
  OdArray<OdInt32> m_faceList;
};
typedef OdSmartPtr<kvnOcShell> kvnOcShellPtr;

#endif
