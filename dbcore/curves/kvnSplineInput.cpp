#include "kvnSplineInput.h"

#include "IkvnViewSystem.h"

#include "OdDbDatabase.h"
#include "OdEdUserIO.h"
#include "OdGsModel.h"
#include "OdGsView.h"

#include <cmath>

namespace {

OdGeVector3d directionOf(const OdGeVector3d& v)
{
  return v.length() > 1e-12 ? v.normal() : OdGeVector3d();
}

} // namespace

SplineTracker::SplineTracker(OdDbSpline* spline, const OdGeVector3d& normal, const OdGePoint3d& basePoint,
                             OdDbDatabase* db)
  : m_spline(spline), m_normal(normal), m_basePoint(basePoint), m_pDb(db)
{
}

OdGsModel* SplineTracker::model() const
{
  OdDbDatabase* db = m_spline.isNull() || !m_spline->database() ? m_pDb : m_spline->database();
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views && db ? views->viewOf(db) : nullptr;
  return view ? view->graphicsModel(false) : nullptr;
}

void SplineTracker::setValue(const OdGePoint3d& point)
{
  if (m_spline.isNull())
    return;
  if (m_spline->hasFitData())
  {
    const int n = m_spline->numFitPoints();
    OdGePoint3d first, beforeLast;
    m_spline->getFitPointAt(0, first);
    if (n >= 2)
      m_spline->getFitPointAt(n - 2, beforeLast);
    if (n < 2 || (!point.isEqualTo(beforeLast) && (n - 1 > 1 || !point.isEqualTo(first))))
    {
      if (n != 1)
        m_spline->setFitPointAt(n - 1, point);
      if (n - 1 > 0)
      {
        OdGePoint3d second;
        m_spline->getFitPointAt(1, second);
        m_spline->setFitTangents(directionOf(second - first), directionOf(point - beforeLast));
      }
    }
  }
  else if (m_spline->numControlPoints() > 1)
    m_spline->setControlPointAt(m_spline->numControlPoints() - 1, point);
  if (OdGsModel* shown = model())
    shown->onModified(m_spline.get(), static_cast<OdDbStub*>(nullptr));
}

int SplineTracker::addDrawables(OdGsView* view)
{
  if (view && !m_spline.isNull())
    view->add(m_spline, model());
  return 1;
}

void SplineTracker::removeDrawables(OdGsView* view)
{
  if (view && !m_spline.isNull())
    view->erase(m_spline);
}

void closeSplineInput(OdDbSpline* spline, OdGeVector3d& normal)
{
  OdGePoint3dArray fit;
  int degree = 3;
  double tolerance = 0;
  bool tangents = false;
  OdGeVector3d start, end;
  if (!spline || spline->getFitData(fit, degree, tolerance, tangents, start, end) != eOk || fit.size() < 2)
    return;
  fit[fit.size() - 1] = fit[0];
  const OdGeVector3d a = fit[1] - fit[0];
  const OdGeVector3d b = fit[fit.size() - 1] - fit[fit.size() - 2];
  normal = b.crossProduct(a);
  OdGeVector3d tangent;
  if (normal.length() <= 1e-12 || a.length() <= 1e-12)
    // Parallel segments: the first segment's own direction.
    tangent = a.length() > 1e-12 ? a.normal() : directionOf(b);
  else
  {
    OdGeVector3d turned = a.normal();
    turned.rotateBy(M_PI - a.angleTo(b) / 2, normal.normal());
    tangent = -turned.normal();
  }
  spline->setFitData(fit, degree, tolerance, tangent, tangent);
}

bool splineInputPointsMatch(const OdGePoint3d& a, const OdGePoint3d& b)
{
  return std::fabs(a.x - b.x) <= 0.001 && std::fabs(a.y - b.y) <= 0.001 && std::fabs(a.z - b.z) <= 0.001;
}

void undoLastSplinePoint(OdDbSpline* spline, OdGePoint3d& point, OdDbUserIO* io)
{
  if (!spline)
    return;
  if (spline->hasFitData())
  {
    const int n = spline->numFitPoints();
    if (n > 1)
      spline->removeFitPointAt(n - 1);
    spline->getFitPointAt(spline->numFitPoints() - 1, point);
  }
  else
  {
    const int n = spline->numControlPoints();
    if (n > 1)
      spline->removeControlPointAt(n - 1);
    spline->getEndPoint(point);
  }
  if (io)
    io->setLastPoint(point);
}
