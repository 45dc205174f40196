#ifndef KVN_OC_FACE_ITEM_H
#define KVN_OC_FACE_ITEM_H

// Planar faces with their outline wires, 2D bounds, indices and label, as
// the face collector and the strip and roll layouts hand them out; the shape
// measures they use; and drawing curve entities as Open CASCADE curves (the
// other way, kvnShapeBoundaryCurves.h).
#include "OdArray.h"
#include "OdGePoint3d.h"
#include "OdGeMatrix3d.h"
#include "OdSmartPtr.h"
#include "OdString.h"

#include <Geom_Curve.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <vector>

class BRepBuilderAPI_Transform;
class OdDbDatabase;
class OdDbEntity;
typedef OdSmartPtr<OdDbEntity> OdDbEntityPtr;

// Bounds from the triangulation without shape tolerances: x and y of both
// corners; the upper z becomes 0, the lower z is left as it was.
void ocShapeBounds2d(const TopoDS_Shape& shape, OdGePoint3d& lower, OdGePoint3d& upper);
double ocShapeArea(const TopoDS_Shape& shape);
// The total length of the shape's edges.
double ocShapeLength(const TopoDS_Shape& shape);
// The planar rectangle with corners p and q at z = 0; viaPolygon builds it
// from a closed polygon with tolerances of 1e-7.
void ocMakeRectFace(TopoDS_Face& face, const gp_Pnt& p, const gp_Pnt& q, bool viaPolygon);
inline TopoDS_Face ocRectangleFace(TopoDS_Face& face, const gp_Pnt& corner1, const gp_Pnt& corner2, int flag)
{
  ocMakeRectFace(face, corner1, corner2, flag != 0);
  return face;
}

class kvnOcFaceItem
{
public:
  kvnOcFaceItem() = default;
  explicit kvnOcFaceItem(const TopoDS_Shape& face);

  void updateBounds();
  OdGePoint3d centre() const;
  double width() const { return boundsMax.x - boundsMin.x; }
  double perimeter() const { return ocShapeLength(face); }
  double area() const { return ocShapeArea(face); }
  // The face replaced by its transformed copy; the wires are dropped. A
  // matrix that is not a similarity goes through the general transform.
  void transform(BRepBuilderAPI_Transform& transform, bool copy);
  void transform(const OdGeMatrix3d& matrix);
  // One wire per edge of the face, when there are no wires yet.
  bool buildEdgeWires();
  void setIndices(int serial, int group)
  {
    serialIndex = serial;
    groupIndex = group;
  }
  void swap(kvnOcFaceItem& other)
  {
    kvnOcFaceItem tmp(std::move(other));
    other = std::move(*this);
    *this = std::move(tmp);
  }

  // The lawn's spellings.
  OdGePoint3d center() const { return centre(); }
  void transformBy(const OdGeMatrix3d& matrix) { transform(matrix); }
  void applyTransform(BRepBuilderAPI_Transform& t) { transform(t, true); }

  TopoDS_Shape face;
  std::vector<TopoDS_Shape> wires;
  OdGePoint3d boundsMin;
  OdGePoint3d boundsMax;
  int groupIndex = 0;
  int serialIndex = 0;
  OdString name;
  int number = 0;
};

// Any drawing curve entity as an Open CASCADE curve; null for an entity that
// is no curve or does not convert, never an exception.
opencascade::handle<Geom_Curve> entityToGeomCurve(OdSmartPtr<OdDbEntity> entity);

#endif
