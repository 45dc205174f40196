#include "OdGsModelImpl.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbObject.h"
#include "OdRxClass.h"

#include <algorithm>
#include <atomic>
#include <cmath>

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsCache, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsModel, OdRxObject)
ODRX_DEFINE_MEMBERS(OdGsModelImpl, OdGsModel)

namespace
{
// A node spanning more grid cells than this is tested with every query.
const int kMaxCellsPerNode = 256;

// Recordings of all nodes, counted (see OdGsNode::generation).
std::atomic<OdUInt64> g_recordings{0};

// The grid cell of a coordinate, clamped to the grid; clamped before it
// becomes an int, so that boxes far beyond the grid (a full scan) stay exact.
int cellOf(double v, double origin, double cell, int count)
{
  const double c = std::floor((v - origin) / cell);
  if (!(c > 0.0))
    return 0;
  return c >= double(count - 1) ? count - 1 : int(c);
}

const void* keyOf(const OdGiDrawable* pDrawable)
{
  OdDbStub* id = OdGsModelImpl::persistentId(pDrawable);
  return id ? static_cast<const void*>(id) : static_cast<const void*>(pDrawable);
}
}

// Database reactor ---------------------------------------------------------------

class OdGsModelImpl::DbReactor : public OdDbDatabaseReactor
{
public:
  explicit DbReactor(OdGsModelImpl* pModel) : m_pModel(pModel) {}
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  void objectAppended(const OdDbDatabase*, const OdDbObject* pObject) override
  {
    m_pModel->onAdded(const_cast<OdDbObject*>(pObject), pObject->ownerId().stub());
  }
  void objectReAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override { objectAppended(pDb, pObject); }
  void objectUnAppended(const OdDbDatabase*, const OdDbObject* pObject) override
  {
    m_pModel->onErased(const_cast<OdDbObject*>(pObject), pObject->ownerId().stub());
  }
  void objectModified(const OdDbDatabase*, const OdDbObject* pObject) override
  {
    m_pModel->onModified(const_cast<OdDbObject*>(pObject), pObject->ownerId().stub());
  }
  void objectErased(const OdDbDatabase*, const OdDbObject* pObject, bool erased) override
  {
    if (erased)
      m_pModel->onErased(const_cast<OdDbObject*>(pObject), pObject->ownerId().stub());
    else
      m_pModel->onAdded(const_cast<OdDbObject*>(pObject), pObject->ownerId().stub());
  }
  void goodbye(const OdDbDatabase* pDb) override { m_pModel->databaseGone(const_cast<OdDbDatabase*>(pDb)); }

private:
  OdGsModelImpl* m_pModel;
};

// Nodes ----------------------------------------------------------------------------

OdGsModel* OdGsNode::model() const { return m_pModel; }

void OdGsNode::reset(const OdGiDrawable*)
{
  if (m_pModel)
    m_pModel->markDirty(this);
}

OdGiDrawablePtr OdGsNode::openDrawable() const
{
  if (!m_pTransient.isNull())
    return m_pTransient;
  if (!m_id)
    return OdGiDrawablePtr();
  OdGiContext* pContext = m_pModel ? m_pModel->context() : nullptr;
  if (pContext)
  {
    OdGiDrawablePtr p = pContext->openDrawable(m_id);
    if (!p.isNull())
      return p;
  }
  OdDbObjectPtr pObj = OdDbObjectId(m_id).openObject(OdDb::kForRead);
  return OdGiDrawablePtr(pObj.get());
}

// Model ------------------------------------------------------------------------------

OdGsModelImpl::OdGsModelImpl() = default;

OdGsModelImpl::~OdGsModelImpl()
{
  for (auto& entry : m_reactors)
    if (entry.first)
      entry.first->removeReactor(entry.second.get());
  for (auto& pNode : m_nodes)
    if (pNode && !pNode->m_pTransient.isNull())
      pNode->m_pTransient->setGsNode(nullptr);
}

