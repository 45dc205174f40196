/*
 * Turns a nested scene of definitions and instances into flat placements under "Model" for the
 * viewer. Scene calls record entities in shared maps and mark the mesh definitions, lights and
 * asset references they affect. syncRenderEntities then works out world transforms for what is
 * marked, climbing from a definition through its instances to the root, and sends single
 * placements or one spawn for many. Inside a transaction the marks gather until the outermost end.
 * A removeEntity qualified with RenderLinkSender:: talks to the viewer and leaves the maps alone;
 * the unqualified one updates them.
 */
#include "RenderLinkSenderFlattener.h"

#include <QDebug>
#include <QRandomGenerator>

#include <mutex>

namespace
{
// The root id: composing transforms stops here with a single identity, and the flattened
// placements are attached to it in the viewer.
const QString kModel = QStringLiteral("Model");
// The key a placement gets when no instance on the way up to the root has a material key.
const QString kGlobal = QStringLiteral("Global");
// Suffix of the instance made next to a definition: group "G" is defined once and placed by
// "G_GRPREF", so both fit in the one entities map.
const QString kGroupRef = QStringLiteral("_GRPREF");

typedef EntityRef E;

// A c_str() taken from the result lives as long as the string: a temporary inside a call lasts
// until that call returns, anything longer needs a named variable.
std::string utf8(const QString& text)
{
  return text.toStdString();
}

kvnMatrix4d identityMatrix()
{
  return kvnMatrix4d();
}

// A new record starts with exactly one transform, the identity when transform is null, so it
// counts as placed once inside its parent.
std::shared_ptr<EntityRef> makeRecord(int kind, const QString& id, const QString& parentId, const float* transform)
{
  auto record = std::make_shared<EntityRef>();
  record->id = id;
  record->parentId = parentId;
  record->kind = kind;
  record->transforms.append(transform ? kvnMatrixFromFloats(transform) : identityMatrix());
  return record;
}

// P x N: world value 4r + c = sum over i of P(4r + i) * N(4i + c).
inline kvnMatrix4d product(const kvnMatrix4d& p, const kvnMatrix4d& n)
{
  return p * n;
}

// Transposes between the two layouts: floats go row by row, matrix data column by column. Row 0,
// column 3 is values[3] but data[12].
inline void toFloats(const kvnMatrix4d& matrix, float* values)
{
  const double* data = matrix.constData();  // column by column
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      values[4 * r + c] = float(data[4 * c + r]);
}

// The floats of P x N, without the matrix between.
inline void productToFloats(const kvnMatrix4d& p, const kvnMatrix4d& n, float* values)
{
  // The sum is formed in double and narrowed to float once at the end, so large parent offsets do
  // not lose digits between the steps.
  const double* a = p.constData();  // column by column: (r, c) at 4c + r
  const double* b = n.constData();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      values[4 * r + c] =
        float(a[r] * b[4 * c] + a[4 + r] * b[4 * c + 1] + a[8 + r] * b[4 * c + 2] + a[12 + r] * b[4 * c + 3]);
}
} // namespace

// The inverse of kvnMatrixToFloats: reads 16 floats, row by row, so values must not be null;
// callers test for null first.
kvnMatrix4d kvnMatrixFromFloats(const float* values)
{
  kvnMatrix4d matrix;
  double* data = matrix.data();  // column by column
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      data[4 * c + r] = double(values[4 * r + c]);
  return matrix;
}

void kvnMatrixToFloats(const kvnMatrix4d& matrix, float* values)
{
  toFloats(matrix, values);
}

RenderLinkSenderFlattener::RenderLinkSenderFlattener(const wchar_t* sessionPath, MaterialMapsGenerator generator,
                                                     int queueId, TextCallback callback)
  : RenderLinkSender(sessionPath, generator, queueId)
  , textCallback(std::move(callback))
{
}

RenderLinkSenderFlattener::~RenderLinkSenderFlattener()
{
  // Closed here, while the maps, the lock and this class's overrides still exist; by the time the
  // base destructor runs they are gone.
  closeSender();
}

// ---------------------------------------------------------------------------
// Registration and queries

void RenderLinkSenderFlattener::addEntityToMap(const QString& id, const QString& parentId,
                                               const std::shared_ptr<EntityRef>& record)
{
  // Recursive, because addGroup and spawnInstances already hold the lock when they get here, and
  // syncRenderEntities below takes it again.
  std::lock_guard<std::recursive_mutex> lock(mapsLock);
  // Definitions are not content of a parent: they are placed through instances. Adding them here
  // would make removal of one parent take away a definition that others share.
  if (record->kind != E::Definition && record->kind != E::MeshDefinition)
    componentContent[parentId].insert(id);
  if (!record->componentId.isEmpty())
    componentInstances[record->componentId].insert(id);
  // Must come before the marking below, since the walks and the sync look the record up in
  // entities.
  entities.insert(id, record);
  // A light or asset reference is itself what gets sent, so it is marked directly. Anything else
  // is a container or a link, and what lies beneath it gains or changes placements.
  if (record->kind == E::Light || isAssetReference(*record))
    invalidRenderObjects.insert(id);
  else
    invalidateChildRenderObjects(id);
  syncRenderEntities();
}

