// The filed records of the IFC drawing objects: the representation instance
// with its meshes inside, the project instance with its links and visibility
// configurations, and the representation proxy with its texts and the
// entities it holds by class name. A refused record must leave the object as it
// was; one that reads must write and read back the same.
#include "kvnFuzzBodies.h"
#include "kvnFuzzBytes.h"
#include "kvnFuzzSupport.h"

#include "kvnDbIfcProjectInstance.h"
#include "kvnDbIfcReprProxy.h"
#include "kvnDbIfcRepresentationInstance.h"
#include "kvnDbPolyMesh.h"
#include "kvnIfcModelLookups.h"
#include "kvnIfcRepresentationMesh.h"
#include "kvnIfcServices.h"
#include "kvnIfcSpatialTree.h"
#include "kvnIfcTypesTree.h"

#include "OdDAIModel.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbTaggedFiler.h"

#include <unordered_set>

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbPolyMesh, kvnDbIfcRepresentationInstance, kvnDbIfcProjectInstance, kvnDbIfcReprProxy>;

kvnDbPolyMeshPtr triangle(double x)
{
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  OdGePoint3dArray points{OdGePoint3d(x, 0, 0), OdGePoint3d(x + 1, 0, 0), OdGePoint3d(x, 1, 0)};
  if (!mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2}, 30.0))
    kvnFuzzFail("the triangle does not build");
  mesh->setupVisualization(1, false, true, false);
  return mesh;
}

kvnDbIfcReprProxyPtr proxy(OdDbDatabase* pDb, const OdChar* name)
{
  kvnDbIfcReprProxyPtr p = kvnDbIfcReprProxy::createObject();
  p->setDatabaseDefaults(pDb);
  p->setIfcClassInstance(OD_T("IfcWall"));
  p->setIfcGlobalId(OD_T("2O2Fr$t4X7Zf8NOew3FLOH"));
  p->setIfcName(name);
  p->setIfcProjectName(OD_T("Villa"));
  p->setIfcSiteName(OD_T("Plot 7"));
  p->setIfcBuildingName(OD_T("House"));
  p->setIfcBuildingStoreyName(OD_T("Ground floor"));
  return p;
}
OdResult readInto(OdDbObject* object, OdDbDatabase* pDb, const uint8_t* data, size_t size)
{
  return kvnFuzzReadRecord(object, pDb, data, size);
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzIfcReprInstanceSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbIfcRepresentationInstancePtr empty = kvnDbIfcRepresentationInstance::createObject();
  empty->setDatabaseDefaults(pDb);
  kvnDbIfcRepresentationInstancePtr wall = kvnDbIfcRepresentationInstance::createObject();
  wall->setDatabaseDefaults(pDb);
  wall->appendPolyMesh(triangle(0));
  wall->appendPolyMesh(triangle(2));
  wall->setTransformation(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
  return {{QStringLiteral("reprinstance-empty.bin"), kvnFuzzBytes(kvnFuzzRecordOf(empty, pDb))},
          {QStringLiteral("reprinstance-wall.bin"), kvnFuzzBytes(kvnFuzzRecordOf(wall, pDb))}};
}

int kvnFuzzIfcReprInstance(const uint8_t* data, size_t size)
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbIfcRepresentationInstancePtr entity = kvnDbIfcRepresentationInstance::createObject();
  if (readInto(entity, pDb, data, size) != eOk)
  {
    if (!entity->polyMeshes().empty() || entity->getTransformation() != OdGeMatrix3d())
      kvnFuzzFail("a refused representation instance record left a half-read entity");
    return 0;
  }
  kvnFuzzCheckRecordRoundTrip(entity, kvnDbIfcRepresentationInstance::createObject(), pDb, "representation instance");
  return 0;
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzIfcProjectInstanceSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbIfcProjectInstancePtr empty = kvnDbIfcProjectInstance::createObject();
  // A record with links and configurations, as an instance read from a drawing holds them.
  kvnDbIfcRepresentationInstancePtr entity = kvnDbIfcRepresentationInstance::createObject();
  entity->setDatabaseDefaults(pDb);
  OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = ms->appendOdDbEntity(entity);
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  kvnDbIfcProjectInstancePtr plain = kvnDbIfcProjectInstance::createObject();
  plain->OdDbObject::dwgOutFields(f);
  f->wrInt64(kvnDbIfcProjectInstance::K_CURRENT_VERSION);
  f->wrString(OD_T("/IFC/site.ifc"));
  f->wrInt64(1);
  f->wrString(OD_T("2O2Fr$t4X7Zf8NOew3FLOH"));
  f->wrDbHandle(id.getHandle());
  f->wrInt64(1);
  f->wrDbHandle(id.getHandle());
  f->wrString(OD_T("2O2Fr$t4X7Zf8NOew3FLOH"));
  f->wrString(OD_T("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}"));
  f->wrInt64(2);
  f->wrString(OD_T("Only site.ifc"));
  f->wrInt64(1);
  f->wrSoftPointerId(id);
  f->wrBool(true);
  f->wrString(OD_T("empty"));
  f->wrInt64(0);
  f->wrBool(false);
  f->wrInt32(3);
  const std::vector<OdUInt8> linked = f->takeData();
  return {{QStringLiteral("projectinstance-empty.bin"), kvnFuzzBytes(kvnFuzzRecordOf(empty, pDb))},
          {QStringLiteral("projectinstance-linked.bin"), kvnFuzzBytes(linked)}};
}

