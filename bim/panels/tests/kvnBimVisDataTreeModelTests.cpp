// The attribute data model: rows and headers, and value edits written into
// the IFC model as attributes or as nominal values of single-value
// properties, each in the type the value has; a text the model cannot take
// changes nothing.
#include "kvnBimVisDataTreeModel.h"

#include "kvnIfcStepText.h"

#include "OdDAIModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{
using kvn::ifc::AttribDataNode;
// Edits values through kvnBimVisDataTreeModel and checks that they arrive both in the node tree
// and in the IFC instances behind it. The fixture reads kData into a STEP model and builds a
// matching node tree by hand; value() finds the index to edit and nominal() reads the stored
// property back. Only the wall and the property set nodes carry an instance id, so an edit of a
// leaf is resolved through its parent node.
const kvn::ifc::Version v0 = kvn::ifc::kVersionUnknown;

// A wall with a name and a property set: two labels named alike but for
// case, a real, an enumerated value of the same name as a label.
const char* kData = "#1=IFCWALL('0000000000000000000001',$,'Wall',$,$,$,$,$,$);\n"
                    "#2=IFCPROPERTYSINGLEVALUE('Status',$,IFCLABEL('new'),$);\n"
                    "#3=IFCPROPERTYSINGLEVALUE('STATUS',$,IFCLABEL('old'),$);\n"
                    "#4=IFCPROPERTYSINGLEVALUE('Width',$,IFCREAL(0.3),$);\n"
                    "#5=IFCPROPERTYENUMERATEDVALUE('status',$,(IFCLABEL('x')),$);\n"
                    "#6=IFCPROPERTYSET('0000000000000000000006',$,'Pset_WallCommon',$,(#2,#3,#4,#5));\n";

class DataTreeModelTest : public ::testing::Test
{
protected:
  DataTreeModelTest() : m_step("IFC4", kData) {}
  // The nodes repeat by hand what kData holds, so a change to one usually needs the same change in
  // the other. The tree is complete before the model receives its root.
  void SetUp() override
  {
    m_root = AttribDataNode::create(v0);
    m_wall = AttribDataNode::create("", "", "", AttribDataNode::Element, m_root, v0);
    m_wall->setDaiId(m_step.id(1));
    m_name = AttribDataNode::create("name", "Wall", "ifclabel", AttribDataNode::Attribute, m_wall, v0);
    // The empty value stands for the $ in the wall's description, which makes this the unset
    // attribute of the edit test.
    m_description = AttribDataNode::create("description", "", "ifctext", AttribDataNode::Attribute, m_wall, v0);
    // Gets no instance id, which is why the set below it cannot be edited although the set has an
    // id itself.
    m_props = AttribDataNode::create("properties", "", "properties", kvn::ifc::kPropertiesNode, m_wall, v0);
    m_set = AttribDataNode::create("Pset_WallCommon", "", "propertyset", AttribDataNode::PropertySet, m_props, v0);
    m_set->setDaiId(m_step.id(6));
    // The lower-case name equals neither 'Status' nor 'STATUS' in the data, so an edit succeeds
    // only if case is ignored.
    m_status = AttribDataNode::create("status", "new", "ifcvalue", AttribDataNode::Attribute, m_set, v0);
    m_width = AttribDataNode::create("Width", "0.3", "ifcvalue", AttribDataNode::Attribute, m_set, v0);
    m_model.setDataTree(m_root);
  }
  QModelIndex value(const std::shared_ptr<AttribDataNode>& node) const
  {
    return findValue(QModelIndex(), node.get());
  }
  // Searches depth first and descends through column 0, where the children hang. The model keeps
  // the node's address in the index, so comparing pointers identifies the row; the result is its
  // column 1, or an invalid index if the node is not in the tree.
  QModelIndex findValue(const QModelIndex& parent, AttribDataNode* node) const
  {
    for (int r = 0; r < m_model.rowCount(parent); ++r)
    {
      const QModelIndex i = m_model.index(r, 0, parent);
      if (i.internalPointer() == node)
        return i.sibling(r, 1);
      const QModelIndex below = findValue(i, node);
      if (below.isValid())
        return below;
    }
    return QModelIndex();
  }
  // Gives the type and value of a property as one text, for example "IFCREAL:0.3" for #4 before
  // any edit, so a test notices when an edit changes the type. The result is empty if the value is
  // no select and "?" if it is neither text nor real.
  QString nominal(int number) const
  {
    OdDAI::Select s;
    const OdRxValue v = m_step.open(number)->getAttr("nominalvalue");
    const OdDAI::Select* sel = v.get<OdDAI::Select>();
    if (!sel)
      return QString();
    OdString text;
    double d = 0;
    if (sel->getString(text))
      return QStringLiteral("%1:%2").arg(sel->underlyingTypeName(), text.toQString());
    if (sel->getDouble(d))
      return QStringLiteral("%1:%2").arg(sel->underlyingTypeName()).arg(d);
    return QStringLiteral("?");
  }

  // Declared before the model and the nodes, so it is destroyed after them and the instances they
  // refer to outlive both.
  kvntest::StepModel m_step;
  kvnBimVisDataTreeModel m_model;
  std::shared_ptr<AttribDataNode> m_root, m_wall, m_name, m_description, m_props, m_set, m_status, m_width;
};

