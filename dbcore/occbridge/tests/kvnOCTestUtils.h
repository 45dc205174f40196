#ifndef KVN_OC_TEST_UTILS_H
#define KVN_OC_TEST_UTILS_H

#include "OdGeDoubleArray.h"
#include "kvnOCTools.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>

#include <initializer_list>
#include <vector>

namespace octest
{
  inline OdGeDoubleArray doubles(std::initializer_list<double> values)
  {
    OdGeDoubleArray a;
    for (double v : values)
      a.append(v);
    return a;
  }

  // The polygon through the points, closed or not.
  inline TopoDS_Wire polygon(const std::vector<gp_Pnt>& points, bool close)
  {
    BRepBuilderAPI_MakePolygon maker;
    for (const gp_Pnt& p : points)
      maker.Add(p);
    if (close)
      maker.Close();
    return maker.Wire();
  }

  // The wire's vertices in the explorer's walk.
  inline std::vector<gp_Pnt> vertices(const TopoDS_Wire& wire)
  {
    std::vector<gp_Pnt> out;
    for (BRepTools_WireExplorer ex(wire); ex.More(); ex.Next())
      out.push_back(BRep_Tool::Pnt(ex.CurrentVertex()));
    return out;
  }

  // The square face of the given size on the XY plane, corner at (x0, y0).
  inline TopoDS_Face squareFace(double x0, double y0, double size)
  {
    OdGePoint3dArray p;
    p.append(OdGePoint3d(x0, y0, 0));
    p.append(OdGePoint3d(x0 + size, y0, 0));
    p.append(OdGePoint3d(x0 + size, y0 + size, 0));
    p.append(OdGePoint3d(x0, y0 + size, 0));
    return kvnOCTools::ocMakeFace(p, false);
  }
}

#endif