int kvnFuzzIfcProjectInstance(const uint8_t* data, size_t size)
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbIfcProjectInstancePtr p = kvnDbIfcProjectInstance::createObject();
  if (readInto(p, pDb, data, size) != eOk)
  {
    if (!p->getFilepath().isEmpty() || !p->getUuid().isEmpty() || !p->unresolvedEntityLinks().empty() ||
        !p->unresolvedDaiLinks().empty() || !p->getVisibleConfIds().empty() ||
        p->getIfcVersion() != kvn::ifc::kVersionUnknown)
      kvnFuzzFail("a refused project instance record left a half-read object");
    return 0;
  }
  kvnFuzzCheckRecordRoundTrip(p, kvnDbIfcProjectInstance::createObject(), pDb, "project instance");
  return 0;
}

namespace
{
// A tree grown from a short body, as deep as a file's spatial chain can make
// it: a level count (twice the first two bytes), then a pattern read one
// byte per level; bit 0 adds a leaf beside the chain, bit 1 a data tree.
// The walk meets every node once, and the tree is freed when dropped
// whatever its depth.
void deepTree(const uint8_t* data, size_t size)
{
  if (size < 2)
    return;
  const int levels = 2 * (data[0] | (data[1] << 8));
  const uint8_t* pattern = data + 2;
  const size_t length = size - 2;
  const kvn::ifc::RepresentationNodePtr root = kvn::ifc::model::RepresentationNode::create();
  kvnIBimRepresentationNode::Ptr at = root;
  int nodes = 1;
  for (int level = 0; level < levels; ++level)
  {
    const uint8_t bits = length ? pattern[size_t(level) % length] : 0;
    const kvn::ifc::RepresentationNodePtr next = kvn::ifc::model::RepresentationNode::create();
    if (bits & 2)
      next->setDataTree(kvn::ifc::model::RepresentationNode::create());
    next->setParent(at);
    at->appendChild(next, false);
    ++nodes;
    if (bits & 1)
    {
      const kvn::ifc::RepresentationNodePtr leaf = kvn::ifc::model::RepresentationNode::create();
      leaf->setParent(at);
      at->appendChild(leaf, true);
      ++nodes;
    }
    at = next;
  }
  at.reset();
  int seen = 0;
  root->traverse([&seen](kvnIBimRepresentationNode*) { ++seen; });
  if (seen != nodes)
    kvnFuzzFail("the walk of a deep tree does not meet each node once");
  kvn::ifc::model::RepresentationTree tree(root);
}
} // namespace

