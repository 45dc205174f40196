/*
 * Declares the node and tree interfaces that callers work through, the two classes that implement
 * them, and a helper that creates IFC 4.3 instances. A tree holds its root by shared_ptr, and a
 * node holds its children and an optional data tree the same way. Linking is manual: appending a
 * child does not set its parent, and setting a parent does not add the child to it, so whoever
 * builds a tree does both. The selected and visible fields of a node are a fallback for when the
 * drawing object does not supply these states.
 */
#ifndef KVN_BIM_REPRESENTATION_TREE_H
#define KVN_BIM_REPRESENTATION_TREE_H

// The representation tree of an IFC project as the BIM panels and the 3D PDF
// export read it: nodes name an IFC instance, the drawing entity that draws
// it and the project instance that owns the file, answer four columns (type,
// selected, visible, name), and can be walked and copied detached. A child's
// link to its parent does not own the parent, so a dropped tree frees itself,
// level by level in a loop whatever its depth.
#include "OdDAIObjectId.h"
#include "OdDbObjectId.h"
#include "OdError.h"
#include "OdIfc4x3_rc4.h"
#include "OdString.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// Nodes reach each other through this interface alone, so a parent, child or data tree may be of
// another implementing class. The destructor of RepresentationNode relies on this too: it empties
// other nodes through getChildren and setDataTree.
class kvnIBimRepresentationNode
{
public:
  // A node starts as Unspecified. getFirstSiteNode looks for Site and otherwise compares the type
  // text, so a site node without a data type is still found.
  enum DataType : int
  {
    Unspecified = 0,
    Project = 1,
    Projects = 2,
    Site = 3,
    Product = 4,
    Relationship = 5,
    ClassGroup = 6,
    PropertySet = 7,
    QuantitySet = 8,
    PropertySets = 9,
    QuantitySets = 10,
    Typed = 11,
    TypeGroup = 12,
    Material = 13,
    Materials = 14,
    Units = 15,
    Domain = 16,
    Domains = 17,
    Properties = 18,
    Relations = 19,
    TypedBy = 20,
    TypeObject = 21,
    Root = 22
  };
  typedef std::shared_ptr<kvnIBimRepresentationNode> Ptr;
  typedef std::vector<Ptr> Children;