OdDbStub* OdGsModelImpl::persistentId(const OdGiDrawable* pDrawable)
{
  if (!pDrawable)
    return nullptr;
  if (OdDbStub* id = pDrawable->id())
    return id;
  if (const OdDbObject* pObj = dynamic_cast<const OdDbObject*>(pDrawable))
    return pObj->objectId().stub();
  return nullptr;
}

void OdGsModelImpl::setContext(OdGiContext* pContext)
{
  if (!m_pContext)
    m_pContext = pContext;
}

OdGsModelRoot* OdGsModelImpl::findRoot(const void* key) const
{
  auto it = m_rootByKey.find(key);
  return it == m_rootByKey.end() ? nullptr : it->second;
}

OdGsNode* OdGsModelImpl::findNode(const OdGiDrawable* pDrawable) const
{
  auto it = m_nodeByKey.find(keyOf(pDrawable));
  return it == m_nodeByKey.end() ? nullptr : it->second;
}

OdGsNode* OdGsModelImpl::newNode(OdGsModelRoot* pRoot, OdDbStub* id, OdGiDrawable* pTransient)
{
  std::unique_ptr<OdGsNode> pNode(new OdGsNode);
  pNode->m_pModel = this;
  pNode->m_pRoot = pRoot;
  pNode->m_id = id;
  pNode->m_pTransient = pTransient;
  pNode->m_seq = m_nextSeq++;
  pNode->m_slot = OdUInt32(m_nodes.size());
  OdGsNode* p = pNode.get();
  m_nodes.push_back(std::move(pNode));
  m_nodeByKey[id ? static_cast<const void*>(id) : static_cast<const void*>(pTransient)] = p;
  m_dirty.push_back(p);
  if (pTransient)
    pTransient->setGsNode(p);
  return p;
}

void OdGsModelImpl::dropNode(OdGsNode* pNode)
{
  unindexNode(pNode);
  unlinkBlocks(pNode);
  if (pNode->m_dirty)
  {
    auto it = std::find(m_dirty.begin(), m_dirty.end(), pNode);
    if (it != m_dirty.end())
      m_dirty.erase(it);
  }
  const void* key = pNode->m_id ? static_cast<const void*>(pNode->m_id)
                                : static_cast<const void*>(pNode->m_pTransient.get());
  auto itKey = m_nodeByKey.find(key);
  if (itKey != m_nodeByKey.end() && itKey->second == pNode)
    m_nodeByKey.erase(itKey);
  if (OdGsModelRoot* pRoot = pNode->m_pRoot)
  {
    auto it = std::find(pRoot->children.begin(), pRoot->children.end(), pNode);
    if (it != pRoot->children.end())
      pRoot->children.erase(it);
  }
  if (!pNode->m_pTransient.isNull())
    pNode->m_pTransient->setGsNode(nullptr);
  m_nodes[pNode->m_slot].reset();
  ++m_dropped;
}

void OdGsModelImpl::markDirty(OdGsNode* pNode)
{
  if (!pNode->m_dirty)
  {
    pNode->m_dirty = true;
    m_dirty.push_back(pNode);
  }
}

void OdGsModelImpl::linkBlocks(OdGsNode* pNode)
{
  for (OdDbStub* blockId : pNode->m_blocks)
    m_blockUsers[blockId].push_back(pNode);
}

void OdGsModelImpl::unlinkBlocks(OdGsNode* pNode)
{
  for (OdDbStub* blockId : pNode->m_blocks)
  {
    auto it = m_blockUsers.find(blockId);
    if (it == m_blockUsers.end())
      continue;
    std::vector<OdGsNode*>& users = it->second;
    auto at = std::find(users.begin(), users.end(), pNode);
    if (at != users.end())
    {
      *at = users.back();
      users.pop_back();
    }
    if (users.empty())
      m_blockUsers.erase(it);
  }
  pNode->m_blocks.clear();
}

bool OdGsModelImpl::markBlockUsers(const OdDbStub* blockId)
{
  if (!blockId)
    return false;
  auto it = m_blockUsers.find(blockId);
  if (it == m_blockUsers.end())
    return false;
  for (OdGsNode* pNode : it->second)
    markDirty(pNode);
  return true;
}

