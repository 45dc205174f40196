// Engine assets into the viewer: xBlocks whose navigation representation is
// a package asset or an engine asset path, placeholders of engine actors,
// and assets spawners with their spawned instances.
#include "kvnEntityExport.h"

#include "kvnDbUnrealRenderSession.h"
#include "kvnEngineFrame.h"
#include "kvnEngineReferences.h"
#include "kvnEngineRender.h"
#include "kvnUnrealRenderDevice.h"

#include "kvnDbAssetsSpawner.h"
#include "kvnDbXBlock.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbXRefMan.h"
#include "OdError.h"
#include "OdParallelFor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace {

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// An addInstance call that waits for its package to be mounted. The session pointer does not keep
// the session alive, so it may be followed only after alive has been found unexpired; until then
// it serves for comparison alone.
struct PakRequest
{
  QString entityId, parentId, assetId;
  std::array<float, 16> transform;
  const kvnDbUnrealRenderSession* session = nullptr;
  std::weak_ptr<bool> alive;
};

// Guards pendingPaks, which the drawing code fills and the link's listener thread empties. Hold it
// for each access to the table.
std::mutex& pakLock()
{
  static std::mutex lock;
  return lock;
}

// Requests keyed by package path. The key is the very string given to mountExternalPak, and
// onPakMounted looks up the path reported to it, so both must be spelled alike.
QHash<QString, QVector<PakRequest>>& pendingPaks()
{
  static QHash<QString, QVector<PakRequest>> pending;
  return pending;
}

// The placement of an xBlock's navigation asset: 0.01 of the representation's scale on its instance.
OdGeMatrix3d assetTransform(const kvnDbXBlock* xblock, const OdDbBlockReference* instance)
{
  // The scaling stands on the left and so acts after the block transform, on its translation too.
  // With a representation scale of 1, a block at x = 500 moves to 5, which toEngineTransform turns
  // into -500.
  const double scale = 0.01 * xblock->getScaleForRepr(kvnDbXBlock::kNavigation3D, true);
  return toEngineTransform(OdGeMatrix3d::scaling(scale) * instance->blockTransform());
}

// startDrawing has just cleared the triangle list, so endDrawing takes its empty branch here: it
// sends no mesh and only closes the bracket and its transaction.
void closeAsset(kvnDbUnrealRenderSession* session) { endDrawing(session); }

} // namespace

// The xBlock part of startDrawing: true when the xBlock is vectorised as geometry.
bool startXBlockDrawing(kvnDbUnrealRenderSession* session, kvnDbXBlock* xblock, const QString& entityId,
                        const QString& parentId)
{
  const QString path = xblock->subObjectPath(kvnDbXBlock::kNavigation3D).toQString();
  const QString localFile = xblock->localArchivePath().toQString() + QLatin1Char('/') + QFileInfo(path).fileName();
  // A path such as "Pak:lib/trees.pak:Oak" splits into three parts. The package is then
  // "lib/trees.pak" below the assets library and the asset id is "trees_Oak". With fewer than
  // three parts, or without the render module, nothing is requested, but the bracket is still
  // closed.
  if (path.startsWith(QLatin1String("Pak:")))
  {
    const QStringList parts = path.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    IkvnEngineRender* module = getEngineRender();
    if (parts.size() >= 3 && module)
    {
      const QString packagePath = module->assetsLibraryPath() + QLatin1Char('/') + parts.at(1);
      QString packageName = QFileInfo(packagePath).fileName();
      packageName.remove(QStringLiteral(".pak"), Qt::CaseInsensitive);
      const QString assetId = packageName + QLatin1Char('_') + parts.at(2);
      OdDbBlockReferencePtr instance = xblock->getInstanceForRepresentation(kvnDbXBlock::kNavigation3D, false, false);
      if (!instance.isNull())
      {
        PakRequest request;
        request.entityId = entityId;
        request.parentId = parentId;
        request.assetId = assetId;
        request.transform = toViewerMatrix(assetTransform(xblock, instance.get()));
        request.session = session;
        request.alive = session->aliveToken();
        {
          // The request is stored before the mount is asked for, so a report that comes back at
          // once already finds it. The inner scope frees the lock before the call, since
          // onPakMounted takes the same lock.
          std::lock_guard<std::mutex> hold(pakLock());
          pendingPaks()[packagePath].append(request);
        }
        if (session->m_sender)
          session->m_sender->mountExternalPak(packagePath.toStdWString().c_str(), &onPakMounted);
        // Both names are registered now, although the instance itself is sent only after the
        // mount: the xBlock under its parent, and the representation's block reference under the
        // xBlock.
        session->registerEntity(entityId, parentId);
        session->registerEntity(engineReference(instance.get()), entityId);
      }
    }
    closeAsset(session);
    return false;
  }
  // A name that is neither a file in the local archive nor a .dwg is handed to the viewer as an
  // asset path. A .dwg that is absent locally still goes on to be vectorised.
  if (!QFileInfo::exists(localFile) && !localFile.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive))
  {
    OdDbBlockReferencePtr instance = xblock->getInstanceForRepresentation(kvnDbXBlock::kNavigation3D, false, false);
    if (!instance.isNull())
    {
      const std::array<float, 16> transform = toViewerMatrix(assetTransform(xblock, instance.get()));
      if (session->m_sender)
        session->m_sender->addInstance(entityId.toUtf8().constData(), parentId.toUtf8().constData(), "",
                                       path.toUtf8().constData(), transform.data(), "");
      session->registerEntity(entityId, parentId);
      session->registerEntity(engineReference(instance.get()), entityId);
    }
    closeAsset(session);
    return false;
  }
  // The bracket stays open on this path alone; endDrawing closes it once the geometry has been
  // collected.
  return true;
}

