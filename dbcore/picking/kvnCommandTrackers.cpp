/*
 * Turns cursor points into live changes of a light or a hatch. For the hatch, each point becomes a
 * small device rectangle, the view reports what crosses it to a HoverSelectionReactor, and the id
 * of the first hit goes to bindCurve, which rebuilds the hatch loop. The light takes its point
 * from PickHelper instead and falls back to its plane. The hatch tracker picks on cursor moves
 * only between addDrawables and removeDrawables, which set and clear its view.
 */
#include "kvnCommandTrackers.h"
#include "PickHelper.h"

#include "IkvnPicking.h"
#include "IkvnConsole.h"

#include "OdDbAttribute.h"
#include "OdDbBlockReference.h"
#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdGeLine3d.h"
#include "OdGeMatrix3d.h"

#include <QDebug>

#include <cmath>
#include <vector>

const OdGeMatrix3d* HoverSelectionNodeGsPath::modelToWorldTransform() const { throw OdError(eNotApplicable); }

namespace {

// The chain of ids root first, the leaf last; null when none.
HoverSelectionNodeGsPath* chainOf(const std::vector<OdDbStub*>& leafFirst)
{
  // Walks the list backwards so each new node can take the one before as its parent: for {line,
  // insert} the insert is made first with no parent, then the line on top. The returned leaf owns
  // the whole chain, so deleting it frees every node.
  HoverSelectionNodeGsPath* node = nullptr;
  for (auto it = leafFirst.rbegin(); it != leafFirst.rend(); ++it)
    node = new HoverSelectionNodeGsPath(node, *it);
  return node;
}

bool isKindOf(OdDbStub* id, OdRxClass* wanted)
{
  if (!id)
    return false;
  OdDbObjectPtr object = OdDbObjectId(id).openObject();
  return !object.isNull() && object->isKindOf(wanted);
}

} // namespace

OdUInt32 HoverSelectionReactor::selected(const OdGiPathNode& pathNode, const OdGiViewport&)
{
  // kNotImplemented declines the path form of the callback, while kBreak below ends the selection
  // once a path is kept.
  if (!enabled)
    return kNotImplemented;
  if (m_path)
    return kBreak;
  const OdGiPathNode* start = &pathNode;
  // For a path attribute, reference, outer reference the chain starts at the reference, so
  // pickedId() gives the reference. The selection marker is still the one of the node that was
  // hit.
  if (start->parent() && isKindOf(start->persistentDrawableId(), OdDbAttribute::desc()) &&
      isKindOf(start->parent()->persistentDrawableId(), OdDbBlockReference::desc()))
    start = start->parent();
  std::vector<OdDbStub*> ids;
  for (const OdGiPathNode* node = start; node; node = node->parent())
    if (node->persistentDrawableId())
      ids.push_back(node->persistentDrawableId());
  // Nodes without a persistent id are skipped; a hit made only of such nodes keeps nothing and
  // lets the selection go on to the next.
  if (ids.empty())
    return kContinue;
  m_path = chainOf(ids);
  m_path->setSelectionMarker(pathNode.selectionMarker());
  return kBreak;
}

bool HoverSelectionReactor::selected(const OdGiDrawableDesc& drawableDesc)
{
  if (m_path)
    return true;
  std::vector<OdDbStub*> ids;
  for (const OdGiDrawableDesc* desc = &drawableDesc; desc; desc = desc->pParent)
    if (desc->persistId)
      ids.push_back(desc->persistId);
  if (ids.empty())
    return false;
  // This form has no marker to pass on, so the path keeps kNullSubentIndex.
  m_path = chainOf(ids);
  drawableDesc.nDrawableAttributes |= 0x20;
  return true;
}

OdDbObjectId HoverSelectionReactor::pickedId() const
{
  return m_path ? OdDbObjectId(m_path->persistentDrawableId()) : OdDbObjectId();
}

void kvnHoverPickRectangle(OdDbDatabase* fallbackDb, OdGsView* view, const OdGePoint3d& point,
                           OdGsDCPoint corners[2])
{
  OdDbDatabase* db = fallbackDb;
  if (IkvnConsole* console = getConsole())
    if (OdDbDatabase* current = dynamic_cast<OdDbDatabase*>(console->currentDatabase()))
      db = current;
  // Half the side of the box, 3 when there is no drawing or no host services to ask.
  long a = 3;
  if (db && db->appServices())
    a = long(OdInt16(db->appServices()->getPICKBOX()));
  const OdGePoint3d device = view->worldToDeviceMatrix() * point;
  // The cast cuts off fractions: device point (100.7, 50.2) with a PICKBOX of 3 gives the corners
  // (97, 47) and (103, 53).
  const long x = long(device.x), y = long(device.y);
  corners[0] = OdGsDCPoint(x - a, y - a);
  corners[1] = OdGsDCPoint(x + a, y + a);
}

OdDbObjectId kvnHoverPick(OdDbDatabase* fallbackDb, OdGsView* view, const OdGePoint3d& point)
{
  if (!view)
    return OdDbObjectId();
  OdGsDCPoint corners[2];
  kvnHoverPickRectangle(fallbackDb, view, point, corners);
  HoverSelectionReactor reactor;
  if (IkvnPicking* app = kvnFindService<IkvnPicking>())
    app->selectInView(view, corners, 2, &reactor, OdGsView::kCrossing);
  else
    view->select(corners, 2, &reactor, OdGsView::kCrossing);
  // The reactor and its path end with this call; only the id leaves it.
  return reactor.pickedId();
}