  virtual ~kvnIBimRepresentationNode() = default;
  virtual Ptr copyForPdf3d() const = 0;
  virtual void setIfcProjectInstanceId(const OdDbObjectId& id) = 0;
  virtual OdDbObjectId getIfcProjectInstanceId() const = 0;
  virtual Ptr getParent() const = 0;
  virtual void setParent(Ptr parent) = 0;
  // The live list, not a copy: changes made through it take effect in the node at once, and
  // resizing it invalidates iterators and references taken earlier.
  virtual Children& getChildren() = 0;
  virtual const Children& getChildren() const = 0;
  virtual void setParentOfChildAt(int index, Ptr parent) = 0;
  // The iterator must point at an element of this node's own list; the end iterator is not
  // allowed.
  virtual void eraseChild(Children::const_iterator child) = 0;
  virtual void setChildAt(int index, Ptr child) = 0;
  virtual void setChildren(const Children& children) = 0;
  virtual void appendChild(Ptr child, bool atFront) = 0;
  virtual OdDAIObjectId getDAIObjId() const = 0;
  virtual void setDAIObjId(const OdDAIObjectId& id) = 0;
  virtual void clearCachedChildrenDAIObjIds() = 0;
  virtual void setCachedParentDAIObjId(const OdDAIObjectId& id) = 0;
  virtual OdDAIObjectId getCachedParentDAIObjId() const = 0;
  // Returned by value, so changing the result leaves the node's ids alone; use the set and append
  // methods to change them.
  virtual OdArray<OdDAIObjectId> getCachedChildrenDAIObjIds() const = 0;
  virtual void setCachedChildrenDAIObjIds(const OdArray<OdDAIObjectId>& ids) = 0;
  // Ids are added at the end without a check for duplicates.
  virtual void appendCachedChildrenDAIObjId(const OdArray<OdDAIObjectId>& ids) = 0;
  virtual void appendCachedChildrenDAIObjId(const OdDAIObjectId& id) = 0;
  virtual OdDbObjectId getReprInstId() const = 0;
  // The id decides where the selected and visible states come from; the flag is only stored with
  // it.
  virtual void setReprInstId(OdDbObjectId id, bool isReprInstance) = 0;
  virtual OdString getType() const = 0;
  virtual void setType(const OdString& type) = 0;
  virtual OdString getName() const = 0;
  virtual void setName(const OdString& name) = 0;
  virtual OdString getDictUuid() const = 0;
  virtual void setDictUuid(const OdString& uuid) = 0;
  virtual void setSelected(Qt::CheckState state) = 0;
  virtual Qt::CheckState isSelected() const = 0;
  virtual void setVisible(Qt::CheckState state) = 0;
  // In RepresentationNode this opens the drawing object and throws OdError_NotThatKindOfClass when
  // a live id names something other than an entity; isSelected does not throw for that reason.
  virtual Qt::CheckState isVisible() const = 0;
  // Hidden and unselected, its entity's highlight off, in one open of the
  // entity; the mark of an entity without representation data stays.
  virtual void hideAndDeselect() = 0;
  virtual QVariant getData(int column) const = 0;
  virtual Ptr getChild(int index) = 0;
  virtual Ptr getChild(int index) const = 0;
  // Position among the parent's children, searched on each call, so it costs more the longer the
  // list is.
  virtual int row() const = 0;
  virtual int getChildrenCount() const = 0;
  virtual int getColumnCount() const = 0;
  virtual void traverse(const std::function<void(kvnIBimRepresentationNode*)>& fn) = 0;
  // Setting the bool to true ends the walk right after the current node. The starting node is
  // visited first.
  virtual void breakableTraverse(const std::function<void(kvnIBimRepresentationNode*, bool&)>& fn) = 0;
  // The data tree hangs beside the children: traverse, row and getChildrenCount do not see it,
  // while copyForPdf3d copies it and the destructor releases it.
  virtual void setDataTree(Ptr dataTree) = 0;
  virtual Ptr getDataTree() = 0;
  virtual void setSubEntityId(unsigned long index) = 0;
  virtual unsigned long getSubEntityId() const = 0;
  virtual void setDataType(DataType type) = 0;
  virtual DataType getDataType() const = 0;
};

class kvnIBimRepresentationTree
{
public:
  virtual ~kvnIBimRepresentationTree() = default;
  virtual std::shared_ptr<kvnIBimRepresentationNode> getRoot() = 0;
  virtual std::shared_ptr<kvnIBimRepresentationNode> getRoot() const = 0;
  virtual void setRoot(std::shared_ptr<kvnIBimRepresentationNode> root) = 0;
  // The one site of a tree shaped root, one project, one child; else empty.
  virtual std::shared_ptr<kvnIBimRepresentationNode> getFirstSiteNode() const = 0;
  // A tree whose root is the detached copy of this tree's root.
  virtual std::shared_ptr<kvnIBimRepresentationTree> copyForPdf3d() const = 0;
};

