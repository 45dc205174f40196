/*
 * Builds the host's scene in the current drawing and keeps a map from the host's ids to drawing
 * objects. Components become blocks, groups a block plus a reference to it, instances references;
 * parents, components and materials are found through the map, so the order of messages matters,
 * except that instances may precede their component and wait in m_waiting. Entries may outlive
 * their objects, so lookups test for erased ids before use. receiverLock() guards the map and is
 * recursive, because these methods call one another while holding it. Transactions are counted,
 * and the outermost pair controls the database transaction and pauses rendering. Sun, camera,
 * saving and console texts go to services that may be absent and are then skipped.
 */
#include "kvnRemoteScene.h"

#include "kvnRemoteSun.h"

#include "IkvnAppSettings.h"
#include "IkvnBlocks.h"
#include "IkvnGraphics.h"
#include "IkvnMainWindow.h"
#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnEngineRender.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnProjectManager.h"
#include "IkvnRadeonRenderModule.h"
#include "IkvnViewSystem.h"
#include "kvnBlockWalk.h"
#include "kvnDbAssetsSpawner.h"
#include "kvnDbPolyMesh.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbIdMapping.h"
#include "OdDbLight.h"
#include "OdDbMaterial.h"
#include "OdDbSun.h"
#include "OdDbViewportTable.h"
#include "OdError.h"
#include "OdGs.h"

#include <QColor>
#include <QDebug>
#include <QFileInfo>
#include <QJsonObject>
#include <QJsonValue>
#include <QMainWindow>
#include <QMetaObject>
#include <QSet>
#include <QUuid>
#include <QVector2D>

#include <algorithm>
#include <cmath>

namespace
{
const double kPi = 3.14159265358979323846;
// Used for the light's angles in radians and for its intensity as well: smaller differences do not
// count as a change.
const double kAngleTolerance = 1e-10;

// NaN and infinities from the host are stopped with this before they reach the geometry.
bool finite(const float* values, int count)
{
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i]))
      return false;
  return true;
}

// Parents that mean the model space itself. The comparison is case-sensitive, so "model" is looked
// up as an ordinary id.
bool isRootName(const QString& parentId)
{
  return parentId.isEmpty() || parentId == QLatin1String("Model") || parentId == QLatin1String("Root");
}

// An id stays in the map after its object was erased by other means, so a valid id alone is not
// enough.
bool isLive(const OdDbObjectId& id)
{
  return id.isValid() && !id.isErased();
}

// A module may return no settings object; the value is then skipped.
void writeJson(QJsonObject* settings, const char* key, const QVariant& value)
{
  if (settings)
    settings->insert(QLatin1String(key), QJsonValue::fromVariant(value));
}
} // namespace

// Recursive because the calls nest on one thread: addGroup holds it while addComponentDef,
// placeWaiting and addInstance take it again. As a local static it is made at first use and is the
// same mutex for the receiver's queue and the id map.
QRecursiveMutex& receiverLock()
{
  static QRecursiveMutex lock;
  return lock;
}

// A group "A" has two entries: "A" names its block reference and "A=Component=" the block behind
// it. Children of the group have to name the second as their parent.
const QString kvnRemoteScene::kGroupSuffix = QStringLiteral("=Component=");

// ---------------------------------------------------------------------------
// Material parameters

