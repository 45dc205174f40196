#include "kvnSceneFlattener.h"

#include <QDebug>
#include <QRandomGenerator64>

namespace
{
typedef kvnSceneFlattener::Matrix Matrix;

const QString kModel = QStringLiteral("Model");
const QString kGlobal = QStringLiteral("Global");
const QString kGroupRef = QStringLiteral("_GRPREF");
const QString kUsage = QStringLiteral("_USAGE");
// Usages registered under usages: the content of an inline placement.
const int kMaxUsageNesting = 64;

QString text(const char* s)
{
  return s ? QString::fromUtf8(s) : QString();
}

Matrix readMatrix(const float* values)
{
  Matrix m;
  if (values)
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        m(r, c) = values[4 * r + c];
  return m;
}

// out = p * l, without temporaries.
void compose(const Matrix& p, const Matrix& l, Matrix& out)
{
  const double* a = p.constData(); // column by column
  const double* b = l.constData();
  double* o = out.data();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      o[4 * c + r] = a[r] * b[4 * c] + a[4 + r] * b[4 * c + 1] + a[8 + r] * b[4 * c + 2] + a[12 + r] * b[4 * c + 3];
}

void appendFloats(const Matrix& m, std::vector<float>& out)
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out.push_back(float(m(r, c)));
}

QMatrix4x4 toQMatrix(const Matrix& m)
{
  QMatrix4x4 q;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      q(r, c) = float(m(r, c));
  return q;
}

// The usage name of an id with index and "_" + key as tail, into out (a
// QString or its UTF-8 twin), reusing out's buffer.
template <typename Text, typename Piece>
void buildUsageName(Text& out, const Text& id, const Text& tail, qint32 index, const Piece& suffix)
{
  out.truncate(0);
  out += id;
  if (index > 0) {
    char digits[16];
    int n = 0;
    for (quint32 v = quint32(index); v; v /= 10)
      digits[n++] = char('0' + v % 10);
    out += '[';
    while (n)
      out += digits[--n];
    out += ']';
  }
  out += tail;
  if (!out.endsWith(suffix))
    out += suffix;
}

QRandomGenerator64& generator()
{
  static QRandomGenerator64 g(quint32(1));
  return g;
}

const kvnFastList<QString>& emptySet()
{
  static const kvnFastList<QString> empty;
  return empty;
}

std::shared_ptr<kvnSceneFlattener::EntityRef> makeRecord(qint32 kind, const QString& name, const QString& parentId,
                                                        const QString& definitionId, const QString& materialId,
                                                        const Matrix& matrix)
{
  auto r = std::make_shared<kvnSceneFlattener::EntityRef>();
  r->name = name;
  r->parentId = parentId;
  r->definitionId = definitionId;
  r->materialId = materialId;
  r->transforms.append(matrix);
  r->kind = kind;
  return r;
}
} // namespace

kvnSceneFlattener::kvnSceneFlattener(kvnIFlattenerSink* sink) : sink(sink) {}

void kvnSceneFlattener::addEntityToMap(const QString& key, const QString& parentId,
                                       const std::shared_ptr<EntityRef>& record)
{
  if (record->kind != ComponentDefinition && record->kind != InlineDefinition)
    content[parentId].insert(key);
  if (!record->definitionId.isEmpty())
    instances[record->definitionId].insert(key);
  entities.insert(key, record);
  invalidateEntity(key);
  if (record->kind != Light)
    invalidateChildRenderObjects(key);
  syncRenderEntities();
}

void kvnSceneFlattener::invalidateEntity(const QString& id)
{
  const auto found = entities.constFind(id);
  if (found == entities.constEnd())
    return;
  if (found.value()->kind == InlineDefinition)
    pendingInline.insert(id);
  else
    pendingOther.insert(id);
}

void kvnSceneFlattener::invalidateChildRenderObjects(const QString& id)
{
  QStringList meshes, lights;
  getMeshes(id, true, meshes);
  getRenderObjects(id, true, lights);
  for (const QString& m : meshes)
    pendingInline.insert(m);
  for (const QString& l : lights)
    pendingOther.insert(l);
}

void kvnSceneFlattener::addComponentDef(const char* id)
{
  const QString key = text(id);
  addEntityToMap(key, QString(), makeRecord(ComponentDefinition, key, QString(), QString(), QString(), Matrix()));
}