void OdGsModelImpl::watchDatabase(OdDbStub* id)
{
  OdDbDatabase* pDb = id ? OdDbObjectId(id).database() : nullptr;
  if (!pDb)
    return;
  for (auto& entry : m_reactors)
    if (entry.first == pDb)
      return;
  std::unique_ptr<DbReactor> pReactor(new DbReactor(this));
  pDb->addReactor(pReactor.get());
  m_reactors.emplace_back(pDb, std::move(pReactor));
}

void OdGsModelImpl::databaseGone(OdDbDatabase* pDb)
{
  // The database is still walking its reactors while it says goodbye: the
  // reactor leaves its list but lives (without a database) until the model goes.
  for (auto& entry : m_reactors)
    if (entry.first == pDb)
    {
      pDb->removeReactor(entry.second.get());
      entry.first = nullptr;
      break;
    }
  for (auto& pNode : m_nodes)
    if (pNode && pNode->m_id && OdDbObjectId(pNode->m_id).database() == pDb)
      dropNode(pNode.get());
  for (auto it = m_roots.begin(); it != m_roots.end();)
  {
    if ((*it)->id && OdDbObjectId((*it)->id).database() == pDb)
    {
      m_rootByKey.erase((*it)->id);
      it = m_roots.erase(it);
    }
    else
      ++it;
  }
}

bool OdGsModelImpl::addRoot(OdGiDrawable* pDrawable, OdGsViewImpl* pView)
{
  if (!pDrawable)
    return false;
  const void* key = keyOf(pDrawable);
  if (OdGsModelRoot* pRoot = findRoot(key))
  {
    pRoot->views.insert(pView);
    return true;
  }
  std::unique_ptr<OdGsModelRoot> pRoot(new OdGsModelRoot);
  pRoot->id = persistentId(pDrawable);
  pRoot->views.insert(pView);
  if (!pRoot->id)
    pRoot->transient = pDrawable;
  OdGsModelRoot* p = pRoot.get();
  m_roots.push_back(std::move(pRoot));
  m_rootByKey[key] = p;
  if (p->id && dynamic_cast<const OdDbBlockTableRecord*>(pDrawable))
  {
    p->container = true;
    p->needsSync = true;
    m_anySync = true;
  }
  else
    p->children.push_back(newNode(p, p->id, p->id ? nullptr : pDrawable));
  watchDatabase(p->id);
  return true;
}

bool OdGsModelImpl::removeRoot(OdGiDrawable* pDrawable, OdGsViewImpl* pView)
{
  OdGsModelRoot* pRoot = findRoot(keyOf(pDrawable));
  if (!pRoot || !pRoot->views.erase(pView))
    return false;
  if (pRoot->views.empty())
  {
    std::vector<OdGsNode*> children = pRoot->children;
    for (OdGsNode* pNode : children)
      dropNode(pNode);
    m_rootByKey.erase(keyOf(pDrawable));
    for (auto it = m_roots.begin(); it != m_roots.end(); ++it)
      if (it->get() == pRoot)
      {
        m_roots.erase(it);
        break;
      }
  }
  return true;
}

void OdGsModelImpl::removeView(OdGsViewImpl* pView)
{
  std::vector<OdGiDrawablePtr> keep;
  std::vector<OdGsModelRoot*> roots;
  for (auto& pRoot : m_roots)
    if (pRoot->views.count(pView))
      roots.push_back(pRoot.get());
  for (OdGsModelRoot* pRoot : roots)
  {
    pRoot->views.erase(pView);
    if (!pRoot->views.empty())
      continue;
    std::vector<OdGsNode*> children = pRoot->children;
    for (OdGsNode* pNode : children)
      dropNode(pNode);
    m_rootByKey.erase(pRoot->id ? static_cast<const void*>(pRoot->id) : static_cast<const void*>(pRoot->transient.get()));
    for (auto it = m_roots.begin(); it != m_roots.end(); ++it)
      if (it->get() == pRoot)
      {
        m_roots.erase(it);
        break;
      }
  }
}

bool OdGsModelImpl::showsIn(const OdGsNode* pNode, const OdGsViewImpl* pView) const
{
  return pNode->m_pRoot && pNode->m_pRoot->views.count(const_cast<OdGsViewImpl*>(pView)) != 0;
}

