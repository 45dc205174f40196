#ifndef KVN_BIM_VIS_DATA_TREE_MODEL_H
#define KVN_BIM_VIS_DATA_TREE_MODEL_H

// An attribute data tree as an item model: name, value and type per node.
// The value of a row whose parent names an IFC instance can be edited: the
// text is written into the model as the instance's attribute of the row's
// name or, when that attribute is unset, as the nominal value of the
// instance's single-value properties of that name, each converted into the
// type the value has. A text that converts nowhere changes nothing.
#include "kvnIfcDataTree.h"
#include "kvnItemModelOverrides.h"

#include <QAbstractItemModel>

#include <memory>

class kvnBimVisDataTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  static const int NodePointerRole = Qt::UserRole + 1;

  explicit kvnBimVisDataTreeModel(QObject* parent = nullptr);
  ~kvnBimVisDataTreeModel() override;

  // Null gives no rows. The views showing the model are reset.
  void setDataTree(std::shared_ptr<kvn::ifc::AttribDataNode> root);
  std::shared_ptr<kvn::ifc::AttribDataNode> getDataTree() const { return m_root; }

  // setData: column 1 only; false, with the row as it was, when the IFC model took nothing.
  KVN_ITEM_MODEL_OVERRIDES;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Writes the text into the instance's attribute, or into the nominal
  // values of its single-value properties of that name; true when the model
  // took it somewhere.
  static bool writeValue(const OdDAIObjectId& instance, const QString& name, const QString& text);

private:
  kvn::ifc::AttribDataNode* nodeOf(const QModelIndex& index) const;

  std::shared_ptr<kvn::ifc::AttribDataNode> m_root;
};

// The data model for other modules' pages, which own it through this object.
class kvnBimVisDataTreeModelHelper
{
public:
  kvnBimVisDataTreeModelHelper();
  ~kvnBimVisDataTreeModelHelper();
  kvnBimVisDataTreeModelHelper(const kvnBimVisDataTreeModelHelper&) = delete;
  kvnBimVisDataTreeModelHelper& operator=(const kvnBimVisDataTreeModelHelper&) = delete;

  std::shared_ptr<QAbstractItemModel> getModel() const;
  void setDataTree(std::shared_ptr<kvn::ifc::AttribDataNode> root);
  std::shared_ptr<kvn::ifc::AttribDataNode> getDataTree() const;

private:
  std::shared_ptr<kvnBimVisDataTreeModel>* m_model;
};

#endif
