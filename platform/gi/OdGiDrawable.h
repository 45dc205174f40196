#ifndef OD_GI_DRAWABLE_H
#define OD_GI_DRAWABLE_H

// Anything that draws itself: database objects, transient previews, grips.
// Callers use setAttributes/worldDraw/viewportDraw; these ask the drawable
// overrules first and otherwise run the drawable's own sub* operations.
#include "OdGi.h"
#include "OdRxObject.h"

class OdGiDrawableTraits;
class OdGiWorldDraw;
class OdGiViewportDraw;

#ifndef OD_GI_DRAWABLE_DEFINED
#define OD_GI_DRAWABLE_DEFINED
class OdGiDrawable : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGiDrawable);

  enum DrawableType
  {
    kGeometry = 0,
    kDistantLight = 1,
    kPointLight = 2,
    kSpotLight = 3,
    kAmbientLight = 4,
    kSolidBackground = 5,
    kGradientBackground = 6,
    kImageBackground = 7,
    kGroundPlaneBackground = 8,
    kViewport = 9,
    kWebLight = 10,
    kSkyBackground = 11,
    kImageBasedLightingBackground = 12
  };

  // What setAttributes answers.
  enum SetAttributesFlags
  {
    kDrawableNone = 0,
    kDrawableIsAnEntity = 1,
    kDrawableUsesNesting = 2,
    kDrawableViewIndependentViewportDraw = 4,
    kDrawableIsInvisible = 8,
    kDrawableHasAttributes = 16,
    kDrawableRegenTypeDependantGeometry = 32,
    kDrawableIsDimension = kDrawableIsAnEntity | kDrawableHasAttributes | 64,
    kDrawableRegenDraw = 128,
    kDrawableStandardDisplaySingleLOD = 256,
    kDrawableShadedDisplaySingleLOD = 512,
    kDrawableViewDependentViewportDraw = 1024,
    kDrawableBlockDependentViewportDraw = 2048,
    kDrawableIsExternalReference = 4096,
    kDrawableNotPlottable = 8192,
    kDrawableNotAllowLCS = 16384,
    kDrawableMergeControlOff = 32768
  };

  // Sets the drawable's traits (colour, layer, ...) and answers SetAttributesFlags.
  virtual OdUInt32 setAttributes(OdGiDrawableTraits* pTraits) const;
  // World-coordinate drawing; false asks for a viewportDraw in each viewport.
  virtual bool worldDraw(OdGiWorldDraw* pWd) const;
  virtual void viewportDraw(OdGiViewportDraw* pVd) const;
  virtual OdUInt32 viewportDrawLogicalFlags(OdGiViewportDraw* pVd) const;
  // Which regeneration types the world draw of this drawable is valid for (0: all).
  virtual OdUInt32 regenSupportFlags() const;

  // A drawable with an id lives in a database; transient ones answer false and null.
  virtual bool isPersistent() const;
  virtual OdDbStub* id() const;
  // The graphics system's cache of this drawable (not owned).
  virtual void setGsNode(OdGsCache* pGsNode);
  virtual OdGsCache* gsNode() const;
  virtual DrawableType drawableType() const;
  // Whether the drawable may be recorded off the GUI thread while that thread
  // waits: it says so itself (none does unless it overrides
  // subIsSafeOffGuiThread) and no overrule draws it.
  bool isSafeOffGuiThread() const;

protected:
  OdGiDrawable() = default;
  virtual bool subIsSafeOffGuiThread() const;

  friend class OdGiDrawableOverrule;
  virtual OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const = 0;
  virtual bool subWorldDraw(OdGiWorldDraw* pWd) const = 0;
  virtual void subViewportDraw(OdGiViewportDraw* pVd) const = 0;
  virtual OdUInt32 subViewportDrawLogicalFlags(OdGiViewportDraw* pVd) const;
};
typedef OdSmartPtr<OdGiDrawable> OdGiDrawablePtr;
#endif

// The base of transient drawables: not persistent, no id, keeps its cache
// node, draws nothing until the derived class says otherwise. T is
// OdGiDrawable or a reference-counting wrapper of it (OdStaticRxObject<OdGiDrawable>).
template <class T = OdGiDrawable>
class OdGiDrawableImpl : public T
{
public:
  OdGiDrawableImpl() = default;

  bool isPersistent() const override { return false; }
  OdDbStub* id() const override { return nullptr; }
  void setGsNode(OdGsCache* pGsNode) override { m_pGsNode = pGsNode; }
  OdGsCache* gsNode() const override { return m_pGsNode; }

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return OdGiDrawable::kDrawableNone; }
  // False: the viewport draw follows (where a derived class draws, if it does).
  bool subWorldDraw(OdGiWorldDraw*) const override { return false; }
  void subViewportDraw(OdGiViewportDraw*) const override {}

private:
  OdGsCache* m_pGsNode = nullptr;
};

#endif
