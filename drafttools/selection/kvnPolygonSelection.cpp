/*
 * Turns a polygon, a closed curve's outline or a two-corner box into changes of the console's
 * selection, and sorts selected entities by class. The ask functions collect points or a sample
 * class from the user; the apply functions query the drawing's active viewport through
 * polygonQuery, combine the hits with the working set and commit the outcome. Where the console is
 * cleared first, the outcome must already stand in a separate set.
 */
#include "kvnPolygonSelection.h"

#include "kvnSelectionCommandFrame.h"

#include "IkvnConsole.h"
#include "kvnSelectionAlgos.h"
#include "kvnSelectionHandOver.h"
#include "kvnTraversals.h"

#include "GraphTrackerBase.h"
#include "kvnOCTools.h"
#include "kvnPolygonSelectionTrackers.h"

#include "OdAbstractViewPE.h"
#include "OdDbAbstractViewportData.h"
#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdEdUserIO.h"
#include "OdGeMatrix3d.h"
#include "OdGeCurve3d.h"

#include <QSet>

namespace kvn {
namespace selection {

using namespace kvn::utils::db;

namespace {

// A query mode, and whether the result is what the query found or what it did not find.
struct SelectMethod
{
  OdDbVisualSelection::Mode mode;
  bool inverse;
};

// Indexed by the dialog's selectionType, so the order must match the dialog. The outside rows
// invert the opposite query: an entity crossing the border is found by kCPoly, so inverting that
// drops it (row 1), while kWPoly misses it, so inverting that keeps it (row 3).
const SelectMethod kSelectMethods[] = {
    {OdDbVisualSelection::kWPoly, false}, // "Inside Polygon"
    {OdDbVisualSelection::kCPoly, true},  // "Ouside Polygon"
    {OdDbVisualSelection::kCPoly, false}, // "Inside Polygon and Intersections"
    {OdDbVisualSelection::kWPoly, true},  // "Outside Polygon and Intersections"
    {OdDbVisualSelection::kFence, false}, // "Intersections"
};

// Indexed by selectionType 0 to 2 of the unselect dialog; there are no inverted choices here.
const OdDbVisualSelection::Mode kUnselectModes[] = {OdDbVisualSelection::kWPoly, OdDbVisualSelection::kCPoly,
                                                    OdDbVisualSelection::kFence};

// The visible model-space entities not in the query, added to the entities
// selected before, in a new set: the console empties its working set in
// place when it is cleared. Null when model space cannot be walked.
OdDbSelectionSetPtr outsideOf(const PolygonStep<SelectByPolygonDialogData>& step, const OdDbSelectionSet* query)
{
  OdDbSelectionSetPtr result = OdDbSelectionSet::createObject(step.db);
  result->append(step.workingSet);
  QSet<OdDbStub*> ids;
  ids.reserve(int(query->numEntities()));
  for (const OdDbObjectId& id : query->objectIdArray())
    ids.insert(id);
  // The algorithm fills the result through a raw pointer, so the result must outlive the
  // traversal. The id set is moved in and must not be used afterwards.
  InverseSelectionIdsAlgo algo(result.get(), std::move(ids));
  if (!traverseModelSpace(step.db, &algo, OdDb::kForRead))
    return OdDbSelectionSetPtr();
  return result;
}

// The result must not be the console's own working set, because clearSelection runs before the
// commit reads it.
void handOver(OdDbSelectionSet* result, IkvnConsole* console, OdDbDatabase* pDb)
{
  showSelectionChange(false);
  console->clearSelection(pDb);
  commitSelection(result, console, true, pDb);
}

} // namespace

// A null answer from select becomes an empty set, so callers can ask for numEntities without a
// null check.
OdDbSelectionSetPtr polygonQuery(OdDbDatabase* pDb, const OdGePoint3dArray& points, OdDbVisualSelection::Mode mode)
{
  OdDbSelectionSetPtr found = OdDbSelectionSet::select(pDb->activeViewportId(), int(points.size()),
                                                       points.getPtr(), mode, OdDbVisualSelection::kDisableSubents);
  return found.isNull() ? OdDbSelectionSet::createObject(pDb) : found;
}

void applyPolygonSelection(const PolygonStep<SelectByPolygonDialogData>& step)
{
  const OdInt32 position = step.options.selectionType;
  // Three points are the least that enclose an area, and the position check keeps the table index
  // between 0 and 4.
  if (step.polygon.size() <= 2 || !step.db || !step.console || position < 0 || position > 4)
    return;
  const SelectMethod& method = kSelectMethods[position];
  OdDbSelectionSetPtr result = polygonQuery(step.db, step.polygon, method.mode);
  // The inverse branch has already merged the working set, so appendToCurrentSelection matters
  // just for the direct methods. There the append waits for at least one hit; otherwise the old
  // selection would hide an empty query from the check below.
  if (method.inverse)
    result = outsideOf(step, result.get());
  else if (step.options.appendToCurrentSelection && result->numEntities() > 0)
    result->append(step.workingSet);
  // Returning before handOver leaves the present selection as it was when nothing was found or
  // model space could not be walked.
  if (result.isNull() || result->numEntities() == 0)
    return;
  handOver(result.get(), step.console, step.db);
}

void applyPolygonUnselection(const PolygonStep<UnselectByPolygonDialogData>& step)
{
  const OdInt32 position = step.options.selectionType;
  if (step.polygon.size() <= 2 || !step.db || !step.console || position < 0 || position > 2)
    return;
  OdDbSelectionSetPtr query = polygonQuery(step.db, step.polygon, kUnselectModes[position]);
  if (query->numEntities() == 0)
    return;
  // Subtracts from a copy: with A, B and C selected and B found, A and C are handed over. The copy
  // may end up empty, and it is still handed over, which clears the selection.
  OdDbSelectionSetPtr kept = OdDbSelectionSet::createObject(step.db);
  kept->append(step.workingSet);
  kept->remove(query.get());
  handOver(kept.get(), step.console, step.db);
}

namespace {

// Null when there is no view system or it has no view for this drawing.
OdGsView* graphicsViewOf(OdDbDatabase* pDb)
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views ? views->viewOfDatabase(pDb, 0, 0, false) : nullptr;
  return view ? view->graphicsView() : nullptr;
}

} // namespace

// Returns true on Done or empty input and false on Exit; points gathered so far stay in the array
// either way. True does not promise three points, so the size check in the apply functions is
// still needed.
bool askPolygonPoints(OdDbUserIO* io, OdGePoint3dArray& points)
{
  // The same translated strings are offered in the prompt and compared in the handler, so the
  // match holds in any language.
  const OdString exitKeyword = tr("Exit");
  const OdString doneKeyword = tr("Done");
  for (;;)
  {
    // A new tracker is made each round from the points collected so far; the first round has none
    // and passes null.
    OdSmartPtr<kvn::utils::selection::tracker::CADPolygonSelectionTracker> band =
        kvn::utils::selection::tracker::CADPolygonSelectionTracker::create(points.isEmpty() ? nullptr : &points);
    try
    {
      // If getPoint throws, append is not reached and the array is unchanged. The base point is
      // the first vertex, not the latest one.
      points.append(io->getPoint(tr("Add point to selection polygon [Exit/Done]"), OdEd::kInpThrowEmpty,
                                 points.isEmpty() ? nullptr : &points.first(), exitKeyword + L' ' + doneKeyword,
                                 band));
    }
    catch (const OdEdKeyword& keyword)
    {
      if (keyword.keyword() == exitKeyword)
        return false;
      if (keyword.keyword() == doneKeyword)
        return true;
    }
    catch (const OdEdEmptyInput&)
    {
      return true;
    }
    catch (const OdEdOtherInput&)
    {
    }
  }
}

// Asks again until the pick yields a closed curve; empty or other input ends the loop with false.
bool askCurvePoints(OdDbUserIO* io, OdGePoint3dArray& points)
{
  OdDbCurvePtr curve;
  while (curve.isNull())
  {
    OdDbSelectionSetPtr picked;
    try
    {
      picked = io->select(tr("Select a closed curve: [Exit]"), OdEd::kSelSingleEntity, nullptr, tr("Exit"));
    }
    catch (const OdEdEmptyInput&)
    {
      return false;
    }
    catch (const OdEdOtherInput&)
    {
      return false;
    }
    curve = lastClosedCurve(picked.get());
  }
  // The curve is converted to a geometric curve and then to a polyline, whose points are the
  // result; a failed first conversion returns false.
  OdSharedPtr<OdGeCurve3d> geCurve = kvnOCTools::odDbCurveToGeCurve(curve.get(), 1e-6);
  if (geCurve.isNull())
    return false;
  kvnOCTools::ocCurveToPolyline(kvnOCTools::convertToGeomCurve(geCurve.get()), points, 0.08726646259971647);
  return true;
}

// Builds a rectangle aligned with the screen axes, not the world axes, from two picked points.
// Nothing is caught here, so whatever getPoint throws, keywords included, reaches the caller.
bool askBoxCorners(OdDbUserIO* io, OdDbDatabase* pDb, const OdString& secondKeywords, OdGePoint3dArray& corners,
                   bool& window)
{
  OdGePoint3d first = io->getPoint(tr("First point: [Exit]"), OdEd::kInpDefault, nullptr, tr("Exit"));
  OdGePoint3d second;
  for (;;)
  {
    OdSmartPtr<kvn::utils::selection::tracker::CADFenceSelectionTracker> fence =
        kvn::utils::selection::tracker::createFenceTracker(first, graphicsViewOf(pDb), 3, 6, 0.25);
    second = io->getPoint(tr("Second point: [Exit]"), OdEd::kInpDefault, &first, secondKeywords, fence);
    // A second point equal to the first would give a box of no size, so it is asked for again.
    if (!second.isEqualTo(first))
      break;
  }
  OdGeMatrix3d toEye;
  if (!viewportEyeMatrix(pDb, toEye))
    return false;
  // In eye coordinates x and y run along the screen. Picks at eye (8,1) and (2,5) give left 2,
  // right 8, bottom 1 and top 5.
  const OdGePoint3d a = toEye * first;
  const OdGePoint3d b = toEye * second;
  const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const double bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
  const OdGeMatrix3d toWorld = toEye.inverse();
  corners.resize(4);
  // The corners follow the outline, here (8,5), (2,5), (2,1), (8,1); another order could make the
  // polygon cross itself. Depth is set to 0 in eye space before going back to world.
  corners[0] = toWorld * OdGePoint3d(right, top, 0);
  corners[1] = toWorld * OdGePoint3d(left, top, 0);
  corners[2] = toWorld * OdGePoint3d(left, bottom, 0);
  corners[3] = toWorld * OdGePoint3d(right, bottom, 0);
  // Dragging to the right means window, anything else crossing: from x 8 to x 2 gives false, and
  // so does equal x.
  window = b.x > a.x;
  return true;
}

void applyBoxSelection(OdDbDatabase* pDb, IkvnConsole* console, OdDbSelectionSet* workingSet,
                       const OdGePoint3dArray& corners, bool window, bool unselect)
{
  OdDbSelectionSetPtr found =
      polygonQuery(pDb, corners, window ? OdDbVisualSelection::kWPoly : OdDbVisualSelection::kCPoly);
  if (!unselect)
  {
    // Selecting grows the working set in place and commits that same set, so the console must not
    // be cleared on this path.
    workingSet->append(found.get());
    commitSelection(workingSet, console, true, pDb);
    return;
  }
  showSelectionChange(false);
  // The remaining entities are copied out before clearSelection, which would otherwise empty the
  // set they are read from.
  OdDbSelectionSetPtr kept = OdDbSelectionSet::createObject(pDb);
  kept->append(workingSet);
  kept->remove(found.get());
  console->clearSelection(pDb);
  commitSelection(kept.get(), console, true, pDb);
}

// Returns the sample's run-time class, or null unless exactly one valid, unerased entity was
// picked. Exceptions from select pass to the caller.
OdRxClass* askSampleClass(OdDbUserIO* io, OdDbDatabase* pDb, const OdString& prompt, const OdString& keywords)
{
  OdDbSelectionSetPtr none = OdDbSelectionSet::createObject(pDb);
  OdDbSelectionSetPtr picked = io->select(prompt, OdEd::kSelSingleEntity, none.get(), keywords);
  if (picked.isNull() || picked->numEntities() != 1)
    return nullptr;
  const OdDbObjectId id = picked->objectIdArray().first();
  if (!id.isValid() || id.isErased())
    return nullptr;
  OdDbEntityPtr sample = OdDbEntity::cast(id.openObject());
  return sample.isNull() ? nullptr : sample->isA();
}

OdDbSelectionSetPtr membersNotOfClass(const OdDbSelectionSet* set, OdDbDatabase* pDb, const OdRxClass* cls)
{
  OdDbSelectionSetPtr kept = OdDbSelectionSet::createObject(pDb);
  for (const OdDbObjectId& id : entityIdsOf(set))
  {
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject());
    // Compares exact classes, so an entity of a class derived from cls is kept. Ids that do not
    // open as an entity are dropped.
    if (!entity.isNull() && entity->isA() != cls)
      kept->append(id);
  }
  return kept;
}

