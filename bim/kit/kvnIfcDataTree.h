#ifndef KVN_IFC_DATA_TREE_H
#define KVN_IFC_DATA_TREE_H

// BIM data trees: the nodes that the BIM panels show (attributes, property
// sets and their values) and the collectors that ask a drawing entity to fill
// them. The item model over a tree is kvnBimVisDataTreeModel (bim/panels);
// the product shapes of the IFC writers are in kvnIfcGeometryWriters.h.
#include "kvnBimIfcInterfaces.h"
#include "kvnIfcGeometryWriters.h"

#include "OdDAIObjectId.h"
#include "OdDbObjectId.h"
#include "OdResult.h"
#include "OdSmartPtr.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class kvnDbPolyMesh;

namespace kvn
{
namespace ifc
{
// One record of a node's attribute list (nothing reads or fills it yet).
struct AttribData
{
  QString name, value, type;
};

class AttribDataNode
{
public:
  typedef std::vector<std::shared_ptr<AttribDataNode>> Children;
  typedef std::vector<AttribData> Attribs;

  // The kind of row; other modules set and compare the numbers.
  enum DataType : int
  {
    None = 0,
    Element = 1,
    PropertySet = 2,
    QuantitySet = 3,
    PropertySets = 4,
    QuantitySets = 5,
    RelatedElement = 6,
    Relations = 7,
    TypedBy = 8,
    Units = 10,
    Properties = 11,
    EntityReference = 12,
    Materials = 13,
    TypeObject = 14,
    Domain = 15,
    Domains = 16,
    Instance = 17,
    ClassGroup = 18,
    Typed = 20,
    AttributeSet = 21,
    Attribute = 22,
    // The other names of the same rows.
    Undefined = None,
    Root = Element,
    PSets = PropertySets,
    QSets = QuantitySets,
    RelatedObject = RelatedElement,
    Material = EntityReference,
    ElementClass = Domain,
    List = AttributeSet
  };

  explicit AttribDataNode(Version version = kVersionUnknown) : m_version(version) {}

  // An empty node: no parent, no children.
  static std::shared_ptr<AttribDataNode> create(Version version);
  // A node with the texts and data type, appended to the parent's children.
  static std::shared_ptr<AttribDataNode> create(const QString& name, const QString& value, const QString& type,
                                                int dataType, const std::shared_ptr<AttribDataNode>& parent,
                                                Version version);

  const QString& getName() const { return m_name; }
  void setName(const QString& name) { m_name = name; }
  const QString& getValue() const { return m_value; }
  void setValue(const QString& value) { m_value = value; }
  const QString& getType() const { return m_type; }
  void setType(const QString& type) { m_type = type; }
  int getDataType() const { return m_dataType; }
  void setDataType(int dataType) { m_dataType = dataType; }
  Version getVersion() const { return m_version; }
  const OdDbObjectId& getDwgId() const { return m_dwgId; }
  void setDwgId(const OdDbObjectId& id) { m_dwgId = id; }
  const OdDAIObjectId& getDaiId() const { return m_daiId; }
  void setDaiId(const OdDAIObjectId& id) { m_daiId = id; }
  // The node names an IFC instance of a model.
  bool hasDaiInstance() const { return !m_daiId.isNull(); }
  // The parent link does not own the parent; setParent does not append.
  std::shared_ptr<AttribDataNode> getParent() const { return m_parent.lock(); }
  void setParent(const std::shared_ptr<AttribDataNode>& parent) { m_parent = parent; }
  // The vectors themselves, shared by copies of the node.
  const std::shared_ptr<Children>& getChildren() const { return m_children; }
  void setChildren(const std::shared_ptr<Children>& children) { m_children = children; }
  const std::shared_ptr<Attribs>& getAttribs() const { return m_attribs; }
  void setAttribs(const std::shared_ptr<Attribs>& attribs) { m_attribs = attribs; }
  // The tree of an IFC instance; null for a null or erased id.
  static std::shared_ptr<AttribDataNode> getDataTree(const OdDAIObjectId& id);
  // The tree the IFC export gives the drawing object (and sub-entity) in that
  // version; null for version 0 or a null or erased id.
  static std::shared_ptr<AttribDataNode> getDataTree(const OdDbObjectId& entity, unsigned long part, Version version);

  // The place among the parent's children: 0 without a parent, the parent's
  // child count when the node is not among them.
  int row() const;
  // Name, value and type in columns 0 to 2; invalid for another column.
  QVariant getData(int column) const;
  // "Name", "Value", "Type"; invalid for another section.
  static QVariant getHeadearData(int section);

private:
  std::weak_ptr<AttribDataNode> m_parent;
  QString m_name, m_type, m_value;
  int m_dataType = None;
  std::shared_ptr<Children> m_children = std::make_shared<Children>();
  std::shared_ptr<Attribs> m_attribs = std::make_shared<Attribs>();
  OdDAIObjectId m_daiId;
  OdDbObjectId m_dwgId;
  Version m_version = kVersionUnknown;
};

// The shared display texts, translated on first use (the module asks for them when it loads).
struct DisplayTexts
{
  QString attr, trueText, falseText, unknown, notAvailable;
  OdString notAvailableOd, notAvailableLowerOd, psets, types;
  static const DisplayTexts& get();
};

namespace model
{
using kvn::ifc::AttribData;
using kvn::ifc::AttribDataNode;
} // namespace model

// Data types of the nodes the entities add.
enum AttribDataType : int
{
  kEntityNode = 1,
  kPropertySetNode = 2,
  kGroupNode = 4,
  kPropertiesNode = 11,
  kValueNode = 22
};

// The parent's "properties" node (data type 11), made when it has none.
std::shared_ptr<AttribDataNode> makePropsDataNodeIfAny(const std::shared_ptr<AttribDataNode>& parent);
// A new group node (data type 4, "psets") under the properties node of the
// parent: its child of data type 11, made when it has none.
void makePSetsNode(std::shared_ptr<AttribDataNode>& out, const std::shared_ptr<AttribDataNode>& parent);

// The collectors (kvnIfcAttribTrees.cpp): for a node of a live IFC instance
// they read the model and answer true; otherwise, for a valid, not erased
// drawing id, the answer of that entity's own collector (opened for read);
// false for anything else.
bool collectElementAttrs(const std::shared_ptr<AttribDataNode>& node, unsigned long part, Version version);
bool collectPSetsAndQSets(const std::shared_ptr<AttribDataNode>& node, unsigned long part, Version version,
                          bool skipPSets = false, bool skipQSets = false);
bool collectMaterial(const std::shared_ptr<AttribDataNode>& node, unsigned long part, Version version);
bool collectInverses(const std::shared_ptr<AttribDataNode>& node, unsigned long part, Version version);
} // namespace ifc
} // namespace kvn

#endif
