/*
 * Finds the entity under the cursor, highlights it and hands its local frame to the derived
 * manager. Each update drops the old hover, converts the point to device coordinates, runs a small
 * pick through HoverSelectionReactor and highlights the first hit that is an entity and not
 * already selected. The side and tangent taken from that entity then go to updateHover, and the
 * entity goes to the view model. m_hovered is the shared state: it is null whenever nothing is
 * hovered, and clearHover is what takes the highlight off again.
 */
#include "kvnHLHover.h"

#include "kvnHLCurveProbing.h"
#include "kvnHLViewModel.h"

#include "IkvnPicking.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "OdDbAttribute.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbHostAppServices.h"
#include "OdDbSelectionFilter.h"
#include "OdEdException.h"
#include "OdError.h"
#include "OdGsView.h"

#include <algorithm>
#include <cmath>

namespace HL {

namespace {

OdDbSelectionFilter* currentFilter()
{
  IkvnPicking* app = kvnFindService<IkvnPicking>();
  return app ? app->selectionFilter(0) : nullptr;
}

bool isBlockRecord(const OdDbObjectId& id)
{
  OdDbObjectPtr object = id.openObject(OdDb::kForRead, true);
  return !object.isNull() && object->isKindOf(OdDbBlockTableRecord::desc());
}

OdDbDatabase* consoleDatabase()
{
  IkvnConsole* console = getConsole();
  return console ? dynamic_cast<OdDbDatabase*>(console->currentDatabase()) : nullptr;
}

// Whether the console's working selection of the current drawing holds the id.
bool isSelected(const OdDbObjectId& id)
{
  IkvnConsole* console = getConsole();
  if (!console || !console->currentDatabase())
    return false;
  OdDbSelectionSetPtr set = console->workingSelectionSet(console->currentDatabase());
  return !set.isNull() && set->isMember(id);
}

} // namespace

const OdGeMatrix3d* HoverSelectionNodeGsPath::modelToWorldTransform() const
{
  throw OdError(eNotApplicable);
}

// Ids arrive from the leaf up to the outermost owner. They are reversed because each new node
// takes its parent in the constructor, so the last node made is the leaf. With m_topLevelOnly the
// loop stops after the outermost one.
void HoverSelectionReactor::buildPath(std::vector<OdDbStub*> ids, OdGsMarker marker, bool withMarker)
{
  std::reverse(ids.begin(), ids.end());
  HoverSelectionNodeGsPath* node = nullptr;
  for (OdDbStub* id : ids)
  {
    node = new HoverSelectionNodeGsPath(node, id);
    if (m_topLevelOnly)
      break;
  }
  if (node && withMarker)
    node->setMarker(marker);
  m_path.reset(node);
}

OdUInt32 HoverSelectionReactor::selected(const OdGiPathNode& pathNode, const OdGiViewport&)
{
  if (!m_pathMode)
    return kNotImplemented;
  // The first accepted path wins; later hits end the selection without replacing it.
  if (m_path)
    return kBreak;
  OdDbSelectionFilter* filter = currentFilter();
  const OdGsMarker marker = pathNode.selectionMarker();
  const OdGiPathNode* start = &pathNode;
  const OdDbObjectId leaf(pathNode.persistentDrawableId());
  if (!leaf.isNull() && !leaf.isErased() && pathNode.parent())
  {
    OdDbObjectPtr object = leaf.openObject(OdDb::kForRead);
    const OdDbObjectId parentId(pathNode.parent()->persistentDrawableId());
    if (!object.isNull() && object->isKindOf(OdDbAttribute::desc()) && !parentId.isNull())
    {
      OdDbObjectPtr owner = parentId.openObject(OdDb::kForRead, true);
      // An attribute of a block reference is picked as the reference, so the walk starts at the
      // parent.
      if (!owner.isNull() && owner->isKindOf(OdDbBlockReference::desc()))
        start = pathNode.parent();
    }
  }
  std::vector<OdDbStub*> ids;
  for (const OdGiPathNode* node = start; node; node = node->parent())
  {
    const OdDbObjectId id(node->persistentDrawableId());
    if (id.isNull() || isBlockRecord(id))
      continue;
    if (filter && !filter->accept(id))
    {
      // A rejected owner also discards what was gathered beneath it. If a line is accepted but its
      // block reference is not, the list restarts with the next accepted owner further out.
      ids.clear();
      continue;
    }
    ids.push_back(node->persistentDrawableId());
  }
  if (ids.empty())
    return kContinue;
  buildPath(std::move(ids), marker, true);
  return kBreak;
}

bool HoverSelectionReactor::selected(const OdGiDrawableDesc& drawableDesc)
{
  if (m_path)
    return true;
  OdDbSelectionFilter* filter = currentFilter();
  std::vector<OdDbStub*> ids;
  ids.reserve(128);
  for (const OdGiDrawableDesc* desc = &drawableDesc; desc; desc = desc->pParent)
  {
    const OdDbObjectId id(desc->persistId);
    if (id.isNull() || id.isErased() || isBlockRecord(id))
      continue;
    if (filter && !filter->accept(id))
    {
      ids.clear();
      continue;
    }
    ids.push_back(desc->persistId);
  }
  if (ids.empty())
    return false;
  buildPath(std::move(ids), kNullSubentIndex, false);
  drawableDesc.nDrawableAttributes |= 0x20;
  return true;
}

kvnHLHoverDrawableManager::kvnHLHoverDrawableManager(kvnIHLViewModel* viewModel, OdDbDatabasePtr db)
  : m_db(db), m_viewModel(viewModel)
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views && !db.isNull() ? views->viewOfDatabase(db.get(), 0, 0, false) : nullptr;
  // Without a graphics view there is nothing to pick in, so construction ends in a cancel.
  m_view = view ? view->graphicsView() : nullptr;
  if (!m_view)
    throw OdEdCancel();
}

