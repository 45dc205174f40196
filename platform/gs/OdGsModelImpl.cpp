/*
 * Keeps a node for each shown drawable, saying where its recording lies in the model's store and
 * whether it must be recorded again. Views bring drawables in as roots: a plain one gets its node
 * at once, a block is flagged for a walk that finds its entities. Change notifications find the
 * node through the drawable's cache slot, or through m_unslotted when the slot is not available,
 * and queue it in m_dirty. Nodes live in chunks that stay put, so a pool index names a node and
 * its live and highlight bits. A second model, the twin, records for kOdGiRenderCommand and is
 * told of changes along with this one.
 */
#include "OdGsModelImpl.h"

#include "OdGsDatabaseLink.h"
#include "OdGsParallel.h"
#include "OdRxClass.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsCache, OdRxObject)

bool OdGsCache::highlightTop(const OdGiPathNode& path, bool bDoIt)
{
  OdGsModel* pModel = model();
  if (!pModel)
    return false;
  pModel->highlight(path, bDoIt);
  return true;
}
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsModel, OdRxObject)

namespace
{
std::atomic<OdUInt64> g_modelsDestroyed{0};
}

// Relaxed order is enough, as the counter carries no other data from one thread to another.
OdGsModel::~OdGsModel() { g_modelsDestroyed.fetch_add(1, std::memory_order_relaxed); }

OdUInt64 odgsModelsDestroyed() { return g_modelsDestroyed.load(std::memory_order_relaxed); }
ODRX_DEFINE_MEMBERS(OdGsModelImpl, OdGsModel)

namespace
{
// The key of a drawable: its database id when it has one, else its address. A persistent object
// thus has the same key each time it is opened, even at another address.
const void* keyOf(const OdGiDrawable* pDrawable)
{
  OdDbStub* id = OdGsModelImpl::persistentId(pDrawable);
  return id ? static_cast<const void*>(id) : static_cast<const void*>(pDrawable);
}

// The same key built from what a node stores; it must agree with the overload above, or entries of
// m_unslotted would not be found again.
const void* keyOf(OdDbStub* id, const OdGiDrawable* pTransient)
{
  return id ? static_cast<const void*>(id) : static_cast<const void*>(pTransient);
}

// Spreads the granules of neighbouring chunks over a table of granules.
size_t granuleHash(std::uintptr_t granule) { return size_t((OdUInt64(granule) * 0x9E3779B97F4A7C15ull) >> 32); }
}

// Nodes ----------------------------------------------------------------------------

OdGsModelImpl* OdGsNode::modelImpl() const { return m_pRoot ? m_pRoot->model : nullptr; }

OdGsModel* OdGsNode::model() const { return modelImpl(); }

// A dropped node has no root and so no model: the answer is then false and nothing changes.
bool OdGsNode::highlightTop(const OdGiPathNode& path, bool bDoIt)
{
  OdGsModelImpl* pModel = modelImpl();
  if (!pModel)
    return false;
  // The model would find this node through the top object's slot, unless
  // it keeps nodes beside the slots.
  if (pModel->m_unslotted.empty())
    pModel->setNodeBit(m_poolIndex, OdGsModelImpl::kHighlightBit, bDoIt);
  else
    pModel->highlight(path, bDoIt, nullptr);
  return true;
}

bool OdGsNode::isHighlighted() const
{
  const OdGsModelImpl* pModel = modelImpl();
  return pModel && pModel->isNodeHighlighted(this);
}

// Just a node without an id has a drawable to give, the one its root holds; a node with an id
// gives null and has to be opened with openDrawable.
const OdGiDrawable* OdGsNode::underlyingDrawable() const
{
  return m_pRoot && !m_id ? m_pRoot->transient.get() : nullptr;
}

// Queues the node to be recorded again; its present range is left as it is.
void OdGsNode::reset(const OdGiDrawable*)
{
  if (OdGsModelImpl* pModel = modelImpl())
    if (m_live)
      pModel->markDirty(this);
}

namespace
{
// A double as a float no larger (or no smaller): never converted out of range.
float floatBelow(double v)
{
  // The negated test also catches NaN, which becomes minus infinity. A value at or beyond the
  // largest float becomes that float, still no larger than the value.
  if (!(v < double(std::numeric_limits<float>::max())))
    return v != v ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::max();
  if (v < -double(std::numeric_limits<float>::max()))
    return -std::numeric_limits<float>::infinity();
  // The conversion may round up, and one step down makes up for it: 0.1 converts to about
  // 0.1000000015, so the result is the float before it, about 0.0999999940.
  float f = float(v);
  if (double(f) > v)
    f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  return f;
}
// Negating twice turns rounding down into rounding up; a NaN gives plus infinity, so a box with
// NaN in it is unbounded on both sides.
float floatAbove(double v) { return -floatBelow(-v); }
}

// Stores the box in floats rounded outwards, so that it still contains the box given in doubles.
// Invalid extents just clear m_hasBox; the old numbers stay but extents() does not read them.
void OdGsNode::setExtents(const OdGeExtents3d& ext)
{
  m_hasBox = ext.isValidExtents();
  if (!m_hasBox)
    return;
  m_box[0] = floatBelow(ext.minPoint().x);
  m_box[1] = floatBelow(ext.minPoint().y);
  m_box[2] = floatBelow(ext.minPoint().z);
  m_box[3] = floatAbove(ext.maxPoint().x);
  m_box[4] = floatAbove(ext.maxPoint().y);
  m_box[5] = floatAbove(ext.maxPoint().z);
}

