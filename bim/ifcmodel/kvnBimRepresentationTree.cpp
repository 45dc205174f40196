/*
 * Copies, walks and frees the nodes of a representation tree and answers their selected and
 * visible states. While m_reprInstId is live, both states are looked up on the drawing object;
 * with a null or erased id the node's own fields are used, and the selected state also falls back
 * to its field when the object has no representation data. getData passes these answers on to the
 * columns. Children are held by shared pointers and the parent by a weak one, and the methods that
 * change one side of the link leave the other alone. Destruction and traversal use explicit stacks
 * instead of recursion.
 */
#include "kvnBimRepresentationTree.h"

#include "kvnBimRepresentationDataOf.h"

#include "OdDbEntity.h"

#include <QObject>

#include <iterator>

namespace kvn
{
namespace ifc
{
namespace model
{
using Ptr = kvnIBimRepresentationNode::Ptr;

namespace
{
// The node's drawing entity when its id is valid and not erased.
OdDbEntityPtr openEntity(const OdDbObjectId& id, OdDb::OpenMode mode)
{
  // safeOpenObject throws for a null or erased id, so both are answered with an empty pointer
  // first. An object that is no entity gives an empty pointer too, because the cast returns null.
  if (id.isNull() || id.isErased())
    return OdDbEntityPtr();
  return OdDbEntity::cast(id.safeOpenObject(mode));
}

// An empty result has a single meaning here, a null or erased id, so callers can fall back to
// their own field. An object of another class is reported by an exception and is not mixed up with
// that case.
OdDbEntityPtr openEntityOrThrow(const OdDbObjectId& id, OdDb::OpenMode mode)
{
  if (id.isNull() || id.isErased())
    return OdDbEntityPtr();
  OdDbObjectPtr object = id.safeOpenObject(mode);
  // The object is kept beside the cast because the error needs its class, and a failed cast leaves
  // nothing to ask.
  OdDbEntityPtr entity = OdDbEntity::cast(object);
  if (entity.isNull())
    throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
  return entity;
}

// Only the displayed text is replaced: getType and getName still return the empty string.
QVariant textOrNotAvailable(const OdString& text)
{
  return text.isEmpty() ? QVariant(QObject::tr("N/A")) : QVariant(text.toQString());
}
} // namespace

RepresentationNode::RepresentationNode(const RepresentationNode& other)
  : kvnIBimRepresentationNode(), std::enable_shared_from_this<RepresentationNode>()
{
  copyFields(other);
}

RepresentationNode::RepresentationNode(RepresentationNode&& other) noexcept
  : kvnIBimRepresentationNode(), std::enable_shared_from_this<RepresentationNode>()
{
  *this = std::move(other);
}

RepresentationNode::~RepresentationNode()
{
  // The children and data trees of a node only this list holds move into the
  // list before the node goes, so no node frees another one in its turn.
  Children pending;
  pending.swap(m_children);
  if (m_dataTree)
    pending.push_back(std::move(m_dataTree));
  while (!pending.empty())
  {
    Ptr node = std::move(pending.back());
    pending.pop_back();
    // The popped pointer is the reference the list held, so a count of 1 means nobody else owns
    // the node and it can be taken apart. A node owned elsewhere keeps its children and only loses
    // this reference. Weak parent links do not count.
    if (!node || node.use_count() != 1)
      continue;
    Children& children = node->getChildren();
    // With a chain A, B, C and A being destroyed, pending starts with B; B is popped, C moves into
    // pending and B is freed childless; then C goes the same way.
    std::move(children.begin(), children.end(), std::back_inserter(pending));
    children.clear();
    if (Ptr data = node->getDataTree())
    {
      node->setDataTree(Ptr());
      pending.push_back(std::move(data));
    }
  }
}

RepresentationNode& RepresentationNode::operator=(const RepresentationNode& other)
{
  if (this != &other)
    copyFields(other);
  return *this;
}

RepresentationNode& RepresentationNode::operator=(RepresentationNode&& other) noexcept
{
  if (this == &other)
    return *this;
  // The fields are copied first, then the source gives up its links and cached child ids, so its
  // share in the children and data tree passes to this node. The source keeps its ids, texts and
  // states.
  copyFields(other);
  other.m_parent.reset();
  other.m_children.clear();
  other.m_dataTree.reset();
  other.m_cachedChildrenDAIObjIds.clear();
  return *this;
}

// Copying and moving both go through here, so a new field has to be added to this list or it is
// lost in both. The copy is shallow: children and data tree are shared with the other node, and
// the children's parent links stay as they are.
void RepresentationNode::copyFields(const RepresentationNode& other)
{
  m_ifcProjectInstanceId = other.m_ifcProjectInstanceId;
  m_parent = other.m_parent;
  m_children = other.m_children;
  m_dataTree = other.m_dataTree;
  m_daiObjId = other.m_daiObjId;
  m_reprInstId = other.m_reprInstId;
  m_subEntityId = other.m_subEntityId;
  m_isReprInstance = other.m_isReprInstance;
  m_cachedParentDAIObjId = other.m_cachedParentDAIObjId;
  m_cachedChildrenDAIObjIds = other.m_cachedChildrenDAIObjIds;
  m_type = other.m_type;
  m_name = other.m_name;
  m_dictUuid = other.m_dictUuid;
  m_dataType = other.m_dataType;
  m_selected = other.m_selected;
  m_visible = other.m_visible;
}

std::shared_ptr<RepresentationNode> RepresentationNode::create() { return std::make_shared<RepresentationNode>(); }

QVariant RepresentationNode::getHeadearData(int column)
{
  switch (column)
  {
  case 0: return QObject::tr("Type");
  case 1: return QObject::tr("S");
  case 2: return QObject::tr("V");
  case 3: return QObject::tr("Name");
  default: return QVariant();
  }
}

// The copy has no parent, children, project instance id or cached ids; those keep their defaults.
// It still names the same drawing entity, so its states are read from there while the id is live.
kvnIBimRepresentationNode::Ptr RepresentationNode::copyForPdf3d() const
{
  std::shared_ptr<RepresentationNode> copy = create();
  copy->m_daiObjId = m_daiObjId;
  copy->m_reprInstId = m_reprInstId;
  copy->m_subEntityId = m_subEntityId;
  copy->m_isReprInstance = m_isReprInstance;
  copy->m_type = m_type;
  copy->m_name = m_name;
  copy->m_dictUuid = m_dictUuid;
  copy->m_dataType = m_dataType;
  copy->m_selected = m_selected;
  copy->m_visible = m_visible;
  // The data tree gets a copy of its own, so the two nodes do not share it.
  if (m_dataTree)
    copy->m_dataTree = m_dataTree->copyForPdf3d();
  return copy;
}

void RepresentationNode::setParentOfChildAt(int index, Ptr parent)
{
  if (index >= 0 && index < getChildrenCount())
    m_children[size_t(index)]->setParent(parent);
}

// An index outside the list is ignored; this replaces an existing slot and never appends. The new
// child's parent is not set.
void RepresentationNode::setChildAt(int index, Ptr child)
{
  if (index >= 0 && index < getChildrenCount())
    m_children[size_t(index)] = child;
}

void RepresentationNode::setChildren(const Children& children)
{
  // getChildren hands out this very vector, so a caller can pass it back; the list is then left as
  // it is.
  if (&children != &m_children)
    m_children = children;
}

void RepresentationNode::appendChild(Ptr child, bool atFront)
{
  if (atFront && !m_children.empty())
    m_children.insert(m_children.begin(), child);
  else
    m_children.push_back(child);
}

void RepresentationNode::appendCachedChildrenDAIObjId(const OdArray<OdDAIObjectId>& ids)
{
  for (const OdDAIObjectId& id : ids)
    m_cachedChildrenDAIObjIds.push_back(id);
}

Qt::CheckState RepresentationNode::isSelected() const
{
  if (m_reprInstId.isNull() || m_reprInstId.isErased())
    return m_selected;
  // The object is not cast to an entity here: whether it has representation data decides, and
  // without it the field answers.
  OdDbObjectPtr object = m_reprInstId.safeOpenObject();
  if (const kvnIBimIfcRepresentationData* data = kvnRepresentationDataOf(object.get()))
    return data->isSelected() ? Qt::Checked : Qt::Unchecked;
  return m_selected;
}

void RepresentationNode::setSelected(Qt::CheckState state)
{
  if (state == isSelected())
    return;
  OdDbEntityPtr entity = openEntity(m_reprInstId, OdDb::kForWrite);
  if (entity.isNull())
  {
    // A live id whose object is no entity leaves the field unchanged; the field is written only
    // when there is no object to ask.
    if (m_reprInstId.isNull() || m_reprInstId.isErased())
      m_selected = state;
    return;
  }
  // The data holds a plain yes or no, so a partially checked state is stored as selected and reads
  // back as Checked.
  if (kvnIBimIfcRepresentationData* data = kvnRepresentationDataOf(entity.get()))
    data->setIsSelected(state != Qt::Unchecked);
}

Qt::CheckState RepresentationNode::isVisible() const
{
  OdDbEntityPtr entity = openEntityOrThrow(m_reprInstId, OdDb::kForRead);
  if (entity.isNull())
    return m_visible;
  return entity->visibility() == OdDb::kVisible ? Qt::Checked : Qt::Unchecked;
}

// One open: read, and write only when the visibility changes.
void RepresentationNode::setVisible(Qt::CheckState state)
{
  OdDbEntityPtr entity = openEntityOrThrow(m_reprInstId, OdDb::kForRead);
  if (entity.isNull())
  {
    m_visible = state;
    return;
  }
  // Everything but Unchecked shows the entity, so a partially checked state makes it visible.
  const OdDb::Visibility visibility = state == Qt::Unchecked ? OdDb::kInvisible : OdDb::kVisible;
  if (entity->visibility() == visibility)
    return;
  entity->upgradeOpen();
  entity->setVisibility(visibility, true);
}

void RepresentationNode::hideAndDeselect()
{
  if (m_reprInstId.isNull() || m_reprInstId.isErased())
  {
    m_visible = Qt::Unchecked;
    m_selected = Qt::Unchecked;
    return;
  }
  // The id was found live above, so this either returns an entity or throws; no null test is
  // needed before its use.
  OdDbEntityPtr entity = openEntityOrThrow(m_reprInstId, OdDb::kForRead);
  if (entity->visibility() != OdDb::kInvisible)
  {
    entity->upgradeOpen();
    entity->setVisibility(OdDb::kInvisible, true);
  }
  entity->highlight(false);
  // The panels' mark is no part of the record: a read open sets it.
  if (kvnIBimIfcRepresentationData* data = kvnRepresentationDataOf(entity.get()))
    data->setIsSelected(false);
}

QVariant RepresentationNode::getData(int column) const
{
  switch (column)
  {
  case 0: return textOrNotAvailable(m_type);
  // The states go out as the Qt numbers, 0 for Unchecked and 2 for Checked.
  case 1: return int(isSelected());
  case 2: return int(isVisible());
  case 3: return textOrNotAvailable(m_name);
  default: return QVariant();
  }
}

kvnIBimRepresentationNode::Ptr RepresentationNode::getChild(int index)
{
  return index >= 0 && index < getChildrenCount() ? m_children[size_t(index)] : Ptr();
}

kvnIBimRepresentationNode::Ptr RepresentationNode::getChild(int index) const
{
  return index >= 0 && index < getChildrenCount() ? m_children[size_t(index)] : Ptr();
}

// Found by a linear search on the pointer. A node without a living parent answers 0; one whose
// parent does not list it answers the sibling count, one past the last row.
int RepresentationNode::row() const
{
  Ptr parent = getParent();
  if (!parent)
    return 0;
  const Children& siblings = parent->getChildren();
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this)
      return int(i);
  return int(siblings.size());
}

void RepresentationNode::traverse(const std::function<void(kvnIBimRepresentationNode*)>& fn)
{
  breakableTraverse([&fn](kvnIBimRepresentationNode* node, bool&) { fn(node); });
}

// One stack of single nodes and children lists: a node's children are
// visited together, and the list found last is expanded first.
void RepresentationNode::breakableTraverse(const std::function<void(kvnIBimRepresentationNode*, bool&)>& fn)
{
  struct Item
  {
    kvnIBimRepresentationNode* node;
    const Children* list;
  };
  // If A has children B and C, B has child D and C has child E, the order is A, B, C, E, D.
  // Stacked lists are plain pointers into their nodes, so a callback must keep those nodes alive
  // and must not resize the list being walked.
  std::vector<Item> stack{{this, nullptr}};
  bool stop = false;
  while (!stack.empty())
  {
    const Item item = stack.back();
    stack.pop_back();
    if (item.node)
    {
      fn(item.node, stop);
      if (stop)
        return;
      if (item.node->getChildrenCount() > 0)
        stack.push_back({nullptr, &item.node->getChildren()});
      continue;
    }
    for (const Ptr& child : *item.list)
    {
      // This reference keeps the child alive through the callback even if the callback puts
      // another node in its slot.
      const Ptr hold = child;
      fn(hold.get(), stop);
      if (stop)
        return;
      // Counted after the callback, so children it adds to or removes from this node are taken
      // into account.
      if (hold->getChildrenCount() > 0)
        stack.push_back({nullptr, &hold->getChildren()});
    }
  }
}

std::shared_ptr<kvnIBimRepresentationNode> RepresentationTree::getFirstSiteNode() const
{
  if (!m_root || m_root->getChildrenCount() != 1)
    return {};
  const Ptr project = m_root->getChild(0);
  if (!project || project->getChildrenCount() != 1)
    return {};
  Ptr site = project->getChild(0);
  if (!site)
    return {};
  // The whole type text has to match apart from case: "Site" and "SITE" pass, "IfcSite" passes
  // only through its data type.
  if (site->getDataType() == kvnIBimRepresentationNode::Site ||
      site->getType().toQString().compare(QLatin1String("site"), Qt::CaseInsensitive) == 0)
    return site;
  return {};
}

std::shared_ptr<kvnIBimRepresentationTree> RepresentationTree::copyForPdf3d() const
{
  // A tree without a root gives a new tree without a root, not a null pointer.
  return std::make_shared<RepresentationTree>(m_root ? m_root->copyForPdf3d() : Ptr());
}
} // namespace model
} // namespace ifc
} // namespace kvn
