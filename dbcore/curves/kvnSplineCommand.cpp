// The "spline" command: a standard spline drawn point by point, by fit points
// or by control points, with Finish (or Enter), Undo, Reverse, the method
// switch and Close; the live last point follows the cursor.
#include "kvnCurveCommandSet.h"
#include "kvnDbCoreDrawing.h"
#include "kvnSplineInput.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbSpline.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdInputTracker.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGeVector3d.h"
#include "OdGsModel.h"
#include "OdRxClass.h"
#include "OdStaticRxObject.h"

#include <QObject>

#include <algorithm>
#include <cmath>

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

OdGeDoubleArray knotsFor(int n)
{
  OdGeDoubleArray knots;
  if (n <= 4)
  {
    for (int k = 0; k < 2 * n; ++k)
      knots.append(k < n ? 0.0 : 1.0);
    return knots;
  }
  for (int k = 0; k < n + 4; ++k)
    knots.append(k <= 3 ? 0.0 : k < n ? double(k - 3) : double(n - 3));
  return knots;
}

struct NurbsData
{
  int degree = 3;
  bool rational = false, closed = false, periodic = false;
  OdGePoint3dArray points;
  OdGeDoubleArray knots, weights;
  double pointTol = 1e-10, knotTol = 1e-10;
  explicit NurbsData(const OdDbSpline* spline)
  {
    spline->getNurbsData(degree, rational, closed, periodic, points, knots, weights, pointTol, knotTol);
  }
  // With new knots the degree is the highest the poles carry, up to 3: the
  // poles typed are all the poles there are.
  void write(OdDbSpline* spline, bool withKnots)
  {
    if (withKnots)
    {
      knots = knotsFor(int(points.size()));
      degree = std::min(3, std::max(1, int(points.size()) - 1));
    }
    spline->setNurbsData(degree, rational, closed, periodic, points, knots, weights, pointTol, knotTol);
  }
};

// The two end poles become one point halfway between the second and the
// second-to-last pole: the curve closes with a smooth joint.
void closeControl(OdDbSpline* spline)
{
  NurbsData d(spline);
  OdGePoint3dArray& p = d.points;
  p[p.size() - 1] = p[p.size() - 2] + (p[0] - p[p.size() - 2]) / 2;
  p[0] = p[0] + (p[1] - p[0]) / 2;
  p[p.size() - 1] = p[0];
  d.closed = d.periodic = true;
  d.write(spline, false);
}

// A new spline of the method at the first point, handed to the tracker: a
// fit-point spline of the first point and the live one there, or those two
// as the poles of a line.
OdDbSplinePtr createSpline(OdDbDatabase* db, const OdGePoint3d& first, bool control, SplineTracker& tracker)
{
  if (!OdDbSpline::desc())
    throw OdError(eNotInitializedYet, OD_T("OdDbOdDbSplineis not loaded"));
  OdDbSplinePtr spline = OdDbSpline::createObject();
  spline->setDatabaseDefaults(db, false);
  if (control)
  {
    OdGePoint3dArray poles;
    poles.append(first);
    poles.append(first);
    spline->setNurbsData(1, false, false, false, poles, knotsFor(2), OdGeDoubleArray(), 1e-10, 1e-10);
  }
  else
  {
    // Fit data needs two points apart; the live one then goes onto the first.
    OdGePoint3dArray fit;
    fit.append(first);
    fit.append(first + OdGeVector3d(1, 0, 0));
    spline->setFitData(fit, 3, 0.0, OdGeVector3d(), OdGeVector3d());
    spline->setFitPointAt(1, first);
  }
  tracker.setSpline(spline);
  return spline;
}

bool isControl(const OdDbSpline* spline) { return !spline->hasFitData(); }

// The next point's prompt; keywords gets the keywords offered.
OdString nextPointPrompt(bool control, int count, OdString& keywords)
{
  OdString prompt = tr("Specify next point or [Finish/Undo/Reverse]:");
  keywords = tr("Finish Undo Reverse ");
  OdString extra = OdString(OD_T("/")) + (control ? tr("FitPoints") : tr("ControlPoints"));
  keywords += control ? tr(" FitPoints") : tr(" ControlPoints");
  if (count > 2)
  {
    extra += OdString(OD_T("/")) + tr("Close");
    keywords += tr(" Close");
  }
  return prompt.left(prompt.getLength() - 2) + extra + prompt.right(2);
}

// One run of the command: the spline so far and the state of its input.
struct SplineRun
{
  SplineRun(OdDbDatabase* db, OdDbUserIO* io, SplineTracker& tracker, const OdGePoint3d& first)
    : db(db), io(io), tracker(tracker), spline(createSpline(db, first, false, tracker)), first(first), current(first)
  {
  }

  // The live point goes; the end point becomes the current and the last
  // point. The poles keep their degree as high as they carry.
  void dropLivePoint()
  {
    if (!isControl(spline))
      return undoLastSplinePoint(spline, current, io);
    NurbsData d(spline);
    if (d.points.size() > 2)
    {
      d.points.removeLast();
      d.write(spline, true);
    }
    current = d.points.last();
    io->setLastPoint(current);
  }
  bool askNext();
  bool onKeyword(const OdString& k, bool control, int count);
  void addAnswer();

