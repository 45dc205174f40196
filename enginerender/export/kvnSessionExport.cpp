// The session's part of the full export: model space, block definitions as
// components, block references as their instances, and the root instance.
#include "kvnDbUnrealRenderSession.h"

#include "kvnEngineFrame.h"
#include "kvnEngineReferences.h"
#include "kvnUnrealRenderDevice.h"

#include "IkvnConsole.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbEntity.h"
#include "OdDbXRefMan.h"

#include <QByteArray>

namespace {

const char* const kModel = "Model";

// The UTF-8 buffers made inside the addInstance call live only until that statement ends, so the
// sender gets pointers that are valid during the call alone.
void sendRoot(kvnDbUnrealRenderSession* s, const QString& rootId, const QString& parent, const QString& component)
{
  const std::array<float, 16> transform = toViewerMatrix(rootTransform(s->m_database.get()));
  // The viewer holds the material before an instance names it.
  const QByteArray material = s->ensureMaterialSent(engineReference(s->m_database->globalMaterialId())).toUtf8();
  s->m_sender->addInstance(rootId.toUtf8().constData(), parent.toUtf8().constData(),
                           component.toUtf8().constData(), "Modelspace", transform.data(), material.constData());
  s->registerEntity(rootId, QString::fromLatin1(kModel));
}

} // namespace

// The view's draw calls this for every drawable it handles, so it has to be cheap and harmless to
// repeat. It sends the root only when the model space is already known as a component and the root
// is not yet known. Before that point it does nothing, because an instance would name a component
// that was never sent.
void kvnDbUnrealRenderSession::assureRootInstance()
{
  if (!m_sender || m_database.isNull())
    return;
  const QString space = modelSpaceReference(m_database.get());
  const QString rootId = rootInstanceId(m_database.get());
  if (!space.isEmpty() && isKnown(space, QString()) && !isKnown(rootId, QString()))
    sendRoot(this, rootId, QString::fromLatin1(kModel), space);
}

// One full pass over the model space, inside one transaction. Deferred objects are drawn first,
// then the model space, whose contents come back through the view's draw. Afterwards the
// definition and the root are made sure of, and the scene settings are applied while the
// transaction is still open.
void kvnDbUnrealRenderSession::enumVisibleGeometries()
{
  if (m_layoutHelper.isNull() || m_database.isNull() || !isActive())
    return;
  beginTransaction("enumVisibleGeometries");
  // Declared ahead of the view check, so the transaction is also ended by the early return without
  // a view and by an exception during drawing.
  struct Close
  {
    kvnDbUnrealRenderSession* s;
    ~Close() { s->endTransaction(false); }
  } close{this};
  kvnUnrealRenderGsView* view = activeView();
  if (!view)
    return;
  // The qualified call reads the mode the base really holds. The view's own mode() returns
  // kGouraudShaded in every case, so an unqualified test would never see a difference.
  if (view->OdGsBaseVectorizeViewDef::mode() != OdGsView::kGouraudShaded)
    view->OdGsBaseVectorizeViewDef::setMode(OdGsView::kGouraudShaded);
  OdDbObjectPtr space = m_database->getModelSpaceId().openObject();
  {
    // The inner scope makes endViewVectorization run before the definition and root steps below,
    // and also when a draw throws.
    view->beginViewVectorization();
    struct End
    {
      kvnUnrealRenderGsView* view;
      ~End() { view->endViewVectorization(); }
    } end{view};
    if (kvnUnrealRenderSimplifier* simplifier = view->simplifier())
      simplifier->setDrawContext(view->drawContext());
    // The result is not needed: when drawing is not possible the ids stay in the pending set for a
    // later call.
    view->drawPendingObjects();
    if (space.get())
      view->draw(space.get());
  }
  const QString spaceReference = modelSpaceReference(m_database.get());
  // Draw only defers the model space when drawing is not possible, so its definition may still be
  // unknown here. This sends the definition and possibly its root, but none of the contents.
  if (space.get() && !isKnown(spaceReference, QString()))
    exportBlockDefinition(space.get());
  const QString rootId = rootInstanceId(m_database.get());
  if (m_sender && !rootId.isEmpty())
  {
    // A root that is already known is not sent again. It is reconnected and given the current root
    // transform, so a transform changed since the last pass still reaches the viewer.
    if (!isKnown(rootId, QString()) && m_sender->isViewerStarted())
      sendRoot(this, rootId, QString::fromLatin1(kModel), spaceReference);
    else
    {
      m_sender->assureEntityConnected(rootId, QString::fromLatin1(kModel));
      const std::array<float, 16> transform = toViewerMatrix(rootTransform(m_database.get()));
      m_sender->setAssetTransform(rootId.toUtf8().constData(), transform.data());
    }
  }
  applySceneSettings();
}

