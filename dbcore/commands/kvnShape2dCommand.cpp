// "shape2d": rectangles by two corners and a height.
#include "kvnShape2dCommand.h"

#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "kvnInsertCommandSet.h"
#include "kvnDbCoreDrawing.h"
#include "kvnKeywordPrompt.h"
#include "kvnLawnCommands.h"
#include "kvnToolBarCommandManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdGeLineSeg3d.h"
#include "OdGsView.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

namespace
{
OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("shape2d", text));
}

// A vector of almost no length is returned as it is instead of being divided by zero, so the
// result may be shorter than 1 and callers that need a direction must check.
OdGeVector3d unit(const OdGeVector3d& v)
{
  const double l = v.length();
  return l > 1e-12 ? v / l : v;
}

// Compares each axis by itself, not the distance: points 0.0009 apart in both x and y are still
// taken as one, while 0.002 along a single axis makes them different.
bool near(const OdGePoint3d& a, const OdGePoint3d& b)
{
  return std::fabs(a.x - b.x) < RectActivity::kMinimum && std::fabs(a.y - b.y) < RectActivity::kMinimum
         && std::fabs(a.z - b.z) < RectActivity::kMinimum;
}
} // namespace

// The entity is remembered so that removeDrawables() erases exactly the one that was added, even
// if the activity should hand out another later. With fewer than two corners there may be none,
// and nothing is added.
int kvn2DRectTracker::addDrawables(OdGsView* view)
{
  m_drawable = m_activity->previewEntity();
  if (view && m_drawable)
    view->add(m_drawable, nullptr);
  return 1;
}

void kvn2DRectTracker::removeDrawables(OdGsView* view)
{
  if (view && m_drawable)
    view->erase(m_drawable);
  m_drawable = nullptr;
}

// The tracker gets a pointer to this object before the plane and the normal are set, which works
// because it only stores it. For the same reason an activity must stay where it was made: a copy's
// tracker would still point to the first one.
RectActivity::RectActivity(kvnDb2DRectPtr rect, OdDbDatabase* database)
  : m_rect(rect), m_database(database), m_tracker(this)
{
  // The plane of the current UCS, for the points and the preview alike.
  OdGePoint3d origin;
  // Without a database the plane is the world XY plane through the origin.
  OdGeVector3d x = OdGeVector3d::kXAxis, y = OdGeVector3d::kYAxis;
  if (database)
  {
    origin = database->getUCSORG();
    x = unit(database->getUCSXDIR());
    y = unit(database->getUCSYDIR());
  }
  m_plane = OdGePlane(origin, x, y);
  m_normal = kvnDbCoreDrawing::ucsNormal(database);
}

OdGePoint3d RectActivity::project(const OdGePoint3d& p) const { return m_plane.closestPointTo(p); }

// Needs two corners. With (0,0,0) and (4,0,0), a normal along Z and a height of 3, the cross
// product points along +Y and the result is (4,3,0); a height of -3 gives (4,-3,0).
OdGePoint3d RectActivity::pointAtHeight(double height) const
{
  return m_points[1] + height * unit(m_normal.crossProduct(m_points[1] - m_points[0]));
}

// Only the count goes down. The old point stays in the array until addPoint() overwrites it, so
// entries at or beyond m_count mean nothing.
void RectActivity::undo()
{
  if (m_count > 0)
    --m_count;
}

