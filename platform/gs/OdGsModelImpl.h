#ifndef OD_GS_MODEL_IMPL_H
#define OD_GS_MODEL_IMPL_H

// The graphics model of the devices here: one node per top-level drawable
// (each entity of an added block table record, or the added drawable
// itself) with its recording, the ids of the drawables in it and its
// extents, and a grid over the nodes' world XY boxes for picking. Changes
// are taken lazily: onModified marks a node, the next use records it again.
// A change inside a block table record marks every node that drew the block.
// A model with database drawables also listens to their database.
#include "OdGiRecorder.h"
#include "OdGsModel.h"

#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class OdGsViewImpl;
class OdGsModelImpl;
class OdDbDatabase;

// A top-level drawable as the model keeps it.
class OdGsNode : public OdGsCache
{
public:
  OdGsModel* model() const override;
  const OdGiDrawable* underlyingDrawable() const override { return m_pTransient.get(); }
  void reset(const OdGiDrawable* pDrawable) override;
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  // The drawable's id (null for a transient drawable).
  OdDbStub* id() const { return m_id; }
  const OdGiRecordedGeometry& recording() const { return m_rec; }
  // The persistent id of each recorded drawable (the recording's drawables() order).
  const std::vector<OdDbStub*>& drawableIds() const { return m_ids; }
  const OdGeExtents3d& extents() const { return m_ext; }
  // Has geometry without end (xlines, rays).
  bool isUnbounded() const { return m_unbounded; }
  bool isHighlighted() const { return m_highlighted; }
  OdUInt64 sequence() const { return m_seq; }
  // Grows each time the node is recorded again. Drawn from one counter for
  // every node of every model, so no two recordings share a value: a cache
  // keyed on it cannot take a new node at a dropped one's address for it.
  OdUInt64 generation() const { return m_generation; }
  // The drawable, opened for a persistent one (null when it cannot be opened).
  OdGiDrawablePtr openDrawable() const;

private:
  friend class OdGsModelImpl;
  OdGsModelImpl* m_pModel = nullptr;
  struct OdGsModelRoot* m_pRoot = nullptr;
  OdDbStub* m_id = nullptr;
  OdGiDrawablePtr m_pTransient;
  OdGiRecordedGeometry m_rec;
  std::vector<OdDbStub*> m_ids;
  OdGeExtents3d m_ext;
  OdUInt64 m_seq = 0;
  OdUInt64 m_generation = 0;
  OdUInt32 m_slot = 0;
  OdUInt32 m_stamp = 0;
  bool m_unbounded = false;
  bool m_dirty = true;
  bool m_highlighted = false;
  bool m_indexed = false;
  bool m_inBig = false;
  int m_cells[4] = {0, 0, -1, -1};  // grid cell range x0, y0, x1, y1 when indexed in cells
  // Block table records the recording drew from (owners of nested drawables,
  // blocks of references), so that edits inside a block reach the node.
  std::vector<OdDbStub*> m_blocks;
};

// What was added to a view: a drawable (one node) or a block table record
// (one node per entity).
struct OdGsModelRoot
{
  OdDbStub* id = nullptr;
  OdGiDrawablePtr transient;
  bool container = false;
  bool needsSync = false;
  std::set<OdGsViewImpl*> views;
  std::vector<OdGsNode*> children;  // container: in the block's order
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
  void setRenderType(RenderType renderType) override { m_renderType = renderType; }
  RenderType renderType() const override { return m_renderType; }
  void setEnableViewExtentsCalculation(bool bEnable) override { m_viewExtents = bEnable; }
  bool isViewExtentsCalculationEnabled() const override { return m_viewExtents; }
  void setRenderModeOverride(OdGsView::RenderMode mode) override { m_modeOverride = mode; }
  OdGsView::RenderMode renderModeOverride() const override { return m_modeOverride; }
  void setVisualStyle(OdDbStub* visualStyleId) override { m_visualStyle = visualStyleId; }
  OdDbStub* visualStyle() const override { return m_visualStyle; }
  void highlight(const OdGiPathNode& path, bool bDoIt, const OdGsView* pView) override;
  bool isHighlighted(const OdGiPathNode& path, const OdGsView* pView) const override;

