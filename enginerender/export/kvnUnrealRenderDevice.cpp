/*
 * Receives each drawable from the platform's vectorisation and decides what the viewer gets for
 * it. The view's draw filters, defers or resolves the object, then hands it to the session's
 * exporters or to drawBlockReference and drawEntity. These call drawNative, which brings nested
 * drawables back into draw, so the dispatch is recursive. While an entity is open, nested geometry
 * flows into that shared current entity through the simplifier, and trait changes update its
 * colour and material. Objects whose parent is not yet known, or that arrive while drawing is not
 * possible, wait in the pending set until drawPendingObjects replays them.
 */
#include "kvnUnrealRenderDevice.h"

#include "kvnDbUnrealRenderSession.h"
#include "kvnEngineReferences.h"
#include "kvnEngineRender.h"
#include "kvnEntityExport.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "kvnDbAssetsSpawner.h"
#include "kvnDbStarImagePolygon.h"
#include "kvnIUEAssetPlaceHolder.h"
#include "kvnDbXBlock.h"

#include "OdDb2dPolyline.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDictionary.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbHatch.h"
#include "OdDbLayerTable.h"
#include "OdDbLight.h"
#include "OdDbLine.h"
#include "OdDbLinetypeTable.h"
#include "OdDbMaterial.h"
#include "OdDbPoint.h"
#include "OdDbPolyline.h"
#include "OdDbRegAppTable.h"
#include "OdDbSymbolTable.h"
#include "OdDbTable.h"
#include "OdDbText.h"
#include "OdDbTextStyleTable.h"
#include "OdDbViewportTable.h"
#include "OdDbVisualStyle.h"
#include "OdDbXrecord.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <QWidget>

#include <functional>

ODRX_NO_CONS_DEFINE_MEMBERS(kvnUnrealRenderDevice, OdGsBaseVectorizeDevice)

OdSmartPtr<kvnUnrealRenderDevice> kvnUnrealRenderDevice::createObject(
    std::shared_ptr<kvnUnrealRenderSimplifier> simplifier)
{
  // The session pointer stays null here and has to be set separately; until then the view's draw
  // exports nothing.
  OdSmartPtr<kvnUnrealRenderDevice> device = OdRxObjectImpl<kvnUnrealRenderDevice>::createObject();
  device->simplifier = std::move(simplifier);
  return device;
}

OdGsViewPtr kvnUnrealRenderDevice::createView(const OdGsClientViewInfo* pViewInfo, bool enableLayerVisibilityPerView)
{
  OdGsViewPtr view = OdRxObjectImpl<kvnUnrealRenderGsView, OdGsView>::createObject();
  kvnUnrealRenderGsView* renderView = static_cast<kvnUnrealRenderGsView*>(view.get());
  renderView->init(this, pViewInfo, enableLayerVisibilityPerView);
  renderView->OdGsBaseVectorizeViewDef::setMode(OdGsView::kGouraudShaded);
  // The output keeps a raw pointer, so the device's shared ownership is what keeps the simplifier
  // alive while the view draws.
  renderView->output().setDestGeometry(simplifier.get());
  return view;
}

// Handles are unique only within one database, so the database pointer goes into the hash too. Two
// drawings that both hold handle 2A would otherwise collide.
size_t kvnObjectIdHash::operator()(const OdDbObjectId& id) const
{
  const size_t db = std::hash<const void*>()(id.database());
  const size_t handle = std::hash<OdUInt64>()(OdUInt64(id.getHandle()));
  return db ^ (handle + 0x9e3779b97f4a7c15ull + (db << 6) + (db >> 2));
}

// Vectorizer ------------------------------------------------------------------------------

kvnUnrealRenderSimplifier* kvnUnrealRenderGsView::simplifier() const
{
  // The cast gives null for a missing or different device, so callers test the result before use;
  // session() below works the same way.
  kvnUnrealRenderDevice* renderDevice = dynamic_cast<kvnUnrealRenderDevice*>(device());
  return renderDevice ? renderDevice->simplifier.get() : nullptr;
}

