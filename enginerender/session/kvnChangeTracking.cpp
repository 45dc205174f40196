// The session's reactor: appended, erased and modified objects, changed
// layers and changed external blocks reach the viewer as they happen, drawn
// at once when drawing is possible and deferred to the view otherwise.
#include "kvnDbUnrealRenderSession.h"

#include "kvnEngineReferences.h"
#include "kvnEngineRender.h"
#include "kvnUnrealRenderDevice.h"

#include "IkvnAppSettings.h"
#include "IkvnBlocks.h"
#include "IkvnDrawingIdentity.h"
#include "kvnDbAssetsSpawner.h"
#include "kvnDbXBlock.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLayerTable.h"
#include "OdDbSymbolTable.h"
#include "OdDbViewportTable.h"
#include "OdDbXRefMan.h"

#include <QDebug>

namespace {

// The class description is null until the class has been registered, so the cast is tried only for
// registered classes. A null object gives null too, and callers need no check of their own.
template <class T> T* kindOf(OdDbObject* object)
{
  return object && T::desc() ? T::cast(object).get() : nullptr;
}

// Without the settings service the answer is false, so the xBlock handling below stays in force.
bool remoteMode()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app && app->isRemoteMode();
}

// A block definition of another drawing, or one standing for a drawing of its own.
bool isExternalDefinition(const OdDbBlockTableRecord* block, const OdDbDatabase* session)
{
  return block->database() != session || block->isFromExternalReference() ||
         OdDbXRefMan::xrefDatabase(block) != nullptr;
}

// The application's walk over model space, then every other block definition once.
void visitBlockEntities(IkvnBlocks* app, OdDbDatabase* pDb,
                        const std::function<void(OdDbEntity*, const OdGeMatrix3d&, bool&)>& visitor)
{
  // Model space is walked first and then passed over in the table, otherwise its entities would be
  // visited twice. If the block table cannot be opened, the walk ends with model space done.
  const OdDbObjectId model = pDb->getModelSpaceId();
  app->walkBlockEntities(model, visitor, false);
  OdDbSymbolTablePtr blocks = pDb->getBlockTableId().openObject();
  if (blocks.isNull())
    return;
  for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
    if (it->getRecordId() != model)
      app->walkBlockEntities(it->getRecordId(), visitor, false);
}

} // namespace

void kvnDbUnrealRenderSession::objectAppended(const OdDbDatabase*, const OdDbObject* pObject)
{
  onObjectAdded(const_cast<OdDbObject*>(pObject));
}

void kvnDbUnrealRenderSession::objectUnAppended(const OdDbDatabase*, const OdDbObject* pObject)
{
  updateEntity(const_cast<OdDbObject*>(pObject), false);
}

void kvnDbUnrealRenderSession::objectReAppended(const OdDbDatabase*, const OdDbObject* pObject)
{
  onObjectAdded(const_cast<OdDbObject*>(pObject));
}

void kvnDbUnrealRenderSession::objectErased(const OdDbDatabase*, const OdDbObject* pObject, bool erased)
{
  // The same notification reports both directions: true takes the object out of the viewer, false
  // means the erase was undone and the object is drawn and registered again.
  if (erased)
    updateEntity(const_cast<OdDbObject*>(pObject), false);
  else
    onObjectAdded(const_cast<OdDbObject*>(pObject));
}

void kvnDbUnrealRenderSession::objectModified(const OdDbDatabase*, const OdDbObject* pObject)
{
  OdDbObject* object = const_cast<OdDbObject*>(pObject);
  if (!object)
    return;
  // The viewer holds an xBlock's representation instance under the xBlock itself.
  if (OdDbBlockReference::cast(object).get() && kvnDbXBlock::desc() && !remoteMode())
  {
    // An instance not yet registered under its xBlock does not return here and is handled like any
    // other block reference. A missing parent leaves a null pointer, for which kindOf gives null.
    const OdDbObjectId parentId = parentIdOf(object);
    OdDbObjectPtr parent = parentId.isValid() ? parentId.openObject() : OdDbObjectPtr();
    if (kindOf<kvnDbXBlock>(parent.get()) && isKnown(engineReference(object), engineReference(parentId)))
      return;
  }
  // A layer has no graphics of its own, so its change is turned into changes of the entities lying
  // on it.
  if (OdDbLayerTableRecord::cast(object).get())
  {
    onLayerModified(object);
    return;
  }
  updateEntity(object, true);
}

// Drawing has to happen between the begin and end of a vectorization. When one is already open the
// object joins it, and whoever opened it closes it; otherwise one is opened here and closed by End
// even if draw raises. Without an active view nothing happens.
void kvnDbUnrealRenderSession::drawNow(OdDbObject* object)
{
  kvnUnrealRenderGsView* view = activeView();
  if (!view || !object)
    return;
  if (view->m_vectorizingOpen)
  {
    view->draw(object);
    return;
  }
  view->beginViewVectorization();
  struct End
  {
    kvnUnrealRenderGsView* view;
    ~End() { view->endViewVectorization(); }
  } end{view};
  view->draw(object);
}

