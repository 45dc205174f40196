// The garden wall's IFC members: its two parts, the body and the coping, each
// with its record, its attributes, its property sets and its meshes.
#include "kvnDbWall.h"

#include "kvnDbPolyMesh.h"
#include "kvnIfcBuildingProxy.h"
#include "kvnIfcBuildingProxyWriters.h"
#include "kvnIfcDataTree.h"
#include "kvnIfcUnits.h"

#include "OdIfcFile.h"

#include <QObject>

namespace {

using kvn::ifc::AttribDataNode;

// Relies on the order of the enumeration: both ends belong to the range, and a value outside it,
// such as an unknown version, fails.
bool validVersion(kvn::ifc::Version version)
{
  return version >= kvn::ifc::kIfc2x3 && version <= kvn::ifc::kIfc4x3;
}

QString text(const OdString& s) { return s.toQString(); }

// Null and switched-off sets are left out. A set that is enabled but has no properties still gets
// its node, unlike in writeSets, where it is not written.
void addSets(const kvnDbWallIfcData::PropertySets& sets, const std::shared_ptr<AttribDataNode>& group)
{
  for (const auto& set : sets)
  {
    if (!set.second || !set.second->getDoEnable())
      continue;
    auto node = AttribDataNode::create(QString::fromStdWString(set.first), QString(), QStringLiteral("propertyset"),
                                       kvn::ifc::kPropertySetNode, group, kvn::ifc::kVersionUnknown);
    for (const auto& prop : set.second->getProps())
      AttribDataNode::create(QString::fromStdWString(prop.first), text(prop.second.value), text(prop.second.ifcType),
                             kvn::ifc::kValueNode, node, kvn::ifc::kVersionUnknown);
  }
}

} // namespace

// The texts come from the body's record; those of the coping are reached through the methods that
// take a part.
kvnSiteEntityIfcMembers::Texts kvnDbWall::ifcTexts() const
{
  const kvnDbWallIfcData& d = *m_wallIfcData;
  return Texts{ d.globalId.text(), d.name, d.description, d.objectType, d.tag };
}

// False means a null node or an unsupported version. A part above 1 gives true with no rows added.
// For parts 0 and 1 the six rows are the same but for the type of the predefined type, which
// follows the part.
bool kvnDbWall::collectElementAttrs(const std::shared_ptr<AttribDataNode>& node, unsigned long part,
                                    kvn::ifc::Version version)
{
  if (!node || !validVersion(version))
    return false;
  if (part > 1)
    return true;
  const kvnDbWallIfcData& d = part == 0 ? *m_wallIfcData : *m_copingIfcData;
  const struct
  {
    const char* name;
    QString value;
    const char* type;
  } rows[] = {{"globalid", QString::fromLatin1(d.globalId.c_str()), "ifcgloballyuniqueid"},
              {"name", text(d.name), "ifclabel"},
              {"description", text(d.description), "ifctext"},
              {"objecttype", text(d.objectType), "ifclabel"},
              {"tag", text(d.tag), "ifcidentifier"},
              {"predefinedtype", QString::fromLatin1(d.predefinedType.c_str()),
               part == 0 ? "ifcwalltypeenum" : "ifccoveringtypeenum"}};
  for (const auto& row : rows)
    AttribDataNode::create(QString::fromLatin1(row.name), row.value, QString::fromLatin1(row.type),
                           kvn::ifc::kValueNode, node, kvn::ifc::kVersionUnknown);
  return true;
}