void kvnSceneFlattener::addGroup(const char* id, const char* parentId, const char*, const float* matrix,
                                 const char* materialId)
{
  const QString key = text(id), parent = text(parentId);
  addEntityToMap(key, QString(), makeRecord(ComponentDefinition, key, QString(), QString(), QString(), Matrix()));
  const QString ref = key + kGroupRef;
  addEntityToMap(ref, parent, makeRecord(Instance, ref, parent, key, text(materialId), readMatrix(matrix)));
}

void kvnSceneFlattener::addInstance(const char* id, const char* parentId, const char* definitionId,
                                    const char* definitionByName, const float* matrix, const char* materialId)
{
  const QString key = text(id), parent = text(parentId), definition = text(definitionId),
                byName = text(definitionByName), materialKey = text(materialId);
  if (!definition.isEmpty() && definition != key) {
    addEntityToMap(key, parent, makeRecord(Instance, key, parent, definition, materialKey, readMatrix(matrix)));
  } else if (!byName.isEmpty() && byName != key) {
    qDebug() << "kvnSceneFlattener addInstance definitionByName" << true;
    addEntityToMap(key, parent, makeRecord(Instance, key, parent, byName, materialKey, readMatrix(matrix)));
  } else {
    addEntityToMap(key, QString(), makeRecord(InlineDefinition, key, QString(), QString(), QString(), Matrix()));
    const QString ref = key + kGroupRef;
    addEntityToMap(ref, parent, makeRecord(Instance, ref, parent, key, materialKey, readMatrix(matrix)));
  }
}

void kvnSceneFlattener::spawnInstances(const char* id, const char* parentId, const char* definitionId, const char*,
                                       int count, const float* matrices, const char* materialId)
{
  const QString key = text(id), parent = text(parentId);
  addEntityToMap(key, parent, makeRecord(Instance, key, parent, text(definitionId), text(materialId), Matrix()));
  const auto record = entities.value(key);
  if (!record)
    return;
  record->transforms.clear();
  if (count <= 0 || !matrices)
    return;
  record->transforms.reserve(count);
  for (int i = 0; i < count; ++i)
    record->transforms.append(readMatrix(matrices + 16 * qint64(i)));
}

void kvnSceneFlattener::addMesh(const char* meshId, const char* parentId, const char* text1, const float* a1,
                                const float* a2, const float* a3, const float* a4, const bool* flags,
                                const int* indices, int count1, int count2, const char* text2)
{
  const QString key = text(meshId), parent = text(parentId);
  const auto record = makeRecord(Mesh, key, parent, QString(), QString(), Matrix());
  sink->addMesh(meshId ? meshId : "", text1, a1, a2, a3, a4, flags, indices, count1, count2, text2);
  addEntityToMap(key, parent, record);
}

void kvnSceneFlattener::addLight(const char* id, const char* parentId, const QJsonObject& properties,
                                 const float* matrix)
{
  const QString key = text(id), parent = text(parentId);
  const auto record = makeRecord(Light, key, parent, QString(), QString(), readMatrix(matrix));
  record->payload = std::make_shared<QJsonObject>(properties);
  addEntityToMap(key, parent, record);
}

void kvnSceneFlattener::addMaterial(const char* id, const QJsonDocument& document)
{
  const QString key = text(id);
  const QString json = QString::fromUtf8(document.toJson(QJsonDocument::Indented));
  const auto found = materials.constFind(key);
  if (found != materials.constEnd()) {
    found.value()->name = key;
    if (found.value()->definitionJson == json)
      return;
    found.value()->definitionJson = json;
  } else {
    auto material = std::make_shared<MaterialRef>();
    material->name = key;
    material->definitionJson = json;
    materials.insert(key, material);
  }
  sink->addMaterial(key.toUtf8().constData(), document);
}

void kvnSceneFlattener::assureEntityConnected(const QString& id, const QString& parentId)
{
  const auto record = entities.value(id);
  if (!record || !entities.contains(parentId))
    return;
  if (record->kind == ComponentDefinition) {
    record->kind = InlineDefinition;
    record->parentId = parentId;
    record->transforms.append(Matrix());
  }
  bool added = false;
  kvnFastList<QString>& placed = content[parentId];
  if (!placed.contains(id)) {
    placed.insert(id);
    added = true;
  }
  if (!record->definitionId.isEmpty()) {
    kvnFastList<QString>& users = instances[record->definitionId];
    if (!users.contains(id)) {
      users.insert(id);
      added = true;
    }
  }
  if (added)
    syncRenderEntities();
}

