// The visibility tree model over a drawn IFC house: structure, flags, the
// check-box clicks down and up the tree with the working selection set and
// the render sessions, the name edit, merging and replacing projects, and
// the index cache.
#include "kvnBimPanelsTestFixture.h"

#include "kvnBimVisProjectTreeModel.h"
#include "kvnRecordingFiler.h"

#include "OdDAIModel.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QSignalSpy>

namespace
{
using kvn::ifc::model::RepresentationNode;
using kvn::ifc::model::RepresentationTree;
using Node = kvnIBimRepresentationNode;

// Declared ahead of its definition because mergeTwice in the fixture calls it. Without an id the
// project node keeps a null one, which mergeWith accepts and replaceProjectWith refuses.
std::shared_ptr<RepresentationTree> projectTree(const OdString& uuid, const OdDAIObjectId& id = OdDAIObjectId());

// Runs the model over the drawn project's own representation tree. Nodes fetched through m_p are
// therefore the very objects the model changes, and a test can click in the model and read the
// result from the node.
class VisProjectTreeModelTest : public kvntest::PanelsTest
{
protected:
  void SetUp() override
  {
    PanelsTest::SetUp();
    m_p = linkedAndDrawn(m_house.w);
    ASSERT_FALSE(m_p.isNull());
    m_model.reset(new kvnBimVisProjectTreeModel(m_pDb, m_p->getRepresentationTree()));
  }
  void TearDown() override
  {
    // The model goes first because it was built over the project's tree and the fixture's
    // database. The project follows, and the base tears down last.
    m_model.reset();
    m_p.release();
    PanelsTest::TearDown();
  }
  std::shared_ptr<RepresentationNode> node(int number) const { return m_p->getNode(instanceNumber(m_p, number)); }
  // The index of an IFC instance's row in the given column. The true argument lets findIndex
  // succeed even while the index cache is empty. A node that is not found gives an invalid index,
  // whose sibling is invalid too.
  QModelIndex at(int number, int column) const
  {
    const QModelIndex i = m_model->findIndex(node(number).get(), true);
    return i.sibling(i.row(), column);
  }
  // Takes the wall's position in the house, 0 to 2, not its IFC instance number.
  OdDbObjectId wallEntity(int i) const { return node(m_house.walls[std::size_t(i)])->getReprInstId(); }
  // The project merged as "a", then as "b" (one group of two), and the cache built.
  static void mergeTwice(kvnBimVisProjectTreeModel& model, const OdDAIObjectId& projectId)
  {
    // A failed ASSERT only leaves this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(model.mergeWith(projectTree(OD_T("a"), projectId)));
    ASSERT_TRUE(model.mergeWith(projectTree(OD_T("b"), projectId)));
    // The cache then holds three nodes: the group, "a" and "b".
    model.rebuildIndexCache();
  }