void onPakMounted(const wchar_t* path, bool)
{
  const QString package = path ? QString::fromWCharArray(path) : QString();
  QVector<PakRequest> sends;
  {
    // The list is taken out of the table under the lock and delivered after it is freed. Since
    // take removes the entry, a second report for the same package finds nothing to send.
    std::lock_guard<std::mutex> hold(pakLock());
    QVector<PakRequest> list = pendingPaks().take(package);
    // The last request of each entity wins.
    QSet<QString> handled;
    // Walking backwards meets the newest request of an entity first. Requests A1, B1, A2 give A2,
    // B1, and the older A1 is dropped.
    for (int i = list.size() - 1; i >= 0; --i)
    {
      if (handled.contains(list[i].entityId))
        continue;
      handled.insert(list[i].entityId);
      sends.append(list[i]);
    }
  }
  // Without an application object there is no event loop to hand the work to.
  if (sends.isEmpty() || !QCoreApplication::instance())
    return;
  // The link reports on its listener thread; sends belong to the GUI thread.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [sends] {
        for (const PakRequest& request : sends)
        {
          // The session may have ended while the call sat in the queue, so the token is tested
          // here, right before the pointer is used, and not when the call was queued.
          if (request.alive.expired())
            continue;
          kvnDbUnrealRenderSession* session = const_cast<kvnDbUnrealRenderSession*>(request.session);
          if (session->m_sender)
            session->m_sender->addInstance(request.entityId.toUtf8().constData(),
                                           request.parentId.toUtf8().constData(), "",
                                           request.assetId.toUtf8().constData(), request.transform.data(), "");
        }
      },
      Qt::QueuedConnection);
}

// Drops the session's requests that are still waiting in the table. Those onPakMounted has already
// taken are out of reach here, and their alive token stops them instead.
void withdrawPakRequests(const kvnDbUnrealRenderSession* session)
{
  std::lock_guard<std::mutex> hold(pakLock());
  QHash<QString, QVector<PakRequest>>& pending = pendingPaks();
  // The loop advances in its body, because erase already returns the next entry. Packages left
  // without requests are removed with their key.
  for (auto it = pending.begin(); it != pending.end();)
  {
    QVector<PakRequest>& list = it.value();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [session](const PakRequest& r) { return r.session == session; }),
               list.end());
    it = list.isEmpty() ? pending.erase(it) : std::next(it);
  }
}

int pendingPakRequests(const QString& path)
{
  std::lock_guard<std::mutex> hold(pakLock());
  // value gives an empty list for an unknown path without adding an entry, so the answer is then
  // 0.
  return pendingPaks().value(path).size();
}

