/*
 * Flattens a graph of definitions, instances, meshes and lights into single placements and passes
 * them to a sink. Adding an entity stores a record, links it to its parent in content and to its
 * definition in instances, and marks the ids to be drawn again in pendingInline or pendingOther.
 * syncRenderEntities takes those marks, multiplies the matrices along the paths up to "Model" and
 * spawns the results under usage names, which usages keeps for later removal. While a transaction
 * is open the marks only gather; the outermost endTransaction sends them.
 */
#include "kvnSceneFlattener.h"

#include <QDebug>
#include <QRandomGenerator64>

#include <algorithm>
#include <cstring>

namespace
{
typedef kvnSceneFlattener::Matrix Matrix;

// "Model" is the root at which resolving stops, and "Global" is the key of placements for which no
// material is set on the way. The two suffixes are joined to ids, so they are part of the names in
// the maps and at the sink.
const QString kModel = QStringLiteral("Model");
const QString kGlobal = QStringLiteral("Global");
const QString kGroupRef = QStringLiteral("_GRPREF");
const QString kUsage = QStringLiteral("_USAGE");
// Usages registered under usages: the content of an inline placement.
const int kMaxUsageNesting = 64;

QString text(const char* s)
{
  // A null pointer becomes an empty string, which the methods below treat as "none given".
  return s ? QString::fromUtf8(s) : QString();
}

Matrix readMatrix(const float* values)
{
  // Null leaves the identity. The input is row by row, so values[7] is row 1, column 3, the y
  // offset.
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
  // The result must be neither of the factors, since it is written while both are still being
  // read. Row 1, column 2 of the result is o[9].
  const double* a = p.constData(); // column by column
  const double* b = l.constData();
  double* o = out.data();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      o[4 * c + r] = a[r] * b[4 * c] + a[4 + r] * b[4 * c + 1] + a[8 + r] * b[4 * c + 2] + a[12 + r] * b[4 * c + 3];
}

// The 16 floats of m row by row at out.
void writeFloats(const Matrix& m, float* out)
{
  // Turns the storage order around: the x offset at a[12] ends up in out[3].
  const double* a = m.constData(); // column by column
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out[4 * r + c] = float(a[4 * c + r]);
}

// The floats of p * l row by row at out, without a matrix between.
void composeFloats(const Matrix& p, const Matrix& l, float* out)
{
  // The sums are formed in double and narrowed once at the end, so a large offset that cancels
  // between the factors does not lose digits on the way.
  const double* a = p.constData();
  const double* b = l.constData();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out[4 * r + c] =
        float(a[r] * b[4 * c] + a[4 + r] * b[4 * c + 1] + a[8 + r] * b[4 * c + 2] + a[12 + r] * b[4 * c + 3]);
}

void appendFloats(const Matrix& m, std::vector<float>& out)
{
  // The old length is taken before resizing and the pointer after it, because growing may move the
  // buffer.
  const size_t at = out.size();
  out.resize(at + 16);
  writeFloats(m, out.data() + at);
}

// Bit for bit the identity (a negative zero is not); a translation is told
// by its last column first.
bool isIdentity(const Matrix& m)
{
  static const Matrix identity;
  const double* a = m.constData();
  // Most matrices that are not the identity can be told by their offset, without comparing all 128
  // bytes. Taking an identity for something else, as happens with a negative zero, costs a
  // multiplication but does not change the placement.
  if (a[12] != 0.0 || a[13] != 0.0 || a[14] != 0.0)
    return false;
  return std::memcmp(a, identity.constData(), sizeof(double) * 16) == 0;
}

// Which of the matrices are the identity; a product with one is the other
// factor as it is.
void markIdentities(const QVector<Matrix>& ms, std::vector<char>& out)
{
  out.resize(size_t(ms.size()));
  for (int i = 0; i < ms.size(); ++i)
    out[size_t(i)] = isIdentity(ms[i]);
}

const QVector<Matrix>& identityPlacement()
{
  // Used as both parents and locals at the root: one times one gives exactly one placement,
  // whereas an empty list would give none.
  static const QVector<Matrix> one{Matrix()};
  return one;
}

// Appends p * l for each parent p and each local l (parent by parent) to out.
void composeAll(const QVector<Matrix>& parents, const QVector<Matrix>& locals, QVector<Matrix>& out)
{
  // Having no parents or no locals means nothing is placed, and out stays as it was.
  if (parents.isEmpty() || locals.isEmpty())
    return;
  std::vector<char> localIdentity;
  markIdentities(locals, localIdentity);
  const int base = out.size();
  out.resize(base + parents.size() * locals.size());
  // The pointer is taken after the only resize, so it stays valid for the whole loop. Two parents
  // and three locals append six matrices, the first parent's three first.
  Matrix* o = out.data() + base;
  for (const Matrix& p : parents) {
    if (isIdentity(p)) {
      // An identity parent leaves the locals as they are, so the whole block is copied.
      std::copy(locals.constBegin(), locals.constEnd(), o);
      o += locals.size();
      continue;
    }
    for (int j = 0; j < locals.size(); ++j, ++o) {
      if (localIdentity[size_t(j)])
        *o = p;
      else
        compose(p, locals[j], *o);
    }
  }
}

// Appends the floats of p * l * r for each parent p, local l and own r, in
// that nesting, to out; no matrix is kept between when r is the identity.
void composeAllFloats(const QVector<Matrix>& parents, const QVector<Matrix>& locals, const QVector<Matrix>& owns,
                      std::vector<float>& out)
{
  // Multiplied as size_t, because the product of three int sizes could overflow.
  const size_t count = size_t(parents.size()) * size_t(locals.size()) * size_t(owns.size());
  if (count == 0)
    return;
  std::vector<char> localIdentity, ownIdentity;
  markIdentities(locals, localIdentity);
  markIdentities(owns, ownIdentity);
  // The common case of a single identity as own matrix needs only one product for each pair, which
  // goes straight into the floats.
  const bool ownIsIdentity = owns.size() == 1 && ownIdentity[0];
  const size_t base = out.size();
  out.resize(base + 16 * count);
  float* o = out.data() + base;
  // Left uninitialised, as it is read only after compose has filled it for the current pair.
  Matrix pl(Qt::Uninitialized);
  for (const Matrix& p : parents) {
    const bool parentIdentity = isIdentity(p);
    for (int j = 0; j < locals.size(); ++j) {
      const Matrix& l = locals[j];
      if (ownIsIdentity) {
        if (parentIdentity)
          writeFloats(l, o);
        else if (localIdentity[size_t(j)])
          writeFloats(p, o);
        else
          composeFloats(p, l, o);
        o += 16;
        continue;
      }
      // Points at whatever already equals p * l, so no matrix is copied when one of the two is the
      // identity.
      const Matrix* left = &pl;
      if (parentIdentity)
        left = &l;
      else if (localIdentity[size_t(j)])
        left = &p;
      else
        compose(p, l, pl);
      // The own matrices vary fastest. Two parents, one local and three owns give six matrices,
      // which is 96 floats.
      for (int k = 0; k < owns.size(); ++k, o += 16) {
        if (ownIdentity[size_t(k)])
          writeFloats(*left, o);
        else
          composeFloats(*left, owns[k], o);
      }
    }
  }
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
  // Index 0 gets no brackets: id "a" with tail "_k" gives "a_k_USAGE", and index 12 gives
  // "a[12]_k_USAGE".
  out.truncate(0);
  out += id;
  if (index > 0) {
    char digits[16];
    int n = 0;
    // The digits come out last one first, so the loop below writes them in reverse.
    for (quint32 v = quint32(index); v; v /= 10)
      digits[n++] = char('0' + v % 10);
    out += '[';
    while (n)
      out += digits[--n];
    out += ']';
  }
  out += tail;
  // The suffix is not doubled: an id that already ends in it, with no tail and index 0, stays as
  // it is.
  if (!out.endsWith(suffix))
    out += suffix;
}

// The UTF-8 usage names of one id and tail for the indices 0, 1, 2 and on,
// as buildUsageName gives them, in one buffer: the next index's digits are
// counted up in place, the tail moved only when a digit is added.
class UsageNames
{
public:
  UsageNames(const QByteArray& id, const QByteArray& tail, const char* suffix)
  {
    const QByteArray end(suffix);
    // Index 0 has no brackets and so does not fit the layout of the buffer; its name is kept
    // apart.
    first = id + tail;
    if (!first.endsWith(end))
      first += end;
    // With an index the name ends in "]" + tail; the suffix holds no "]".
    rest = ']' + tail;
    if (!rest.endsWith(end))
      rest += end;
    // Position of the first digit, just after the id and its opening bracket.
    prefix = size_t(id.size()) + 1;
    // Ten digits are enough for any 32-bit index; the last byte is for the NUL.
    buffer.resize(prefix + 10 + size_t(rest.size()) + 1);
    std::copy(id.constBegin(), id.constEnd(), buffer.begin());
    buffer[prefix - 1] = '[';
  }