kvnRemoteMaterialParameters kvnRemoteMaterialParameters::parse(const QString& text)
{
  // Starts from the defaults of the type and overwrites what the text names.
  // "specular:0.5;roughness:" sets specular to 0.5 and roughness to 0, and leaves the rest at its
  // default. Keys must match exactly, unknown ones are skipped, and of a repeated key the last
  // value stays.
  kvnRemoteMaterialParameters p;
  for (const QString& item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
  {
    const QStringList parts = item.split(QLatin1Char(':'));
    // An item without a colon has no value and would make at(1) below go out of range.
    if (parts.size() < 2)
      continue;
    const double value = parts.at(1).trimmed().toDouble();  // 0 when empty or no number
    const QString& key = parts.at(0);
    if (key == QLatin1String("specular"))
      p.specular = value;
    else if (key == QLatin1String("roughness"))
      p.roughness = value;
    else if (key == QLatin1String("reflection"))
      p.reflection = value;
    else if (key == QLatin1String("scaleX"))
      p.scaleX = value;
    else if (key == QLatin1String("scaleY"))
      p.scaleY = value;
  }
  return p;
}

// ---------------------------------------------------------------------------
// Lookups

OdDbDatabasePtr kvnRemoteScene::currentDatabase()
{
  // Without a console or an open drawing the result is null, which callers treat as "nothing to
  // do". A current object of another class is an error and throws; for queued calls the receiver
  // logs it.
  IkvnConsole* console = getConsole();
  if (!console)
    return OdDbDatabasePtr();
  OdRxObject* current = console->currentDatabase();
  if (!current)
    return OdDbDatabasePtr();
  OdDbDatabasePtr db = OdDbDatabase::cast(current);
  if (db.isNull())
    throw OdError(eNotThatKindOfClass);
  return db;
}

bool kvnRemoteScene::toMatrix(const float* m, OdGeMatrix3d& matrix)
{
  // The array holds the axes at 0, 4 and 8 and the origin at 12, three values each. Elements 3, 7,
  // 11 and 15 must be finite too but are otherwise not used.
  if (!m || !finite(m, 16))
    return false;
  const OdGeVector3d x(m[0], m[1], m[2]), y(m[4], m[5], m[6]), z(m[8], m[9], m[10]);
  const double scale = x.length() * y.length() * z.length();
  // Volume against the product of the lengths measures the angles between the axes, whatever their
  // size. Three perpendicular axes of length 0.001 give 1e-9 for both and pass; two parallel ones
  // give volume 0 and fail. A mirrored system has a negative volume and passes through fabs.
  const double volume = x.dotProduct(y.crossProduct(z));
  // Written as !(scale > 0.0) so that NaN fails as well as zero. On failure matrix is left
  // untouched.
  if (!(scale > 0.0) || !std::isfinite(scale) || std::fabs(volume) <= 1e-12 * scale)
    return false;
  matrix.setCoordSystem(OdGePoint3d(m[12], m[13], m[14]), x, y, z);
  return true;
}

// An unknown key gives a null id. The id may also belong to an erased object, so callers check it
// with isLive.
OdDbObjectId kvnRemoteScene::lookup(const QString& key) const
{
  QMutexLocker lock(&receiverLock());
  return m_idMap.value(key);
}

QHash<QString, OdDbObjectId> kvnRemoteScene::idMap() const
{
  QMutexLocker lock(&receiverLock());
  return m_idMap;
}

// A key that is already there takes the new id. The object it named before is not erased here and
// can no longer be reached through this key.
void kvnRemoteScene::setEntry(const QString& key, const OdDbObjectId& id)
{
  QMutexLocker lock(&receiverLock());
  m_idMap.insert(key, id);
}

OdDbObjectPtr kvnRemoteScene::findObject(const QString& id, OdDb::OpenMode mode) const
{
  QMutexLocker lock(&receiverLock());
  const OdDbObjectId objectId = m_idMap.value(id);
  // Unknown, null and erased ids all end in a null pointer, so the caller has one case to test.
  if (!isLive(objectId))
    return OdDbObjectPtr();
  return objectId.openObject(mode);
}

// Finds the block that receives a new entity: the model space for a root name, otherwise a live
// block from the map. The plain id of a group names a reference and therefore gives null; the
// suffixed key is the one that works.
OdDbObjectId kvnRemoteScene::resolveOwner(const QString& parentId) const
{
  if (isRootName(parentId))
  {
    OdDbDatabasePtr db = currentDatabase();
    return db.isNull() ? OdDbObjectId() : db->getModelSpaceId();
  }
  const OdDbObjectId id = lookup(parentId);
  if (!isLive(id))
    return OdDbObjectId();
  OdDbObjectPtr owner = id.openObject(OdDb::kForRead);
  return OdDbBlockTableRecord::cast(owner).isNull() ? OdDbObjectId() : id;
}

// Like resolveOwner but without the root names: "Model" is found here only if the host has used it
// as an id.
OdDbObjectId kvnRemoteScene::validBlock(const QString& componentId) const
{
  const OdDbObjectId id = lookup(componentId);
  if (!isLive(id) || OdDbBlockTableRecord::cast(id.openObject(OdDb::kForRead)).isNull())
    return OdDbObjectId();
  return id;
}

// Tells whether placing blockId inside ownerId would close a circle. If B already contains a
// reference to A, placing B in A walks from B to A, meets the owner and answers true.
bool kvnRemoteScene::wouldNest(const OdDbObjectId& blockId, const OdDbObjectId& ownerId)
{
  // Every block the placed block reaches through references and spawners,
  // each walked once, at most kMaxNesting levels deep.
  QSet<OdDbStub*> seen;
  std::vector<std::pair<OdDbObjectId, int>> pending{{blockId, 0}};
  while (!pending.empty())
  {
    const OdDbObjectId block = pending.back().first;
    const int depth = pending.back().second;
    pending.pop_back();
    // Placing a block in itself is caught at depth 0. A chain deeper than kMaxNesting counts as
    // nesting too, so the caller refuses it.
    if (block == ownerId || depth > kMaxNesting)
      return true;
    // A block used in many places is read once; without this a component shared on several levels
    // would be walked again along each path.
    if (seen.contains(block.stub()))
      continue;
    seen.insert(block.stub());
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(block.openObject(OdDb::kForRead));
    if (record.isNull())
      continue;
    for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity();
      if (entity.isNull())
        continue;
      // Both kinds of placement lead to further blocks, a spawner possibly to several. Other
      // entities cannot contain a block here and are passed over.
      if (OdDbBlockReferencePtr reference = OdDbBlockReference::cast(entity))
        pending.emplace_back(reference->blockTableRecord(), depth + 1);
      else if (kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::cast(entity))
        for (const AssetSpawnInfo& info : spawner->spawnObjectsInfoForRead())
          pending.emplace_back(info.spawnedXBlockId, depth + 1);
    }
  }
  return false;
}

int kvnRemoteScene::waitingPlacements() const
{
  // Kept equal to the summed lengths of the lists in m_waiting, so that the total limit is checked
  // without counting them.
  return m_waitingCount;
}

// An empty, unknown or erased key leaves the entity's material as it is. addMaterial does not come
// back to entities placed earlier, so the material has to arrive before the entity that names it.
void kvnRemoteScene::applyMaterialKey(OdDbObject* object, const QString& key) const
{
  OdDbEntity* entity = OdDbEntity::cast(object).get();
  if (!entity || key.isEmpty())
    return;
  QMutexLocker lock(&receiverLock());
  const auto found = m_idMap.constFind(key);
  if (found != m_idMap.constEnd() && isLive(found.value()))
    entity->setMaterial(found.value(), true);
}

// ---------------------------------------------------------------------------
// Components, groups, instances

