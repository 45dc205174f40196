// BIM data trees: nodes hang under their parents, the property-set group
// reuses the properties node, the item model shows names, values and types
// read-only, and the collectors refuse what names no drawing entity.
#include "kvnBimVisDataTreeModel.h"
#include "kvnIfcDataTree.h"

#include <gtest/gtest.h>

using kvn::ifc::AttribDataNode;

TEST(IfcDataTree, NodesHangUnderTheirParentAndThePSetsGroupReusesThePropertiesNode)
{
  auto root = AttribDataNode::create(kvn::ifc::kIfc4x3);
  EXPECT_TRUE(root->getChildren()->empty());
  EXPECT_EQ(root->getParent(), nullptr);
  auto a = AttribDataNode::create("globalid", "0abc", "ifcgloballyuniqueid", 22, root, kvn::ifc::kVersionUnknown);
  ASSERT_EQ(root->getChildren()->size(), 1u);
  EXPECT_EQ(root->getChildren()->front(), a);
  EXPECT_EQ(a->getParent(), root);

  std::shared_ptr<AttribDataNode> first, second;
  // makePSetsNode gives its node back through the first argument and hangs it under a properties
  // node of the parent, which the first call makes and the second reuses.
  kvn::ifc::makePSetsNode(first, root);
  kvn::ifc::makePSetsNode(second, root);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->getType(), "psets");
  EXPECT_EQ(first->getDataType(), 4);
  ASSERT_EQ(root->getChildren()->size(), 2u) << "one properties node for both groups";
  // Index 1, because the globalid node was hung under the root before the properties node was
  // made.
  const auto properties = (*root->getChildren())[1];
  EXPECT_EQ(properties->getDataType(), 11);
  EXPECT_EQ(properties->getChildren()->size(), 2u);
  EXPECT_EQ(first->getParent(), properties);

  // Starting from a live node shows that a null parent resets the argument rather than leaving the
  // old node in it.
  std::shared_ptr<AttribDataNode> none = first;
  kvn::ifc::makePSetsNode(none, nullptr);
  EXPECT_EQ(none, nullptr);
}

TEST(IfcDataTree, TheModelShowsTheTreeReadOnlyInThreeColumns)
{
  auto root = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  auto set = AttribDataNode::create("Pset_WallCommon", "", "propertyset", 2, root, kvn::ifc::kVersionUnknown);
  AttribDataNode::create("IsExternal", "false", "IfcBoolean", 22, set, kvn::ifc::kVersionUnknown);
  AttribDataNode::create("Status", "", "IfcLabel", 22, set, kvn::ifc::kVersionUnknown);

  kvnBimVisDataTreeModelHelper helper;
  // The model has to answer as an empty one before setDataTree has given it a tree.
  EXPECT_EQ(helper.getModel()->rowCount(QModelIndex()), 0);
  helper.setDataTree(root);
  QAbstractItemModel& m = *helper.getModel();
  ASSERT_EQ(m.columnCount(QModelIndex()), 3);
  EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Name");
  EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Value");
  EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "Type");
  ASSERT_EQ(m.rowCount(QModelIndex()), 1);
  // The root itself is not a row: its child, the property set, is row 0 at the top level, and the
  // set's attributes are the rows under that index.
  const QModelIndex setIndex = m.index(0, 0, QModelIndex());
  EXPECT_EQ(m.data(setIndex).toString(), "Pset_WallCommon");
  ASSERT_EQ(m.rowCount(setIndex), 2);
  const QModelIndex value = m.index(0, 1, setIndex);
  EXPECT_EQ(m.data(value).toString(), "false");
  EXPECT_EQ(m.data(m.index(1, 2, setIndex)).toString(), "IfcLabel");
  EXPECT_EQ(m.parent(value), setIndex);
  EXPECT_FALSE(m.parent(setIndex).isValid());
  EXPECT_FALSE(m.flags(value) & Qt::ItemIsEditable);
  // With two rows and three columns the last valid positions are row 1 and column 2, so row 2 here
  // and column 3 below lie just outside.
  EXPECT_FALSE(m.index(2, 0, setIndex).isValid());
  EXPECT_FALSE(m.index(0, 3, setIndex).isValid());
}

TEST(IfcDataTree, CollectorsRefuseANodeThatNamesNoDrawingEntity)
{
  auto node = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  // The last row pairs a live node with a known version, so neither a null node nor the version
  // can be the cause of its refusal.
  const struct
  {
    std::shared_ptr<AttribDataNode> node;
    kvn::ifc::Version version;
  } cases[] = {{nullptr, kvn::ifc::kIfc4x3}, {node, kvn::ifc::kVersionUnknown}, {node, kvn::ifc::kIfc4x3}};
  for (const auto& c : cases)
  {
    EXPECT_FALSE(kvn::ifc::collectElementAttrs(c.node, 0, c.version));
    EXPECT_FALSE(kvn::ifc::collectPSetsAndQSets(c.node, 0, c.version));
  }
  // A refusal must leave the node as it was; children added before the failure would show up here.
  EXPECT_TRUE(node->getChildren()->empty());
}