  const char* next()
  {
    // The pointer returned for an indexed name holds only until the next call, which rewrites the
    // same buffer.
    if (index++ == 0)
      return first.constData();
    char* digits = buffer.data() + prefix;
    size_t at = count;
    // Trailing nines turn to zero and carry to the left: "19" becomes "20" in place. With "99" the
    // carry runs off the front, so the other branch writes "100" and moves the tail one place on.
    while (at > 0 && digits[at - 1] == '9')
      digits[--at] = '0';
    if (at > 0) {
      ++digits[at - 1];
    } else {
      // 9...9 + 1, or the first index: one digit more.
      digits[0] = '1';
      std::fill(digits + 1, digits + count + 1, '0');
      ++count;
      std::copy(rest.constData(), rest.constData() + rest.size() + 1, digits + count); // with its NUL
    }
    return buffer.data();
  }

private:
  QByteArray first, rest;
  std::vector<char> buffer;
  size_t prefix = 0;
  size_t count = 0; // digits in the buffer
  qint64 index = 0;
};

QRandomGenerator64& generator()
{
  // One generator for the whole process with a fixed seed, so the same order of calls gives the
  // same render ids in every run.
  static QRandomGenerator64 g(quint32(1));
  return g;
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
  // A new record has exactly one matrix; spawnInstances replaces it with a list.
  r->transforms.append(matrix);
  r->kind = kind;
  return r;
}

// The usages listed under the name, taken out of the usage lists and its
// registration forgotten; none when it has no list.
template <typename Registered>
kvnFastList<QString> takeUsages(kvnFastMap<QString, kvnFastList<QString>>& usages,
                                kvnFastMap<QString, Registered>& registered, const QString& name)
{
  const auto found = usages.find(name);
  if (found == usages.end())
    return kvnFastList<QString>();
  // Copied before the erase, which would destroy it. Callers can then walk the names while further
  // removals change the map.
  const kvnFastList<QString> names = found.value();
  usages.erase(found);
  // The count of registered names has to go with the list. Otherwise spawnRenderInstances would
  // skip names it takes for registered, and later removals would miss them.
  registered.remove(name);
  return names;
}
} // namespace