namespace kvn
{
namespace ifc
{
namespace model
{
// shared_from_this works only on a node that a shared_ptr already owns, which create provides; a
// node on the stack has no such owner.
class RepresentationNode : public kvnIBimRepresentationNode,
                           public std::enable_shared_from_this<RepresentationNode>
{
public:
  // The layout stamp of the tree classes (they file nothing of their own).
  static constexpr OdInt64 K_VERSION_202303071503 = 202303071503LL;
  static constexpr OdInt64 K_CURRENT_VERSION = K_VERSION_202303071503;

  RepresentationNode() = default;
  RepresentationNode(const RepresentationNode& other);
  // Leaves the source without parent, children, data tree and cached child ids, but with its other
  // fields intact.
  RepresentationNode(RepresentationNode&& other) noexcept;
  RepresentationNode& operator=(const RepresentationNode& other);
  RepresentationNode& operator=(RepresentationNode&& other) noexcept;
  // Frees the nodes this one alone owns without a call per level: a chain of
  // any depth is freed in bounded stack.
  ~RepresentationNode() override;

  static std::shared_ptr<RepresentationNode> create();
  // Column titles: "Type", "S", "V", "Name".
  static QVariant getHeadearData(int column);

  Ptr copyForPdf3d() const override;
  void setIfcProjectInstanceId(const OdDbObjectId& id) override { m_ifcProjectInstanceId = id; }
  OdDbObjectId getIfcProjectInstanceId() const override { return m_ifcProjectInstanceId; }
  // Empty when no parent was set and also once the parent has been freed, so callers test the
  // result before use.
  Ptr getParent() const override { return m_parent.lock(); }
  // Changes this node's link only; the old and the new parent keep their children lists as they
  // are.
  void setParent(Ptr parent) override { m_parent = parent; }
  Children& getChildren() override { return m_children; }
  const Children& getChildren() const override { return m_children; }
  void setParentOfChildAt(int index, Ptr parent) override;
  // The erased child keeps its parent link. If others still hold it, getParent goes on returning
  // this node while row gives the number of siblings left.
  void eraseChild(Children::const_iterator child) override { m_children.erase(child); }
  void setChildAt(int index, Ptr child) override;
  void setChildren(const Children& children) override;
  void appendChild(Ptr child, bool atFront) override;
  OdDAIObjectId getDAIObjId() const override { return m_daiObjId; }
  void setDAIObjId(const OdDAIObjectId& id) override { m_daiObjId = id; }
  void clearCachedChildrenDAIObjIds() override { m_cachedChildrenDAIObjIds.clear(); }
  void setCachedParentDAIObjId(const OdDAIObjectId& id) override { m_cachedParentDAIObjId = id; }
  OdDAIObjectId getCachedParentDAIObjId() const override { return m_cachedParentDAIObjId; }
  OdArray<OdDAIObjectId> getCachedChildrenDAIObjIds() const override { return m_cachedChildrenDAIObjIds; }
  void setCachedChildrenDAIObjIds(const OdArray<OdDAIObjectId>& ids) override { m_cachedChildrenDAIObjIds = ids; }
  void appendCachedChildrenDAIObjId(const OdArray<OdDAIObjectId>& ids) override;
  void appendCachedChildrenDAIObjId(const OdDAIObjectId& id) override { m_cachedChildrenDAIObjIds.push_back(id); }
  OdDbObjectId getReprInstId() const override { return m_reprInstId; }
  // The stored states are not carried over to the entity. A node with m_visible Unchecked that
  // gets the id of a visible entity reads as Checked, and as Unchecked again once that entity is
  // erased.
  void setReprInstId(OdDbObjectId id, bool isReprInstance) override
  {
    m_reprInstId = id;
    m_isReprInstance = isReprInstance;
  }
  bool isReprInstance() const { return m_isReprInstance; }
  OdString getType() const override { return m_type; }
  void setType(const OdString& type) override { m_type = type; }
  OdString getName() const override { return m_name; }
  void setName(const OdString& name) override { m_name = name; }
  OdString getDictUuid() const override { return m_dictUuid; }
  void setDictUuid(const OdString& uuid) override { m_dictUuid = uuid; }
  void setSelected(Qt::CheckState state) override;
  Qt::CheckState isSelected() const override;
  void setVisible(Qt::CheckState state) override;
  Qt::CheckState isVisible() const override;
  void hideAndDeselect() override;
  QVariant getData(int column) const override;
  Ptr getChild(int index) override;
  Ptr getChild(int index) const override;
  int row() const override;
  // Signed, so the bounds checks compare it with a signed index: with 3 children, -1 and 3 are
  // both refused before the index is cast to size_t.
  int getChildrenCount() const override { return int(m_children.size()); }
  // Has to agree with getData and getHeadearData, which answer columns 0 to 3 and give an invalid
  // QVariant for others.
  int getColumnCount() const override { return 4; }
  void traverse(const std::function<void(kvnIBimRepresentationNode*)>& fn) override;
  void breakableTraverse(const std::function<void(kvnIBimRepresentationNode*, bool&)>& fn) override;
  void setDataTree(Ptr dataTree) override { m_dataTree = dataTree; }
  Ptr getDataTree() override { return m_dataTree; }
  void setSubEntityId(unsigned long index) override { m_subEntityId = index; }
  unsigned long getSubEntityId() const override { return m_subEntityId; }
  void setDataType(DataType type) override { m_dataType = type; }
  DataType getDataType() const override { return m_dataType; }

private:
  // Shared by the copy and move operations; has to cover each field declared below.
  void copyFields(const RepresentationNode& other);

  OdDbObjectId m_ifcProjectInstanceId;
  // Weak because the parent already owns this node through its children; a shared pointer here
  // would form a cycle that never frees.
  std::weak_ptr<kvnIBimRepresentationNode> m_parent;
  Children m_children;
  Ptr m_dataTree;
  OdDAIObjectId m_daiObjId;
  // When null or erased, m_selected and m_visible below hold the node's states.
  OdDbObjectId m_reprInstId;
  unsigned long m_subEntityId = 0;
  bool m_isReprInstance = true;
  OdDAIObjectId m_cachedParentDAIObjId;
  OdArray<OdDAIObjectId> m_cachedChildrenDAIObjIds;
  OdString m_type;
  OdString m_name;
  OdString m_dictUuid;
  DataType m_dataType = Unspecified;
  // Read when there is no live object or the object has no representation data; written only when
  // there is no live object.
  Qt::CheckState m_selected = Qt::Unchecked;
  // Used only without a live entity. A new node therefore starts visible but not selected.
  Qt::CheckState m_visible = Qt::Checked;
};

class RepresentationTree : public kvnIBimRepresentationTree
{
public:
  // Taken from the node class, so the two stamps cannot drift apart.
  static constexpr OdInt64 K_VERSION_202303071503 = RepresentationNode::K_VERSION_202303071503;
  static constexpr OdInt64 K_CURRENT_VERSION = K_VERSION_202303071503;

