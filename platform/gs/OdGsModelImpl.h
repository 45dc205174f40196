#ifndef OD_GS_MODEL_IMPL_H
#define OD_GS_MODEL_IMPL_H

// The graphics model of the devices here: one node per top-level drawable
// (each entity of an added block table record, or the added drawable
// itself) with a range of the model's record store and its box, and a
// spatial index over the nodes' world XY boxes for picking. Changes are
// taken lazily: onModified marks a node, the next use records it again. A
// change inside a block table record marks every node that drew the block.
// A model with database drawables also watches their database (through the
// database link, see OdGsDatabaseLink.h).
#include "OdGiRecorder.h"
#include "OdGsDatabaseLink.h"
#include "OdGsModel.h"
#include "OdGsParallel.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class OdGsViewImpl;
class OdGsModelImpl;

// A top-level drawable as the model keeps it. Nodes live in the model's pool
// and are reused after a drop; a database object keeps its node in its
// graphics node slot, which is how the model finds it.
class OdGsNode : public OdGsCache
{
  friend class OdGsSpatialIndex;
public:
  OdGsModel* model() const override;
  // The drawable of a transient node (its root holds it); null for a persistent one.
  const OdGiDrawable* underlyingDrawable() const override;
  void reset(const OdGiDrawable* pDrawable) override;
  bool highlightTop(const OdGiPathNode& path, bool bDoIt) override;
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  // The drawable's id (null for a transient drawable).
  OdDbStub* id() const { return m_id; }
  // Its recording, in the model's store (valid until the model next updates).
  OdGiRecordedGeometry recording() const;
  // The persistent id of each recorded drawable (the recording's drawables()
  // order; the node's own id first).
  class Ids
  {
  public:
    explicit Ids(const OdGsNode& node) : m_rec(node.recording()), m_id(node.m_id) {}
    size_t size() const { return m_rec.drawables().size(); }
    OdDbStub* operator[](size_t i) const
    {
      OdDbStub* id = m_rec.drawables().id(i);
      return i == 0 && !id ? m_id : id;
    }

  private:
    OdGiRecordedGeometry m_rec;
    OdDbStub* m_id;
  };
  Ids drawableIds() const { return Ids(*this); }
  // A box around its recording (kept in floats, rounded outwards: it may be
  // a little larger than the geometry); invalid when nothing was drawn.
  OdGeExtents3d extents() const;
  // Has geometry without end (xlines, rays).
  bool isUnbounded() const { return m_unbounded; }
  bool isHighlighted() const;
  OdUInt64 sequence() const { return m_seq; }
  // Grows each time the node is recorded again. Drawn from one counter for
  // every node of every model, so no two recordings share a value: a cache
  // keyed on it cannot take a new node at a dropped one's address for it.
  OdUInt64 generation() const { return m_generation; }
  // The drawable, opened for a persistent one (null when it cannot be opened).
  OdGiDrawablePtr openDrawable() const;

private:
  friend class OdGsModelImpl;
  OdGsModelImpl* modelImpl() const;
  void setExtents(const OdGeExtents3d& ext);
  bool boxMeets(double xMin, double yMin, double xMax, double yMax) const
  {
    return m_hasBox && m_box[0] <= xMax && m_box[3] >= xMin && m_box[1] <= yMax && m_box[4] >= yMin;
  }