OdGeExtents3d OdGsNode::extents() const
{
  if (!m_hasBox)
    return OdGeExtents3d();
  return OdGeExtents3d(OdGePoint3d(m_box[0], m_box[1], m_box[2]), OdGePoint3d(m_box[3], m_box[4], m_box[5]));
}

// The result is given the address of the model's store, not the records themselves, so the model
// has to outlive its use. A node without a model gives an empty recording.
OdGiRecordedGeometry OdGsNode::recording() const
{
  OdGsModelImpl* pModel = modelImpl();
  if (!pModel)
    return OdGiRecordedGeometry();
  return OdGiRecordedGeometry(&pModel->m_store, pModel->rangeOf(this), extents(), m_id, underlyingDrawable());
}

OdGiDrawablePtr OdGsNode::openDrawable() const
{
  if (!m_id)
    return OdGiDrawablePtr(underlyingDrawable());
  OdGsModelImpl* pModel = modelImpl();
  OdGiContext* pContext = pModel ? pModel->context() : nullptr;
  // The context has the first say in how an object is opened; the database link is asked when
  // there is no context or it gives nothing.
  if (pContext)
  {
    OdGiDrawablePtr p = pContext->openDrawable(m_id);
    if (!p.isNull())
      return p;
  }
  return odgsDatabaseLink().open(m_id);
}

// Model ------------------------------------------------------------------------------

OdGsModelImpl::OdGsModelImpl() = default;

OdGsModelImpl::~OdGsModelImpl()
{
  // The watches were made with this model as their target, so they go before the nodes are taken
  // apart.
  m_watches.clear();
  // Drawables that outlive the model forget its nodes.
  for (OdGsNode* pNode : m_nodes)
    if (pNode)
      unbindSlot(pNode, pNode->underlyingDrawable());
}

OdDbStub* OdGsModelImpl::persistentId(const OdGiDrawable* pDrawable)
{
  // Drawables with ids of another kind (IFC instances) are not persistent here: held as transient ones.
  if (!pDrawable || !pDrawable->isPersistent())
    return nullptr;
  return pDrawable->id();
}

// The first context given stays: later calls change nothing unless it is still null. The twin
// applies the same rule to its own.
void OdGsModelImpl::setContext(OdGiContext* pContext)
{
  if (!m_pContext)
    m_pContext = pContext;
  if (!m_pTwin.isNull())
    m_pTwin->setContext(pContext);
}

// Gives the model that records for a regeneration type. This is the model itself unless
// kOdGiRenderCommand is asked of a model of another type that is no twin; then the twin is made on
// first demand and kept.
OdGsModelImpl* OdGsModelImpl::forRegenType(OdGiRegenType type)
{
  if (type == m_regenType || m_isTwin || type != kOdGiRenderCommand)
    return this;
  if (m_pTwin.isNull())
  {
    OdSmartPtr<OdGsModelImpl> pTwin = OdRxObjectImpl<OdGsModelImpl>::createObject();
    pTwin->m_regenType = type;
    // Set before the roots are added: addRoot calls watchDatabase, which makes no watch for a
    // twin.
    pTwin->m_isTwin = true;
    pTwin->m_pContext = m_pContext;
    pTwin->m_pViewport = m_pViewport;
    pTwin->m_recordingThreads = m_recordingThreads;
    pTwin->m_renderType = m_renderType;
    pTwin->m_transform = m_transform;
    pTwin->m_viewExtents = m_viewExtents;
    pTwin->m_modeOverride = m_modeOverride;
    pTwin->m_visualStyle = m_visualStyle;
    const OdGsDatabaseLink& link = odgsDatabaseLink();
    for (const auto& pRoot : m_roots)
    {
      // A root with an id holds no drawable and is opened here; one that cannot be opened is left
      // out of the twin.
      OdGiDrawablePtr pDrawable = pRoot->transient.isNull() ? link.open(pRoot->id) : pRoot->transient;
      if (!pDrawable.isNull())
        for (OdGsViewImpl* pView : pRoot->views.list())
          pTwin->addRoot(pDrawable, pView);
    }
    // What is highlighted here is highlighted there.
    for (OdGsNode* pNode : m_nodes)
      if (pNode && isNodeHighlighted(pNode))
      {
        OdGsNode* pOther = pNode->m_id ? pTwin->findNode(pNode->m_id) : pTwin->findNode(pNode->underlyingDrawable());
        if (pOther)
          pTwin->setNodeBit(pOther->m_poolIndex, kHighlightBit, true);
      }
    // Stored once it is filled, so a failure on the way leaves no half-made twin behind.
    m_pTwin = pTwin;
  }
  return m_pTwin.get();
}

// For a drawable that reports a change while it is being drawn. The flag makes markDirty pass over
// the node being recorded, which would otherwise be queued again by its own drawing. The twin is
// told first by the same route, hence onModifiedHere and not onModified, which would tell it
// twice.
void OdGsModelImpl::onChangedWhileDrawing(OdGiDrawable* pChanged, OdDbStub* parentID)
{
  if (!m_pTwin.isNull())
    m_pTwin->onChangedWhileDrawing(pChanged, parentID);
  m_drawTimeChanges = true;
  m_changingWhileDrawing = true;
  onModifiedHere(pChanged, parentID);
  m_changingWhileDrawing = false;
}

