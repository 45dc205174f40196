// Representation trees: node defaults and cells, appending, the walk order,
// the first site of a one-project tree, detached copies, and that a dropped
// tree frees its nodes. Also the attribute data nodes of the BIM panels.
#include "kvnBimRepresentationTree.h"
#include "kvnIfcDataTree.h"

#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kvn::ifc::model::RepresentationNode;
using kvn::ifc::model::RepresentationTree;
using Node = kvnIBimRepresentationNode;

namespace
{
// Makes a loose node with no parent and no children set here; with the defaults it has an empty
// type text and the Unspecified data type.
std::shared_ptr<RepresentationNode> node(const char* name, Node::DataType type = Node::Unspecified,
                                         const char* typeText = "")
{
  std::shared_ptr<RepresentationNode> n = RepresentationNode::create();
  n->setName(OdString(name));
  n->setType(OdString(typeText));
  n->setDataType(type);
  return n;
}

// Ties both ends by hand, because appendChild fills the parent's list but leaves the child's
// parent pointer alone. Without setParent the child's row() would stay 0 and getParent() would be
// null. The false puts the child at the end, so links made in order give rows in order.
void link(const std::shared_ptr<RepresentationNode>& parent, const std::shared_ptr<RepresentationNode>& child)
{
  child->setParent(parent);
  parent->appendChild(child, false);
}

// Joins the names with single spaces, so that a walk can be compared with one text such as "R A
// B".
std::string names(const std::vector<Node*>& nodes)
{
  std::string out;
  for (Node* n : nodes)
    out += (out.empty() ? "" : " ") + n->getName().toQString().toStdString();
  return out;
}
} // namespace

TEST(RepresentationTree, ANewNodeHasItsDefaultsAndShowsNotAvailable)
{
  std::shared_ptr<RepresentationNode> n = RepresentationNode::create();
  EXPECT_EQ(n->getDataType(), Node::Unspecified);
  EXPECT_EQ(n->isSelected(), Qt::Unchecked);
  EXPECT_EQ(n->isVisible(), Qt::Checked);
  // Without a parent there is no list to search, so the row is 0.
  EXPECT_EQ(n->row(), 0);
  EXPECT_EQ(n->getColumnCount(), 4);
  EXPECT_TRUE(n->isReprInstance());
  EXPECT_EQ(n->getSubEntityId(), 0u);
  EXPECT_TRUE(n->getDAIObjId().isNull());
  EXPECT_TRUE(n->getReprInstId().isNull());
  // Columns 0 and 3 stand for the type and the name and show "N/A" while those are empty; columns
  // 1 and 2 give the two check states as integers.
  EXPECT_EQ(n->getData(0).toString(), QStringLiteral("N/A"));
  EXPECT_EQ(n->getData(1).toInt(), int(Qt::Unchecked));
  EXPECT_EQ(n->getData(2).toInt(), int(Qt::Checked));
  EXPECT_EQ(n->getData(3).toString(), QStringLiteral("N/A"));
  // The indices -1 and 4 sit just outside the four columns 0 to 3; both must give an invalid
  // QVariant rather than a text.
  EXPECT_FALSE(n->getData(-1).isValid());
  EXPECT_FALSE(n->getData(4).isValid());
  EXPECT_EQ(RepresentationNode::getHeadearData(0).toString(), QStringLiteral("Type"));
  EXPECT_EQ(RepresentationNode::getHeadearData(1).toString(), QStringLiteral("S"));
  EXPECT_EQ(RepresentationNode::getHeadearData(2).toString(), QStringLiteral("V"));
  EXPECT_EQ(RepresentationNode::getHeadearData(3).toString(), QStringLiteral("Name"));
  EXPECT_FALSE(RepresentationNode::getHeadearData(4).isValid());
  // Stored states of a node without a drawing entity, partial included.
  n->setSelected(Qt::PartiallyChecked);
  n->setVisible(Qt::Unchecked);
  EXPECT_EQ(n->isSelected(), Qt::PartiallyChecked);
  EXPECT_EQ(n->isVisible(), Qt::Unchecked);
}