const kvnFastList<QString>& RenderLinkSenderFlattener::getComponentContent(const QString& id) const
{
  return kvnSetAt(componentContent, id);
}

const kvnFastList<QString>& RenderLinkSenderFlattener::getComponentInstances(const QString& id) const
{
  return kvnSetAt(componentInstances, id);
}

// An instance whose component has no record here refers to an asset by name. The answer depends on
// the moment: adding a definition with that id later turns the same record into an ordinary
// instance.
bool RenderLinkSenderFlattener::isAssetReference(const EntityRef& record) const
{
  return record.kind == E::Instance && !record.componentId.isEmpty() && !entities.contains(record.componentId);
}

// Materials count as valid under any parent. With an empty parentId it is enough that the entity
// exists; otherwise the parent must be known too and list the id in its content.
bool RenderLinkSenderFlattener::isEntityValid(const QString& id, const QString& parentId) const
{
  if (materials.contains(id))
    return true;
  if (!entities.contains(id))
    return false;
  if (parentId.isEmpty())
    return true;
  if (!entities.contains(parentId))
    return false;
  return getComponentContent(parentId).contains(id);
}

bool RenderLinkSenderFlattener::isMarkedInvalid(const QString& id) const
{
  return invalidMeshes.contains(id) || invalidRenderObjects.contains(id);
}

QString RenderLinkSenderFlattener::createUniqueEntityId(const QString& id)
{
  static std::mutex generatorLock;
  // One sequence for the whole process, guarded by the static lock. The fixed seed makes the
  // numbers repeat from run to run when the calls come in the same order.
  static QRandomGenerator generator(1);
  quint64 number = 0;
  {
    std::lock_guard<std::mutex> lock(generatorLock);
    // Drawn in two statements so that their order is fixed: the first 32 bits become the low half
    // of the number, the next 32 the high half.
    const quint64 low = generator.generate();
    const quint64 high = generator.generate();
    number = low | (high << 32);
  }
  return QStringLiteral("RND") + QString::number(number) + id;
}

QString RenderLinkSenderFlattener::createRenderIdForEntity(const QString& id, bool removeOld)
{
  // The root and the empty id keep their names and never get an entry in renderIds.
  if (id.isEmpty() || id == kModel)
    return id;
  const QString old = renderIds.value(id);
  if (!old.isEmpty() && removeOld)
    RenderLinkSender::removeEntity(utf8(old).c_str(), "Model", false, false);
  const QString renderId = createUniqueEntityId(id);
  renderIds.insert(id, renderId);
  return renderId;
}

QString RenderLinkSenderFlattener::getEntityRenderId(const QString& id) const
{
  if (id.isEmpty() || id == kModel)
    return id;
  // A plain id without an entry stands for itself, but one with an underscore and no entry yields
  // an empty string, so callers must be ready for that.
  if (!id.contains(QLatin1Char('_')) && !renderIds.contains(id))
    return id;
  return renderIds.value(id);
}

// ---------------------------------------------------------------------------
// Scene operations

void RenderLinkSenderFlattener::addComponentDef(const char* id, const char*, bool, const char*)
{
  const QString definition = QString::fromUtf8(id ? id : "");
  addEntityToMap(definition, QString(), makeRecord(E::Definition, definition, QString(), nullptr));
}

// Splits a group into a definition and an instance that places it. The lock spans both steps, so
// no other thread taking it finds the definition without its reference.
void RenderLinkSenderFlattener::addGroup(const char* id, const char* parent, const char*, const float* transform,
                                         const char* key)
{
  std::lock_guard<std::recursive_mutex> lock(mapsLock);
  const QString group = QString::fromUtf8(id ? id : "");
  const QString parentId = QString::fromUtf8(parent ? parent : "");
  addEntityToMap(group, QString(), makeRecord(E::Definition, group, QString(), nullptr));
  auto reference = makeRecord(E::Instance, group + kGroupRef, parentId, transform);
  reference->componentId = group;
  reference->materialKey = QString::fromUtf8(key ? key : "");
  addEntityToMap(group + kGroupRef, parentId, reference);
}

void RenderLinkSenderFlattener::addInstance(const char* id, const char* parent, const char* component,
                                            const char* asset, const float* transform, const char* key)
{
  const QString instance = QString::fromUtf8(id ? id : "");
  const QString parentId = QString::fromUtf8(parent ? parent : "");
  const QString componentId = QString::fromUtf8(component ? component : "");
  const QString assetId = QString::fromUtf8(asset ? asset : "");
  const QString materialKey = QString::fromUtf8(key ? key : "");
  const auto namesOther = [&](const QString& text) { return !text.isEmpty() && text != instance; };
  // Two cases. If component or asset names something else, this is a plain reference and component
  // wins over asset. Otherwise the id stands for a mesh of its own: addInstance("A", "G") records
  // the mesh definition "A" and the reference "A_GRPREF" under "G".
  if (namesOther(componentId) || namesOther(assetId))
  {
    auto record = makeRecord(E::Instance, instance, parentId, transform);
    record->componentId = namesOther(componentId) ? componentId : assetId;
    record->materialKey = materialKey;
    addEntityToMap(instance, parentId, record);
    return;
  }
  addEntityToMap(instance, QString(), makeRecord(E::MeshDefinition, instance, QString(), nullptr));
  auto reference = makeRecord(E::Instance, instance + kGroupRef, parentId, transform);
  reference->componentId = instance;
  reference->materialKey = materialKey;
  addEntityToMap(instance + kGroupRef, parentId, reference);
  // The viewer needs the definition itself too, because the flattened placements made by
  // spawnRenderInstances name it as their component.
  const std::string definition = utf8(instance);
  RenderLinkSender::addComponentDef(definition.c_str(), definition.c_str(), false, "");
}