// The map holds positions in m_roots, so a root is reached, and later erased, without a search of
// the list.
OdGsModelRoot* OdGsModelImpl::findRoot(const void* key) const
{
  auto it = m_rootByKey.find(key);
  return it == m_rootByKey.end() ? nullptr : it->second->get();
}

OdGsNode* OdGsModelImpl::findNode(const OdGiDrawable* pDrawable) const
{
  if (!pDrawable)
    return nullptr;
  OdGsCache* pCache = pDrawable->gsNode();
  // The slot may hold a node of another model, so its model is compared before the cast.
  if (pCache && pCache->model() == this)
    return static_cast<OdGsNode*>(pCache);
  if (m_unslotted.empty())
    return nullptr;
  auto it = m_unslotted.find(keyOf(pDrawable));
  return it == m_unslotted.end() ? nullptr : it->second;
}

OdGsNode* OdGsModelImpl::findNode(OdDbStub* id) const
{
  if (!id)
    return nullptr;
  // Asked first, since a node listed here is not the one in its object's slot.
  if (!m_unslotted.empty())
  {
    auto it = m_unslotted.find(id);
    if (it != m_unslotted.end())
      return it->second;
  }
  // The object's slot, read without opening it: highlighting many entities
  // of a large drawing touches little more than their nodes.
  OdGsCache* pSlot = odgsDatabaseLink().cacheOf(id);
  if (pSlot && pSlot->model() == this)
    return static_cast<OdGsNode*>(pSlot);
  // Last resort: the object is opened and its slot read from the open object.
  OdGiDrawablePtr pDrawable = m_pContext ? m_pContext->openDrawable(id) : OdGiDrawablePtr();
  if (pDrawable.isNull())
    pDrawable = odgsDatabaseLink().open(id, true);
  OdGsCache* pCache = pDrawable.isNull() ? nullptr : pDrawable->gsNode();
  return pCache && pCache->model() == this ? static_cast<OdGsNode*>(pCache) : nullptr;
}

// Makes the node findable from its drawable. A slot that is free is taken; one that another cache
// holds is left alone, and the node goes into m_unslotted instead. This is how a model and its
// twin can both have a node for one drawable.
void OdGsModelImpl::bindSlot(OdGsNode* pNode, const OdGiDrawable* pDrawable)
{
  if (!pDrawable)
    return;
  OdGiDrawable* p = const_cast<OdGiDrawable*>(pDrawable);
  OdGsCache* pCache = p->gsNode();
  if (pCache == pNode)
  {
    pNode->m_inSlot = true;
    return;
  }
  if (!pCache)
  {
    p->setGsNode(pNode);
    // Read back because a drawable need not keep the node it is given; one that does not is
    // handled like one whose slot is taken.
    if (p->gsNode() == pNode)
    {
      pNode->m_inSlot = true;
      return;
    }
  }
  m_unslotted[keyOf(pNode->m_id, pNode->underlyingDrawable())] = pNode;
}

void OdGsModelImpl::unbindSlot(OdGsNode* pNode, const OdGiDrawable* pDrawable)
{
  // m_inSlot tells which of the two places bindSlot used. Without a drawable from the caller the
  // object has to be opened to reach its slot.
  if (pNode->m_inSlot)
  {
    OdGiDrawablePtr pOpen;
    if (!pDrawable)
    {
      // Not through the context: it may be gone before the model.
      if (pNode->m_id)
        pOpen = odgsDatabaseLink().open(pNode->m_id, true);
      else
        pOpen = pNode->underlyingDrawable();
      pDrawable = pOpen.get();
    }
    // The slot is cleared just when it still names this node, so that another node's entry is not
    // lost.
    if (pDrawable && pDrawable->gsNode() == pNode)
      const_cast<OdGiDrawable*>(pDrawable)->setGsNode(nullptr);
    pNode->m_inSlot = false;
  }
  else if (!m_unslotted.empty())
  {
    auto it = m_unslotted.find(keyOf(pNode->m_id, pNode->underlyingDrawable()));
    if (it != m_unslotted.end() && it->second == pNode)
      m_unslotted.erase(it);
  }
}

// Takes a dropped node or the next place of the newest chunk, and starts it dirty and queued for
// recording.
OdGsNode* OdGsModelImpl::newNode(OdGsModelRoot* pRoot, OdDbStub* id, OdGiDrawable* pTransient)
{
  OdGsNode* p;
  if (!m_free.empty())
  {
    p = m_free.back();
    m_free.pop_back();
  }
  else
  {
    if (m_pool.empty() || m_poolUsed == kPoolChunk)
    {
      // Nodes are allocated in chunks that do not move, since slots, lists and the address lookup
      // all rely on a node's address.
      m_pool.emplace_back(new OdGsNode[kPoolChunk]);
      m_poolUsed = 0;
      addChunkGranules(m_pool.back().get(), OdUInt32(m_pool.size() - 1));
      // Gives room for 32 nodes in each element of m_nodeBits, the same ratio that highlightSlot
      // checks against.
      m_nodeBits.resize(m_pool.size() * (kPoolChunk / 64) * 2, 0);
    }
    p = &m_pool.back()[m_poolUsed];
    // The chunk number sits above the low 12 bits and the place in the chunk within them: place 5
    // of chunk 2 is 2 * 4096 + 5 = 8197. The index belongs to the place, so a reused node keeps
    // it.
    p->m_poolIndex = OdUInt32(((m_pool.size() - 1) << 12) | m_poolUsed);
    ++m_poolUsed;
  }
  // The range, the box and the uses are not set here: a reused node had them cleared by dropNode.
  p->m_pRoot = pRoot;
  p->m_id = id;
  p->m_seq = OdUInt32(m_nextSeq++);
  p->m_generation = 0;
  p->m_slot = OdUInt32(m_nodes.size());
  p->m_live = true;
  p->m_dirty = true;
  setNodeBit(p->m_poolIndex, kLiveBit, true);
  // Cleared here too, because highlightSlot does not ask whether a node is live and may have set
  // the bit of an unused place.
  setNodeBit(p->m_poolIndex, kHighlightBit, false);
  p->m_indexed = false;
  p->m_inSlot = false;
  p->m_unbounded = false;
  m_nodes.push_back(p);
  m_dirty.push_back(p);
  if (pRoot)
  {
    // Remembered so that dropNode can blank the entry without searching the children.
    p->m_childIndex = OdUInt32(pRoot->children.size());
    pRoot->children.push_back(p->m_poolIndex);
  }
  // Binds a transient drawable; for a node with an id the caller, which has the open object, calls
  // bindSlot itself.
  if (pTransient)
    bindSlot(p, pTransient);
  return p;
}

