#ifndef KVN_IFC_DATA_TREE_H
#define KVN_IFC_DATA_TREE_H

// BIM data trees: the nodes that the BIM panels show (attributes, property
// sets and their values), the collectors that ask a drawing entity to fill
// them, a read-only Qt model over a tree, and the product shape of the IFC
// writers (which the kit does not have yet: it answers its failure).
#include "kvnBimIfcInterfaces.h"

#include "OdDbObjectId.h"
#include "OdResult.h"
#include "OdSmartPtr.h"

#include <QAbstractItemModel>
#include <QString>

#include <memory>
#include <vector>

class kvnDbPolyMesh;

namespace kvn
{
namespace ifc
{
class AttribDataNode
{
public:
  typedef std::vector<std::shared_ptr<AttribDataNode>> Children;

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
  // The node names an IFC instance of a model (none until the IFC readers exist).
  bool hasDaiInstance() const { return false; }
  std::shared_ptr<AttribDataNode> getParent() const { return m_parent.lock(); }
  void setParent(const std::shared_ptr<AttribDataNode>& parent) { m_parent = parent; }
  const std::shared_ptr<Children>& getChildren() const { return m_children; }

private:
  QString m_name, m_value, m_type;
  int m_dataType = 0;
  Version m_version = kVersionUnknown;
  OdDbObjectId m_dwgId;
  std::weak_ptr<AttribDataNode> m_parent;
  std::shared_ptr<Children> m_children = std::make_shared<Children>();
};

namespace model
{
using kvn::ifc::AttribDataNode;
}

// Data types of the nodes the entities add.
enum AttribDataType : int
{
  kEntityNode = 1,
  kPropertySetNode = 2,
  kGroupNode = 4,
  kPropertiesNode = 11,
  kValueNode = 22
};

// A new group node (data type 4, "psets") under the properties node of the
// parent: its child of data type 11, made when it has none.
void makePSetsNode(std::shared_ptr<AttribDataNode>& out, const std::shared_ptr<AttribDataNode>& parent);

// For a node without an IFC instance and with a valid, not erased drawing id:
// the answer of that entity's own collector (opened for read); false otherwise.
bool collectElementAttrs(const std::shared_ptr<AttribDataNode>& node, unsigned long part, Version version);
bool collectPSetsAndQSets(const std::shared_ptr<AttribDataNode>& node, unsigned long part, Version version);

// The IfcProductDefinitionShape of the meshes: eNullPtr without a model,
// eInvalidInput for no meshes, eNullObjectId for a null context, and
// eNotImplementedYet otherwise until the IFC writers exist.
OdResult getIfcProductDefinitionShape(OdDAI::Model* model, Version version,
                                      const std::vector<OdSmartPtr<kvnDbPolyMesh>>& meshes, OdDAIObjectId& shape,
                                      const OdDAIObjectId& context);
} // namespace ifc
} // namespace kvn

// A tree of BIM data as a read-only item model with the columns "Name",
// "Value" and "Type"; the root's children are the top rows.
class kvnBimVisDataTreeModelHelper
{
public:
  kvnBimVisDataTreeModelHelper();
  void setDataTree(const std::shared_ptr<kvn::ifc::AttribDataNode>& root);
  std::shared_ptr<kvn::ifc::AttribDataNode> getDataTree() const { return m_root; }
  std::shared_ptr<QAbstractItemModel> getModel() const { return m_model; }

private:
  std::shared_ptr<kvn::ifc::AttribDataNode> m_root;
  std::shared_ptr<QAbstractItemModel> m_model;
};

#endif