TEST(RepresentationTree, ChildrenGoAtTheFrontOrTheEndAndIndicesOutOfRangeDoNothing)
{
  auto parent = node("P");
  auto a = node("A"), b = node("B"), c = node("C");
  parent->appendChild(a, true);
  EXPECT_EQ(parent->getChild(0), a) << "at the front of no children is at the end";
  parent->appendChild(b, false);
  // A went in first, B behind it and C in front of both, so the order is now C, A, B.
  parent->appendChild(c, true);
  ASSERT_EQ(parent->getChildrenCount(), 3);
  EXPECT_EQ(parent->getChild(0), c);
  EXPECT_EQ(parent->getChild(2), b);
  EXPECT_EQ(parent->getChild(-1), nullptr);
  EXPECT_EQ(parent->getChild(3), nullptr);
  // An index outside 0 to 2 must neither overwrite a child nor lengthen the list. That the list
  // stays at three shows further down, in the stranger's row of 3 and in the two children left
  // after one is erased.
  parent->setChildAt(-1, a);
  parent->setChildAt(3, a);
  parent->setParentOfChildAt(3, parent);
  EXPECT_EQ(parent->getChild(0), c);
  // Index 1 is A. This sets the child's parent pointer and leaves the list as it is; row() can
  // then find A at 1 in its parent's list.
  parent->setParentOfChildAt(1, parent);
  EXPECT_EQ(a->getParent(), parent);
  EXPECT_EQ(a->row(), 1);
  // B stands at index 2, but row() goes by the node's own parent pointer, so it answers 0 until
  // setParent is called.
  EXPECT_EQ(b->row(), 0) << "no parent set";
  b->setParent(parent);
  EXPECT_EQ(b->row(), 2);
  auto stranger = node("S");
  stranger->setParent(parent);
  EXPECT_EQ(stranger->row(), 3) << "not among the parent's children: the child count";
  // The iterator has to belong to the parent's own list, so getChildren must hand out that list
  // and not a copy of it. Erasing C leaves A, B.
  parent->eraseChild(parent->getChildren().begin());
  EXPECT_EQ(parent->getChild(0), a);
  // A node given its own child list must keep it: a setter that cleared the list before copying
  // would lose both children.
  parent->setChildren(parent->getChildren());
  EXPECT_EQ(parent->getChildrenCount(), 2);
}

TEST(RepresentationTree, TheWalkVisitsEachChildListTogetherAndStopsOnRequest)
{
  // The tree is R over A and B, A over A1 and A2, B over B1 and B2, and B1 over C.
  auto r = node("R"), a = node("A"), b = node("B"), a1 = node("A1"), a2 = node("A2"), b1 = node("B1"),
       b2 = node("B2"), c = node("C");
  link(r, a);
  link(r, b);
  link(a, a1);
  link(a, a2);
  link(b, b1);
  link(b, b2);
  link(b1, c);
  std::vector<Node*> seen;
  r->traverse([&](Node* n) { seen.push_back(n); });
  // The children of a node are visited together, then the walk goes down from the last of them to
  // the first. After R come A B; B, the last, gives B1 B2; B2 has no children and B1 gives C; then
  // A gives A1 A2. This is neither plain depth-first nor breadth-first order, so code that relies
  // on parents before children holds, but level order does not.
  EXPECT_EQ(names(seen), "R A B B1 B2 C A1 A2");

  seen.clear();
  // The flag is looked at after the callback for the starting node too, so stopping there leaves
  // its children unvisited.
  r->breakableTraverse([&](Node* n, bool& stop) {
    seen.push_back(n);
    stop = true;
  });
  EXPECT_EQ(names(seen), "R");
  seen.clear();
  r->breakableTraverse([&](Node* n, bool& stop) {
    seen.push_back(n);
    // The flag is written on each call and turns true at B. The walk ends there: neither the
    // children of B nor those of A, which were still waiting, are visited.
    stop = n == b.get();
  });
  EXPECT_EQ(names(seen), "R A B");
  seen.clear();
  // A walk starts at the node it is called on and goes down; starting from the leaf C it does not
  // climb to B1.
  c->traverse([&](Node* n) { seen.push_back(n); });
  EXPECT_EQ(names(seen), "C");
}

