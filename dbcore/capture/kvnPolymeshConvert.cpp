#include "kvnPolymeshConvert.h"

#include "kvnDbPolyMesh.h"

#include "OdDb3dSolid.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbObjectIterator.h"
#include "OdDbPolyFaceMesh.h"
#include "OdDbSolid.h"
#include "OdError.h"
#include "OdGeTol.h"

#include <QUuid>

#include <algorithm>

#include <cmath>
#include <functional>

size_t ConvertGroupKeyHash::operator()(const ConvertGroupKey& k) const
{
  std::hash<const void*> h;
  size_t seed = h(static_cast<OdDbStub*>(k.layer));
  seed ^= h(static_cast<OdDbStub*>(k.color)) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
  seed ^= h(static_cast<OdDbStub*>(k.material)) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
  return seed;
}

namespace {

const double kAxisEpsilon = 1e-10;

bool isFinite(const OdGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

OdGePoint3d GeometryReceiver::planarCoordinate(const OdGePoint3d& p, const OdGeVector3d& n)
{
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z), e = kAxisEpsilon;
  if (ax > ay + e && ax > az + e)
    return OdGePoint3d(n.x >= -e ? p.y : -p.y, -p.z, 0.0);
  if (ay > az + e)
    return OdGePoint3d(n.y >= -e ? -p.x : p.x, -p.z, 0.0);
  return OdGePoint3d(p.x, n.z >= -e ? -p.y : p.y, 0.0);
}

void GeometryReceiver::receiveTriangle(const OdGePoint3d* vertexList, const OdGiVertexData* vertexData,
                                       const OdInt32* indices, const OdGeVector3d* normal)
{
  if (!m_group || !vertexList)
    return;
  const OdGePoint3d corners[3] = {vertexList[indices[0]], vertexList[indices[1]], vertexList[indices[2]]};
  // A given normal is made unit; one of no length or not finite counts as none.
  OdGeVector3d n;
  if (normal && isFinite(*normal) && !normal->isZeroLength())
    n = normal->normal();
  else
  {
    const OdGeVector3d a = corners[1] - corners[0], b = corners[2] - corners[0];
    if (!a.isZeroLength() && !b.isZeroLength() && !a.isParallelTo(b))
      n = a.crossProduct(b).normal();
  }
  if (!n.isUnitLength())
    return;  // a degenerate triangle
  const OdGePoint3d* mapping = vertexData ? vertexData->mappingCoords() : nullptr;
  ConvertMeshGroup& g = *m_group;
  g.faceList.append(3);
  for (int k = 0; k < 3; ++k)
  {
    g.faceList.append(OdInt32(g.vertices.size()));
    g.vertices.append(corners[k]);
    g.textureCoords.append(mapping ? mapping[indices[k]] : planarCoordinate(corners[k], n));
  }
}

bool kvnIsTriangulatedClass(const OdRxClass* cls)
{
  return cls && (cls == OdDbRegion::desc() || cls == OdDbFace::desc() || cls == OdDbSurface::desc() ||
                 cls == OdDbBody::desc() || cls == OdDb3dSolid::desc() || cls == OdDbSweptSurface::desc() ||
                 cls == OdDbSolid::desc());
}

bool kvnIsConvertibleClass(const OdRxClass* cls)
{
  return kvnIsTriangulatedClass(cls) || (cls && (cls == OdDbPolyFaceMesh::desc() || cls == OdDbPolygonMesh::desc()));
}

bool triangulateIntoGroup(OdDbEntity* entity, ConvertMeshGroups& groups, GeometryReceiver& receiver,
                          kvnTriangulationHelper& helper)
{
  if (!entity || !kvnIsTriangulatedClass(entity->isA()))
    return false;
  const ConvertGroupKey key{entity->layerId(), entity->colorId(), entity->materialId()};
  ConvertMeshGroup& group = groups[key];
  group.layer = key.layer;
  group.color = key.color;
  group.material = key.material;
  const unsigned int before = group.faceList.size();
  receiver.setCurrentGroup(&group);
  helper.triangulate(entity);
  receiver.setCurrentGroup(nullptr);
  if (group.faceList.size() > before)
    group.sources.push_back(entity->objectId());
  return true;
}

namespace kvnPolymeshConvert {

namespace {

// Blocks nest at most this deep; deeper references are not followed.
const size_t kMaxNesting = 64;

bool isPlainReference(const OdDbEntity* entity) { return entity && entity->isA() == OdDbBlockReference::desc(); }

// Walks the entities of the block under a reference and of the blocks nested
// in it, kMaxNesting deep: visit(block, entity's id, entity) answers the
// nested block to walk, or a null id.
template <class Visit>
void walkNestedBlocks(const OdDbBlockReference* reference, Visit&& visit)
{
  std::vector<std::pair<OdDbObjectId, size_t>> stack{{reference->blockTableRecord(), 0}};
  while (!stack.empty())
  {
    const std::pair<OdDbObjectId, size_t> top = stack.back();
    stack.pop_back();
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(top.first.openObject().get());
    if (block.isNull())
      continue;
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity();
      if (entity.isNull())
        continue;
      const OdDbObjectId nested = visit(top.first, it->objectId(), entity.get());
      if (!nested.isNull() && top.second + 1 < kMaxNesting)
        stack.push_back({nested, top.second + 1});
    }
  }
}

// Builds one mesh per group into the block; the sources of a built group are
// erased, those of a refused one stay.
void buildMeshes(ConvertMeshGroups& groups, OdDbDatabase* database, const OdDbObjectId& space, bool inBlock,
                 const kvnPolymeshConvertOptions& options)
{
  OdDbBlockTableRecordPtr owner;
  for (auto& entry : groups)
  {
    ConvertMeshGroup& group = entry.second;
    if (group.faceList.isEmpty())
      continue;
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    mesh->setDatabaseDefaults(database);
    if (!mesh->buildV2(group.vertices, group.textureCoords, group.faceList, boost::none,
                       boost::optional<OdDbObjectId>(group.material), boost::none, boost::none, false,
                       options.smoothAngle, 1e-10))
      continue;
    mesh->setLayer(group.layer, true, false);
    mesh->setColorId(group.color, true);
    mesh->setupVisualization(inBlock, true);
    if (owner.isNull())
      owner = space.safeOpenObject(OdDb::kForWrite);
    owner->appendOdDbEntity(mesh);
    for (const OdDbObjectId& source : group.sources)
    {
      OdDbEntityPtr entity = source.openObject(OdDb::kForWrite);
      if (!entity.isNull())
        entity->erase();
    }
  }
}

} // namespace

void countTypesInBlock(const OdDbBlockReference* reference, kvnConvertCensus& census)
{
  walkNestedBlocks(reference, [&](const OdDbObjectId&, const OdDbObjectId&, OdDbEntity* entity) {
    if (kvnIsConvertibleClass(entity->isA()))
      ++census[entity->isA()].count;
    else if (isPlainReference(entity))
      return OdDbBlockReference::cast(entity)->blockTableRecord();
    return OdDbObjectId();
  });
}

OdDbObjectId flattenBlockReference(const OdDbObjectId& referenceId, const OdString& name)
{
  OdDbBlockReferencePtr reference = referenceId.safeOpenObject(OdDb::kForWrite);
  OdDbDatabase* database = reference->database();
  const OdGeMatrix3d transform = reference->blockTransform();
  reference->setBlockTransform(OdGeMatrix3d::kIdentity);
  OdDbObjectId blockId;
  {
    OdDbBlockTablePtr table = database->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(name.isEmpty() ? OdString::fromQString(QUuid::createUuid().toString(QUuid::WithBraces)) : name);
    blockId = table->add(block);
  }
  OdDbBlockTableRecordPtr block = blockId.safeOpenObject(OdDb::kForWrite);
  OdDbObjectIdArray added;
  reference->explodeToBlock(block, &added);
  // The explosion erases what it explodes: the selected reference stays.
  if (reference->isErased())
    reference->erase(false);
  // Nested references are exploded into the new block in their turn.
  std::vector<OdDbObjectId> stack;
  for (const OdDbObjectId& id : added)
    stack.push_back(id);
  size_t explosions = 0;
  while (!stack.empty() && explosions < 1000000)
  {
    const OdDbObjectId id = stack.back();
    stack.pop_back();
    OdDbEntityPtr entity = id.openObject(OdDb::kForWrite);
    if (!isPlainReference(entity))
      continue;
    OdDbObjectIdArray nested;
    ++explosions;
    if (entity->explodeToBlock(block, &nested) != eOk)
      continue;
    if (!entity->isErased())
      entity->erase();
    for (const OdDbObjectId& n : nested)
      stack.push_back(n);
  }
  block.release();
  reference->setBlockTableRecord(blockId);
  reference->setBlockTransform(transform);
  return blockId;
}

void collectBlockEntities(const OdDbBlockReference* reference, const std::vector<OdRxClass*>& enabled,
                          std::map<OdDbObjectId, std::vector<OdDbObjectId>>& blockMap)
{
  walkNestedBlocks(reference, [&](const OdDbObjectId& block, const OdDbObjectId& id, OdDbEntity* entity) {
    if (entity->visibility() == OdDb::kInvisible)
      return OdDbObjectId();
    if (isPlainReference(entity))
    {
      const OdDbObjectId nested = OdDbBlockReference::cast(entity)->blockTableRecord();
      return blockMap.count(nested) ? OdDbObjectId() : nested;
    }
    if (std::find(enabled.begin(), enabled.end(), entity->isA()) != enabled.end())
      blockMap[block].push_back(id);
    return OdDbObjectId();
  });
}

bool convertSelection(const OdDbObjectIdArray& selection, OdDbDatabase* database, Run& run)
{
  // Census.
  for (const OdDbObjectId& id : selection)
  {
    OdDbObjectPtr object = id.safeOpenObject();
    OdDbEntityPtr entity = OdDbEntity::cast(object.get());
    if (entity.isNull())
      throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
    if (entity->visibility() == OdDb::kInvisible)
      continue;
    if (kvnIsConvertibleClass(entity->isA()))
      ++run.census[entity->isA()].count;
    else if (isPlainReference(entity))
      countTypesInBlock(OdDbBlockReference::cast(entity.get()), run.census);
  }
  if (run.showOptions)
    run.showOptions();
  std::vector<OdRxClass*> enabled;
  for (const auto& entry : run.census)
    if (entry.second.enabled)
      enabled.push_back(entry.first);

  // Collection.
  std::vector<OdDbObjectId> topLevel;
  std::map<OdDbObjectId, std::vector<OdDbObjectId>> blockMap;
  for (const OdDbObjectId& id : selection)
  {
    OdDbEntityPtr entity = id.safeOpenObject();
    if (entity->visibility() == OdDb::kInvisible)
      continue;
    if (std::find(enabled.begin(), enabled.end(), entity->isA()) != enabled.end())
    {
      if (std::find(topLevel.begin(), topLevel.end(), id) == topLevel.end())
        topLevel.push_back(id);
    }
    else if (isPlainReference(entity))
    {
      entity.release();
      if (!run.options.keepHierarchy)
        flattenBlockReference(id, OdString());
      OdDbBlockReferencePtr reference = id.safeOpenObject();
      collectBlockEntities(reference, enabled, blockMap);
    }
  }

  // Conversion.
  GeometryReceiver receiver;
  kvnTriangulationHelper helper(database, &receiver, run.options.deviation);
  ConvertMeshGroups modelGroups;
  for (const OdDbObjectId& id : topLevel)
  {
    OdDbEntityPtr entity = id.safeOpenObject(OdDb::kForWrite);
    triangulateIntoGroup(entity, modelGroups, receiver, helper);
  }
  buildMeshes(modelGroups, database, database->getModelSpaceId(), false, run.options);
  for (const auto& block : blockMap)
  {
    ConvertMeshGroups blockGroups;
    for (const OdDbObjectId& id : block.second)
    {
      OdDbEntityPtr entity = id.safeOpenObject(OdDb::kForWrite);
      triangulateIntoGroup(entity, blockGroups, receiver, helper);
    }
    buildMeshes(blockGroups, database, block.first, true, run.options);
  }
  return true;
}

} // namespace kvnPolymeshConvert