// Ancestors are drawn and registered before the object, because it is registered under its parent.
// If A holds B and B holds C, and only A is known, adding C first adds B under A and then draws C
// under B. A parent that cannot be opened makes the object top level.
void kvnDbUnrealRenderSession::onObjectAdded(OdDbObject* object)
{
  if (isSkippedClass(object) || m_layoutHelper.isNull())
    return;
  const OdDbObjectId parentId = parentIdOf(object);
  const QString parent = engineReference(parentId);
  const QString reference = engineReference(object);
  if (parent.isEmpty() || isKnown(parent, QString()))
  {
    drawNow(object);
    registerEntity(reference, parent);
    return;
  }
  OdDbObjectPtr parentObject = parentId.openObject();
  if (parentObject.isNull())
  {
    drawNow(object);
    registerEntity(reference, QString());
    return;
  }
  // Climbs until a known or top-level ancestor is reached.
  objectAppended(m_database.get(), parentObject.get());
  drawNow(object);
  registerEntity(reference, parent);
}

// With modified false the object is only taken out of the viewer; with true it is taken out and
// then drawn again or deferred. Block definitions, block references and xBlocks are treated apart
// before that common path.
void kvnDbUnrealRenderSession::updateEntity(OdDbObject* object, bool modified)
{
  if (isSkippedClass(object) || m_layoutHelper.isNull())
    return;
  if (OdDbBlockTableRecord* block = OdDbBlockTableRecord::cast(object).get())
  {
    if (modified)
    {
      // A definition of the drawing itself changes through its entities.
      if (!isExternalDefinition(block, m_database.get()))
        return;
      // An external reference's entities are those of its drawing's model space.
      OdDbBlockTableRecordPtr drawn = OdDbXRefMan::drawnBlock(block);
      if (drawn.isNull())
        return;
      for (OdDbObjectIteratorPtr it = drawn->newIterator(); !it->done(); it->step())
      {
        // Erased entities may still be met by the iterator and must not be drawn again. The others
        // go through this method one by one, so a nested reference to another external block is
        // followed as well.
        if (it->objectId().isErased())
          continue;
        OdDbObjectPtr entity = it->objectId().openObject();
        if (entity.get())
          updateEntity(entity.get(), true);
      }
      return;
    }
  }
  if (OdDbBlockReference* reference = OdDbBlockReference::cast(object).get())
  {
    // A reference to an external definition also updates the entities of that definition, and then
    // continues as an entity itself.
    OdDbObjectPtr definition = reference->blockTableRecord().openObject();
    if (OdDbBlockTableRecord* block = OdDbBlockTableRecord::cast(definition.get()).get())
      if (isExternalDefinition(block, m_database.get()))
        updateEntity(block, true);
  }
  kvnUnrealRenderGsView* view = activeView();
  // Asked once: nothing below changes whether drawing is possible.
  const bool possible = isDrawingPossible();
  if (view && !possible)
  {
    // What the viewer holds goes at once, so it does not keep showing the old state, and the id is
    // left with the view until drawing is possible.
    removeFromViewer(object->objectId(), parentIdOf(object), modified);
    view->defer(object->objectId());
    return;
  }
  OdGiDrawablePtr resolved = view ? resolveRenderDrawable(view, object) : OdGiDrawablePtr(object);
  // The drawable chosen for rendering may be another object than the one changed. It is used only
  // if it is a database object, since ids and parents are needed below; the smart pointer keeps it
  // alive while target points to it.
  OdDbObjectPtr held = OdDbObject::cast(resolved.get());
  OdDbObject* target = held.isNull() ? object : held.get();
  if (modified && !remoteMode())
    if (kvnDbXBlock* xblock = kindOf<kvnDbXBlock>(target))
    {
      // An xBlock goes again only when its navigation definition changed.
      OdDbBlockReferencePtr instance = xblock->getInstanceForRepresentation(kvnDbXBlock::kNavigation3D, false, false);
      const QString definition = instance.isNull() ? QString() : engineReference(instance->blockTableRecord());
      const QString key = engineReference(xblock);
      const auto found = m_xblockRepresentations.constFind(key);
      // The first change seen only records the definition. If the record for X is "D1", another
      // change with "D1" stops here, while "D2" is stored and X goes on to be removed and redrawn.
      // Without an instance the definition counts as an empty string.
      if (found == m_xblockRepresentations.constEnd())
      {
        m_xblockRepresentations.insert(key, definition);
        return;
      }
      if (found.value() == definition)
        return;
      m_xblockRepresentations.insert(key, definition);
    }
  // Viewport records are not removed from the viewer, though a modified one still goes on to be
  // drawn or deferred.
  if (!OdDbViewportTableRecord::cast(target).get())
    removeFromViewer(target->objectId(), parentIdOf(target), modified);
  if (!view || !modified)
    return;
  // Drawing is possible for the current drawing's session; a background
  // drawing's change waits until its own session is active.
  if (possible && !kindOf<kvnDbAssetsSpawner>(target) && m_viewerWindow && !m_layoutHelper.isNull() &&
      !m_database.isNull() && isActive())
    drawNow(target);
  else
    view->defer(target->objectId());
}