kvnDbUnrealRenderSession* kvnUnrealRenderGsView::session() const
{
  kvnUnrealRenderDevice* renderDevice = dynamic_cast<kvnUnrealRenderDevice*>(device());
  return renderDevice ? renderDevice->session : nullptr;
}

void kvnUnrealRenderGsView::beginViewVectorization()
{
  OdGsBaseVectorizeViewDef::beginViewVectorization();
  // With eye-to-world as the output transform the simplifier receives world coordinates, so the
  // exported geometry does not depend on the camera.
  setEyeToOutputTransform(viewport().getEyeToWorldTransform());
  m_vectorizingOpen = true;
  m_resolvedColour.known = false;  // a layer's colour may have changed since
}

void kvnUnrealRenderGsView::endViewVectorization()
{
  OdGsBaseVectorizeViewDef::endViewVectorization();
  m_vectorizingOpen = false;
}

void kvnUnrealRenderGsView::update()
{
  // The base update runs the vectorisation, so the simplifier needs its draw context beforehand.
  // The session's own pass, which does not come through here, sets it itself.
  if (kvnUnrealRenderSimplifier* s = simplifier())
    s->setDrawContext(drawContext());
  OdGsBaseVectorizeViewDef::update();
}

// For a true colour 0xC2112233 the steps give 0x330000, 0x2200 and 0x11, together 0x332211: red
// 0x11 ends in the lowest byte and the method byte 0xC2 is gone.
quint32 viewerColour(const OdCmEntityColor& colour, const ODCOLORREF* palette)
{
  // The cast to one byte keeps the index within 0 to 255, which is why the palette must have 256
  // entries.
  if (colour.isByACI())
    return palette[OdUInt8(colour.colorIndex())] & 0xFFFFFFu;
  const OdUInt32 value = colour.color();
  return ((value & 0xFFu) << 16) | (value & 0xFF00u) | ((value >> 16) & 0xFFu);
}

namespace {

// The traits leave ByLayer and ByBlock to the view: the layer's colour, and
// the foreground index for a colour that names none.
OdCmEntityColor effectiveColour(const OdGiSubEntityTraits& traits)
{
  OdCmEntityColor colour = traits.trueColor();
  if (colour.isByLayer())
  {
    OdDbObjectPtr object = OdDbObjectId(traits.layer()).openObject();
    if (const OdDbLayerTableRecord* layer = OdDbLayerTableRecord::cast(object.get()).get())
      colour.setColor(layer->color().color());
  }
  // Catches ByBlock, and also ByLayer when the layer could not be opened or itself names no usable
  // colour, so viewerColour gets either an index or a true colour.
  if (!colour.isByACI() && !colour.isByColor())
    colour.setColorIndex(OdCmEntityColor::kACIforeground);
  return colour;
}

} // namespace

quint32 kvnUnrealRenderGsView::currentColour()
{
  // Every setter of the traits comes here: a layer is opened only when the colour or the layer changed.
  const OdGiSubEntityTraits& traits = effectiveTraits();
  const OdUInt32 traitsColour = traits.trueColor().color();
  ResolvedColour& last = m_resolvedColour;
  // The layer counts only for ByLayer. A true colour stays cached when the entity moves from one
  // layer to another, while ByLayer is resolved again.
  if (last.known && last.traitsColour == traitsColour && (last.layer == traits.layer() || !traits.trueColor().isByLayer()))
    return last.colour;
  int entries = 0;
  const ODCOLORREF* palette = device() ? device()->getLogicalPalette(entries) : nullptr;
  // A shorter palette would be read past its end by high colour indices, so the platform's
  // standard one takes its place.
  if (!palette || entries < 256)
    palette = odcmAcadPalette(ODRGB(255, 255, 255));
  last.known = true;
  last.traitsColour = traitsColour;
  last.layer = traits.layer();
  last.colour = viewerColour(effectiveColour(traits), palette);
  return last.colour;
}

