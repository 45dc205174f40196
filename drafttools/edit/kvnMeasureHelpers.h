#ifndef KVN_MEASURE_HELPERS_H
#define KVN_MEASURE_HELPERS_H

// The distance between two points, in the world and in the UCS of the
// drawing's view, with its one-line clipboard text; the self-intersection
// test of a curve.
#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

namespace kvn {
namespace drafttools {

struct DistanceMeasure
{
  // The UCS values need a view of the drawing: without one they stay 0 and
  // invalid; they use a zero image where a projection fails.
  DistanceMeasure(const OdGePoint3d& p1, const OdGePoint3d& p2, OdDbDatabase* pDb);

  OdGePoint3d point1, point2;
  OdGePoint3d ucs1, ucs2;
  double length3d = 0.0, lengthUcs = 0.0;
  OdGeVector3d delta3d, deltaUcs;
  bool ucsValid = false;
};

// "Length 3d: ..., Length UCS: ..., Delta 3d: (..), Delta UCS(..); " with
// the drawing's distances; without valid UCS values only the 3d ones.
OdString distanceText(const DistanceMeasure& measure, OdDbDatabase* pDb);
// The text on the system clipboard.
void copyDistanceText(const DistanceMeasure& measure, OdDbDatabase* pDb);

// The names of the distance command.
using DistResults = DistanceMeasure;
inline DistResults computeDistResults(const OdGePoint3d& p1, const OdGePoint3d& p2, OdDbDatabase* pDb)
{
  return DistanceMeasure(p1, p2, pDb);
}
inline void copyDistResultsToClipboard(const DistResults& results, OdDbDatabase* pDb)
{
  copyDistanceText(results, pDb);
}

// Whether the curve's spline form crosses itself (within 1e-6); false for a
// curve without one.
bool isCurveSelfIntersecting(const OdDbCurve* curve);

} // namespace drafttools
} // namespace kvn

#endif