void RenderLinkSenderFlattener::addMesh(const char* id, const char* parent, const char* third, const float* positions,
                                        const float* normals, const float* uv0, const float* uv1, const bool* flags,
                                        const int* faceCorners, int faceCount, int vertexCount, const char* material,
                                        const char* second)
{
  const QString mesh = QString::fromUtf8(id ? id : "");
  const QString parentId = QString::fromUtf8(parent ? parent : "");
  auto record = makeRecord(E::Mesh, mesh, parentId, nullptr);
  // Geometry goes to the viewer at once under its own parent. Flattening concerns only where the
  // mesh definition is placed, so the record kept here holds no vertices.
  RenderLinkSender::addMesh(id, parent, third, positions, normals, uv0, uv1, flags, faceCorners, faceCount,
                            vertexCount, material, second);
  std::lock_guard<std::recursive_mutex> lock(mapsLock);
  addEntityToMap(mesh, parentId, record);
}

void RenderLinkSenderFlattener::addMaterial(const char* id, const char* second, const char* third, int colour,
                                            float opacity, const char* sixth, const char* seventh)
{
  RenderLinkSender::addMaterial(id, second, third, colour, opacity, sixth, seventh);
  const QString materialId = QString::fromUtf8(id ? id : "");
  // Must be read before the operator[] below, which creates the entry and would make every
  // material look known.
  const bool known = materials.contains(materialId);
  std::shared_ptr<MaterialRef>& material = materials[materialId];
  if (!material)
    material = std::make_shared<MaterialRef>();
  material->id = materialId;
  material->second = QString::fromUtf8(second ? second : "");
  material->third = QString::fromUtf8(third ? third : "");
  material->sixth = QString::fromUtf8(sixth ? sixth : "");
  material->seventh = QString::fromUtf8(seventh ? seventh : "");
  material->colour = colour;
  material->opacity = opacity;
  // A repeated id refreshes the record and the viewer's material, but its carrier mesh is sent
  // just once.
  if (known)
    return;
  // A one-triangle carrier of the material, far from the origin.
  const float positions[9] = {10000000, 10000000, 10000000, 10000000, 10000001, 10000000,
                              10000001, 10000001, 10000000};
  // The corners above differ by 1 because floats near 10,000,000 are spaced exactly 1 apart; a
  // smaller offset would round away and collapse the triangle.
  const float normals[9] = {0, 0, -1, 0, 0, -1, 0, 0, -1};
  const float uv[6] = {0, 0, 0, 1, 1, 1};
  const bool flags[3] = {true, true, true};
  const int faces[1] = {3};
  const std::string placeholder = "MaterialMesh_" + utf8(materialId);
  const std::string materialText = utf8(materialId);
  RenderLinkSender::addMesh(placeholder.c_str(), "Model", "0", positions, normals, uv, uv, flags, faces, 1, 3,
                            materialText.c_str(), materialText.c_str());
}

void RenderLinkSenderFlattener::addLight(const char* id, const char* parent, float a, int b, LightType type, float c,
                                         float d, float e, float f, bool g, float h, const wchar_t* text,
                                         const float* transform, bool k)
{
  const QString light = QString::fromUtf8(id ? id : "");
  const QString parentId = QString::fromUtf8(parent ? parent : "");
  // Nothing about the light is sent from here directly: its values wait in the record until
  // syncRenderObject. The text is copied into a wstring, so the caller's pointer need not outlive
  // this call.
  auto record = makeRecord(E::Light, light, parentId, transform);
  auto data = std::make_shared<ALightData>();
  *data = ALightData{a, b, type, c, d, e, f, g, h, text ? std::wstring(text) : std::wstring(), k};
  record->light = data;
  addEntityToMap(light, parentId, record);
}

void RenderLinkSenderFlattener::spawnInstances(const char* id, const char* parent, const char* component,
                                               const char*, int count, const float* transforms, const char* key)
{
  if (count < 0)
  {
    qDebug() << "spawnInstances with a negative count is refused:" << count;
    return;
  }
  const QString instance = QString::fromUtf8(id ? id : "");
  const QString parentId = QString::fromUtf8(parent ? parent : "");
  std::shared_ptr<EntityRef> stored;
  {
    std::lock_guard<std::recursive_mutex> lock(mapsLock);
    auto record = makeRecord(E::Instance, instance, parentId, nullptr);
    record->componentId = QString::fromUtf8(component ? component : "");
    record->materialKey = QString::fromUtf8(key ? key : "");
    addEntityToMap(instance, parentId, record);
    stored = entities.value(instance);
  }
  if (!stored)
    return;
  stored->transforms.resize(count);
  // Sixteen floats per placement: i = 2 reads floats 32 to 47. The offset is computed in size_t so
  // that a large count does not overflow int. Null transforms give identities.
  for (int i = 0; i < count; ++i)
    stored->transforms[i] = transforms ? kvnMatrixFromFloats(transforms + 16 * size_t(i)) : identityMatrix();
}

