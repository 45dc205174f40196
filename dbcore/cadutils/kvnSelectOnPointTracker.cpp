#include "kvnSelectOnPointTracker.h"

#include "kvnBaseTrackers.h"

#include "IkvnAppProps.h"
#include "IkvnPicking.h"
#include "IkvnViewSystem.h"

#include "OdDbAttribute.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbSubentPath.h"
#include "OdError.h"
#include "OdGsView.h"

#include <algorithm>

namespace kvn {
namespace utils {
namespace selection {
namespace tracker {

namespace {

OdDbObjectId idOf(OdDbStub* stub)
{
  OdDbObjectId id;
  id = stub;
  return id;
}

// One node to hold: the entity, its marker and the sub-entity paths it highlights.
struct Pick
{
  OdDbObjectId id;
  OdGsMarker marker = 0;
  OdDbFullSubentPathArray highlights;
};

// The accepted nodes from the start towards the root, outermost first: a
// node of another class empties what was collected below it.
template <class Node, class IdOf, class ParentOf>
std::vector<const Node*> acceptedNodes(const Node* start, const std::unordered_set<OdRxClass*>& classes, IdOf id,
                                       ParentOf parentOf)
{
  std::vector<const Node*> nodes;
  for (const Node* p = start; p; p = parentOf(p))
  {
    OdDbStub* stub = id(p);
    if (!stub)
      continue;
    OdDbObjectPtr object = idOf(stub).openObject(OdDb::kForRead, true);
    if (!object.isNull() && object->isKindOf(OdDbBlockTableRecord::desc()))
      continue;
    if (!object.isNull() && classes.count(object->isA()))
      nodes.push_back(p);
    else
      nodes.clear();
  }
  std::reverse(nodes.begin(), nodes.end());
  return nodes;
}

bool samePicks(const SimplifiedGsPath* held, const std::vector<Pick>& picks)
{
  // The held chain runs from the last pick to the first.
  for (auto it = picks.rbegin(); it != picks.rend(); ++it, held = held->parentNode.get())
    if (!held || held->id != static_cast<OdDbStub*>(it->id) || held->marker != it->marker)
      return false;
  return held == nullptr;
}

} // namespace

const OdGeMatrix3d* SimplifiedGsPath::modelToWorldTransform() const { throw OdError(eNotApplicable); }

SimplifiedSelectionReactor::SimplifiedSelectionReactor(PickFilter filter_, const std::unordered_set<OdRxClass*>& classes_,
                                                       const std::vector<int>& subentTypes_)
  : classes(&classes_), subentTypes(&subentTypes_), filter(std::move(filter_))
{
}

SimplifiedSelectionReactor::~SimplifiedSelectionReactor() { clear(); }

void SimplifiedSelectionReactor::clear()
{
  for (const SimplifiedGsPath* p = path.get(); p; p = p->parentNode.get())
  {
    // An entity erased meanwhile keeps no highlight to switch off.
    OdDbEntityPtr entity = OdDbEntity::cast(idOf(p->id).openObject());
    if (!entity.isNull())
      entity->highlight(false);
  }
  path.reset();
}

void SimplifiedSelectionReactor::beginRun(const OdGePoint3d* pPoint, const OdGeMatrix3d* pXform)
{
  pickPoint = pPoint;
  xform = pXform;
  m_metInRun = false;
}

void SimplifiedSelectionReactor::endRun()
{
  if (!m_metInRun)
    clear();
  pickPoint = nullptr;
  xform = nullptr;
}

OdUInt32 SimplifiedSelectionReactor::selected(const OdGiPathNode& pathNode, const OdGiViewport&)
{
  // Picking an attribute picks its block reference.
  const OdGiPathNode* start = &pathNode;
  if (pathNode.persistentDrawableId() && pathNode.parent() && pathNode.parent()->persistentDrawableId())
  {
    OdDbObjectPtr object = idOf(pathNode.persistentDrawableId()).openObject();
    OdDbObjectPtr parent = idOf(pathNode.parent()->persistentDrawableId()).openObject();
    if (!object.isNull() && object->isKindOf(OdDbAttribute::desc()) && !parent.isNull() &&
        parent->isKindOf(OdDbBlockReference::desc()))
      start = pathNode.parent();
  }
  const std::vector<const OdGiPathNode*> nodes = acceptedNodes<OdGiPathNode>(
      start, *classes, [](const OdGiPathNode* p) { return p->persistentDrawableId(); },
      [](const OdGiPathNode* p) { return p->parent(); });
  if (nodes.empty())
    return kContinue;

  const OdGePoint3d point = pickPoint ? *pickPoint : OdGePoint3d::kOrigin;
  const OdGeMatrix3d transform = xform ? *xform : OdGeMatrix3d::kIdentity;
  std::vector<Pick> picks;
  for (const OdGiPathNode* node : nodes)
  {
    const OdDbObjectId id = idOf(node->persistentDrawableId());
    OdDbObjectPtr object = id.openObject();
    OdDbEntityPtr entity = OdDbEntity::cast(object);
    if (entity.isNull())
    {
      if (object.isNull())
        continue;
      throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
    }
    Pick pick{id, node->selectionMarker(), OdDbFullSubentPathArray()};
    if (pick.marker == 0)
    {
      picks.push_back(pick);
      continue;
    }
    bool accepted = false;
    for (int type : *subentTypes)
    {
      OdDbFullSubentPathArray paths;
      if (entity->getSubentPathsAtGsMarker(OdDb::SubentType(type), pick.marker, point, transform, paths) != eOk ||
          paths.empty())
        continue;
      accepted = filter(id, pick.marker);
      if (accepted)
        pick.highlights.push_back(paths[0]);
    }
    if (accepted)
      picks.push_back(pick);
  }

  m_metInRun = true;
  // The same pick as held: the highlight stays as it is.
  if (path && samePicks(path.get(), picks))
    return kBreak;
  clear();
  for (const Pick& pick : picks)
  {
    OdDbEntityPtr entity = OdDbEntity::cast(pick.id.openObject());
    if (entity.isNull())
      continue;
    if (pick.highlights.empty())
      entity->highlight(true);
    for (const OdDbFullSubentPath& sub : pick.highlights)
      entity->highlight(true, &sub);
    auto node = std::make_unique<SimplifiedGsPath>();
    node->id = pick.id;
    node->marker = pick.marker;
    node->parentNode = std::move(path);
    path = std::move(node);
  }
  return kBreak;
}

bool SimplifiedSelectionReactor::selected(const OdGiDrawableDesc& drawableDesc)
{
  const std::vector<const OdGiDrawableDesc*> nodes = acceptedNodes<OdGiDrawableDesc>(
      &drawableDesc, *classes,
      [](const OdGiDrawableDesc* d) {
        return d->persistId && !idOf(d->persistId).isErased() ? d->persistId : static_cast<OdDbStub*>(nullptr);
      },
      [](const OdGiDrawableDesc* d) { return d->pParent; });
  if (nodes.empty())
    return false;
  m_metInRun = true;
  std::vector<Pick> picks;
  for (const OdGiDrawableDesc* d : nodes)
    picks.push_back(Pick{idOf(d->persistId), 0, OdDbFullSubentPathArray()});
  if (!(path && samePicks(path.get(), picks)))
  {
    clear();
    for (const Pick& pick : picks)
    {
      auto node = std::make_unique<SimplifiedGsPath>();
      node->id = pick.id;
      node->parentNode = std::move(path);
      path = std::move(node);
    }
  }
  drawableDesc.nDrawableAttributes |= 0x20;
  return true;
}

SelectOnPointTracker::SelectOnPointTracker(OdDbDatabase* pDb, const std::unordered_set<OdRxClass*>& classes,
                                           PickFilter filter, const std::vector<int>& subentTypes)
  : SelectOnPointTracker(pDb, nullptr, classes, std::move(filter), subentTypes)
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views && pDb ? views->viewOfDatabase(pDb, 0, 0, false) : nullptr;
  m_pView = view ? view->graphicsView() : nullptr;
}

SelectOnPointTracker::SelectOnPointTracker(OdDbDatabase* pDb, OdGsView* pView,
                                           const std::unordered_set<OdRxClass*>& classes, PickFilter filter,
                                           const std::vector<int>& subentTypes)
  : m_pDb(pDb), m_pView(pView),
    m_reactor(std::make_unique<SimplifiedSelectionReactor>(std::move(filter), classes, subentTypes))
{
}

SelectOnPointTracker::~SelectOnPointTracker() = default;

void SelectOnPointTracker::setValue(const OdGePoint3d& point)
{
  if (!m_pView || !m_pDb)
    return;
  const OdGeMatrix3d toDevice = m_pView->worldToDeviceMatrix();
  OdGsDCPoint box[2];
  kvn::utils::tracker::pickBox(m_pView, m_pDb, point, box);
  m_reactor->beginRun(&point, &toDevice);
  if (IkvnPicking* app = kvnFindService<IkvnPicking>())
    app->traverseSelectWithCallback(m_pView, box, 2, m_reactor.get(), OdGsView::kPoint, {});
  else
    m_pView->select(box, 2, m_reactor.get(), OdGsView::kPoint);
  m_reactor->endRun();
}

bool SelectOnPointTracker::pickedEntity(PickedEntity& out) const
{
  const SimplifiedGsPath* held = m_reactor->path.get();
  if (!held)
    return false;
  out.entityId = idOf(held->id);
  out.marker = held->marker;
  if (held->parentNode)
    out.parentId = idOf(held->parentNode->id);
  return true;
}

namespace {

const OdChar kGroupSelectionKey[] = L"Vars/DoGroupSelection";

void setGroupSelection(bool value)
{
  if (IkvnAppProps* props = getAppProps())
    props->setValue(kGroupSelectionKey, OdVariant(value), OD_T("bool"));
}

} // namespace

GroupSelectionScope::GroupSelectionScope(bool groupSelection)
{
  IkvnAppProps* props = getAppProps();
  m_previous = props ? props->boolValue(kGroupSelectionKey, false) : false;
  setGroupSelection(groupSelection);
}

GroupSelectionScope::~GroupSelectionScope() { setGroupSelection(m_previous); }

} // namespace tracker
} // namespace selection
} // namespace utils
} // namespace kvn
