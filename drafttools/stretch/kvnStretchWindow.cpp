/*
 * Decides which points of which entities a stretch moves, and moves them. The typed corners become
 * a device rectangle; the selector takes each hit or picked entity with a point inside it and
 * keeps a record of those points. The same records then drive the preview, on clones, and the
 * final stretch, on the entities themselves. Corners must be set before entities are added,
 * because a record fixes its point indices when it is built.
 */
#include "kvnStretchWindow.h"

#include "kvnBaseTrackers.h"
#include "kvnEditTrackers.h"

#include "OdDbArc.h"
#include "OdDbEditScopes.h"
#include "OdGiPathNode.h"
#include "OdGsModel.h"
#include "OdGsView.h"

#include <algorithm>
#include <cmath>

namespace kvn {
namespace drafttools {
namespace stretch {

namespace {

OdGePoint2d onDevice(const OdGsView* view, const OdGePoint3d& world)
{
  const OdGePoint3d device = view ? view->worldToDeviceMatrix() * world : world;
  return OdGePoint2d(device.x, device.y);
}

void announceChange(OdDbEntity* entity)
{
  // An entity without a graphics node, or whose node has no model, is only marked as modified.
  entity->recordGraphicsModified(true);
  if (OdGsCache* node = entity->gsNode())
    if (OdGsModel* model = node->model())
      model->onModified(entity, static_cast<OdDbStub*>(entity->ownerId()));
}

// The entity open for write while the scope lives, as it was after.
class WriteScope
{
public:
  explicit WriteScope(OdDbEntity* entity) : m_entity(entity)
  {
    // A preview clone has no object id and is left as it is. An entity already open for write is
    // not downgraded afterwards either, as only an upgrade made here is undone.
    if (!entity->objectId().isNull() && !entity->isWriteEnabled())
    {
      entity->upgradeOpen();
      m_upgraded = true;
    }
  }
  ~WriteScope()
  {
    if (m_upgraded && m_entity->isWriteEnabled())
      m_entity->downgradeOpen();
  }
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

private:
  OdDbEntity* m_entity;
  bool m_upgraded = false;
};

// Whether the stretch would move the entity: a point of it inside the
// window, or none to give (it moves whole).
bool hasPointInside(const OdDbEntity* entity, const StretchWindow& window)
{
  OdGePoint3dArray points;
  // The choice between grip and stretch points must match the one in StretchRecord, or an entity
  // could be let in with none of its recorded points inside.
  if (entity->isKindOf(OdDbArc::desc()))
    entity->getGripPoints(points);
  else
    entity->getStretchPoints(points);
  return points.isEmpty() || std::any_of(points.begin(), points.end(), [&](const OdGePoint3d& p) { return window.contains(p); });
}

} // namespace

void StretchWindow::setCorners(const OdGePoint3d& c1, const OdGePoint3d& c2)
{
  const OdGePoint2d a = onDevice(view, c1), b = onDevice(view, c2);
  // The corners may come in any order, so the edges are sorted after the change to device
  // coordinates.
  left = std::min(a.x, b.x);
  right = std::max(a.x, b.x);
  bottom = std::min(a.y, b.y);
  top = std::max(a.y, b.y);
  using utils::tracker::roundToDeviceCoordinate;
  // Rounding down on the low side and up on the high side keeps every touched pixel: edges at
  // 180.4 and 220.2 give 180 and 221.
  min = OdGsDCPoint(roundToDeviceCoordinate(std::floor(left)), roundToDeviceCoordinate(std::floor(bottom)));
  max = OdGsDCPoint(roundToDeviceCoordinate(std::ceil(right)), roundToDeviceCoordinate(std::ceil(top)));
}

bool StretchWindow::contains(const OdGePoint3d& world) const
{
  // A point on an edge, as typed, counts though the device's numbers round it off.
  const double tolerance = 1e-9 * std::max({1.0, std::fabs(left), std::fabs(right), std::fabs(bottom), std::fabs(top)});
  const OdGePoint2d p = onDevice(view, world);
  // The tolerance grows with the largest edge: for edges up to 1000 pixels it is 0.000001 pixel.
  return left - tolerance <= p.x && p.x <= right + tolerance && bottom - tolerance <= p.y && p.y <= top + tolerance;
}

StretchRecord::StretchRecord(OdDbEntity* entity, const StretchWindow* window)
  : m_entity(entity), m_window(window), m_grip(entity->isKindOf(OdDbArc::desc()))
{
  {
    WriteScope write(entity);
    if (m_grip)
      entity->getGripPoints(m_points);
    else
      entity->getStretchPoints(m_points);
  }
  for (unsigned i = 0; i < m_points.size(); ++i)
    if (window->contains(m_points[i]))
      m_indices.append(int(i));
}

void StretchRecord::apply(OdDbEntity* target, const OdGeVector3d& displacement) const
{
  WriteScope write(target);
  // A line has three stretch points. With all three inside it is translated whole; with only its
  // end inside, one index of three, just that point moves. No points at all gives 0 == 0, so the
  // entity moves whole too.
  if (m_indices.size() == m_points.size())
    target->transformBy(OdGeMatrix3d::translation(displacement));
  else if (m_grip)
    target->moveGripPointsAt(m_indices, displacement);
  else
    target->moveStretchPointsAt(m_indices, displacement);
  announceChange(target);
}

Selector::Selector(const StretchWindow& window) : m_window(window) {}

OdUInt32 Selector::selected(const OdGiPathNode& pathNode, const OdGiViewport&)
{
  // The top-level drawable of the hit is the entity of the drawing.
  const OdGiPathNode* top = &pathNode;
  while (top->parent())
    top = top->parent();
  add(OdDbObjectId(top->persistentDrawableId()));
  return kSkipDrawable;
}

bool Selector::add(const OdDbObjectId& id)
{
  if (id.isNull() || m_records.count(id))
    return false;
  OdDbEntityPtr entity = OdDbEntity::cast(id.openObject());
  // The view's selection takes whole pixels: what has no point inside the window stays out.
  if (entity.isNull() || !hasPointInside(entity.get(), m_window))
    return false;
  // Locks are looked at after the point test, so a locked entity the window would not move is left
  // out of the count.
  if (m_locks.locked(entity.get()))
  {
    ++m_lockedOut;
    return false;
  }
  entity.release();
  entity = OdDbEntity::cast(id.openObject(OdDb::kForWrite));
  if (entity.isNull())
    return false;
  // The record points at the selector's own copy of the window, so the selector has to stay in
  // place while its records are in use.
  m_records.emplace(id, StretchRecord(entity.get(), &m_window));
  return true;
}

void Selector::startPreview(const OdGePoint3d& base, unsigned limit)
{
  m_preview.clear();
  m_base = m_last = base;
  m_tracked = false;
  // Spreads the preview over all records: six records with a limit of 2 give step 3, so positions
  // 0 and 3 are cloned.
  const PreviewSample sample = previewSample(unsigned(m_records.size()), 1, limit);
  unsigned position = 0, taken = 0;
  for (const auto& entry : m_records)
  {
    if (taken >= sample.count)
      break;
    if (position++ % sample.step != 0)
      continue;
    OdDbEntityPtr copy = OdDbEntity::cast(entry.second.entity()->clone());
    if (copy.isNull())
      continue;
    // The pair points into the map, whose elements keep their address when others are added.
    m_preview.emplace_back(&entry.second, copy);
    ++taken;
  }
}

void Selector::endPreview() { m_preview.clear(); }

std::vector<OdSmartPtr<OdGiDrawable>> Selector::drawables() const
{
  std::vector<OdSmartPtr<OdGiDrawable>> out;
  out.reserve(m_preview.size());
  for (const auto& shown : m_preview)
    out.push_back(OdSmartPtr<OdGiDrawable>(shown.second.get()));
  return out;
}

void Selector::setPoint(const OdGePoint3d& point)
{
  // The first call after startPreview() always goes through, even at the base point; later calls
  // at the same point are skipped.
  if (m_tracked && point.isEqualTo(m_last))
    return;
  const OdGeVector3d d = point - m_base;
  for (const auto& shown : m_preview)
  {
    // The displacement runs from the base point, so each copy is first reset to its entity.
    // Otherwise moves of 3 and then 4 would add up to 7.
    shown.second->copyFrom(shown.first->entity());
    shown.first->apply(shown.second.get(), d);
  }
  m_last = point;
  m_tracked = true;
}

void Selector::applyAll(const OdGeVector3d& displacement) const
{
  // An empty selection ends here, because the next step takes the database from the first record.
  if (m_records.empty())
    return;
  // Each entity moves once: a follower moved by what it follows is not moved again.
  OdDbTransformOnceScope once(m_records.begin()->second.entity()->database());
  for (const auto& entry : m_records)
    entry.second.apply(displacement);
}

} // namespace stretch
} // namespace drafttools
} // namespace kvn