  struct OdGsModelRoot* m_pRoot = nullptr;  // the model, and a transient drawable, come through it
  OdDbStub* m_id = nullptr;
  float m_box[6] = {0, 0, 0, 0, 0, 0};  // min x, y, z, max x, y, z
  OdUInt64 m_generation = 0;
  OdUInt32 m_seq = 0;
  OdUInt32 m_slot = 0;        // in the model's nodes()
  OdUInt32 m_childIndex = 0;  // in its root's children
  OdUInt32 m_stamp = 0;
  OdUInt32 m_poolIndex = 0;   // in the model's node storage
  // Its recording's range: records here; drawables and clips, where it has
  // any, in the model's side table.
  OdUInt32 m_recordBegin = 0, m_recordCount = 0;
  bool m_live : 1;
  bool m_unbounded : 1;
  bool m_dirty : 1;
  bool m_indexed : 1;  // in the spatial index (grid, pending or unbounded list)
  bool m_inSlot : 1;   // the drawable's graphics node slot names this node
  bool m_hasUses : 1;  // the node has an entry in the model's uses (see OdGsModelImpl::m_nodeUses)
  bool m_implicitTop : 1;
  bool m_viewDependent : 1;
  bool m_truncated : 1;
  bool m_hasRangeExtra : 1;
  bool m_hasBox : 1;

public:
  OdGsNode()
      : m_live(false), m_unbounded(false), m_dirty(true), m_indexed(false), m_inSlot(false),
        m_hasUses(false), m_implicitTop(false), m_viewDependent(false), m_truncated(false), m_hasRangeExtra(false),
        m_hasBox(false)
  {
  }
};

// What was added to a view: a drawable (one node) or a block table record
// (one node per entity).
const OdUInt32 kNoNode = ~0u;

// The views a root shows in: mostly one, held without a heap block.
class OdGsRootViews
{
public:
  bool insert(OdGsViewImpl* pView)
  {
    if (count(pView))
      return false;
    if (!m_first)
      m_first = pView;
    else
      m_more.push_back(pView);
    return true;
  }
  size_t erase(OdGsViewImpl* pView)
  {
    if (m_first == pView)
    {
      m_first = m_more.empty() ? nullptr : m_more.front();
      if (!m_more.empty())
        m_more.erase(m_more.begin());
      return 1;
    }
    for (auto it = m_more.begin(); it != m_more.end(); ++it)
      if (*it == pView)
      {
        m_more.erase(it);
        return 1;
      }
    return 0;
  }
  size_t count(const OdGsViewImpl* pView) const
  {
    return pView && (m_first == pView || std::find(m_more.begin(), m_more.end(), pView) != m_more.end()) ? 1 : 0;
  }
  bool empty() const { return !m_first; }
  // The views in the order added.
  std::vector<OdGsViewImpl*> list() const
  {
    std::vector<OdGsViewImpl*> all;
    if (m_first)
      all.push_back(m_first);
    all.insert(all.end(), m_more.begin(), m_more.end());
    return all;
  }

private:
  OdGsViewImpl* m_first = nullptr;
  std::vector<OdGsViewImpl*> m_more;
};

struct OdGsModelRoot
{
  OdGsModelImpl* model = nullptr;
  OdDbStub* id = nullptr;
  OdGiDrawablePtr transient;
  bool container = false;
  bool needsSync = false;
  OdGsRootViews views;
  std::vector<OdUInt32> children;  // nodes by storage index; container: in the block's order; kNoNode where one was dropped
  size_t droppedChildren = 0;
};

// Counts of the work the model did, for tests that check that an operation
// on a few entities touches only those.
struct OdGsModelWork
{
  OdUInt64 recorded = 0;      // nodes recorded
  OdUInt64 recordedInParallel = 0;  // of them, by the recording threads
  OdUInt64 nodesVisited = 0;  // nodes looked at by whole-model walks (sync, compaction, index builds)
  OdUInt64 indexBuilds = 0;   // spatial index built again
  OdUInt64 candidatesTested = 0;  // index entries tested by queries
};