kvnHLHoverDrawableManager::~kvnHLHoverDrawableManager()
{
  // An exception leaving a destructor would end the program, so a failure to remove the highlight
  // is swallowed.
  try
  {
    clearHover();
  }
  catch (...)
  {
  }
}

bool kvnHLHoverDrawableManager::clearHover()
{
  if (m_hovered.isNull())
    return true;
  // A selected entity keeps its highlight, since that now belongs to the selection and not to the
  // hover.
  if (!isSelected(m_hovered->objectId()))
    m_hovered->highlight(false, nullptr, false);
  m_hovered.release();
  return true;
}

double kvnHLHoverDrawableManager::pickHalfSize()
{
  if (OdDbDatabase* db = consoleDatabase())
    if (const OdDbHostAppServices* services = db->appServices())
      return services->getPICKBOX() * 0.5;
  // With this fallback both corners round to the same pixel: 100 - 0.01 and 100 + 0.01 both give
  // 100.
  return 0.01;
}

void kvnHLHoverDrawableManager::pickRectangle(int x, int y, double h, OdGsDCPoint corners[2])
{
  // Halves round away from zero, so for positive x the width survives: x 100 and h 2.5 give 98 and
  // 103.
  corners[0] = OdGsDCPoint(long(std::lround(x - h)), long(std::lround(y - h)));
  corners[1] = OdGsDCPoint(long(std::lround(x + h)), long(std::lround(y + h)));
}

bool kvnHLHoverDrawableManager::pickAt(int x, int y)
{
  const bool result = clearHover();
  if (!m_view)
    return result;
  HoverSelectionReactor reactor(false, true);
  OdGsDCPoint corners[2];
  pickRectangle(x, y, pickHalfSize(), corners);
  if (IkvnPicking* app = kvnFindService<IkvnPicking>())
    app->selectInView(m_view, corners, 2, &reactor, OdGsView::kPoint, {});
  else
    m_view->select(corners, 2, &reactor, OdGsView::kPoint);
  if (const HoverSelectionNodeGsPath* path = reactor.path())
    hoverObject(OdDbObjectId(path->persistentDrawableId()));
  // Reports the clearing, not whether something was hit; for that look at m_hovered.
  return result;
}

bool kvnHLHoverDrawableManager::hoverObject(const OdDbObjectId& id)
{
  if (id.isNull() || id.isErased() || isSelected(id))
    return false;
  // Only entities are hovered: anything else under the cursor is passed over.
  OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForRead));
  if (entity.isNull())
    return false;
  // The old highlight goes before the new one is set, so two entities are not left highlighted
  // together.
  if (entity.get() != m_hovered.get())
    clearHover();
  entity->highlight(true, nullptr, false);
  m_hovered = entity;
  return true;
}

void kvnHLHoverDrawableManager::update(const OdGePoint3d& point)
{
  // Needed although pickAt clears too: when the point fails the range test below, pickAt is not
  // called and the old entity would stay hovered.
  clearHover();
  if (m_view)
  {
    const OdGePoint3d device = m_view->worldToDeviceMatrix() * point;
    // Converting a double outside the range of int is undefined, and 2e9 lies just under its limit
    // of 2147483647. The finite tests stop NaN and infinity.
    if (std::isfinite(device.x) && std::isfinite(device.y) && std::fabs(device.x) < 2e9 && std::fabs(device.y) < 2e9)
      pickAt(int(device.x), int(device.y));
  }
  OdGeVector3d side = OdGeVector3d::kXAxis, tangent = OdGeVector3d::kYAxis;
  HLCurvatureCentre centre;
  if (!m_hovered.isNull())
  {
    side = curveFrameAt(point, m_hovered.get(), tangent, centre);
    // Only the side is reversed; the tangent keeps its direction.
    if (!m_viewModel->rightSide())
      side = -side;
  }
  updateHover(centre, point, side, tangent);
  // Comes after updateHover, so during that call the view model has not yet been told of this
  // entity. With nothing hovered a null pointer is passed.
  m_viewModel->setPickedEntity(OdRxObjectPtr(m_hovered.get()));
}

} // namespace HL