// Notifications ---------------------------------------------------------------------

void OdGsModelImpl::onAdded(OdGiDrawable* pAdded, OdGiDrawable* pParent)
{
  onAdded(pAdded, pParent ? persistentId(pParent) : nullptr);
}

void OdGsModelImpl::onAdded(OdGiDrawable* pAdded, OdDbStub* parentID)
{
  if (!pAdded)
    return;
  // New in a block: every node that shows the block shows it too.
  markBlockUsers(parentID);
  if (findNode(pAdded))
    return;
  OdGsModelRoot* pRoot = parentID ? findRoot(parentID) : nullptr;
  if (pRoot && pRoot->container)
  {
    pRoot->needsSync = true;
    m_anySync = true;
  }
}

void OdGsModelImpl::onModified(OdGiDrawable* pModified, OdGiDrawable* pParent)
{
  onModified(pModified, pParent ? persistentId(pParent) : nullptr);
}

void OdGsModelImpl::onModified(OdGiDrawable* pModified, OdDbStub* parentID)
{
  if (!pModified)
    return;
  const OdDbStub* id = persistentId(pModified);
  // In a block (or the block itself, its base point): the nodes that drew it.
  bool inBlock = markBlockUsers(parentID);
  inBlock = markBlockUsers(id) || inBlock;
  if (OdGsNode* pNode = findNode(pModified))
  {
    markDirty(pNode);
    return;
  }
  if (id)
  {
    if (OdGsModelRoot* pRoot = findRoot(id))
    {
      if (pRoot->container)
      {
        pRoot->needsSync = true;
        m_anySync = true;
      }
      return;
    }
  }
  OdGsModelRoot* pParentRoot = parentID ? findRoot(parentID) : nullptr;
  if (pParentRoot && pParentRoot->container)
  {
    pParentRoot->needsSync = true;
    m_anySync = true;
    return;
  }
  if (!id)
  {
    // A database object that left its database (handed over): its
    // successor may be anywhere.
    if (dynamic_cast<const OdDbObject*>(pModified))
      invalidate(kInvalidateAll);
    return;
  }
  if (inBlock)
    return;
  // Nested in what the nodes drew, by another way than a block.
  for (auto& pNode : m_nodes)
    if (pNode && std::find(pNode->m_ids.begin(), pNode->m_ids.end(), id) != pNode->m_ids.end())
      markDirty(pNode.get());
}

void OdGsModelImpl::onErased(OdGiDrawable* pErased, OdGiDrawable* pParent)
{
  onErased(pErased, pParent ? persistentId(pParent) : nullptr);
}

void OdGsModelImpl::onErased(OdGiDrawable* pErased, OdDbStub* parentID)
{
  if (!pErased)
    return;
  const bool inBlock = markBlockUsers(parentID);
  if (OdGsNode* pNode = findNode(pErased))
  {
    dropNode(pNode);
    return;
  }
  const OdDbStub* id = persistentId(pErased);
  if (!id || findRoot(id) || inBlock)
    return;
  for (auto& pNode : m_nodes)
    if (pNode && std::find(pNode->m_ids.begin(), pNode->m_ids.end(), id) != pNode->m_ids.end())
      markDirty(pNode.get());
}

void OdGsModelImpl::invalidate(InvalidationHint)
{
  for (auto& pRoot : m_roots)
    if (pRoot->container)
    {
      pRoot->needsSync = true;
      m_anySync = true;
    }
  for (auto& pNode : m_nodes)
    if (pNode)
      markDirty(pNode.get());
}

void OdGsModelImpl::invalidate(OdGsView*) { invalidate(kInvalidateAll); }

void OdGsModelImpl::highlight(const OdGiPathNode& path, bool bDoIt, const OdGsView*)
{
  const OdGiPathNode* pTop = &path;
  while (pTop->parent())
    pTop = pTop->parent();
  const void* key = pTop->persistentDrawableId() ? static_cast<const void*>(pTop->persistentDrawableId())
                                                  : static_cast<const void*>(pTop->transientDrawable());
  auto it = m_nodeByKey.find(key);
  if (it != m_nodeByKey.end())
    it->second->m_highlighted = bDoIt;
}