kvnSceneFlattener::kvnSceneFlattener(kvnIFlattenerSink* sink) : sink(sink) {}

void kvnSceneFlattener::addEntityToMap(const QString& key, const QString& parentId,
                                       const std::shared_ptr<EntityRef>& record)
{
  // A definition is not a child of anything by itself; it appears in the scene through the records
  // that place it.
  if (record->kind != ComponentDefinition && record->kind != InlineDefinition)
    content[parentId].insert(key);
  if (!record->definitionId.isEmpty())
    instances[record->definitionId].insert(key);
  entities.insert(key, record);
  // Marking has to follow the insert, since both the kind and the descent to children are looked
  // up in entities.
  invalidateEntity(key);
  // A light has nothing beneath it, so marking the light itself is enough.
  if (record->kind != Light)
    invalidateChildRenderObjects(key);
  // Sends at once when no transaction is open; otherwise the marks wait.
  syncRenderEntities();
}

void kvnSceneFlattener::invalidateEntity(const QString& id)
{
  const auto found = entities.constFind(id);
  if (found == entities.constEnd())
    return;
  // The two sets take different paths in syncRenderEntities: inline definitions are drawn once for
  // each material key, everything else under the one key "Global". An unknown id is not marked at
  // all.
  if (found.value()->kind == InlineDefinition)
    pendingInline.insert(id);
  else
    pendingOther.insert(id);
}