// The last curve of the set when it is closed; null otherwise (members that
// are not curves change nothing).
OdDbCurvePtr lastClosedCurve(const OdDbSelectionSet* set)
{
  OdDbCurvePtr held;
  if (!set)
    return held;
  for (const OdDbObjectId& id : set->objectIdArray())
  {
    if (!id.isValid() || id.isErased())
      continue;
    OdDbCurvePtr curve = OdDbCurve::cast(id.openObject());
    if (curve.isNull())
      continue;
    // A later open curve cancels an earlier closed one: a circle followed by an open line gives
    // null, while a circle followed by a text gives the circle.
    held = curve->isClosed() ? curve : OdDbCurvePtr();
  }
  return held;
}

// The world-to-eye matrix of the drawing's active viewport: its view's when
// it has one, else made from the viewport's own view as the selection does.
bool viewportEyeMatrix(OdDbDatabase* pDb, OdGeMatrix3d& toEye)
{
  OdDbObjectPtr viewport = pDb->activeViewportId().openObject();
  if (viewport.isNull())
    return false;
  OdDbAbstractViewportDataPtr data = OdDbAbstractViewportData::cast(viewport);
  // A viewport object of the wrong kind throws, whereas a missing viewport or view extension
  // returns false.
  if (data.isNull())
    throw OdError_NotThatKindOfClass(viewport->isA(), OdDbAbstractViewportData::desc());
  if (OdGsView* view = data->gsView(viewport))
  {
    toEye = view->viewingMatrix();
    return true;
  }
  OdAbstractViewPEPtr pe = OdAbstractViewPE::cast(viewport);
  if (pe.isNull())
    return false;
  const OdGeVector3d dir = pe->direction(viewport);
  // A zero direction cannot be normalised, so the world Z axis takes its place.
  const OdGeVector3d z = dir.isZeroLength() ? OdGeVector3d::kZAxis : dir.normal();
  const OdGeVector3d up = pe->upVector(viewport);
  // Removes the part of up that lies along z, so the axes are perpendicular: z (0,0,1) and up
  // (0,1,1) give y (0,1,0) and x (1,0,0). If up is parallel to z nothing remains, and any
  // perpendicular serves.
  OdGeVector3d y = up - z * up.dotProduct(z);
  y = y.isZeroLength() ? z.perpVector().normal() : y.normal();
  OdGeMatrix3d toWorld;
  // This matrix maps eye to world with the target as origin, so its inverse is the one the caller
  // needs.
  toWorld.setCoordSystem(pe->target(viewport), y.crossProduct(z), y, z);
  toEye = toWorld.inverse();
  return true;
}

} // namespace selection
} // namespace kvn
