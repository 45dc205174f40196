// The triangles of IFC products for the publishing PRC model.
#include "kvnIfcProductTriangles.h"

#include "OdError.h"

namespace kvn {
namespace pdf {

TriangleColor ifcTypeTriangleColor(const OdString&) { return TriangleColor(); }

void collectNodeTriangles(const kvnIBimRepresentationNode&, OdDbDatabase*, TriangleInfoList&)
{
  throw OdError(eNotImplementedYet);
}

void collectPlacedObjectTriangles(const OdDbBlockReference&, const kvnIBimIfcRepresentationData&, OdDbDatabase*,
                                  const TriangleColor&, TriangleInfoList&)
{
  throw OdError(eNotImplementedYet);
}

void appendVectorizedTriangles(const kvn::ifc::VectorializerInitHelper&, TriangleInfoList&, const TriangleColor&,
                               const OdGeMatrix3d&, unsigned int)
{
  throw OdError(eNotImplementedYet);
}

void appendVectorizedTriangles(const OdGePoint3d*, unsigned int, const OdGeVector3d*, unsigned int, const long*,
                               unsigned int, TriangleInfoList&, const TriangleColor&, const OdGeMatrix3d&)
{
  throw OdError(eNotImplementedYet);
}

} // namespace pdf
} // namespace kvn