void kvnSceneFlattener::invalidateChildRenderObjects(const QString& id)
{
  QStringList meshes, lights;
  // getMeshes collects inline definitions and getRenderObjects collects lights, which is why the
  // results go into different sets.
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
  // A group becomes two records: "g" as a definition that holds the children, and "g_GRPREF" as
  // the instance that carries the parent, matrix and material. The definition goes in first, so
  // that marking the instance finds it and reaches its children.
  addEntityToMap(key, QString(), makeRecord(ComponentDefinition, key, QString(), QString(), QString(), Matrix()));
  const QString ref = key + kGroupRef;
  addEntityToMap(ref, parent, makeRecord(Instance, ref, parent, key, text(materialId), readMatrix(matrix)));
}

void kvnSceneFlattener::addInstance(const char* id, const char* parentId, const char* definitionId,
                                    const char* definitionByName, const float* matrix, const char* materialId)
{
  const QString key = text(id), parent = text(parentId), definition = text(definitionId),
                byName = text(definitionByName), materialKey = text(materialId);
  // An id for the definition wins over a name, and a reference to the entity itself counts as
  // none. With neither left the entity becomes its own inline definition plus an instance
  // "_GRPREF" that places it, as in addGroup.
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
  // The map shares this record, so the change reaches the stored instance. With no count or no
  // matrices it keeps an empty list, and an empty list composes to no placements.
  record->transforms.clear();
  if (count <= 0 || !matrices)
    return;
  record->transforms.reserve(count);
  // The offset is computed in 64 bits, as 16 times a large index would overflow an int.
  for (int i = 0; i < count; ++i)
    record->transforms.append(readMatrix(matrices + 16 * qint64(i)));
}

void kvnSceneFlattener::addMesh(const char* meshId, const char* parentId, const char* text1, const float* a1,
                                const float* a2, const float* a3, const float* a4, const bool* flags,
                                const int* indices, int count1, int count2, const char* text2)
{
  const QString key = text(meshId), parent = text(parentId);
  const auto record = makeRecord(Mesh, key, parent, QString(), QString(), Matrix());
  // The geometry reaches the sink before the record is added, because adding may at once spawn
  // placements that refer to this mesh. The data itself is not kept here.
  sink->addMesh(meshId ? meshId : "", text1, a1, a2, a3, a4, flags, indices, count1, count2, text2);
  addEntityToMap(key, parent, record);
}

void kvnSceneFlattener::addLight(const char* id, const char* parentId, const QJsonObject& properties,
                                 const float* matrix)
{
  const QString key = text(id), parent = text(parentId);
  const auto record = makeRecord(Light, key, parent, QString(), QString(), readMatrix(matrix));
  // The record holds its own copy of the properties; syncRenderEntities passes over a light whose
  // properties are empty.
  record->payload = std::make_shared<QJsonObject>(properties);
  addEntityToMap(key, parent, record);
}

void kvnSceneFlattener::addMaterial(const char* id, const QJsonDocument& document)
{
  const QString key = text(id);
  // Materials are compared by their JSON text, so sending the same document again does not reach
  // the sink.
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
  // Both ids have to be known already, or nothing is linked.
  if (!record || !entities.contains(parentId))
    return;
  if (record->kind == ComponentDefinition) {
    record->kind = InlineDefinition;
    record->parentId = parentId;
    record->transforms.append(Matrix());
  }
  // Set only when a link was really missing, so calling this again for the same pair costs no
  // sync.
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
  // Materials come first: an id known as a material is removed as one, and the entity maps are not
  // looked at.
  if (materials.contains(key)) {
    sink->removeEntity(utf8.constData(), retain);
    materials.remove(key);
    return;
  }
  const auto record = entities.value(key);
  // An id with neither a record nor usages is passed on as it stands, since the sink may know it.
  if (!record && !usages.contains(key)) {
    sink->removeEntity(utf8.constData(), retain);
    return;
  }
  // Has to run before the links are cut, because it finds the affected definitions and lights by
  // walking entities and content. The marks are acted on in the next sync, not here.
  invalidateChildRenderObjects(key);
  removeEntityUsages(key, QString());
  // Also takes away the instance that addGroup or addInstance made beside the definition. That
  // call leaves the lists alone, as they belong to this id.
  const QString ref = key + kGroupRef;
  if (entities.contains(ref))
    removeEntity(ref.toUtf8().constData(), unused, false, retain);
  if (!record)
    return;
  // With retain set, the lists of children and users survive, so an entity added again under the
  // same id finds them.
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
  // Only these two kinds are removed at the sink under their own id here; usages of the others
  // went in removeEntityUsages above.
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
  // Only the mesh records go. Their ids stay in the content list, where collect and prepareSpawn
  // pass over ids without a record.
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
  registeredUsages.clear();
  materials.clear();
  renderIds.clear();
  sink->clearSession();
}