bool RectActivity::addPoint(const OdGePoint3d& point, bool& done)
{
  done = false;
  const OdGePoint3d p = project(point);
  // Compared after the projection, so two points that differ only in their height above the plane
  // count as the same.
  if (m_count > 0 && near(p, m_points[m_count - 1]))
    return false;
  if (m_count == 0)
  {
    m_points[m_count++] = p;
    return true;
  }
  if (m_count == 1)
  {
    m_points[m_count++] = p;
    return true;
  }
  // The third point only sets the height: its part along the first edge is taken away. With q0 =
  // (0,0), q1 = (4,0) and p = (1,3), the part along the edge is 1, h is (0,3) and the rectangle
  // measures 4 by 3.
  const OdGePoint3d q0 = project(m_points[0]), q1 = project(m_points[1]);
  const OdGeVector3d d = q1 - q0;
  const OdGeVector3d u = unit(d);
  const OdGeVector3d offset = p - q0;
  const OdGeVector3d h = offset - u * offset.dotProduct(u);
  // A third point on the first edge's line would give no rectangle.
  if (h.length() < kMinimum)
    return false;
  m_points[m_count++] = p;
  const OdGePoint2d origin = m_plane.paramOf(q0);
  // paramOf() gives positions, not directions. Subtracting the parameters of the plane's own point
  // from those of the point moved by a unit vector leaves that vector in the plane's 2D axes.
  const OdGePoint2d base = m_plane.paramOf(m_plane.pointOnPlane());
  const OdGePoint2d xEnd = m_plane.paramOf(m_plane.pointOnPlane() + u);
  const OdGePoint2d yEnd = m_plane.paramOf(m_plane.pointOnPlane() + unit(h));
  if (!m_rect->construct(origin, xEnd - base, yEnd - base, d.length(), h.length(), m_plane))
  {
    // The refused third point is taken back, so the count is 2 again and the user can give
    // another.
    --m_count;
    return false;
  }
  done = true;
  return true;
}

bool RectActivity::previewNormal(OdGeVector3d& normal)
{
  normal = m_normal;
  if (m_count >= 3)
  {
    const OdGeVector3d u = unit(m_points[1] - m_points[0]);
    const OdGeVector3d m = unit(u.crossProduct(unit(m_points[2] - m_points[0])));
    // unit() gives a length of 1, or almost 0 when the three points lie on one line, so 0.5 tells
    // the two apart and the UCS normal stays for the second.
    if (m.length() > 0.5)
      normal = m;
  }
  return true;
}

OdDbEntity* RectActivity::previewEntity()
{
  // The tracker asks for the entity before the cursor has moved. The cross product with the normal
  // is as long as the edge, so the preview starts as a square on the first edge.
  if (m_previewEntity.isNull() && m_count >= 2)
    updatePreview(m_points[1] + m_normal.crossProduct(m_points[1] - m_points[0]));
  return m_previewEntity.get();
}

void RectActivity::updatePreview(const OdGePoint3d& cursor)
{
  if (m_count == 0)
    return;
  // The cursor fills the next open corner in a copy only, so moving it never changes the points
  // the user has given.
  OdGePoint3d pts[3] = {m_points[0], m_points[1], m_points[2]};
  if (m_count < 3)
    pts[m_count] = cursor;
  OdGeCompositeCurve3d::CurvePtrArray pieces;
  const OdGePoint3d q0 = project(pts[0]), q1 = project(pts[1]);
  if (m_count == 1)
    pieces.append(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(q0, q1)));
  else
  {
    const OdGePoint3d q2 = project(pts[2]);
    const OdGeVector3d u = unit(q1 - q0);
    // The same reduction to a height as in addPoint(), so the preview shows the rectangle a click
    // would make.
    const OdGeVector3d h = (q2 - q0) - u * (q2 - q0).dotProduct(u);
    const OdGePoint3d corners[] = {q0, q1, q1 + h, q0 + h, q0};
    // With the cursor on the line of the first edge h is zero and two sides have no length; they
    // are left out of the curve.
    for (int i = 0; i < 4; ++i)
      if (!corners[i].isEqualTo(corners[i + 1]))
        pieces.append(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(corners[i], corners[i + 1])));
  }
  if (pieces.isEmpty())
    return;
  m_preview = new OdGeCompositeCurve3d(pieces);
  if (m_previewEntity.isNull())
  {
    m_previewEntity = kvnDbCompositeCurve::createObject();
    if (m_database)
      m_previewEntity->setDatabaseDefaults(m_database);
  }
  OdGeVector3d normal = m_normal;
  m_previewEntity->setGeCurve(m_preview.get(), &normal);
}