// Takes a node out of service and puts it up for reuse. The node must still have its root and its
// range while its slot and its meshes are given up, which fixes the order below. A second call
// returns at once, as the node is no longer live.
void OdGsModelImpl::dropNode(OdGsNode* pNode)
{
  if (!pNode || !pNode->m_live)
    return;
  pNode->m_indexed = false;  // its index entries are passed over from now on
  unlinkUses(pNode);
  unbindSlot(pNode, pNode->underlyingDrawable());
  // Its entry stays in m_dirty, and newNode would add the reused node again, so the list may now
  // name it twice.
  if (pNode->m_dirty)
    m_dirtyRepeats = true;
  pNode->m_dirty = false;
  if (OdGsModelRoot* pRoot = pNode->m_pRoot)
    if (pNode->m_childIndex < pRoot->children.size() && pRoot->children[pNode->m_childIndex] == pNode->m_poolIndex)
    {
      // Blanked, not erased: removing the entry would shift the children after it and make their
      // m_childIndex wrong.
      pRoot->children[pNode->m_childIndex] = kNoNode;
      ++pRoot->droppedChildren;
    }
  m_nodes[pNode->m_slot] = nullptr;
  ++m_dropped;
  pNode->m_live = false;
  setNodeBit(pNode->m_poolIndex, kLiveBit, false);
  setNodeBit(pNode->m_poolIndex, kHighlightBit, false);
  pNode->m_pRoot = nullptr;
  m_garbageRecords += pNode->m_recordCount;
  // The meshes are handed back while the range still says where they are; the next line empties
  // it.
  m_store.recycleMeshes(rangeOf(pNode));
  setRange(pNode, OdGiRecordingRange());
  pNode->m_hasBox = false;
  if (!m_faceIndexes.empty())
    m_faceIndexes.erase(pNode->m_generation);
  // The memory stays in its chunk, so an old address still falls on a place whose live bit can be
  // asked.
  m_free.push_back(pNode);
}

void OdGsModelImpl::markDirty(OdGsNode* pNode)
{
  // The node being recorded would otherwise be queued by the changes its own drawing causes.
  if (m_changingWhileDrawing && pNode == m_pRecording)
    return;
  // The flag keeps a node from being queued again while it waits, however many changes it gets.
  if (pNode->m_live && !pNode->m_dirty)
  {
    pNode->m_dirty = true;
    m_dirty.push_back(pNode);
  }
}

// Puts the range together from the node and, where m_hasRangeExtra says so, from m_rangeExtras.
// The drawable and clip parts are kept apart so that nodes without them do not carry the fields.
OdGiRecordingRange OdGsModelImpl::rangeOf(const OdGsNode* pNode) const
{
  OdGiRecordingRange r;
  r.recordBegin = pNode->m_recordBegin;
  r.recordCount = pNode->m_recordCount;
  r.implicitTop = pNode->m_implicitTop;
  r.viewDependent = pNode->m_viewDependent;
  r.truncated = pNode->m_truncated;
  if (pNode->m_hasRangeExtra)
  {
    auto it = m_rangeExtras.find(pNode);
    if (it != m_rangeExtras.end())
    {
      r.drawableBegin = it->second.drawableBegin;
      r.drawableCount = it->second.drawableCount;
      r.clipBegin = it->second.clipBegin;
      r.clipCount = it->second.clipCount;
    }
  }
  return r;
}

// Writes the part held in the node alone; setRange also keeps m_rangeExtras in step.
void OdGsModelImpl::setNodeRange(OdGsNode* pNode, const OdGiRecordingRange& r)
{
  pNode->m_recordBegin = r.recordBegin;
  pNode->m_recordCount = r.recordCount;
  pNode->m_implicitTop = r.implicitTop;
  pNode->m_viewDependent = r.viewDependent;
  pNode->m_truncated = r.truncated;
}

void OdGsModelImpl::setRange(OdGsNode* pNode, const OdGiRecordingRange& r)
{
  setNodeRange(pNode, r);
  // The side entry exists exactly while one of the two counts is not zero, so setting an empty
  // range removes it.
  if (r.drawableCount || r.clipCount)
  {
    m_rangeExtras[pNode] = RangeExtra{r.drawableBegin, r.drawableCount, r.clipBegin, r.clipCount};
    pNode->m_hasRangeExtra = true;
  }
  else if (pNode->m_hasRangeExtra)
  {
    m_rangeExtras.erase(pNode);
    pNode->m_hasRangeExtra = false;
  }
}

