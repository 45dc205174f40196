#ifndef KVN_SITE_OBJECT_PATH_H
#define KVN_SITE_OBJECT_PATH_H

// What the lofted site objects (curb, hedge) share: the path of their spline,
// on its own or draped on the drawing's terrain, the spline's NURBS data for
// change tests, their console line, their percents' range, and the materials a parameter copy takes
// into the drawing.
#include "OdGeDoubleArray.h"
#include "OdGePoint3dArray.h"
#include "OdGeVector3d.h"
#include "TPolyline.h"

#include <Geom_BSplineCurve.hxx>

#include <QString>

#include <memory>

class OdDbDatabase;
class OdDbSpline;
class kvnOCMaterialManager;

namespace kvn {
namespace siteobjects {

// The curve as straight edges of at most 5 degrees' turn, with its own heights;
// false when that gives fewer than two vertices.
bool splinePath(const Handle(Geom_BSplineCurve)& curve, TPolyline& path);
// The curve draped on the drawing's main terrain (where objects cut it away
// under the whole curve, on the surface they were cut from), then thinned:
// crossings closer than 0.25 m in plan, detours over 15 % and steps under
// 0.1 m go (the plan vertices stay); false without a terrain or a path of two
// vertices.
bool terrainPath(OdDbDatabase* db, const Handle(Geom_BSplineCurve)& curve, TPolyline& path);
// Where the body of a path past a kilometre from the origin is built about:
// the path's start in whole metres in plan (else none).
OdGeVector3d localShift(OdDbDatabase* db, const TPolyline& path);
// Every vertex of the path moved by the vector in plan.
void movePath(TPolyline& path, const OdGeVector3d& by);
void printLine(const QString& text);
// The percent held to 0-100; 0 for a value that is not finite.
double clampPercent(double percent);
// Copies into db every material of source's slots that target has no slot of that name for.
void copyMissingMaterials(const kvnOCMaterialManager* source, const kvnOCMaterialManager* target, OdDbDatabase* db);

} // namespace siteobjects
} // namespace kvn

#endif
