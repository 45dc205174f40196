#ifndef KVN_PRC_TRIANGLES_H
#define KVN_PRC_TRIANGLES_H

// Coloured triangle lists and their PRC tessellation: one face per colour
// and alpha, each with the line style the export context gives that colour.
#include "OdPrcExport.h"
#include "OdPrcFile.h"

#include "OdCmEntityColor.h"
#include "OdGeExtents3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <memory>

// One triangle: corners in single precision, normals in double, a true
// colour and an opacity (255 opaque).
struct TriangleInfo
{
  float vertices[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  OdCmEntityColor color;
  OdUInt8 alpha = 255;
  double normals[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
};
typedef std::shared_ptr<TriangleInfo> TriangleInfoPtr;
typedef OdArray<TriangleInfoPtr> TriangleInfoList;

namespace kvn {
namespace pdf {

// Appends a triangle of the normals and corners (corner order) and the colour.
void appendTriangle(TriangleInfoList& list, const OdGeVector3d& n0, const OdGeVector3d& n1, const OdGeVector3d& n2,
                    const OdGePoint3d& p0, const OdGePoint3d& p1, const OdGePoint3d& p2, OdUInt8 red, OdUInt8 green,
                    OdUInt8 blue, OdUInt8 alpha);

// The list as a new tessellation, appended last to the structure's list
// once it is complete (an error while building leaves the structure as it
// was): faces by packed colour, then alpha, ascending, each holding its
// triangles in list order as six indices (normal and point of each corner).
OdPrc3dTessPtr buildPrcTessellation(OdPrcFileStructure& structure, const TriangleInfoList& list,
                                    OdPrcExportContext& context);

// The box of every corner; the empty box (1e20 .. -1e20) for an empty list.
void computeTrianglesExtents(const TriangleInfoList& list, OdGeExtents3d& extents);

} // namespace pdf
} // namespace kvn

#endif