bool OdGsModelImpl::uses(const OdGsNode* pNode, const OdDbStub* id) const
{
  if (!pNode->m_hasUses)
    return false;
  auto it = m_nodeUses.find(pNode);
  // The search needs each node's list of ids to be sorted by pointer value.
  return it != m_nodeUses.end() && std::binary_search(it->second.begin(), it->second.end(), id);
}

// Enters the node under each object it drew with, so that a change of the object finds it. live
// counts the current users, while nodes may also hold stale entries.
void OdGsModelImpl::linkUses(OdGsNode* pNode)
{
  if (!pNode->m_hasUses)
    return;
  for (OdDbStub* id : m_nodeUses[pNode])
  {
    Users& users = m_users[id];
    ++users.live;
    users.nodes.push_back(pNode);
  }
}

void OdGsModelImpl::unlinkUses(OdGsNode* pNode)
{
  if (!pNode->m_hasUses)
    return;
  auto itUses = m_nodeUses.find(pNode);
  // Copied because the entry is erased before the loop that needs the ids.
  const std::vector<OdDbStub*> ids = itUses == m_nodeUses.end() ? std::vector<OdDbStub*>() : itUses->second;
  if (itUses != m_nodeUses.end())
    m_nodeUses.erase(itUses);
  // Cleared before the loop, so that uses() already answers false for this node.
  pNode->m_hasUses = false;
  for (OdDbStub* id : ids)
  {
    auto it = m_users.find(id);
    if (it == m_users.end())
      continue;
    Users& users = it->second;
    if (users.live)
      --users.live;
    // Without live users the entry goes. Otherwise stale entries are put up with until they
    // outweigh the live ones: with 10 live users the list is rebuilt once it has more than 2 * 10
    // + 16 = 36 entries. This spares a search of the list at each removal.
    if (users.live == 0)
      m_users.erase(it);
    else if (users.nodes.size() > 2 * users.live + 16)
    {
      // Mostly stale: keep the nodes that still use the object, once each.
      std::vector<OdGsNode*> kept;
      kept.reserve(users.live);
      for (OdGsNode* p : users.nodes)
        if (p != pNode && p->m_live && uses(p, id) &&
            p->m_stamp != m_stamp + 1)
        {
          // Marks the node as kept, so a node listed twice is taken once.
          p->m_stamp = m_stamp + 1;
          kept.push_back(p);
        }
      // m_stamp itself is not advanced, so a mark left behind would make the next rebuild skip the
      // node.
      for (OdGsNode* p : kept)
        p->m_stamp = 0;
      users.nodes.swap(kept);
      m_work.nodesVisited += kept.size();
    }
  }
}

// Queues the nodes that drew with the object and tells whether there were any. Stale entries are
// sifted out by asking uses() again, and repeated ones do no harm, as markDirty queues a node
// once.
bool OdGsModelImpl::markUsers(const OdDbStub* id)
{
  if (!id || m_users.empty())
    return false;
  auto it = m_users.find(id);
  if (it == m_users.end())
    return false;
  bool any = false;
  for (OdGsNode* pNode : it->second.nodes)
    if (pNode->m_live && uses(pNode, id))
    {
      markDirty(pNode);
      any = true;
    }
  return any;
}

void OdGsModelImpl::watchDatabase(OdDbStub* id)
{
  // A twin hears of its database's changes through its model.
  if (m_isTwin)
    return;
  const OdGsDatabaseLink& link = odgsDatabaseLink();
  OdDbBaseDatabase* pDb = id ? link.database(id) : nullptr;
  if (!pDb)
    return;
  for (auto& entry : m_watches)
    if (entry.first == pDb)
      return;
  // When no watch is given nothing is noted, so the next root of that database tries again.
  if (std::unique_ptr<OdGsDatabaseWatch> pWatch = link.watch(pDb, this))
    m_watches.emplace_back(pDb, std::move(pWatch));
}

// Forgets what belongs to a database that is going: remembered ids, then nodes, then roots. Nodes
// precede roots because dropNode still reads and updates the root of its node.
void OdGsModelImpl::databaseGone(OdDbBaseDatabase* pDb)
{
  if (!m_pTwin.isNull())
    m_pTwin->databaseGone(pDb);
  // The database is still walking its reactors while it says goodbye: the
  // watch leaves its list but lives (without a database) until the model goes.
  for (auto& entry : m_watches)
    if (entry.first == pDb)
    {
      entry.second->detach();
      entry.first = nullptr;
      break;
    }
  const OdGsDatabaseLink& link = odgsDatabaseLink();
  m_openIds.erase(std::remove_if(m_openIds.begin(), m_openIds.end(),
                                 [&](OdDbStub* id) { return link.database(id) == pDb; }),
                  m_openIds.end());
  // dropNode blanks the node's entry in m_nodes and does not shorten the list, so it can be called
  // during this walk.
  for (OdGsNode* pNode : m_nodes)
    if (pNode && pNode->m_id && link.database(pNode->m_id) == pDb)
    {
      // Its objects go with it: nothing to clear in their slots.
      pNode->m_inSlot = false;
      dropNode(pNode);
    }
  for (auto it = m_roots.begin(); it != m_roots.end();)
  {
    if ((*it)->id && link.database((*it)->id) == pDb)
    {
      m_rootByKey.erase((*it)->id);
      it = m_roots.erase(it);
    }
    else
      ++it;
  }
}

