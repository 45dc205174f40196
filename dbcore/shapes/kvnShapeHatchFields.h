#ifndef KVN_SHAPE_HATCH_FIELDS_H
#define KVN_SHAPE_HATCH_FIELDS_H
// How an area shape's hatches look: colours, pattern and gradient, filed as
// one record after the results.
#include "OdCmColor.h"
#include "OdString.h"

class OdDbDwgFiler;

struct kvnShapeHatchFields
{
  OdCmColor backgroundColor;
  OdCmColor lineColor;
  double transparency = 1.0;
  OdInt32 hatchStyle = 0;
  OdInt32 hatchObjectType = 1;
  OdInt32 patternType = 1;
  OdInt32 gradientType = 0;
  OdString patternName;
  double patternAngle = 0.0;
  double patternScale = 1.0;
  double patternSpacing = 1.0;
  OdString gradientName;
  double gradientAngle = 0.0;
  double gradientShift = 0.0;
  OdCmColor gradientColor1;
  OdCmColor gradientColor2;

  // Colour 3 everywhere, a solid pattern and a linear gradient.
  void setDefaults(double spacing);
  void dwgOut(OdDbDwgFiler* filer) const;
  void dwgIn(OdDbDwgFiler* filer);
};

#endif
