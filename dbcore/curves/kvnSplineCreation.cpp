// The interactive creation of editable splines at the command line.
#include "kvnOdDbSplineStaticEx.h"

#include "IkvnAppProps.h"
#include "IkvnConsole.h"
#include "IkvnSplineVertexInterface.h"
#include "kvnDbCoreModule.h"
#include "kvnDbXSpline.h"
#include "kvnOCSplineNurbs.h"
#include "kvnOCTools.h"
#include "kvnSplineTrackers.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdInputTracker.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdStaticRxObject.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

typedef kvnOdDbSplineStaticEx Ex;

OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnOdDbSplineStaticEx", text));
}

bool nearPerCoordinate(const OdGePoint3d& a, const OdGePoint3d& b, double tol)
{
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

void writeData(OdDbSpline* spline, const kvnOCSplineNurbs& d, bool closed)
{
  OdGeDoubleArray weights;
  weights.resize(d.points.size(), 1.0);
  const OdResult res = spline->setNurbsData(d.degree, false, closed, closed && d.periodic, d.points, d.knots, weights,
                                            d.pointTol, d.knotTol);
  if (res != eOk)
    throw OdError(res);
}

// Removes the trailing span; the inner knots become uniform.
OdGePoint3d dropTrailingSpan(kvnDbXSpline* spline, OdDbUserIO* io)
{
  kvnOCSplineNurbs d;
  d.read(spline);
  if (d.points.size() < 7)
    throw OdError_InvalidIndex();
  d.points.resize(d.points.size() - 3);
  d.knots.resize(d.knots.size() - 3);
  const int c = static_cast<int>(d.points.size());
  const int s = (c - 1) / 3;
  for (int i = 1; i < s; ++i)
    d.knots[3 * i + 1] = d.knots[3 * i + 2] = d.knots[3 * i + 3] = double(i) / double(s);
  writeData(spline, d, false);
  OdGePoint3d end;
  spline->getEndPoint(end);
  if (io)
    io->setLastPoint(end);
  return end;
}

void eraseGiven(const OdSmartPtr<kvnDbXSpline>& spline, bool eraseOnAbort)
{
  if (eraseOnAbort && !spline.isNull() && spline->objectId().isValid())
    spline->erase(true);
}

} // namespace

kvnSplineCreationTracker::kvnSplineCreationTracker(kvnDbXSpline* spline, bool allowSelfIntersection,
                                                   IkvnSplineVertexInterface* vertexInterface)
  : m_spline(spline), m_allowSelfIntersection(allowSelfIntersection), m_vertexInterface(vertexInterface)
{
}

bool kvnSplineCreationTracker::moveTrailingEnd(const OdGePoint3d& point)
{
  kvnOCSplineNurbs d;
  if (!d.read(m_spline) || d.points.size() < 4)
    return false;
  const int c = static_cast<int>(d.points.size());
  const OdGePoint3d r = d.points[c - 4];
  OdGePoint3dArray points = d.points;
  points[c - 1] = point;
  points[c - 2] = r + (point - r) * 0.75;
  points[c - 3] = r + (point - r) * 0.25;
  kvnPointModeArray modes = m_spline->pointModes();
  kvnDbXSpline::recalcTangents(points, modes, false, true, nullptr, 0.25);
  OdGeDoubleArray knots;
  kvnDbXSpline::recomputeKnots(points, knots);
  if (!m_allowSelfIntersection && c > 4)
  {
    OdGeDoubleArray weights;
    weights.resize(points.size(), 1.0);
    if (kvnOCTools::odIsCurveAutoIntersecting(d.degree, false, points, knots, weights, 1e-6))
      return false;
  }
  d.points = points;
  d.knots = knots;
  writeData(m_spline, d, false);
  if (m_vertexInterface)
    m_vertexInterface->newPoint(point);
  return true;
}

OdSmartPtr<OdDbSpline> kvnOdDbSplineStaticEx::createSplineInteractive(OdEdCommandContext* context, bool closeOnFinish,
                                                                      bool allowSelfIntersection,
                                                                      PointTangentsMode pointMode,
                                                                      OdSmartPtr<kvnDbXSpline> spline)
{
  ToolBarInsertMode insertMode = InsertNone;
  return createSplineInteractiveEx(context, insertMode, closeOnFinish, allowSelfIntersection, false, pointMode, spline,
                                   true, false, false, nullptr, nullptr);
}