void kvnRemoteScene::addComponentDef(const QString& componentId)
{
  QMutexLocker lock(&receiverLock());
  OdDbDatabasePtr db = currentDatabase();
  if (db.isNull())
    return;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  // The block's name is a new UUID and not the host's id, so it does not collide with a block
  // already in the drawing. The id map links the two.
  block->setName(OdString::fromQString(QUuid::createUuid().toString(QUuid::WithoutBraces)));
  OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = table->add(block);
  // Table and block are released before placeWaiting, which opens the new block again to put
  // references to it into their owners.
  table.release();
  block.release();
  // The entry has to exist before placeWaiting: addInstance would otherwise not find the component
  // and would queue the placements again.
  setEntry(componentId, id);
  placeWaiting(componentId);
}

void kvnRemoteScene::addGroup(const QString& groupId, const QString& parentId, const float* transform,
                              const QString& key)
{
  QMutexLocker lock(&receiverLock());
  OdGeMatrix3d matrix;
  if (!toMatrix(transform, matrix))
  {
    qDebug().noquote() << "addGroup" << groupId << "refused: its transform is not finite or degenerate";
    return;
  }
  // Resolved before the block is made, so a group with an unknown parent leaves no unused block
  // behind.
  const OdDbObjectId ownerId = resolveOwner(parentId);
  if (ownerId.isNull())
    return;
  const QString blockKey = groupId + kGroupSuffix;
  // Makes the empty block that holds the group's children; validBlock then fetches its id through
  // the map. No nesting check is needed below, as a new, empty block cannot lead back to the
  // owner.
  addComponentDef(blockKey);
  const OdDbObjectId blockId = validBlock(blockKey);
  if (blockId.isNull())
    return;
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setDatabaseDefaults(ownerId.database());
  reference->setBlockTableRecord(blockId);
  reference->setBlockTransform(matrix);
  OdDbBlockTableRecordPtr owner = ownerId.safeOpenObject(OdDb::kForWrite);
  setEntry(groupId, owner->appendOdDbEntity(reference));
  applyMaterialKey(reference, key);
}

// Places a component as a block reference. A bad transform is refused first, even when the
// component is still missing, so the waiting lists hold usable placements only. An unknown parent
// ends the call without waiting.
void kvnRemoteScene::addInstance(const QString& instanceId, const QString& parentId, const QString& componentId,
                                 const float* transform, const QString& key)
{
  QMutexLocker lock(&receiverLock());
  OdGeMatrix3d matrix;
  if (!toMatrix(transform, matrix))
  {
    qDebug().noquote() << "addInstance" << instanceId << "refused: its transform is not finite or degenerate";
    return;
  }
  const OdDbObjectId blockId = validBlock(componentId);
  if (blockId.isNull())
  {
    // The component may follow: the placement waits for it.
    QVector<Placement>& waiting = m_waiting[componentId];
    // Two limits hold at once, one for this component and one over all components. A placement
    // beyond either is dropped, so ids that never get a component cannot fill the memory.
    if (waiting.size() < kMaxWaitingPlacements && m_waitingCount < kMaxWaitingTotal)
    {
      // The 16 floats are copied, since the caller's array ends with the call. The parent is kept
      // as text and resolved when the component arrives, so it may also be defined in the
      // meantime.
      waiting.append(Placement{instanceId, parentId, std::vector<float>(transform, transform + 16), key});
      ++m_waitingCount;
    }
    return;
  }
  const OdDbObjectId ownerId = resolveOwner(parentId);
  if (ownerId.isNull())
    return;
  // Checked before the reference exists: a block that contains itself could not be walked or drawn
  // to an end.
  if (wouldNest(blockId, ownerId))
  {
    qDebug().noquote() << "addInstance" << instanceId << "refused: its component would contain itself";
    return;
  }
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setDatabaseDefaults(ownerId.database());
  OdDbBlockTableRecordPtr owner = ownerId.safeOpenObject(OdDb::kForWrite);
  setEntry(instanceId, owner->appendOdDbEntity(reference));
  reference->setBlockTableRecord(blockId);
  reference->setBlockTransform(matrix);
  applyMaterialKey(reference, key);
}

void kvnRemoteScene::placeWaiting(const QString& componentId)
{
  const auto found = m_waiting.find(componentId);
  if (found == m_waiting.end())
    return;
  // The list is copied and taken out of the map before the first placement, because addInstance
  // may write to m_waiting, which would invalidate the iterator. The count is lowered with it, so
  // a placement that has to wait again is counted once.
  const QVector<Placement> waiting = found.value();
  m_waitingCount -= waiting.size();
  m_waiting.erase(found);
  for (const Placement& p : waiting)
    addInstance(p.instanceId, p.parentId, componentId, p.transform.data(), p.key);
}

// ---------------------------------------------------------------------------
// Meshes and spawners

