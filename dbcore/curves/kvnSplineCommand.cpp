// The "spline" command: a standard spline drawn point by point, by fit points
// or by control points, with Finish, Undo, Reverse, the method switch and
// Close; the live last point follows the cursor.
#include "kvnDbCoreCommands.h"
#include "kvnDbCoreModule.h"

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

bool near(const OdGePoint3d& a, const OdGePoint3d& b)
{
  return std::fabs(a.x - b.x) <= 0.001 && std::fabs(a.y - b.y) <= 0.001 && std::fabs(a.z - b.z) <= 0.001;
}

// The points of the spline being drawn, the last one live; the spline is
// rebuilt from them after every change.
struct SplineState
{
  OdDbSplinePtr spline;
  bool control = false;
  OdGePoint3dArray points;
  bool closed = false;
  OdGeVector3d startTangent, endTangent;

  static OdGeDoubleArray knotsFor(int n)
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

  void rebuild()
  {
    if (spline.isNull())
      return;
    if (control)
    {
      OdGeDoubleArray weights;
      spline->setNurbsData(3, false, closed, false, points, knotsFor(int(points.size())), weights, 1e-10, 1e-10);
      return;
    }
    // A spline needs two distinct fit points; until then it shows nothing.
    OdGePoint3dArray fit;
    for (const OdGePoint3d& p : points)
      if (fit.isEmpty() || !fit.last().isEqualTo(p))
        fit.append(p);
    if (fit.size() >= 2)
      spline->setFitData(fit, 3, 0.0, startTangent, endTangent);
  }
};

class SplineTracker : public OdEdPointDefTracker
{
public:
  explicit SplineTracker(SplineState& state) : m_state(state) {}
  int addDrawables(OdGsView*) override { return 1; }
  void removeDrawables(OdGsView*) override {}
  OdGePoint3d basePoint() const override { return OdGePoint3d::kOrigin; }
  void setValue(const OdGePoint3d& point) override
  {
    OdGePoint3dArray& p = m_state.points;
    // Never below index 0: with one point there is nothing to move yet.
    if (p.size() < 2)
      return;
    if (!m_state.control && p[p.size() - 2].isEqualTo(point))
      return;
    p[p.size() - 1] = point;
    if (!m_state.control && p.size() > 1)
    {
      const OdGeVector3d a = p[1] - p[0], b = point - p[p.size() - 2];
      m_state.startTangent = a.length() > 1e-12 ? a.normal() : OdGeVector3d();
      m_state.endTangent = b.length() > 1e-12 ? b.normal() : OdGeVector3d();
    }
    m_state.rebuild();
    notifyView();
  }

private:
  void notifyView()
  {
    OdDbDatabase* db = m_state.spline.isNull() ? nullptr : m_state.spline->database();
    IkvnViewSystem* views = getViewSystem();
    IkvnView* view = views && db ? views->viewOf(db) : nullptr;
    if (OdGsModel* model = view ? view->graphicsModel(false) : nullptr)
      model->onModified(m_state.spline.get(), static_cast<OdDbStub*>(nullptr));
  }
  SplineState& m_state;
};

void closeFit(SplineState& s)
{
  OdGePoint3dArray& p = s.points;
  p[p.size() - 1] = p[0];
  const OdGeVector3d a = p[1] - p[0];
  const OdGeVector3d b = p[p.size() - 1] - p[p.size() - 2];
  OdGeVector3d tangent;
  const OdGeVector3d axis = b.crossProduct(a);
  if (axis.length() <= 1e-12 || a.length() <= 1e-12)
    // Parallel chords: the chord's own direction.
    tangent = a.length() > 1e-12 ? a.normal() : b.normal();
  else
  {
    const double t = a.angleTo(b);
    OdGeVector3d turned = a.normal();
    turned.rotateBy(M_PI - t / 2, axis.normal());
    tangent = -turned;
  }
  s.startTangent = s.endTangent = tangent;
  s.closed = true;
}

// The two end poles become one point halfway between the second and the
// second-to-last pole: the curve closes with a smooth joint.
void closeControl(SplineState& s)
{
  OdGePoint3dArray& p = s.points;
  const OdGePoint3d joint = p[1] + (p[p.size() - 2] - p[1]) / 2;
  p[0] = joint;
  p[p.size() - 1] = joint;
  s.closed = true;
}

void createSpline(SplineState& s, OdDbDatabase* db, const OdGePoint3d& first, bool control)
{
  if (!OdDbSpline::desc())
    throw OdError(eNotInitializedYet, OD_T("OdDbOdDbSplineis not loaded"));
  s.spline = OdDbSpline::createObject();
  s.spline->setDatabaseDefaults(db, false);
  s.control = control;
  s.closed = false;
  s.points.clear();
  s.startTangent = s.endTangent = OdGeVector3d();
  const int n = control ? 4 : 2;
  for (int i = 0; i < n; ++i)
    s.points.append(first);
  s.rebuild();
}

} // namespace