// Traits may change several times within one entity, and each triangle takes the material that is
// current when it arrives. With no entity open there is nothing to update.
void kvnUnrealRenderGsView::onTraitsModified()
{
  OdGsBaseVectorizeViewDef::onTraitsModified();
  kvnCurrentEntity& entity = currentEntity();
  if (!entity.isOpen())
    return;
  entity.colour = currentColour();
  OdDbStub* material = effectiveTraits().material();
  if (!material)
    return;
  const OdDbObjectId id(material);
  // A ByLayer or ByBlock material is passed on as an empty reference, while a null material,
  // handled above, leaves the entity's previous one in place.
  entity.setMaterial(isByLayerOrByBlock(id, entity.database) ? QString() : engineReference(id));
}

void kvnUnrealRenderGsView::defer(const OdDbObjectId& id)
{
  // The set absorbs repeats, so an object deferred several times is drawn once.
  if (!id.isNull())
    m_pendingIds.insert(id);
}

bool isDrawingPossible()
{
  kvnDbUnrealRenderSession* session = kvnDbUnrealRenderSession::sessionForDatabase(nullptr);
  if (!session || kvnEngineRender::isReactorSuspended())
    return false;
  RenderLinkSenderFlattener* sender = session->m_sender;
  return sender && sender->isServerRunning() && sender->isViewerStarted() && session->isActive();
}

bool isSkippedClass(const OdDbObject* object)
{
  // Draw relies on null counting as skipped: a drawable that is not a database object casts to
  // null, and its objectId would be read right afterwards.
  if (!object)
    return true;
  typedef OdRxClass* (*Desc)();
  // Holds the descriptor functions, not their results, so each class is looked up at the time of
  // the call. A class that is not registered gives null and is passed over.
  static const Desc skipped[] = {
      &OdDbDictionary::desc,          &OdDbVisualStyle::desc,          &OdDbHatch::desc,
      &OdDbLine::desc,                &OdDbArc::desc,                  &OdDbAlignedDimension::desc,
      &OdDbCircle::desc,              &OdDbAttribute::desc,            &OdDbPoint::desc,
      &OdDbText::desc,                &OdDbDimension::desc,            &OdDb2dPolyline::desc,
      &OdDb3dPolyline::desc,          &OdDbPolyline::desc,             &OdDbSymbolTable::desc,
      &OdDbLinetypeTableRecord::desc, &OdDbLayerTableRecord::desc,     &OdDbDimStyleTableRecord::desc,
      &OdDbRegAppTableRecord::desc,   &OdDbTextStyleTableRecord::desc, &OdDbXrecord::desc,
      &kvnDbStarImagePolygon::desc,   &OdDbTable::desc,
  };
  for (Desc desc : skipped)
  {
    OdRxClass* c = desc();
    // isKindOf also matches derived classes, so the OdDbDimension entry covers every kind of
    // dimension.
    if (c && object->isKindOf(c))
      return true;
  }
  return false;
}

bool isExportable(OdDbObject* object)
{
  if (!object)
    return false;
  if (OdDbBlockTableRecord::cast(object).get())
    return true;
  OdDbEntity* entity = OdDbEntity::cast(object).get();
  if (!entity || isSkippedClass(entity) || entity->isErased())
    return false;
  if (entity->drawableType() != OdGiDrawable::kGeometry)
    return false;
  // A layer that cannot be opened does not hide its entity.
  OdDbObjectPtr layerObject = entity->layerId().openObject();
  if (const OdDbLayerTableRecord* layer = OdDbLayerTableRecord::cast(layerObject.get()).get())
    if (layer->isOff() || layer->isHidden())
      return false;
  return true;
}

OdGiDrawablePtr resolveRenderDrawable(kvnUnrealRenderGsView*, const OdGiDrawable* drawable)
{
  const OdDbBlockReference* reference = dynamic_cast<const OdDbBlockReference*>(drawable);
  // The descriptor is null while the xBlock class is not registered, and the cast below must not
  // be tried then.
  if (reference && kvnDbXBlock::desc())
  {
    OdDbObjectPtr owner = reference->ownerId().openObject();
    if (const kvnDbXBlock* xblock = kvnDbXBlock::cast(owner.get()).get())
    {
      OdDbBlockReferencePtr instance = xblock->getInstanceForRepresentation(kvnDbXBlock::kNavigation3D, true, false);
      return OdGiDrawablePtr(instance.get());
    }
  }
  return OdGiDrawablePtr(const_cast<OdGiDrawable*>(drawable));
}