void kvnRemoteScene::addMesh(const QString& meshId, const QString& parentId, const QString& layerName,
                             const float* positions, const float* uv0, int vertexCount, const int* faceCorners,
                             int faceCount, const QString& materialId)
{
  // Builds the mesh completely before it is appended to its owner; if building throws, neither the
  // owner nor the map has an entry for it.
  QMutexLocker lock(&receiverLock());
  const OdDbObjectId ownerId = resolveOwner(parentId);
  if (ownerId.isNull())
    return;
  OdDbDatabase* db = ownerId.database();
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  mesh->setDatabaseDefaults(db);

  OdGePoint3dArray vertices;
  OdArray<OdGePoint3d> coordinates;
  OdArray<OdInt32> faces;
  vertices.reserve(vertexCount > 0 ? unsigned(vertexCount) : 0u);
  coordinates.reserve(vertexCount > 0 ? unsigned(vertexCount) : 0u);
  // One element for the corner count of each face and one for each corner index: two triangles
  // with 6 corners need 2 + 6 = 8.
  faces.reserve(unsigned(std::max(0, faceCount) + std::max(0, vertexCount)));
  // k runs on over all faces, as corners are not shared. Corner counts 3, 3 with 6 vertices give
  // the list 3, 0, 1, 2, 3, 3, 4, 5.
  int k = 0;
  for (int f = 0; f < faceCount; ++f)
  {
    const int c = faceCorners[f];
    faces.append(c);
    // The test of k keeps the reads within the position and texture arrays if the face counts add
    // up to more than vertexCount.
    for (int i = 0; i < c && k < vertexCount; ++i, ++k)
    {
      vertices.append(OdGePoint3d(positions[3 * k], positions[3 * k + 1], positions[3 * k + 2]));
      // A coordinate is appended for each vertex even without texture data, then at the origin, so
      // both arrays have the same length and index.
      coordinates.append(uv0 ? OdGePoint3d(uv0[2 * k], uv0[2 * k + 1], 0.0) : OdGePoint3d());
      faces.append(k);
    }
  }
  const OdDbObjectId material = lookup(materialId);
  // Stays empty for an unknown or erased material, so the mesh is built without one instead of
  // with a dead id.
  boost::optional<OdDbObjectId> meshMaterial;
  if (isLive(material))
    meshMaterial = material;
  mesh->buildV2(vertices, coordinates, faces, unsigned(faces.size()), meshMaterial, boost::none, boost::none, true,
                78.0, 1e-10);
  mesh->setupVisualization(true, false);
  // An empty name keeps the layer that setDatabaseDefaults gave the mesh.
  if (!layerName.isEmpty())
    mesh->setLayer(OdString::fromQString(layerName), true, false);
  applyMaterialKey(mesh, materialId);
  OdDbBlockTableRecordPtr owner = ownerId.safeOpenObject(OdDb::kForWrite);
  setEntry(meshId, owner->appendOdDbEntity(mesh));
}

void kvnRemoteScene::spawnInstances(const QString& spawnerId, const QString& parentId, const QString& componentId,
                                    int count, const float* transforms, const QString& key)
{
  // The placements are checked before anything is created: one bad matrix refuses the whole
  // spawner and the drawing stays unchanged. Placement 2 reads the floats 32 to 47.
  QVector<OdGeMatrix3d> instances;
  for (int i = 0; i < count; ++i)
  {
    OdGeMatrix3d matrix;
    if (!toMatrix(transforms + 16 * i, matrix))
    {
      qDebug().noquote() << "spawnInst" << spawnerId << "refused: placement" << i
                         << "is not finite or degenerate";
      return;
    }
    instances.append(matrix);
  }
  const OdDbObjectId ownerId = resolveOwner(parentId);
  if (ownerId.isNull())
    return;
  const OdDbObjectId blockId = validBlock(componentId);
  // Unlike addInstance, a spawner does not wait for its component: if it is missing now, the
  // message has no effect.
  if (blockId.isNull())
    return;
  if (wouldNest(blockId, ownerId))
  {
    qDebug().noquote() << "spawnInst" << spawnerId << "refused: its component would contain itself";
    return;
  }
  kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::createObject();
  spawner->setDatabaseDefaults(ownerId.database());
  OdDbBlockTableRecordPtr owner = ownerId.safeOpenObject(OdDb::kForWrite);
  setEntry(spawnerId, owner->appendOdDbEntity(spawner));
  // The owner was open for write; it is released before the same block is handed to the spawner as
  // its associated entity.
  owner.release();
  // In the model space the spawner gets a null id, otherwise the id of the parent block.
  spawner->addAssociatedEntity(isRootName(parentId) ? OdDbObjectId() : lookup(parentId));
  AssetSpawnInfo info(blockId, 0.0, 0.0, 0.0, 0.0, false, false, OdGeVector3d::kZAxis, instances,
                      InstancePlacementMode(2), OdArray<OdGeVector3d>(), 45.0,
                      OdArray<std::pair<double, double>>());
  spawner->spawnObjectsInfoForWrite().append(info);
  applyMaterialKey(spawner, key);
}

// ---------------------------------------------------------------------------
// Removal and moves

void kvnRemoteScene::removeEntity(const QString& entityId)
{
  QMutexLocker lock(&receiverLock());
  // A group's block follows its reference; its key may name a group again
  // (ids are the host's): a loop, not a recursion as deep as the chain.
  QString key = entityId;
  // Removing "A" erases the reference, then goes on to "A=Component=" and erases the block. The
  // loop ends at the first suffixed key not in the map; an unknown first key does not stop it.
  for (;;)
  {
    const auto found = m_idMap.find(key);
    if (found != m_idMap.end())
    {
      if (isLive(found.value()))
      {
        OdDbObjectPtr object = found.value().openObject(OdDb::kForWrite);
        if (!object.isNull())
          object->erase();
      }
      // The entry goes even when its object was already erased, so the host can use the id again.
      m_idMap.erase(found);
    }
    key += kGroupSuffix;
    if (!m_idMap.contains(key))
      break;
  }
}