void kvnSceneFlattener::beginTransaction(const char* label)
{
  // Only the step from 0 to 1 reaches the sink; nested calls just count.
  transactionDepth = std::max(transactionDepth + 1, 1);
  if (transactionDepth == 1)
    sink->beginTransaction(label);
}

void kvnSceneFlattener::endTransaction()
{
  // The depth never drops below zero, so a surplus call does not upset the next begin.
  transactionDepth = std::max(transactionDepth - 1, 0);
  if (transactionDepth != 0)
    return;
  // Has to come after the depth reaches zero, since it returns at once while a transaction is
  // open, and before the sink's transaction ends, so that the placements belong to it.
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
    // A definition without children draws nothing, so it counts as valid only when the content is
    // not asked about.
    if ((record->kind == ComponentDefinition || record->kind == InlineDefinition) &&
        getComponentContent(id).isEmpty())
      return false;
  }
  if (!parentId.isEmpty()) {
    const auto placed = content.constFind(parentId);
    // Only a list that exists and lacks the id speaks against it; a parent with no list at all is
    // accepted.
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
  return kvnSetAt(content, id);
}

const kvnFastList<QString>& kvnSceneFlattener::getComponentInstances(const QString& id) const
{
  return kvnSetAt(instances, id);
}

const kvnFastList<QString>& kvnSceneFlattener::entityUsages(const QString& id) const
{
  return kvnSetAt(usages, id);
}

void kvnSceneFlattener::collect(const QString& id, bool recursive, qint32 kind, QStringList& out,
                                kvnFastList<QString>& listed, kvnFastList<QString>& visited,
                                kvnFastList<QString>& path) const
{
  // The path holds the ids from the start down to this one, visited those entered at any time. The
  // path has to be tested first: an id on it is in visited too, and the cycle would go unreported.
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
    // A hit ends the descent: nothing beneath an entity of the wanted kind is searched.
    if (record->kind == kind) {
      if (!listed.contains(id)) {
        listed.insert(id);
        out.append(id);
      }
      path.remove(id);
      return;
    }
    // An instance leads on to its definition even when recursive is false; that argument only
    // governs the children below.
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
        // An instance goes straight to its definition, and one that places this very id is passed
        // over.
        if (c->kind == Instance && c->definitionId != id)
          collect(c->definitionId, recursive, kind, out, listed, visited, path);
        else if (c->kind == ComponentDefinition)
          collect(child, recursive, kind, out, listed, visited, path);
      }
    }
  }
  // Taken off again on the way out, so that two siblings using the same definition are not
  // reported as a cycle.
  path.remove(id);
}

void kvnSceneFlattener::getMeshes(const QString& id, bool recursive, QStringList& out) const
{
  // Starting from what out already holds keeps ids from being listed twice when several calls fill
  // the same list.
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
  // An id with an underscore gets what renderIds holds for it, without the fallback to the id
  // itself used for the others.
  if (id.contains(QLatin1Char('_')))
    return renderIds[id];
  return renderIds.value(id, id);
}

