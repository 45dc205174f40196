#ifndef KVN_TRIANGLES_SOLID_DATA_H
#define KVN_TRIANGLES_SOLID_DATA_H
// A collected triangle mesh as the outside solid readers see it: points
// transformed, normals turned, texture coordinates as they are, the arrays
// shared with the caller. Releasing a wrapper never frees it.
#include "kvnSolidDataInterfaces.h"

#include "OdArray.h"
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <atomic>

template <class T>
class XyzAsIVector : public IVector
{
public:
  explicit XyzAsIVector(const T& value) : m_x(value.x), m_y(value.y), m_z(value.z) {}
  std::uint32_t addRef() override { return std::uint32_t(++m_refs); }
  std::uint32_t release() override
  {
    const int n = --m_refs;
    if (n <= 0)
      delete this;
    return std::uint32_t(n < 0 ? 0 : n);
  }
  double component(int index) const override { return index == 0 ? m_x : index == 1 ? m_y : m_z; }

private:
  std::atomic<int> m_refs{0};
  double m_x, m_y, m_z;
};

class TrianglesToSolidDataWrapper : public ISolidData2
{
public:
  // The fifth array holds one code per corner; the final flag is accepted and has no effect.
  TrianglesToSolidDataWrapper(const OdArray<OdGePoint3d>& points, const OdArray<OdInt32>& faceList,
                              const OdArray<OdGeVector3d>& normals, const OdArray<OdGePoint3d>& texCoords,
                              const OdArray<OdInt32>& cornerCodes, const OdGeMatrix3d& transform, int solidFlag,
                              bool = true);
  virtual ~TrianglesToSolidDataWrapper() = default;

  std::uint32_t addRef() override { return std::uint32_t(++m_refs); }
  std::uint32_t release() override { return std::uint32_t(--m_refs); }

  int pointCount() const override { return int(m_points.size()); }
  int faceCount() const override { return int(m_faceList.size() / 4); }
  int cornerCount() const override { return int(m_faceList.size() / 4) * 3; }
  int faceSize() const override { return 3; }
  int hasCornerNormals() const override { return 1; }
  int cornerVertex(int face, int corner) const override;
  IVector* cornerNormal(int face, int corner) const override;
  int cornerFlag(int face, int corner) const override;
  int cornerMarkedVertex(int face, int corner) const override;
  IVector* cornerTexCoord(int face, int corner) const override;
  int hasTexCoords() const override { return 1; }
  IVector* pointAt(int index) const override;
  int solidFlag() const override { return m_solidFlag; }

  const OdGeMatrix3d& normalTransform() const { return m_normalTransform; }

private:
  int cornerCode(int face, int corner) const;

  std::atomic<int> m_refs{0};
  OdArray<OdGePoint3d> m_points;
  OdArray<OdInt32> m_faceList;
  OdArray<OdGeVector3d> m_normals;
  OdArray<OdGePoint3d> m_texCoords;
  OdArray<OdInt32> m_cornerCodes;
  OdGeMatrix3d m_transform;
  OdGeMatrix3d m_normalTransform;
  int m_solidFlag;
};

class TrianglesDataAttrWrapper : public ISolidAttr, public IHeritableAttributes
{
public:
  // id must outlive the wrapper. The inherited attributes are fixed, so the parent is not kept.
  TrianglesDataAttrWrapper(const OdDbObjectId* id, TrianglesDataAttrWrapper* /*parent*/, int colorIndex)
    : m_id(id), m_colorIndex(colorIndex)
  {
  }
  std::uint32_t addRef() override { return std::uint32_t(++m_refs); }
  std::uint32_t release() override { return std::uint32_t(--m_refs); }

  const wchar_t* idName() const override { return L"new"; }
  int idKind() const override { return 1; }
  std::uint32_t id() const override;
  int isVisible() const override { return 1; }
  const wchar_t* materialName() const override { return L""; }
  int colorIndex() const override { return m_colorIndex >= 2 ? m_colorIndex : 1; }
  int isCastingShadows() const override { return 1; }
  int isReceivingShadows() const override { return 1; }
  int layerIndex() const override { return 0; }
  int groupIndex() const override { return 0; }

  int isVisibleInherited() const override { return 1; }
  int inheritedColorIndex() const override { return colorIndex(); }
  int isCastingShadowsInherited() const override { return 1; }
  int isReceivingShadowsInherited() const override { return 1; }

private:
  std::atomic<int> m_refs{0};
  const OdDbObjectId* m_id;
  int m_colorIndex;
};

#endif
