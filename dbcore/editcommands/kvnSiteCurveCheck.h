#ifndef KVN_SITE_CURVE_CHECK_H
#define KVN_SITE_CURVE_CHECK_H

// What the outline or the axis of a site object must be before anything is
// built of it: finite points no farther than kvnSiteCoordinateLimit metres
// from the origin (geo-referenced coordinates fit), an extent of at most
// kvnSiteSizeLimit metres and, for an outline, a ring that neither crosses
// itself nor encloses no area. The limits are metres in the drawing's unit.
#include "OdGePoint3d.h"
#include "OdString.h"

#include <vector>

class OdDbCurve;
class OdDbDatabase;
class OdEdCommandContext;

const double kvnSiteCoordinateLimit = 1e7;
const double kvnSiteSizeLimit = 1e5;

// Empty when the points may be used; else the message that says why not
// ("...; nothing was created."). The points of an outline are taken as a
// closed ring.
OdString kvnSitePointsFault(const std::vector<OdGePoint3d>& points, bool outline, OdDbDatabase* pDb);
// The same for a curve: its control points or extents, then for an outline
// the curve sampled along its parameter.
OdString kvnSiteCurveFault(const OdDbCurve* curve, bool outline, OdDbDatabase* pDb);
// The reason alone ("The outline crosses itself"), for an object of a file
// that is kept but not built; empty when the points or the curve may be used.
OdString kvnSitePointsReason(const std::vector<OdGePoint3d>& points, bool outline, OdDbDatabase* pDb);
OdString kvnSiteCurveReason(const OdDbCurve* curve, bool outline, OdDbDatabase* pDb);
// A curve with a fault is refused: its message on the command's output (the
// console's without a context) and true; false, nothing written, for a curve
// that may be used.
bool kvnRefuseSiteCurve(OdEdCommandContext* pCmdCtx, const OdDbCurve* curve, bool outline, OdDbDatabase* pDb);
// The same for the curve a command has just drawn as its new object: a
// refused one leaves the drawing again when it is already in it.
bool kvnDropRefusedSiteCurve(OdEdCommandContext* pCmdCtx, OdDbCurve* curve, bool outline, OdDbDatabase* pDb);

#endif
