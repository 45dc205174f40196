/*
 * Ties an IFC file to the drawing: which instance is drawn by which entity, and the trees that
 * show them. A drawing record files the links as pairs of global id and handle. They wait as
 * unresolved links until the file is loaded, at first use, and then become two maps keyed by ids
 * of the loaded model. updateModelHelper builds the trees and, on a reload, draws the products
 * again. Those ids are good only as long as their file stays loaded, so the links go back to filed
 * pairs before another file is read.
 */
#include "kvnDbIfcProjectInstance.h"

#include "IkvnProjectManager.h"
#include "kvnDbIfcRepresentationInstance.h"
#include "kvnIBimModule.h"
#include "kvnIfcRepresentationMesh.h"
#include "kvnIfcSpatialTree.h"
#include "kvnIfcTypesTree.h"
#include "kvnIfcUnits.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbFiler.h"
#include "OdRxClass.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <unordered_set>

ODRX_DEFINE_MEMBERS_EX(kvnDbIfcProjectInstance, OdDbObject, DBOBJECT_CONSTR, 23, 0, 3069,
                       OD_T("KVNDBIFCPROJECTINSTANCE"),
                       OD_T("kvnDbIfcProjectInstance | Description : KVN Custom Object"))

namespace
{
// The least each filed item takes in a record, to bound the counts read.
const OdUInt64 kLinkBytes = 2;    // a text and a handle
const OdUInt64 kConfBytes = 3;    // a name, a count and a flag
const OdUInt64 kIdBytes = 1;

// Checked before a loop that trusts a count from the record, so that a damaged count is refused at
// once. Dividing the bytes left avoids the overflow that multiplying could bring: with 100 bytes
// left and 2 per link, 50 links pass and 51 do not.
bool countFits(OdDbDwgFiler* filer, OdInt64 count, OdUInt64 bytesPerItem)
{
  return count >= 0 && OdUInt64(count) <= filer->bytesLeft() / bytesPerItem;
}

// Undoes a drawing run that failed halfway. Ids that no longer open are passed over.
void eraseAll(const std::vector<OdDbObjectId>& made)
{
  for (const OdDbObjectId& id : made)
    if (OdDbObjectPtr entity = id.openObject(OdDb::kForWrite))
      entity->erase();
}

// The key under which an instance is filed and found again in another reading of the file. It is
// empty when the instance does not open or has no such text, and an empty key is never a valid
// GUID later on.
OdAnsiString globalIdOf(OdDbStub* daiStub)
{
  OdDAI::ApplicationInstancePtr instance = OdDAIObjectId(daiStub).openObject();
  OdString text;
  if (instance.isNull() || !instance->getAttr("globalid").toString(text))
    return OdAnsiString();
  return OdAnsiString(text);
}

// The clean absolute path of the relative path below the root; empty when it leaves the root.
QString pathBelow(const QString& root, const QString& relative)
{
  // Without a root the relative path would be taken from the top of the file system, so it is
  // refused first.
  if (root.isEmpty())
    return QString();
  // Root and path are joined without a separator, so the stored path brings its own leading slash.
  // Cleaning comes before the test because "/p" with "/../q/a.ifc" begins with the root as text
  // but is "/q/a.ifc". The root itself is refused too, since it is no file.
  const QString path = QDir::cleanPath(root + relative);
  return kvnPathIsBelow(root, path) && path != QDir::cleanPath(root) ? path : QString();
}
} // namespace

// Takes in a record while it is being read. The object's own members are replaced from it once the
// whole record has been accepted.
struct kvnDbIfcProjectInstance::Filed
{
  OdString path;
  std::vector<FiledLink> entities;
  std::vector<FiledLink> daiIds;
  OdString uuid;
  Configurations confs;
  // False for records from before the version was filed; the object then keeps the version it has.
  bool hasVersion = false;
  kvn::ifc::Version version = kvn::ifc::kVersionUnknown;
};

// Works on the schema's name, which may carry a suffix such as "IFC4X3_ADD2", so it searches
// inside the name and does not compare the whole.
kvn::ifc::Version kvnDbIfcProjectInstance::versionOfSchema(const OdAnsiString& schemaName)
{
  const std::string name(schemaName.c_str());
  if (name.find("IFC2X3") != std::string::npos)
    return kvn::ifc::kIfc2x3;
  // Must come before the test for "IFC4", which is also part of "IFC4X3" and would claim those
  // files.
  if (name.find("IFC4X3") != std::string::npos)
    return kvn::ifc::kIfc4x3;
  if (name.find("IFC4") != std::string::npos)
    return kvn::ifc::kIfc4;
  return kvn::ifc::kVersionUnknown;
}

kvnDbIfcProjectInstance::kvnDbIfcProjectInstance() = default;
kvnDbIfcProjectInstance::~kvnDbIfcProjectInstance() = default;

OdString kvnDbIfcProjectInstance::getFilepath() const
{
  assertReadEnabled();
  return m_filePath;
}

// Stores the text and does nothing else: no file is looked for and the loaded model stays. The
// path is held against the project root each time it is used.
void kvnDbIfcProjectInstance::setFilepath(const OdString& path)
{
  assertWriteEnabled();
  m_filePath = path;
}

// Empty without a database or a project manager; pathBelow then gives an empty path as well, so no
// file is opened.
OdString kvnDbIfcProjectInstance::projectRoot(OdDbDatabase* database) const
{
  IkvnProjectManager* projects = database ? getProjectManager() : nullptr;
  return projects ? OdString::fromQString(projects->projectPathForKind(0, database, true)) : OdString();
}

// Worked out from the current root on each call and never stored, so it follows the project when
// the folder moves.
OdString kvnDbIfcProjectInstance::getAbsoluteFilepath() const
{
  OdDbDatabase* pDb = database();
  if (!pDb)
    return OdString();
  return OdString::fromQString(pathBelow(projectRoot(pDb).toQString(), m_filePath.toQString()));
}

OdSmartPtr<OdDAI::Model> kvnDbIfcProjectInstance::getIfcModel() const
{
  assertReadEnabled();
  return OdSmartPtr<OdDAI::Model>(m_model);
}

std::shared_ptr<kvn::ifc::model::RepresentationTree> kvnDbIfcProjectInstance::getRepresentationTree() const
{
  assertReadEnabled();
  return m_representationTree;
}

// The map from instances to nodes is not touched here. getNode and the selection methods keep
// using the nodes of the last build, so the tree set should be the one that came with that map.
void kvnDbIfcProjectInstance::setRepresentationTree(std::shared_ptr<kvn::ifc::model::RepresentationTree> tree)
{
  m_representationTree = std::move(tree);
}

std::shared_ptr<kvn::ifc::model::RepresentationTree> kvnDbIfcProjectInstance::getTypesTree() const
{
  assertReadEnabled();
  return m_typesTree;
}

OdDAIObjectId kvnDbIfcProjectInstance::getEntityId(const OdDAI::CompressedGUID& guid) const
{
  return m_ifcFile.isNull() ? OdDAIObjectId() : m_ifcFile->getEntityId(guid);
}

// Records the pair in both directions. Each map replaces its own key alone: after (a, x) and then
// (a, y), a leads to y while x and y both lead back to a. The two maps are therefore filed and
// carried over separately.
void kvnDbIfcProjectInstance::addMapItem(OdDbStub* daiId, OdDbStub* entity)
{
  assertWriteEnabled();
  if (!daiId || !entity)
    return;
  m_entityByDaiId[daiId] = entity;
  m_daiIdByEntity[entity] = daiId;
}

OdDAIObjectId kvnDbIfcProjectInstance::getDaiIdFrom(OdDbStub* entity) const
{
  // A null entity is treated as one that is not in the map, and both give a null id.
  const auto found = entity ? m_daiIdByEntity.find(entity) : m_daiIdByEntity.end();
  return found == m_daiIdByEntity.end() ? OdDAIObjectId() : OdDAIObjectId(found->second);
}

bool kvnDbIfcProjectInstance::isRepresentationMember(OdDbStub* entity) const
{
  return entity && m_daiIdByEntity.count(entity) != 0;
}

std::shared_ptr<kvn::ifc::model::RepresentationNode> kvnDbIfcProjectInstance::getNode(const OdDAIObjectId& id) const
{
  const auto found = m_nodeByDaiId.find(id.getNested());
  return found == m_nodeByDaiId.end() ? nullptr : found->second;
}

// Gives one pair for each id in the order given, with a null second part where the id has no node,
// so the caller can match the result by position.
std::vector<std::pair<OdDbStub*, OdDbStub*>>
kvnDbIfcProjectInstance::getDAIObjAndReprInstIds(const OdArray<OdDAIObjectId>& ids) const
{
  std::vector<std::pair<OdDbStub*, OdDbStub*>> out;
  for (const OdDAIObjectId& id : ids)
  {
    const std::shared_ptr<kvn::ifc::model::RepresentationNode> node = getNode(id);
    out.emplace_back(id.getNested(), node ? static_cast<OdDbStub*>(node->getReprInstId()) : nullptr);
  }
  return out;
}

unsigned int kvnDbIfcProjectInstance::countOf(const OdAnsiString& typeName) const
{
  return m_model ? unsigned(m_model->getEntityExtent(typeName.c_str()).size()) : 0u;
}