// Empties a component except for its block references: lights and other entities are erased as
// well as meshes. The map entries of the erased entities remain and are filtered by isLive later.
void kvnRemoteScene::removeEntityMeshes(const QString& componentId)
{
  const OdDbObjectId blockId = validBlock(componentId);
  if (blockId.isNull())
    return;
  // The ids are collected first and erased after the walk, so the iterator does not run over a
  // block that is being changed.
  OdDbObjectIdArray erased;
  IkvnBlocks* app = kvnFindService<IkvnBlocks>();
  auto collect = [&erased](OdDbEntity* entity, const OdGeMatrix3d&, bool&) {
    if (OdDbBlockReference::cast(entity).isNull())
      erased.append(entity->objectId());
  };
  if (app)
    app->walkBlockEntities(blockId, collect, false);
  else
    kvnForEachEntityInBlock(blockId, collect, false);
  for (const OdDbObjectId& id : erased)
  {
    OdDbObjectPtr entity = id.openObject(OdDb::kForWrite);
    if (!entity.isNull())
      entity->erase();
  }
}

void kvnRemoteScene::assureEntityConnected(const QString& childId, const QString& parentId)
{
  QMutexLocker lock(&receiverLock());
  const OdDbObjectId child = lookup(childId);
  // The parent has to be a block in the map; the root names are not resolved here, so this call
  // does not move an entity to the model space by name.
  const OdDbObjectId parent = validBlock(parentId);
  if (!isLive(child) || parent.isNull() || !m_idMap.contains(parentId))
    return;
  OdDbEntityPtr entity = OdDbEntity::cast(child.openObject(OdDb::kForRead));
  // An entity already in the right block stays as it is, which makes a repeated message harmless.
  // A clone is made within one database, so two different ones end the call.
  if (entity.isNull() || entity->ownerId() == parent || child.database() != parent.database())
    return;
  OdDbBlockReferencePtr reference = OdDbBlockReference::cast(entity);
  // Only a block reference is tested here, since a plain entity brings no further blocks with it.
  if (!reference.isNull() && wouldNest(reference->blockTableRecord(), parent))
  {
    qDebug().noquote() << "ent_conn" << childId << "refused: the component would contain itself";
    return;
  }
  // Both read pointers are released, because the same object is opened for write further down to
  // be erased.
  reference.release();
  entity.release();
  // A resident entity cannot change its block: a clone moves in, the old one goes.
  OdDbIdMappingPtr mapping = OdDbIdMapping::createObject();
  OdDbObjectIdArray ids;
  ids.append(child);
  child.database()->deepCloneObjects(ids, parent, *mapping);
  OdDbIdPair pair(child);
  // Without a confirmed clone the original stays where it is; erasing first could lose the entity.
  if (!mapping->compute(pair) || !pair.isCloned() || pair.value().isNull())
    return;
  OdDbObjectPtr old = child.openObject(OdDb::kForWrite);
  if (!old.isNull())
    old->erase();
  // The whole map is searched, as more than one key may carry the old id. Each then leads to the
  // clone, and the host goes on using its ids unchanged.
  for (auto it = m_idMap.begin(); it != m_idMap.end(); ++it)
    if (it.value() == child)
      it.value() = pair.value();
}

void kvnRemoteScene::clearSession()
{
  QMutexLocker lock(&receiverLock());
  // Rendering is paused while many objects disappear and resumed at the end; the two calls belong
  // together.
  IkvnGraphics* app = kvnFindService<IkvnGraphics>();
  if (app)
    app->suspendRenderSessions();
  for (auto it = m_idMap.constBegin(); it != m_idMap.constEnd(); ++it)
  {
    if (!isLive(it.value()))
      continue;
    OdDbObjectPtr object = it.value().openObject(OdDb::kForRead);
    // Materials stay in the drawing, though their keys are forgotten with the map. After this the
    // host has to send a material again before it can refer to it.
    if (object.isNull() || !OdDbMaterial::cast(object).isNull())
      continue;
    object->upgradeOpen();
    object->erase();
  }
  m_idMap.clear();
  // Waiting placements belong to the old session. List and count are cleared together, or the
  // total limit would go on counting placements that no longer exist.
  m_waiting.clear();
  m_waitingCount = 0;
  if (app)
    app->resumeRenderSessions();
}

void kvnRemoteScene::forget()
{
  // Drops the bookkeeping without touching the drawing; clearSession also erases the objects.
  QMutexLocker lock(&receiverLock());
  m_idMap.clear();
  m_waiting.clear();
  m_waitingCount = 0;
}

// ---------------------------------------------------------------------------
// Materials, lights, camera

void kvnRemoteScene::addMaterial(const QString& materialId, const QString& name, const QString& diffuseTexture,
                                 int colour, float opacity, const QString& opacityMap, const QString& parameters)
{
  QMutexLocker lock(&receiverLock());
  const kvnRemoteMaterialParameters p = kvnRemoteMaterialParameters::parse(parameters);
  // Red is in the lowest byte here, while addLight takes it from bits 16 to 23. 0x336699 gives red
  // 153, green 102, blue 51.
  const QColor diffuse(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff, 255);
  const float factor = float(p.specular);
  // Scales a diffuse channel to the specular one, cut to an integer and kept in 0 to 255. With
  // factor 0.5 the channel 153 becomes 76; with 2 it becomes 255. A result that is not finite
  // becomes 0.
  auto scaled = [factor](int channel) {
    const float value = float(channel) * factor;
    return std::isfinite(value) ? std::max(0, std::min(255, int(value))) : 0;
  };
  const QColor specular(scaled(diffuse.red()), scaled(diffuse.green()), scaled(diffuse.blue()), 255);
  IkvnPhysicsMaterialsModule* materials = kvnFindService<IkvnPhysicsMaterialsModule>();
  // Without the module no entry is made, and entities that name this material keep the one they
  // have.
  if (!materials)
    return;
  OdDbDatabasePtr db = currentDatabase();
  const OdDbObjectId id =
    materials->createMaterial(db.get(), name, diffuseTexture, diffuse, opacity, opacityMap, false, false, true, true,
                              QColor(0, 0, 0, 0), specular, QString(), QString(), p.roughness, 0.0, 0.0,
                              p.reflection, QVector2D(float(p.scaleX), float(p.scaleY)), QVector2D(0, 0));
  setEntry(materialId, id);
}