QString spawnGroupName(const QString& spawnerId, const QString& componentId)
{
  // Brackets and underscores of the component are replaced, so the only brackets added are those
  // around the "SE:" part. "S1" with "D_Block_[2F]" gives "S1[SE:D*Block*|2F|]". If either id is
  // empty, the spawner's id comes back unchanged.
  if (spawnerId.isEmpty() || componentId.isEmpty())
    return spawnerId;
  QString component = componentId;
  component.replace(QLatin1Char('_'), QLatin1Char('*'));
  component.replace(QLatin1Char('['), QLatin1Char('|'));
  component.replace(QLatin1Char(']'), QLatin1Char('|'));
  return spawnerId + QStringLiteral("[SE:") + component + QLatin1Char(']');
}

// Returns true only when the placeholder was sent by this call. An invisible entity, a missing
// sender and an entity that the viewer already holds all give false.
bool kvnDbUnrealRenderSession::exportAssetPlaceholder(OdDbEntity* entity, const QString& assetPath,
                                                      const OdGeMatrix3d& transform, const QString& command)
{
  if (!entity || entity->visibility() == OdDb::kInvisible || !m_sender)
    return false;
  const QString entityId = engineReference(entity);
  const QString parentId = engineReference(parentIdOf(entity));
  QString material = entityMaterialReference(entity);
  // Both sides must agree: the session's record alone is not enough, because the viewer may no
  // longer hold the entity. If it does, reconnecting it replaces sending it.
  if (isKnown(entityId, parentId) && m_sender->isEntityValid(entityId, parentId))
  {
    m_sender->assureEntityConnected(entityId, parentId);
    return false;
  }
  // The material has to reach the viewer before the instance that names it. The returned reference
  // replaces the old one, since it may differ from what was asked for.
  material = ensureMaterialSent(material);
  const std::array<float, 16> matrix = toViewerMatrix(toEngineTransform(transform));
  m_sender->addInstance(entityId.toUtf8().constData(), parentId.toUtf8().constData(), "",
                        assetPath.toUtf8().constData(), matrix.data(), material.toUtf8().constData());
  // The command addresses the actor by its entity id, so it has to follow the addInstance that
  // creates it.
  m_sender->sendConsoleCommand(QStringLiteral("CallOnActor %1 %2").arg(entityId, command));
  registerEntity(entityId, parentId);
  return true;
}