void kvnSceneFlattener::removeEntity(const char* id, const char* unused, bool clearLists, bool retain)
{
  const QString key = text(id);
  const QByteArray utf8 = key.toUtf8();
  if (materials.contains(key)) {
    sink->removeEntity(utf8.constData(), retain);
    materials.remove(key);
    return;
  }
  const auto record = entities.value(key);
  if (!record && !usages.contains(key)) {
    sink->removeEntity(utf8.constData(), retain);
    return;
  }
  invalidateChildRenderObjects(key);
  removeEntityUsages(key, QString());
  const QString ref = key + kGroupRef;
  if (entities.contains(ref))
    removeEntity(ref.toUtf8().constData(), unused, false, retain);
  if (!record)
    return;
  if (clearLists && !retain) {
    content.remove(key);
    instances.remove(key);
  }
  if (!record->parentId.isEmpty() && entities.contains(record->parentId)) {
    const auto placed = content.find(record->parentId);
    if (placed != content.end())
      placed->remove(key);
  }
  const auto users = instances.find(record->definitionId);
  if (users != instances.end())
    users->remove(key);
  if (record->kind == InlineDefinition || record->kind == Light)
    sink->removeEntity(utf8.constData(), retain);
  entities.remove(key);
}

void kvnSceneFlattener::removeEntityMeshes(const char* id)
{
  const QString key = text(id);
  const auto record = entities.value(key);
  // An unknown id has no name the sink could know it by.
  if (!record)
    return;
  sink->removeEntityMeshes(record->name.toUtf8().constData());
  removeEntityUsages(key, QString());
  const auto placed = content.constFind(key);
  if (placed == content.constEnd())
    return;
  invalidateChildRenderObjects(key);
  for (const QString& child : placed.value()) {
    const auto c = entities.value(child);
    if (c && c->kind == Mesh) {
      removeEntityUsages(child, QString());
      entities.remove(child);
    }
  }
}

void kvnSceneFlattener::clearSession()
{
  entities.clear();
  pendingInline.clear();
  content.clear();
  instances.clear();
  usages.clear();
  materials.clear();
  renderIds.clear();
  sink->clearSession();
}

void kvnSceneFlattener::beginTransaction(const char* label)
{
  transactionDepth = std::max(transactionDepth + 1, 1);
  if (transactionDepth == 1)
    sink->beginTransaction(label);
}

void kvnSceneFlattener::endTransaction()
{
  transactionDepth = std::max(transactionDepth - 1, 0);
  if (transactionDepth != 0)
    return;
  syncRenderEntities();
  sink->endTransaction();
}

bool kvnSceneFlattener::isEntityValid(const QString& id, const QString& parentId, bool checkContent) const
{
  const auto found = entities.constFind(id);
  if (found == entities.constEnd())
    return false;
  if (checkContent) {
    const auto& record = found.value();
    if (!record)
      return false;
    if ((record->kind == ComponentDefinition || record->kind == InlineDefinition) &&
        getComponentContent(id).isEmpty())
      return false;
  }
  if (!parentId.isEmpty()) {
    const auto placed = content.constFind(parentId);
    if (placed != content.constEnd() && !placed->contains(id))
      return false;
  }
  return true;
}

bool kvnSceneFlattener::isMarkedInvalid(const QString& id) const
{
  return pendingInline.contains(id) || pendingOther.contains(id);
}

const kvnFastList<QString>& kvnSceneFlattener::getComponentContent(const QString& id) const
{
  const auto found = content.constFind(id);
  return found == content.constEnd() ? emptySet() : found.value();
}

const kvnFastList<QString>& kvnSceneFlattener::getComponentInstances(const QString& id) const
{
  const auto found = instances.constFind(id);
  return found == instances.constEnd() ? emptySet() : found.value();
}

const kvnFastList<QString>& kvnSceneFlattener::entityUsages(const QString& id) const
{
  const auto found = usages.constFind(id);
  return found == usages.constEnd() ? emptySet() : found.value();
}

