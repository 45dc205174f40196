#include "kvnStretchWindow.h"

#include "kvnBaseTrackers.h"
#include "kvnEditTrackers.h"

#include "OdDbArc.h"
#include "OdDbEditScopes.h"
#include "OdGiPathNode.h"
#include "OdGsModel.h"
#include "OdGsView.h"

#include <algorithm>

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

} // namespace

void StretchWindow::setCorners(const OdGePoint3d& c1, const OdGePoint3d& c2)
{
  const OdGePoint2d a = onDevice(view, c1), b = onDevice(view, c2);
  using utils::tracker::roundToDeviceCoordinate;
  min = OdGsDCPoint(roundToDeviceCoordinate(std::min(a.x, b.x)), roundToDeviceCoordinate(std::min(a.y, b.y)));
  max = OdGsDCPoint(roundToDeviceCoordinate(std::max(a.x, b.x)), roundToDeviceCoordinate(std::max(a.y, b.y)));
}

bool StretchWindow::contains(const OdGePoint3d& world) const
{
  const OdGePoint2d p = onDevice(view, world);
  return double(min.x) <= p.x && p.x <= double(max.x) && double(min.y) <= p.y && p.y <= double(max.y);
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
  if (OdDbEntityPtr read = OdDbEntity::cast(id.openObject()); !read.isNull() && m_locks.locked(read.get()))
  {
    ++m_lockedOut;
    return false;
  }
  OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForWrite));
  if (entity.isNull())
    return false;
  m_records.emplace(id, StretchRecord(entity.get(), &m_window));
  return true;
}

void Selector::startPreview(const OdGePoint3d& base, unsigned limit)
{
  m_preview.clear();
  m_base = m_last = base;
  m_tracked = false;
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
  if (m_tracked && point.isEqualTo(m_last))
    return;
  const OdGeVector3d d = point - m_base;
  for (const auto& shown : m_preview)
  {
    shown.second->copyFrom(shown.first->entity());
    shown.first->apply(shown.second.get(), d);
  }
  m_last = point;
  m_tracked = true;
}

void Selector::applyAll(const OdGeVector3d& displacement) const
{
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
