#ifndef OD_IFC_BOX_CUT_H
#define OD_IFC_BOX_CUT_H

// A box less boxes aligned with it (a wall less its openings) built face by
// face: the cells between the boxes' planes, the faces between solid and
// empty cells merged per plane into polygons with holes, triangulated.
#include "OdIfcGeometry.h"

#include <vector>

namespace OdIfcGeom
{
struct Box
{
  double lo[3], hi[3];
};

// The triangles of host less tools (all in the host's frame), moved by frame
// (a rigid motion), appended to out. False, with out as it was, when nothing
// is left or loops of one plane would touch at a corner (the boolean then).
bool cutBoxes(const Box& host, const std::vector<Box>& tools, const OdGeMatrix3d& frame, Shell& out);
} // namespace OdIfcGeom

#endif