// Shows a drawable in a view. A drawable shown in several views has one root with several views,
// so it is recorded under one set of nodes.
bool OdGsModelImpl::addRoot(OdGiDrawable* pDrawable, OdGsViewImpl* pView)
{
  if (!pDrawable)
    return false;
  if (!m_pTwin.isNull())
    m_pTwin->addRoot(pDrawable, pView);
  const void* key = keyOf(pDrawable);
  if (OdGsModelRoot* pRoot = findRoot(key))
  {
    pRoot->views.insert(pView);
    return true;
  }
  std::unique_ptr<OdGsModelRoot> pRoot(new OdGsModelRoot);
  pRoot->model = this;
  pRoot->id = persistentId(pDrawable);
  pRoot->views.insert(pView);
  if (!pRoot->id)
    pRoot->transient = pDrawable;
  OdGsModelRoot* p = pRoot.get();
  m_rootByKey[key] = m_roots.insert(m_roots.end(), std::move(pRoot));
  // A block gets no node of its own: needsSync asks for a walk that makes nodes for its entities.
  if (p->id && odgsDatabaseLink().isBlock(pDrawable))
  {
    p->container = true;
    p->needsSync = true;
    m_anySync = true;
  }
  else
  {
    OdGsNode* pNode = newNode(p, p->id, p->id ? nullptr : pDrawable);
    if (p->id)
      bindSlot(pNode, pDrawable);
  }
  watchDatabase(p->id);
  return true;
}

// Drops the nodes and the key but leaves the root in m_roots, which the caller must erase. The key
// is formed from the root, so this has to come before that erase.
void OdGsModelImpl::dropRoot(OdGsModelRoot* pRoot)
{
  for (OdUInt32 i : pRoot->children)
    if (i != kNoNode)
      dropNode(nodeAt(i));
  pRoot->children.clear();
  m_rootByKey.erase(pRoot->id ? static_cast<const void*>(pRoot->id) : static_cast<const void*>(pRoot->transient.get()));
}

// The root goes with its last view. The answer is false when the drawable is no root here or this
// view did not show it.
bool OdGsModelImpl::removeRoot(OdGiDrawable* pDrawable, OdGsViewImpl* pView)
{
  if (!m_pTwin.isNull())
    m_pTwin->removeRoot(pDrawable, pView);
  auto found = m_rootByKey.find(keyOf(pDrawable));
  if (found == m_rootByKey.end())
    return false;
  const Roots::iterator it = found->second;
  OdGsModelRoot* pRoot = it->get();
  if (!pRoot->views.erase(pView))
    return false;
  if (pRoot->views.empty())
  {
    dropRoot(pRoot);
    m_roots.erase(it);
  }
  return true;
}

void OdGsModelImpl::removeView(OdGsViewImpl* pView)
{
  if (!m_pTwin.isNull())
    m_pTwin->removeView(pView);
  // One pass: a view of many roots (many drawables added one by one) goes in linear time.
  for (auto it = m_roots.begin(); it != m_roots.end();)
  {
    if ((*it)->views.erase(pView) && (*it)->views.empty())
    {
      dropRoot(it->get());
      it = m_roots.erase(it);
    }
    else
      ++it;
  }
}

bool OdGsModelImpl::showsIn(const OdGsNode* pNode, const OdGsViewImpl* pView) const
{
  return pNode->m_pRoot && pNode->m_pRoot->views.count(const_cast<OdGsViewImpl*>(pView)) != 0;
}

// Notifications ---------------------------------------------------------------------

void OdGsModelImpl::onAdded(OdGiDrawable* pAdded, OdGiDrawable* pParent)
{
  // A transient parent has no id and so counts as no parent; the same holds for onModified and
  // onErased.
  onAdded(pAdded, pParent ? persistentId(pParent) : nullptr);
}

void OdGsModelImpl::onAdded(OdGiDrawable* pAdded, OdDbStub* parentID)
{
  if (!pAdded)
    return;
  if (!m_pTwin.isNull())
    m_pTwin->onAdded(pAdded, parentID);
  // Objects still open or new at this moment are remembered by id.
  if (OdDbStub* addedId = persistentId(pAdded))
    if (odgsDatabaseLink().isOpenOrNew(addedId))
      m_openIds.push_back(addedId);
  // New in a block: every node that shows the block shows it too.
  markUsers(parentID);
  if (findNode(pAdded))
    return;
  // A block already waiting for its walk needs nothing here, since the walk will find the new
  // object.
  OdGsModelRoot* pRoot = parentID ? findRoot(parentID) : nullptr;
  if (pRoot && pRoot->container && !pRoot->needsSync)
  {
    // Appended: its node goes at the end, without a walk of the block.
    OdDbStub* id = persistentId(pAdded);
    // An object that is a root itself already has its place in the model and gets no second node
    // as a child.
    if (id && !odgsDatabaseLink().isErased(id) && !findRoot(id))
      bindSlot(newNode(pRoot, id, nullptr), pAdded);
    else if (!id)
    {
      // Without an id the object cannot be appended by id, so the block is walked again.
      pRoot->needsSync = true;
      m_anySync = true;
    }
  }
}