TEST(DataTreeModel, ANullRootHasNoRowsButThreeColumnsAndTheirHeaders)
{
  kvnBimVisDataTreeModelHelper helper;
  QAbstractItemModel& m = *helper.getModel();
  EXPECT_EQ(m.rowCount(), 0);
  EXPECT_EQ(m.columnCount(), 3);
  EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Name");
  EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Value");
  EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "Type");
  EXPECT_FALSE(m.headerData(3, Qt::Horizontal).isValid());
  EXPECT_FALSE(m.index(0, 0).isValid());
  EXPECT_EQ(helper.getDataTree(), nullptr);
}

TEST_F(DataTreeModelTest, AnAttributeWithAValueIsWrittenAndAnUnsetOneSearchesThePropertyList)
{
  QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);
  ASSERT_TRUE(m_model.setData(value(m_name), QStringLiteral("South wall")));
  EXPECT_EQ(m_step.open(1)->getAttr("name").get<OdString>()->toQString(), "South wall");
  EXPECT_EQ(m_name->getValue(), "South wall");
  // One accepted edit gives one signal; the count stays at 1 after the refused edit below.
  EXPECT_EQ(changed.count(), 1);
  // The accepted edit leaves the IFC model in read-write mode.
  EXPECT_EQ(m_step.model->mode(), int(OdDAI::Model::kReadWrite));

  // "description" is unset and the wall has no property list: nothing is written.
  EXPECT_FALSE(m_model.setData(value(m_description), QStringLiteral("text")));
  EXPECT_FALSE(m_step.open(1)->testAttr("description"));
  EXPECT_EQ(m_description->getValue(), "");
  EXPECT_EQ(changed.count(), 1);

  // Name and type columns carry the edit flag but take nothing.
  const QModelIndex v = value(m_name);
  EXPECT_TRUE(m_model.flags(v.sibling(v.row(), 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(m_model.setData(v.sibling(v.row(), 0), QStringLiteral("x")));
  EXPECT_FALSE(m_model.setData(v.sibling(v.row(), 2), QStringLiteral("x")));
  EXPECT_EQ(m_name->getName(), "name");
}

TEST_F(DataTreeModelTest, APropertyIsEditedByNameInAnyCaseInTheTypeItHolds)
{
  ASSERT_TRUE(m_model.setData(value(m_status), QStringLiteral("built")));
  // Both #2 and #3 match "status" without regard to case, so one edit writes both labels, even
  // though #3 held 'old' and not the value shown in the row.
  EXPECT_EQ(nominal(2), "IFCLABEL:built");
  EXPECT_EQ(nominal(3), "IFCLABEL:built");
  EXPECT_EQ(m_status->getValue(), "built");

  // A real stays a real; a text that is no number changes nothing.
  ASSERT_TRUE(m_model.setData(value(m_width), QStringLiteral("2.5")));
  EXPECT_EQ(nominal(4), "IFCREAL:2.5");
  // Created after the accepted edit, so it counts only what the refused text causes.
  QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);
  EXPECT_FALSE(m_model.setData(value(m_width), QStringLiteral("abc")));
  EXPECT_EQ(nominal(4), "IFCREAL:2.5");
  // The node keeps its text as well, so the row and the IFC model still agree after the refusal.
  EXPECT_EQ(m_width->getValue(), "2.5");
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(DataTreeModelTest, GroupRowsAndRowsWithoutAnIfcParentAreNotEditable)
{
  const QModelIndex props = value(m_props);
  EXPECT_FALSE(m_model.flags(props) & Qt::ItemIsEditable);
  EXPECT_FALSE(m_model.setData(props, QStringLiteral("x")));
  // The wall has an instance id, but its parent is the root, which has none.
  EXPECT_FALSE(m_model.flags(value(m_wall)) & Qt::ItemIsEditable);
  EXPECT_FALSE(m_model.setData(value(m_wall), QStringLiteral("x")));
  // The set's own parent (the properties group) names no instance.
  EXPECT_FALSE(m_model.flags(value(m_set)) & Qt::ItemIsEditable);
  // The parent of this row is the set, which names instance #6, so the row can be edited.
  EXPECT_TRUE(m_model.flags(value(m_width)) & Qt::ItemIsEditable);
  EXPECT_FALSE(m_model.setData(QModelIndex(), QStringLiteral("x")));

  // Structure and the node role.
  const QModelIndex set = value(m_set).sibling(value(m_set).row(), 0);
  EXPECT_EQ(m_model.data(set, kvnBimVisDataTreeModel::NodePointerRole).value<void*>(), static_cast<void*>(m_set.get()));
  EXPECT_EQ(m_model.data(set).toString(), "Pset_WallCommon");
  // The set in the file lists four properties, but the rows come from the node tree, where it has
  // two children.
  EXPECT_EQ(m_model.rowCount(set), 2);
  EXPECT_EQ(m_model.parent(m_model.index(0, 0, set)), set);
  EXPECT_FALSE(m_model.parent(m_model.index(0, 0)).isValid());
  // A null root empties the model, although the fixture still holds the nodes.
  m_model.setDataTree(nullptr);
  EXPECT_EQ(m_model.rowCount(), 0);
}
} // namespace