OdSmartPtr<OdDbSpline> kvnOdDbSplineStaticEx::createSplineInteractiveEx(
  OdEdCommandContext* context, ToolBarInsertMode& /*insertMode*/, bool closeOnFinish, bool allowSelfIntersection,
  bool firstPointKeywords, PointTangentsMode pointMode, OdSmartPtr<kvnDbXSpline> spline, bool eraseOnAbort,
  bool offerShapes, bool hidePointType, CreateSplineFirstPointAction* action, IkvnSplineVertexInterface* vertexInterface)
{
  IkvnAppProps* props = kvnFindService<IkvnAppProps>();
  const bool showKeywords = props && props->boolValue(OD_T("Vars/ShowCommandKeywords"), false);
  if (action)
    *action = ActionNothing;
  OdDbCommandContext* dbContext = dynamic_cast<OdDbCommandContext*>(context);
  if (!dbContext)
    throw OdError_NotThatKindOfClass(context ? context->isA() : nullptr, OdDbCommandContext::desc());
  OdDbDatabase* db = dbContext->database();
  OdDbUserIO* io = dbContext->dbUserIO();
  IkvnCommandContext* consoleContext = dynamic_cast<IkvnCommandContext*>(context);
  {
    OdDbObjectPtr space = kvnDbCoreModule::activeBlockTableRecord(db).safeOpenObject();
    if (!space->isKindOf(OdDbBlockTableRecord::desc()))
      throw OdError_NotThatKindOfClass(space->isA(), OdDbBlockTableRecord::desc());
  }

  // First point.
  OdGePoint3d first;
  try
  {
    if (firstPointKeywords)
    {
      const OdString keywords = offerShapes
        ? OdString::fromQString(QStringLiteral("%1 %2 %3").arg(tr("Select").toQString(), tr("Shapes").toQString(),
                                                               tr("Exit").toQString()))
        : OdString::fromQString(QStringLiteral("%1 %2").arg(tr("Select").toQString(), tr("Exit").toQString()));
      QString prompt =
        QStringLiteral("%1 (%2)").arg(tr("Specify first point:").toQString(), tr("Enter to select").toQString());
      if (showKeywords)
        prompt += offerShapes ? QStringLiteral("[%1/%2/%3]").arg(tr("Select").toQString(), tr("Shapes").toQString(),
                                                               tr("Exit").toQString())
                              : QStringLiteral("[%1/%2]").arg(tr("Select").toQString(), tr("Exit").toQString());
      prompt += QStringLiteral(":");
      // Enter selects, so the empty answer must reach us instead of the default.
      const OdGePoint3d origin;
      first = io->getPoint(OdString::fromQString(prompt), OdEd::kInpThrowEmpty, &origin, keywords);
    }
    else
      first = io->getPoint(tr("Specify first point:"), 0, nullptr, OdString());
  }
  catch (const OdEdKeyword& keyword)
  {
    if (keyword.keyword() == tr("Exit"))
    {
      if (action)
        *action = ActionExit;
      throw OdEdCancel();
    }
    if (action)
      *action = keyword.keyword() == tr("Shapes") ? ActionShapes : ActionSelect;
    eraseGiven(spline, eraseOnAbort);
    return OdSmartPtr<OdDbSpline>();
  }
  catch (const OdEdEmptyInput&)
  {
    if (action && firstPointKeywords)
      *action = ActionSelect;
    eraseGiven(spline, eraseOnAbort);
    return OdSmartPtr<OdDbSpline>();
  }
  catch (const OdEdCancel&)
  {
    if (action)
      *action = ActionExit;
    throw;
  }
  if (vertexInterface)
  {
    double z = 0;
    if (vertexInterface->queryElevation(first, z))
      first.z = z;
    vertexInterface->newPoint(first);
  }

  // The spline: four control points at the first point.
  if (spline.isNull())
    spline = kvnDbXSpline::createObject();
  {
    OdGePoint3dArray points;
    points.resize(4, first);
    OdGeDoubleArray knots, weights;
    for (double k : {0., 0., 0., 0., 1., 1., 1., 1.})
      knots.append(k);
    weights.resize(4, 1.0);
    const OdResult res = spline->setNurbsData(3, false, false, false, points, knots, weights, 1e-10, 1e-10);
    if (res != eOk)
      throw OdError(res);
    spline->setDatabaseDefaults(db);
    kvnPointModeArray types;
    types.resize(2, pointMode);
    spline->setPointModes(types, false);
  }
  OdStaticRxObject<kvnSplineCreationTracker> tracker(spline.get(), allowSelfIntersection, vertexInterface);

  const double closeTol = std::pow(10.0, -double(db->getLUPREC()));
  OdGePoint3d current = first;
  OdGePoint3d previous = first;
  bool closedFinish = false;
  auto fixedPoints = [&spline]() { return (spline->numControlPoints() + 2) / 3 - 1; };
  auto fail = [&]() {
    if (vertexInterface)
      vertexInterface->clearPoints();
    if (action)
      *action = ActionExit;
    eraseGiven(spline, eraseOnAbort);
  };

  for (;;)
  {
    const int c = spline->numControlPoints();
    const bool canCreate = c > 4 && !closeOnFinish;
    const bool canClose = c > 7;
    QString part = QStringLiteral(" or [");
    QString list;
    bool any = false;
    if (!hidePointType)
    {
      part += tr("Point Type").toQString();
      list += QStringLiteral(" PointType");
      any = true;
    }
    if (c > 4)
    {
      part += (any ? QStringLiteral("/") : QString()) + tr("Undo").toQString() + QStringLiteral("/") + tr("Reverse").toQString();
      list += QStringLiteral(" %1 %2").arg(tr("Undo").toQString(), tr("Reverse").toQString());
      any = true;
      if (!closeOnFinish)
      {
        part += QStringLiteral("/") + tr("Create").toQString();
        list += QStringLiteral(" ") + tr("Create").toQString();
      }
      if (canClose)
      {
        part += QStringLiteral("/Create_Closed");
        list += QStringLiteral(" Create_Closed");
      }
    }
    part += (any ? QStringLiteral("/") : QString()) + tr("Exit").toQString() + QStringLiteral("]:");
    list += QStringLiteral(" ") + tr("Exit").toQString();
    const QString prompt = showKeywords ? QStringLiteral("Specify next point") + part : QStringLiteral("Specify next point");

    const OdGePoint3d lastInput = io->getLastPoint();
    previous = current;
    tracker.setBase(previous);
    OdGePoint3d point;
    try
    {
      point = io->getPoint(OdString::fromQString(prompt), int(0x80000004), &previous,
                           OdString::fromQString(list.trimmed()), &tracker);
    }
    catch (const OdEdKeyword& keyword)
    {
      const OdString kw = keyword.keyword();
      if (kw == tr("Exit"))
      {
        fail();
        throw OdEdCancel();
      }
      if (kw == tr("Create") && canCreate)
        break;
      if (kw == OD_T("Create_Closed") && canClose)
      {
        current = first;
        closedFinish = true;
        break;
      }
      if (kw == OD_T("PointType"))
      {
        const int index = io->getKeyword(OD_T("Specify Point Type: [Cusp/Spline/Bezier/BezierCorner]"),
                                         OD_T("Cusp Spline Bezier BezierCorner"), int(pointMode));
        if (index >= 0 && index <= 3)
        {
          pointMode = static_cast<PointTangentsMode>(index);
          kvnPointModeArray types = spline->pointModes();
          types.last() = pointMode;
          spline->setPointModes(types, true);
        }
        current = previous;
        continue;
      }
      if (kw == tr("Undo") && c > 4)
      {
        current = dropTrailingSpan(spline, io);
        if (vertexInterface)
          vertexInterface->undoPoint();
        continue;
      }
      if (kw == tr("Reverse") && c > 4)
      {
        dropTrailingSpan(spline, io);
        spline->reverseCurve();
        spline->getStartPoint(first);
        spline->getEndPoint(current);
        kvnPointModeArray types = spline->pointModes();
        std::reverse(types.begin(), types.end());
        spline->setPointModes(types, false);
        if (vertexInterface)
          vertexInterface->reversePoints();
        previous = current;
        // A new trailing span at the new end, continuing the last chord.
        kvnOCSplineNurbs d;
        d.read(spline);
        const int k = static_cast<int>(d.points.size());
        const OdGePoint3d before = d.points[k - 4];
        const OdGeVector3d chord = current - before;
        d.points.append(current + chord * 0.25);
        d.points.append(current + chord * 0.75);
        d.points.append(current + chord);
        kvnDbXSpline::recomputeKnots(d.points, d.knots);
        writeData(spline, d, false);
        continue;
      }
      current = previous;
      continue;
    }
    catch (const OdEdEmptyInput&)
    {
      // Enter finishes as the finishing keyword offered here would.
      if (closeOnFinish && canClose)
      {
        current = first;
        closedFinish = true;
        break;
      }
      if (canCreate)
        break;
      fail();
      throw OdEdCancel();
    }
    catch (const OdEdCancel&)
    {
      fail();
      throw;
    }

    // A click on the first point closes, one on the previous point finishes,
    // each only when the result is a valid spline.
    if (nearPerCoordinate(point, first, closeTol) && fixedPoints() >= 1)
    {
      if (fixedPoints() >= 3)
      {
        current = first;
        closedFinish = true;
        break;
      }
      current = previous;
      continue;
    }
    if (nearPerCoordinate(point, lastInput, 0.001) || nearPerCoordinate(point, previous, 0.001))
    {
      if (closeOnFinish ? fixedPoints() >= 3 : fixedPoints() >= 2)
      {
        if (closeOnFinish)
        {
          current = first;
          closedFinish = true;
        }
        break;
      }
      current = previous;
      continue;
    }

    if (!tracker.moveTrailingEnd(point))
    {
      current = previous;
      continue;
    }
    current = point;
    kvnOCSplineNurbs d;
    d.read(spline);
    const OdGeVector3d chord = current - previous;
    d.points.append(current + chord * 0.25);
    d.points.append(current + chord * 0.75);
    d.points.append(current + chord);
    kvnDbXSpline::recomputeKnots(d.points, d.knots);
    writeData(spline, d, nearPerCoordinate(current, first, 0.001));
    kvnPointModeArray types = spline->pointModes();
    if (types.last() != pointMode)
    {
      types[types.size() - 2] = pointMode;
      types.last() = pointMode;
      spline->setPointModes(types, false);
    }
  }

  // Finishing.
  {
    kvnOCSplineNurbs d;
    d.read(spline);
    const int c = static_cast<int>(d.points.size());
    if (c < 4)
      throw OdError_InvalidIndex();
    const OdGePoint3d r = d.points[c - 4];
    const OdGePoint3d p = current;
    d.points[c - 1] = p;
    d.points[c - 2] = r + (p - r) * 0.75;
    d.points[c - 3] = r + (p - r) * 0.25;
    const bool closed = closedFinish && nearPerCoordinate(p, first, 0.001);
    kvnPointModeArray types = spline->pointModes();
    kvnDbXSpline::recalcTangents(d.points, types, closed, true, nullptr, 0.25);
    kvnDbXSpline::recomputeKnots(d.points, d.knots);
    d.periodic = true;
    writeData(spline, d, closed);
    if (!closed)
    {
      dropTrailingSpan(spline, io);
      types = spline->pointModes();
      types.first() = Sharp;
      types.last() = Sharp;
    }
    spline->setPointModes(types, false);
  }
  OdDbBlockTableRecordPtr space = kvnDbCoreModule::activeBlockTableRecord(db).safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = space->appendOdDbEntity(spline);
  spline->recalcTangents(true);
  spline->recomputeKnots();
  if (consoleContext)
    consoleContext->setCommandResult(OdVariant(id.isValid()));
  return OdSmartPtr<OdDbSpline>(spline.get());
}