bool OdGsModelImpl::isHighlighted(const OdGiPathNode& path, const OdGsView*) const
{
  const OdGiPathNode* pTop = &path;
  while (pTop->parent())
    pTop = pTop->parent();
  const void* key = pTop->persistentDrawableId() ? static_cast<const void*>(pTop->persistentDrawableId())
                                                  : static_cast<const void*>(pTop->transientDrawable());
  auto it = m_nodeByKey.find(key);
  return it != m_nodeByKey.end() && it->second->m_highlighted;
}

// Recording -------------------------------------------------------------------------

void OdGsModelImpl::syncContainer(OdGsModelRoot* pRoot)
{
  pRoot->needsSync = false;
  OdDbObjectPtr pObj = OdDbObjectId(pRoot->id).openObject(OdDb::kForRead);
  const OdDbBlockTableRecord* pBlock = dynamic_cast<const OdDbBlockTableRecord*>(pObj.get());
  std::unordered_map<OdDbStub*, OdGsNode*> existing;
  for (OdGsNode* pNode : pRoot->children)
    existing[pNode->m_id] = pNode;
  std::vector<OdGsNode*> children;
  if (pBlock)
  {
    const OdDbObjectIdArray& ids = pBlock->entityIds();
    children.reserve(ids.size());
    for (const OdDbObjectId& id : ids)
    {
      if (id.isErased())
        continue;
      auto it = existing.find(id.stub());
      if (it != existing.end())
      {
        children.push_back(it->second);
        existing.erase(it);
      }
      else if (!m_nodeByKey.count(id.stub()))
      {
        OdGsNode* pNode = newNode(pRoot, id.stub(), nullptr);
        children.push_back(pNode);
      }
    }
  }
  pRoot->children = std::move(children);
  for (auto& entry : existing)
  {
    entry.second->m_pRoot = nullptr;  // not among the children any more
    dropNode(entry.second);
  }
}

void OdGsModelImpl::record(OdGsNode* pNode, OdGiRecorder& recorder)
{
  pNode->m_dirty = false;
  pNode->m_generation = ++g_recordings;
  unindexNode(pNode);
  unlinkBlocks(pNode);
  pNode->m_rec.clear();
  pNode->m_ids.clear();
  pNode->m_ext = OdGeExtents3d();
  pNode->m_unbounded = false;
  OdGiDrawablePtr pDrawable = pNode->openDrawable();
  if (pDrawable.isNull())
  {
    if (pNode->m_id && OdDbObjectId(pNode->m_id).isErased())
      dropNode(pNode);
    return;
  }
  recorder.record(pDrawable.get());
  pNode->m_rec = recorder.takeRecording();
  // Nested database objects stay resident in their database, so the
  // recorded pointers still name them here.
  const auto& drawables = pNode->m_rec.drawables();
  pNode->m_ids.resize(drawables.size());
  for (size_t i = 0; i < drawables.size(); ++i)
    pNode->m_ids[i] = drawables[i].id ? drawables[i].id : persistentId(drawables[i].drawable);
  if (!pNode->m_ids.empty() && !pNode->m_ids[0])
    pNode->m_ids[0] = pNode->m_id;
  collectBlocks(pNode);
  pNode->m_ext = pNode->m_rec.extents();
  if (pNode->m_ext.isValidExtents())
    m_ext.addExt(pNode->m_ext);
  for (const OdGiRecord& r : pNode->m_rec.records())
    if (r.kind == OdGiRecord::kXline || r.kind == OdGiRecord::kRay)
      pNode->m_unbounded = true;
  indexNode(pNode);
}

