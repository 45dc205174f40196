// The garden wall's IFC members: its two parts, the body and the coping, each
// with its record, its attributes, its property sets and its meshes.
#include "kvnDbWall.h"

#include "kvnDbPolyMesh.h"
#include "kvnIfcDataTree.h"

#include <QObject>

namespace {

using kvn::ifc::AttribDataNode;

bool validVersion(kvn::ifc::Version version)
{
  return version >= kvn::ifc::kIfc2x3 && version <= kvn::ifc::kIfc4x3;
}

QString text(const OdString& s) { return s.toQString(); }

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

kvnSiteEntityIfcMembers::Texts kvnDbWall::ifcTexts() const
{
  const kvnDbWallIfcData& d = *m_wallIfcData;
  return Texts{ d.globalId.text(), d.name, d.description, d.objectType, d.tag };
}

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

bool kvnDbWall::collectPSetsAndQSets(const std::shared_ptr<AttribDataNode>& node, unsigned long part,
                                     kvn::ifc::Version version)
{
  if (!node || !validVersion(version))
    return false;
  if (part > 1)
    return true;
  if (version != kvn::ifc::kIfc4x3)
    return false;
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
  for (const auto& g : groups)
    addSets(*g.sets, AttribDataNode::create(g.label, QString(), QStringLiteral("psets"), kvn::ifc::kGroupNode, psets,
                                            kvn::ifc::kVersionUnknown));
  return true;
}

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

OdAnsiString kvnDbWall::getGUID(unsigned long part) const
{
  return part == 0 ? m_wallIfcData->globalId.text() : m_copingIfcData->globalId.text();
}

unsigned long kvnDbWall::getVisDataCount(unsigned long part) const
{
  std::vector<int> indices;
  if (part > 1 || !m_meshManager.findMeshesByTag(int(part), indices))
    return 0;
  return static_cast<unsigned long>(indices.size());
}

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

OdResult kvnDbWall::createIfcEntities(OdDAI::Model* model, kvn::ifc::Version version, unsigned long part,
                                      OdDAIObjectId& context)
{
  if (part != 0)
    return eOk;
  if (!model)
    return eNullPtr;
  if (version != kvn::ifc::kIfc4x3)
    return eInvalidInput;
  // The body's meshes (tag 0), then the coping's (tag 1): each part needs one.
  for (int tag = 0; tag < 2; ++tag)
  {
    std::vector<int> indices;
    std::vector<kvnDbPolyMeshPtr> meshes;
    if (m_meshManager.findMeshesByTag(tag, indices))
      for (int i : indices)
      {
        kvnDbPolyMeshPtr mesh;
        if (m_meshManager.getMeshAt(i, mesh) && !mesh.isNull())
          meshes.push_back(mesh);
      }
    if (meshes.empty())
      return eInvalidInput;
    OdDAIObjectId shape;
    if (kvn::ifc::getIfcProductDefinitionShape(model, version, meshes, shape, context) != eOk)
      return eCreateFailed;
  }
  return eOk;
}
