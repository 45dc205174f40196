#include "kvnPolygonSelection.h"

#include "kvnSelectionCommandFrame.h"

#include "IkvnConsole.h"
#include "kvnSelectionAlgos.h"
#include "kvnSelectionHandOver.h"
#include "kvnTraversals.h"

#include "OdAbstractViewPE.h"
#include "OdDbAbstractViewportData.h"
#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdGeMatrix3d.h"

#include <QSet>

namespace kvn {
namespace selection {

using namespace kvn::utils::db;

namespace {

struct SelectMethod
{
  OdDbVisualSelection::Mode mode;
  bool inverse;
};

const SelectMethod kSelectMethods[] = {
    {OdDbVisualSelection::kWPoly, false}, // "Inside Polygon"
    {OdDbVisualSelection::kCPoly, true},  // "Ouside Polygon"
    {OdDbVisualSelection::kCPoly, false}, // "Inside Polygon and Intersections"
    {OdDbVisualSelection::kWPoly, true},  // "Outside Polygon and Intersections"
    {OdDbVisualSelection::kFence, false}, // "Intersections"
};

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
  InverseSelectionIdsAlgo algo(result.get(), std::move(ids));
  if (!traverseModelSpace(step.db, &algo, OdDb::kForRead))
    return OdDbSelectionSetPtr();
  return result;
}

void handOver(OdDbSelectionSet* result, IkvnConsole* console, OdDbDatabase* pDb)
{
  showSelectionChange(false);
  console->clearSelection(pDb);
  commitSelection(result, console, true, pDb);
}

} // namespace

OdDbSelectionSetPtr polygonQuery(OdDbDatabase* pDb, const OdGePoint3dArray& points, OdDbVisualSelection::Mode mode)
{
  OdDbSelectionSetPtr found = OdDbSelectionSet::select(pDb->activeViewportId(), int(points.size()),
                                                       points.getPtr(), mode, OdDbVisualSelection::kDisableSubents);
  return found.isNull() ? OdDbSelectionSet::createObject(pDb) : found;
}

void applyPolygonSelection(const PolygonStep<SelectByPolygonDialogData>& step)
{
  const OdInt32 position = step.options.selectionType;
  if (step.polygon.size() <= 2 || !step.db || !step.console || position < 0 || position > 4)
    return;
  const SelectMethod& method = kSelectMethods[position];
  OdDbSelectionSetPtr result = polygonQuery(step.db, step.polygon, method.mode);
  if (method.inverse)
    result = outsideOf(step, result.get());
  else if (step.options.appendToCurrentSelection && result->numEntities() > 0)
    result->append(step.workingSet);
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
  OdDbSelectionSetPtr kept = OdDbSelectionSet::createObject(step.db);
  kept->append(step.workingSet);
  kept->remove(query.get());
  handOver(kept.get(), step.console, step.db);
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
  const OdGeVector3d z = dir.isZeroLength() ? OdGeVector3d::kZAxis : dir.normal();
  const OdGeVector3d up = pe->upVector(viewport);
  OdGeVector3d y = up - z * up.dotProduct(z);
  y = y.isZeroLength() ? z.perpVector().normal() : y.normal();
  OdGeMatrix3d toWorld;
  toWorld.setCoordSystem(pe->target(viewport), y.crossProduct(z), y, z);
  toEye = toWorld.inverse();
  return true;
}

} // namespace selection
} // namespace kvn