// Returns true only when the definition was sent just now, which tells the view to draw the
// block's contents into it. A null or foreign object, a missing sender, an empty reference and a
// definition that is still valid all give false.
bool kvnDbUnrealRenderSession::exportBlockDefinition(OdDbObject* blockTableRecord)
{
  OdDbBlockTableRecord* block = OdDbBlockTableRecord::cast(blockTableRecord).get();
  if (!block || !m_sender)
    return false;
  const QString reference = engineReference(block);
  if (reference.isEmpty())
    return false;
  // Both tests are needed: a block this session has recorded but the sender no longer holds as
  // valid is sent again.
  if (isKnown(reference, QString()) && m_sender->isEntityValid(reference, QString()))
    return false;
  // Recorded before the caller draws the contents, since the view looks up an entity's owning
  // block among the things the viewer knows and defers the entity when it is missing.
  registerEntity(reference, QString());
  m_sender->addComponentDef(reference.toUtf8().constData(), block->getName().toQString().toUtf8().constData(), false,
                            "");
  OdDbDatabase* database = block->database();
  // Only a model space gets a root instance, named after its reference: "R" gives "R_Root". Other
  // blocks are placed by their block references.
  if (database && database->getModelSpaceId() == block->objectId())
  {
    // The root goes out for a drawing open in the console (references of
    // other drawings have no model of their own here).
    QList<OdDbDatabase*> open;
    if (IkvnConsole* c = console())
      c->openDatabases(open);
    const OdDbObjectId xrefBlock = OdDbXRefMan::xrefBlockId(database);
    // The model space of an external reference hangs under the block that stands for it in the
    // host drawing, not directly under the model.
    if (!xrefBlock.isNull())
      sendRoot(this, reference + QStringLiteral("_Root"), engineReference(xrefBlock), reference);
    else if (open.contains(database) || database == m_database.get())
      sendRoot(this, reference + QStringLiteral("_Root"), QString::fromLatin1(kModel), reference);
  }
  return true;
}

// True means that a new instance went out and the caller should draw the reference itself. An
// instance that is still valid is only reconnected and gives false, as do invisible references and
// those without a parent.
bool kvnDbUnrealRenderSession::exportBlockReference(OdDbEntity* blockReference)
{
  OdDbBlockReference* reference = OdDbBlockReference::cast(blockReference).get();
  if (!reference || !m_sender)
    return false;
  const QString id = engineReference(reference);
  const QString parent = engineReference(parentIdOf(reference));
  const QString component = engineReference(reference->blockTableRecord());
  if (reference->visibility() == OdDb::kInvisible || parent.isEmpty())
    return false;
  if (isKnown(id, parent) && m_sender->isEntityValid(id, parent))
  {
    m_sender->assureEntityConnected(id, parent);
    return false;
  }
  const QByteArray material = ensureMaterialSent(entityMaterialReference(reference)).toUtf8();
  const std::array<float, 16> transform = toViewerMatrix(toEngineTransform(reference->blockTransform()));
  const QByteArray idText = id.toUtf8();
  m_sender->addInstance(idText.constData(), parent.toUtf8().constData(), component.toUtf8().constData(),
                        idText.constData(), transform.data(), material.constData());
  registerEntity(id, parent);
  return true;
}

// A null object gives a null id, which the view's drawing methods take as having no parent to wait
// for.
OdDbObjectId kvnDbUnrealRenderSession::parentIdOf(const OdDbObject* object) const
{
  // Lights of external references come with the light export.
  return object ? object->ownerId() : OdDbObjectId();
}
