#ifndef OD_DB_XML_PROP_XSPLINE_H
#define OD_DB_XML_PROP_XSPLINE_H
// Property sources of splines: the standard spline (degree, closed, mode,
// area, perimeter) and the editable spline (its information and a grid of
// passing points with X, Y, Z and point type).
#include "OdPropBase.h"

class OdDbXmlPropSpline : public OdPropBase
{
public:
  static OdPropBasePtr createSource();
  ODPROP_SOURCE_CHOICE_OVERRIDES;
};

class OdDbXmlPropXSpline : public OdPropBase
{
public:
  static OdPropBasePtr createSource();
  ODPROP_SOURCE_CHOICE_OVERRIDES;
};

// The standard spline source under "OdDbSpline" and "AcDbSpline".
void kvnRegisterSplinePropertiesSource();
void kvnUnregisterSplinePropertiesSource();

#endif