// Creates the light or updates the one known under this id. Properties are written only where they
// differ, so a repeated message with the same values leaves the light unmodified.
void kvnRemoteScene::addLight(const QString& lightId, const QString& parentId, float intensity, int colour, int type,
                              float hotspot, float falloff, bool castShadows, const float* transform)
{
  QMutexLocker lock(&receiverLock());
  if (!std::isfinite(intensity) || !std::isfinite(hotspot) || !std::isfinite(falloff) || !transform ||
      !finite(transform, 16))
  {
    qDebug().noquote() << "addLight" << lightId << "refused: a value is not finite";
    return;
  }
  const OdDbObjectId ownerId = resolveOwner(parentId);
  if (ownerId.isNull())
    return;
  OdDbLightPtr light;
  const OdDbObjectId known = lookup(lightId);
  if (isLive(known))
  {
    OdDbObjectPtr object = known.openObject(OdDb::kForRead);
    light = OdDbLight::cast(object);
    if (light.isNull())
      return;  // the id names something else
    // A light with a new parent is erased and made again in the other block; all its properties
    // are set below, as for a new one.
    if (light->ownerId() != ownerId)
    {
      light->upgradeOpen();
      light->erase();
      light.release();
      m_idMap.remove(lightId);
    }
  }
  if (light.isNull())
  {
    light = OdDbLight::createObject();
    light->setDatabaseDefaults(ownerId.database());
    OdDbBlockTableRecordPtr owner = ownerId.safeOpenObject(OdDb::kForWrite);
    setEntry(lightId, owner->appendOdDbEntity(light));
  }
  // The light is opened for read and raised to write at the first difference. A light made just
  // now is already writable, hence the test.
  auto forWrite = [&light]() {
    if (!light->isWriteEnabled())
      light->upgradeOpen();
  };
  OdDbLight::LightType drawingType = light->lightType();
  // The types 1 and 2 both become spot lights. An unknown number keeps the type the light has.
  switch (type)
  {
  case 0: drawingType = OdDbLight::kPointLight; break;
  case 1:
  case 2: drawingType = OdDbLight::kSpotLight; break;
  case 3: drawingType = OdDbLight::kDistantLight; break;
  default: break;
  }
  if (drawingType != light->lightType())
  {
    forWrite();
    light->setLightType(drawingType);
  }
  OdCmColor rgb;
  // Here red is in bits 16 to 23: 0x336699 gives red 51, green 102, blue 153.
  rgb.setRGB(OdUInt8((colour >> 16) & 0xff), OdUInt8((colour >> 8) & 0xff), OdUInt8(colour & 0xff));
  if (!(light->lightColor() == rgb))
  {
    forWrite();
    light->setLightColor(rgb);
  }
  if (std::fabs(light->intensity() - double(intensity)) > kAngleTolerance)
  {
    forWrite();
    light->setIntensity(intensity);
  }
  if (light->castShadows() != castShadows)
  {
    forWrite();
    light->setCastShadows(castShadows);
  }
  const OdGePoint3d position(transform[12], transform[13], transform[14]);
  if (!light->position().isEqualTo(position))
  {
    forWrite();
    light->setPosition(position);
  }
  // The light shines against the first axis of its transform: an axis of (1, 0, 0) gives the
  // direction (-1, 0, 0).
  const OdGeVector3d direction(-transform[0], -transform[1], -transform[2]);
  if (!light->lightDirection().isEqualTo(direction))
  {
    forWrite();
    light->setLightDirection(direction);
  }
  // The angles arrive in degrees and the light keeps radians: 90 becomes about 1.5708. Both are
  // set together when one of them differs.
  const double hot = double(hotspot) * kPi / 180.0, fall = double(falloff) * kPi / 180.0;
  if (std::fabs(light->falloffAngle() - fall) > kAngleTolerance ||
      std::fabs(light->hotspotAngle() - hot) > kAngleTolerance)
  {
    forWrite();
    light->setHotspotAndFalloff(hot, fall);
  }
}

void kvnRemoteScene::setCamera(const float p[9], bool flag1, float q1)
{
  // While a host transaction is open, camera messages are dropped, not kept for later.
  if (m_transactionDepth > 0)
    return;
  if (!finite(p, 9) || !std::isfinite(q1))
  {
    qDebug() << "setCamera refused: a value is not finite";
    return;
  }
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views ? views->activeView() : nullptr;
  OdGsView* gsView = view ? view->graphicsView() : nullptr;
  if (!gsView)
    return;
  // The proportions of the current view are kept. With a field of 160 by 90 and q1 = 80 the height
  // passed on is 80 / 1.778, about 45. A field height of 0 gives no usable ratio, and 1 is taken.
  double ratio = gsView->fieldWidth() / gsView->fieldHeight();
  if (!std::isfinite(ratio) || ratio <= 0.0)
    ratio = 1.0;
  view->setView(OdGePoint3d(p[0], p[1], p[2]), OdGePoint3d(p[3], p[4], p[5]), OdGeVector3d(p[6], p[7], p[8]),
                double(q1), double(q1) / ratio, double(q1), !flag1);
}

// ---------------------------------------------------------------------------
// Transactions