  // ---- for views ----------------------------------------------------------
  // The drawing context drawables are opened and recorded with (the first view's).
  void setContext(OdGiContext* pContext);
  OdGiContext* context() const { return m_pContext; }
  // The viewport view-dependent drawables record in (may be null).
  void setViewport(OdGiViewport* pViewport) { m_pViewport = pViewport; }
  bool addRoot(OdGiDrawable* pDrawable, OdGsViewImpl* pView);
  bool removeRoot(OdGiDrawable* pDrawable, OdGsViewImpl* pView);
  void removeView(OdGsViewImpl* pView);
  bool showsIn(const OdGsNode* pNode, const OdGsViewImpl* pView) const;
  // Records what changed since the last call.
  void update();
  // Nodes in drawing order (null where one was dropped); up to date.
  const std::vector<std::unique_ptr<OdGsNode>>& nodes();
  // Nodes whose box may meet the world XY box (up to date; unbounded and
  // large nodes always come).
  void query(double xMin, double yMin, double xMax, double yMax, std::vector<OdGsNode*>& result);
  // A box around every node's recording (up to date); it only grows, so after
  // moves and erases it may be larger than the drawing. Invalid when empty.
  OdGeExtents3d extents();
  // The node of a top-level drawable (by id or pointer), null when there is none.
  OdGsNode* findNode(const OdGiDrawable* pDrawable) const;
  // Drops what the database said goodbye with.
  void databaseGone(OdDbDatabase* pDb);

  // The key of a drawable: its id when persistent.
  static OdDbStub* persistentId(const OdGiDrawable* pDrawable);

private:
  class DbReactor;
  friend class OdGsNode;
  OdGsModelRoot* findRoot(const void* key) const;
  OdGsNode* newNode(OdGsModelRoot* pRoot, OdDbStub* id, OdGiDrawable* pTransient);
  void dropNode(OdGsNode* pNode);
  void markDirty(OdGsNode* pNode);
  void record(OdGsNode* pNode, OdGiRecorder& recorder);
  void syncContainer(OdGsModelRoot* pRoot);
  void indexNode(OdGsNode* pNode);
  void unindexNode(OdGsNode* pNode);
  void rebuildGrid();
  void watchDatabase(OdDbStub* id);
  void compactNodes();
  void collectBlocks(OdGsNode* pNode);
  void linkBlocks(OdGsNode* pNode);
  void unlinkBlocks(OdGsNode* pNode);
  // Marks the nodes that drew from the block; false when there are none.
  bool markBlockUsers(const OdDbStub* blockId);

  OdGiContext* m_pContext = nullptr;
  OdGiViewport* m_pViewport = nullptr;
  RenderType m_renderType = kMain;
  bool m_viewExtents = true;
  OdGsView::RenderMode m_modeOverride = OdGsView::kNone;
  OdDbStub* m_visualStyle = nullptr;

  std::vector<std::unique_ptr<OdGsModelRoot>> m_roots;
  std::unordered_map<const void*, OdGsModelRoot*> m_rootByKey;
  std::vector<std::unique_ptr<OdGsNode>> m_nodes;  // drawing order; null where a node was dropped
  size_t m_dropped = 0;
  std::unordered_map<const void*, OdGsNode*> m_nodeByKey;
  std::vector<OdGsNode*> m_dirty;
  // Nodes by the block table records they drew from (see OdGsNode::m_blocks).
  std::unordered_map<const OdDbStub*, std::vector<OdGsNode*>> m_blockUsers;
  OdUInt64 m_nextSeq = 1;
  bool m_anySync = false;
  // A box around every node recorded so far (it only grows).
  OdGeExtents3d m_ext;

  // Grid over world XY.
  double m_gx0 = 0.0, m_gy0 = 0.0, m_cell = 1.0;
  int m_nx = 0, m_ny = 0;
  std::vector<std::vector<OdGsNode*>> m_cells;
  std::vector<OdGsNode*> m_big;
  size_t m_indexedAtBuild = 0;
  size_t m_indexedCount = 0;
  OdUInt32 m_stamp = 0;

  std::vector<std::pair<OdDbDatabase*, std::unique_ptr<DbReactor>>> m_reactors;
};
typedef OdSmartPtr<OdGsModelImpl> OdGsModelImplPtr;

#endif
