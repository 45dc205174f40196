#include "HighlithedEntitiesManager.h"

#include "PickHelper.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "OdDbEntity.h"
#include "OdError.h"
#include "OdGs.h"
#include "OdGsModel.h"

#include <algorithm>

namespace {

std::unique_ptr<OdGiPathNode> copyPath(const OdGiPathNode& path)
{
  std::vector<const OdGiPathNode*> chain;
  for (const OdGiPathNode* p = &path; p; p = p->parent())
    chain.push_back(p);
  PickHelper::SimplifiedGsPath* pHead = nullptr;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    pHead = new PickHelper::SimplifiedGsPath(pHead, (*it)->persistentDrawableId(), (*it)->selectionMarker());
  return std::unique_ptr<OdGiPathNode>(pHead);
}

} // namespace

HighlithedEntitiesManager::HighlithedEntitiesManager(OdGsView* pView) : m_pView(pView)
{
  if (IkvnConsole* console = getConsole())
    console->setHighlightEnabled(false);
}

HighlithedEntitiesManager::~HighlithedEntitiesManager()
{
  clear();
  if (IkvnConsole* console = getConsole())
    console->setHighlightEnabled(true);
}

bool HighlithedEntitiesManager::append(const OdGiPathNode* pNode)
{
  if (!pNode)
    return false;
  const OdDbObjectId id(pNode->persistentDrawableId());
  if (id.isNull() || !id.isValid())
    return false;
  if (m_keys.count(pNode))
    return false;
  std::unique_ptr<OdGiPathNode> pCopy = copyPath(*pNode);
  highlight(*pCopy, true);
  m_nodes.push_back(pNode);
  m_keys.insert(pNode);
  m_copies.push_back(std::move(pCopy));
  m_ids.push_back(id);
  return true;
}

bool HighlithedEntitiesManager::remove(const OdGiPathNode* pNode)
{
  if (!pNode)
    return false;
  if (!m_keys.count(pNode))
    return false;
  const auto found = std::find(m_nodes.begin(), m_nodes.end(), pNode);
  const size_t index = size_t(found - m_nodes.begin());
  const OdGiPathNode& copy = *m_copies[index];
  const OdDbObjectId id(copy.persistentDrawableId());
  if (id.isNull())
    return false;
  OdDbObjectPtr pObject = id.openObject(OdDb::kForWrite);
  if (pObject.isNull())
    return false;
  if (!pObject->isKindOf(OdDbEntity::desc()))
    throw OdError(eNotThatKindOfClass);
  pObject.release();
  highlight(copy, false);
  m_nodes.erase(found);
  m_keys.erase(pNode);
  m_copies.erase(m_copies.begin() + std::ptrdiff_t(index));
  const auto idAt = std::find(m_ids.begin(), m_ids.end(), id);
  if (idAt != m_ids.end())
    m_ids.erase(idAt);
  return true;
}

void HighlithedEntitiesManager::clear()
{
  m_nodes.clear();
  m_keys.clear();
  m_copies.clear();
  m_ids.clear();
}

void HighlithedEntitiesManager::highlight(const OdGiPathNode& path, bool on)
{
  OdGsModel* pModel = nullptr;
  for (const OdGiPathNode* pNode = &path; pNode && !pModel; pNode = pNode->parent())
  {
    const OdDbObjectId id(pNode->persistentDrawableId());
    if (id.isNull() || !id.isValid())
      return;
    OdDbObjectPtr pObject = id.openObject(OdDb::kForRead);
    if (pObject.isNull())
      return;
    const OdDbEntity* pEntity = dynamic_cast<const OdDbEntity*>(pObject.get());
    if (!pEntity)
      throw OdError(eNotThatKindOfClass);
    if (OdGsCache* pCache = pEntity->gsNode())
      pModel = pCache->model();
  }
  if (!pModel)
    return;

  const OdDbObjectId id(path.persistentDrawableId());
  OdDbDatabase* pDb = id.database();
  IkvnConsole* console = getConsole();
  if (on && console && pDb && console->currentDatabase() == pDb)
  {
    OdDbSelectionSetPtr pSet = console->workingSelectionSet(pDb);
    if (!pSet.isNull() && !pSet->isMember(id))
      pSet->append(id);
  }
  // The highlight is a flag of the path's top node: nothing is drawn again
  // but the view.
  pModel->highlight(path, on);
  IkvnViewSystem* pViews = getViewSystem();
  IkvnView* pDocView = pViews && pDb ? pViews->viewOfDatabase(pDb, 0, 0, false) : nullptr;
  if (pDocView)
    pDocView->refresh(true);
  else if (m_pView)
    m_pView->invalidate();
}
