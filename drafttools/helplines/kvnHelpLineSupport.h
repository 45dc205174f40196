#ifndef KVN_HELP_LINE_SUPPORT_H
#define KVN_HELP_LINE_SUPPORT_H

// Helpers the help lines share with the other draft tools.
#include "OdDb.h"
#include "OdDbDatabase.h"
#include "OdDbObject.h"
#include "OdGePlane.h"
#include "OdGeVector3d.h"
#include "OdString.h"

namespace kvn {
namespace helplines {

// The text of a line weight: "ByLayer", "ByBlock", "Default", else the
// weight in millimetres with two decimals ("0.25 mm"); empty while the
// console has no current drawing.
OdString lineweightText(OdDb::LineWeight weight);
// The same, for the weight of a number.
OdString lineweightText(int weight);
inline OdString lineWeightText(OdDb::LineWeight weight) { return lineweightText(weight); }

// Adds an entity that belongs to no drawing yet to the current space: model
// space, or paper space unless one of its model viewports is active.
void appendToCurrentSpace(OdDbDatabasePtr db, OdDbObjectPtr entity);
// The normal of the plane of the drawing's view; the z axis without one.
OdGeVector3d currentViewNormal(OdDbDatabasePtr db);
// Sets the plane to the view plane through the point and answers the size
// of help points (PDSIZE, or a percentage of the view's height); 0 and the
// plane unchanged without a view.
double helpPointViewPlane(OdDbDatabasePtr db, const OdGePoint3d& point, OdGePlane& plane);
inline OdGeVector3d viewPlaneNormal(OdDbDatabasePtr db) { return currentViewNormal(db); }
inline double pointPlaneAndSize(OdDbDatabasePtr db, const OdGePoint3d& point, OdGePlane& plane)
{
  return helpPointViewPlane(db, point, plane);
}

} // namespace helplines
} // namespace kvn

#endif
