#ifndef KVN_UNREAL_RENDER_DEVICE_H
#define KVN_UNREAL_RENDER_DEVICE_H

// The vectorizing device of a render session and its view. The view's draw
// is the dispatcher: it sorts every drawable that the vectorisation reaches
// into component definitions (block definitions), instances (block
// references, the model-space root), per-entity meshes, deferrals to the
// pending set, or nothing. Every primitive ends in the session's simplifier.
#include "IkvnEngineRender.h"
#include "kvnUnrealRenderSimplifier.h"

#include "OdCmEntityColor.h"
#include "OdDbObjectId.h"
#include "OdGsBaseVectorizeDevice.h"

#include <memory>
#include <unordered_set>

class OdDbObject;
class kvnDbUnrealRenderSession;

class kvnUnrealRenderDevice : public OdGsBaseVectorizeDevice
{
public:
  ODRX_DECLARE_MEMBERS(kvnUnrealRenderDevice);
  static OdSmartPtr<kvnUnrealRenderDevice> createObject(std::shared_ptr<kvnUnrealRenderSimplifier> simplifier);

  // A render view in Gouraud shading whose output goes to the simplifier.
  OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr,
                         bool enableLayerVisibilityPerView = false) override;

  std::shared_ptr<kvnUnrealRenderSimplifier> simplifier;
  kvnDbUnrealRenderSession* session = nullptr;  // set while the session lives
};
typedef OdSmartPtr<kvnUnrealRenderDevice> kvnUnrealRenderDevicePtr;

struct kvnObjectIdHash
{
  size_t operator()(const OdDbObjectId& id) const;
};

// The view of a render session (its class name kvnUnrealRenderView is the
// marker base every engine view carries).
class kvnUnrealRenderGsView : public OdGsBaseVectorizeViewDef, public kvnUnrealRenderView
{
public:
  void beginViewVectorization() override;
  void endViewVectorization() override;
  void draw(const OdGiDrawable* pDrawable) override;
  RenderMode mode() const override { return kGouraudShaded; }
  void update() override;
  void onTraitsModified() override;
  OdGiRegenType regenType() const override { return kOdGiHideOrShadeCommand; }

  // The platform's drawing of a drawable, whose nested drawables come back through draw.
  void drawNative(const OdGiDrawable* pDrawable) { OdGsBaseVectorizeViewDef::draw(pDrawable); }
  // Draws the deferred objects; false when drawing is not possible now.
  bool drawPendingObjects();
  void defer(const OdDbObjectId& id);
  kvnUnrealRenderSimplifier* simplifier() const;
  // The session of the view's drawing.
  kvnDbUnrealRenderSession* session() const;

  std::unordered_set<OdDbObjectId, kvnObjectIdHash> m_pendingIds;
  bool m_vectorizingOpen = false;

private:
  // The last traits colour and layer resolved, for the vectorisation under way.
  struct ResolvedColour
  {
    bool known = false;
    OdUInt32 traitsColour = 0;
    OdDbStub* layer = nullptr;
    quint32 colour = 0;
  } m_resolvedColour;
  quint32 currentColour();
  void drawBlockReference(OdDbObject* object);
  void drawEntity(OdDbObject* object);
};

// Drawing is possible: the current drawing has a session whose link runs
// with the viewer started, it is active, and the reactors are not suspended.
bool isDrawingPossible();
// Classes the viewer never gets.
bool isSkippedClass(const OdDbObject* object);
// Block table records, and entities on visible layers that draw plain geometry.
bool isExportable(OdDbObject* object);
// A traits colour in the viewer's order (red in the lowest byte): an index
// colour through the palette (256 entries, already in that order), any other
// value with its lowest and third bytes exchanged and its method dropped.
quint32 viewerColour(const OdCmEntityColor& colour, const ODCOLORREF* palette);

// An xBlock's reference is drawn as its navigation instance (or plan one);
// null when it gives none. Other drawables stay.
OdGiDrawablePtr resolveRenderDrawable(kvnUnrealRenderGsView* view, const OdGiDrawable* drawable);

#endif
