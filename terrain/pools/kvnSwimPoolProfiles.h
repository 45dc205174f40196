#ifndef KVN_SWIM_POOL_PROFILES_H
#define KVN_SWIM_POOL_PROFILES_H

// The section profiles the pool sweeps along its outline, in the plane x = 0:
// y away from the water, z up. Each is a closed wire, the null wire when it
// cannot be made.
#include "OdGePoint3dArray.h"

#include <TopoDS_Wire.hxx>

class BRepBuilderAPI_MakeWire;

class kvnSwimPoolProfiles
{
public:
  static TopoDS_Wire makeWallProfile(double a, double b);
  static TopoDS_Wire makeInfinityWallProfile(double a, double b, double c, double d, double e, double f);
  static TopoDS_Wire makeGratingProfile(double a, double b, double unused, double f);
  static TopoDS_Wire makeRectangleProfile(double a, double b, double c, double d);
  static TopoDS_Wire makeSlopeWallProfile(double a, double b, double x, double c);
  static TopoDS_Wire makeRoundedWallProfile(double a, double b, double x, double c);
  static TopoDS_Wire makeWedgeProfile(double a, double b, double c, double d);
  static void addPolylineEdges(const OdGePoint3dArray& points, BRepBuilderAPI_MakeWire& wire, bool close);
};

#endif