// Compares addresses, not contents: a node of an earlier tree is no member, even when it stands
// for the same instance.
bool kvnDbIfcProjectInstance::isMember(const kvnIBimRepresentationNode* node) const
{
  const std::shared_ptr<kvnIBimRepresentationNode> root = m_representationTree ? m_representationTree->getRoot() : nullptr;
  if (!node || !root)
    return false;
  bool found = false;
  // The walk has to stop at the match, because found is written again at each visit and the next
  // node would set it back to false.
  root->breakableTraverse([&](kvnIBimRepresentationNode* visited, bool& stop) { stop = found = visited == node; });
  return found;
}

bool kvnDbIfcProjectInstance::isMember(const std::shared_ptr<kvn::ifc::model::RepresentationNode>& node) const
{
  return isMember(static_cast<const kvnIBimRepresentationNode*>(node.get()));
}

// Enters a node for an entity that the drawing has but the IFC file does not. An entity can have
// one such node; a second is refused and the first stays.
bool kvnDbIfcProjectInstance::addNodeWithDwgIdButNoDaiId(const std::shared_ptr<kvnIBimRepresentationNode>& node)
{
  OdDbStub* entity = node ? static_cast<OdDbStub*>(node->getReprInstId()) : nullptr;
  if (!entity || !m_nodesWithDwgIdButNoDaiId.emplace(entity, node).second)
    return false;
  // The "Only" configuration lists what belongs to this project, so the new entity joins it and
  // stays visible when that configuration is applied. When there is no such configuration the name
  // is empty and finds nothing, because empty names are not saved.
  const auto only = m_visibleConfIds.find(getVisibilityNameOnly());
  if (only != m_visibleConfIds.end() && only->second.first)
    only->second.first->insert(entity);
  return true;
}

std::shared_ptr<kvnIBimRepresentationNode> kvnDbIfcProjectInstance::getNodeWithDwgIdButNoDaiId(OdDbStub* entity) const
{
  const auto found = m_nodesWithDwgIdButNoDaiId.find(entity);
  return found == m_nodesWithDwgIdButNoDaiId.end() ? nullptr : found->second;
}

// Stricter than hasBuildingProxyNode: an entity that has been erased no longer counts here,
// although its entry may still be in the map.
bool kvnDbIfcProjectInstance::isAddedDwgIdButNoDaiId(const OdDbObjectId& entity) const
{
  return !entity.isNull() && !entity.isErased() && m_nodesWithDwgIdButNoDaiId.count(entity) != 0;
}

// The reverse of addNodeWithDwgIdButNoDaiId: the entity leaves the map and the set of the "Only"
// configuration together, so the two stay in step.
bool kvnDbIfcProjectInstance::removeNodeWithDwgIdButNoDaiId(OdDbStub* entity)
{
  const OdDbObjectId id(entity);
  if (id.isNull() || id.isErased() || !m_nodesWithDwgIdButNoDaiId.erase(entity))
    return false;
  const auto only = m_visibleConfIds.find(getVisibilityNameOnly());
  if (only != m_visibleConfIds.end() && only->second.first)
    only->second.first->erase(entity);
  return true;
}

bool kvnDbIfcProjectInstance::hasRepresentationTree() const
{
  return m_representationTree && m_representationTree->getRoot();
}

// Moves the nodes of the drawing's own entities from the present tree to the new one. It reads the
// old site from m_representationTree, so it has to run before that member is replaced.
void kvnDbIfcProjectInstance::carryDrawingEntityNodes(kvn::ifc::model::RepresentationTree& tree)
{
  // The drawing's own entities hang under the new site in their order;
  // without a site they are entered again when the tree has one.
  const kvnIBimRepresentationNode::Ptr site = tree.getFirstSiteNode();
  const kvnIBimRepresentationNode::Ptr oldSite =
    m_representationTree ? m_representationTree->getFirstSiteNode() : nullptr;
  if (!site)
  {
    m_nodesWithDwgIdButNoDaiId.clear();
    return;
  }
  // Entities moved so far. It keeps an entity listed twice from being added twice, and afterwards
  // tells which map entries still have a place in a tree.
  std::unordered_set<OdDbStub*> carried;
  if (oldSite)
    for (const kvnIBimRepresentationNode::Ptr& child : oldSite->getChildren())
    {
      OdDbStub* entity = child ? static_cast<OdDbStub*>(child->getReprInstId()) : nullptr;
      const auto found = entity ? m_nodesWithDwgIdButNoDaiId.find(entity) : m_nodesWithDwgIdButNoDaiId.end();
      // The child must be the very node the map holds for its entity; IFC nodes and stray copies
      // below the old site are passed over.
      if (found == m_nodesWithDwgIdButNoDaiId.end() || found->second != child || !carried.insert(entity).second)
        continue;
      child->setParent(site);
      site->appendChild(child, false);
    }
  // Entries whose node was not found below the old site are dropped, so that the map names no node
  // outside the new tree. erase returns the next position, which keeps the loop valid.
  for (auto it = m_nodesWithDwgIdButNoDaiId.begin(); it != m_nodesWithDwgIdButNoDaiId.end();)
    it = carried.count(it->first) ? std::next(it) : m_nodesWithDwgIdButNoDaiId.erase(it);
}

bool kvnDbIfcProjectInstance::hasBuildingProxyNode(const OdDbObjectId& entity) const
{
  return !entity.isNull() && m_nodesWithDwgIdButNoDaiId.count(entity) != 0;
}

OdResult kvnDbIfcProjectInstance::appendBuildingProxyNode(const OdDbObjectId& entity, const OdString& name,
                                                          const OdString& type,
                                                          const std::vector<kvn::ifc::PartNode>& parts)
{
  const kvnIBimRepresentationNode::Ptr site = m_representationTree ? m_representationTree->getFirstSiteNode() : nullptr;
  if (!site)
    return eNullPtr;
  // Makes the node of the whole and those of its parts alike. They all carry the same entity, and
  // a part is told apart by the sub-entity id set on it below.
  auto productNode = [&](const OdString& nodeName, const OdString& nodeType, const kvnIBimRepresentationNode::Ptr& parent) {
    const NodePtr node = kvn::ifc::model::RepresentationNode::create();
    node->setDataType(kvnIBimRepresentationNode::Product);
    node->setReprInstId(entity, false);
    node->setName(nodeName);
    node->setType(nodeType);
    node->setIfcProjectInstanceId(objectId());
    node->setParent(parent);
    return node;
  };
  // The parts are hung below the node before it is registered or shown, so whoever is told of the
  // node finds it complete.
  const NodePtr node = productNode(name, type, site);
  std::vector<NodePtr> children;
  for (const kvn::ifc::PartNode& part : parts)
  {
    children.push_back(productNode(part.name, part.type, node));
    children.back()->setSubEntityId(part.subentId);
    node->appendChild(children.back(), false);
  }
  // Registering comes before the site is touched: an entity that already has a node gives
  // eInvalidKey and leaves the tree as it was.
  if (!addNodeWithDwgIdButNoDaiId(node))
    return eInvalidKey;
  site->appendChild(node, false);
  IkvnBimModule* bim = getBimModule();
  // The node is in the tree and the map by now; this result says that there was no module to tell
  // about it.
  if (!bim)
    return eNullPtr;
  // Row by row, each the last child of its parent: the tree's index cache grows without a rebuild.
  OdResult res = bim->projectTreeModelChanged(site, node);
  // A failed row does not stop the rest. The first error is the one returned.
  for (const NodePtr& child : children)
  {
    const OdResult next = bim->projectTreeModelChanged(node, child);
    if (res == eOk)
      res = next;
  }
  return res;
}

OdResult kvnDbIfcProjectInstance::removeBuildingProxyNode(const OdDbObjectId& entity)
{
  const kvnIBimRepresentationNode::Ptr site = m_representationTree ? m_representationTree->getFirstSiteNode() : nullptr;
  if (!site)
    return eNullPtr;
  const kvnIBimRepresentationNode::Children& children = site->getChildren();
  const auto found = std::find_if(children.begin(), children.end(),
                                  [&](const kvnIBimRepresentationNode::Ptr& child) { return child && child->getReprInstId() == entity; });
  if (found == children.end())
    return eDictEntryNotAdded;
  // A copy of the pointer and not a reference into the site's list, since the node has to outlive
  // its removal from that list.
  const kvnIBimRepresentationNode::Ptr child = *found;
  IkvnBimModule* bim = getBimModule();
  bool ran = false;
  // The removal itself, handed to the module so that it can run it in the course of taking the
  // rows out of its model. The flag ran tells afterwards whether it did.
  auto step = [this, bim, site, child, &ran]() {
    ran = true;
    if (bim)
      bim->resetIfcDataTree();
    const kvnIBimRepresentationNode::Children& now = site->getChildren();
    // The place is looked up again, because the one found earlier may no longer hold by the time
    // the module runs this step.
    const auto at = std::find(now.begin(), now.end(), child);
    if (at != now.end())
      site->eraseChild(at);
    // The map entry goes together with the node; otherwise the entity would count as added and
    // could not be given a new node.
    removeNodeWithDwgIdButNoDaiId(child->getReprInstId());
  };
  if (bim)
    bim->removeFromProjectTreeModel(child, step);
  // A module without a project tree model has no rows to remove: the node goes all the same.
  if (!ran)
    step();
  return eOk;
}