TEST(RepresentationTree, TheFirstSiteIsTheOneGrandchildOfAOneProjectTree)
{
  // A site is found when the root has exactly one child, that child has exactly one child, and the
  // grandchild is a site by its data type or by its type text in any case. The rows break one
  // condition at a time.
  struct Case
  {
    const char* name;
    Node::DataType dataType;
    const char* typeText;
    int projects;
    int projectChildren;
    bool found;
  };
  const Case cases[] = {
    {"site by data type", Node::Site, "", 1, 1, true},
    {"site by type text", Node::Product, "site", 1, 1, true},
    {"site in capitals", Node::Product, "SiTe", 1, 1, true},
    {"a building", Node::Product, "building", 1, 1, false},
    {"two project children", Node::Site, "site", 1, 2, false},
    {"two projects", Node::Site, "site", 2, 1, false},
    {"no project", Node::Site, "site", 0, 1, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    auto root = node("root", Node::Root);
    std::shared_ptr<RepresentationNode> site;
    // Builds the counts of the case: with 1 project and 2 project children the root has one child
    // and two grandchildren, both sites, and the answer must still be null.
    for (int p = 0; p < c.projects; ++p)
    {
      auto project = node("project", Node::Project);
      link(root, project);
      for (int k = 0; k < c.projectChildren; ++k)
      {
        auto child = node("site", c.dataType, c.typeText);
        link(project, child);
        // Keeps the first grandchild made, the one expected when a site is found. With no project
        // it stays null, and so does the expected result.
        if (!site)
          site = child;
      }
    }
    RepresentationTree tree(root);
    EXPECT_EQ(tree.getFirstSiteNode(), c.found ? site : nullptr);
  }
  EXPECT_EQ(RepresentationTree().getFirstSiteNode(), nullptr) << "no root";
}

TEST(RepresentationTree, CopiesForThePdfAreDetachedAndCopyTheDataTree)
{
  auto parent = node("P");
  auto n = node("wall 1", Node::Product, "wall");
  link(parent, n);
  // Three children, so that the child count of 0 in the copy shows they were left behind.
  for (int i = 0; i < 3; ++i)
    link(n, node("child"));
  n->setDictUuid(OD_T("uuid"));
  n->setSubEntityId(2);
  // The second argument is what isReprInstance() answers afterwards. It starts as true, so false
  // proves that the copy takes the flag over.
  n->setReprInstId(OdDbObjectId(), false);
  n->setSelected(Qt::Checked);
  n->setVisible(Qt::PartiallyChecked);
  n->appendCachedChildrenDAIObjId(OdDAIObjectId());
  auto data = node("data");
  link(data, node("data child"));
  n->setDataTree(data);

  // The copy comes back as a pointer to the interface type, and the cast gives access to the
  // members of the concrete node.
  auto copy = std::dynamic_pointer_cast<RepresentationNode>(n->copyForPdf3d());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getChildrenCount(), 0);
  EXPECT_EQ(copy->getParent(), nullptr);
  EXPECT_TRUE(copy->getCachedChildrenDAIObjIds().isEmpty());
  EXPECT_EQ(copy->getName(), n->getName());
  EXPECT_EQ(copy->getType(), n->getType());
  EXPECT_EQ(copy->getDictUuid(), n->getDictUuid());
  EXPECT_EQ(copy->getDataType(), Node::Product);
  EXPECT_EQ(copy->getSubEntityId(), 2u);
  EXPECT_FALSE(copy->isReprInstance());
  EXPECT_EQ(copy->isSelected(), Qt::Checked);
  EXPECT_EQ(copy->isVisible(), Qt::PartiallyChecked);
  ASSERT_TRUE(copy->getDataTree());
  EXPECT_NE(copy->getDataTree(), data) << "the data tree is copied, not shared";
  EXPECT_EQ(copy->getDataTree()->getName(), data->getName());
  // The data tree is copied by the same rule as the node: its root gets a new object with the same
  // name, and "data child" is not carried over.
  EXPECT_EQ(copy->getDataTree()->getChildrenCount(), 0);

  RepresentationTree tree(parent);
  // The copied tree holds a copy of the root alone, so P arrives without the wall node. An empty
  // tree still gives a tree object, with a null root.
  auto treeCopy = tree.copyForPdf3d();
  ASSERT_TRUE(treeCopy && treeCopy->getRoot());
  EXPECT_NE(treeCopy->getRoot(), tree.getRoot());
  EXPECT_EQ(treeCopy->getRoot()->getChildrenCount(), 0);
  EXPECT_EQ(RepresentationTree().copyForPdf3d()->getRoot(), nullptr);

  // A plain copy shares children and parent.
  RepresentationNode same(*n);
  // The copy constructor copies the pointers, in contrast to copyForPdf3d: both nodes list the
  // same three child objects, and a change to one of those children is seen through either.
  EXPECT_EQ(same.getChildrenCount(), 3);
  EXPECT_EQ(same.getChild(0), n->getChild(0));
  EXPECT_EQ(same.getParent(), parent);
}

