/*
 * Prints a spline to the debug log one value per line, choosing between its fit points and the
 * NURBS data read through kvnOCSplineNurbs.
 */
#include "kvnTerrainModeller.h"
#include "kvnOCSplineNurbs.h"

#include "OdDbSpline.h"
#include "OdError.h"

#include <QtDebug>

void kvnTerrainModeller::dumpSpline(const OdDbEntity* entity)
{
  const OdDbSpline* spline = dynamic_cast<const OdDbSpline*>(entity);
  // The cast gives null for a null entity too, so that case throws as well, with a null class as
  // the actual kind.
  if (!spline)
    throw OdError_NotThatKindOfClass(entity ? entity->isA() : nullptr, OdDbSpline::desc());
  const auto xyz = [](const OdGePoint3d& p) { return QStringLiteral("%1, %2, %3").arg(p.x).arg(p.y).arg(p.z); };
  // A fit-type spline with zero fit points falls through to the NURBS output instead of printing
  // an empty list.
  if (spline->type() == OdDbSpline::kFitPoints && spline->numFitPoints() > 0) {
    qDebug().noquote() << "Spline Type: " << int(spline->type());
    qDebug().noquote() << "Degree: " << spline->degree();
    for (int i = 0; i < spline->numFitPoints(); ++i) {
      OdGePoint3d p;
      spline->getFitPointAt(i, p);
      qDebug().noquote() << "FP" << i << ": " << xyz(p);
    }
    return;
  }
  kvnOCSplineNurbs d;
  // When the read fails, no NURBS data is logged and no error is raised.
  if (!d.read(spline))
    return;
  qDebug().noquote() << "IsPeriodic: " << (d.periodic ? "true" : "false");
  qDebug().noquote() << "IsClosed: " << (d.closed ? "true" : "false");
  qDebug().noquote() << "IsRational: " << (d.rational ? "true" : "false");
  qDebug().noquote() << "cvpTolerance: " << d.pointTol;
  qDebug().noquote() << "knotTolerance: " << d.knotTol;
  for (int i = 0; i < int(d.points.size()); ++i)
    qDebug().noquote() << "CV" << i << ": " << xyz(d.points[i]);
  for (int i = 0; i < int(d.knots.size()); ++i)
    qDebug().noquote() << "KNOT" << i << ": " << d.knots[i];
  for (int i = 0; i < int(d.weights.size()); ++i)
    qDebug().noquote() << "WEIGHT" << i << ": " << d.weights[i];
}