void kvnDbUnrealRenderSession::exportBlockDefinitions(const QList<OdDbObjectId>& ids, kvnUnrealRenderGsView* view)
{
  m_drawingBlockDefinition = true;
  // The destructor resets the flag on every way out, including the return for a missing view and
  // an exception that the catch below does not handle.
  struct Clear
  {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{m_drawingBlockDefinition};
  if (!view)
    return;
  try
  {
    for (const OdDbObjectId& id : ids)
    {
      // Definitions are looked up with an empty parent, the same key that exportAssetsSpawner uses
      // to find which of them the viewer lacks.
      const QString reference = engineReference(id);
      if (isKnown(reference, QString()) && m_sender && m_sender->isEntityValid(reference, QString()))
        continue;
      OdDbObjectPtr block = id.openObject();
      if (block.get())
        view->draw(block.get());
    }
  }
  catch (const OdError&)
  {
    // A platform error ends the list.
  }
}

// Sends in an order where each step relies on the one before: the spawner's own instance, the
// block definitions the viewer lacks, then the groups of spawned instances that name both. It
// returns true only if the spawner was sent now.
bool exportAssetsSpawner(kvnDbUnrealRenderSession* session, kvnDbAssetsSpawner* spawner, kvnUnrealRenderGsView* view)
{
  RenderLinkSenderFlattener* sender = session ? session->m_sender : nullptr;
  if (!sender || !spawner)
    return false;
  const QString spawnerId = engineReference(spawner);
  const QString parentId = engineReference(session->parentIdOf(spawner));
  // A spawner already in the viewer is not sent again. Its recorded sub-entities are reconnected
  // first, then the spawner itself.
  if (session->isKnown(spawnerId, parentId) && sender->isEntityValid(spawnerId, parentId))
  {
    for (const QString& sub : session->m_subEntities.value(spawnerId))
      sender->assureEntityConnected(sub, spawnerId);
    sender->assureEntityConnected(spawnerId, parentId);
    return false;
  }
  // Kept in a named variable because its character pointer is used again for each group further
  // down.
  const QByteArray spawnerText = spawnerId.toUtf8();
  // The spawner itself sits at identity; the placement of what it spawns travels with the groups.
  sender->addInstance(spawnerText.constData(), parentId.toUtf8().constData(), "", spawnerText.constData(), kIdentity,
                      "");
  session->registerEntity(spawnerId, parentId);

  const QVector<AssetSpawnInfo>& entries = spawner->spawnObjectsInfoForRead();
  // The component of an entry: the block definition that holds its xBlock.
  QVector<QString> components(entries.size());
  QList<OdDbObjectId> missing;
  for (int i = 0; i < entries.size(); ++i)
  {
    const OdDbObjectId xblockId = entries[i].spawnedXBlockId;
    // An entry without an xBlock leaves its place in components empty, and the second loop skips
    // it by that. The two arrays must stay the same length and order.
    if (xblockId.isNull())
      continue;
    OdDbObjectPtr object = xblockId.openObject();
    if (object.isNull())
      continue;
    if (!kvnDbXBlock::desc() || !object->isKindOf(kvnDbXBlock::desc()))
      throw OdError_NotThatKindOfClass(object->isA(), kvnDbXBlock::desc());
    const OdDbObjectId componentId = session->parentIdOf(object.get());
    components[i] = engineReference(componentId);
    // Several entries may share one definition, so an id is added to the list only once.
    if (!(session->isKnown(components[i], QString()) && sender->isEntityValid(components[i], QString())) &&
        !missing.contains(componentId))
      missing.append(componentId);
  }
  if (!missing.isEmpty())
    session->exportBlockDefinitions(missing, view);

  // Transforms grouped by component, in entry order.
  QHash<QString, QVector<OdGeMatrix3d>> byComponent;
  QVector<int> sending;
  for (int i = 0; i < entries.size(); ++i)
  {
    if (components[i].isEmpty() || entries[i].instances.isEmpty())
      continue;
    byComponent[components[i]] += entries[i].instances;
    sending.append(i);
    OdDbObjectPtr object = entries[i].spawnedXBlockId.openObject();
    const kvnDbXBlock* xblock = kvnDbXBlock::cast(object.get()).get();
    OdDbBlockReferencePtr instance =
        xblock ? xblock->getInstanceForRepresentation(kvnDbXBlock::kNavigation3D, true, false) : OdDbBlockReferencePtr();
    if (!instance.isNull())
    {
      OdDbObjectPtr definition = instance->blockTableRecord().openObject();
      OdDbBlockTableRecord* block = OdDbBlockTableRecord::cast(definition.get()).get();
      // An external reference whose drawing is not in memory is loaded here. The block was opened
      // for reading, hence the upgrade before the load.
      if (block && block->isFromExternalReference() && !OdDbXRefMan::xrefDatabase(block))
      {
        definition->upgradeOpen();
        OdDbXRefMan::load(block);
      }
    }
  }
  for (int i : sending)
  {
    // value returns a temporary, and binding it to a const reference keeps it alive for the whole
    // pass. The pointer taken from it below depends on that.
    const QVector<OdGeMatrix3d>& transforms = byComponent.value(components[i]);
    const long count = long(transforms.size());
    std::vector<float> floats(size_t(count) * 16);
    float* out = floats.data();
    const OdGeMatrix3d* in = transforms.constData();
    odParallelFor(0L, count, [&](long t) {
      // Matrix t fills floats 16t to 16t + 15, row after row, so parallel passes do not write to
      // the same place. The x translation of matrix 2, for example, lands at 16 * 2 + 3 = 35.
      const OdGeMatrix3d m = toEngineTransform(in[t]);
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          out[16 * t + 4 * r + c] = float(m.entry[r][c]);
    }, 4097);
    const QString group = spawnGroupName(spawnerId, components[i]);
    session->registerEntity(group, spawnerId);
    sender->spawnInstances(group.toUtf8().constData(), spawnerText.constData(), components[i].toUtf8().constData(),
                           "", int(count), floats.data(), "");
  }
  return true;
}