void kvnUnrealRenderGsView::draw(const OdGiDrawable* pDrawable)
{
  if (!pDrawable)
    return;
  OdDbObject* object = const_cast<OdDbObject*>(dynamic_cast<const OdDbObject*>(pDrawable));
  if (isSkippedClass(object))
    return;
  // This stands before the resolution, so the original id is kept and an xBlock reference is
  // resolved afresh when the pending objects are drawn.
  if (!isDrawingPossible())
  {
    defer(object->objectId());
    return;
  }
  OdGiDrawablePtr resolved = resolveRenderDrawable(this, pDrawable);
  if (resolved.isNull())
    return;
  object = dynamic_cast<OdDbObject*>(resolved.get());
  if (!object)
    return;
  kvnDbUnrealRenderSession* s = session();
  if (!s)
    return;
  s->assureRootInstance();
  // The object is being handled now, so it need not be drawn again from the pending set.
  m_pendingIds.erase(object->objectId());
  if (object->isErased())
    return;

  if (dynamic_cast<IkvnDynamicDrawablesManager*>(object) || kvnDbStarImagePolygon::cast(object).get())
    return;
  if (OdDbMaterial::cast(object).get())
  {
    if (s->m_sender)
      s->sendMaterial(object);
    return;
  }
  if (OdDbViewportTableRecord::cast(object).get())
  {
    OdDbDatabase* database = object->database();
    // Only the active viewport moves the viewer's camera; the other viewport records are ignored.
    if (database && database->activeViewportId() == object->objectId())
      s->updateCameraFromView();
    return;
  }
  if (OdDbLight* light = OdDbLight::cast(object).get())
  {
    if (s->m_sender)
      s->sendLight(light, QString());
    return;
  }
  // This must precede the block reference branch. While an entity is being drawn, everything
  // nested in it, block references included, is merged into its mesh and does not become an
  // instance or entity of its own. Materials and lights were already sent off above.
  if (currentEntity().isOpen())
  {
    if (object->drawableType() == OdGiDrawable::kGeometry)
      drawNative(object);
    return;
  }
  if (OdDbBlockReference::cast(object).get())
  {
    drawBlockReference(object);
    return;
  }
  if (OdDbBlockTableRecord* block = OdDbBlockTableRecord::cast(object).get())
  {
    OdDbDatabase* database = block->database();
    const bool modelSpace = database && database->getModelSpaceId() == block->objectId();
    // Block records count as definitions only for the model space or while drawBlockReference has
    // the flag set. Others fall through to isExportable, which lets them pass on to drawEntity.
    if (s->m_drawingBlockDefinition || modelSpace)
    {
      const bool exported = s->exportBlockDefinition(block);
      // The model space is walked even when its definition is already known, so that new contents
      // are reached; other blocks are walked only when first sent.
      if (exported || modelSpace)
        drawNative(block);
      return;
    }
  }
  if (const kvnIUEAssetPlaceHolder* placeholder = dynamic_cast<const kvnIUEAssetPlaceHolder*>(object))
  {
    OdDbEntity* entity = OdDbEntity::cast(object).get();
    if (!entity)
      throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
    s->exportAssetPlaceholder(entity, placeholder->getAssetPath(), placeholder->getAssetTransform(),
                              placeholder->getCommand());
    return;
  }
  if (kvnDbAssetsSpawner::desc() && kvnDbAssetsSpawner::cast(object).get())
  {
    exportAssetsSpawner(s, kvnDbAssetsSpawner::cast(object).get(), this);
    return;
  }
  // Compared by name, which matches this exact class and none derived from it. No entity is
  // opened, so its nested drawables come back through draw one by one.
  if (object->isA() && object->isA()->name() == OdString(OD_T("kvnDbAnimation")))
  {
    drawNative(object);
    return;
  }
  if (isExportable(object))
    drawEntity(object);
}