TEST(RepresentationTree, ADroppedTreeFreesItsNodes)
{
  // Weak pointers watch the nodes without keeping them alive; a shared pointer out here would make
  // the test pass or fail for the wrong reason.
  std::weak_ptr<RepresentationNode> root, leaf;
  {
    auto r = node("R"), a = node("A"), b = node("B");
    link(r, a);
    link(a, b);
    root = r;
    leaf = b;
    RepresentationTree tree(r);
    EXPECT_EQ(b->getParent(), a);
  }
  // If a child owned its parent, R and A would hold each other and neither count would reach zero
  // when the block ends.
  EXPECT_TRUE(root.expired());
  EXPECT_TRUE(leaf.expired()) << "children do not keep their parents";
}

// A chain far deeper than a call per level could free (an IFC file's spatial
// chain of 300,000 levels, some nodes with a data tree) goes without a crash;
// a node still held elsewhere keeps its own children.
TEST(RepresentationTree, AChainOfAnyDepthIsFreedAndANodeHeldElsewhereKeepsItsChildren)
{
  std::weak_ptr<RepresentationNode> top, bottom;
  std::shared_ptr<RepresentationNode> held;
  std::weak_ptr<RepresentationNode> belowHeld;
  {
    auto root = node("R");
    top = root;
    std::shared_ptr<RepresentationNode> at = root;
    for (int level = 0; level < 300000; ++level)
    {
      auto next = node("S");
      // Levels 0, 100, 200 and so on get a data tree, 3,000 nodes in the chain, so freeing also
      // meets nodes that own a second tree.
      if (level % 100 == 0)
        next->setDataTree(node("D"));
      link(at, next);
      at = next;
      // Level 100 is held from outside and also has a data tree; level 101 is watched as its one
      // child.
      if (level == 100)
        held = next;
      if (level == 101)
        belowHeld = next;
    }
    bottom = at;
    // Locals go in reverse order: the tree first, then the pointer to the bottom, then the pointer
    // to the root. The root's last owner is thus a plain shared pointer, so the deep chain must
    // come apart safely from a node's own release and not just from the tree's.
    RepresentationTree tree(root);
  }
  EXPECT_TRUE(top.expired());
  ASSERT_TRUE(held);
  // Levels 0 to 99 are gone, but freeing must stop at a node with another owner: emptying its
  // child list would cut off the part still in use.
  EXPECT_EQ(held->getChildrenCount(), 1);
  EXPECT_FALSE(belowHeld.expired());
  EXPECT_FALSE(bottom.expired());
  EXPECT_TRUE(held->getDataTree()) << "the data tree of level 100";
  // Now the remaining levels, 100 to 299,999, go in one release with no tree object involved,
  // which is again too deep for a call per level.
  held.reset();
  EXPECT_TRUE(belowHeld.expired());
  EXPECT_TRUE(bottom.expired());
}