void RenderLinkSenderFlattener::assureEntityConnected(const QString& child, const QString& parent)
{
  const std::shared_ptr<EntityRef> record = entities.value(child);
  // Both ends must be recorded already; a link to an unknown entity is ignored without a message.
  if (!record || !entities.contains(parent))
    return;
  kvnFastList<QString>& content = componentContent[parent];
  // Tested before the insert, which would hide the difference. Repeating a known link leaves
  // gained false and costs no sync.
  bool gained = !content.contains(child);
  content.insert(child);
  if (!record->componentId.isEmpty())
  {
    kvnFastList<QString>& instances = componentInstances[record->componentId];
    gained = !instances.contains(child) || gained;
    instances.insert(child);
  }
  if (gained)
    syncRenderEntities();
}

void RenderLinkSenderFlattener::sendConsoleCommand(const QString& command)
{
  const QStringList parts = command.split(QLatin1Char(' '));
  // Taken over only with a known entity and at least one word after it; other commands go to the
  // viewer unchanged. The viewer knows the flattened usage ids, not this entity id, so the call is
  // stored and sent per usage by syncRenderObject.
  if (command.startsWith(QLatin1String("CallOnActor")) && parts.size() > 2 && entities.contains(parts[1]))
  {
    const std::shared_ptr<EntityRef> record = entities.value(parts[1]);
    // Keeps the text after the two words and their spaces: in "CallOnActor door open fast" it
    // skips 11 + 4 + 2 = 17 characters and stores "open fast".
    record->actorCall = command.mid(parts[0].size() + parts[1].size() + 2);
    record->kind = E::Instance;
    invalidateEntity(parts[1]);
    syncRenderEntities();
    return;
  }
  RenderLinkSender::sendConsoleCommand(command);
}

void RenderLinkSenderFlattener::onRenderInit()
{
  RenderLinkSender::onRenderInit();
}

void RenderLinkSenderFlattener::onRenderExit()
{
  RenderLinkSender::onRenderExit();
}

// ---------------------------------------------------------------------------
// World transforms and placements

QVector<kvnMatrix4d> RenderLinkSenderFlattener::parentWorldTransforms(const QString& parentId)
{
  // Passing kGlobal overrides the material keys, so the placements of the parent come back in one
  // list. The list is empty when nothing leads from the parent up to the root.
  return getAllTransformForComponent(parentId, kGlobal, 0).value(kGlobal);
}

RenderLinkSenderFlattener::TransformsByKey
RenderLinkSenderFlattener::getAllTransformForComponent(const QString& definitionId, const QString& groupKey, int depth)
{
  QSet<QString> path;
  return composeTransforms(definitionId, groupKey, depth, path);
}

// World transforms of a definition, grouped by material key. It recurses through placingsOf, which
// calls back here for the parent of each instance, and ends at the root.
RenderLinkSenderFlattener::TransformsByKey RenderLinkSenderFlattener::composeTransforms(const QString& definitionId,
                                                                                      const QString& groupKey,
                                                                                      int depth, QSet<QString>& path)
{
  TransformsByKey result;
  if (definitionId == kModel)
  {
    result.insert(groupKey.isEmpty() ? kGlobal : groupKey, QVector<kvnMatrix4d>{identityMatrix()});
    return result;
  }
  // World is parent times local, in that order. A definition placed twice in a group that is
  // itself placed three times gives 3 x 2 = 6 matrices.
  placingsOf(definitionId, groupKey, depth, path,
             [&result](const QString& key, const QVector<kvnMatrix4d>& parents, const EntityRef& instance) {
               QVector<kvnMatrix4d>& out = result[key];
               for (const kvnMatrix4d& parent : parents)
                 for (const kvnMatrix4d& local : instance.transforms)
                   out.append(product(parent, local));
             });
  return result;
}

// Calls place for the instances of a definition, once per key of the parent's world transforms,
// and leaves the multiplying to the caller. That lets getAllMeshInstancesForUE write floats
// directly where composeTransforms builds matrices.
void RenderLinkSenderFlattener::placingsOf(const QString& definitionId, const QString& groupKey, int depth,
                                           QSet<QString>& path, const Placer& place)
{
  const std::shared_ptr<EntityRef> definition = entities.value(definitionId);
  if (!definition)
  {
    qDebug().noquote() << "getAllTransformForComponent: Unable to find component " + definitionId;
    return;
  }
  if (definition->kind != E::Definition && definition->kind != E::MeshDefinition)
    return;
  // path holds the definitions on the current climb. Without this test a definition placed inside
  // itself would recurse without end; here that branch adds nothing and the others still count.
  if (path.contains(definitionId) || path.size() >= kMaxNesting)
  {
    qDebug().noquote() << "getAllTransformForComponent: the definition" << definitionId
                       << (path.contains(definitionId) ? "is placed inside itself" : "is nested too deep")
                       << "- its placements stop here";
    return;
  }
  path.insert(definitionId);
  // Each parent's world transforms once per call.
  QHash<QString, TransformsByKey> parents;
  int computed = 0;
  for (const QString& instanceId : getComponentInstances(definitionId))
  {
    const std::shared_ptr<EntityRef> instance = entities.value(instanceId);
    if (!instance)
      continue;
    // The key nearest the mesh wins. An instance keyed "red" in a group keyed "blue" is red;
    // without a key of its own it takes "blue" from the parent's entry below, and "Global" if
    // nobody on the way has one.
    const QString key = groupKey.isEmpty() ? instance->materialKey : groupKey;
    auto cached = parents.find(instance->parentId);
    if (cached == parents.end())
    {
      ++computed;
      cached = parents.insert(instance->parentId,
                              composeTransforms(instance->parentId, QString(), depth + computed, path));
    }
    for (auto entry = cached->constBegin(); entry != cached->constEnd(); ++entry)
      place(key.isEmpty() ? entry.key() : key, entry.value(), *instance);
  }
  // Taken off again, so the same definition may be reached through a second branch without being
  // mistaken for a cycle.
  path.remove(definitionId);
}