void kvnSceneFlattener::collect(const QString& id, bool recursive, qint32 kind, QStringList& out,
                                kvnFastList<QString>& listed, kvnFastList<QString>& visited,
                                kvnFastList<QString>& path) const
{
  if (path.contains(id)) {
    qDebug() << "kvnSceneFlattener: a definition is placed inside itself:" << id;
    return;
  }
  if (visited.contains(id))
    return;
  visited.insert(id);
  path.insert(id);
  const auto record = entities.value(id);
  if (record) {
    if (record->kind == kind) {
      if (!listed.contains(id)) {
        listed.insert(id);
        out.append(id);
      }
      path.remove(id);
      return;
    }
    if (!record->definitionId.isEmpty() && record->definitionId != id)
      collect(record->definitionId, recursive, kind, out, listed, visited, path);
  }
  const auto placed = content.constFind(id);
  if (placed != content.constEnd()) {
    for (const QString& child : placed.value()) {
      const auto c = entities.value(child);
      if (!c)
        continue;
      if (c->kind == kind) {
        if (!listed.contains(child)) {
          listed.insert(child);
          out.append(child);
        }
      } else if (recursive) {
        if (c->kind == Instance && c->definitionId != id)
          collect(c->definitionId, recursive, kind, out, listed, visited, path);
        else if (c->kind == ComponentDefinition)
          collect(child, recursive, kind, out, listed, visited, path);
      }
    }
  }
  path.remove(id);
}

void kvnSceneFlattener::getMeshes(const QString& id, bool recursive, QStringList& out) const
{
  kvnFastList<QString> listed(out.begin(), out.end()), visited, path;
  collect(id, recursive, InlineDefinition, out, listed, visited, path);
}

void kvnSceneFlattener::getRenderObjects(const QString& id, bool recursive, QStringList& out) const
{
  kvnFastList<QString> listed(out.begin(), out.end()), visited, path;
  collect(id, recursive, Light, out, listed, visited, path);
}

QString kvnSceneFlattener::getEntityRenderId(const QString& id)
{
  if (id.isEmpty() || id == kModel)
    return id;
  if (id.contains(QLatin1Char('_')))
    return renderIds[id];
  return renderIds.value(id, id);
}

QString kvnSceneFlattener::createRenderIdForEntity(const QString& id, bool removeOld)
{
  if (id.isEmpty() || id == kModel)
    return id;
  const auto old = renderIds.constFind(id);
  if (old != renderIds.constEnd() && removeOld)
    sink->removeEntity(old.value().toUtf8().constData(), false);
  const QString renderId = createUniqueEntityId(id);
  renderIds.insert(id, renderId);
  return renderId;
}

QString kvnSceneFlattener::createUniqueEntityId(const QString& text)
{
  return QStringLiteral("RND") + QString::number(generator().generate()) + text;
}

kvnSceneFlattener::PlacementMap kvnSceneFlattener::getAllTransformForComponent(const QString& id,
                                                                               const QString& key,
                                                                               qint32 depth) const
{
  kvnFastList<QString> path;
  return resolve(id, key, depth, path);
}

kvnSceneFlattener::PlacementMap kvnSceneFlattener::resolve(const QString& id, const QString& key, qint32 depth,
                                                           kvnFastList<QString>& path) const
{
  PlacementMap result;
  if (id == kModel) {
    result[key.isEmpty() ? kGlobal : key].append(Matrix());
    return result;
  }
  const auto record = entities.value(id);
  if (!record) {
    qDebug() << "getAllTransformForComponent: Unable to find component" << id;
    return result;
  }
  if (path.contains(id)) {
    qDebug() << "getAllTransformForComponent: a definition is placed inside itself:" << id;
    return result;
  }
  QStringList placed;
  if (record->kind == ComponentDefinition)
    placed = getComponentInstances(id).values();
  else if (record->kind == InlineDefinition)
    placed.append(id);
  else
    return result;
  path.insert(id);
  kvnFastMap<QString, PlacementMap> parentCache;
  for (const QString& i : placed) {
    const auto r = entities.value(i);
    if (!r)
      continue;
    const QString ownKey = key.isEmpty() ? r->materialId : key;
    auto cached = parentCache.find(r->parentId);
    if (cached == parentCache.end())
      cached = parentCache.insert(r->parentId, resolve(r->parentId, QString(), depth + 1, path));
    for (auto k = cached->constBegin(); k != cached->constEnd(); ++k) {
      QVector<Matrix>& out = result[ownKey.isEmpty() ? k.key() : ownKey];
      out.reserve(out.size() + k.value().size() * r->transforms.size());
      for (const Matrix& p : k.value())
        for (const Matrix& l : r->transforms) {
          out.append(Matrix());
          compose(p, l, out.last());
        }
    }
  }
  path.remove(id);
  return result;
}