  kvntest::PanelHouse m_house;
  kvnDbIfcProjectInstancePtr m_p;
  std::unique_ptr<kvnBimVisProjectTreeModel> m_model;
};

// Builds the smallest tree a merge accepts: a root with exactly one project node below it. The
// uuid doubles as the name, so a test that must tell two projects of the same uuid apart has to
// rename one.
std::shared_ptr<RepresentationTree> projectTree(const OdString& uuid, const OdDAIObjectId& id)
{
  auto root = RepresentationNode::create();
  auto top = RepresentationNode::create();
  top->setDictUuid(uuid);
  top->setName(uuid);
  top->setDAIObjId(id);
  // The link to the parent and the parent's list of children are set by separate calls, and both
  // are needed. False appends at the end; true would insert at the front.
  top->setParent(root);
  root->appendChild(top, false);
  return std::make_shared<RepresentationTree>(root);
}

TEST_F(VisProjectTreeModelTest, ShowsTheTreeBelowTheRootWithHeadersNodesAndEditFlagsByIfcId)
{
  kvnBimVisProjectTreeModel& m = *m_model;
  EXPECT_EQ(m.rowCount(), 1);
  EXPECT_EQ(m.columnCount(), 4);
  const char* headers[] = {"Type", "S", "V", "Name"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(m.headerData(i, Qt::Horizontal).toString(), headers[i]);
  // Four is one past the last column.
  EXPECT_FALSE(m.headerData(4, Qt::Horizontal).isValid());
  EXPECT_FALSE(m.headerData(0, Qt::Vertical).isValid());
  EXPECT_FALSE(m.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

  const QModelIndex project = m.index(0, 0);
  EXPECT_EQ(m.data(project, kvnBimVisProjectTreeModel::NodePointerRole).value<void*>(),
            static_cast<void*>(node(m_house.project).get()));
  // The tree's root has no row of its own, so the project is a top-level row.
  EXPECT_FALSE(m.parent(project).isValid());
  const QModelIndex storey = at(m_house.storey, 0);
  ASSERT_TRUE(storey.isValid());
  EXPECT_EQ(m.parent(storey), at(m_house.building, 0));
  // Only column 0 carries children. The storey has rows below it, yet its sibling in column 1
  // reports none.
  EXPECT_EQ(m.rowCount(storey.sibling(storey.row(), 1)), 0);
  // Check columns return the state as a number, so a visible wall gives 2 in column 2 and an
  // unselected one gives 0 in column 1.
  EXPECT_EQ(m.data(at(m_house.walls[0], 2)).toInt(), int(Qt::Checked));
  EXPECT_EQ(m.data(at(m_house.walls[0], 1), Qt::EditRole).toInt(), int(Qt::Unchecked));
  EXPECT_FALSE(m.data(at(m_house.walls[0], 1), Qt::ToolTipRole).isValid());

  // IFC rows are editable in every column; the walls' class group is not.
  for (int column = 0; column < 4; ++column)
    EXPECT_TRUE(m.flags(at(m_house.walls[0], column)) & Qt::ItemIsEditable);
  // The class group sits between the storey and its walls and stands for no IFC instance, hence
  // its null id.
  const QModelIndex group = m.parent(at(m_house.walls[0], 0));
  ASSERT_TRUE(group.isValid());
  EXPECT_TRUE(static_cast<Node*>(group.internalPointer())->getDAIObjId().isNull());
  EXPECT_FALSE(m.flags(group) & Qt::ItemIsEditable);
  // The flags alone do not decide an edit: column 0 is flagged editable, but setData still refuses
  // it, and column 2 takes no role other than the edit role here.
  EXPECT_FALSE(m.setData(at(m_house.walls[0], 0), "x", Qt::EditRole));
  EXPECT_FALSE(m.setData(at(m_house.walls[0], 2), 0, Qt::DisplayRole));

  // Null arguments are refused with 418.
  for (int i = 0; i < 2; ++i)
  {
    try
    {
      // Exactly one argument is null in each pass: the tree when i is 0, the database when i is 1.
      kvnBimVisProjectTreeModel bad(i ? nullptr : m_pDb.get(), i ? m_p->getRepresentationTree() : nullptr);
      ADD_FAILURE() << "no error";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), eNullPtr);
    }
  }
}

// Follows one working set through four clicks: select the storey, hide one wall, hide the storey,
// show it again. Each step starts from the state the previous one left, so their order matters.
TEST_F(VisProjectTreeModelTest, HidingABranchDeselectsItAndItsAncestorsInOneSuspendedTransaction)
{
  // Selected first: the storey's S click puts every wall drawn into the working set.
  const int suspended = app()->renderSuspensions();
  m_model->onSelectionCheckChanged(at(m_house.storey, 1), Qt::Checked);
  // Counted from the value before the click, since setting up may already have used the counters.
  // Suspensions and resumptions must grow in step, one pair for a whole branch.
  EXPECT_EQ(app()->renderSuspensions(), suspended + 1);
  EXPECT_EQ(app()->renderResumptions(), suspended + 1);
  EXPECT_EQ(m_console.working->numEntities(), 3u);
  // The three walls reach the console as one applied set, not one by one.
  EXPECT_EQ(m_console.applied, 1);
  // The click has closed its own transaction by the time it returns.
  EXPECT_EQ(m_pDb->numActiveTransactions(), 0);
  EXPECT_EQ(node(m_house.building)->isSelected(), Qt::Checked);
  EXPECT_TRUE(m_views.own.contains(QStringLiteral("bracket 0 0")));

  // Hiding one wall: its storey's walls disagree (1), it leaves the set.
  m_model->onVisibilityCheckChanged(at(m_house.walls[1], 2), Qt::Unchecked);
  EXPECT_FALSE(visible(wallEntity(1)));
  EXPECT_EQ(node(m_house.walls[1])->isSelected(), Qt::Unchecked);
  EXPECT_FALSE(m_console.working->isMember(wallEntity(1)));
  EXPECT_EQ(m_console.working->numEntities(), 2u);
  // Two walls are still visible and one is hidden, so the storey becomes partly checked, and that
  // state travels up to the project.
  EXPECT_EQ(node(m_house.storey)->isVisible(), Qt::PartiallyChecked);
  EXPECT_EQ(node(m_house.project)->isVisible(), Qt::PartiallyChecked);
  EXPECT_EQ(app()->renderSuspensions(), suspended + 2);
  EXPECT_EQ(app()->renderResumptions(), suspended + 2);

  // Hiding the storey: everything below and above is hidden and deselected.
  m_model->onVisibilityCheckChanged(at(m_house.storey, 2), Qt::Unchecked);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_FALSE(visible(wallEntity(i)));
    EXPECT_EQ(node(m_house.walls[std::size_t(i)])->isSelected(), Qt::Unchecked);
  }
  EXPECT_EQ(m_console.working->numEntities(), 0u);
  for (int n : {m_house.building, m_house.site, m_house.project})
  {
    EXPECT_EQ(node(n)->isVisible(), Qt::Unchecked) << n;
    EXPECT_EQ(node(n)->isSelected(), Qt::Unchecked) << n;
  }
  // The state climbs past the last visible row to the root, which the view never shows.
  EXPECT_EQ(m_p->getRepresentationTree()->getRoot()->isVisible(), Qt::Unchecked);