// The spatial index over the nodes' world XY boxes: a stack of flat grids,
// each cell twice the size of the one below, built in one pass. A node sits
// in the lowest grid where it covers at most two cells a side, so no node is
// on a list that every query scans (only unbounded ones, which every query
// meets). Nodes recorded after a build wait in a per-cell overlay until the
// next build.
class OdGsSpatialIndex
{
public:
  typedef std::vector<std::unique_ptr<OdGsNode[]>> Pool;
  explicit OdGsSpatialIndex(const Pool& pool) : m_pool(pool) {}
  // Runs work over [0, n) in parts, on threads where it can.
  typedef std::function<void(size_t n, const std::function<void(size_t begin, size_t end)>& work)> ParallelFor;
  // Builds over the given nodes (their boxes; unbounded nodes apart); the
  // boxes are read in parts through parallelFor when given. The index is the
  // same with or without it.
  void build(const std::vector<OdGsNode*>& nodes, const ParallelFor& parallelFor = ParallelFor());
  void insert(OdGsNode* pNode);
  // Appends the indexed nodes whose box may meet the box (each once, using
  // the stamp), and every unbounded node; counts the entries tested.
  void query(double xMin, double yMin, double xMax, double yMax, OdUInt32 stamp, std::vector<OdGsNode*>& result,
             OdUInt64& tested) const;
  size_t builtCount() const { return m_built; }
  size_t pendingCount() const { return m_pending; }
  bool isBuilt() const { return !m_levels.empty(); }
  void clear();

private:
  struct Level
  {
    double cell = 1.0;
    int nx = 0, ny = 0;
    std::vector<OdUInt32> start;  // per cell, into items (size cells + 1)
    std::vector<OdUInt32> items;  // nodes by storage index
    std::unordered_map<OdUInt64, std::vector<OdGsNode*>> overlay;
  };
  // The cell range of a box in a level, clamped to the level.
  void cells(const Level& level, double x0, double y0, double x1, double y1, int range[4]) const;
  int levelOf(const OdGeExtents3d& e, int range[4]) const;
  OdGsNode* node(OdUInt32 i) const { return &m_pool[i >> 12][i & 4095]; }
  const Pool& m_pool;
  double m_x0 = 0.0, m_y0 = 0.0;
  std::vector<Level> m_levels;
  std::vector<OdGsNode*> m_unbounded;
  size_t m_built = 0;
  size_t m_pending = 0;
};

// A grid over the world XY boxes of the faces of a large shell or mesh, so
// that a pick tests the few faces near it instead of all.
class OdGsFaceIndex
{
public:
  explicit OdGsFaceIndex(const OdGiRecordedMesh& mesh);
  // Over the segments of a polyline: segment i runs from point i to point i + 1.
  OdGsFaceIndex(const OdGePoint3d* points, OdUInt32 count);
  // Faces whose box may meet the world XY box, in ascending order.
  void query(double xMin, double yMin, double xMax, double yMax, std::vector<OdUInt32>& faces) const;
  // Shells: where face f starts in the face list.
  OdUInt32 faceStart(OdUInt32 f) const { return m_starts[f]; }
  OdUInt32 faceCount() const { return m_faceCount; }

private:
  void build(const OdGePoint3d* vertices, OdInt32 count,
             const std::function<void(OdUInt32, double&, double&, double&, double&)>& boxOf);
  double m_x0 = 0.0, m_y0 = 0.0, m_cell = 1.0;
  int m_nx = 1, m_ny = 1;
  OdUInt32 m_faceCount = 0;
  std::vector<OdUInt32> m_cellStart, m_items, m_starts;
};

class OdGsModelImpl : public OdGsModel
{
public:
  ODRX_DECLARE_MEMBERS(OdGsModelImpl);
  OdGsModelImpl();
  ~OdGsModelImpl() override;