// Appends the world transforms of a definition to out as 16 floats each, per material key. It
// makes two passes, first collecting and measuring, then multiplying, so that the vectors do not
// grow while they are filled.
void RenderLinkSenderFlattener::getAllMeshInstancesForUE(const QString& definitionId,
                                                         kvnFastMap<QString, QVector<float>>& out)
{
  struct Placing
  {
    QString key;
    QVector<kvnMatrix4d> parents;  // shared, not copied
    // Not owned: it points at root below or at a record that entities keeps alive, so no record
    // may be removed until the last loop is done.
    const EntityRef* instance;
  };
  std::vector<Placing> placings;
  EntityRef root;
  if (definitionId == kModel)
  {
    // The root's one identity, placed by nothing.
    root.transforms.append(identityMatrix());
    placings.push_back({kGlobal, QVector<kvnMatrix4d>{identityMatrix()}, &root});
  }
  else
  {
    QSet<QString> path;
    placingsOf(definitionId, QString(), 0, path,
               [&](const QString& key, const QVector<kvnMatrix4d>& parents, const EntityRef& instance) {
                 placings.push_back({key, parents, &instance});
               });
  }
  // Every key's floats at their final size, then the products written in place.
  QHash<QString, int> sizes;
  // 2 parent matrices and 3 local ones make 6 products, or 96 floats. Placings with the same key
  // add up.
  for (const Placing& placing : placings)
    sizes[placing.key] += 16 * placing.parents.size() * placing.instance->transforms.size();
  QHash<QString, float*> cursors;
  for (auto size = sizes.constBegin(); size != sizes.constEnd(); ++size)
  {
    QVector<float>& floats = out[size.key()];
    // Floats already in out under this key are kept and the new ones follow. The address is taken
    // after the resize, which may move the data.
    const int start = floats.size();
    floats.resize(start + size.value());
    cursors.insert(size.key(), floats.data() + start);
  }
  for (const Placing& placing : placings)
  {
    // A reference, so the position moves on for the next placing with the same key.
    float*& at = cursors[placing.key];
    for (const kvnMatrix4d& parent : placing.parents)
      for (const kvnMatrix4d& local : placing.instance->transforms)
      {
        productToFloats(parent, local, at);
        at += 16;
      }
  }
}

// Builds the viewer id of one placement and notes it for later removal. Index 0 is left out of the
// name: "A" with key "red" gives "A_red_USAGE" for index 0 and "A_2_red_USAGE" for index 2. The
// same input gives the same id, so a repeated sync reuses it.
QString RenderLinkSenderFlattener::mapEntityUsage(const QString& recordId, const QString& key, int index)
{
  QString usage = recordId;
  if (index > 0)
    usage += QLatin1Char('_') + QString::number(index);
  if (!key.isEmpty())
    usage += QLatin1Char('_') + key;
  usage += QStringLiteral("_USAGE");
  kvnFastList<QString>& usages = entityUsages[recordId];
  // An id that is also a recorded entity is not noted as a usage, so dropping the usages does not
  // take that entity out of the viewer.
  if (!entities.contains(usage))
    usages.insert(usage);
  return usage;
}

// With a usageId it removes that one placement; with an empty one it removes the whole set noted
// for the record. The definition itself stays in the viewer.
void RenderLinkSenderFlattener::removeEntityUsages(const QString& recordId, const QString& usageId)
{
  if (!usageId.isEmpty())
  {
    RenderLinkSender::removeEntity(utf8(usageId).c_str(), "Model", false, false);
    auto found = entityUsages.find(recordId);
    if (found != entityUsages.end())
      found->remove(usageId);
    return;
  }
  const auto found = entityUsages.find(recordId);
  if (found == entityUsages.end())
    return;
  // Copied first, because the erase destroys the stored set that the loop still needs.
  const kvnFastList<QString> usages = found.value();
  entityUsages.erase(found);
  for (const QString& usage : usages)
    RenderLinkSender::removeEntity(utf8(usage).c_str(), "Model", false, false);
}