void _shape2d_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = OdDbDatabase::cast(pCmdCtx->baseDatabase()).get();
  OdEdUserIO* io = pCmdCtx->userIO();
  if (!db || !io)
    return;
  kvnOdDbSplineStaticEx::ToolBarInsertMode mode = kvnOdDbSplineStaticEx::InsertSingle;
  std::unique_ptr<kvnToolBarCommandManager> toolbar;
  if (getConsole())
    toolbar.reset(new kvnToolBarCommandManager(pCmdCtx, nullptr, mode, false));
  const OdString exitWord = tr("Exit"), heightWord = tr("Height"), undoWord = tr("Undo");
  const KeywordPrompt first(tr("Rect") + OD_T(" ") + exitWord);
  try
  {
    if (io->getKeyword(first.promptText(), first.keywordList(), -1, 0) == first.indexOf(exitWord))
    {
      kvnLawnShapeCommandEnded(false);
      return;
    }
  }
  catch (const OdEdCancel&)
  {
    // Esc ends the command (and any macro that ran it).
    kvnLawnShapeCommandEnded(true);
    return;
  }
  catch (const OdEdKeyword&)
  {
  }
  const KeywordPrompt pointWords(heightWord + OD_T(" ") + undoWord + OD_T(" ") + exitWord);
  for (;;)
  {
    OdDbBlockTableRecordPtr space = kvnDbCoreDrawing::activeBlockTableRecord(db).safeOpenObject(OdDb::kForWrite);
    kvnDb2DRectPtr rect = kvnDb2DRect::cast(pCmdCtx->arbitraryData(OD_T("ShapeObject")));
    // Cleared as soon as it is taken, so a rectangle handed in through the context is used for one
    // round only.
    pCmdCtx->setArbitraryData(OD_T("ShapeObject"), nullptr);
    if (rect.isNull())
      rect = kvnDb2DRect::createObject();
    rect->setDatabaseDefaults(db);
    rect->setType("rect");
    // The activity fills this same rect object, which joins the drawing only once it is complete.
    // Leaving by Exit or Esc before that adds nothing.
    RectActivity activity(rect, db);
    bool heightInput = false, done = false;
    while (!done)
    {
      try
      {
        if (IkvnPropSystem* props = kvnFindService<IkvnPropSystem>())
          props->refreshPalette(db);
        if (heightInput)
        {
          const double h = io->getReal(OdString(), 0, 0.0, pointWords.keywordList());
          // The sign is free, as it picks the side of the edge; only heights too close to zero are
          // asked for again.
          if (std::fabs(h) < RectActivity::kMinimum)
          {
            io->putString(tr("The height must be at least 0.001."));
            continue;
          }
          activity.addPoint(activity.pointAtHeight(h), done);
          continue;
        }
        const unsigned n = activity.count();
        OdGePoint3d last;
        if (n >= 1)
        {
          last = activity.point(n - 1);
          // Makes the last corner the reference for input relative to the last point.
          if (OdDbUserIO* dbIo = OdDbUserIO::cast(io).get())
            dbIo->setLastPoint(last);
        }
        const int options = n == 1 ? int(0x80000004) : int(0x80000000);
        const OdGePoint3d p = io->getPoint(OdString(), options, n >= 1 ? &last : nullptr, pointWords.keywordList(),
                                           n == 2 ? &activity.tracker() : nullptr);
        // The result needs no check: an ignored point leaves the count and done as they were, so
        // the loop asks for the same corner again.
        activity.addPoint(p, done);
      }
      catch (const OdEdKeyword& keyword)
      {
        if (keyword.keyword() == heightWord)
        {
          // A height has a meaning only once the first edge is known; earlier the keyword is
          // ignored and the point is asked for again.
          if (activity.count() == 2)
            heightInput = true;
        }
        else if (keyword.keyword() == undoWord)
        {
          // During height input this takes back the second corner as well, so the prompt has to
          // return to points.
          activity.undo();
          heightInput = false;
        }
        else if (keyword.keyword() == exitWord)
        {
          kvnLawnShapeCommandEnded(false);
          return;
        }
      }
      catch (const OdEdCancel&)
      {
        kvnLawnShapeCommandEnded(true);
        return;
      }
    }
    space->appendOdDbEntity(rect);
    if (IkvnConsole* console = getConsole())
      console->setCommandResult(rect->objectId().isValid() ? OD_T("1") : OD_T("0"));
    rect->downgradeOpen();
    if (mode != kvnOdDbSplineStaticEx::InsertMulti)
    {
      kvnLawnShapeCommandEnded(false);
      return;
    }
  }
}