  void onAdded(OdGiDrawable* pAdded, OdGiDrawable* pParent) override;
  void onAdded(OdGiDrawable* pAdded, OdDbStub* parentID) override;
  void onModified(OdGiDrawable* pModified, OdGiDrawable* pParent) override;
  void onModified(OdGiDrawable* pModified, OdDbStub* parentID) override;
  void onErased(OdGiDrawable* pErased, OdGiDrawable* pParent) override;
  void onErased(OdGiDrawable* pErased, OdDbStub* parentID) override;
  void invalidate(InvalidationHint hint) override;
  void invalidate(OdGsView* pView) override;
  void setRenderType(RenderType renderType) override
  {
    m_renderType = renderType;
    if (!m_pTwin.isNull())
      m_pTwin->setRenderType(renderType);
  }
  RenderType renderType() const override { return m_renderType; }
  void setEnableViewExtentsCalculation(bool bEnable) override { m_viewExtents = bEnable; }
  bool isViewExtentsCalculationEnabled() const override { return m_viewExtents; }
  void setRenderModeOverride(OdGsView::RenderMode mode) override { m_modeOverride = mode; }
  OdGsView::RenderMode renderModeOverride() const override { return m_modeOverride; }
  void setVisualStyle(OdDbStub* visualStyleId) override { m_visualStyle = visualStyleId; }
  OdDbStub* visualStyle() const override { return m_visualStyle; }
  void highlight(const OdGiPathNode& path, bool bDoIt, const OdGsView* pView) override;
  bool cacheSlot(const OdGsCache* pCache, OdUInt32& slot) const override;
  void highlightSlot(OdUInt32 slot, bool bDoIt) override;
  void setTransform(const OdGeMatrix3d& xfm) override
  {
    m_transform = xfm;
    if (!m_pTwin.isNull())
      m_pTwin->setTransform(xfm);
  }
  OdGeMatrix3d transform() const override { return m_transform; }
  bool isHighlighted(const OdGiPathNode& path, const OdGsView* pView) const override;

  // ---- for views ----------------------------------------------------------
  // The drawing context drawables are opened and recorded with (the first view's).
  void setContext(OdGiContext* pContext);
  OdGiContext* context() const { return m_pContext; }
  // The viewport view-dependent drawables record in (may be null).
  void setViewport(OdGiViewport* pViewport)
  {
    m_pViewport = pViewport;
    if (!m_pTwin.isNull())
      m_pTwin->setViewport(pViewport);
  }
  bool addRoot(OdGiDrawable* pDrawable, OdGsViewImpl* pView);
  bool removeRoot(OdGiDrawable* pDrawable, OdGsViewImpl* pView);
  void removeView(OdGsViewImpl* pView);
  bool showsIn(const OdGsNode* pNode, const OdGsViewImpl* pView) const;
  // Records what changed since the last call.
  void update();
  // Nodes in drawing order (null where one was dropped); up to date.
  const std::vector<OdGsNode*>& nodes();
  // Nodes whose box may meet the world XY box, in drawing order (up to date;
  // unbounded nodes always come).
  void query(double xMin, double yMin, double xMax, double yMax, std::vector<OdGsNode*>& result);
  // A box around every node's recording (up to date); it only grows, so after
  // moves and erases it may be larger than the drawing. Invalid when empty.
  OdGeExtents3d extents();
  // The node of a top-level drawable (by id or pointer), null when there is none.
  OdGsNode* findNode(const OdGiDrawable* pDrawable) const;
  OdGsNode* findNode(OdDbStub* id) const;
  // Drops what the database said goodbye with.
  void databaseGone(OdDbBaseDatabase* pDb);
  const OdGsModelWork& work() const { return m_work; }
  // Threads that record large batches (0: one per core; at most 8). Batches
  // of kParallelRecording nodes or more are recorded on them; the model is
  // the same whatever the number.
  void setRecordingThreads(int n) { m_recordingThreads = n; }
  int recordingThreads() const;
  static constexpr size_t kParallelRecording = 2048;
  // Nodes a parallel recording takes at a time (see ParallelRecording); the
  // model is the same whatever the number.
  static constexpr size_t kRecordingSegment = size_t(1) << 17;
  void setRecordingSegment(size_t nodes) { m_recordingSegment = std::max<size_t>(1, nodes); }
  const OdGiRecordStore& store() const { return m_store; }
  // The face index of a shell or mesh record of a node, built on first use;
  // null for one with few faces.
  const OdGsFaceIndex* faceIndex(const OdGsNode* pNode, OdUInt32 recordIndex, const OdGiRecordedMesh& mesh);
  // The segment index of a long polyline record of a node, built on first use;
  // null for a short one.
  const OdGsFaceIndex* segmentIndex(const OdGsNode* pNode, OdUInt32 recordIndex, const OdGiPointSpan& points);

