/*
 * Turns the aggregation and containment relations of an IFC model into one tree of nodes below a
 * root, then files children of equal type text under group nodes. Builder works in four passes
 * that must run in this order: two make nodes for the relating objects and cache the ids of their
 * children, the third links those ids into parents and children, and the last groups and drops the
 * cached ids. The passes share the map from instance to node and the list of nodes in the order
 * made. Choosing the file's representation contexts is a separate, optional step before them.
 */
#include "kvnIfcSpatialTree.h"

#include "kvnIfcModelLookups.h"
#include "kvnIfcUnits.h"

#include "OdDAIModel.h"

#include <QString>

#include <string>
#include <unordered_set>
#include <vector>

namespace kvn
{
namespace ifc
{
namespace project
{
namespace
{
typedef std::shared_ptr<model::RepresentationNode> NodePtr;

OdDAIObjectId idAttr(const OdDAI::ApplicationInstance* instance, const char* name)
{
  return referencedId(instance->getAttr(name));
}

// An empty or mistyped list relates nothing.
OdDAIObjectIds idsAttr(const OdDAI::ApplicationInstance* instance, const char* name)
{
  return instance->testAttr(name) ? referencedIds(instance->getAttr(name)) : OdDAIObjectIds();
}

bool isLive(const OdDAIObjectId& id) { return !id.isNull() && id.isValid() && !id.isErased(); }

// The relations of one kind that can be read, in extent order.
std::vector<OdDAI::ApplicationInstancePtr> liveRelations(OdDAI::Model* model, const char* name)
{
  std::vector<OdDAI::ApplicationInstancePtr> out;
  for (const OdDAIObjectId& id : model->getEntityExtent(name))
    if (isLive(id))
      if (OdDAI::ApplicationInstancePtr relation = id.openObject())
        out.push_back(relation);
  return out;
}

void setNameIfSet(model::RepresentationNode& node, const OdDAI::ApplicationInstance* instance)
{
  node.setName(nameOf(instance));
}

// Keeps references to the source and the map, so both have to outlive it. A node goes into the
// map, m_tree and m_order together through enter(), and linking() counts on the three agreeing.
class Builder
{
public:
  Builder(const SpatialTreeSource& source, NodeMap& nodes) : m_source(source), m_nodes(nodes) {}

  NodePtr makeNode(const OdDAIObjectId& id)
  {
    NodePtr node = model::RepresentationNode::create();
    node->setIfcProjectInstanceId(m_source.projectInstanceId);
    node->setDAIObjId(id);
    return node;
  }

  void enter(const OdDAIObjectId& id, const NodePtr& node)
  {
    m_nodes[id.getNested()] = node;
    m_tree.emplace(node.get(), m_order.size());
    m_order.push_back(node);
  }

  NodePtr find(const OdDAIObjectId& id) const
  {
    const auto found = m_nodes.find(id.getNested());
    return found == m_nodes.end() ? nullptr : found->second;
  }

  void aggregations(const NodePtr& root, bool withUnits)
  {
    for (const OdDAI::ApplicationInstancePtr& relation : liveRelations(m_source.model, "IfcRelAggregates"))
    {
      const OdDAIObjectId relating = idAttr(relation, "relatingobject");
      if (!isLive(relating))
        continue;
      const OdDAIObjectIds related = idsAttr(relation, "relatedobjects");
      if (NodePtr node = find(relating))
      {
        // One object may relate its parts through several relations: after {A, B} and then {C} its
        // node caches all three ids, and linking() deals with repeated ones.
        node->appendCachedChildrenDAIObjId(related);
        continue;
      }
      const OdDAI::ApplicationInstancePtr object = relating.openObject();
      NodePtr node = makeNode(relating);
      // Only the first live project met as a relating object hangs below the root. It has a parent
      // from here on, so linking(), which gives parents only to nodes without one, never moves it.
      if (root->getChildrenCount() == 0 && object->isKindOf("IfcProject"))
      {
        node->setParent(root);
        node->setDataType(kvnIBimRepresentationNode::Project);
        node->setType(typeText(object) + OD_T(" [") + OdString(m_source.model->underlyingSchemaName()) + OD_T("]"));
        root->appendChild(node, false);
        node->setDictUuid(m_source.uuid);
        if (withUnits)
          addUnits(node, relating);
      }
      else
        node->setType(typeText(object));
      node->setCachedChildrenDAIObjIds(related);
      setNameIfSet(*node, object);
      enter(relating, node);
    }
  }