namespace
{
// Asked before an id is opened: ids in the maps and nodes can outlast the instance they name.
bool isLiveDai(const OdDAIObjectId& id) { return id.isValid() && !id.isErased(); }

OdAnsiString typeNameOf(const OdDAIObjectId& id)
{
  // An id that can't be opened gives an empty type name, which matches no name in the callers'
  // lists unless one of them is empty.
  const OdDAI::ApplicationInstancePtr instance = isLiveDai(id) ? id.openObject() : nullptr;
  return instance.isNull() ? OdAnsiString() : instance->typeName();
}

bool contains(const OdArray<OdAnsiString>& names, const OdAnsiString& name)
{
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A single reference or a set of them, as the schemas declare the inverse.
OdDAIObjectIds idsOf(const OdRxValue& value)
{
  // A single reference is tried first and becomes a list of one. Otherwise the value is read as a
  // set, which may turn out empty.
  const OdDAIObjectId one = kvn::ifc::referencedId(value);
  return one.isNull() ? kvn::ifc::referencedIds(value) : OdDAIObjectIds{one};
}

OdString nameOfInstance(const OdDAI::ApplicationInstance* instance)
{
  OdString name;
  // An attribute that is not set is never read; the name then stays empty and callers can test for
  // that.
  if (instance && instance->testAttr("name"))
    instance->getAttr("name").toString(name);
  return name;
}
} // namespace

// IFC 4.3 renamed the class. The name is passed to isKindOf, so it has to be the one the loaded
// schema knows.
const char* kvnDbIfcProjectInstance::buildingElementKind(kvn::ifc::Version version)
{
  return version == kvn::ifc::kIfc4x3 ? "IfcBuiltElement" : "IfcBuildingElement";
}

// Does the work for both public forms. The instances given in ids are left out, and so are those
// whose type is named in types.
OdArray<OdDAIObjectId> kvnDbIfcProjectInstance::selectedItems(const OdArray<OdAnsiString>& types,
                                                              const OdArray<OdDAIObjectId>& ids, bool leavesOnly) const
{
  assertReadEnabled();
  OdArray<OdDAIObjectId> out;
  // Copied into a set so that each node costs one lookup and not a search through the whole list.
  const std::unordered_set<OdDbStub*> excluded(ids.begin(), ids.end());
  for (const auto& entry : m_nodeByDaiId)
  {
    const OdDAIObjectId id(entry.first);
    const NodePtr& node = entry.second;
    // Unchecked alone counts as not selected, so a partly checked node, one with some of its
    // children selected, is included.
    if (!isLiveDai(id) || !node || node->isSelected() == Qt::Unchecked || excluded.count(entry.first))
      continue;
    // Type names are compared as a whole, without subtypes: excluding a class does not exclude
    // those derived from it. With leavesOnly a node that has children is left out whatever its
    // type.
    if ((leavesOnly && node->getChildrenCount() != 0) || contains(types, typeNameOf(id)))
      continue;
    out.append(id);
  }
  return out;
}

OdArray<OdDAIObjectId> kvnDbIfcProjectInstance::getSelectedItemsExcluding(const OdArray<OdAnsiString>& types,
                                                                          const OdArray<OdDAIObjectId>& ids) const
{
  return selectedItems(types, ids, false);
}

OdArray<OdDAIObjectId> kvnDbIfcProjectInstance::getSelectedLeafItemsExcluding(const OdArray<OdAnsiString>& types,
                                                                              const OdArray<OdDAIObjectId>& ids) const
{
  return selectedItems(types, ids, true);
}

// A part selected alone widens to the whole building element it belongs to:
// the highest unselected building element above it, and everything below that.
OdArray<OdDAIObjectId> kvnDbIfcProjectInstance::addBuildingElementParentsAndSiblings(OdArray<OdDAIObjectId>& ids)
{
  assertReadEnabled();
  OdArray<OdDAIObjectId> added;
  if (!m_model)
    return added;
  // The class name depends on the schema of the loaded model, so it is worked out here once for
  // all the nodes.
  const char* kind = buildingElementKind(versionOfSchema(m_model->underlyingSchemaName()));
  // The parent, past a group node (one without an instance).
  auto effectiveParent = [](const kvnIBimRepresentationNode::Ptr& node) {
    // One group node is stepped over, so a product below a grouping row still finds the element
    // above that row.
    kvnIBimRepresentationNode::Ptr parent = node ? node->getParent() : nullptr;
    if (parent && parent->getDAIObjId().isNull())
      parent = parent->getParent();
    return parent;
  };
  // A node that is already selected does not qualify. That ends the climb, and it also means that
  // nothing is left to widen there.
  auto qualifies = [kind](const kvnIBimRepresentationNode::Ptr& node) {
    if (!node || !isLiveDai(node->getDAIObjId()) || node->isSelected() != Qt::Unchecked)
      return false;
    const OdDAI::ApplicationInstancePtr instance = node->getDAIObjId().openObject();
    return !instance.isNull() && instance->isKindOf(kind);
  };
  // Holds what ids already contains, so that an instance reached from two parts is added once.
  std::unordered_set<OdDbStub*> present(ids.begin(), ids.end());
  // The list grows inside the loop. Only the ids that were passed in are starting points, not
  // those added on the way.
  const unsigned int given = ids.size();
  // More steps than a proper tree can need, so a chain of parents that runs in a circle still
  // comes to an end.
  const size_t maxDepth = m_nodeByDaiId.size() + 2;
  for (unsigned int i = 0; i < given; ++i)
  {
    const NodePtr node = getNode(ids[i]);
    if (!node)
      continue;
    kvnIBimRepresentationNode::Ptr top = effectiveParent(node);
    if (!qualifies(top))
      continue;
    size_t depth = 0;
    // Climbs as long as the next parent qualifies. For a part below a stair below an assembly,
    // both unselected building elements, top goes from the stair to the assembly; if the assembly
    // is already selected it stays at the stair.
    for (kvnIBimRepresentationNode::Ptr next = effectiveParent(top); qualifies(next) && ++depth < maxDepth;
         next = effectiveParent(next))
      top = next;
    // Selects the whole branch under top. Another part of the same element in ids then finds its
    // parent selected and is done at once.
    top->traverse([&](kvnIBimRepresentationNode* visited) {
      visited->setSelected(Qt::Checked);
      const OdDAIObjectId id = visited->getDAIObjId();
      if (isLiveDai(id) && present.insert(id.getNested()).second)
      {
        ids.append(id);
        added.append(id);
      }
    });
  }
  return added;
}

// Gives one path per id in the same order, from the top of the tree down to the instance itself.
OdArray<OdArray<OdDAIObjectId>> kvnDbIfcProjectInstance::getPathIds(const OdArray<OdDAIObjectId>& ids,
                                                                    const OdArray<OdAnsiString>& stopTypes) const
{
  OdArray<OdArray<OdDAIObjectId>> paths;
  const size_t maxDepth = m_nodeByDaiId.size() + 2;
  for (const OdDAIObjectId& id : ids)
  {
    const NodePtr node = isLiveDai(id) ? getNode(id) : nullptr;
    // One id that is dead or has no node empties the whole answer, so a result that is not empty
    // matches ids place by place.
    if (!node)
      return OdArray<OdArray<OdDAIObjectId>>();
    // Collected from the instance upwards and turned round at the end.
    std::vector<OdDAIObjectId> upwards{id};
    size_t depth = 0;
    for (kvnIBimRepresentationNode::Ptr at = node->getParent(); at && ++depth < maxDepth; at = at->getParent())
    {
      const OdDAIObjectId above = at->getDAIObjId();
      // Rows that only group others have no instance; they are stepped over and do not end the
      // path.
      if (!above.isValid())
        continue;
      // The path ends below the first ancestor of a stop type, and that ancestor is not part of
      // it.
      if (contains(stopTypes, typeNameOf(above)))
        break;
      upwards.push_back(above);
    }
    OdArray<OdDAIObjectId> path;
    path.reserve(unsigned(upwards.size()));
    // A wall, its storey and the building, gathered in that order, come out as building, storey,
    // wall.
    for (auto it = upwards.rbegin(); it != upwards.rend(); ++it)
      path.append(*it);
    paths.append(path);
  }
  return paths;
}

std::vector<std::pair<OdString, OdDbStub*>> kvnDbIfcProjectInstance::getGroups() const
{
  std::vector<std::pair<OdString, OdDbStub*>> out;
  if (!m_model)
    return out;
  for (const OdDAIObjectId& id : m_model->getEntityExtent("ifcgroup"))
  {
    const OdDAI::ApplicationInstancePtr group = isLiveDai(id) ? id.openObject() : nullptr;
    const OdString name = nameOfInstance(group.get());
    // Groups without a name are left out, since the name is what the result offers to choose from.
    // Two groups of the same name both appear, told apart by their ids.
    if (!name.isEmpty())
      out.emplace_back(name, id.getNested());
  }
  return out;
}

// Gathers the members over all the relations of the group. Something that is no group, or a dead
// id, gives an empty list.
OdArray<OdDAIObjectId> kvnDbIfcProjectInstance::getGroupObjIds(const OdDAIObjectId& groupId) const
{
  OdArray<OdDAIObjectId> members;
  const OdDAI::ApplicationInstancePtr group = isLiveDai(groupId) ? groupId.openObject() : nullptr;
  if (group.isNull() || !group->isKindOf("IfcGroup"))
    return members;
  for (const OdDAIObjectId& relationId : idsOf(group->getInverseAttr("isgroupedby")))
  {
    const OdDAI::ApplicationInstancePtr relation = isLiveDai(relationId) ? relationId.openObject() : nullptr;
    // A relation that can't be read makes the whole answer empty; a part of the members is never
    // given as if it were all of them.
    if (relation.isNull() || !relation->testAttr("relatedobjects"))
      return OdArray<OdDAIObjectId>();
    members.append(kvn::ifc::referencedIds(relation->getAttr("relatedobjects")));
  }
  return members;
}

std::vector<std::pair<OdString, OdDbStub*>> kvnDbIfcProjectInstance::getGroupsWithEntitiesWithRepresentation() const
{
  std::vector<std::pair<OdString, OdDbStub*>> out;
  if (!m_model)
    return out;
  for (const OdDAIObjectId& id : m_model->getEntityExtent("ifcgroup"))
  {
    for (const OdDAIObjectId& member : getGroupObjIds(id))
    {
      const OdDAI::ApplicationInstancePtr instance = isLiveDai(member) ? member.openObject() : nullptr;
      // A member counts when it has a representation and an entity is linked to it. Having a shape
      // in the file is not enough.
      if (instance.isNull() || !instance->testAttr("representation") || !m_entityByDaiId.count(member.getNested()))
        continue;
      const OdString name = nameOfInstance(id.openObject().get());
      if (!name.isEmpty())
        out.emplace_back(name, id.getNested());
      // One such member is enough. Without the break the group would be listed once for each of
      // its drawn members.
      break;
    }
  }
  return out;
}

// Gives the stored set itself and not a copy, so later changes to the configuration show in it.
// Null means that there is no configuration of that name.
std::shared_ptr<const kvnDbIfcProjectInstance::IdSet> kvnDbIfcProjectInstance::getVisibility(const std::wstring& name) const
{
  const auto found = m_visibleConfIds.find(name);
  return found == m_visibleConfIds.end() ? nullptr : found->second.first;
}

// Appends to names without clearing it first.
void kvnDbIfcProjectInstance::getVisibilityConfNames(std::vector<std::wstring>& names) const
{
  for (const auto& conf : m_visibleConfIds)
    names.push_back(conf.first);
}

// Returns a reference to the key inside the map, so it is good until that configuration is deleted
// or the configurations are replaced.
const std::wstring& kvnDbIfcProjectInstance::getVisibilityNameOnly() const
{
  // Something to refer to when there is no such configuration; it has to outlive the call because
  // a reference is returned.
  static const std::wstring none;
  for (const auto& conf : m_visibleConfIds)
    if (conf.first.compare(0, 5, L"Only ") == 0)
      return conf.first;
  // Named in another language: the one locked configuration, which the module makes for it.
  for (const auto& conf : m_visibleConfIds)
    if (conf.second.second)
      return conf.first;
  return none;
}

// A locked configuration stays, and so does an empty or unknown name's answer of false.
bool kvnDbIfcProjectInstance::deleteVisibilityConf(const std::wstring& name)
{
  const auto found = name.empty() ? m_visibleConfIds.end() : m_visibleConfIds.find(name);
  if (found == m_visibleConfIds.end() || found->second.second)
    return false;
  m_visibleConfIds.erase(found);
  return true;
}

namespace
{
typedef std::shared_ptr<kvnIBimRepresentationNode> TreeNodePtr;

// Every node below the root once, depth first with an explicit stack.
template <class F> void walkOnce(const TreeNodePtr& root, F&& visit)
{
  if (!root)
    return;
  std::vector<kvnIBimRepresentationNode*> stack{root.get()};
  // Nodes are marked when they are pushed and not when they are visited, so a node reached by two
  // ways is on the stack once and a circle can't keep the walk going.
  std::unordered_set<kvnIBimRepresentationNode*> seen{root.get()};
  while (!stack.empty())
  {
    kvnIBimRepresentationNode* node = stack.back();
    stack.pop_back();
    visit(node);
    for (const TreeNodePtr& child : node->getChildren())
      if (child && seen.insert(child.get()).second)
        stack.push_back(child.get());
  }
}

bool isLiveId(const OdDbObjectId& id) { return !id.isNull() && !id.isErased(); }

OdDbEntityPtr openEntity(const OdDbObjectId& id)
{
  OdDbObjectPtr object = id.openObject();
  OdDbEntityPtr entity = OdDbEntity::cast(object);
  // A null id and an object that is no entity end in the same exception. Callers that may hold
  // dead ids ask isLiveId first.
  if (entity.isNull())
    throw OdError_NotThatKindOfClass(object.isNull() ? nullptr : object->isA(), OdDbEntity::desc());
  return entity;
}

void showEntity(const OdDbObjectId& id, bool visible)
{
  OdDbEntityPtr entity = openEntity(id);
  const OdDb::Visibility wanted = visible ? OdDb::kVisible : OdDb::kInvisible;
  // The entity is opened for reading and raised to writing when the state really changes, so one
  // that is already right is not modified.
  if (entity->visibility() == wanted)
    return;
  entity->upgradeOpen();
  entity->setVisibility(wanted, true);
}
} // namespace

// The entities known without a tree: those linked to the loaded model and those whose links still
// wait for it. Ids of erased entities can be among them, so the callers test each one.
std::vector<OdDbObjectId> kvnDbIfcProjectInstance::mappedEntities() const
{
  std::vector<OdDbObjectId> out;
  for (const auto& entry : m_daiIdByEntity)
    out.emplace_back(entry.first);
  for (const FiledLink& link : m_unresolvedDaiIds)
    out.push_back(link.entity);
  return out;
}

bool kvnDbIfcProjectInstance::saveCurrentVisibilityAs(const std::wstring& name, bool locked)
{
  const auto found = name.empty() ? m_visibleConfIds.end() : m_visibleConfIds.find(name);
  // A locked configuration can't be saved over. An unlocked one of the same name is replaced.
  if (name.empty() || (found != m_visibleConfIds.end() && found->second.second))
    return false;
  // A new set for each saving, so a set handed out earlier under this name keeps its contents.
  auto ids = std::make_shared<IdSet>();
  auto collect = [&](const OdDbObjectId& id) {
    // What is saved is the state of the entities in the drawing, not the check marks of the nodes.
    if (isLiveId(id) && openEntity(id)->visibility() == OdDb::kVisible)
      ids->insert(id);
  };
  // Before a tree is built, the entities the links name.
  if (const TreeNodePtr root = m_representationTree ? m_representationTree->getRoot() : nullptr)
    walkOnce(root, [&](kvnIBimRepresentationNode* node) { collect(node->getReprInstId()); });
  else
    for (const OdDbObjectId& id : mappedEntities())
      collect(id);
  m_visibleConfIds[name] = Configuration(ids, locked);
  return true;
}

// One post-order walk: a node with an entity is set to the set's state; a
// node above a changed one then takes the state its children share, each
// once, children before parents. Every entity is opened once.
void kvnDbIfcProjectInstance::setVisibility(std::shared_ptr<const IdSet> ids, bool)
{
  // Without a tree there are no parents to settle, so the entities named by the links are set one
  // after the other.
  const TreeNodePtr root = m_representationTree ? m_representationTree->getRoot() : nullptr;
  // A null set asks for nothing to be visible, just as an empty one does.
  auto wanted = [&](const OdDbObjectId& id) { return ids && ids->count(id) != 0; };
  if (!root)
  {
    for (const OdDbObjectId& id : mappedEntities())
      if (isLiveId(id))
        showEntity(id, wanted(id));
    return;
  }
  // A node's children so far: whether one changed, and the state they share.
  struct Frame
  {
    kvnIBimRepresentationNode* node;
    // The next child to go down to. A node stays on the stack until this reaches the end of its
    // children, which puts children before parents without recursion.
    size_t next = 0;
    bool changed = false;
    bool any = false;
    bool mixed = false;
    Qt::CheckState first = Qt::Unchecked;
    // Adds one child to the summary. After Checked and then Unchecked, first is Checked and mixed
    // is true; mixed stays set from then on.
    void take(Qt::CheckState state, bool childChanged)
    {
      changed |= childChanged;
      // Must be worked out before any is set, or the first child would be compared with the start
      // value of first.
      mixed |= any && state != first;
      if (!any)
        first = state;
      any = true;
    }
  };
  std::unordered_set<kvnIBimRepresentationNode*> seen;
  seen.reserve(m_nodeByDaiId.size() * 2 + 16);
  seen.insert(root.get());
  std::vector<Frame> stack{Frame{root.get()}};
  while (!stack.empty())
  {
    // A reference into the vector: a push_back can move the frames, so top is not used again after
    // a child has been pushed.
    Frame& top = stack.back();
    const kvnIBimRepresentationNode::Children& children = top.node->getChildren();
    if (top.next < children.size())
    {
      kvnIBimRepresentationNode* child = children[top.next++].get();
      // A child met for the first time gets its own frame. One that was met before is counted with
      // the state it has and as unchanged, so it isn't worked on twice.
      if (child && seen.insert(child).second)
        stack.push_back(Frame{child});
      else if (child)
        top.take(child->isVisible(), false);
      continue;
    }
    // A copy, because the frame itself goes with the pop and its summary is still needed.
    const Frame done = top;
    stack.pop_back();
    kvnIBimRepresentationNode* node = done.node;
    const OdDbObjectId id = node->getReprInstId();
    // A change further down counts as a change here, so the news travels up through nodes that did
    // not change themselves.
    bool changed = done.changed;
    Qt::CheckState state;
    if (isLiveId(id))
    {
      OdDbEntityPtr entity = openEntity(id);
      const bool show = wanted(id);
      if (show != (entity->visibility() == OdDb::kVisible))
      {
        entity->upgradeOpen();
        entity->setVisibility(show ? OdDb::kVisible : OdDb::kInvisible, true);
        changed = true;
      }
      state = show ? Qt::Checked : Qt::Unchecked;
      // An entity above changed children follows them and not the set. If the set does not name it
      // but a child has become visible, shared is Checked and the entity is shown again.
      if (done.changed && done.any)
      {
        const Qt::CheckState shared = done.mixed ? Qt::PartiallyChecked : done.first;
        if ((shared != Qt::Unchecked) != show)
        {
          // The step above may already have raised the entity to writing, and that is not asked
          // for a second time.
          if (!entity->isWriteEnabled())
            entity->upgradeOpen();
          entity->setVisibility(shared != Qt::Unchecked ? OdDb::kVisible : OdDb::kInvisible, true);
        }
        // An entity is either shown or hidden, so a mixture below counts as visible for the node
        // that has one.
        state = shared != Qt::Unchecked ? Qt::Checked : Qt::Unchecked;
      }
    }
    else if (done.changed && done.any)
    {
      state = done.mixed ? Qt::PartiallyChecked : done.first;
      // A node without an entity keeps its state itself, and can be partly checked. It is written
      // when the state differs.
      if (node->isVisible() != state)
        node->setVisible(state);
    }
    else
      state = node->isVisible();
    // The result goes into the parent's summary. The stack is empty once the root is done.
    if (!stack.empty())
      stack.back().take(state, changed);
  }
}

// With viaNodes the nodes alone are told and what follows is left to them; without it the entities
// are set here too. When there is no tree the flag makes no difference, because the links are all
// there is to go by.
void kvnDbIfcProjectInstance::setAllVisibility(bool visible, bool viaNodes)
{
  const TreeNodePtr root = m_representationTree ? m_representationTree->getRoot() : nullptr;
  if (!root)
  {
    for (const OdDbObjectId& id : mappedEntities())
      if (isLiveId(id))
        showEntity(id, visible);
    return;
  }
  walkOnce(root, [&](kvnIBimRepresentationNode* node) {
    node->setVisible(visible ? Qt::Checked : Qt::Unchecked);
    if (!viaNodes && isLiveId(node->getReprInstId()))
      showEntity(node->getReprInstId(), visible);
  });
}

void kvnDbIfcProjectInstance::setAllVisible(bool viaNodes) { setAllVisibility(true, viaNodes); }
void kvnDbIfcProjectInstance::setAllInvisible(bool viaNodes) { setAllVisibility(false, viaNodes); }

// Partly visible nodes are included. The type has to match as a whole name, so subtypes are not
// found.
OdArray<OdDAIObjectId> kvnDbIfcProjectInstance::getVisibleDAIObjectIdsOf(const OdAnsiString& typeName) const
{
  assertReadEnabled();
  OdArray<OdDAIObjectId> out;
  for (const auto& entry : m_nodeByDaiId)
  {
    const OdDAIObjectId id(entry.first);
    if (!id.isValid() || id.isErased() || entry.second->isVisible() == Qt::Unchecked)
      continue;
    const OdDAI::ApplicationInstancePtr instance = id.openObject();
    if (!instance.isNull() && instance->typeName() == typeName)
      out.append(id);
  }
  return out;
}

void kvnDbIfcProjectInstance::deselectAll()
{
  if (const std::shared_ptr<kvnIBimRepresentationNode> root = m_representationTree ? m_representationTree->getRoot() : nullptr)
    root->traverse([](kvnIBimRepresentationNode* node) { node->setSelected(Qt::Unchecked); });
}

std::shared_ptr<kvn::ifc::model::RepresentationTree>
kvnDbIfcProjectInstance::buildTreeAside(OdIfcFile* file, OdDAI::Model* model, bool selectContexts, bool withUnits,
                                        kvn::ifc::project::NodeMap& nodes, std::vector<NodePtr>* inOrder) const
{
  // Everything the builder needs goes in through source, and the result goes into the tree and
  // nodes given. No member changes, so a caller can drop the result if a later step fails.
  kvn::ifc::project::SpatialTreeSource source;
  source.file = file;
  source.model = model;
  source.uuid = m_uuid;
  source.projectInstanceId = objectId();
  auto tree = std::make_shared<kvn::ifc::model::RepresentationTree>();
  kvn::ifc::project::buildSpatialTree(source, *tree, nodes, selectContexts, withUnits, inOrder);
  return tree;
}

std::shared_ptr<kvn::ifc::model::RepresentationTree>
kvnDbIfcProjectInstance::buildSpatialStructure(bool selectContexts, bool withUnits)
{
  // Replaces the node map but leaves the representation tree alone. The new tree is returned, and
  // until it is set the map and the current tree belong to different builds.
  kvn::ifc::project::NodeMap nodes;
  auto tree = buildTreeAside(m_ifcFile.get(), m_model, selectContexts, withUnits, nodes, nullptr);
  m_nodeByDaiId.swap(nodes);
  return tree;
}

double kvnDbIfcProjectInstance::getLengthScale() const
{
  return kvn::ifc::project::lengthScaleOf(m_representationTree.get());
}

// The spatial tree with units, every node's sets, material, relations and
// type object, and the model's elements below the project node.
std::shared_ptr<kvn::ifc::model::RepresentationTree>
kvnDbIfcProjectInstance::buildExportTree(OdIfcFile* file, OdDAI::Model* model, bool selectContexts,
                                         kvn::ifc::project::NodeMap& nodes, std::vector<NodePtr>& inOrder) const
{
  // The tree comes with units here, and inOrder lists its nodes in the order they were made, which
  // the loop needs to fill each one.
  auto tree = buildTreeAside(file, model, selectContexts, true, nodes, &inOrder);
  for (const NodePtr& node : inOrder)
  {
    kvn::ifc::collectTypedBy(node, true);
    kvn::ifc::collectPSetsAndQSets(node, true);
    kvn::ifc::collectMaterial(node, true);
    kvn::ifc::collectInverses(node, true);
  }
  const kvnIBimRepresentationNode::Ptr root = tree->getRoot();
  // The project is the root's first child. The cast gives null without a root or with another kind
  // of node, and the model's elements are then left out.
  const auto project =
    std::dynamic_pointer_cast<kvn::ifc::model::RepresentationNode>(root ? root->getChild(0) : nullptr);
  if (project)
    kvn::ifc::collectModelElements(OdSmartPtr<OdDAI::Model>(model), project, false, nullptr, nullptr);
  return tree;
}

std::shared_ptr<kvn::ifc::model::RepresentationTree> kvnDbIfcProjectInstance::getTreeForPRC(bool recreate,
                                                                                           OdDbDatabase* pDb)
{
  if (!pDb)
    throw OdError(eNullPtr);
  // Reading the file again needs no loaded model, so this comes before the test of m_model.
  if (recreate)
    return recreatedTreeForPRC(pDb);
  if (!m_model)
    throw OdError(eNullPtr);
  kvn::ifc::project::NodeMap nodes;
  std::vector<NodePtr> inOrder;
  auto tree = buildExportTree(m_ifcFile.get(), m_model, true, nodes, inOrder);
  // The links are put on the new nodes while they are still a local map; the swap then makes them
  // the ones getNode answers with.
  relink(nodes);
  m_nodeByDaiId.swap(nodes);
  return tree;
}

// The file read again and every product drawn anew, all aside: a failure
// leaves the file, the maps, the trees and the drawing as they were. The
// instances drawn before are erased, and the panels' tree is rebuilt over
// the new file, so that no node names an instance of the file before.
std::shared_ptr<kvn::ifc::model::RepresentationTree> kvnDbIfcProjectInstance::recreatedTreeForPRC(OdDbDatabase* pDb)
{
  // Drawing and erasing follow, so write access is asked for before the file is read.
  assertWriteEnabled();
  OdDAI::Model* read = nullptr;
  // The file stays in a local pointer, and m_ifcFile goes on holding the old one until the drawing
  // has succeeded.
  OdIfcFilePtr file = readComposedFile(pDb, read);
  OdSharedPtr<kvn::ifc::GiGeometrySimplifier> simplifier = kvn::ifc::GiGeometrySimplifier::createObject();

  kvn::ifc::project::NodeMap nodes;
  std::vector<NodePtr> inOrder;
  auto tree = buildExportTree(file.get(), read, true, nodes, inOrder);
  // From the file's length unit to the drawing's: if the file's unit scales by 0.001 and the
  // drawing has 100 units to the metre, shapes are scaled by 0.1.
  const double scale = kvn::ifc::project::lengthScaleOf(tree.get()) * kvn::ifc::project::drawingUnitsPerMetre(pDb);
  std::unordered_map<OdDbStub*, OdDbStub*> entityByDaiId, daiIdByEntity;
  // Lists the new entities so that they can be erased when a later product or step throws.
  std::vector<OdDbObjectId> made;
  LoadCounts counts;
  kvn::ifc::project::PlacementReport placements;
  try
  {
    drawNodes(file.get(), simplifier.get(), pDb, inOrder, scale, entityByDaiId, daiIdByEntity, made, counts,
              placements);
  }
  catch (...)
  {
    eraseAll(made);
    throw;
  }
  // The instances of the file before go.
  for (const auto& entry : m_daiIdByEntity)
  {
    const OdDbObjectId id(entry.first);
    if (isLiveId(id))
      if (OdDbObjectPtr entity = kvnDbIfcRepresentationInstance::cast(id.openObject(OdDb::kForWrite)))
        entity->erase();
  }
  // The file, the model and the maps are taken over before updateModelHelper runs, since without a
  // reload it builds from these members.
  m_ifcFile = file;
  m_model = read;
  m_simplifier = simplifier;
  m_fileState = kFileLoaded;
  m_loadCounts = counts;
  m_entityByDaiId.swap(entityByDaiId);
  m_daiIdByEntity.swap(daiIdByEntity);
  // Every product has just been drawn from the file, so links still waiting for a global id have
  // nothing left to wait for.
  m_unresolvedEntities.clear();
  m_unresolvedDaiIds.clear();
  // The panels' tree over the new file, then the node map of the tree returned.
  updateModelHelper(false, pDb);
  m_nodeByDaiId.swap(nodes);
  return tree;
}

std::shared_ptr<kvn::ifc::model::RepresentationTree>
kvnDbIfcProjectInstance::getTreeForDefaultPRC(std::unordered_map<std::string, OdDbStub*> entitiesByGlobalId)
{
  if (!m_model)
    throw OdError(eNullPtr);
  kvn::ifc::project::NodeMap nodes;
  std::vector<NodePtr> inOrder;
  auto tree = buildExportTree(m_ifcFile.get(), m_model, false, nodes, inOrder);
  for (const NodePtr& node : inOrder)
  {
    const OdAnsiString guid = globalIdOf(node->getDAIObjId());
    // The caller's map is keyed by global id and used in place of the links kept here. An instance
    // without a global id is treated as not found and is not looked up under an empty key.
    const auto found = guid.isEmpty() ? entitiesByGlobalId.end() : entitiesByGlobalId.find(std::string(guid.c_str()));
    if (found != entitiesByGlobalId.end())
      node->setReprInstId(OdDbObjectId(found->second), true);
  }
  // Unlike the tree from getTreeForPRC, this one also becomes the current representation tree,
  // together with its node map.
  m_representationTree = tree;
  m_nodeByDaiId.swap(nodes);
  return tree;
}

void kvnDbIfcProjectInstance::setVisibleConfIds(const Configurations& confs)
{
  // The caller may pass the object's own map back, and then there is nothing to copy.
  if (&confs != &m_visibleConfIds)
    m_visibleConfIds = confs;
}

// A filed link whose global id the model knows becomes a map entry; the
// others stay as they were filed.
void kvnDbIfcProjectInstance::resolveFiledLinks()
{
  if (m_ifcFile.isNull() || !m_model)
    return;
  // Used for both lists; daiFirst tells which of the two maps a resolved link goes into.
  auto resolve = [this](std::vector<FiledLink>& links, bool daiFirst) {
    std::vector<FiledLink> rest;
    for (FiledLink& link : links)
    {
      OdDAI::CompressedGUID guid;
      guid = link.globalId;
      // A text that is no valid GUID, such as an empty one, is not looked up and stays among the
      // unresolved links.
      const OdDAIObjectId daiId = guid.isValid() ? m_ifcFile->getEntityId(guid) : OdDAIObjectId();
      if (daiId.isNull())
      {
        rest.push_back(link);
        continue;
      }
      OdDbStub* entity = link.entity;
      // emplace keeps an entry that is already there, so a filed link never displaces one made
      // since the model was loaded.
      if (daiFirst)
        m_entityByDaiId.emplace(daiId.getNested(), entity);
      else
        m_daiIdByEntity.emplace(entity, daiId.getNested());
    }
    // Only the links that found nothing remain, so calling this again after another load tries
    // just those.
    links.swap(rest);
  };
  resolve(m_unresolvedEntities, true);
  resolve(m_unresolvedDaiIds, false);
}

// The ids of a model die with it: before another file replaces it, its
// links go back to (global id, handle) pairs and its trees are dropped.
void kvnDbIfcProjectInstance::releaseModel()
{
  std::vector<FiledLink> entities, daiIds;
  // The global ids are read from the instances, so this has to be done while the model is still
  // loaded.
  for (const auto& entry : m_entityByDaiId)
    entities.push_back({globalIdOf(entry.first), OdDbObjectId(entry.second)});
  for (const auto& entry : m_daiIdByEntity)
    daiIds.push_back({globalIdOf(entry.second), OdDbObjectId(entry.first)});
  // Links that were never resolved are added to the ones just turned back; otherwise a second load
  // would lose them.
  entities.insert(entities.end(), m_unresolvedEntities.begin(), m_unresolvedEntities.end());
  daiIds.insert(daiIds.end(), m_unresolvedDaiIds.begin(), m_unresolvedDaiIds.end());
  m_unresolvedEntities.swap(entities);
  m_unresolvedDaiIds.swap(daiIds);
  m_entityByDaiId.clear();
  m_daiIdByEntity.clear();
  m_nodeByDaiId.clear();
  m_representationTree.reset();
  m_typesTree.reset();
  // m_model is a plain pointer, so it is cleared by hand along with the file it came from.
  m_model = nullptr;
  m_ifcFile.release();
}

OdResult kvnDbIfcProjectInstance::loadIfcFile(OdDbDatabase* pDb, bool copyFirst)
{
  if (!pDb)
    return eNullPtr;
  // Done before anything can fail: after a failed load there is no old model left, but the links
  // are kept as filed pairs.
  releaseModel();
  m_ifcFile = m_services->createDatabase(OdIfcHostAppServices::kNoSchema);
  const QString source = pathBelow(projectRoot(pDb).toQString(), m_filePath.toQString());
  if (source.isEmpty())
  {
    // No root means that the project could not be found; with a root, the path itself was turned
    // down.
    m_fileState = projectRoot(pDb).isEmpty() ? kFileMissing : kFilePathRefused;
    return eInvalidInput;
  }
  QString path = source;
  // Removed with its contents when the function returns, so the copy is there for the reading
  // only.
  QTemporaryDir folder;
  if (copyFirst)
  {
    const QString name = QFileInfo(source).fileName();
    path = folder.isValid() ? folder.path() + QLatin1Char('/') + name : QString();
    if (path.isEmpty() || !QFile::copy(source, path))
    {
      // Tells a file that is there but can't be copied from one that is not there at all.
      m_fileState = QFileInfo(source).isFile() ? kFileUnreadable : kFileMissing;
      return eCopyFailed;
    }
  }
  const OdResult read = m_ifcFile->readFile(OdString::fromQString(path));
  // Whether a model came out decides about the loading and not the result of readFile, which is
  // passed on at the end for the caller to judge.
  OdDAI::ModelPtr model = m_ifcFile->getModel(OdDAI::Model::kReadOnly);
  if (model.isNull())
  {
    m_fileState = QFileInfo(source).isFile() ? kFileUnreadable : kFileMissing;
    qDebug() << "kvnDbIfcProjectInstance::loadIfcFile:" << source << "gave no model:"
             << m_ifcFile->errorMessage().toQString();
    return eNullPtr;
  }
  m_model = model.get();
  m_ifcVersion = kvnDbIfcProjectInstance::versionOfSchema(m_model->underlyingSchemaName());
  m_fileState = kFileLoaded;
  // Needs both the file and the model in place, since it returns at once without them.
  resolveFiledLinks();
  return read;
}

OdResult kvnDbIfcProjectInstance::saveAs(const OdString& path)
{
  if (m_ifcFile.isNull() || !m_model)
    return eNullPtr;
  return m_ifcFile->writeFile(path, false);
}

// The form for callers that want no exceptions: the helper throws, and this turns the error into
// false and a text in m_updateError. The text is cleared first, so after a success it is empty.
bool kvnDbIfcProjectInstance::updateModel(bool reload, OdDbDatabase* pDb)
{
  assertWriteEnabled();
  m_updateError.clear();
  try
  {
    updateModelHelper(reload, pDb);
    return true;
  }
  catch (const OdError& e)
  {
    m_updateError = e.description().toQString();
  }
  catch (const std::exception& e)
  {
    m_updateError = QString::fromUtf8(e.what());
  }
  catch (...)
  {
    m_updateError = QStringLiteral("an unknown error");
  }
  qDebug().noquote() << "kvnDbIfcProjectInstance::updateModel:" << m_filePath.toQString() << "failed:" << m_updateError;
  return false;
}

// Links the new nodes to the instances that draw them, and shows those
// again; an entry whose entity is gone or of another class is left alone.
void kvnDbIfcProjectInstance::relink(kvn::ifc::project::NodeMap& nodes)
{
  for (auto& entry : nodes)
  {
    const auto found = m_entityByDaiId.find(entry.first);
    if (found == m_entityByDaiId.end())
      continue;
    // An entity that has since been erased leaves its node without an entity; the link itself
    // stays in the map.
    const OdDbObjectId id(found->second);
    if (id.isNull() || id.isErased())
      continue;
    kvnDbIfcRepresentationInstancePtr entity = kvnDbIfcRepresentationInstance::cast(id.openObject());
    if (entity.isNull())
      continue;
    entry.second->setReprInstId(id, true);
    // An instance may have been hidden by a configuration. The new nodes do not know of that, so
    // what they are linked to is shown.
    if (entity->visibility() == OdDb::kInvisible)
    {
      entity->upgradeOpen();
      entity->setVisibility(OdDb::kVisible, true);
    }
    if (entity->isHighlighted())
      entity->highlight(false);
  }
}

OdIfcFilePtr kvnDbIfcProjectInstance::readComposedFile(OdDbDatabase* pDb, OdDAI::Model*& model)
{
  const QString source = pathBelow(projectRoot(pDb).toQString(), m_filePath.toQString());
  // A file object of its own, so that reading and composing can fail without touching the one in
  // use.
  OdIfcFilePtr file = m_services->createDatabase(OdIfcHostAppServices::kNoSchema);
  if (source.isEmpty())
    throw OdError(eFileReadError);
  if (file->readFile(OdString::fromQString(source)) != eOk)
    throw OdError(eFileReadError, OdError(eFileReadError).description() + OD_T(": ") + file->errorMessage());
  // The kinds to compose have to be in the context before composeEntities runs, as that call goes
  // by this list.
  file->getContext().getGeometryComposeTypes().append(OdIfc::kComposeType);
  const OdResult composed = file->composeEntities();
  // Nothing composes: the products' shapes and what was left out of them.
  const QString why = kvn::ifc::composeFailure(file.get(), composed);
  if (!why.isEmpty())
    throw OdError(composed, OdString::fromQString(why));
  OdDAI::ModelPtr read = file->getModel(OdDAI::Model::kReadOnly);
  if (read.isNull())
    throw OdError(eNullPtr);
  // The model goes out as a plain pointer while the smart pointer ends here, so the caller has to
  // hold on to the returned file for as long as it uses the model.
  model = read.get();
  return file;
}

// In the order the tree made the nodes, so that a file always draws alike;
// every entity made is in `made`, also when a draw throws.
void kvnDbIfcProjectInstance::drawNodes(OdIfcFile* file, kvn::ifc::GiGeometrySimplifier* simplifier, OdDbDatabase* pDb,
                                        const std::vector<NodePtr>& inOrder, double scale,
                                        std::unordered_map<OdDbStub*, OdDbStub*>& entityByDaiId,
                                        std::unordered_map<OdDbStub*, OdDbStub*>& daiIdByEntity,
                                        std::vector<OdDbObjectId>& made, LoadCounts& counts,
                                        kvn::ifc::project::PlacementReport& placements)
{
  IkvnBimModule* bim = getBimModule();
  kvn::ifc::project::RepresentationCapture capture(file, simplifier);
  // Model space is opened for writing once for the whole run; safeOpenObject throws when that
  // fails, before a product has been drawn.
  OdDbBlockTableRecordPtr modelSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (const NodePtr& node : inOrder)
  {
    const OdDAIObjectId daiId = node->getDAIObjId();
    const OdDAI::ApplicationInstancePtr instance = daiId.openObject();
    const OdString typeName = instance.isNull() ? OdString() : OdString(instance->typeName());
    const OdDbObjectId material = bim ? bim->getIfcMaterialId(pDb, typeName, true) : OdDbObjectId();
    // Set before the call, so a node for which nothing is reported counts as one without a body.
    kvn::ifc::project::MeshOutcome outcome = kvn::ifc::project::MeshOutcome::kNoBody;
    const OdDbObjectId id = kvn::ifc::project::makeRepresentationInstance(daiId, capture, modelSpace, material,
                                                                         scale, &outcome, &placements);
    // Noted straight away, before the counting and linking, so that a throw in a later round finds
    // this entity in the list.
    if (!id.isNull())
      made.push_back(id);
    // Nodes that are no products, such as the project, have no body by nature and are not counted
    // as lacking one.
    if (outcome == kvn::ifc::project::MeshOutcome::kNoBody)
      counts.withoutBody += !instance.isNull() && instance->isKindOf("IfcProduct") ? 1 : 0;
    else if (outcome != kvn::ifc::project::MeshOutcome::kMade)
      ++counts.skipped;
    // An entity that was made and erased again remains in made but is neither counted nor linked.
    if (id.isNull() || id.isErased())
      continue;
    ++counts.drawn;
    // Replaces a link carried over from the file before, so the instance now leads to its new
    // entity.
    entityByDaiId[daiId.getNested()] = id;
    daiIdByEntity[id] = daiId.getNested();
    node->setReprInstId(id, true);
  }
}

// Everything is built aside and taken over at the end: a failure leaves the
// file, the maps, the trees and the drawing as they were.
void kvnDbIfcProjectInstance::updateModelHelper(bool reload, OdDbDatabase* pDb)
{
  // Opening a drawing merely finds the file; reading it waits until here. Other states are not
  // tried again, and the null model then ends in the exception below.
  if (!reload && !m_model && m_fileState == kFileFound)
  {
    // The first use of the model since the drawing was opened.
    const OdResult loaded = loadIfcFile(pDb, false);
    if (loaded != eOk)
      throw OdError(loaded);
  }
  if (!pDb)
    throw OdError(eNullPtr);
  // Local copies of what is in use. A reload replaces these and not the members, so the code up to
  // the takeover is the same for both ways.
  OdIfcFilePtr file = m_ifcFile;
  OdDAI::Model* model = m_model;
  OdSharedPtr<kvn::ifc::GiGeometrySimplifier> simplifier = m_simplifier;
  if (reload)
  {
    file = readComposedFile(pDb, model);
    simplifier = kvn::ifc::GiGeometrySimplifier::createObject();
  }
  if (file.isNull() || !model)
    throw OdError(eNullPtr);

  kvn::ifc::project::NodeMap nodes;
  std::vector<NodePtr> inOrder;
  // Built with the contexts selected and without units. The nodes in order are needed by a reload,
  // which draws from them.
  auto tree = buildTreeAside(file.get(), model, true, false, nodes, &inOrder);

  if (!reload)
  {
    // The types tree can fail to build, so it comes before the first member is changed.
    std::shared_ptr<kvn::ifc::model::RepresentationTree> types = buildTypesTree(model, *tree, m_entityByDaiId);
    relink(nodes);
    m_nodeByDaiId.swap(nodes);
    // Has to run while m_representationTree is still the old tree, because that is where the
    // drawing's own nodes are taken from.
    carryDrawingEntityNodes(*tree);
    m_representationTree = tree;
    // Null means that the model has no elements; the types tree shown so far then stays.
    if (types)
      m_typesTree = types;
    return;
  }

  // The links of the products of the file before, by global id in the new file.
  std::unordered_map<OdDbStub*, OdDbStub*> entityByDaiId, daiIdByEntity;
  std::vector<FiledLink> unresolvedEntities, unresolvedDaiIds;
  // Finds the instance of the same global id in the new file. If the wall with id G is still
  // there, its entity is linked to the new instance; if it is gone, the pair (G, entity) waits
  // among the unresolved links and is filed again.
  auto carry = [&](const OdAnsiString& guidText, OdDbStub* entity, bool daiFirst) {
    OdDAI::CompressedGUID guid;
    guid = guidText;
    const OdDAIObjectId daiId = guid.isValid() ? file->getEntityId(guid) : OdDAIObjectId();
    if (daiId.isNull())
      (daiFirst ? unresolvedEntities : unresolvedDaiIds).push_back({guidText, OdDbObjectId(entity)});
    else if (daiFirst)
      entityByDaiId[daiId.getNested()] = entity;
    else
      daiIdByEntity[entity] = daiId.getNested();
  };
  // Must run before m_ifcFile is replaced: the global ids are read from the instances of the old
  // file.
  for (const auto& entry : m_entityByDaiId)
    carry(globalIdOf(entry.first), entry.second, true);
  for (const FiledLink& link : m_unresolvedEntities)
    carry(link.globalId, link.entity, true);
  for (const auto& entry : m_daiIdByEntity)
    carry(globalIdOf(entry.second), entry.first, false);
  for (const FiledLink& link : m_unresolvedDaiIds)
    carry(link.globalId, link.entity, false);

  // The same product as in recreatedTreeForPRC, so a product has the same size whichever way it
  // was drawn.
  const double scale = kvn::ifc::project::lengthScaleOf(tree.get()) * kvn::ifc::project::drawingUnitsPerMetre(pDb);
  LoadCounts counts;
  kvn::ifc::project::PlacementReport placements;
  std::vector<OdDbObjectId> made;
  std::shared_ptr<kvn::ifc::model::RepresentationTree> types;
  try
  {
    drawNodes(file.get(), simplifier.get(), pDb, inOrder, scale, entityByDaiId, daiIdByEntity, made, counts,
              placements);
    // Inside the try block because a failure here must erase the new entities as well.
    types = buildTypesTree(model, *tree, entityByDaiId);
  }
  catch (...)
  {
    eraseAll(made);
    throw;
  }
  counts.notLocallyPlaced = placements.notLocal;
  counts.placementsRepaired = placements.unusable;
  qDebug().nospace() << "kvnDbIfcProjectInstance: " << m_filePath.toQString() << ": " << counts.drawn
                     << " products drawn, " << counts.withoutBody << " without body, " << counts.skipped
                     << " skipped, " << counts.notLocallyPlaced << " at their shape coordinates, "
                     << counts.placementsRepaired << " placements repaired";

  // The takeover starts here, after the last step that has a way back through eraseAll. The old
  // file is let go at this line, so nothing below may use an id of its instances.
  m_ifcFile = file;
  m_model = model;
  m_simplifier = simplifier;
  m_ifcVersion = versionOfSchema(model->underlyingSchemaName());
  m_fileState = kFileLoaded;
  m_nodeByDaiId.swap(nodes);
  // The drawing's own entities are moved over before the old tree is replaced in the next
  // statement.
  carryDrawingEntityNodes(*tree);
  m_representationTree = tree;
  m_entityByDaiId.swap(entityByDaiId);
  m_daiIdByEntity.swap(daiIdByEntity);
  m_unresolvedEntities.swap(unresolvedEntities);
  m_unresolvedDaiIds.swap(unresolvedDaiIds);
  if (types)
    m_typesTree = types;
  m_loadCounts = counts;
}

// The model's elements by domain below a new root, the domains node named
// after the project node (empty without one); null when the model has no
// element, so that the tree before stays.
std::shared_ptr<kvn::ifc::model::RepresentationTree>
kvnDbIfcProjectInstance::buildTypesTree(OdDAI::Model* model, const kvn::ifc::model::RepresentationTree& tree,
                                        const std::unordered_map<OdDbStub*, OdDbStub*>& entities)
{
  const std::shared_ptr<kvnIBimRepresentationNode> root = tree.getRoot();
  // The first child of the root counts as the project only when its data type says so; otherwise
  // the name stays empty.
  const std::shared_ptr<kvnIBimRepresentationNode> project = root ? root->getChild(0) : nullptr;
  const OdString name =
    project && project->getDataType() == kvnIBimRepresentationNode::Project ? project->getName() : OdString();
  const NodePtr typesRoot = kvn::ifc::model::RepresentationNode::create();
  // The entities go in as well, so the nodes of this tree can be linked to what is drawn. On a
  // reload these are the new links, not yet the members.
  if (!kvn::ifc::collectModelElements(OdSmartPtr<OdDAI::Model>(model), typesRoot, true, &name, &entities))
    return nullptr;
  return std::make_shared<kvn::ifc::model::RepresentationTree>(typesRoot);
}

// The stored path is used only below the project root. A file missing there
// is looked for again from the path's "/IFC" part on (a project folder that
// was moved); the path changes only when that finds it.
void kvnDbIfcProjectInstance::locateFile(OdDbDatabase* pDb)
{
  const QString root = projectRoot(pDb).toQString();
  const QString stored = m_filePath.toQString();
  const QString path = pathBelow(root, stored);
  // Tested before the path, since pathBelow gives an empty path without a root as well, and that
  // is a missing file and not a refused one.
  if (root.isEmpty() || stored.isEmpty())
  {
    m_fileState = kFileMissing;
    return;
  }
  if (path.isEmpty())
  {
    m_fileState = kFilePathRefused;
    qDebug() << "kvnDbIfcProjectInstance: the IFC path" << stored << "leaves the project folder";
    return;
  }
  if (QFileInfo(path).isFile())
  {
    m_fileState = kFileFound;
    return;
  }
  // "/old/IFC/a.ifc" becomes "/IFC/a.ifc". At place 0 the path already begins there and would be
  // the one just tried, so a repair needs a place above 0.
  const int at = stored.indexOf(QLatin1String("/IFC"));
  const QString repaired = at > 0 ? stored.mid(at) : QString();
  // The shortened path goes through the same test as the stored one, so it can't leave the root
  // either.
  const QString candidate = repaired.isEmpty() ? QString() : pathBelow(root, repaired);
  if (!candidate.isEmpty() && QFileInfo(candidate).isFile())
  {
    m_filePath = OdString::fromQString(repaired);
    m_fileState = kFileFound;
    return;
  }
  m_fileState = kFileMissing;
  qDebug() << "kvnDbIfcProjectInstance: the IFC file" << stored << "is missing";
}

// The order of the writes is the format: readFields reads the same fields in the same order, and a
// change in one needs the same change in the other, with a new version stamp.
void kvnDbIfcProjectInstance::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbObject::dwgOutFields(filer);
  filer->wrInt64(K_CURRENT_VERSION);
  filer->wrString(m_filePath);
  // Counts resolved and waiting links together, so a drawing saved without its IFC file loaded
  // keeps all of them.
  filer->wrInt64(OdInt64(m_entityByDaiId.size() + m_unresolvedEntities.size()));
  for (const auto& entry : m_entityByDaiId)
  {
    // The ids of a model mean nothing after it is closed, so the global id is filed in their
    // place.
    filer->wrString(OdString(globalIdOf(entry.first)));
    filer->wrDbHandle(OdDbObjectId(entry.second).getHandle());
  }
  for (const FiledLink& link : m_unresolvedEntities)
  {
    filer->wrString(OdString(link.globalId));
    filer->wrDbHandle(link.entity.getHandle());
  }
  filer->wrInt64(OdInt64(m_daiIdByEntity.size() + m_unresolvedDaiIds.size()));
  for (const auto& entry : m_daiIdByEntity)
  {
    // In this second list the handle comes before the text, the other way round from the first.
    filer->wrDbHandle(OdDbObjectId(entry.first).getHandle());
    filer->wrString(OdString(globalIdOf(entry.second)));
  }
  for (const FiledLink& link : m_unresolvedDaiIds)
  {
    filer->wrDbHandle(link.entity.getHandle());
    filer->wrString(OdString(link.globalId));
  }
  filer->wrString(m_uuid);
  filer->wrInt64(OdInt64(m_visibleConfIds.size()));
  for (const auto& conf : m_visibleConfIds)
  {
    filer->wrString(OdString(conf.first.c_str()));
    // By handle, so that the same set always files the same.
    std::vector<OdDbObjectId> ids;
    // A configuration without a set is filed with a count of 0 and comes back with an empty one.
    if (const IdSet* set = conf.second.first.get())
      ids.assign(set->begin(), set->end());
    std::sort(ids.begin(), ids.end(),
              [](const OdDbObjectId& a, const OdDbObjectId& b) { return OdUInt64(a.getHandle()) < OdUInt64(b.getHandle()); });
    filer->wrInt64(OdInt64(ids.size()));
    for (const OdDbObjectId& id : ids)
      filer->wrSoftPointerId(id);
    filer->wrBool(conf.second.second);
  }
  // Stands last because it was added to the format later: older records end before it.
  filer->wrInt32(OdInt32(m_ifcVersion));
}

