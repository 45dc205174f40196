#ifndef OD_GS_MODEL_H
#define OD_GS_MODEL_H

// A graphics model: the cache of what the drawables added to views with it
// drew (their recordings and extents, and the spatial index that picking
// uses). Whoever changes a drawable tells the model: onAdded, onModified,
// onErased, with the drawable's parent (a drawable or its id) or none.
// A database object added by id is opened through the view's context; a
// block table record (model space) is cached entity by entity.
#include "OdGiPathNode.h"
#include "OdGs.h"
#include "OdGsView.h"

class OdGsModel : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGsModel);

  enum InvalidationHint
  {
    kInvalidateIsolines = 0,
    kInvalidateViewportCache = 1,
    kInvalidateAll = 2,
    kInvalidateMaterials = 3,
    kInvalidateLinetypes = 4,
    kInvalidateAllStatic = 5
  };
  enum RenderType
  {
    kMain = 0,
    kSprite = 1,
    kDirect = 2,  // drawn straight over the main image (previews, trackers)
    kHighlighted = 3,
    kHighlightedTop = 4,
    kContrast = 5,
    kCount
  };

  virtual void onAdded(OdGiDrawable* pAdded, OdGiDrawable* pParent) = 0;
  virtual void onAdded(OdGiDrawable* pAdded, OdDbStub* parentID) = 0;
  virtual void onModified(OdGiDrawable* pModified, OdGiDrawable* pParent) = 0;
  virtual void onModified(OdGiDrawable* pModified, OdDbStub* parentID) = 0;
  virtual void onErased(OdGiDrawable* pErased, OdGiDrawable* pParent) = 0;
  virtual void onErased(OdGiDrawable* pErased, OdDbStub* parentID) = 0;
  virtual void invalidate(InvalidationHint hint) = 0;
  // What one view shows from this model.
  virtual void invalidate(OdGsView* pView) = 0;

  virtual void setRenderType(RenderType renderType) = 0;
  virtual RenderType renderType() const = 0;
  virtual void setEnableViewExtentsCalculation(bool bEnable) = 0;
  virtual bool isViewExtentsCalculationEnabled() const = 0;
  // The render mode the model's drawables draw in whatever the view's (kNone: the view's).
  virtual void setRenderModeOverride(OdGsView::RenderMode mode = OdGsView::kNone) = 0;
  virtual OdGsView::RenderMode renderModeOverride() const = 0;
  virtual void setVisualStyle(OdDbStub* visualStyleId) = 0;
  virtual OdDbStub* visualStyle() const = 0;

  // Highlights what the path names: the top-level drawable of its root, or,
  // with a selection marker on the leaf, the records of that marker.
  virtual void highlight(const OdGiPathNode& path, bool bDoIt = true, const OdGsView* pView = nullptr) = 0;
  // A transform every drawable of the model is shown under (trackers move a
  // copy with it); identity by default. Drawing honours it, the recordings
  // stay as they are.
  virtual void setTransform(const OdGeMatrix3d& xfm) { (void)xfm; }
  virtual OdGeMatrix3d transform() const { return OdGeMatrix3d::kIdentity; }
  virtual bool isHighlighted(const OdGiPathNode& path, const OdGsView* pView = nullptr) const = 0;

  // The slot of the node that is this cache, found from the cache's address
  // alone (nothing of the node is read): false where the cache is no live
  // node this model keeps in its objects' slots (the default).
  virtual bool cacheSlot(const OdGsCache* pCache, OdUInt32& slot) const
  {
    (void)pCache;
    (void)slot;
    return false;
  }
  // Highlights the node of a slot cacheSlot gave, as highlight does for a
  // path whose top object has that node.
  virtual void highlightSlot(OdUInt32 slot, bool bDoIt) { (void)slot, (void)bDoIt; }

  ~OdGsModel() override;

protected:
  OdGsModel() = default;
};

// How many graphics models have been destroyed so far: a model seen alive
// stays alive as long as this count is the same (for callers that keep a
// model they found to ask it again).
OdUInt64 odgsModelsDestroyed();

#endif