void kvnSceneFlattener::getAllMeshInstancesForUE(const QString& id, MeshInstanceMap& map) const
{
  const PlacementMap placements = getAllTransformForComponent(id, QString(), 0);
  for (auto k = placements.constBegin(); k != placements.constEnd(); ++k) {
    std::vector<float>& floats = map[k.key()];
    floats.reserve(floats.size() + size_t(k.value().size()) * 16);
    for (const Matrix& m : k.value())
      appendFloats(m, floats);
  }
}

QVector<kvnSceneFlattener::Matrix> kvnSceneFlattener::parentPlacements(const EntityRef& record) const
{
  return getAllTransformForComponent(record.parentId, kGlobal, 0).value(kGlobal);
}

void kvnSceneFlattener::syncRenderEntities()
{
  if (transactionDepth > 0)
    return;
  if (pendingInline.isEmpty() && pendingOther.isEmpty())
    return;
  const bool opened = !sink->isInTransaction();
  if (opened)
    sink->beginTransaction(nullptr);
  const kvnFastList<QString> inlines = pendingInline, others = pendingOther;
  pendingInline.clear();
  pendingOther.clear();
  const auto removeAll = [this](const QString& id) {
    sink->removeEntity(id.toUtf8().constData(), false);
    removeEntityUsages(id, QString());
  };
  for (const QString& id : inlines) {
    if (!entities.contains(id)) {
      removeAll(id);
      continue;
    }
    MeshInstanceMap map;
    getAllMeshInstancesForUE(id, map);
    if (map.isEmpty())
      removeEntityUsages(id, QString());
    for (auto k = map.constBegin(); k != map.constEnd(); ++k)
      spawnRenderInstances(id, k.key(), k.value());
  }
  for (const QString& id : others) {
    if (inlines.contains(id))
      continue;
    const auto record = entities.value(id);
    if (!record) {
      removeAll(id);
      continue;
    }
    std::vector<float> floats;
    if (record->kind == Light) {
      if (!record->payload || record->payload->isEmpty() || record->transforms.isEmpty())
        continue;
      const QVector<Matrix> parents = parentPlacements(*record);
      if (parents.isEmpty()) {
        removeAll(id);
        continue;
      }
      const QMatrix4x4 own = toQMatrix(record->transforms.first());
      sink->addLight(id.toUtf8().constData(), record->payload.get(), &own);
      for (const Matrix& p : parents)
        appendFloats(p, floats);
      spawnRenderInstances(id, kGlobal, floats);
      continue;
    }
    const QVector<Matrix> parents = parentPlacements(*record);
    floats.reserve(size_t(parents.size()) * size_t(record->transforms.size()) * 16);
    Matrix world;
    for (const Matrix& p : parents)
      for (const Matrix& l : record->transforms) {
        compose(p, l, world);
        appendFloats(world, floats);
      }
    if (floats.empty())
      sink->removeEntity(id.toUtf8().constData(), false);
    else
      spawnRenderInstances(id, kGlobal, floats);
  }
  if (opened)
    sink->endTransaction();
}

