#include "kvnMeasureHelpers.h"

#include "kvnOCTools.h"

#include "IkvnViewSystem.h"
#include "OdDbSpline.h"
#include "OdUnitsFormatter.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kvn {
namespace drafttools {

DistanceMeasure::DistanceMeasure(const OdGePoint3d& p1, const OdGePoint3d& p2, OdDbDatabase* pDb)
  : point1(p1), point2(p2), length3d(p1.distanceTo(p2)), delta3d(p2 - p1)
{
  IkvnViewSystem* views = pDb ? getViewSystem() : nullptr;
  IkvnView* view = views ? views->viewOfDatabase(pDb, 0, 0, false) : nullptr;
  if (!view)
    return;
  const bool first = view->projectPoint(p1, ucs1, 0);
  const bool second = view->projectPoint(p2, ucs2, 0);
  if (!first)
    ucs1 = OdGePoint3d::kOrigin;
  if (!second)
    ucs2 = OdGePoint3d::kOrigin;
  ucsValid = first && second;
  lengthUcs = ucs1.distanceTo(ucs2);
  deltaUcs = ucs2 - ucs1;
}

OdString distanceText(const DistanceMeasure& m, OdDbDatabase* pDb)
{
  auto distance = [pDb](double value) {
    return pDb ? pDb->formatter().formatLinear(value).toQString() : QString::number(value);
  };
  if (!m.ucsValid)
    return OdString::fromQString(QStringLiteral("Length 3d: %1, Delta 3d: (%2, %3, %4); ")
                                   .arg(distance(m.length3d), distance(m.delta3d.x), distance(m.delta3d.y),
                                        distance(m.delta3d.z)));
  const QString text = QStringLiteral("Length 3d: %1, Length UCS: %2, Delta 3d: (%3, %4, %5),  Delta UCS(%6, %7, %8); ")
                         .arg(distance(m.length3d), distance(m.lengthUcs), distance(m.delta3d.x),
                              distance(m.delta3d.y), distance(m.delta3d.z), distance(m.deltaUcs.x),
                              distance(m.deltaUcs.y), distance(m.deltaUcs.z));
  return OdString::fromQString(text);
}

void copyDistanceText(const DistanceMeasure& measure, OdDbDatabase* pDb)
{
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setText(distanceText(measure, pDb).toQString(), QClipboard::Clipboard);
}

bool isCurveSelfIntersecting(const OdDbCurve* curve)
{
  if (!curve)
    return false;
  OdDbSplinePtr spline;
  if (curve->getSpline(&spline) != eOk || spline.isNull())
    return false;
  return kvnOCTools::ocIsCurveAutoIntersecting(spline.get(), 1e-6);
}

} // namespace drafttools
} // namespace kvn