  // Runs after aggregations(), so a structure that already aggregates something gets its contained
  // elements added to the node it has; only one new to the map gets a node here.
  void containments()
  {
    for (const OdDAI::ApplicationInstancePtr& relation :
         liveRelations(m_source.model, "IfcRelContainedInSpatialStructure"))
    {
      const OdDAIObjectIds elements = idsAttr(relation, "relatedelements");
      const OdDAIObjectId structure = idAttr(relation, "relatingstructure");
      if (!isLive(structure))
        continue;
      if (NodePtr node = find(structure))
      {
        node->appendCachedChildrenDAIObjId(elements);
        continue;
      }
      const OdDAI::ApplicationInstancePtr object = structure.openObject();
      NodePtr node = makeNode(structure);
      node->setCachedChildrenDAIObjIds(elements);
      node->setType(typeText(object));
      node->setDataType(kvnIBimRepresentationNode::Product);
      setNameIfSet(*node, object);
      enter(structure, node);
    }
  }

  // Nodes made here have no cached children, so the walk over the nodes
  // entered before it is the whole pass.
  void linking()
  {
    // A copy, because enter() below appends to m_order, which could invalidate iterators into it.
    const std::vector<NodePtr> parents = m_order;
    m_link.resize(parents.size());
    // Each relation node starts as the top of its own tree, marked by a link to itself.
    for (size_t k = 0; k < m_link.size(); ++k)
      m_link[k] = k;
    for (const NodePtr& parent : parents)
    {
      const OdDAIObjectIds children = parent->getCachedChildrenDAIObjIds();
      for (const OdDAIObjectId& child : children)
      {
        if (NodePtr node = find(child))
        {
          // A node without a parent tops its tree: it is above the parent
          // exactly when the two share that tree.
          if (node->getParent() || node == parent)
            continue;
          // Trace for A listing B and B listing A, at places 0 and 1: under A the tops are 1 and
          // 0, so B is linked and m_link[1] becomes 0. Under B both walks end at 0, so A is left
          // alone and no cycle arises. A node made in this pass has a place beyond the end of
          // m_link, but it also has a parent and so never gets here.
          const size_t top = treeOf(m_tree.at(node.get())), below = treeOf(m_tree.at(parent.get()));
          if (top == below)
            continue;
          m_link[top] = below;
          node->setParent(parent);
          node->setCachedParentDAIObjId(parent->getDAIObjId());
          parent->appendChild(node, false);
          continue;
        }
        // Reached only for an id with no node yet. Dead ids and ones that do not open are passed
        // over, and the remaining children still get linked.
        if (!isLive(child))
          continue;
        const OdDAI::ApplicationInstancePtr object = child.openObject();
        if (object.isNull())
          continue;
        NodePtr node = makeNode(child);
        node->setCachedParentDAIObjId(parent->getDAIObjId());
        node->setParent(parent);
        node->setType(typeText(object));
        node->setDataType(kvnIBimRepresentationNode::Product);
        setNameIfSet(*node, object);
        enter(child, node);
        parent->appendChild(node, false);
      }
    }
  }

  const std::vector<NodePtr>& order() const { return m_order; }

  // Covers the nodes made by linking() as well. Group nodes are not in m_order, so they are not
  // grouped again. The cached ids are of use only up to linking() and are cleared here.
  void grouping()
  {
    for (const NodePtr& parent : m_order)
    {
      group(parent);
      parent->setCachedParentDAIObjId(OdDAIObjectId());
      parent->clearCachedChildrenDAIObjIds();
    }
  }

  size_t linkSteps() const { return m_linkSteps; }

private:
  // The tree a node of the relations is in, by the first node met on the way
  // up the links; each way walked is shortened to half its length.
  size_t treeOf(size_t k)
  {
    while (m_link[k] != k)
    {
      ++m_linkSteps;
      // For links 3 to 2 to 1 to 0, the walk from 3 sets m_link[3] to 1, goes on from 1 and ends
      // at 0 after two steps. The top's link to itself keeps the double lookup valid right below
      // it.
      m_link[k] = m_link[m_link[k]];
      k = m_link[k];
    }
    return k;
  }

  void addUnits(const NodePtr& projectNode, const OdDAIObjectId& project)
  {
    const OdDAIObjectId units = getUnitsInContext(project);
    if (units.isNull() || UnitAssignment::getUnits(units).isEmpty())
      return;
    NodePtr node = model::RepresentationNode::create();
    node->setName(OD_T("units"));
    node->setType(OD_T("units"));
    node->setDAIObjId(units);
    node->setDataType(kvnIBimRepresentationNode::Units);
    node->setParent(projectNode);
    projectNode->appendChild(node, false);
  }