  // The key of a drawable: its id when persistent.
  static OdDbStub* persistentId(const OdGiDrawable* pDrawable);

  // ---- recordings per regeneration type
  // The type this model records its drawables with (the standard display).
  OdGiRegenType regenType() const { return m_regenType; }
  // The model whose recordings views of the type draw: this one for its own
  // type; for the render type (kOdGiRenderCommand) a twin made on first use,
  // which takes every root, change and highlight of this one, so that a
  // drawable that draws differently per type shows the right recording in
  // each view. The twin lives as long as this model.
  OdGsModelImpl* forRegenType(OdGiRegenType type);
  // A change the database made while one of its objects drew: as onModified,
  // but the node being recorded (the drawable that wrote) is not marked again,
  // else it would draw and write again at every update; the nodes it marked
  // are recorded in the same update.
  void onChangedWhileDrawing(OdGiDrawable* pChanged, OdDbStub* parentID);

private:
  friend class OdGsNode;
  OdGsModelRoot* findRoot(const void* key) const;
  OdGsNode* newNode(OdGsModelRoot* pRoot, OdDbStub* id, OdGiDrawable* pTransient);
  void dropNode(OdGsNode* pNode);
  void dropRoot(OdGsModelRoot* pRoot);
  void markDirty(OdGsNode* pNode);
  void record(OdGsNode* pNode, OdGiRecorder& recorder);
  // The parts of a recording: the node's old recording let go; opening and
  // recording it; taking in what was recorded (in the model's store).
  void startRecord(OdGsNode* pNode);
  void startRecord(OdGsNode* pNode, OdUInt64 generation);
  // What starting a node that holds nothing (no records, uses or nested
  // drawables) changes: its own fields alone.
  static bool holdsNothing(const OdGsNode* pNode);
  static void startEmpty(OdGsNode* pNode, OdUInt64 generation);
  void recordStarted(OdGsNode* pNode, OdGiRecorder& recorder);
  void noDrawable(OdGsNode* pNode);
  void finishRecord(OdGsNode* pNode, const OdGiDrawable* pDrawable, const OdGiRecordingRange& range,
                    const OdGeExtents3d& ext);
  void recordInParallel(const std::vector<OdGsNode*>& nodes, OdGiRecorder& recorder, int threads);
  struct ParallelRecording;  // the steps of recordInParallel
  void markUnbounded(OdGsNode* pNode);
  bool usesNothing(const OdGsNode* pNode, const OdRxClass* pTopClass) const;
  bool usesNothing(const OdGiRecordingRange& range, const OdRxClass* pTopClass) const;
  void syncContainer(OdGsModelRoot* pRoot);
  // The child node of a container with the id: a walk of the block, for rare cases.
  OdGsNode* findChild(OdGsModelRoot* pRoot, const OdDbStub* id);
  void bindSlot(OdGsNode* pNode, const OdGiDrawable* pDrawable);
  void unbindSlot(OdGsNode* pNode, const OdGiDrawable* pDrawable);
  void watchDatabase(OdDbStub* id);
  void compactNodes();
  void compactChildren(OdGsModelRoot* pRoot);
  void collectUses(OdGsNode* pNode, const OdGiDrawable* pTop);
  // Uses found for a node (sorted, once each, no null) become its own.
  void takeUses(OdGsNode* pNode, std::vector<OdDbStub*> uses);
  void linkUses(OdGsNode* pNode);
  void unlinkUses(OdGsNode* pNode);
  // Marks the nodes that drew with or from the object; false when there are none.
  bool markUsers(const OdDbStub* id);