void kvnDbUnrealRenderSession::onLayerModified(OdDbObject* layer)
{
  // While m_busy is set a refresh is running, and a layer change must not start a second walk
  // inside it.
  if (!layer || !isActive() || !layer->objectId().isValid() || m_busy)
    return;
  IkvnBlocks* app = kvnFindService<IkvnBlocks>();
  const OdDbObjectId layerId = layer->objectId();
  if (app && !m_database.isNull())
  {
    // Every way out resumes: a walk that raises must not leave the sessions suspended.
    kvnEngineRender::suspendSessions();
    struct Resume
    {
      ~Resume() { kvnEngineRender::resumeSessions(); }
    } resume;
    OdDbDatabase* database = m_database.get();
    // Layers are compared by id, so renaming the layer makes no difference. Matching entities take
    // the same path as if they had been modified themselves, including the xBlock exception.
    visitBlockEntities(app, database, [this, database, &layerId](OdDbEntity* entity, const OdGeMatrix3d&, bool&) {
      if (entity->layerId() == layerId)
        objectModified(database, entity);
    });
  }
  // The walk may have deferred entities instead of drawing them, so the pending ones are drawn now
  // rather than at the next timer tick. This runs even when the block service was not found.
  if (kvnUnrealRenderGsView* view = activeView())
  {
    if (view->m_vectorizingOpen)
      view->drawPendingObjects();
    else
    {
      view->beginViewVectorization();
      struct End
      {
        kvnUnrealRenderGsView* view;
        ~End() { view->endViewVectorization(); }
      } end{view};
      view->drawPendingObjects();
    }
  }
}

void kvnDbUnrealRenderSession::removeFromViewer(const OdDbObjectId& id, const OdDbObjectId& parentId, bool modified)
{
  removeFromViewer(engineReference(id), engineReference(parentId), modified);
}

void kvnDbUnrealRenderSession::removeFromViewer(const QString& reference, const QString& parent, bool modified)
{
  // Objects of dictionaries and of the block table are held under themselves.
  const QString effective = parent.contains(QLatin1String("DbDictionary_")) || parent.contains(QLatin1String("DbBlockTable_"))
                                ? reference
                                : parent;
  // Either record is enough: the session's own registry or the link's. If neither holds the entity
  // there is nothing to take out, and no message is sent.
  const bool held = isKnown(reference, effective) || (m_sender && m_sender->isEntityValid(reference, effective));
  if (!held)
    return;
  if (m_sender)
    m_sender->removeEntity(reference.toUtf8().constData(), effective.toUtf8().constData(),
                           reference.contains(QLatin1String("BlockTableRecord")), modified);
  auto found = m_entityParents.find(reference);
  if (found != m_entityParents.end())
  {
    // With parents P and Q, removal under P leaves Q and the entry stays; removal under Q then
    // empties it and the entry goes. An empty parent, or the entity as its own parent, drops the
    // entry whatever other parents it has.
    found->removeAll(effective);
    if (effective.isEmpty() || effective == reference || found->isEmpty())
      m_entityParents.erase(found);
  }
  const auto groups = m_subEntities.find(reference);
  if (groups != m_subEntities.end())
  {
    // Copied before the erase, which invalidates the iterator. These are the parts registered
    // under the entity, and they would stay in the viewer if only the entity were removed.
    const QStringList list = groups.value();
    m_subEntities.erase(groups);
    if (m_sender)
      for (const QString& group : list)
        m_sender->removeEntity(group.toUtf8().constData(), reference.toUtf8().constData(), false, modified);
  }
}

// Nothing is drawn here. The entity is marked as having changed graphics, for which it must be
// open for write, and is then brought back to read. A reference that leads to no object, or to one
// that is no entity, is ignored.
void kvnDbUnrealRenderSession::forceRefresh(const char* reference)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  if (!app || !reference || m_database.isNull())
    return;
  const QString text = QString::fromUtf8(reference);
  const OdDbObjectId id = app->objectIdFromReference(text, m_database.get());
  if (id.isNull())
    return;
  OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
  OdDbEntity* entity = OdDbEntity::cast(object.get()).get();
  if (!entity)
    return;
  entity->recordGraphicsModified(true);
  entity->downgradeOpen();
  qDebug().noquote() << QStringLiteral("Forced Refresh for ") + text;
}

bool kvnDbUnrealRenderSession::isKnownToViewer(const OdDbObjectId& id, const OdDbObjectId& parentId) const
{
  // A null parent becomes an empty string, which the registry takes as "under any parent".
  return isKnownToViewer(engineReference(id), parentId.isNull() ? QString() : engineReference(parentId));
}
