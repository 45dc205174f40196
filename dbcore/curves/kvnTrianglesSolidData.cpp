#include "kvnTrianglesSolidData.h"

#include "OdDbHandle.h"
#include "OdError.h"

#include <memory>

TrianglesToSolidDataWrapper::TrianglesToSolidDataWrapper(const OdArray<OdGePoint3d>& points,
                                                         const OdArray<OdInt32>& faceList,
                                                         const OdArray<OdGeVector3d>& normals,
                                                         const OdArray<OdGePoint3d>& texCoords,
                                                         const OdArray<OdInt32>& cornerCodes,
                                                         const OdGeMatrix3d& transform, int solidFlag, bool)
  : m_points(points), m_faceList(faceList), m_normals(normals), m_texCoords(texCoords), m_cornerCodes(cornerCodes),
    m_transform(transform), m_solidFlag(solidFlag)
{
  // Normals turn by the inverse transpose of the linear part, so that they
  // stay perpendicular under a non-uniform scale or a shear.
  OdGeMatrix3d linear = transform;
  linear[0][3] = linear[1][3] = linear[2][3] = 0.0;
  if (linear.isSingular())
    m_normalTransform = OdGeMatrix3d();
  else
    m_normalTransform = linear.inverse().transpose();
}

int TrianglesToSolidDataWrapper::cornerVertex(int face, int corner) const
{
  const long i = long(face) * 4 + 1 + corner;
  if (face < 0 || corner < 0 || corner > 2 || i >= long(m_faceList.size()))
    throw OdError_InvalidIndex();
  return m_faceList[unsigned(i)];
}

int TrianglesToSolidDataWrapper::cornerCode(int face, int corner) const
{
  const long i = long(face) * 3 + corner;
  if (face < 0 || corner < 0 || corner > 2 || i >= long(m_cornerCodes.size()))
    throw OdError_InvalidIndex();
  return m_cornerCodes[unsigned(i)];
}

IVector* TrianglesToSolidDataWrapper::cornerNormal(int face, int corner) const
{
  const int v = cornerVertex(face, corner);
  if (v < 0 || unsigned(v) >= m_normals.size())
    throw OdError_InvalidIndex();
  const OdGeVector3d n = m_normals[unsigned(v)];
  OdGeVector3d turned = n;
  turned.transformBy(m_normalTransform);
  // Each normal keeps its own length.
  const double length = turned.length();
  if (length > 1e-300)
    turned *= n.length() / length;
  return new XyzAsIVector<OdGeVector3d>(turned);
}

int TrianglesToSolidDataWrapper::cornerFlag(int face, int corner) const { return cornerCode(face, corner) == 1 ? 1 : 0; }

int TrianglesToSolidDataWrapper::cornerMarkedVertex(int face, int corner) const
{
  return cornerCode(face, corner) == 2 ? cornerVertex(face, corner) : 0;
}

IVector* TrianglesToSolidDataWrapper::cornerTexCoord(int face, int corner) const
{
  const int v = cornerVertex(face, corner);
  if (v < 0 || unsigned(v) >= m_texCoords.size())
    throw OdError_InvalidIndex();
  return new XyzAsIVector<OdGePoint3d>(m_texCoords[unsigned(v)]);
}

IVector* TrianglesToSolidDataWrapper::pointAt(int index) const
{
  if (index < 0 || unsigned(index) >= m_points.size())
    throw OdError_InvalidIndex();
  OdGePoint3d p = m_points[unsigned(index)];
  p.transformBy(m_transform);
  return new XyzAsIVector<OdGePoint3d>(p);
}

std::uint32_t TrianglesDataAttrWrapper::id() const
{
  if (!m_id)
    return 0;
  return std::uint32_t(OdUInt64(m_id->getHandle()) & 0xFFFFFFFFu);
}