void RenderLinkSenderFlattener::spawnRenderInstances(const QString& recordId, const QString& key,
                                                     const QVector<float>& floats)
{
  const int count = floats.size() / 16;
  const std::shared_ptr<EntityRef> record = entities.value(recordId);
  // An asset reference is shown through the component it names; a mesh definition or light has no
  // componentId and is its own component.
  const QString component = record && !record->componentId.isEmpty() ? record->componentId : recordId;
  // A component without a record here is passed as the asset as well, so the viewer gets the name
  // in both arguments.
  const QString asset = entities.contains(component) ? QString() : component;
  const std::string componentText = utf8(component), assetText = utf8(asset), keyText = utf8(key);
  // From the threshold on, the placements travel in one message under the single usage of index 0.
  // Below it each gets its own message and its own usage id.
  if (count >= kSpawnThreshold)
  {
    const QString usage = mapEntityUsage(recordId, key, 0);
    RenderLinkSender::spawnInstances(utf8(usage).c_str(), "Model", componentText.c_str(), assetText.c_str(), count,
                                     floats.constData(), keyText.c_str());
    RenderLinkSender::assureEntityConnected(usage, kModel);
    return;
  }
  // Nothing places the record any more: it leaves the viewer together with the usages noted for
  // it.
  if (count == 0)
  {
    RenderLinkSender::removeEntity(utf8(recordId).c_str(), "Model", false, false);
    removeEntityUsages(recordId, QString());
    return;
  }
  for (int i = 0; i < count; ++i)
  {
    const QString usage = mapEntityUsage(recordId, key, i);
    RenderLinkSender::addInstance(utf8(usage).c_str(), "Model", componentText.c_str(), assetText.c_str(),
                                  floats.constData() + 16 * i, keyText.c_str());
    RenderLinkSender::assureEntityConnected(usage, kModel);
  }
}

// ---------------------------------------------------------------------------
// Walks, invalidation, synchronisation

struct RenderLinkSenderFlattener::Walk
{
  bool recursive;
  std::function<bool(const EntityRef&)> isTarget;
  QStringList& out;
  // Three sets with different jobs: collected keeps out free of duplicates, visited stops a
  // definition from being expanded twice, and path holds the chain now being walked, to tell a
  // cycle from a harmless second visit.
  QSet<QString> collected;
  QSet<QString> visited;
  QSet<QString> path;
  // Set at the first cycle or depth limit, so that a badly nested scene logs one line per walk.
  bool reported = false;
};

// Goes down from id and gathers the records that isTarget accepts. It follows an instance to its
// component and a definition to its content; a target ends its branch.
void RenderLinkSenderFlattener::walk(Walk& w, const QString& id, int depth)
{
  // Must precede the visited test: an id on the path is also in visited, so the other order would
  // end the walk without the message.
  if (w.path.contains(id) || depth >= kMaxNesting)
  {
    if (!w.reported)
      qDebug().noquote() << "The walk from" << id
                         << (depth >= kMaxNesting ? "is nested too deep" : "meets a definition placed inside itself")
                         << "- it stops there";
    w.reported = true;
    return;
  }
  // A definition reached again by another path adds nothing new.
  if (w.visited.contains(id))
    return;
  w.visited.insert(id);
  w.path.insert(id);
  const auto collect = [&](const QString& target) {
    if (!w.collected.contains(target))
    {
      w.collected.insert(target);
      w.out.append(target);
    }
  };
  const std::shared_ptr<EntityRef> record = entities.value(id);
  bool done = false;
  if (record)
  {
    // The start itself may be the target, and then its content is not searched. Otherwise an
    // instance leads to its component even when recursive is false, since the component is what
    // the instance shows.
    if (w.isTarget(*record))
    {
      collect(id);
      done = true;
    }
    else if (!record->componentId.isEmpty() && record->componentId != id)
      walk(w, record->componentId, depth + 1);
  }
  if (!done)
    for (const QString& child : getComponentContent(id))
    {
      const std::shared_ptr<EntityRef> r = entities.value(child);
      if (!r)
        continue;
      // A direct target is taken whether or not recursive is set; the flag governs the step into
      // nested instances and definitions.
      if (w.isTarget(*r))
        collect(child);
      else if (w.recursive && r->kind == E::Instance && r->componentId != id)
        walk(w, r->componentId, depth + 1);
      else if (w.recursive && r->kind == E::Definition)
        walk(w, child, depth + 1);
    }
  w.path.remove(id);
}

void RenderLinkSenderFlattener::getMeshes(const QString& id, bool recursive, QStringList& out)
{
  Walk w{recursive, [](const EntityRef& r) { return r.kind == E::MeshDefinition; }, out, {}, {}, {}, false};
  // What the caller already has in out counts as collected, so several walks can fill one list
  // without duplicates.
  for (const QString& already : out)
    w.collected.insert(already);
  walk(w, id, 0);
}

void RenderLinkSenderFlattener::getRenderObjects(const QString& id, bool recursive, QStringList& out)
{
  Walk w{recursive, [this](const EntityRef& r) { return r.kind == E::Light || isAssetReference(r); }, out, {}, {}, {},
         false};
  for (const QString& already : out)
    w.collected.insert(already);
  walk(w, id, 0);
}