TEST(RepresentationTree, TheCreationFunctionsMakeInstancesOfTheModel)
{
  OdStaticRxObject<OdDAI::Model> model(OdDAI::Schema::ifc4x3());
  // The mode is set before the first creation, since the same function makes no instance for a
  // read-only model, as the second half shows.
  model.setMode(OdDAI::Model::kReadWrite);
  OdSmartPtr<OdIfc4x3_rc4::IfcCartesianPoint> point =
    kvn::ifc::createIfc4x3Instance<OdIfc4x3_rc4::IfcCartesianPoint>(&model);
  EXPECT_FALSE(point.isNull());
  model.setMode(OdDAI::Model::kReadOnly);
  try
  {
    // The call must throw; if it returned, the next line would fail the test. The error code tells
    // this failure from other OdError exceptions.
    kvn::ifc::createIfc4x3Instance<OdIfc4x3_rc4::IfcPolyLoop>(&model);
    FAIL() << "a read-only model makes no instance";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eNullEntityPointer);
  }
}

// Attribute data nodes -------------------------------------------------------------------

using kvn::ifc::model::AttribDataNode;

TEST(AttribDataNode, CreatedNodesHangUnderTheirParentInCreationOrder)
{
  // Created with a version alone, a node has no parent, but its child and attribute lists exist
  // and are empty, so callers may append without a null check.
  auto detached = AttribDataNode::create(kvn::ifc::kIfc4);
  EXPECT_EQ(detached->getParent(), nullptr);
  EXPECT_EQ(detached->row(), 0);
  EXPECT_EQ(detached->getVersion(), kvn::ifc::kIfc4);
  EXPECT_EQ(detached->getDataType(), AttribDataNode::None);
  EXPECT_TRUE(detached->getChildren() && detached->getChildren()->empty());
  EXPECT_TRUE(detached->getAttribs() && detached->getAttribs()->empty());
  EXPECT_FALSE(detached->hasDaiInstance());

  auto root = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  // Given a parent, create also appends the new node to the parent's children, unlike
  // RepresentationNode, where the two steps are separate.
  auto first = AttribDataNode::create("name", "Wall", "ifclabel", AttribDataNode::Attribute, root,
                                      kvn::ifc::kVersionUnknown);
  auto second = AttribDataNode::create("tag", "7", "ifcidentifier", AttribDataNode::Attribute, root,
                                       kvn::ifc::kVersionUnknown);
  ASSERT_EQ(root->getChildren()->size(), 2u);
  EXPECT_EQ(first->row(), 0);
  EXPECT_EQ(second->row(), 1);
  auto byHand = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  byHand->setParent(root);
  // The parent has two children and this node is not among them, so row() answers the child count,
  // 2, the same rule as in RepresentationNode.
  EXPECT_EQ(byHand->row(), 2) << "set as parent but never appended";

  EXPECT_EQ(first->getData(0).toString(), QStringLiteral("name"));
  EXPECT_EQ(first->getData(1).toString(), QStringLiteral("Wall"));
  EXPECT_EQ(first->getData(2).toString(), QStringLiteral("ifclabel"));
  EXPECT_FALSE(first->getData(3).isValid());
  EXPECT_FALSE(first->getData(-1).isValid());
  EXPECT_EQ(AttribDataNode::getHeadearData(0).toString(), QStringLiteral("Name"));
  EXPECT_EQ(AttribDataNode::getHeadearData(1).toString(), QStringLiteral("Value"));
  EXPECT_EQ(AttribDataNode::getHeadearData(2).toString(), QStringLiteral("Type"));
  EXPECT_FALSE(AttribDataNode::getHeadearData(3).isValid());
  EXPECT_FALSE(AttribDataNode::getHeadearData(-1).isValid());
}

