#ifndef KVN_TEXTURED_FACES_H
#define KVN_TEXTURED_FACES_H

// One face of a textured-face group, as the texture spaces receive it.
#include <TopoDS_Face.hxx>
#include <gp_Lin.hxx>

#include <memory>

class kvnFaceObject
{
public:
  TopoDS_Face face;
  // Optional straight axis for axis-based texture coordinates.
  std::shared_ptr<gp_Lin> axisLine;
  // A parameter range on the path curve of a curve-following space; 0 when unused.
  double rangeStart = 0.0;
  double rangeEnd = 0.0;
  // Stored with the face; nothing here reads it.
  int tag = 0;
};

#endif