// Looks through all children of the root, so the callers turn to it only after the slot has
// failed; the cost is added to m_work.
OdGsNode* OdGsModelImpl::findChild(OdGsModelRoot* pRoot, const OdDbStub* id)
{
  m_work.nodesVisited += pRoot->children.size();
  for (OdUInt32 i : pRoot->children)
    if (i != kNoNode && nodeAt(i)->m_id == id)
      return nodeAt(i);
  return nullptr;
}

void OdGsModelImpl::onModified(OdGiDrawable* pModified, OdGiDrawable* pParent)
{
  onModified(pModified, pParent ? persistentId(pParent) : nullptr);
}

void OdGsModelImpl::onModified(OdGiDrawable* pModified, OdDbStub* parentID)
{
  if (!pModified)
    return;
  if (!m_pTwin.isNull())
    m_pTwin->onModified(pModified, parentID);
  onModifiedHere(pModified, parentID);
}

void OdGsModelImpl::onModifiedHere(OdGiDrawable* pModified, OdDbStub* parentID)
{
  if (!pModified)
    return;
  const OdDbStub* id = persistentId(pModified);
  // Whatever drew with it or from it: nodes of the blocks it is in or is,
  // of the table records it is, of the drawables it is nested as.
  markUsers(parentID);
  // Done even when the object has a node of its own, because others may have drawn with it: an
  // object both shown and nested queues both nodes.
  markUsers(id);
  if (OdGsNode* pNode = findNode(pModified))
  {
    if (!id && pNode->m_id)
    {
      // An object that handed its id over: the node is its successor's now.
      pModified->setGsNode(nullptr);
      pNode->m_inSlot = false;
    }
    markDirty(pNode);
    return;
  }
  if (id)
  {
    if (OdGsModelRoot* pRoot = findRoot(id))
    {
      // A block has no node to mark, so a change of the block itself asks for a new walk.
      if (pRoot->container)
      {
        pRoot->needsSync = true;
        m_anySync = true;
      }
      return;
    }
    // In a shown block without a node in its slot: an object that took the
    // id of one handed over (rare), found by a walk of the block.
    OdGsModelRoot* pParent = parentID ? findRoot(parentID) : nullptr;
    // The slot must be empty: one held by another cache does not point to a handed-over id. A
    // block that awaits its walk is left to it.
    if (pParent && pParent->container && !pParent->needsSync && !pModified->gsNode() &&
        !odgsDatabaseLink().isErased(const_cast<OdDbStub*>(id)))
    {
      if (OdGsNode* pNode = findChild(pParent, id))
      {
        bindSlot(pNode, pModified);
        markDirty(pNode);
      }
      else
      {
        pParent->needsSync = true;
        m_anySync = true;
      }
    }
  }
  else if (odgsDatabaseLink().isDatabaseObject(pModified))
  {
    // A database object that left its database (handed over): its
    // successor may be anywhere.
    invalidate(kInvalidateAll);
  }
}

void OdGsModelImpl::onErased(OdGiDrawable* pErased, OdGiDrawable* pParent)
{
  onErased(pErased, pParent ? persistentId(pParent) : nullptr);
}

void OdGsModelImpl::onErased(OdGiDrawable* pErased, OdDbStub* parentID)
{
  if (!pErased)
    return;
  if (!m_pTwin.isNull())
    m_pTwin->onErased(pErased, parentID);
  markUsers(parentID);
  markUsers(persistentId(pErased));
  OdGsNode* pNode = findNode(pErased);
  OdDbStub* id = persistentId(pErased);
  if (!pNode && id && !pErased->gsNode())
  {
    // As for a modification: an object that took a handed-over id.
    OdGsModelRoot* pParent = parentID ? findRoot(parentID) : nullptr;
    if (pParent && pParent->container && !pParent->needsSync)
      pNode = findChild(pParent, id);
  }
  if (pNode)
  {
    // Unbound here with the erased object in hand; dropNode then finds m_inSlot false and does not
    // have to open the object.
    unbindSlot(pNode, pErased);
    dropNode(pNode);
  }
}

// The hint makes no difference here: blocks are walked again and nodes are recorded again whatever
// it says.
void OdGsModelImpl::invalidate(InvalidationHint hint)
{
  if (!m_pTwin.isNull())
    m_pTwin->invalidate(hint);
  for (auto& pRoot : m_roots)
    if (pRoot->container)
    {
      pRoot->needsSync = true;
      m_anySync = true;
    }
  for (OdGsNode* pNode : m_nodes)
    if (pNode)
      markDirty(pNode);
}

// Nodes are shared by the views, so one view cannot be invalidated alone.
void OdGsModelImpl::invalidate(OdGsView*) { invalidate(kInvalidateAll); }

namespace
{
const OdGiPathNode& topOf(const OdGiPathNode& path)
{
  const OdGiPathNode* pTop = &path;
  while (pTop->parent())
    pTop = pTop->parent();
  return *pTop;
}
}

// Inline, like the rest of the lookup: a call within the library still goes
// through its symbol table, and the lookup is on the path of every highlight.
inline size_t OdGsModelImpl::granulePlace(const std::vector<ChunkGranule>& table, std::uintptr_t granule)
{
  // The table's size is a power of two (64, doubled as needed), so the mask keeps the low bits of
  // the hash as a place.
  const size_t mask = table.size() - 1;
  size_t h = granuleHash(granule) & mask;
  // Steps on past other granules to the one sought or to an empty place. It ends because
  // addChunkGranules keeps at least half of the table empty; a granule of 0 marks an empty place.
  while (table[h].granule && table[h].granule != granule)
    h = (h + 1) & mask;
  return h;
}