TEST(AttribDataNode, ACopySharesTheChildrenAndTheIdsDecideTheInstance)
{
  auto root = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  AttribDataNode copy(*root);
  // The list itself is held by a shared pointer, so the copy and the root append to one and the
  // same list.
  copy.getChildren()->push_back(AttribDataNode::create(kvn::ifc::kVersionUnknown));
  EXPECT_EQ(root->getChildren()->size(), 1u) << "appended through the copy";
  copy.getAttribs()->push_back({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  EXPECT_EQ(root->getAttribs()->size(), 1u);
  auto other = std::make_shared<AttribDataNode::Children>();
  // Replacing the list swaps the pointer of the copy alone; the root keeps the old list with its
  // one child.
  copy.setChildren(other);
  EXPECT_EQ(copy.getChildren(), other);
  EXPECT_EQ(root->getChildren()->size(), 1u);

  OdStaticRxObject<OdDAI::Model> model(OdDAI::Schema::ifc4x3());
  model.setMode(OdDAI::Model::kReadWrite);
  // Only an id of an instance that is really in a model is used here; with it set,
  // hasDaiInstance() turns true, where a new node answers false.
  const OdDAIObjectId id = model.appendEntityInstance(model.createEntityInstance("ifcwall"));
  root->setDaiId(id);
  EXPECT_EQ(root->getDaiId(), id);
  EXPECT_TRUE(root->hasDaiInstance());
}

TEST(AttribDataNode, TheDataTypeNumbersAreFixed)
{
  // The numbers have gaps at 9 and 19, and some share a value: Root is Element (1), PSets is
  // PropertySets (4), List is AttributeSet (21), ElementClass is Domain (15). The two enumerations
  // also use one name for different numbers, such as Properties, 11 here and 18 in
  // kvnIBimRepresentationNode, so a value of one must not be passed as the other.
  const std::pair<int, int> numbers[] = {
    {AttribDataNode::None, 0},           {AttribDataNode::Element, 1},        {AttribDataNode::PropertySet, 2},
    {AttribDataNode::QuantitySet, 3},    {AttribDataNode::PropertySets, 4},   {AttribDataNode::QuantitySets, 5},
    {AttribDataNode::RelatedElement, 6}, {AttribDataNode::Relations, 7},      {AttribDataNode::TypedBy, 8},
    {AttribDataNode::Units, 10},         {AttribDataNode::Properties, 11},    {AttribDataNode::EntityReference, 12},
    {AttribDataNode::Materials, 13},     {AttribDataNode::TypeObject, 14},    {AttribDataNode::Domain, 15},
    {AttribDataNode::Domains, 16},       {AttribDataNode::Instance, 17},      {AttribDataNode::ClassGroup, 18},
    {AttribDataNode::Typed, 20},         {AttribDataNode::AttributeSet, 21},  {AttribDataNode::Attribute, 22},
    {AttribDataNode::Root, 1},           {AttribDataNode::PSets, 4},          {AttribDataNode::List, 21},
    {AttribDataNode::ElementClass, 15},
    {kvnIBimRepresentationNode::Site, 3}, {kvnIBimRepresentationNode::Properties, 18},
    {kvnIBimRepresentationNode::Root, 22}, {kvnIBimRepresentationNode::TypeObject, 21},
  };
  for (const auto& n : numbers)
    EXPECT_EQ(n.first, n.second);
  // Node and tree carry the same version number; it does not fit in 32 bits, so it needs a 64-bit
  // type wherever it is stored.
  EXPECT_EQ(kvn::ifc::model::RepresentationNode::K_CURRENT_VERSION, 202303071503LL);
  EXPECT_EQ(kvn::ifc::model::RepresentationTree::K_CURRENT_VERSION, 202303071503LL);
  const kvn::ifc::DisplayTexts& texts = kvn::ifc::DisplayTexts::get();
  EXPECT_EQ(texts.trueText, QStringLiteral("True"));
  EXPECT_EQ(texts.notAvailableLowerOd, OdString(OD_T("n/a")));
  EXPECT_EQ(texts.psets, OdString(OD_T("psets")));
}