OdResult kvnDbIfcProjectInstance::readFields(OdDbDwgFiler* filer, Filed& f) const
{
  // Handles are turned into ids through the database, so a filer without one can't be read.
  OdDbDatabase* pDb = filer->database();
  if (!pDb)
    return eNullPtr;
  const OdInt64 stamp = filer->rdInt64();
  // A record with a higher stamp may have fields this code does not know, so it is refused before
  // more is read.
  if (stamp < 0 || stamp > K_CURRENT_VERSION)
    return eInvalidFileVersion;
  f.path = filer->rdString();
  const OdInt64 entities = filer->rdInt64();
  // Each count is checked against the bytes left before its loop, so a damaged one can't make the
  // loop run on or fill the memory.
  if (!countFits(filer, entities, kLinkBytes))
    return eInvalidInput;
  for (OdInt64 i = 0; i < entities; ++i)
  {
    FiledLink link;
    link.globalId = OdAnsiString(filer->rdString());
    // The false asks the database not to create an entry for a handle it does not know.
    link.entity = pDb->getOdDbObjectId(filer->rdDbHandle(), false);
    f.entities.push_back(link);
  }
  const OdInt64 daiIds = filer->rdInt64();
  if (!countFits(filer, daiIds, kLinkBytes))
    return eInvalidInput;
  for (OdInt64 i = 0; i < daiIds; ++i)
  {
    FiledLink link;
    // Handle first and text second, as dwgOutFields writes this list.
    link.entity = pDb->getOdDbObjectId(filer->rdDbHandle(), false);
    link.globalId = OdAnsiString(filer->rdString());
    f.daiIds.push_back(link);
  }
  f.uuid = filer->rdString();
  const OdInt64 confs = filer->rdInt64();
  if (!countFits(filer, confs, kConfBytes))
    return eInvalidInput;
  for (OdInt64 i = 0; i < confs; ++i)
  {
    const OdString name = filer->rdString();
    const OdInt64 count = filer->rdInt64();
    if (!countFits(filer, count, kIdBytes))
      return eInvalidInput;
    std::shared_ptr<IdSet> ids = std::make_shared<IdSet>();
    for (OdInt64 k = 0; k < count; ++k)
    {
      const OdDbObjectId id = filer->rdSoftPointerId();
      // Pointers to entities that are gone read as null and are dropped, so a set can come back
      // smaller than its filed count.
      if (!id.isNull())
        ids->insert(static_cast<OdDbStub*>(id));
    }
    const bool locked = filer->rdBool();
    f.confs[std::wstring(name.c_str())] = Configuration(ids, locked);
  }
  if (stamp >= K_VERSION_202306061240)
  {
    const OdInt32 version = filer->rdInt32();
    // The number is checked before it is cast, since a value outside the enumeration would match
    // none of the versions the code compares with.
    if (version < kvn::ifc::kVersionUnknown || version > kvn::ifc::kIfc4x3)
      return eInvalidInput;
    f.hasVersion = true;
    f.version = kvn::ifc::Version(version);
  }
  // The last word on the record: an error the filer noted during the reads makes the caller refuse
  // all of it.
  return filer->filerStatus();
}