void OdGsModelImpl::collectBlocks(OdGsNode* pNode)
{
  std::vector<OdDbStub*>& blocks = pNode->m_blocks;
  const auto& drawables = pNode->m_rec.drawables();
  for (size_t i = 0; i < drawables.size(); ++i)
  {
    // Only persistent drawables are looked at: they stay resident, transient
    // nested ones may be gone already.
    OdDbStub* id = pNode->m_ids[i];
    const OdDbObject* pObj = id ? dynamic_cast<const OdDbObject*>(drawables[i].drawable) : nullptr;
    if (!pObj)
      continue;
    if (i > 0)
      blocks.push_back(pObj->ownerId().stub());
    // A reference's own block, so that the first entity appended to an empty one shows.
    if (const OdDbBlockReference* pRef = dynamic_cast<const OdDbBlockReference*>(pObj))
    {
      if (pRef->isReadEnabled())
        blocks.push_back(pRef->blockTableRecord().stub());
      else
      {
        OdDbBlockReferencePtr pOpen = OdDbBlockReference::cast(OdDbObjectId(id).openObject(OdDb::kForRead).get());
        if (!pOpen.isNull())
          blocks.push_back(pOpen->blockTableRecord().stub());
      }
    }
  }
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
  if (!blocks.empty() && !blocks.front())
    blocks.erase(blocks.begin());
  linkBlocks(pNode);
}

void OdGsModelImpl::update()
{
  if (m_anySync)
  {
    m_anySync = false;
    for (auto& pRoot : m_roots)
      if (pRoot->needsSync)
        syncContainer(pRoot.get());
  }
  if (!m_dirty.empty())
  {
    std::vector<OdGsNode*> dirty;
    dirty.swap(m_dirty);
    // One recorder for the batch: each recording leaves it as it found it.
    OdGiRecorder recorder(m_pContext);
    recorder.setViewport(m_pViewport);
    for (OdGsNode* pNode : dirty)
      if (m_nodes[pNode->m_slot].get() == pNode && pNode->m_dirty)
        record(pNode, recorder);
  }
  if (m_dropped > 1024 && m_dropped > m_nodes.size() / 2)
    compactNodes();
  if (m_nx == 0 || m_indexedCount > 2 * m_indexedAtBuild + 64)
    rebuildGrid();
}

void OdGsModelImpl::compactNodes()
{
  std::vector<std::unique_ptr<OdGsNode>> nodes;
  nodes.reserve(m_nodes.size() - m_dropped);
  for (auto& pNode : m_nodes)
    if (pNode)
    {
      pNode->m_slot = OdUInt32(nodes.size());
      nodes.push_back(std::move(pNode));
    }
  m_nodes.swap(nodes);
  m_dropped = 0;
}

const std::vector<std::unique_ptr<OdGsNode>>& OdGsModelImpl::nodes()
{
  update();
  return m_nodes;
}

OdGeExtents3d OdGsModelImpl::extents()
{
  update();
  return m_ext;
}

// Spatial grid ------------------------------------------------------------------------

void OdGsModelImpl::indexNode(OdGsNode* pNode)
{
  if (pNode->m_indexed)
    return;
  pNode->m_indexed = true;
  ++m_indexedCount;
  const OdGeExtents3d& e = pNode->m_ext;
  if (pNode->m_unbounded || !e.isValidExtents() || m_nx == 0)
  {
    pNode->m_inBig = true;
    m_big.push_back(pNode);
    return;
  }
  auto cellX = [&](double x) { return cellOf(x, m_gx0, m_cell, m_nx); };
  auto cellY = [&](double y) { return cellOf(y, m_gy0, m_cell, m_ny); };
  const int x0 = cellX(e.minPoint().x), x1 = cellX(e.maxPoint().x);
  const int y0 = cellY(e.minPoint().y), y1 = cellY(e.maxPoint().y);
  if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerNode)
  {
    pNode->m_inBig = true;
    m_big.push_back(pNode);
    return;
  }
  pNode->m_inBig = false;
  pNode->m_cells[0] = x0;
  pNode->m_cells[1] = y0;
  pNode->m_cells[2] = x1;
  pNode->m_cells[3] = y1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      m_cells[size_t(y) * m_nx + x].push_back(pNode);
}