void kvnRemoteScene::beginTransaction()
{
  // Transactions of the host may nest, but only the outermost begin pauses rendering and starts
  // one in the database.
  ++m_transactionDepth;
  if (m_transactionDepth != 1)
    return;
  if (IkvnGraphics* app = kvnFindService<IkvnGraphics>())
    app->suspendRenderSessions();
  // The database is remembered, so the end reaches the drawing in which the transaction began even
  // if another has become current.
  m_transactionDb = currentDatabase();
  if (!m_transactionDb.isNull())
    m_transactionDb->startTransaction();
}

// Counterpart of beginTransaction: inner ends just lower the depth, and the flag of the outermost
// end decides between commit and abort.
void kvnRemoteScene::endTransaction(bool aborted)
{
  if (m_transactionDepth < 1)
    return;
  --m_transactionDepth;
  if (m_transactionDepth != 0)
    return;
  OdDbDatabasePtr db = m_transactionDb;
  m_transactionDb.release();
  // The transaction may already have been closed elsewhere; ending one that is not active is
  // avoided by the count.
  if (!db.isNull() && db->numActiveTransactions() > 0)
  {
    if (aborted)
      db->abortTransaction();
    else
      db->endTransaction();
  }
  // Resumed after the database transaction is closed, so rendering sees the finished state; the
  // refresh follows for the same reason.
  if (IkvnGraphics* app = kvnFindService<IkvnGraphics>())
    app->resumeRenderSessions();
  IkvnViewSystem* views = getViewSystem();
  if (IkvnView* view = views ? views->activeView() : nullptr)
    view->refresh(false);
}

bool kvnRemoteScene::abortOpenTransaction()
{
  if (m_transactionDepth < 1)
    return false;
  qDebug() << "A host transaction was still open at the end; it is aborted";
  // Closes all levels in one step: a depth of 3 is set to 1, and endTransaction brings it to 0 and
  // does the outermost work.
  m_transactionDepth = 1;
  endTransaction(true);
  return true;
}

// ---------------------------------------------------------------------------
// Sun

namespace
{
// The drawing's active viewport's sun for write, made when there is none.
// Null viewport: the operation ends (false); a null sun leaves the sun alone.
bool openSun(OdDbSunPtr& sun)
{
  OdDbDatabasePtr db = kvnRemoteScene::currentDatabase();
  // Without a drawing the result is true with a null sun, so the caller still passes the values to
  // the render modules.
  if (db.isNull())
    return true;
  OdDbViewportTableRecordPtr viewport = OdDbViewportTableRecord::cast(db->activeViewportId().openObject(OdDb::kForWrite));
  if (viewport.isNull())
    return false;
  OdDbObjectId sunId = viewport->sunId();
  if (sunId.isNull())
  {
    OdDbSunPtr made = OdDbSun::createObject();
    sunId = viewport->setSun(made);
  }
  sun = OdDbSun::cast(sunId.openObject(OdDb::kForWrite));
  return true;
}

IkvnPhysicsRenderModule* physicsRenderer()
{
  return kvnFindService<IkvnPhysicsRenderModule>();
}
IkvnRadeonRenderModule* radeonRenderer()
{
  return kvnFindService<IkvnRadeonRenderModule>();
}
IkvnEngineRender* engineRenderer()
{
  return kvnFindService<IkvnEngineRender>();
}
} // namespace

void kvnRemoteScene::setSunByPos(int north, float azimuth, float elevation, const QDateTime& searchStart)
{
  if (!std::isfinite(azimuth) || !std::isfinite(elevation))
  {
    qDebug() << "setSunByPos refused: a value is not finite";
    return;
  }
  OdDbSunPtr sun;
  if (!openSun(sun))
    return;
  if (!sun.isNull())
  {
    // The sun in the drawing has no north of its own here, so the rotation is added to the
    // azimuth: north 30 and azimuth 150 give 180.
    sun->setAzimuth(double(float(north) + azimuth));
    sun->setAltitude(double(elevation));
    sun.release();
  }
  // Truncated toward zero, within the integers.
  auto whole = [](float value) { return int(std::max(-2147483520.0f, std::min(2147483520.0f, value))); };
  // The search takes whole degrees, elevation first: -12.7 becomes -12 and 180.9 becomes 180. The
  // limit 2147483520 is the largest float below 2^31; the next one would no longer fit an int.
  const kvnSunSearch search = findDateTimeForSunPosition(whole(elevation), whole(azimuth), searchStart);
  // Summed as long long, so that a large north from the host does not overflow in the addition.
  const int renderNorth = int((long long)north + search.azimuthCorrection);
  const QDateTime& t = search.dateTime;
  if (IkvnPhysicsRenderModule* physics = physicsRenderer())
  {
    QJsonObject* s = physics->renderSettings();
    writeJson(s, "Sun/Environment/SunNorth", renderNorth);
    writeJson(s, "Sun/Environment/SunAzimut", double(azimuth));
    writeJson(s, "Sun/Environment/SunElevation", double(elevation));
    writeJson(s, "Sun/Environment/SunDateTime", t);
    physics->applyRenderSettings();
  }
  if (IkvnRadeonRenderModule* radeon = radeonRenderer())
  {
    QJsonObject* s = radeon->renderSettings();
    writeJson(s, "SunNorth", renderNorth);
    writeJson(s, "SunAzimut", double(azimuth));
    writeJson(s, "SunElevation", double(elevation));
    // This module gets the time as seconds since 1970 and its keys without a prefix; the other two
    // get the date-time itself under "Sun/Environment/".
    writeJson(s, "SunDateTime", qint64(t.toSecsSinceEpoch()));
    radeon->applyRenderSettings();
  }
  if (IkvnEngineRender* engine = engineRenderer())
  {
    QMap<QString, QVariant>& s = engine->currentSceneSettings();
    s.insert(QStringLiteral("Sun/Environment/SunNorth"), renderNorth);
    s.insert(QStringLiteral("Sun/Environment/SunAzimut"), azimuth);
    s.insert(QStringLiteral("Sun/Environment/SunElevation"), elevation);
    s.insert(QStringLiteral("Sun/Environment/SunDateTime"), t);
    engine->applyCurrentSceneSettings();
  }
}