// The part is tested before the version, which shows in the result: under IFC 2x3, part 2 gives
// true and part 0 gives false, both without a node added.
bool kvnDbWall::collectPSetsAndQSets(const std::shared_ptr<AttribDataNode>& node, unsigned long part,
                                     kvn::ifc::Version version)
{
  if (!node || !validVersion(version))
    return false;
  if (part > 1)
    return true;
  if (version != kvn::ifc::kIfc4x3)
    return false;
  // Brings in switches still waiting from a file read; without it, sets that the drawing has
  // switched off would be listed.
  applyFiledSwitches();
  const kvnDbWallIfcData& d = part == 0 ? *m_wallIfcData : *m_copingIfcData;
  std::shared_ptr<AttribDataNode> psets;
  kvn::ifc::makePSetsNode(psets, node);
  const struct
  {
    QString label;
    const kvnDbWallIfcData::PropertySets* sets;
  } groups[] = {{QObject::tr("as wall"), &d.classPropertySets},
                {QObject::tr("as element"), &d.elementPropertySets},
                {QObject::tr("as product"), &d.productPropertySets}};
  // The three group nodes are created even when their maps are empty or all their sets are
  // switched off.
  for (const auto& g : groups)
    addSets(*g.sets, AttribDataNode::create(g.label, QString(), QStringLiteral("psets"), kvn::ifc::kGroupNode, psets,
                                            kvn::ifc::kVersionUnknown));
  return true;
}

// Adds no nodes; the result tells just whether the node and the version are usable.
bool kvnDbWall::collectMaterial(const std::shared_ptr<AttribDataNode>& node, unsigned long, kvn::ifc::Version version)
{
  return node && validVersion(version);
}

bool kvnDbWall::collectInverses(const std::shared_ptr<AttribDataNode>& node, unsigned long part,
                                kvn::ifc::Version version)
{
  return collectMaterial(node, part, version);
}

OdString kvnDbWall::getSubentVisName(unsigned long part) const
{
  if (part == 0)
    return OdString::fromQString(QObject::tr("Wall"));
  if (part == 1)
    return OdString::fromQString(QObject::tr("Covering"));
  return OdString();
}

// Every part other than 0 gets the coping's identifier; there is no range check as in
// getVisDataCount.
OdAnsiString kvnDbWall::getGUID(unsigned long part) const
{
  return part == 0 ? m_wallIfcData->globalId.text() : m_copingIfcData->globalId.text();
}

// The node for part 1 is passed whether or not the coping has meshes at the moment.
OdResult kvnDbWall::appendToProject(OdDbStub* project)
{
  return kvn::ifc::appendBuildingProxy(project, objectId(), ifcTreeKey(), ifcTreeType(), false,
                                      {kvn::ifc::PartNode{1, OD_T("wall coping"), OD_T("covering")}});
}

OdGeMatrix3d kvnDbWall::getTransformation() const
{
  std::vector<int> body;
  kvnDbPolyMeshPtr first;
  // The search by tag 0 proves that a body exists, then the mesh at index 0 is taken. This counts
  // on runBuildSteps adding the body's slot before the coping's.
  if (!m_meshManager.findMeshesByTag(0, body) || body.empty() || !m_meshManager.getMeshAt(0, first) || first.isNull())
    return OdGeMatrix3d::kIdentity;
  return first->getTransformationMatrix();
}

// The part is compared before it is narrowed to int, so a huge number cannot turn into a valid
// tag.
unsigned long kvnDbWall::getVisDataCount(unsigned long part) const
{
  std::vector<int> indices;
  if (part > 1 || !m_meshManager.findMeshesByTag(int(part), indices))
    return 0;
  return static_cast<unsigned long>(indices.size());
}

// The index counts within the part, not within the cache. With mesh tags 0, 0, 1, part 1 and index
// 0 lead to cache index 2. The pointer must not be held across BuildWall or a read, since both
// replace the contents of m_meshManager.
const kvn::polymesh::VisualizationData* kvnDbWall::getVisDataAt(unsigned long index, unsigned long part) const
{
  std::vector<int> indices;
  if (part > 1 || !m_meshManager.findMeshesByTag(int(part), indices) || index >= indices.size())
    return nullptr;
  kvnDbPolyMeshPtr mesh;
  if (!m_meshManager.getMeshAt(indices[index], mesh) || mesh.isNull())
    return nullptr;
  // The mesh cache keeps the mesh alive after the local reference goes.
  return &mesh->getVisData();
}