// Works from the outside in: the parent first, then the block's definition, then the instance,
// because the instance names both of the others.
void kvnUnrealRenderGsView::drawBlockReference(OdDbObject* object)
{
  kvnDbUnrealRenderSession* s = session();
  OdDbBlockReference* reference = OdDbBlockReference::cast(object).get();
  const OdDbObjectId parentId = s->parentIdOf(reference);
  if (parentId.isValid() && !s->isKnownToViewer(engineReference(parentId), QString()))
  {
    OdDbObjectPtr parent = parentId.openObject();
    OdDbDatabase* database = reference->database();
    // Only a model space or an xBlock is drawn on demand as a parent. For any other unknown parent
    // the reference waits in the pending set.
    const bool drawParent = parent.get() && ((database && database->getModelSpaceId() == parentId) ||
                                             (kvnDbXBlock::desc() && kvnDbXBlock::cast(parent.get()).get()));
    if (!drawParent)
    {
      defer(reference->objectId());
      return;
    }
    // Drawing the parent may already reach this same reference. In that case exportBlockReference
    // below finds it valid and returns false, so it is not drawn twice.
    draw(parent.get());
  }
  const OdDbObjectId blockId = reference->blockTableRecord();
  if (blockId.isValid() && !blockId.isErased() && !s->isKnownToViewer(engineReference(blockId), QString()))
  {
    OdDbObjectPtr block = blockId.openObject();
    if (block.get())
    {
      s->m_drawingBlockDefinition = true;
      // Clears the flag even when the block's drawing throws; a flag left set would make draw
      // treat later block records as definitions.
      struct Clear
      {
        bool& flag;
        ~Clear() { flag = false; }
      } clear{s->m_drawingBlockDefinition};
      if (s->exportBlockDefinition(block.get()))
        drawNative(block.get());
    }
  }
  if (s->exportBlockReference(reference))
    drawNative(reference);
}

// An entity's mesh is gathered between startDrawing and endDrawing. Its owner has to be known to
// the viewer first, otherwise the entity is deferred.
void kvnUnrealRenderGsView::drawEntity(OdDbObject* object)
{
  kvnDbUnrealRenderSession* s = session();
  const OdDbObjectId parentId = s->parentIdOf(object);
  if (parentId.isValid() && !s->isKnownToViewer(engineReference(parentId), QString()) &&
      !OdDbBlockTableRecord::cast(object).get())
  {
    defer(object->objectId());
    return;
  }
  if (!startDrawing(s, object))
    return;
  try
  {
    drawNative(object);
  }
  catch (...)
  {
    // Without this the entity could stay open after an exception, and draw would merge the
    // following objects into it.
    abandonDrawing(s);
    throw;
  }
  endDrawing(s);
}

bool kvnUnrealRenderGsView::drawPendingObjects()
{
  kvnDbUnrealRenderSession* s = session();
  // Returning here leaves the pending set untouched, so nothing deferred is lost.
  if (kvnEngineRender::isReactorSuspended() || !s || !s->isCurrentDatabase() || !s->m_widget || !s->m_sender ||
      !s->m_sender->isServerRunning() || !s->m_sender->isViewerStarted())
    return false;
  while (!m_pendingIds.empty() && !kvnEngineRender::isReactorSuspended())
  {
    // Taken as a copy, and begin() is read anew each round, because draw itself inserts into and
    // erases from the set.
    const OdDbObjectId id = *m_pendingIds.begin();
    if (id.isValid() && !id.isErased())
    {
      OdDbObjectPtr object = id.openObject();
      // Pending materials are dropped undrawn; the session sends a material when an instance needs
      // it.
      if (object.get() && !OdDbMaterial::cast(object.get()).get())
        draw(object.get());
    }
    // Erased after the draw, so an id that draw has just deferred again does not keep the loop
    // running.
    m_pendingIds.erase(id);
  }
  return true;
}