  OdGiContext* m_pContext = nullptr;
  OdGiViewport* m_pViewport = nullptr;
  OdGiRegenType m_regenType = kOdGiStandardDisplay;
  OdSmartPtr<OdGsModelImpl> m_pTwin;
  bool m_isTwin = false;
  // Nodes were marked by changes made while drawing: update records them in
  // the same call (a bounded number of passes).
  bool m_drawTimeChanges = false;
  bool m_changingWhileDrawing = false;
  const OdGsNode* m_pRecording = nullptr;  // the node whose drawable draws now
  void onModifiedHere(OdGiDrawable* pModified, OdDbStub* parentID);
  int m_recordingThreads = 0;
  size_t m_recordingSegment = kRecordingSegment;
  OdGsThreadPoolHolder m_threads;  // copies the arrays of large meshes as they are recorded
  RenderType m_renderType = kMain;
  OdGeMatrix3d m_transform;
  bool m_viewExtents = true;
  OdGsView::RenderMode m_modeOverride = OdGsView::kNone;
  OdDbStub* m_visualStyle = nullptr;

  // In the order added; by drawable key, so a root goes in constant time.
  typedef std::list<std::unique_ptr<OdGsModelRoot>> Roots;
  Roots m_roots;
  std::unordered_map<const void*, Roots::iterator> m_rootByKey;
  // Node storage in chunks: nodes never move.
  std::vector<std::unique_ptr<OdGsNode[]>> m_pool;
  size_t m_poolUsed = 0;  // in the last chunk
  static const size_t kPoolChunk = 4096;  // the storage index of a node: chunk << 12 | place
  OdGsNode* nodeAt(OdUInt32 i) const { return &m_pool[i >> 12][i & 4095]; }
  static const size_t kChunkBytes = kPoolChunk * sizeof(OdGsNode);
  // The chunks by the granules of address space they cover, for finding a
  // node's storage index from its address alone, in one probe of a small
  // table (most often). A chunk is larger than a granule, so a granule
  // meets at most two chunks.
  static const int kGranuleBits = 18;
  struct ChunkGranule
  {
    std::uintptr_t granule = 0;       // granuleOf the addresses; 0 where the entry is empty
    std::uintptr_t base[2] = {0, 0};  // the chunks' addresses (one chunk: the same twice)
    OdUInt32 chunk[2] = {0, 0};       // their numbers in the pool
  };
  // Numbered from 1, so that no granule reads as an empty entry.
  static std::uintptr_t granuleOf(std::uintptr_t address) { return (address >> kGranuleBits) + 1; }
  std::vector<ChunkGranule> m_granules;  // open addressing; a power of two in size, at most half full
  size_t m_granulesUsed = 0;
  void addChunkGranules(const OdGsNode* pChunk, OdUInt32 chunk);
  // Where the granule's entry is in the table, or where it would go.
  static size_t granulePlace(const std::vector<ChunkGranule>& table, std::uintptr_t granule);
  const ChunkGranule* findGranule(std::uintptr_t granule) const;
  // The storage index of a live node of this model the cache is; false for
  // any other cache. Reads nothing of the node.
  bool liveNodeIndex(const OdGsCache* pCache, OdUInt32& index) const;
  // Per storage index, in pairs of words for 64 nodes: live, highlighted.
  // Highlighting sets a bit here, not a flag in the node, so that
  // highlighting many entities of a large drawing touches one small array
  // instead of their scattered nodes.
  std::vector<OdUInt64> m_nodeBits;
  bool nodeBit(OdUInt32 index, int which) const
  {
    return (m_nodeBits[size_t(index >> 6) * 2 + size_t(which)] >> (index & 63)) & 1u;
  }
  void setNodeBit(OdUInt32 index, int which, bool on)
  {
    OdUInt64& word = m_nodeBits[size_t(index >> 6) * 2 + size_t(which)];
    const OdUInt64 bit = OdUInt64(1) << (index & 63);
    word = on ? word | bit : word & ~bit;
  }
  static const int kLiveBit = 0, kHighlightBit = 1;
  bool isNodeHighlighted(const OdGsNode* pNode) const { return nodeBit(pNode->m_poolIndex, kHighlightBit); }
  std::vector<OdGsNode*> m_free;
  std::vector<OdGsNode*> m_nodes;  // drawing order; null where a node was dropped
  size_t m_dropped = 0;
  // Nodes whose drawable's slot names another model's node (or none could be set).
  std::unordered_map<const void*, OdGsNode*> m_unslotted;
  std::vector<OdGsNode*> m_dirty;  // may hold dropped or clean nodes: checked when used
  // A node was dropped while in m_dirty: it may be there twice.
  bool m_dirtyRepeats = false;
  // Users of objects (see OdGsNode::m_uses): entries may name nodes that no
  // longer use the object; checked when used, and thinned when most are stale.
  struct Users
  {
    std::vector<OdGsNode*> nodes;
    size_t live = 0;
  };
  std::unordered_map<const OdDbStub*, Users> m_users;
  // What each node drew from, where it drew from anything (block table
  // records: owners of nested drawables, blocks of references; and nested
  // drawables): a change to any of them records the node again. Sorted.
  // (Styles of layers and other table records are looked up as views draw,
  // so they record nothing again.)
  std::unordered_map<const OdGsNode*, std::vector<OdDbStub*>> m_nodeUses;
  bool uses(const OdGsNode* pNode, const OdDbStub* id) const;
  // Drawable and clip ranges of nodes that have any.
  struct RangeExtra
  {
    OdUInt32 drawableBegin = 0, drawableCount = 0, clipBegin = 0, clipCount = 0;
  };
  std::unordered_map<const OdGsNode*, RangeExtra> m_rangeExtras;
  // Whether drawables of a class draw a block, for the last few classes met
  // (one cast per class, not per node).
  struct ClassKind
  {
    const OdRxClass* pClass = nullptr;
    bool isReference = false;
  };
  static const int kClassKinds = 8;
  ClassKind m_classKinds[kClassKinds];
  int m_nextClassKind = 0;
  // Null for a class not among them.
  const ClassKind* classKind(const OdRxClass* pClass) const;
  OdGiRecordingRange rangeOf(const OdGsNode* pNode) const;
  void setRange(OdGsNode* pNode, const OdGiRecordingRange& range);
  // The fields of the node alone: for a range of no drawables and clips.
  static void setNodeRange(OdGsNode* pNode, const OdGiRecordingRange& range);
  OdUInt64 m_nextSeq = 1;
  bool m_anySync = false;
  // Added while open or new: recorded again at each update until closed,
  // as their changes before the first close are told to no one.
  std::vector<OdDbStub*> m_openIds;
  void recordOpenAgain();
  // A box around every node recorded so far (it only grows).
  OdGeExtents3d m_ext;
  OdGsSpatialIndex m_index{m_pool};
  bool m_indexStale = false;
  // The recordings of every node; ranges of nodes recorded again or dropped
  // are garbage until the store is compacted (the last one recorded again
  // gives its room back at once).
  OdGiRecordStore m_store;
  size_t m_garbageRecords = 0;
  void compactStore();
  // Face indexes by the generation of the node's recording and the record.
  std::unordered_map<OdUInt64, std::unordered_map<OdUInt32, std::unique_ptr<OdGsFaceIndex>>> m_faceIndexes;
  OdUInt32 m_stamp = 0;
  OdGsModelWork m_work;

  std::vector<std::pair<OdDbBaseDatabase*, std::unique_ptr<OdGsDatabaseWatch>>> m_watches;
};
typedef OdSmartPtr<OdGsModelImpl> OdGsModelImplPtr;

#endif
