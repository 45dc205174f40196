#ifndef KVN_SWIM_POOL_CUTTING_SHAPE_H
#define KVN_SWIM_POOL_CUTTING_SHAPE_H

// The outer cutting shape patios cut themselves with: the pool's outline
// widened by its wall, as a prism from 20 m below the outline to 20 m above
// it in the drawing's units. Kept until the outline or the wall changes.
#include <Geom_BSplineCurve.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

class OdDbDatabase;

class kvnSwimPoolCuttingShape
{
public:
  void clear() { m_shape.Nullify(); }
  bool isNull() const { return m_shape.IsNull(); }
  const TopoDS_Shape& shape() const { return m_shape; }
  // Made anew, or the last one made taken again for the same outline, wall,
  // unit and plane; none without an outline or when the prism fails.
  void make(const opencascade::handle<Geom_BSplineCurve>& outline, double wallThickness, OdDbDatabase* db);

private:
  void build(const opencascade::handle<Geom_BSplineCurve>& outline, double wallThickness, OdDbDatabase* db);

  TopoDS_Shape m_shape;
  // The last shape made and the numbers it was made from, compared exactly.
  std::vector<double> m_madeFrom;
  TopoDS_Shape m_made;
};

#endif