  // A partly checked click shows the branch as checked; showing selects nothing.
  m_model->onVisibilityCheckChanged(at(m_house.storey, 2), Qt::PartiallyChecked);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(visible(wallEntity(i)));
  // The node stores Checked, not the partly checked value that was clicked.
  EXPECT_EQ(node(m_house.storey)->isVisible(), Qt::Checked);
  EXPECT_EQ(node(m_house.project)->isVisible(), Qt::Checked);
  // The selection lost by hiding is not brought back by showing.
  EXPECT_EQ(node(m_house.storey)->isSelected(), Qt::Unchecked);
  EXPECT_EQ(m_console.working->numEntities(), 0u);
  EXPECT_EQ(m_pDb->numActiveTransactions(), 0);
}

// The click's transaction joins an outer one, or its changes an undo group:
// the abort and the undo bring back every wall's whole record, selected or not.
TEST_F(VisProjectTreeModelTest, AnAbortOrAnUndoAfterAVisibilityClickRestoresEveryRecord)
{
  // Selecting one wall gives the comparison both kinds of record: a selected wall and two
  // unselected ones.
  m_model->onSelectionCheckChanged(at(m_house.walls[0], 1), Qt::Checked);
  std::vector<std::vector<kvnFiledField>> before;
  // Taken after the selection click, so whatever that click wrote belongs to the state to be
  // restored.
  for (int i = 0; i < 3; ++i)
    before.push_back(kvnRecordFields(OdDbObjectPtr(wallEntity(i).safeOpenObject()).get(), m_pDb));
  // The abort runs first and the undo last, because the redo after the loop needs the undo to be
  // the latest step.
  for (bool undo : {false, true})
  {
    SCOPED_TRACE(undo ? "undo" : "abort");
    if (undo)
      m_pDb->startUndoRecord();
    else
      m_pDb->startTransaction();
    // Clicked at the top of the tree so that one click changes all three walls.
    m_model->onVisibilityCheckChanged(at(m_house.project, 2), Qt::Unchecked);
    for (int i = 0; i < 3; ++i)
      EXPECT_FALSE(visible(wallEntity(i)));
    if (undo)
      m_pDb->undo();
    else
      m_pDb->abortTransaction();
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_TRUE(visible(wallEntity(i)));
      // Compares every filed field, which also catches a change that plain visibility would not
      // show.
      EXPECT_EQ(kvnRecordFields(OdDbObjectPtr(wallEntity(i).safeOpenObject()).get(), m_pDb), before[size_t(i)]) << i;
    }
    EXPECT_EQ(m_pDb->numActiveTransactions(), 0);
  }
  // Redo hides them again.
  m_pDb->redo();
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(visible(wallEntity(i)));
}