void kvnSceneFlattener::spawnRenderInstances(const QString& id, const QString& key, const std::vector<float>& floats)
{
  const int count = int(floats.size() / 16);
  const auto record = entities.value(id);
  const QString objectId = record && !record->definitionId.isEmpty() ? record->definitionId : id;
  const QString assetName = entities.contains(objectId) ? QString() : objectId;
  if (count == 0) {
    sink->removeEntity(id.toUtf8().constData(), false);
    removeEntityUsages(id, QString());
    return;
  }
  if (count > kMaxSingleSpawns && sink->acceptsInstanceBatches()) {
    const QString usage = mapEntityUsage(id, key, 0);
    sink->spawnInstances(usage.toUtf8().constData(), objectId.toUtf8().constData(), assetName.toUtf8().constData(),
                         count, floats.data(), key.toUtf8().constData());
    return;
  }
  const int sent = std::min(count, kMaxSingleSpawns);
  const auto object = entities.value(objectId);
  if (object && (object->kind == InlineDefinition || object->kind == Light)) {
    for (int i = 0; i < sent; ++i)
      spawnObject(mapEntityUsage(id, key, i), objectId, assetName, floats.data() + 16 * size_t(i), key);
  } else {
    // A plain object: its texts once, each placement one name and one call,
    // the name built in reused buffers.
    const QByteArray objectUtf8 = objectId.toUtf8(), assetUtf8 = assetName.toUtf8(), keyUtf8 = key.toUtf8();
    const QString tail = key.isEmpty() ? QString() : QLatin1Char('_') + key;
    const QByteArray idUtf8 = id.toUtf8(), tailUtf8 = tail.toUtf8();
    kvnFastList<QString>& names = usages[id]; // nothing else registers during this loop
    QString usage;
    QByteArray usageUtf8;
    usage.reserve(id.size() + tail.size() + 24);
    usageUtf8.reserve(idUtf8.size() + tailUtf8.size() + 24);
    for (int i = 0; i < sent; ++i) {
      buildUsageName(usage, id, tail, i, kUsage);
      buildUsageName(usageUtf8, idUtf8, tailUtf8, i, "_USAGE");
      if (!names.contains(usage) && !entities.contains(usage)) {
        names.insert(usage);
        usage = QString(); // the set keeps this one; a buffer of its own for the next
        usage.reserve(id.size() + tail.size() + 24);
      }
      sink->spawnInstance(usageUtf8.constData(), objectUtf8.constData(), assetUtf8.constData(),
                          floats.data() + 16 * size_t(i), keyUtf8.constData());
    }
  }
  if (sent < count)
    qDebug() << "kvnSceneFlattener: the sink takes no batches; placements not sent for" << id << key
             << count - sent;
}

void kvnSceneFlattener::spawnObject(const QString& usage, const QString& objectId, const QString& assetName,
                                    const float* matrix, const QString& key)
{
  const auto object = entities.value(objectId);
  const QByteArray usageUtf8 = usage.toUtf8(), assetUtf8 = assetName.toUtf8();
  if (object && object->kind == InlineDefinition) {
    kvnFastMap<QString, int> counters;
    for (const QString& child : getComponentContent(objectId)) {
      const auto c = entities.value(child);
      if (!c)
        continue;
      const QString childKey = c->materialId.isEmpty() ? key : c->materialId;
      int& n = counters[childKey];
      const QString childUsage = mapEntityUsage(usage, childKey, n++);
      sink->spawnInstance(childUsage.toUtf8().constData(), child.toUtf8().constData(), assetUtf8.constData(), matrix,
                          childKey.toUtf8().constData());
    }
    return;
  }
  if (object && object->kind == Light) {
    Matrix world = readMatrix(matrix);
    if (!object->transforms.isEmpty()) {
      const Matrix placement = world;
      compose(placement, object->transforms.first(), world);
    }
    const QMatrix4x4 q = toQMatrix(world);
    sink->addLight(usageUtf8.constData(), object->payload.get(), &q);
    return;
  }
  sink->spawnInstance(usageUtf8.constData(), objectId.toUtf8().constData(), assetUtf8.constData(), matrix,
                      key.toUtf8().constData());
}

QString kvnSceneFlattener::usageName(const QString& id, const QString& key, qint32 index)
{
  QString name;
  buildUsageName(name, id, key.isEmpty() ? QString() : QLatin1Char('_') + key, index, kUsage);
  return name;
}

QString kvnSceneFlattener::mapEntityUsage(const QString& id, const QString& key, qint32 index)
{
  const QString name = usageName(id, key, index);
  kvnFastList<QString>& names = usages[id];
  if (!entities.contains(name))
    names.insert(name);
  return name;
}

void kvnSceneFlattener::removeUsageTree(const QString& usage, int depth)
{
  sink->removeEntity(usage.toUtf8().constData(), false);
  const auto below = usages.find(usage);
  if (below == usages.end())
    return;
  const kvnFastList<QString> names = below.value();
  usages.erase(below);
  if (depth >= kMaxUsageNesting)
    return;
  for (const QString& name : names)
    removeUsageTree(name, depth + 1);
}

void kvnSceneFlattener::removeEntityUsages(const QString& id, const QString& usage)
{
  if (usage.isEmpty()) {
    const auto found = usages.find(id);
    if (found == usages.end())
      return;
    const kvnFastList<QString> names = found.value();
    usages.erase(found);
    for (const QString& name : names)
      removeUsageTree(name, 0);
    return;
  }
  removeUsageTree(usage, 0);
  const auto found = usages.find(id);
  if (found != usages.end())
    found->remove(usage);
}
