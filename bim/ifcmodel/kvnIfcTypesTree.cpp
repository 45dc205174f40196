/*
 * Builds representation nodes from the instances of an IFC model and hangs them under a parent the
 * caller gives. The collect functions open the instance behind a node's id, follow its attributes
 * and inverse relations, and attach nodes for the live instances they accept. Group nodes for
 * properties, relations, materials and types come from one helper that looks for a child of the
 * wanted kind before it makes one. The element tree hands callbacks to a grouping template, while
 * the type tree sorts its nodes first and attaches them afterwards. No state is kept here between
 * calls; it all sits in the nodes.
 */
#include "kvnIfcTypesTree.h"

#include "kvnIfcElementGroups.h"
#include "kvnIfcModelLookups.h"
#include "kvnIfcUnits.h"

#include <QObject>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kvn
{
namespace ifc
{
namespace
{
typedef kvnIBimRepresentationNode Node;

// The null test comes first, so the other two are asked only of an id that refers to something.
bool isLive(const OdDAIObjectId& id) { return !id.isNull() && id.isValid() && !id.isErased(); }

OdDAI::ApplicationInstancePtr openLive(const OdDAIObjectId& id)
{
  return isLive(id) ? OdDAI::ApplicationInstancePtr(id.openObject()) : OdDAI::ApplicationInstancePtr();
}

OdString text(const QString& s) { return OdString::fromQString(s); }

// Name and type text are separate because a group can carry a caller's name while its type keeps
// the standard word, as the domains node does.
RepresentationNodePtr makeNode(Node::DataType type, const OdString& name, const OdString& typeText)
{
  RepresentationNodePtr node = model::RepresentationNode::create();
  node->setDataType(type);
  node->setName(name);
  node->setType(typeText);
  return node;
}

// A node of the instance: its id, name and type text.
RepresentationNodePtr instanceNode(Node::DataType type, const OdDAI::ApplicationInstance* instance)
{
  RepresentationNodePtr node = makeNode(type, nameOf(instance), typeText(instance));
  node->setDAIObjId(instance->id());
  return node;
}

// The order of the calls becomes the order of the children, so callers loop in the order the tree
// should have.
void attach(const RepresentationNodePtr& parent, const RepresentationNodePtr& child)
{
  child->setParent(parent);
  parent->appendChild(child, false);
}

// Matches by data type and not by name, so a translated word cannot cause a second group. A later
// call for the same node returns the group the first one made.
RepresentationNodePtr groupNodeOf(const RepresentationNodePtr& node, Node::DataType type, const QString& word)
{
  if (!node)
    return nullptr;
  // The cast in this loop is unchecked: a child with this data type must be a
  // model::RepresentationNode, as the nodes from makeNode are.
  for (const Node::Ptr& child : node->getChildren())
    if (child && child->getDataType() == type)
      return std::static_pointer_cast<model::RepresentationNode>(child);
  RepresentationNodePtr group = makeNode(type, text(word), text(word));
  attach(node, group);
  return group;
}

// The node's instance when its id is live.
OdDAI::ApplicationInstancePtr instanceOf(const RepresentationNodePtr& node)
{
  return node ? openLive(node->getDAIObjId()) : OdDAI::ApplicationInstancePtr();
}

// The map leads from the element's stub to the stub of its drawing entity. Without a map or an
// entry the node's entity id stays as it was.
void setMappedEntity(const RepresentationNodePtr& node, const OdDAIObjectId& element,
                     const std::unordered_map<OdDbStub*, OdDbStub*>* reprInstIds)
{
  if (!reprInstIds)
    return;
  const auto found = reprInstIds->find(element.getNested());
  if (found != reprInstIds->end())
    node->setReprInstId(OdDbObjectId(found->second), true);
}
} // namespace

RepresentationNodePtr makePropsNodeIfAny(RepresentationNodePtr node, bool)
{
  return groupNodeOf(node, Node::Properties, QObject::tr("properties"));
}

RepresentationNodePtr makeInversesNodeIfAny(RepresentationNodePtr node, bool)
{
  return groupNodeOf(node, Node::Relations, QObject::tr("relations"));
}

RepresentationNodePtr makeMaterialsNodeIfAny(RepresentationNodePtr node, bool)
{
  return groupNodeOf(node, Node::Materials, QObject::tr("materials"));
}

RepresentationNodePtr makeTypedByNodeIfAny(RepresentationNodePtr node, bool)
{
  return groupNodeOf(node, Node::TypedBy, QObject::tr("typedby"));
}

bool collectModelElements(OdSmartPtr<OdDAI::Model> model, RepresentationNodePtr parent, bool flag,
                          const OdString* domainsName, const std::unordered_map<OdDbStub*, OdDbStub*>* reprInstIds)
{
  if (model.isNull() || !parent)
    return false;
  // Callbacks for groupModelElements. A local struct cannot use the variables of the function
  // around it, so the arguments are copied into fields.
  struct Makers
  {
    // The initialiser after the struct fills the fields by position, so their order must match it.
    RepresentationNodePtr parent;
    bool flag;
    const OdString* domainsName;
    const std::unordered_map<OdDbStub*, OdDbStub*>* reprInstIds;
    RepresentationNodePtr domains()
    {
      const OdString word = text(QObject::tr("domains"));
      // The caller's text replaces only the name; the type text stays the translated word.
      RepresentationNodePtr node = makeNode(Node::Domains, domainsName ? *domainsName : word, word);
      attach(parent, node);
      return node;
    }
    RepresentationNodePtr domain(const RepresentationNodePtr& domains, const OdString& key)
    {
      RepresentationNodePtr node = makeNode(Node::Domain, key, key);
      attach(domains, node);
      return node;
    }
    RepresentationNodePtr classGroup(const RepresentationNodePtr& domain, const OdString& classText)
    {
      // The class text with an s serves as both name and type, so IfcDoor gives IfcDoors.
      RepresentationNodePtr node = makeNode(Node::ClassGroup, classText + OD_T("s"), classText + OD_T("s"));
      attach(domain, node);
      return node;
    }
    RepresentationNodePtr typed(const RepresentationNodePtr& classGroup)
    {
      const OdString word = text(QObject::tr("typed"));
      RepresentationNodePtr node = makeNode(Node::Typed, word, word);
      attach(classGroup, node);
      return node;
    }
    RepresentationNodePtr element(const OdDAI::ApplicationInstance* element)
    {
      RepresentationNodePtr node = instanceNode(Node::Product, element);
      setMappedEntity(node, element->id(), reprInstIds);
      return node;
    }
    // The node carries the type object's id but the drawing entity of the element passed with it,
    // because the map is searched by element. Its sets, material and relations are collected
    // before it has a parent, which works since those functions read only the node's own id and
    // children.
    RepresentationNodePtr type(const OdDAI::ApplicationInstance* type, const OdDAI::ApplicationInstance* element)
    {
      RepresentationNodePtr node = instanceNode(Node::Typed, type);
      setMappedEntity(node, element->id(), reprInstIds);
      collectPSetsAndQSets(node, flag);
      collectMaterial(node, flag);
      collectInverses(node, flag);
      return node;
    }
    // The qualified name is required: an unqualified call would find this member again and recurse
    // without end.
    void attach(const RepresentationNodePtr& to, const RepresentationNodePtr& child) { ifc::attach(to, child); }
    void placed(const RepresentationNodePtr&) {}
  } makers{parent, flag, domainsName, reprInstIds};
  return groupModelElements<RepresentationNodePtr>(model.get(), makers);
}

bool collectModelTypes(OdSmartPtr<OdDAI::Model> model, RepresentationNodePtr parent)
{
  if (model.isNull() || !parent)
    return false;
  const OdString typesWord = text(QObject::tr("types"));
  RepresentationNodePtr types = makeNode(Node::Typed, typesWord, typesWord);
  // Attached before the extent is read, so a model without type objects still gets an empty types
  // node.
  attach(parent, types);
  // UTF-16 order of the type texts; each list in extent order.
  std::map<QString, std::vector<RepresentationNodePtr>> byType;
  for (const OdDAIObjectId& id : model->getEntityExtent("IfcTypeObject"))
  {
    const OdDAI::ApplicationInstancePtr typeObject = openLive(id);
    if (typeObject.isNull())
      continue;
    RepresentationNodePtr typeNode = instanceNode(Node::Unspecified, typeObject);
    // Type nodes wait here without a parent until the whole extent is read; only then is one group
    // made per type text.
    byType[typeNode->getType().toQString()].push_back(typeNode);
    const OdDAIObjectIds sets =
      typeObject->testAttr("haspropertysets") ? referencedIds(typeObject->getAttr("haspropertysets")) : OdDAIObjectIds();
    RepresentationNodePtr setsParent = typeNode;
    // A single set hangs directly below the type node, two or more share a psets node. Ids are
    // counted before dead ones are skipped, so two ids of which one is erased still give a psets
    // node, with one child.
    if (sets.size() > 1)
    {
      const OdString psetsWord = text(QObject::tr("psets"));
      setsParent = makeNode(Node::PropertySets, psetsWord, psetsWord);
      attach(typeNode, setsParent);
    }
    for (const OdDAIObjectId& setId : sets)
      if (const OdDAI::ApplicationInstancePtr set = openLive(setId))
        attach(setsParent, instanceNode(Node::Unspecified, set));
  }
  for (const auto& entry : byType)
  {
    // The s is added after sorting, so the groups follow the order of the bare type texts.
    const OdString groupText = OdString::fromQString(entry.first) + OD_T("s");
    RepresentationNodePtr group = makeNode(Node::TypeGroup, groupText, groupText);
    attach(types, group);
    for (const RepresentationNodePtr& typeNode : entry.second)
      attach(group, typeNode);
  }
  return true;
}

// Reads two sources: the relations in isdefinedby and the haspropertysets list, which type objects
// have. True means that the instance could be read, not that a set was found.
bool collectPSetsAndQSets(RepresentationNodePtr node, bool flag)
{
  const OdDAI::ApplicationInstancePtr instance = instanceOf(node);
  if (instance.isNull())
    return false;
  // Both stay empty until the lambda first needs them, so a node without sets gains neither a
  // properties group nor empty children. The two loops share psets, so one call makes at most one
  // such node.
  RepresentationNodePtr psets, qsets;
  auto setsGroup = [&](RepresentationNodePtr& group, Node::DataType type, const char* word) {
    if (!group)
    {
      group = makeNode(type, OdString(word), OdString(word));
      attach(makePropsNodeIfAny(node, flag), group);
    }
    return group;
  };
  for (const OdDAIObjectId& id : referencedIds(instance->getInverseAttr("isdefinedby")))
  {
    const OdDAI::ApplicationInstancePtr relation = openLive(id);
    // In older schemas isdefinedby also lists relations to type objects, so the class is checked
    // before the property definition is read.
    if (relation.isNull() || !relation->isKindOf("IfcRelDefinesByProperties") ||
        !relation->testAttr("relatingpropertydefinition"))
      continue;
    const OdDAI::ApplicationInstancePtr definition =
      openLive(referencedId(relation->getAttr("relatingpropertydefinition")));
    if (definition.isNull())
      continue;
    // A definition of any other class gets no node.
    if (definition->isKindOf("IfcElementQuantity"))
      attach(setsGroup(qsets, Node::QuantitySets, "qsets"), instanceNode(Node::QuantitySet, definition));
    else if (definition->isKindOf("IfcPropertySet"))
      attach(setsGroup(psets, Node::PropertySets, "psets"), instanceNode(Node::PropertySet, definition));
  }
  const OdDAIObjectIds sets =
    instance->testAttr("haspropertysets") ? referencedIds(instance->getAttr("haspropertysets")) : OdDAIObjectIds();
  for (const OdDAIObjectId& id : sets)
    if (const OdDAI::ApplicationInstancePtr set = openLive(id))
      attach(setsGroup(psets, Node::PropertySets, "psets"), instanceNode(Node::PropertySet, set));
  return true;
}

bool collectMaterial(RepresentationNodePtr node, bool flag)
{
  if (instanceOf(node).isNull())
    return false;
  // The materials group is made only inside this test, so an instance without a live material
  // gains no empty group and the result is still true.
  if (const OdDAI::ApplicationInstancePtr material = openLive(getMaterialIdIfAny(node->getDAIObjId())))
    attach(makeMaterialsNodeIfAny(node, flag), instanceNode(Node::Material, material));
  return true;
}

bool collectInverses(RepresentationNodePtr node, bool flag)
{
  const OdDAI::ApplicationInstancePtr instance = instanceOf(node);
  if (instance.isNull() || !instance->isKindOf("IfcElement"))
    return false;
  // Asked before the group is made, so an element without such relations gets no empty relations
  // node; that counts as success.
  if (!doesHaveElementInverses(node->getDAIObjId(), false))
    return true;
  const RepresentationNodePtr relations = makeInversesNodeIfAny(node, flag);
  // The check above and this list are given the same false, so that both concern the same
  // inverses. Nodes follow the order of the names, then that of the ids under each name.
  for (const char* name : elementInverseNames(false))
    for (const OdDAIObjectId& id : referencedIds(instance->getInverseAttr(name)))
      if (const OdDAI::ApplicationInstancePtr relation = openLive(id))
        attach(relations, instanceNode(Node::Relationship, relation));
  return true;
}

bool collectTypedBy(RepresentationNodePtr node, bool flag)
{
  const OdDAI::ApplicationInstancePtr instance = instanceOf(node);
  if (instance.isNull())
    return false;
  const OdDAI::ApplicationInstancePtr typeObject = openLive(getTypedByObjectId(instance));
  // Having no type object is no failure: nothing is added and the result is true.
  if (typeObject.isNull())
    return true;
  RepresentationNodePtr typeNode = instanceNode(Node::TypeObject, typeObject);
  attach(makeTypedByNodeIfAny(node, flag), typeNode);
  // These go below the type object's node, not the node passed in, so the type's own data stays
  // apart from the element's.
  collectPSetsAndQSets(typeNode, flag);
  collectMaterial(typeNode, flag);
  collectInverses(typeNode, flag);
  return true;
}
} // namespace ifc
} // namespace kvn