// Pins the order inside setData: the node takes the new state before the working set is looked
// for. The call then returns false and sends no dataChanged, while the node stays checked.
TEST_F(VisProjectTreeModelTest, ASelectionWithoutWorkingSetIsRefusedAfterTheNodeChanged)
{
  m_console.working.release();
  QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
  EXPECT_FALSE(m_model->setData(at(m_house.walls[0], 1), 2, Qt::EditRole));
  EXPECT_EQ(node(m_house.walls[0])->isSelected(), Qt::Checked);
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(VisProjectTreeModelTest, ANameEditWritesTheIfcNameOfTheRow)
{
  OdDAI::Model* ifc = m_p->getIfcModel();
  // Set to read-only on purpose: the edit has to switch the IFC model to read-write by itself, and
  // it leaves it that way.
  ifc->setMode(OdDAI::Model::kReadOnly);
  ASSERT_TRUE(m_model->setData(at(m_house.walls[0], 3), QStringLiteral("North wall"), Qt::EditRole));
  EXPECT_EQ(ifc->mode(), int(OdDAI::Model::kReadWrite));
  OdDAI::ApplicationInstancePtr wall = instanceNumber(m_p, m_house.walls[0]).openObject();
  // Read back from the IFC instance, so a name changed only in the tree node would not pass.
  EXPECT_EQ(wall->getAttr("name").get<OdString>()->toQString(), "North wall");
  EXPECT_EQ(m_model->data(at(m_house.walls[0], 3)).toString(), "North wall");
}

TEST(VisProjectTreeModelMerge, ProjectsGatherUnderOneGroupAndAreReplacedByUuid)
{
  // Declared before the database so that it is destroyed after it.
  OdDbRuntimeScope runtime;
  OdDbDatabasePtr pDb = odDbCreateDatabase(&runtime.services(), OdDb::kMetric);
  // Starts with a bare root, so the first merge meets an empty tree.
  auto mine = std::make_shared<RepresentationTree>(RepresentationNode::create());
  kvnBimVisProjectTreeModelHelper helper(pDb, mine);
  EXPECT_EQ(helper.getReprTree(), mine);

  // Trees with no or two top nodes change nothing.
  auto none = std::make_shared<RepresentationTree>(RepresentationNode::create());
  // Holds a valid project plus an empty second node, so the count of top nodes is what gets it
  // refused.
  auto two = projectTree(OD_T("a"));
  two->getRoot()->appendChild(RepresentationNode::create(), false);
  EXPECT_FALSE(helper.mergeWith(none));
  EXPECT_FALSE(helper.mergeWith(two));
  EXPECT_FALSE(helper.mergeWith(nullptr));
  EXPECT_EQ(mine->getRoot()->getChildrenCount(), 0);

  auto a = projectTree(OD_T("a")), b = projectTree(OD_T("b")), c = projectTree(OD_T("c"));
  ASSERT_TRUE(helper.mergeWith(a));
  ASSERT_EQ(mine->getRoot()->getChildrenCount(), 1);
  // The first project goes straight under the root, without a group. The node itself is moved, not
  // copied, and its parent link now points to the new root.
  EXPECT_EQ(mine->getRoot()->getChild(0), a->getRoot()->getChild(0));
  EXPECT_EQ(a->getRoot()->getChild(0)->getParent(), mine->getRoot());

  ASSERT_TRUE(helper.mergeWith(b));
  ASSERT_EQ(mine->getRoot()->getChildrenCount(), 1);
  // The second project creates the group. It takes over the root's single place, with "a" moved
  // into it ahead of "b".
  const std::shared_ptr<Node> group = mine->getRoot()->getChild(0);
  EXPECT_EQ(group->getType(), kvnBimVisProjectTreeModel::projectsGroupType());
  EXPECT_EQ(group->getDataType(), Node::Projects);
  EXPECT_EQ(group->getParent(), mine->getRoot());
  ASSERT_EQ(group->getChildrenCount(), 2);
  EXPECT_EQ(group->getChild(0)->getDictUuid(), OD_T("a"));
  EXPECT_EQ(group->getChild(1)->getParent(), group);

  ASSERT_TRUE(helper.mergeWith(c));
  // A third project joins the existing group; no second group is made.
  ASSERT_EQ(group->getChildrenCount(), 3);
  EXPECT_EQ(group->getChild(2)->getDictUuid(), OD_T("c"));
}

TEST_F(VisProjectTreeModelTest, ReplacingTakesTheProjectOfTheSameUuidAndTheCacheWaitsForARebuild)
{
  auto mine = std::make_shared<RepresentationTree>(RepresentationNode::create());
  kvnBimVisProjectTreeModel model(m_pDb, mine);
  // A real instance id is needed here, because a replacement with a null id is refused.
  const OdDAIObjectId projectId = instanceNumber(m_p, m_house.project);
  ASSERT_NO_FATAL_FAILURE(mergeTwice(model, projectId));
  const std::shared_ptr<Node> group = mine->getRoot()->getChild(0);
  EXPECT_EQ(model.indexCacheSize(), 3u);
  Node* oldB = group->getChild(1).get();

  auto newB = projectTree(OD_T("b"), projectId);
  // The new name is what tells this project from the old "b", which has the same uuid.
  newB->getRoot()->getChild(0)->setName(OD_T("b again"));
  ASSERT_TRUE(model.replaceProjectWith(newB));
  EXPECT_EQ(group->getChild(1)->getName(), OD_T("b again"));
  EXPECT_EQ(group->getChild(1)->getParent(), group);
  // With false, findIndex looks in the cache only. The cache still knows the old node and not its
  // replacement until it is rebuilt.
  EXPECT_TRUE(model.findIndex(oldB, false).isValid());
  EXPECT_FALSE(model.findIndex(group->getChild(1).get(), false).isValid());
  model.rebuildIndexCache();
  EXPECT_TRUE(model.findIndex(group->getChild(1).get(), false).isValid());
  EXPECT_FALSE(model.findIndex(oldB, false).isValid());

  // Three refusals: a uuid the group does not hold, a known uuid with a null id, and a tree with
  // two top nodes. After them "a" is still in its place.
  EXPECT_FALSE(model.replaceProjectWith(projectTree(OD_T("zzz"), projectId)));
  EXPECT_FALSE(model.replaceProjectWith(projectTree(OD_T("a"))));
  auto two = projectTree(OD_T("a"), projectId);
  two->getRoot()->appendChild(RepresentationNode::create(), false);
  EXPECT_FALSE(model.replaceProjectWith(two));
  EXPECT_EQ(group->getChild(0)->getDictUuid(), OD_T("a"));

  model.refreshLayout();
  // Refreshing the layout empties the cache without refilling it, so a cache-only search fails
  // until a search with true is made.
  EXPECT_TRUE(model.isIndexCacheEmpty());
  EXPECT_FALSE(model.findIndex(group.get(), false).isValid());
  EXPECT_TRUE(model.findIndex(group.get(), true).isValid());
}

// Appends wait to enter the cache: a replace that follows keeps the nodes they named.
TEST_F(VisProjectTreeModelTest, AppendsToldBeforeAReplaceKeepTheNodesTheyNamed)
{
  auto mine = std::make_shared<RepresentationTree>(RepresentationNode::create());
  kvnBimVisProjectTreeModel model(m_pDb, mine);
  const OdDAIObjectId projectId = instanceNumber(m_p, m_house.project);
  ASSERT_NO_FATAL_FAILURE(mergeTwice(model, projectId));
  const std::shared_ptr<Node> group = mine->getRoot()->getChild(0);
  // The tree built around the node is gone after this line; the shared pointer keeps the node,
  // which then gets the group as its parent.
  const std::shared_ptr<Node> told = projectTree(OD_T("c"), projectId)->getRoot()->getChild(0);
  told->setParent(group);
  group->appendChild(told, false);
  model.notifyNodesChanged(group, told);

  ASSERT_TRUE(model.replaceProjectWith(projectTree(OD_T("c"), projectId)));
  // The replacement took the third place in the group, so the node reported above is no longer in
  // the tree.
  ASSERT_NE(group->getChild(2), told);
  // The cache still answers for the reported node with the row it had when it was reported.
  EXPECT_EQ(model.findIndex(told.get(), false).row(), 2);
  EXPECT_FALSE(model.findIndex(group->getChild(2).get(), false).isValid());
  // Three nodes from the first build plus the reported one make four; the replacement is not
  // counted.
  EXPECT_EQ(model.indexCacheSize(), 4u);
}

TEST_F(VisProjectTreeModelTest, AppendsAtTheEndOfAParentKeepTheCacheInStepAndTellTheViewsOnce)
{
  const std::shared_ptr<Node> site = node(m_house.site);
  // Appends can only be added to a cache that is already filled, and the count below starts from
  // this one.
  m_model->rebuildIndexCache();
  const std::size_t before = m_model->indexCacheSize();
  QSignalSpy layout(m_model.get(), &QAbstractItemModel::layoutChanged);
  std::vector<std::shared_ptr<RepresentationNode>> added;
  for (int i = 0; i < 5; ++i)
  {
    auto proxy = RepresentationNode::create();
    proxy->setParent(site);
    site->appendChild(proxy, false);
    // The tree is changed first and the model is told afterwards, once for each node.
    m_model->notifyNodesChanged(site, proxy);
    added.push_back(proxy);
  }
  EXPECT_EQ(m_model->indexCacheSize(), before + 5);
  // The cache is already in step, but the views have heard nothing. The signal waits for the event
  // loop, which turns five appends into one layoutChanged.
  EXPECT_EQ(layout.count(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(layout.count(), 1);
  const QModelIndex siteIndex = m_model->findIndex(site.get(), false);
  for (std::size_t i = 0; i < added.size(); ++i)
  {
    const QModelIndex cached = m_model->findIndex(added[i].get(), false);
    // The five nodes hold the last five rows. With six children under the site, for example, they
    // would be rows 1 to 5.
    EXPECT_EQ(cached, m_model->index(site->getChildrenCount() - 5 + int(i), 0, siteIndex));
  }

  // A change elsewhere rebuilds the whole cache and tells at once.
  auto front = RepresentationNode::create();
  front->setParent(site);
  site->appendChild(front, true);
  m_model->notifyNodesChanged(site, front);
  // No events are processed between the insert and this check, so the second signal must have been
  // sent directly.
  EXPECT_EQ(layout.count(), 2);
  EXPECT_EQ(m_model->findIndex(front.get(), false).row(), 0);
  // The insert at the front moved this node down by one and made the child count one larger, so
  // the same formula still finds its row.
  EXPECT_EQ(m_model->findIndex(added[0].get(), false).row(), site->getChildrenCount() - 5);

  // A removal runs between the row notifications and leaves a fresh cache.
  QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);
  // The caller supplies the erase itself. It must remove the same node that is passed in, and here
  // that is the first child because it was inserted at the front.
  m_model->removeNode(front, [&] { site->eraseChild(site->getChildren().begin()); });
  EXPECT_EQ(removed.count(), 1);
  EXPECT_FALSE(m_model->findIndex(front.get(), false).isValid());
  EXPECT_EQ(m_model->findIndex(added[4].get(), false).row(), site->getChildrenCount() - 1);
}
} // namespace