namespace {

bool isLive(const OdDAIObjectId& id) { return id.isValid() && !id.isErased(); }

// The meshes of one part (mesh tag 0 the body, 1 the coping), in mesh order.
std::vector<kvnDbPolyMeshPtr> partMeshes(const CEntityMeshManager& cache, int tag)
{
  std::vector<int> indices;
  std::vector<kvnDbPolyMeshPtr> meshes;
  if (cache.findMeshesByTag(tag, indices))
    for (int i : indices)
    {
      kvnDbPolyMeshPtr mesh;
      // An index that yields no mesh is skipped, so the result can be shorter than the list of
      // indices, or empty.
      if (cache.getMeshAt(i, mesh) && !mesh.isNull())
        meshes.push_back(mesh);
    }
  return meshes;
}

// A new relationship of that kind with a new GlobalId; null when it cannot be appended.
OdDAIObjectId newRelationship(OdDAI::Model* model, const char* kind, kvn::ifc::ModelWriteScope& scope)
{
  OdDAI::ApplicationInstancePtr relation = model->createEntityInstance(kind);
  const OdDAIObjectId id = kvn::ifc::appendInstance(model, relation.get());
  // The scope hears of the instance before the null test. The caller still has to fill in the
  // relating and related attributes.
  scope.noteAppended(id);
  if (!id.isNull())
    OdIfc::Utils::assignGlobalId(relation.get());
  return id;
}

// One part as an IfcWall or IfcCovering at the world origin with its record's
// texts and the shape of its meshes.
OdResult writePart(OdDAI::Model* model, kvn::ifc::Version version, const char* kind, const kvnDbWallIfcData& record,
                   const std::vector<kvnDbPolyMeshPtr>& meshes, const OdDAIObjectId& context,
                   kvn::ifc::ModelWriteScope& scope, OdDAIObjectId& product)
{
  // The product is appended first, and its placement and shape are attached afterwards. After a
  // failure in those later steps the output id is already set, so the caller must go by the result
  // and not by the id.
  OdDAI::ApplicationInstancePtr instance = model->createEntityInstance(kind);
  if (instance.isNull())
    return eNullObjectId;
  instance->putAttr("globalid", OdRxValue(record.globalId.text()));
  instance->putAttr("name", OdRxValue(record.name));
  instance->putAttr("description", OdRxValue(record.description));
  instance->putAttr("objecttype", OdRxValue(record.objectType));
  instance->putAttr("tag", OdRxValue(record.tag));
  instance->putAttr("predefinedtype", OdRxValue(OdString(record.predefinedType.c_str())));
  product = kvn::ifc::appendInstance(model, instance.get());
  scope.noteAppended(product);
  if (product.isNull())
    return eNullObjectId;
  // A product with a shape needs a placement; its shape is in world coordinates.
  std::vector<OdDAIObjectId> placed;
  OdDAIObjectId placement;
  // The short form works because eOk is zero: any other code enters the branch and is handed on.
  if (const OdResult res = kvn::ifc::worldPlacement(model, placed, placement))
    return res;
  instance->putAttr("objectplacement", OdRxValue(placement));
  OdDAIObjectId shape;
  if (kvn::ifc::getIfcProductDefinitionShape(model, version, meshes, shape, context) != eOk)
    return eCreateFailed;
  instance->putAttr("representation", OdRxValue(shape));
  return eOk;
}

// Builds each enabled set from the bottom up: its properties, the set that lists them, then a
// relationship that ties the set to the object. Two enabled sets of 3 single values each give 6
// properties, 2 sets and 2 relationships. A failure returns at once with earlier instances already
// appended, so the caller's scope must be kept only on eOk.
OdResult writeSets(const kvnDbWallIfcData::PropertySets& sets, OdDAI::Model* model, const OdDAIObjectId& objectId,
                   kvn::ifc::ModelWriteScope& scope)
{
  for (const auto& entry : sets)
  {
    if (!entry.second || !entry.second->getDoEnable())
      continue;
    OdDAIObjectIds properties;
    for (const auto& prop : entry.second->getProps())
    {
      // Properties of other kinds are passed over, which can leave the list empty; the set is then
      // skipped below.
      if (prop.second.typeProperty != kvn::ifc::v4_3_TC1::SingleValue)
        continue;
      OdDAI::ApplicationInstancePtr single = model->createEntityInstance("ifcpropertysinglevalue");
      if (single.isNull())
        return eNullObjectId;
      single->putAttr("name", OdRxValue(OdString(prop.first.c_str())));
      single->putAttr("specification", OdRxValue(OdString::fromQString(prop.second.description)));
      const OdRxValue value = kvn::ifc::getValue(model, prop.second.ifcType, prop.second.value);
      // A value that getValue cannot supply leaves the attribute unset. The property itself is
      // still written, as IFC makes its nominal value optional.
      if (!value.isEmpty())
        single->putAttr("nominalvalue", value);
      const OdDAIObjectId id = kvn::ifc::appendInstance(model, single.get());
      scope.noteAppended(id);
      if (id.isNull())
        return eNullObjectId;
      properties.append(id);
    }
    // A property set holds at least one property.
    if (properties.isEmpty())
      continue;
    OdDAI::ApplicationInstancePtr set = model->createEntityInstance("ifcpropertyset");
    if (set.isNull())
      return eNullObjectId;
    set->putAttr("name", OdRxValue(OdString(entry.first.c_str())));
    set->putAttr("hasproperties", OdRxValue(properties));
    const OdDAIObjectId setId = kvn::ifc::appendInstance(model, set.get());
    scope.noteAppended(setId);
    if (setId.isNull())
      return eNullObjectId;
    // The GlobalId is given only once the set has been appended.
    OdIfc::Utils::assignGlobalId(set.get());
    const OdDAIObjectId relation = newRelationship(model, "ifcreldefinesbyproperties", scope);
    if (relation.isNull())
      return eNullObjectId;
    OdDAI::ApplicationInstancePtr rel = relation.openObject();
    // Each relationship names this one object, so sets of the wall and of the coping are never
    // shared between them.
    rel->putAttr("relatedobjects", OdRxValue(OdDAIObjectIds{objectId}));
    rel->putAttr("relatingpropertydefinition", OdRxValue(setId));
  }
  return eOk;
}

} // namespace