// ---- The light -----------------------------------------------------------------

kvnDbLightTracker::kvnDbLightTracker(OdDbLight* light, OdDbDatabase* db, OdGsView* view, const OdGePlane& workingPlane)
  : m_light(light), m_db(db), m_view(view), m_plane(workingPlane)
{
}

int kvnDbLightTracker::addDrawables(OdGsView* view)
{
  if (view)
    view->add(m_light, nullptr);
  return 1;
}

void kvnDbLightTracker::removeDrawables(OdGsView* view)
{
  if (view)
    view->erase(m_light);
}

void kvnDbLightTracker::setValue(const OdGePoint3d& point)
{
  OdGePoint3d at = point;
  if (!(m_db && m_view && PickHelper::getPointOnEntity(OdDbDatabasePtr(m_db), point, m_view, at, 5000)))
  {
    // Along the line of sight onto the drawing plane; straight down onto it
    // without a view.
    const OdGeVector3d sight = m_view ? m_view->target() - m_view->position() : m_plane.normal();
    // The line is unbounded, so a plane behind the point is hit too. With a zero sight vector or a
    // line parallel to the plane the raw point is used; either branch replaces what the failed
    // pick left in at.
    OdGePoint3d onPlane;
    if (!sight.isZeroLength() && m_plane.intersectWith(OdGeLine3d(point, sight), onPlane))
      at = onPlane;
    else
      at = point;
  }
  if (m_targetMode)
    m_light->setTargetLocation(at);
  else
    m_light->setPosition(at);
  // A light with a target takes its direction from it (setting one would
  // move the target); a target on the position keeps the last direction.
  const OdGePoint3d position = m_light->position(), target = m_light->targetLocation();
  if (!m_light->hasTarget() && !target.isEqualTo(position, OdGeContext::gTol))
    m_light->setLightDirection((target - position).normal());
}

// ---- The hatch -----------------------------------------------------------------

kvnHatchCurveTracker::kvnHatchCurveTracker(const OdDbObjectId& hatchId) : m_hatchId(hatchId) {}

kvnHatchCurveTracker::~kvnHatchCurveTracker() = default;

int kvnHatchCurveTracker::addDrawables(OdGsView* view)
{
  OdDbObjectPtr hatch = m_hatchId.openObject();
  if (view && !hatch.isNull())
    view->add(hatch, nullptr);
  m_view = view;
  return 1;
}

void kvnHatchCurveTracker::removeDrawables(OdGsView* view)
{
  OdDbObjectPtr hatch = m_hatchId.openObject();
  if (view && !hatch.isNull())
    view->erase(hatch);
  m_view = nullptr;
}

OdDbObjectId kvnHatchCurveTracker::curveId() const { return m_curve.isNull() ? OdDbObjectId() : m_curve->objectId(); }

bool kvnHatchCurveTracker::bindCurve(const OdDbObjectId& curveId)
{
  OdDbCurvePtr curve = OdDbCurve::cast(curveId.openObject());
  // Refusing the curve already bound spares a rebuild on each cursor move along it. These early
  // exits leave m_refused as it was.
  if (curve.isNull() || !curve->isClosed() || (!m_curve.isNull() && m_curve->objectId() == curveId))
    return false;
  OdDbHatchPtr hatch = OdDbHatch::cast(m_hatchId.openObject(OdDb::kForWrite));
  if (hatch.isNull())
    return false;
  OdDbObjectIdArray ids;
  ids.append(curveId);
  // The old boundary stays until the new one is built.
  try
  {
    // appendLoop throws when the curve makes no valid boundary, so it is tried on an emptied clone
    // while the real hatch keeps its loops.
    OdDbHatchPtr trial = OdDbHatch::cast(hatch->clone());
    while (trial->numLoops() > 0)
      trial->removeLoopAt(0);
    trial->appendLoop(OdDbHatch::kDefault, ids);
  }
  catch (const OdError& e)
  {
    qDebug() << "hatch: no boundary from the curve:" << e.description().toQString();
    m_refused = true;
    return false;
  }
  m_refused = false;
  // The links to the old curve go first, then its loops, so the hatch stays associated with the
  // new curve alone.
  hatch->removeAssocObjIds();
  while (hatch->numLoops() > 0)
    hatch->removeLoopAt(0);
  hatch->appendLoop(OdDbHatch::kDefault, ids);
  m_curve = curve;
  return true;
}

bool kvnHatchCurveTracker::bindAt(OdGsView* view, const OdGePoint3d& point)
{
  // A lock takes effect only once a curve is held; a locked tracker without one can still bind its
  // first.
  if (!view || (m_locked && !m_curve.isNull()))
    return false;
  const OdDbObjectId picked = kvnHoverPick(m_hatchId.database(), view, point);
  return !picked.isNull() && bindCurve(picked);
}

void kvnHatchCurveTracker::setValue(const OdGePoint3d& point)
{
  if (m_view)
    bindAt(m_view, point);
}