// Read whole or refused: a refused record leaves the object as it was. An
// object read from a drawing file looks for its file; whether it is there or
// not, every field stays.
OdResult kvnDbIfcProjectInstance::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  // The base class reads its fields first, as they stand first in the record.
  const OdResult base = OdDbObject::dwgInFields(filer);
  if (base != eOk)
    return base;
  Filed f;
  const OdResult res = readFields(filer, f);
  if (res != eOk)
    return res;
  // The record has been accepted, and from here on the members are replaced.
  m_filePath = f.path;
  // The filed links take the place of both maps, and resolveFiledLinks fills these again from the
  // links the loaded model knows.
  m_entityByDaiId.clear();
  m_daiIdByEntity.clear();
  m_unresolvedEntities.swap(f.entities);
  m_unresolvedDaiIds.swap(f.daiIds);
  m_uuid = f.uuid;
  m_visibleConfIds.swap(f.confs);
  if (f.hasVersion)
    m_ifcVersion = f.version;
  // Does something when a model is already loaded; otherwise the links wait for loadIfcFile.
  resolveFiledLinks();
  // Other kinds of filer leave the path and the file state alone, so the disk is searched just
  // when a drawing file is read.
  if (filer->filerType() == OdDb::kFileFiler && filer->database())
    locateFile(filer->database());
  return eOk;
}