QString kvnSceneFlattener::createRenderIdForEntity(const QString& id, bool removeOld)
{
  if (id.isEmpty() || id == kModel)
    return id;
  const auto old = renderIds.constFind(id);
  // Without removeOld the former render id stays at the sink, although the map no longer leads to
  // it.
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

// Hands visit the two lists whose products are the placements, leaving the caller to multiply them
// as it needs. A key passed in is used for everything. With an empty key the nearest material
// wins: an instance with "red" inside a group with "blue" reports under "red", one without a
// material under "blue", and "Global" remains when neither has one.
template <typename Visit>
void kvnSceneFlattener::resolveEach(const QString& id, const QString& key, qint32 depth, kvnFastList<QString>& path,
                                    Visit& visit) const
{
  if (id == kModel) {
    visit(key.isEmpty() ? kGlobal : key, identityPlacement(), identityPlacement());
    return;
  }
  const auto record = entities.value(id);
  if (!record) {
    qDebug() << "getAllTransformForComponent: Unable to find component" << id;
    return;
  }
  // Stops a definition that contains itself, directly or through others, from recursing without
  // end.
  if (path.contains(id)) {
    qDebug() << "getAllTransformForComponent: a definition is placed inside itself:" << id;
    return;
  }
  // A component definition is found wherever an instance places it; an inline definition stands
  // for its own single place. Other kinds cannot be parents and give no visit.
  QStringList placed;
  if (record->kind == ComponentDefinition)
    placed = getComponentInstances(id).values();
  else if (record->kind == InlineDefinition)
    placed.append(id);
  else
    return;
  path.insert(id);
  // Instances that share a parent resolve it only once. With 1000 instances in one group the path
  // upward is walked a single time.
  kvnFastMap<QString, PlacementMap> parentCache;
  for (const QString& i : placed) {
    const auto r = entities.value(i);
    if (!r)
      continue;
    const QString ownKey = key.isEmpty() ? r->materialId : key;
    auto cached = parentCache.find(r->parentId);
    if (cached == parentCache.end())
      cached = parentCache.insert(r->parentId, resolve(r->parentId, QString(), depth + 1, path));
    for (auto k = cached->constBegin(); k != cached->constEnd(); ++k)
      visit(ownKey.isEmpty() ? k.key() : ownKey, k.value(), r->transforms);
  }
  path.remove(id);
}

kvnSceneFlattener::PlacementMap kvnSceneFlattener::resolve(const QString& id, const QString& key, qint32 depth,
                                                           kvnFastList<QString>& path) const
{
  PlacementMap result;
  auto visit = [&result](const QString& k, const QVector<Matrix>& parents, const QVector<Matrix>& locals) {
    // The entry for the key is created even if one of the lists is empty. Such a key without
    // matrices later makes spawnRenderInstances remove what was drawn before.
    composeAll(parents, locals, result[k]);
  };
  resolveEach(id, key, depth, path, visit);
  return result;
}

void kvnSceneFlattener::getAllMeshInstancesForUE(const QString& id, MeshInstanceMap& map) const
{
  const PlacementMap placements = getAllTransformForComponent(id, QString(), 0);
  for (auto k = placements.constBegin(); k != placements.constEnd(); ++k) {
    std::vector<float>& floats = map[k.key()];
    // Floats already in the map are kept and the new ones follow them.
    const size_t base = floats.size();
    floats.resize(base + size_t(k.value().size()) * 16);
    float* o = floats.data() + base;
    for (const Matrix& m : k.value()) {
      writeFloats(m, o);
      o += 16;
    }
  }
}

QVector<kvnSceneFlattener::Matrix> kvnSceneFlattener::parentPlacements(const EntityRef& record) const
{
  // Passing "Global" as the key forces all placements under that one key, whatever their
  // materials, so a single lookup returns them all.
  return getAllTransformForComponent(record.parentId, kGlobal, 0).value(kGlobal);
}

void kvnSceneFlattener::placementFloats(const EntityRef& record, std::vector<float>& out) const
{
  // The parent's placements times the record's own matrices, each written
  // as it is composed.
  kvnFastList<QString> path;
  auto visit = [&record, &out](const QString&, const QVector<Matrix>& parents, const QVector<Matrix>& locals) {
    composeAllFloats(parents, locals, record.transforms, out);
  };
  resolveEach(record.parentId, kGlobal, 0, path, visit);
}

void kvnSceneFlattener::syncRenderEntities()
{
  // The marks stay in place and are handled when the outermost transaction ends.
  if (transactionDepth > 0)
    return;
  if (pendingInline.isEmpty() && pendingOther.isEmpty())
    return;
  // A transaction already open at the sink is joined and left open; only one opened here is closed
  // here.
  const bool opened = !sink->isInTransaction();
  if (opened)
    sink->beginTransaction(nullptr);
  // Taken over and cleared before the work starts, so a mark set on the way is kept for the next
  // sync instead of being wiped at the end.
  const kvnFastList<QString> inlines = pendingInline, others = pendingOther;
  pendingInline.clear();
  pendingOther.clear();
  const auto removeAll = [this](const QString& id) {
    sink->removeEntity(id.toUtf8().constData(), false);
    removeEntityUsages(id, QString());
  };
  for (const QString& id : inlines) {
    // A marked id without a record was removed after it was marked, so everything drawn for it
    // goes.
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
  std::vector<float> floats; // one buffer for all of them
  for (const QString& id : others) {
    // An id in both sets has been handled as an inline definition and must not be drawn a second
    // time.
    if (inlines.contains(id))
      continue;
    const auto record = entities.value(id);
    if (!record) {
      removeAll(id);
      continue;
    }
    floats.clear();
    if (record->kind == Light) {
      if (!record->payload || record->payload->isEmpty() || record->transforms.isEmpty())
        continue;
      const QVector<Matrix> parents = parentPlacements(*record);
      if (parents.isEmpty()) {
        removeAll(id);
        continue;
      }
      // Only the parents' placements go into the floats; the light's own matrix is multiplied in
      // by spawnObject. Composing it here as well would apply it twice.
      const QMatrix4x4 own = toQMatrix(record->transforms.first());
      sink->addLight(id.toUtf8().constData(), record->payload.get(), &own);
      for (const Matrix& p : parents)
        appendFloats(p, floats);
      spawnRenderInstances(id, kGlobal, floats);
      continue;
    }
    placementFloats(*record, floats);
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
  // An instance draws its definition, anything else draws itself. The asset name is filled only
  // when no entity has that id: an instance of an unknown "chair" sends "chair" as asset, an
  // instance of a known one sends an empty text.
  const QString objectId = record && !record->definitionId.isEmpty() ? record->definitionId : id;
  const QString assetName = entities.contains(objectId) ? QString() : objectId;
  if (count == 0) {
    sink->removeEntity(id.toUtf8().constData(), false);
    removeEntityUsages(id, QString());
    return;
  }
  // A batch goes out as one call under the single usage name of index 0, however many placements
  // it holds.
  if (count > kMaxSingleSpawns && sink->acceptsInstanceBatches()) {
    const QString usage = mapEntityUsage(id, key, 0);
    sink->spawnInstances(usage.toUtf8().constData(), objectId.toUtf8().constData(), assetName.toUtf8().constData(),
                         count, floats.data(), key.toUtf8().constData());
    return;
  }
  // A sink that takes no batches gets only the first kMaxSingleSpawns placements; the rest are
  // counted in the log message below.
  const int sent = std::min(count, kMaxSingleSpawns);
  const auto object = entities.value(objectId);
  if (object && (object->kind == InlineDefinition || object->kind == Light)) {
    const ObjectSpawn spawn = prepareSpawn(objectId, assetName, key);
    for (int i = 0; i < sent; ++i)
      spawnObject(mapEntityUsage(id, key, i), spawn, floats.data() + 16 * size_t(i));
  } else {
    // A plain object: its texts once, each placement one name and one call.
    // The names of the indices registered before are not looked up again.
    const QByteArray objectUtf8 = objectId.toUtf8(), assetUtf8 = assetName.toUtf8(), keyUtf8 = key.toUtf8();
    const QString tail = key.isEmpty() ? QString() : QLatin1Char('_') + key;
    // These names go to the sink, while those of buildUsageName are kept for removal. Both have to
    // come out the same for an index, or the sink would be asked to remove a name it never
    // received.
    UsageNames usageUtf8(id.toUtf8(), tail.toUtf8(), "_USAGE");
    // Nothing else registers during this loop.
    kvnFastList<QString>& names = usages[id];
    // Counts the unbroken run of indices from 0 whose names are known to be in the list for this
    // tail. Another tail means other names, so the count starts again.
    RegisteredUsages& registered = registeredUsages[id];
    if (registered.tail != tail) {
      registered.tail = tail;
      registered.count = 0;
    }
    QString usage;
    for (int i = 0; i < sent; ++i) {
      // Names below the count are in the list already. If 5 placements were registered before and
      // 7 come now, only those for 5 and 6 are built and looked up.
      if (i >= registered.count) {
        buildUsageName(usage, id, tail, i, kUsage);
        bool known = names.contains(usage);
        // A name that is also the id of an entity is not registered, so removing usages later
        // cannot take that entity from the sink.
        if (!known && !entities.contains(usage)) {
          names.insert(usage);
          usage = QString(); // the set keeps this one; a buffer of its own for the next
          known = true;
        }
        // Moves on only without a gap. After an index that could not be registered the count
        // stands still, and the later ones are looked up again next time.
        if (known && i == registered.count)
          ++registered.count;
      }
      // next() has to be called exactly once in each pass, also for known names, since it counts
      // the index by itself.
      sink->spawnInstance(usageUtf8.next(), objectUtf8.constData(), assetUtf8.constData(),
                          floats.data() + 16 * size_t(i), keyUtf8.constData());
    }
  }
  if (sent < count)
    qDebug() << "kvnSceneFlattener: the sink takes no batches; placements not sent for" << id << key
             << count - sent;
}

kvnSceneFlattener::ObjectSpawn kvnSceneFlattener::prepareSpawn(const QString& objectId, const QString& assetName,
                                                               const QString& key) const
{
  // Gathers once what is the same for every placement, so that spawnObject does no lookups or
  // conversions of these texts for each matrix.
  ObjectSpawn spawn;
  spawn.object = entities.value(objectId);
  spawn.objectUtf8 = objectId.toUtf8();
  spawn.assetUtf8 = assetName.toUtf8();
  spawn.keyUtf8 = key.toUtf8();
  if (!spawn.object || spawn.object->kind != InlineDefinition)
    return spawn;
  kvnFastMap<QString, int> counters;
  for (const QString& child : getComponentContent(objectId)) {
    const auto c = entities.value(child);
    if (!c)
      continue;
    const QString childKey = c->materialId.isEmpty() ? key : c->materialId;
    // The index counts children separately for each key, which keeps their usage names apart: keys
    // red, red, blue get 0, 1, 0. A child's own material takes precedence over the key of the
    // placement.
    spawn.content.push_back({child, child.toUtf8(), childKey, childKey.toUtf8(), counters[childKey]++});
  }
  return spawn;
}

void kvnSceneFlattener::spawnObject(const QString& usage, const ObjectSpawn& spawn, const float* matrix)
{
  const auto& object = spawn.object;
  if (object && object->kind == InlineDefinition) {
    for (const ObjectSpawn::Content& c : spawn.content) {
      // Registered under the usage name of the placement and not under the entity, which builds
      // the tree that removeUsageTree follows downward.
      const QString childUsage = mapEntityUsage(usage, c.key, c.index);
      sink->spawnInstance(childUsage.toUtf8().constData(), c.idUtf8.constData(), spawn.assetUtf8.constData(), matrix,
                          c.keyUtf8.constData());
    }
    return;
  }
  if (object && object->kind == Light) {
    Matrix world = readMatrix(matrix);
    if (!object->transforms.isEmpty()) {
      // A copy is needed because compose must not write into one of its factors. The light's own
      // matrix is applied first, then the placement.
      const Matrix placement = world;
      compose(placement, object->transforms.first(), world);
    }
    const QMatrix4x4 q = toQMatrix(world);
    sink->addLight(usage.toUtf8().constData(), object->payload.get(), &q);
    return;
  }
  sink->spawnInstance(usage.toUtf8().constData(), spawn.objectUtf8.constData(), spawn.assetUtf8.constData(), matrix,
                      spawn.keyUtf8.constData());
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
  // A name that belongs to an entity is still returned for drawing but not listed, so clearing the
  // usages leaves that entity alone.
  if (!entities.contains(name))
    names.insert(name);
  return name;
}

void kvnSceneFlattener::removeUsageTree(const QString& usage, int depth)
{
  sink->removeEntity(usage.toUtf8().constData(), false);
  // The list is taken out before descending, so a name that turns up again further down finds no
  // list and the recursion ends there.
  const kvnFastList<QString> names = takeUsages(usages, registeredUsages, usage);
  if (depth >= kMaxUsageNesting)
    return;
  for (const QString& name : names)
    removeUsageTree(name, depth + 1);
}

void kvnSceneFlattener::removeEntityUsages(const QString& id, const QString& usage)
{
  if (usage.isEmpty()) {
    // An empty usage means all of them, and the id's own list goes too.
    for (const QString& name : takeUsages(usages, registeredUsages, id))
      removeUsageTree(name, 0);
    return;
  }
  removeUsageTree(usage, 0);
  const auto found = usages.find(id);
  if (found != usages.end()) {
    found->remove(usage);
    // Taking out one name can leave a gap in the run that the count vouches for, so it is dropped
    // and the next spawn checks the names again.
    registeredUsages.remove(id);
  }
}