  RepresentationTree() = default;
  explicit RepresentationTree(std::shared_ptr<kvnIBimRepresentationNode> root) : m_root(std::move(root)) {}
  // Copying a tree shares the root node, so a change to a node shows in both trees; copyForPdf3d
  // gives the new tree a root of its own.
  RepresentationTree(const RepresentationTree&) = default;
  RepresentationTree(RepresentationTree&&) = default;
  RepresentationTree& operator=(const RepresentationTree&) = default;
  RepresentationTree& operator=(RepresentationTree&&) = default;

  std::shared_ptr<kvnIBimRepresentationNode> getRoot() override { return m_root; }
  std::shared_ptr<kvnIBimRepresentationNode> getRoot() const override { return m_root; }
  void setRoot(std::shared_ptr<kvnIBimRepresentationNode> root) override { m_root = std::move(root); }
  std::shared_ptr<kvnIBimRepresentationNode> getFirstSiteNode() const override;
  std::shared_ptr<kvnIBimRepresentationTree> copyForPdf3d() const override;

private:
  // May be empty: getFirstSiteNode and copyForPdf3d test it before use, and callers of getRoot
  // have to do the same.
  std::shared_ptr<kvnIBimRepresentationNode> m_root;
};
} // namespace model

// A new instance of an IFC 4.3 class in the model (IfcCartesianPoint,
// IfcClosedShell, IfcFace, ...); OdError 24 when the model makes none.
template <class T> OdSmartPtr<T> createIfc4x3Instance(OdDAI::Model* model)
{
  // T has to offer a static createObject that takes the model. The null test after it means
  // callers can use the returned pointer without testing it again.
  OdSmartPtr<T> instance = T::createObject(model);
  if (instance.isNull())
    throw OdError(eNullEntityPointer);
  return instance;
}
} // namespace ifc
} // namespace kvn

#endif