void OdGsModelImpl::unindexNode(OdGsNode* pNode)
{
  if (!pNode->m_indexed)
    return;
  pNode->m_indexed = false;
  --m_indexedCount;
  auto removeFrom = [pNode](std::vector<OdGsNode*>& list) {
    auto it = std::find(list.begin(), list.end(), pNode);
    if (it != list.end())
    {
      *it = list.back();
      list.pop_back();
    }
  };
  if (pNode->m_inBig)
  {
    removeFrom(m_big);
    return;
  }
  for (int y = pNode->m_cells[1]; y <= pNode->m_cells[3]; ++y)
    for (int x = pNode->m_cells[0]; x <= pNode->m_cells[2]; ++x)
      removeFrom(m_cells[size_t(y) * m_nx + x]);
}

void OdGsModelImpl::rebuildGrid()
{
  OdGeExtents3d all;
  size_t bounded = 0;
  for (auto& pNode : m_nodes)
    if (pNode && pNode->m_indexed && !pNode->m_unbounded && pNode->m_ext.isValidExtents())
    {
      all.addExt(pNode->m_ext);
      ++bounded;
    }
  std::vector<OdGsNode*> indexed;
  for (auto& pNode : m_nodes)
    if (pNode && pNode->m_indexed)
      indexed.push_back(pNode.get());
  for (OdGsNode* pNode : indexed)
  {
    pNode->m_indexed = false;
    pNode->m_inBig = false;
  }
  m_indexedCount = 0;
  m_cells.clear();
  m_big.clear();
  if (bounded == 0)
  {
    m_gx0 = m_gy0 = 0.0;
    m_cell = 1.0;
    m_nx = m_ny = 1;
  }
  else
  {
    const double w = std::max(all.maxPoint().x - all.minPoint().x, 1e-9);
    const double h = std::max(all.maxPoint().y - all.minPoint().y, 1e-9);
    const double target = std::min(double(1 << 22), std::max(1.0, double(bounded) / 2.0));
    m_cell = std::max(std::sqrt(w * h / target), std::max(w, h) / 4096.0);
    m_nx = std::max(1, std::min(4096, int(std::ceil(w / m_cell)) + 1));
    m_ny = std::max(1, std::min(4096, int(std::ceil(h / m_cell)) + 1));
    m_gx0 = all.minPoint().x;
    m_gy0 = all.minPoint().y;
  }
  m_cells.resize(size_t(m_nx) * m_ny);
  for (OdGsNode* pNode : indexed)
    indexNode(pNode);
  m_indexedAtBuild = m_indexedCount;
}

void OdGsModelImpl::query(double xMin, double yMin, double xMax, double yMax, std::vector<OdGsNode*>& result)
{
  update();
  ++m_stamp;
  const double tol = 1e-9 * (1.0 + std::fabs(xMin) + std::fabs(xMax) + std::fabs(yMin) + std::fabs(yMax));
  xMin -= tol;
  yMin -= tol;
  xMax += tol;
  yMax += tol;
  auto overlaps = [&](const OdGsNode* p) {
    const OdGeExtents3d& e = p->m_ext;
    return e.isValidExtents() && e.minPoint().x <= xMax && e.maxPoint().x >= xMin && e.minPoint().y <= yMax &&
           e.maxPoint().y >= yMin;
  };
  if (m_nx > 0 && xMin <= xMax && yMin <= yMax)
  {
    auto cellX = [&](double x) { return cellOf(x, m_gx0, m_cell, m_nx); };
    auto cellY = [&](double y) { return cellOf(y, m_gy0, m_cell, m_ny); };
    const int x0 = cellX(xMin), x1 = cellX(xMax), y0 = cellY(yMin), y1 = cellY(yMax);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        for (OdGsNode* pNode : m_cells[size_t(y) * m_nx + x])
          if (pNode->m_stamp != m_stamp)
          {
            pNode->m_stamp = m_stamp;
            if (overlaps(pNode))
              result.push_back(pNode);
          }
  }
  for (OdGsNode* pNode : m_big)
    if (pNode->m_unbounded || overlaps(pNode))
      result.push_back(pNode);
  std::sort(result.begin(), result.end(), [](const OdGsNode* a, const OdGsNode* b) { return a->m_seq < b->m_seq; });
}
