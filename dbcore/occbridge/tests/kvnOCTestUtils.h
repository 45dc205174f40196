#ifndef KVN_OC_TEST_UTILS_H
#define KVN_OC_TEST_UTILS_H

#include "OdGeDoubleArray.h"
#include "kvnOCTools.h"

#include <initializer_list>

namespace octest
{
  inline OdGeDoubleArray doubles(std::initializer_list<double> values)
  {
    OdGeDoubleArray a;
    for (double v : values)
      a.append(v);
    return a;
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