// Entry point for callers that have no write scope of their own. It opens one and keeps it only if
// all the sets were written; createIfcEntities calls writeSets directly, so that its sets stand or
// fall with the rest of the wall.
OdResult writeIfcPropertySets(const kvnDbWallIfcData::PropertySets& sets, OdDAI::Model* model,
                              const OdDAIObjectId& objectId)
{
  if (!model)
    return eNullPtr;
  kvn::ifc::ModelWriteScope scope(model);
  const OdResult res = writeSets(sets, model, objectId, scope);
  if (res == eOk)
    scope.keep();
  return res;
}

// Runs in three stages: refusals without a write, then the parts with their sets, then the link to
// the site. The one keep() stands at the end, so every earlier return leaves the scope unkept.
OdResult kvnDbWall::createIfcEntities(OdDAI::Model* model, kvn::ifc::Version version, unsigned long part,
                                      OdDAIObjectId& context)
{
  // A caller that goes through all the parts gets eOk here for the coping, which must not be
  // written twice.
  if (part != 0)
    return eOk;
  if (!model)
    return eNullPtr;
  if (version != kvn::ifc::kIfc4x3)
    return eInvalidInput;
  // Everything that can refuse the wall is asked before anything is written.
  const OdDAIObjectIds sites = model->getEntityExtent("ifcsite");
  // The wall needs exactly one live site to hang on: a model with none, with two or with an erased
  // one is refused.
  if (sites.size() != 1 || !isLive(sites[0]))
    return eInvalidInput;
  const std::vector<kvnDbPolyMeshPtr> body = partMeshes(m_meshManager, 0);
  // A wall whose build gave no body meshes is refused, even if it has coping meshes.
  if (body.empty())
    return eInvalidInput;
  if (!isLive(context))
    return eCreateFailed;
  // A wall without coping is written alone.
  const std::vector<kvnDbPolyMeshPtr> coping = partMeshes(m_meshManager, 1);
  // Needed before the sets are written, or those switched off in the drawing would be exported.
  applyFiledSwitches();

  kvn::ifc::ModelWriteScope scope(model);
  const OdDAIObjectId site = sites[0];
  // An aggregation the site already has is reused. A new one gets its relating side here and stays
  // without related objects until the last step.
  OdDAIObjectId siteRelation = kvn::ifc::siteAggregation(site);
  if (siteRelation.isNull())
  {
    siteRelation = newRelationship(model, "ifcrelaggregates", scope);
    if (siteRelation.isNull())
      return eNullObjectId;
    siteRelation.openObject()->putAttr("relatingobject", OdRxValue(site));
  }
  OdDAIObjectId wall, covering;
  // The body must come before the coping, because the aggregation below needs the wall's id.
  if (const OdResult res = writePart(model, version, "ifcwall", *m_wallIfcData, body, context, scope, wall))
    return res;
  // The covering becomes a part of the wall and is not listed under the site itself. Without
  // coping meshes the covering id stays null, and the test further down skips its sets.
  if (!coping.empty())
  {
    if (const OdResult res = writePart(model, version, "ifccovering", *m_copingIfcData, coping, context, scope, covering))
      return res;
    const OdDAIObjectId aggregation = newRelationship(model, "ifcrelaggregates", scope);
    if (aggregation.isNull())
      return eNullObjectId;
    OdDAI::ApplicationInstancePtr rel = aggregation.openObject();
    if (!rel->putAttr("relatingobject", OdRxValue(wall)) || !rel->putAttr("relatedobjects", OdRxValue(OdDAIObjectIds{covering})))
      return eInvalidInput;
  }
  // Any failure among the sets is reported as eInvalidInput, whatever code writeSets returned.
  for (const kvnDbWallIfcData::PropertySets* sets :
       {&m_wallIfcData->classPropertySets, &m_wallIfcData->elementPropertySets, &m_wallIfcData->productPropertySets})
    if (writeSets(*sets, model, wall, scope) != eOk)
      return eInvalidInput;
  if (!covering.isNull())
    for (const kvnDbWallIfcData::PropertySets* sets : {&m_copingIfcData->classPropertySets,
                                                       &m_copingIfcData->elementPropertySets,
                                                       &m_copingIfcData->productPropertySets})
      if (writeSets(*sets, model, covering, scope) != eOk)
        return eInvalidInput;
  // The site's relationship last: a relationship of the model's own is changed only by a write that succeeds.
  OdDAI::ApplicationInstancePtr relation = siteRelation.openObject();
  // putAttr replaces the whole list, so the present ids are fetched first. A site with 2 related
  // objects ends with 3; a new relationship, whose attribute is still unset, ends with the wall
  // alone.
  OdDAIObjectIds related;
  if (relation->testAttr("relatedobjects"))
    related = kvn::ifc::referencedIds(relation->getAttr("relatedobjects"));
  related.append(wall);
  if (!relation->putAttr("relatedobjects", OdRxValue(related)))
    return eInvalidInput;
  // Must stay the last step that matters: a return placed after it could report a failure for a
  // wall that has been kept in the model.
  scope.keep();
  return eOk;
}