// Everything below id is marked, since a change to one group moves the meshes of the groups nested
// in it.
void RenderLinkSenderFlattener::invalidateChildRenderObjects(const QString& id)
{
  // What a walk found and is not invalid yet becomes invalid, its placements leave the viewer.
  const auto invalidate = [this](const QStringList& found, kvnFastList<QString>& invalid) {
    for (const QString& target : found)
      if (!invalid.contains(target))
      {
        invalid.insert(target);
        // Needed because the sync only adds: if five single placements shrink to three, it sends
        // indexes 0 to 2 and nothing else would take 3 and 4 out of the viewer.
        removeEntityUsages(target, QString());
      }
  };
  QStringList meshes;
  getMeshes(id, true, meshes);
  invalidate(meshes, invalidMeshes);
  QStringList objects;
  getRenderObjects(id, true, objects);
  invalidate(objects, invalidRenderObjects);
}

// Marks this one record and leaves its placements in the viewer; the next sync sends them again.
// invalidateChildRenderObjects is the one that also looks beneath and clears usages.
void RenderLinkSenderFlattener::invalidateEntity(const QString& id)
{
  invalidRenderObjects.insert(id);
}

void RenderLinkSenderFlattener::syncMesh(const QString& id)
{
  // The definition was removed after it was marked, so the viewer drops it along with its
  // placements.
  if (!entities.contains(id))
  {
    RenderLinkSender::removeEntity(utf8(id).c_str(), "", false, false);
    removeEntityUsages(id, QString());
    return;
  }
  kvnFastMap<QString, QVector<float>> byKey;
  getAllMeshInstancesForUE(id, byKey);
  // The definition exists but is placed nowhere. Its placements go, while its geometry stays in
  // the viewer for a later instance.
  if (byKey.isEmpty())
  {
    removeEntityUsages(id, QString());
    return;
  }
  // The spawn threshold applies per key: many placements spread over several keys may still be
  // sent one by one.
  for (auto entry = byKey.constBegin(); entry != byKey.constEnd(); ++entry)
    spawnRenderInstances(id, entry.key(), entry.value());
}

void RenderLinkSenderFlattener::syncRenderObject(const QString& id)
{
  const std::shared_ptr<EntityRef> record = entities.value(id);
  const std::string idText = utf8(id);
  if (!record)
  {
    RenderLinkSender::removeEntity(idText.c_str(), "Model", false, false);
    removeEntityUsages(id, QString());
    return;
  }
  QVector<float> floats;
  const auto append = [&floats](const kvnMatrix4d& matrix) {
    const int start = floats.size();
    floats.resize(start + 16);
    kvnMatrixToFloats(matrix, floats.data() + start);
  };
  if (record->kind == E::Light)
  {
    if (!record->light || record->transforms.isEmpty())
      return;
    const QVector<kvnMatrix4d> world = parentWorldTransforms(record->parentId);
    // No path from the light's parent to the root, so the light must not shine anywhere.
    if (world.isEmpty())
    {
      RenderLinkSender::removeEntity(idText.c_str(), "Model", false, false);
      removeEntityUsages(id, QString());
      return;
    }
    const ALightData& l = *record->light;
    float local[16];
    kvnMatrixToFloats(record->transforms.first(), local);
    // The light is wrapped in a component of its own: "L" contains "L_LT" at the light's local
    // transform. The component can then be placed like a mesh, once per world transform of the
    // parent. Those transforms must therefore leave out the local one, or it would count twice.
    RenderLinkSender::addComponentDef(idText.c_str(), idText.c_str(), false, "");
    RenderLinkSender::addLight((idText + "_LT").c_str(), idText.c_str(), l.a, l.b, l.type, l.c, l.d, l.e, l.f, l.g,
                               l.h, l.text.c_str(), local, l.k);
    for (const kvnMatrix4d& matrix : world)
      append(matrix);
    spawnRenderInstances(id, kGlobal, floats);
    return;
  }
  // No wrapper here, so the local transforms are multiplied in: 2 parent placements with 3 local
  // ones give 6 instances of the asset.
  for (const kvnMatrix4d& parent : parentWorldTransforms(record->parentId))
    for (const kvnMatrix4d& local : record->transforms)
      append(product(parent, local));
  if (floats.isEmpty())
  {
    RenderLinkSender::removeEntity(idText.c_str(), "Model", false, false);
    return;
  }
  spawnRenderInstances(id, kGlobal, floats);
  // Sent after the placements, so that the command names ids the viewer has been told about. A
  // stored "open" for "door" goes out as "CallOnActor door_Global_USAGE open", once per usage.
  if (record->actorCall.isEmpty() || !entityUsages.contains(id))
    return;
  for (const QString& usage : entityUsages.value(id))
    RenderLinkSender::sendConsoleCommand(QStringLiteral("CallOnActor ") + usage + QLatin1Char(' ') + record->actorCall);
}

void RenderLinkSenderFlattener::syncRenderEntities()
{
  // Inside a transaction the marks stay and pile up. Ten added groups then cost one pass at the
  // end instead of ten.
  if (transactionDepth > 0)
    return;
  std::lock_guard<std::recursive_mutex> lock(mapsLock);
  const kvnFastList<QString> meshes = invalidMeshes;
  for (const QString& mesh : meshes)
    syncMesh(mesh);
  const kvnFastList<QString> objects = invalidRenderObjects;
  // An id in both sets was already sent as a mesh definition in the loop above.
  for (const QString& object : objects)
    if (!meshes.contains(object))
      syncRenderObject(object);
  // Cleared after both loops; whatever is to be sent again needs a new mark.
  invalidMeshes.clear();
  invalidRenderObjects.clear();
}