  OdDbDatabase* db;
  OdDbUserIO* io;
  SplineTracker& tracker;
  OdDbSplinePtr spline;
  OdGePoint3d first;
  OdGePoint3d current;
  bool done = false, closed = false;
  int picks = 0;
};

// One answer to the next-point prompt; true when it adds a point.
bool SplineRun::askNext()
{
  const bool control = isControl(spline);
  const int count = control ? spline->numControlPoints() : spline->numFitPoints();
  OdString keywords;
  const OdString prompt = nextPointPrompt(control, count, keywords);
  const OdGePoint3d last = io->getLastPoint();
  try
  {
    // The console has the tracker take the answer before it returns it.
    const OdGePoint3d p = io->getPoint(prompt, int(0x80000004), &first, keywords, &tracker);
    if (splineInputPointsMatch(p, first))
    {
      current = first;
      done = true;
      return true;
    }
    if (splineInputPointsMatch(p, last))
    {
      done = true;
      dropLivePoint();
      return false;
    }
    current = p;
    return true;
  }
  catch (const OdEdKeyword& kw)
  {
    return onKeyword(kw.keyword(), control, count);
  }
  catch (const OdEdEmptyInput&)
  {
    // Enter finishes, as Finish does.
    return onKeyword(tr("Finish"), control, count);
  }
}

// A keyword answered to the next-point prompt; true when it adds a point.
bool SplineRun::onKeyword(const OdString& k, bool control, int count)
{
  if (k == tr("Close"))
  {
    current = first;
    done = closed = true;
    return true;
  }
  if (k == tr("Finish"))
  {
    done = true;
    dropLivePoint();
    return false;
  }
  if (k == tr("Undo"))
  {
    if (count < 3)
      throw OdEdCancel();
    dropLivePoint();
    return false;
  }
  if (k == tr("Reverse"))
  {
    dropLivePoint();
    spline->reverseCurve();
    spline->getStartPoint(first);
    return true;
  }
  if (k == tr("FitPoints") || k == tr("ControlPoints"))
  {
    const bool toControl = k == tr("ControlPoints");
    if (toControl != control)
    {
      if (picks == 0)
        spline = createSpline(db, first, toControl, tracker);
      else
        spline->setType(toControl ? OdDbSpline::kControlPoints : OdDbSpline::kFitPoints);
    }
    return false;
  }
  return true;
}

// The current point into the spline: a new live point follows the cursor
// unless the input is done, when the spline ends (or closes) there.
void SplineRun::addAnswer()
{
  if (!isControl(spline))
  {
    if (!done)
      // The answer is in the live point already; a new live point follows the cursor.
      spline->insertFitPointAt(spline->numFitPoints(), first);
    else
    {
      tracker.setValue(current);
      if (closed)
      {
        OdGeVector3d normal;
        closeSplineInput(spline, normal);
      }
    }
  }
  else if (!done)
  {
    // The answer takes the live pole's place; a new live pole follows.
    NurbsData d(spline);
    d.points[d.points.size() - 1] = current;
    d.points.append(first);
    d.write(spline, true);
  }
  else
  {
    const int n = spline->numControlPoints();
    tracker.setValue(current);
    spline->setControlPointAt(n - 1, current);
    if (closed)
      closeControl(spline);
  }
  io->setLastPoint(current);
  ++picks;
}

} // namespace

void _spline_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* ctx = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (!ctx)
    throw OdError_NotThatKindOfClass(pCmdCtx ? pCmdCtx->isA() : nullptr, OdDbCommandContext::desc());
  OdDbDatabase* db = ctx->database();
  OdDbUserIO* io = ctx->dbUserIO();
  OdDbObjectPtr spaceObject = kvnDbCoreDrawing::activeBlockTableRecord(db).safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(spaceObject);
  if (space.isNull())
    throw OdError_NotThatKindOfClass(spaceObject->isA(), OdDbBlockTableRecord::desc());

  OdStaticRxObject<SplineTracker> tracker(nullptr, OdGeVector3d::kZAxis, OdGePoint3d::kOrigin, db);
  const OdGePoint3d first = io->getPoint(tr("Specify first point:"), 0, nullptr, OdString(), nullptr);
  SplineRun run(db, io, tracker, first);
  while (!run.done)
    if (run.askNext())
      run.addAnswer();
  OdDbSplinePtr& spline = run.spline;
  // A spline of one point draws nothing and stays out of the drawing.
  OdGePoint3d a, b;
  if (!isControl(spline) && (spline->numFitPoints() < 2 ||
                             (spline->getFitPointAt(0, a) == eOk && spline->getFitPointAt(1, b) == eOk &&
                              spline->numFitPoints() == 2 && a.isEqualTo(b))))
    return;
  tracker.setSpline(nullptr);
  const OdDbObjectId id = space->appendOdDbEntity(spline);
  // The console's caller learns whether the spline went into the drawing.
  if (IkvnCommandContext* console = IkvnCommandContext::from(pCmdCtx))
    console->setCommandResult(OdVariant(id.isValid()));
}