void _spline_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* ctx = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (!ctx)
    throw OdError_NotThatKindOfClass(pCmdCtx ? pCmdCtx->isA() : nullptr, OdDbCommandContext::desc());
  OdDbDatabase* db = ctx->database();
  OdDbUserIO* io = ctx->dbUserIO();
  OdDbObjectPtr spaceObject = kvnDbCoreModule::activeBlockTableRecord(db).safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(spaceObject);
  if (space.isNull())
    throw OdError_NotThatKindOfClass(spaceObject->isA(), OdDbBlockTableRecord::desc());

  SplineState s;
  OdStaticRxObject<SplineTracker> tracker(s);
  OdGePoint3d first = io->getPoint(tr("Specify first point:"), 0, nullptr, OdString(), nullptr);
  createSpline(s, db, first, false);
  OdGePoint3d current = first;
  bool done = false;
  int picks = 0;
  while (!done)
  {
    const int count = int(s.points.size());
    OdString prompt = tr("Specify next point or [Finish/Undo/Reverse]:");
    OdString keywords = tr("Finish Undo Reverse ");
    OdString extra = OdString(OD_T("/")) + (s.control ? tr("FitPoints") : tr("ControlPoints"));
    keywords += s.control ? tr(" FitPoints") : tr(" ControlPoints");
    if (count > 2)
    {
      extra += OdString(OD_T("/")) + tr("Close");
      keywords += tr(" Close");
    }
    prompt = prompt.left(prompt.getLength() - 2) + extra + prompt.right(2);
    const OdGePoint3d last = io->getLastPoint();
    bool addPoint = false;
    try
    {
      const OdGePoint3d p = io->getPoint(prompt, int(0x80000004), &first, keywords, &tracker);
      if (near(p, first))
      {
        current = first;
        done = true;
        addPoint = true;
      }
      else if (near(p, last))
      {
        done = true;
        s.points.removeLast();
        s.rebuild();
      }
      else
      {
        current = p;
        addPoint = true;
      }
    }
    catch (const OdEdKeyword& kw)
    {
      const OdString& k = kw.keyword();
      if (k == tr("Close"))
      {
        current = first;
        done = true;
        s.closed = true;
        addPoint = true;
      }
      else if (k == tr("Finish"))
      {
        done = true;
        s.points.removeLast();
        s.rebuild();
      }
      else if (k == tr("Undo"))
      {
        if (count < 3)
          throw OdEdCancel();
        s.points.removeLast();
        s.rebuild();
        io->setLastPoint(s.points.last());
        continue;
      }
      else if (k == tr("Reverse"))
      {
        s.points.removeLast();
        std::reverse(s.points.begin(), s.points.end());
        first = s.points.first();
        current = s.points.last();
        s.points.append(current);
        s.rebuild();
        io->setLastPoint(current);
        continue;
      }
      else if (k == tr("FitPoints") || k == tr("ControlPoints"))
      {
        const bool control = k == tr("ControlPoints");
        if (control != s.control)
        {
          if (picks == 0)
            createSpline(s, db, first, control);
          else
          {
            s.control = control;
            s.spline->setType(control ? OdDbSpline::kControlPoints : OdDbSpline::kFitPoints);
            s.rebuild();
          }
        }
        continue;
      }
      else
        addPoint = true;
    }
    if (!addPoint)
      continue;
    if (!s.control)
    {
      // Every answered point becomes a fit point, with or without a cursor move before it.
      s.points[s.points.size() - 1] = current;
      if (done)
      {
        if (s.closed)
          closeFit(s);
      }
      else
        s.points.append(current);
    }
    else if (!done)
    {
      const unsigned t = s.points.size();
      if (picks == 0)
      {
        s.points[t - 3] = first + (current - first) / 2;
        s.points[t - 2] = current;
        s.points[t - 1] = first;
      }
      else
      {
        s.points[t - 1] = current;
        s.points.append(current);
      }
    }
    else
    {
      if (picks < 3 && s.closed && s.points.size() > 2)
      {
        s.points.removeAt(1);
        s.points[s.points.size() - 1] = current;
        closeControl(s);
      }
      else
      {
        s.points[s.points.size() - 1] = current;
        if (s.closed)
          closeControl(s);
      }
    }
    s.rebuild();
    io->setLastPoint(current);
    ++picks;
  }
  if (s.points.size() < 2)
    return;
  s.rebuild();
  const OdDbObjectId id = space->appendOdDbEntity(s.spline);
  // The console's caller learns whether the spline went into the drawing.
  if (IkvnCommandContext* console = IkvnCommandContext::from(pCmdCtx))
    console->setCommandResult(OdVariant(id.isValid()));
}