// ---------------------------------------------------------------------------
// Transactions, removal, clearing

void RenderLinkSenderFlattener::beginTransaction(const char* name)
{
  RenderLinkSender::beginTransaction(name);
  // Counts nesting. A sum that does not come out positive restarts at 1, so an open transaction
  // always holds the sync back.
  transactionDepth = transactionDepth + 1 > 0 ? transactionDepth + 1 : 1;
}

void RenderLinkSenderFlattener::endTransaction(bool abort)
{
  // Two begins and two ends run 1, 2, 1, 0, and only the last end goes on to the sync. An end
  // without a begin stays at 0 and syncs too.
  transactionDepth = transactionDepth - 1 < 0 ? 0 : transactionDepth - 1;
  RenderLinkSender::endTransaction(abort);
  if (transactionDepth != 0)
    return;
  // The caller's transaction is already closed in the base, so the sync gets its own. abort is
  // passed to the base; the maps are not rolled back and the sync runs either way.
  RenderLinkSender::beginTransaction("SceneSync");
  syncRenderEntities();
  RenderLinkSender::endTransaction(abort);
}

void RenderLinkSenderFlattener::removeEntity(const char* id, const char* parent, bool isDefinition, bool keepContent)
{
  std::lock_guard<std::recursive_mutex> lock(mapsLock);
  const QString entity = QString::fromUtf8(id ? id : "");
  // Materials stay for the whole session; clearSession is what drops them.
  if (materials.contains(entity))
    return;
  // Not recorded here, so the call is passed to the viewer with its arguments unchanged.
  if (!entities.contains(entity) && !entityUsages.contains(entity))
  {
    RenderLinkSender::removeEntity(id, parent, isDefinition, keepContent);
    return;
  }
  // Must come before the maps change, because the walk finds what lies below through the very
  // links removed further down. The marks wait for the next sync.
  invalidateChildRenderObjects(entity);
  removeEntityUsages(entity, QString());
  const std::string entityText = utf8(entity);
  // A group or mesh made with a reference is removed with it, otherwise the reference would go on
  // pointing at a definition that has no record.
  if (entities.contains(entity + kGroupRef))
    removeEntity(utf8(entity + kGroupRef).c_str(), entityText.c_str(), false, keepContent);
  if (isDefinition && !keepContent)
  {
    // A copy, since each nested call takes its child out of this same set.
    const kvnFastList<QString> content = getComponentContent(entity);
    for (const QString& child : content)
      removeEntity(utf8(child).c_str(), entityText.c_str(), false, keepContent);
    componentContent.remove(entity);
  }
  componentInstances.remove(entity);
  const std::shared_ptr<EntityRef> record = entities.value(entity);
  if (record)
  {
    // The contains tests keep operator[] from creating an empty set for a parent that has none.
    if (!record->parentId.isEmpty() && entities.contains(record->parentId) &&
        componentContent.contains(record->parentId))
      componentContent[record->parentId].remove(entity);
    if (!record->componentId.isEmpty() && componentInstances.contains(record->componentId))
      componentInstances[record->componentId].remove(entity);
    // Mesh definitions are known to the viewer by id. Lights are removed as definitions, because
    // syncRenderObject wrapped them in a component.
    if (record->kind == E::MeshDefinition)
      RenderLinkSender::removeEntity(id, parent, false, keepContent);
    else if (record->kind == E::Light || entity.contains(kGroupRef))
      RenderLinkSender::removeEntity(id, "", true, keepContent);
  }
  // Last, because the steps above still look the record up by its id.
  entities.remove(entity);
}

// Takes the geometry out of a definition but keeps the definition and its instances. An entity
// without a record is ignored.
void RenderLinkSenderFlattener::removeEntityMeshes(const char* id)
{
  std::lock_guard<std::recursive_mutex> lock(mapsLock);
  const QString entity = QString::fromUtf8(id ? id : "");
  if (!entities.contains(entity))
    return;
  RenderLinkSender::removeEntityMeshes(id);
  removeEntityUsages(entity, QString());
  if (!componentContent.contains(entity))
    return;
  // The mark makes the next sync place the definition again, after its usages were removed above.
  invalidateChildRenderObjects(entity);
  for (const QString& child : componentContent.value(entity))
  {
    const std::shared_ptr<EntityRef> record = entities.value(child);
    // Content can also hold instances and lights; those keep their records.
    if (!record || record->kind != E::Mesh)
      continue;
    removeEntityUsages(child, QString());
    entities.remove(child);
  }
}

void RenderLinkSenderFlattener::clearSession()
{
  {
    // The maps refer to each other by id, so they are emptied together under one lock.
    // transactionDepth is left alone, so a clear inside a transaction still ends with its matching
    // end.
    std::lock_guard<std::recursive_mutex> lock(mapsLock);
    entities.clear();
    invalidMeshes.clear();
    invalidRenderObjects.clear();
    componentContent.clear();
    componentInstances.clear();
    entityUsages.clear();
    materials.clear();
    renderIds.clear();
  }
  RenderLinkSender::clearSession();
}