  // Children of one type text, two or more, go under a group node that
  // follows the remaining children; groups in the order of their first child.
  static void group(const NodePtr& parent)
  {
    const kvnIBimRepresentationNode::Children children = parent->getChildren();
    if (children.size() < 2)
      return;
    std::vector<std::pair<OdString, kvnIBimRepresentationNode::Children>> byType;
    std::unordered_map<std::wstring, size_t> slot;
    for (const kvnIBimRepresentationNode::Ptr& child : children)
    {
      const OdString type = child->getType();
      // The map has no order of its own, so it only holds positions in byType, where a type stands
      // at the place of its first child. emplace leaves an existing entry alone and reports that
      // through at.second.
      const auto at = slot.emplace(std::wstring(type.c_str()), byType.size());
      if (at.second)
        byType.emplace_back(type, kvnIBimRepresentationNode::Children());
      byType[at.first->second].second.push_back(child);
    }
    // As many types as children means no type occurs twice, and the child list stays untouched.
    if (byType.size() == children.size())
      return;
    std::unordered_set<kvnIBimRepresentationNode*> single;
    std::vector<NodePtr> groups;
    // With type texts A, B, A, C: A has two children and becomes the group As, B and C are single,
    // and the parent ends up with B, C, As.
    for (const auto& entry : byType)
    {
      if (entry.second.size() < 2)
      {
        single.insert(entry.second.front().get());
        continue;
      }
      NodePtr groupNode = model::RepresentationNode::create();
      groupNode->setType(entry.first + OD_T("s"));
      groupNode->setDataType(kvnIBimRepresentationNode::ClassGroup);
      groupNode->setParent(parent);
      groupNode->setChildren(entry.second);
      for (int i = 0; i < groupNode->getChildrenCount(); ++i)
        groupNode->setParentOfChildAt(i, groupNode);
      groups.push_back(groupNode);
    }
    // The single children keep their order among themselves.
    kvnIBimRepresentationNode::Children kept;
    for (const kvnIBimRepresentationNode::Ptr& child : children)
      if (single.count(child.get()))
        kept.push_back(child);
    for (const NodePtr& groupNode : groups)
      kept.push_back(groupNode);
    parent->setChildren(kept);
  }

  const SpatialTreeSource& m_source;
  NodeMap& m_nodes;
  std::vector<NodePtr> m_order;
  // The relations' nodes by their place in m_order, and for each the link
  // towards the node that names its tree.
  std::unordered_map<const model::RepresentationNode*, size_t> m_tree;
  std::vector<size_t> m_link;
  size_t m_linkSteps = 0;
};
} // namespace

void selectRepresentationContexts(OdIfcFile* file)
{
  const OdDAIObjectIds defaults = OdIfc::Utils::getDefaultRepresentationContextsSelection(file, false);
  OdDAIObjectIds bodies;
  for (const OdDAIObjectId& id : defaults)
  {
    const OdDAI::ApplicationInstancePtr context = isLive(id) ? id.openObject() : OdDAI::ApplicationInstancePtr();
    if (context.isNull())
      throw OdError(eNullPtr);
    OdString identifier;
    if (context->testAttr("contextidentifier") && context->getAttr("contextidentifier").toString(identifier) &&
        identifier.toQString().compare(QLatin1String("Body"), Qt::CaseInsensitive) == 0)
      bodies.append(id);
  }
  OdDAIObjectIds selection = bodies.isEmpty() ? defaults : bodies;
  if (selection.isEmpty())
    selection = OdIfc::Utils::getAllRepresentationContexts(file);
  file->setContextSelection(selection);
}

void buildSpatialTree(const SpatialTreeSource& source, model::RepresentationTree& tree, NodeMap& nodes,
                      bool selectContexts, bool withUnits, std::vector<NodePtr>* inOrder, size_t* linkSteps)
{
  if (!source.file || !source.model)
    throw OdError(eNullPtr);
  // Done before the tree and the map are touched, so an error from the selection leaves both as
  // they were.
  if (selectContexts)
    selectRepresentationContexts(source.file);
  NodePtr root = model::RepresentationNode::create();
  root->setDataType(kvnIBimRepresentationNode::Root);
  root->setIfcProjectInstanceId(source.projectInstanceId);
  tree.setRoot(root);
  nodes.clear();
  Builder builder(source, nodes);
  builder.aggregations(root, withUnits);
  builder.containments();
  builder.linking();
  if (linkSteps)
    *linkSteps = builder.linkSteps();
  builder.grouping();
  if (inOrder)
    *inOrder = builder.order();
}
} // namespace project
} // namespace ifc
} // namespace kvn