inline const OdGsModelImpl::ChunkGranule* OdGsModelImpl::findGranule(std::uintptr_t granule) const
{
  if (m_granules.empty())
    return nullptr;
  const ChunkGranule& entry = m_granules[granulePlace(m_granules, granule)];
  return entry.granule ? &entry : nullptr;
}

// Registers the address granules a new chunk touches, so that an address leads to its chunk by one
// table lookup. A chunk that begins in granule 7 and ends in granule 9 is entered under 7, 8 and
// 9.
void OdGsModelImpl::addChunkGranules(const OdGsNode* pChunk, OdUInt32 chunk)
{
  static_assert(kChunkBytes >= (size_t(1) << kGranuleBits), "a granule meets at most two chunks");
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(pChunk);
  const std::uintptr_t first = granuleOf(base), last = granuleOf(base + kChunkBytes - 1);
  // Twice the granules there will be, to keep the table half empty: 30 in use and 3 new need 66
  // places, so a table of 64 grows to 128.
  const size_t needed = (m_granulesUsed + size_t(last - first) + 1) * 2;
  if (needed > m_granules.size())
  {
    size_t size = std::max<size_t>(64, m_granules.size());
    while (size < needed)
      size *= 2;
    std::vector<ChunkGranule> table(size);
    // The places depend on the table's size, so the entries are placed anew instead of copied
    // across.
    for (const ChunkGranule& entry : m_granules)
      if (entry.granule)
        table[granulePlace(table, entry.granule)] = entry;
    m_granules.swap(table);
  }
  for (std::uintptr_t g = first; g <= last; ++g)
  {
    ChunkGranule* pEntry = &m_granules[granulePlace(m_granules, g)];
    if (!pEntry->granule)
    {
      pEntry->granule = g;
      // Both halves name the same chunk until a second one shares the granule, so the lookup can
      // test both without asking how many there are.
      pEntry->base[0] = pEntry->base[1] = base;
      pEntry->chunk[0] = pEntry->chunk[1] = chunk;
      ++m_granulesUsed;
    }
    else
    {
      pEntry->base[1] = base;
      pEntry->chunk[1] = chunk;
    }
  }
}

// Turns a cache's address into a pool index when it lies in one of this model's chunks and that
// place is live. The cache itself is not read, so the address may belong to another model's node.
inline bool OdGsModelImpl::liveNodeIndex(const OdGsCache* pCache, OdUInt32& index) const
{
  if (!pCache)
    return false;
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(static_cast<const OdGsNode*>(pCache));
  const ChunkGranule* pEntry = findGranule(granuleOf(a));
  if (!pEntry)
    return false;
  // The one of the granule's chunks the address is in, if any; without
  // branches on the address, so that highlights of many entities overlap
  // their reads.
  const std::uintptr_t d0 = a - pEntry->base[0], d1 = a - pEntry->base[1];
  const bool inFirst = d0 < kChunkBytes;
  const std::uintptr_t d = inFirst ? d0 : d1;
  if (d >= kChunkBytes)
    return false;
  // The same numbering as in newNode: an address five nodes into chunk 2 gives 8197.
  index = ((inFirst ? pEntry->chunk[0] : pEntry->chunk[1]) << 12) | OdUInt32(d / sizeof(OdGsNode));
  return nodeBit(index, kLiveBit);
}

// Sets one bit and records nothing anew. The view is passed on to the twin but does not limit the
// highlight, which holds for the node wherever it is shown.
void OdGsModelImpl::highlight(const OdGiPathNode& path, bool bDoIt, const OdGsView* pView)
{
  if (!m_pTwin.isNull())
    m_pTwin->highlight(path, bDoIt, pView);
  const OdGiPathNode& top = topOf(path);
  OdDbStub* id = top.persistentDrawableId();
  OdUInt32 index = 0;
  // Most often the object's slot names this model's node: found by its
  // address, without reading the node.
  if (id && m_unslotted.empty() && liveNodeIndex(odgsDatabaseLink().cacheOf(id), index))
  {
    setNodeBit(index, kHighlightBit, bDoIt);
    return;
  }
  // The general way, for transient drawables and for nodes kept beside the slots; a path that
  // leads to no node is ignored.
  if (OdGsNode* pNode = id ? findNode(id) : findNode(top.transientDrawable()))
    setNodeBit(pNode->m_poolIndex, kHighlightBit, bDoIt);
}

bool OdGsModelImpl::cacheSlot(const OdGsCache* pCache, OdUInt32& slot) const
{
  // A slot names a node of this model only: with a twin, highlight by path.
  return m_unslotted.empty() && m_pTwin.isNull() && liveNodeIndex(pCache, slot);
}

void OdGsModelImpl::highlightSlot(OdUInt32 slot, bool bDoIt)
{
  // 32 nodes share an element, so with 128 elements the slots 0 to 4095 are accepted and a larger
  // one is ignored.
  if (slot < m_nodeBits.size() * 32)
    setNodeBit(slot, kHighlightBit, bDoIt);
}

// Asks for the top drawable's node whatever the view or the marker; without a node the answer is
// false.
bool OdGsModelImpl::isHighlighted(const OdGiPathNode& path, const OdGsView*) const
{
  const OdGiPathNode& top = topOf(path);
  const OdGsNode* pNode =
      top.persistentDrawableId() ? findNode(top.persistentDrawableId()) : findNode(top.transientDrawable());
  return pNode && isNodeHighlighted(pNode);
}