void kvnRemoteScene::setSunByTime(float latitude, float longitude, float north, int time)
{
  // The time is in seconds since 1970 and read in the local zone of this computer, so the hour
  // written to the sun depends on that zone.
  const QDateTime t = QDateTime::fromSecsSinceEpoch(time, Qt::LocalTime);
  OdDbSunPtr sun;
  if (!openSun(sun))
    return;
  if (!sun.isNull())
  {
    const QDate d = t.date();
    const QTime c = t.time();
    sun->setDateTime(d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second(), c.msec());
    sun.release();
  }
  if (IkvnPhysicsRenderModule* physics = physicsRenderer())
  {
    QJsonObject* s = physics->renderSettings();
    writeJson(s, "Sun/Environment/SunLatitude", double(latitude));
    writeJson(s, "Sun/Environment/SunLongitude", double(longitude));
    writeJson(s, "Sun/Environment/SunNorth", double(north));
    writeJson(s, "Sun/Environment/SunDateTime", t);
  }
  if (IkvnRadeonRenderModule* radeon = radeonRenderer())
  {
    QJsonObject* s = radeon->renderSettings();
    writeJson(s, "Latitude", double(latitude));
    writeJson(s, "Longitude", double(longitude));
    writeJson(s, "North", double(north));
    writeJson(s, "DateTime", t);
  }
  if (IkvnEngineRender* engine = engineRenderer())
  {
    QMap<QString, QVariant>& s = engine->currentSceneSettings();
    s.insert(QStringLiteral("Sun/Environment/SunLatitude"), latitude);
    s.insert(QStringLiteral("Sun/Environment/SunLongitude"), longitude);
    s.insert(QStringLiteral("Sun/Environment/SunNorth"), north);
    s.insert(QStringLiteral("Sun/Environment/SunDateTime"), t);
  }
}

// ---------------------------------------------------------------------------
// Save, console texts

QString kvnRemoteScene::modifiedProjectPath(const QString& projectFile)
{
  // "a/house.kvnPrj" becomes "a/house.modified.kvnPrj". The match is case-sensitive, and a path
  // without ".kvnPrj" comes back unchanged, an empty one empty.
  QString path = projectFile;
  return path.replace(QStringLiteral(".kvnPrj"), QStringLiteral(".modified.kvnPrj"), Qt::CaseSensitive);
}

bool kvnRemoteScene::saveProject()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  IkvnProjectManager* projects = getProjectManager();
  if (!app || !projects)
  {
    qDebug() << "The project was not saved: there is no project manager";
    return false;
  }
  const QString path = modifiedProjectPath(app->startupProjectPath());
  if (path.isEmpty())
  {
    qDebug() << "The project was not saved: the program was started without a project";
    return false;
  }
  // The module's own form answers whether the file was written.
  IkvnServices* services = IkvnServices::instance();
  QObject* service = services ? services->findService(QString::fromLatin1(IkvnProjectManager::serviceId())) : nullptr;
  bool saved = false;
  // The method is looked up by name at run time, so the interface need not declare it. The
  // signature must match exactly, and without the method the general save below is used.
  if (service && service->metaObject()->indexOfMethod("saveProjectTo(QString)") >= 0)
  {
    // The direct connection runs the method inside this call, so saved holds its answer on return.
    QMetaObject::invokeMethod(service, "saveProjectTo", Qt::DirectConnection, Q_RETURN_ARG(bool, saved),
                              Q_ARG(QString, path));
  }
  else
  {
    // saveProjectAs is judged by its effect on the file: saved means the file exists now and was
    // either absent before or has another modification time. The old time is therefore taken
    // before the save.
    const QFileInfo before(path);
    const QDateTime stamp = before.exists() ? before.lastModified() : QDateTime();
    projects->saveProjectAs(OdString::fromQString(path));
    const QFileInfo after(path);
    saved = after.exists() && (stamp.isNull() || after.lastModified() != stamp);
  }
  if (!saved)
    qDebug().noquote() << "The project was not saved as" << path;
  return saved;
}

void kvnRemoteScene::consoleCommand(const QString& text)
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  QMainWindow* window = app ? app->mainWindow() : nullptr;
  // "hide" and "show" are handled here, in any case of letters, and do not reach the console even
  // without a window. The whole text must match: "hide all" is run as a console command.
  if (text.compare(QLatin1String("hide"), Qt::CaseInsensitive) == 0)
  {
    if (window)
      window->hide();
    return;
  }
  if (text.compare(QLatin1String("show"), Qt::CaseInsensitive) == 0)
  {
    if (window)
      window->show();
    return;
  }
  if (IkvnConsole* console = getConsole())
    console->executeCommand(text, false);
}

void kvnRemoteScene::setNavigationSpeed(int speed)
{
  // One speed serves both kinds of view: 5 runs "Viewspeed3D 5" and then "Viewspeed2D 5".
  if (IkvnConsole* console = getConsole())
  {
    console->executeCommand(QStringLiteral("Viewspeed3D %1").arg(speed), false);
    console->executeCommand(QStringLiteral("Viewspeed2D %1").arg(speed), false);
  }
}
