#ifndef OD_GE_DWG_IO_H
#define OD_GE_DWG_IO_H

// Filing of geometry curves inside objects. Each layout is a fixed field
// list; every stored record that embeds a curve uses these, so a layout is
// never changed, only a new one added.
//
//   OdGeLineSeg3d  point3d start, point3d end
//   OdGeLine3d     point3d pointOnLine, vector3d direction (unit)
//   OdGeCircArc3d  point3d center, vector3d normal, vector3d refVec,
//                  double radius, double startAng, double endAng
//   OdGeEllipArc3d point3d center, vector3d majorAxis, vector3d minorAxis,
//                  double majorRadius, double minorRadius,
//                  double startAng, double endAng
//   OdGeNurbCurve3d int32 degree, bool periodic,
//                  int32 knotCount, knotCount x double knot,
//                  int32 pointCount, pointCount x point3d controlPoint,
//                  int32 weightCount (0 or pointCount), weightCount x double,
//                  double lower, double upper   (the evaluated interval)
//
// inFields reads into a temporary and sets the curve only when the whole
// record was read and is consistent; otherwise the curve is unchanged and
// the answer is eInvalidInput (inconsistent data: counts out of range, a
// knot count that does not match, decreasing knots, weights that are not
// positive, values that are not finite) or the filer's own error (a record
// that ends early).
#include "OdDbFiler.h"

class OdGeLineSeg3d;
class OdGeLine3d;
class OdGeCircArc3d;
class OdGeEllipArc3d;
class OdGeNurbCurve3d;

class OdGeDwgIO
{
public:
  // The largest degree and count inFields accepts.
  static const int kMaxDegree = 25;
  static const int kMaxCount = 1 << 24;

  static void outFields(OdDbDwgFiler* pFiler, const OdGeLineSeg3d& curve);
  static void outFields(OdDbDwgFiler* pFiler, const OdGeLine3d& curve);
  static void outFields(OdDbDwgFiler* pFiler, const OdGeCircArc3d& curve);
  static void outFields(OdDbDwgFiler* pFiler, const OdGeEllipArc3d& curve);
  static void outFields(OdDbDwgFiler* pFiler, const OdGeNurbCurve3d& curve);

  static OdResult inFields(OdDbDwgFiler* pFiler, OdGeLineSeg3d& curve);
  static OdResult inFields(OdDbDwgFiler* pFiler, OdGeLine3d& curve);
  static OdResult inFields(OdDbDwgFiler* pFiler, OdGeCircArc3d& curve);
  static OdResult inFields(OdDbDwgFiler* pFiler, OdGeEllipArc3d& curve);
  static OdResult inFields(OdDbDwgFiler* pFiler, OdGeNurbCurve3d& curve);
};

#endif