// An IFC file's spatial structure, types tree and placements: the tree holds
// each node once whatever loops the relations hold, every entry of the node
// map names its own instance, the types tree each element once, and a
// placement either composes or is refused with an error (never a crash or an
// endless walk). An input starting with byte 1 is a deep tree's short form.
int kvnFuzzIfcSpatial(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  if (size > 0 && data[0] == 1)
  {
    deepTree(data + 1, size - 1);
    return 0;
  }
  static kvn::ifc::ServicesManager services;
  OdIfcFilePtr file = services->createDatabase(OdIfcHostAppServices::kNoSchema);
  if (file->readBuffer(reinterpret_cast<const char*>(data), size) != eOk || file->getModel().isNull())
    return 0;
  kvn::ifc::project::SpatialTreeSource source;
  source.file = file.get();
  source.model = file->getModel().get();
  kvn::ifc::model::RepresentationTree tree;
  kvn::ifc::project::NodeMap nodes;
  try
  {
    kvn::ifc::project::buildSpatialTree(source, tree, nodes, true, true);
  }
  catch (const OdError&)
  {
    return 0;
  }
  for (const auto& entry : nodes)
    if (entry.second->getDAIObjId().getNested() != entry.first)
      kvnFuzzFail("a node map entry names another instance");
  std::unordered_set<kvnIBimRepresentationNode*> seen;
  bool twice = false;
  tree.getRoot()->traverse([&](kvnIBimRepresentationNode* node) { twice = twice || !seen.insert(node).second; });
  if (twice)
    kvnFuzzFail("the spatial tree holds a node twice");
  // The types tree places every element once; the lookups and collectors
  // answer for any instance.
  const kvn::ifc::RepresentationNodePtr types = kvn::ifc::model::RepresentationNode::create();
  const OdDAIObjectIds elements = source.model->getEntityExtent("IfcElement");
  try
  {
    kvn::ifc::collectModelElements(file->getModel(), types, true, nullptr, nullptr);
    kvn::ifc::collectModelTypes(file->getModel(), types);
    int products = 0;
    types->traverse([&](kvnIBimRepresentationNode* node) { products += node->getDataType() == kvnIBimRepresentationNode::Product; });
    if (products != int(elements.size()))
      kvnFuzzFail("the types tree does not hold each element once");
    for (unsigned i = 0; i < elements.size() && i < 64; ++i)
    {
      const kvn::ifc::RepresentationNodePtr node = kvn::ifc::model::RepresentationNode::create();
      node->setDAIObjId(elements[i]);
      kvn::ifc::collectTypedBy(node, true);
      kvn::ifc::collectPSetsAndQSets(node, true);
      kvn::ifc::collectMaterial(node, true);
      kvn::ifc::collectInverses(node, true);
      kvn::ifc::doesHaveElementInverses(elements[i], true);
      kvn::ifc::classifyDomain(OdDAI::ApplicationInstancePtr(elements[i].openObject()));
    }
  }
  catch (const OdError&)
  {
  }
  const double scale = kvn::ifc::project::lengthScaleOf(&tree);
  if (!(scale > 0))
    kvnFuzzFail("a length scale that is not positive");
  for (const OdDAIObjectId& id : source.model->getEntityExtent("IfcLocalPlacement"))
  {
    OdGeMatrix3d matrix;
    try
    {
      kvn::ifc::project::composeLocalPlacement(id.openObject(), matrix);
    }
    catch (const OdError&)
    {
    }
  }
  return 0;
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzIfcReprProxySeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbIfcReprProxyPtr empty = kvnDbIfcReprProxy::createObject();
  empty->setDatabaseDefaults(pDb);
  kvnDbIfcReprProxyPtr wall = proxy(pDb, OD_T("Wall A"));
  wall->appendDbEntity(triangle(0));
  wall->appendDbEntity(triangle(2));
  // A proxy inside a proxy (a drawing file packs the entities), and the
  // first record layout without the class text.
  kvnDbIfcReprProxyPtr outer = proxy(pDb, OD_T("Assembly"));
  outer->appendDbEntity(wall);
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  kvnDbIfcReprProxyPtr plain = kvnDbIfcReprProxy::createObject();
  plain->setDatabaseDefaults(pDb);
  plain->OdDbEntity::dwgOutFields(f);
  f->wrInt64(kvnDbIfcReprProxy::kVersionWithoutClass);
  for (const OdChar* text : {OD_T("gid"), OD_T("Slab"), OD_T(""), OD_T("Villa"), OD_T("Plot 7"), OD_T("House"),
                             OD_T("Ground floor")})
    f->wrString(text);
  f->wrInt32(1);
  f->wrString(OD_T("kvnDbPolyMesh"));
  triangle(5)->dwgOutFields(f);
  // The entities in line after the class text, as the second stamp has them
  // (a drawing file now packs them).
  OdSmartPtr<OdDbTaggedFiler> inLine = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  plain->OdDbEntity::dwgOutFields(inLine);
  inLine->wrInt64(kvnDbIfcReprProxy::kVersionInLine);
  for (const OdChar* text : {OD_T("gid"), OD_T("Slab"), OD_T(""), OD_T("Villa"), OD_T("Plot 7"), OD_T("House"),
                             OD_T("Ground floor"), OD_T("IfcSlab")})
    inLine->wrString(text);
  inLine->wrInt32(1);
  inLine->wrString(OD_T("kvnDbPolyMesh"));
  triangle(5)->dwgOutFields(inLine);
  // The entities deflated, as earlier drawing files pack them (Zstandard now).
  OdSmartPtr<OdDbTaggedFiler> deflated = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  plain->OdDbEntity::dwgOutFields(deflated);
  deflated->wrInt64(kvnDbIfcReprProxy::kVersion);
  for (const OdChar* text : {OD_T("gid"), OD_T("Slab"), OD_T(""), OD_T("Villa"), OD_T("Plot 7"), OD_T("House"),
                             OD_T("Ground floor"), OD_T("IfcSlab")})
    deflated->wrString(text);
  deflated->wrInt8(kvnDbIfcReprProxy::kEntitiesPacked);
  OdSmartPtr<OdDbTaggedFiler> pack = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  pack->wrInt32(1);
  pack->wrString(OD_T("kvnDbPolyMesh"));
  triangle(5)->dwgOutFields(pack);
  pack->writePackedTo(deflated);
  return {{QStringLiteral("reprproxy-empty.bin"), kvnFuzzBytes(kvnFuzzRecordOf(empty, pDb))},
          {QStringLiteral("reprproxy-in-line.bin"), kvnFuzzBytes(inLine->takeData())},
          {QStringLiteral("reprproxy-deflated.bin"), kvnFuzzBytes(deflated->takeData())},
          {QStringLiteral("reprproxy-wall.bin"), kvnFuzzBytes(kvnFuzzRecordOf(wall, pDb))},
          {QStringLiteral("reprproxy-nested.bin"), kvnFuzzBytes(kvnFuzzRecordOf(outer, pDb))},
          {QStringLiteral("reprproxy-first-stamp.bin"), kvnFuzzBytes(f->takeData())}};
}

int kvnFuzzIfcReprProxy(const uint8_t* data, size_t size)
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbIfcReprProxyPtr entity = proxy(pDb, OD_T("Before"));
  if (kvnFuzzReadRecord(entity, pDb, data, size) != eOk)
  {
    if (entity->getIfcName() != OD_T("Before") || entity->getIfcClassInstance() != OD_T("IfcWall") ||
        !entity->getDbEntities().isEmpty())
      kvnFuzzFail("a refused representation proxy record left a half-read proxy");
    return 0;
  }
  kvnFuzzCheckRecordRoundTrip(entity, kvnDbIfcReprProxy::createObject(), pDb, "representation proxy");
  return 0;
}
