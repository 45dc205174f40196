// The scene graph of model space: its tree and texts, the placements of a
// mesh, and the dialog's visibility and flatten actions.
#include "kvnPolyMeshHandMade.h"
#include "kvnPolyMeshBlockScene.h"
#include "kvnScenegraph.h"

#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbGeometricEntities.h"
#include "OdDbObjectIterator.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

kvnTestApplication* app() { return kvnTestApplication::instance(); }

// Builds a small block scene in the drawing and gives the tests helpers to make the tree, find
// nodes in it and read back what an action did. The tree is reached either directly through
// build() or through the dialog that openDialog() sets up with build() as its factory.
class ScenegraphTest : public PolyMeshBlockSceneTest
{
protected:
  void SetUp() override
  {
    PolyMeshBlockSceneTest::SetUp();
    odDbRegisterGeometricEntities();
    // The console is a member of the fixture, so TearDown must unregister the same pointer before
    // the fixture is destroyed.
    app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    // Model space: a loose mesh, "tree" (one mesh) twice, "park" three times; park holds "bench" (one mesh) once.
    loose = cube(OdDbObjectId(), OdGePoint3d(50, 0, 0));
    tree = block("tree");
    inTree = cube(tree, OdGePoint3d());
    // Two references 10 apart keep the placements of "tree" distinct; a flatten of its mesh
    // therefore has two copies to bake.
    treeRefs = {reference(tree, OdGePoint3d(0, 0, 0)), reference(tree, OdGePoint3d(10, 0, 0))};
    park = block("park");
    bench = block("bench");
    inBench = cube(bench, OdGePoint3d());
    reference(bench, OdGePoint3d(0, 5, 0), park);
    for (int i = 0; i < 3; ++i)
      reference(park, OdGePoint3d(0, 20.0 * (i + 1), 0));
  }
  // Goes from user to used: the dialog holds a plain pointer to the model, so it is destroyed
  // before the model and the root, and the drawing is released before the entity classes are
  // unregistered.
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    dialog.reset();
    m_model.reset();
    m_root.reset();
    m_pDb.release();
    odDbUnregisterGeometricEntities();
    PolyMeshBlockSceneTest::TearDown();
  }
  // A null owner puts the mesh in model space. The box has 8 vertices, 12 edges and 6 faces, the
  // numbers that the text and flatten checks rely on.
  OdDbObjectId cube(OdDbObjectId owner, const OdGePoint3d& at)
  {
    OdGePoint3dArray points;
    OdArray<OdInt32> faces;
    kvn::testing::boxShell(at, 1, points, faces);
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    EXPECT_TRUE(mesh->buildV3(points, faces, 30.0));
    mesh->setupVisualization(1, false, true, false);
    return append(mesh, owner);
  }
  // Fills m_model and m_root anew on each call. The pointer returned doesn't own the model;
  // m_model does, so don't keep it across another build().
  kvn::ui::ScenegraphModel* build()
  {
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
    buildScenegraphTree(m_pDb->getModelSpaceId(), space, m_model, m_root);
    return m_model.get();
  }
  void openDialog()
  {
    dialog.reset(new kvn::ui::ScenegraphDialog());
    // The dialog calls this factory when it has to make its tree again after a change to the
    // drawing. It captures the fixture, so the dialog must not outlive it.
    dialog->setModelFactory([this] { return build(); });
    dialog->setModel(build());
  }
  // The first node of the object, depth first.
  QModelIndex indexOf(const OdDbObjectId& id, const QModelIndex& parent = QModelIndex())
  {
    kvn::ui::ScenegraphModel* model = dialog->currentModel();
    for (int r = 0; r < model->rowCount(parent); ++r)
    {
      const QModelIndex index = model->index(r, 0, parent);
      // A node is tested before its children, and a block met twice in the tree gives its earlier
      // node. An invalid index means that the object has no node.
      if (kvn::ui::ScenegraphModel::itemOf(index)->objectId() == id)
        return index;
      const QModelIndex inside = indexOf(id, index);
      if (inside.isValid())
        return inside;
    }
    return QModelIndex();
  }
  void choose(const OdDbObjectId& id)
  {
    dialog->tree()->selectionModel()->setCurrentIndex(indexOf(id), QItemSelectionModel::ClearAndSelect);
  }
  // Blocks "<name>1".."<name>N", each placing the one below it twice, side by
  // side (the first places innermost): the last places innermost 2^N times.
  OdDbObjectId doubledNest(const char* name, OdDbObjectId innermost, int levels)
  {
    for (int level = 1; level <= levels; ++level)
    {
      const OdDbObjectId next = block((std::string(name) + std::to_string(level)).c_str());
      reference(innermost, OdGePoint3d(), next);
      // The offset doubles with the level so that no two placements coincide. With two levels the
      // innermost block lies at x = 0 and 2 within the first, and the second repeats that at 0 and
      // 4, giving 0, 2, 4 and 6.
      reference(innermost, OdGePoint3d(std::ldexp(1.0, level), 0, 0), next);
      innermost = next;
    }
    return innermost;
  }
  // Counts all descendants and leaves out the item itself, so an item without children gives 0.
  static size_t nodesBelow(const kvn::ui::ScenegraphItem* item)
  {
    size_t n = 0;
    for (const kvn::ui::ScenegraphItem* child : item->children)
      n += 1 + nodesBelow(child);
    return n;
  }
  // Adds up the matrices of all lists; empty lists add nothing.
  static size_t placements(const std::vector<std::vector<OdGeMatrix3d>>& lists)
  {
    size_t n = 0;
    for (const auto& l : lists)
      n += l.size();
    return n;
  }
  const std::vector<std::string>& warnings() const { return m_runtime->services().warnings; }
  bool visible(const OdDbObjectId& id) { return OdDbEntity::cast(id.safeOpenObject())->visibility() == OdDb::kVisible; }
  // The order loose, inTree, inBench is the one in which the visibility cases write their expected
  // values.
  std::vector<bool> visibility() { return {visible(loose), visible(inTree), visible(inBench)}; }
  int modelSpaceMeshes(int* faces = nullptr)
  {
    int n = 0;
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
    // Block references fail the cast and are passed over, so only meshes lying directly in model
    // space count.
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      if (kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(it->objectId().openObject()))
      {
        ++n;
        // The loose mesh is left out, so after a flatten this is the face count of the merged
        // mesh. If there were several others, the last one would win.
        if (faces && it->objectId() != loose)
          *faces = int(mesh->getFaces().size());
      }
    return n;
  }

  kvnFakeConsole m_console;
  std::shared_ptr<kvn::ui::ScenegraphModel> m_model;
  std::shared_ptr<kvn::ui::ScenegraphItem> m_root;
  std::unique_ptr<kvn::ui::ScenegraphDialog> dialog;
  OdDbObjectId loose, tree, inTree, park, bench, inBench;
  std::vector<OdDbObjectId> treeRefs;
};

TEST_F(ScenegraphTest, TheTreeOfModelSpaceWithItsCountsAndTexts)
{
  kvn::ui::ScenegraphModel* model = build();
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->columnCount(), 4);
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Stats"));
  const QModelIndex space = model->index(0, 0);
  EXPECT_EQ(model->data(model->index(0, 2)).toString(),
            QStringLiteral("direct references count: 0, indirect references count: 0"));
  // Six entities give three rows, because references to the same block share one node and its
  // count tells how many there are.
  ASSERT_EQ(model->rowCount(space), 3);
  const auto item = [&](const QModelIndex& i) { return kvn::ui::ScenegraphModel::itemOf(i); };
  EXPECT_EQ(item(model->index(0, 0, space))->objectId(), loose);
  const QModelIndex treeNode = model->index(1, 0, space), parkNode = model->index(2, 0, space);
  EXPECT_EQ(item(treeNode)->objectId(), tree);
  EXPECT_EQ(item(treeNode)->count, 2);
  EXPECT_EQ(model->data(model->index(1, 1, space)).toString(), QStringLiteral("tree"));
  EXPECT_EQ(item(parkNode)->count, 3);
  EXPECT_TRUE(model->data(model->index(0, 2, treeNode)).toString().startsWith(QStringLiteral("count: 2, vertices: 8")));
  const QModelIndex benchNode = model->index(0, 0, parkNode);
  // The count is per owner: "park" places "bench" once, and the three placements of "park" itself
  // don't multiply it.
  EXPECT_EQ(item(benchNode)->count, 1);
  EXPECT_EQ(model->data(model->index(0, 2, benchNode)).toString(),
            QStringLiteral("count: 1, vertices: 8, edges: 12, faces: 6, visualization double faces: false"));
  EXPECT_EQ(model->parent(benchNode), parkNode);
  EXPECT_EQ(model->data(model->index(0, 0, treeNode)).toString(), QStringLiteral("kvnDbPolyMesh"));
  EXPECT_EQ(model->data(model->index(0, 3, treeNode)).toString(), inTree.getHandle().ascii().toQString());
}

TEST_F(ScenegraphTest, PlacementsFollowEveryChainToModelSpace)
{
  // "tree" also placed inside a block "row" that model space holds three times, and once in paper space.
  const OdDbObjectId row = block("row");
  reference(tree, OdGePoint3d(1, 0, 0), row);
  for (int i = 0; i < 3; ++i)
    reference(row, OdGePoint3d(0, 0, 100.0 * (i + 1)));
  // This placement must not show up in the result, since its chain ends in paper space.
  reference(tree, OdGePoint3d(), m_pDb->getPaperSpaceId());
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(inTree.safeOpenObject());
  const OdGeMatrix3d own = OdGeMatrix3d::translation(OdGeVector3d(0, 0, 0.5));
  const auto lists = collectModelSpaceTransforms(OdDbEntityPtr(mesh.get()), own);
  size_t matrices = 0, nonEmpty = 0;
  for (const auto& l : lists)
  {
    matrices += l.size();
    // Lists may be empty, so the filled ones are counted apart from the matrices.
    nonEmpty += !l.empty();
  }
  EXPECT_EQ(nonEmpty, 3u);
  // Two matrices come from the direct references to "tree" and three through "row"; the paper
  // space reference adds none.
  EXPECT_EQ(matrices, 5u);
  bool found = false;
  for (const auto& l : lists)
    for (const OdGeMatrix3d& m : l)
    {
      OdGePoint3d origin;
      origin.transformBy(m);
      // The chain through the second "row" adds up to this point: x = 1 from "tree" inside "row",
      // z = 200 from "row" in model space and 0.5 from the mesh's own matrix.
      found = found || origin.isEqualTo(OdGePoint3d(1, 0, 200.5));
    }
  EXPECT_TRUE(found);
  kvnDbPolyMeshPtr free = kvnDbPolyMesh::cast(loose.safeOpenObject());
  const auto single = collectModelSpaceTransforms(OdDbEntityPtr(free.get()), own);
  ASSERT_EQ(single.size(), 1u);
  // A mesh directly in model space has no chain to follow, so its own matrix comes back as it was
  // given.
  EXPECT_EQ(single[0], std::vector<OdGeMatrix3d>{own});
}

// A block placed inside itself twice would give 2^64 chains to model space:
// the placements are those the view draws, none through the block inside
// itself. Blocks that each place the next twice over forty levels would give
// 2^40: the chains stop at the view's budget, with one message.
TEST_F(ScenegraphTest, PlacementsLeaveOutABlockInsideItselfAndStopAtTheBudget)
{
  // With these two the block refers to itself, and following them would never end. The two
  // placements in model space are what remains.
  reference(tree, OdGePoint3d(0, 0, 1), tree);
  reference(tree, OdGePoint3d(0, 0, 2), tree);
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(inTree.safeOpenObject());
  EXPECT_EQ(placements(collectModelSpaceTransforms(OdDbEntityPtr(mesh.get()), OdGeMatrix3d::kIdentity)), 2u);
  const auto instances = mesh->getInstances();
  ASSERT_EQ(instances.status, eOk);
  EXPECT_EQ(instances.value.size(), 2u);
  EXPECT_TRUE(warnings().empty());

  // "bench" now also sits at the bottom of forty doubling levels, in addition to its three
  // placements through "park".
  reference(doubledNest("Twice", bench, 40), OdGePoint3d());
  kvnDbPolyMeshPtr seat = kvnDbPolyMesh::cast(inBench.safeOpenObject());
  const size_t found = placements(collectModelSpaceTransforms(OdDbEntityPtr(seat.get()), OdGeMatrix3d::kIdentity));
  EXPECT_GT(found, 3u);
  // The 3 allows for the placements through "park" on top of the budget.
  EXPECT_LE(found, size_t(OdDbNestedDrawBudget::kMaxNestedDrawn) + 3);
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_NE(warnings()[0].find("\"bench\" is drawn in part"), std::string::npos) << warnings()[0];
  const auto placed = seat->getInstances();
  ASSERT_EQ(placed.status, eOk);
  EXPECT_GT(placed.value.size(), 3u);
  EXPECT_LE(placed.value.size(), size_t(OdDbNestedDrawBudget::kMaxNestedDrawn) + 3);
  // Both ways of asking run into the budget, yet the second adds no message to the first.
  EXPECT_EQ(warnings().size(), 1u) << "told once per drawing";
}

// "park" placed inside "bench", which park holds: the bench under park lists
// park without expanding it again. Two blocks a level, each placing both of
// the level below, over forty levels would make 2^41 nodes: the tree stops at
// the view's budget, with one message.
TEST_F(ScenegraphTest, TheTreeHoldsNoBlockInsideItselfAndStopsAtTheBudget)
{
  // Closes the cycle park, bench, park.
  reference(park, OdGePoint3d(), bench);
  kvn::ui::ScenegraphModel* model = build();
  const kvn::ui::ScenegraphItem* space = m_root->child(0);
  const kvn::ui::ScenegraphItem* parkNode = space->child(2);
  ASSERT_EQ(parkNode->objectId(), park);
  const kvn::ui::ScenegraphItem* benchNode = parkNode->child(0);
  ASSERT_EQ(benchNode->objectId(), bench);
  // The two children are the mesh of "bench" and the reference to "park" just added; the latter
  // stays a leaf.
  ASSERT_EQ(benchNode->childCount(), 2);
  EXPECT_EQ(benchNode->child(1)->objectId(), park);
  EXPECT_EQ(benchNode->child(1)->childCount(), 0);
  EXPECT_EQ(model->rowCount(), 1);

  OdDbObjectId x = block("x0"), y = block("y0");
  cube(x, OdGePoint3d());
  cube(y, OdGePoint3d());
  for (int level = 1; level <= 40; ++level)
  {
    const OdDbObjectId nx = block(("x" + std::to_string(level)).c_str());
    const OdDbObjectId ny = block(("y" + std::to_string(level)).c_str());
    // Both new blocks place the same pair from the level below, so x and y may move up only after
    // both have been filled.
    for (const OdDbObjectId& into : {nx, ny})
    {
      reference(x, OdGePoint3d(), into);
      reference(y, OdGePoint3d(), into);
    }
    x = nx;
    y = ny;
  }
  reference(x, OdGePoint3d());
  build();
  // The second build replaced the tree, so the count starts from the new root and the item
  // pointers taken above are no longer used.
  const size_t nodes = nodesBelow(m_root.get());
  EXPECT_GT(nodes, 1000u);
  EXPECT_LE(nodes, size_t(OdDbNestedDrawBudget::kMaxNestedDrawn) + 16);
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_NE(warnings()[0].find("is drawn in part"), std::string::npos) << warnings()[0];
}

TEST_F(ScenegraphTest, VisibilityActionsOverMeshBlockAndModelSpaceNodes)
{
  openDialog();
  typedef std::vector<bool> V;
  typedef kvn::ui::ScenegraphDialog D;
  struct Case
  {
    const char* name;
    OdDbObjectId current;
    std::function<int(D&)> action;
    // All three meshes are set to this state before the action. It is the opposite of what the
    // action brings about, so an action that does nothing can't pass for one that works.
    bool startVisible;
    V after;
  };
  const OdDbObjectId space = m_pDb->getModelSpaceId();
  // Read the last column as loose, inTree, inBench. For "hide the others" with inTree chosen, all
  // start visible and only the middle one stays so, hence false, true, false. Nodes of blocks and
  // of model space, and an empty selection, leave everything as it was; showing all needs no
  // selection.
  const Case cases[] = {
    {"hide the selected mesh", inTree, [](D& d) { return d.hideSelected(); }, true, {true, false, true}},
    {"show the selected mesh", inTree, [](D& d) { return d.showSelected(); }, false, {false, true, false}},
    {"hide the others", inTree, [](D& d) { return d.hideUnselected(); }, true, {false, true, false}},
    {"show the others", inBench, [](D& d) { return d.showUnselected(); }, false, {true, true, false}},
    {"a block node changes nothing", tree, [](D& d) { return d.hideSelected(); }, true, {true, true, true}},
    {"model space changes nothing", space, [](D& d) { return d.hideUnselected(); }, true, {true, true, true}},
    {"no selection hides nothing", OdDbObjectId(), [](D& d) { return d.hideUnselected(); }, true, {true, true, true}},
    {"show all without a selection", OdDbObjectId(), [](D& d) { return d.showAll(); }, false, {true, true, true}},
  };
  for (const Case& c : cases)
  {
    // Sets the state afresh for each case, so that no case depends on the one before.
    for (const OdDbObjectId& id : {loose, inTree, inBench})
      OdDbEntity::cast(id.safeOpenObject(OdDb::kForWrite))->setVisibility(c.startVisible ? OdDb::kVisible : OdDb::kInvisible);
    if (c.current.isNull())
      dialog->tree()->selectionModel()->clear();
    else
      choose(c.current);
    c.action(*dialog);
    EXPECT_EQ(visibility(), c.after) << c.name;
  }
}

TEST_F(ScenegraphTest, AMeshErasedMeanwhileIsSkippedAndCounted)
{
  openDialog();
  choose(inTree);
  // Erased after the dialog has made its tree, so the tree still holds a node for an object that
  // can no longer be opened for a change.
  OdDbEntity::cast(inBench.safeOpenObject(OdDb::kForWrite))->erase();
  int skipped = 0;
  // The answer is 2 although the loose mesh is the only one left in the drawing that ends up
  // hidden; the erased one is reported through the skipped count.
  EXPECT_EQ(dialog->hideUnselected(&skipped), 2);
  EXPECT_EQ(skipped, 1);
  EXPECT_FALSE(visible(loose));
  EXPECT_TRUE(visible(inTree));
  EXPECT_FALSE(indexOf(inBench).isValid());
}

TEST_F(ScenegraphTest, FlattenBakesEveryPlacementIntoModelSpace)
{
  openDialog();
  dialog->tree()->selectionModel()->clear();
  const int suspended = app()->renderSuspensions();
  // Without a selection the action is refused before rendering is suspended, so the counter must
  // not move.
  EXPECT_FALSE(dialog->flatBlockAndMergePolymeshes());
  EXPECT_EQ(app()->renderSuspensions(), suspended);

  choose(inTree);
  ASSERT_TRUE(dialog->flatBlockAndMergePolymeshes());
  EXPECT_EQ(app()->renderSuspensions(), app()->renderResumptions());
  EXPECT_TRUE(inTree.isErased());
  int faces = 0;
  // The loose mesh and one merged mesh: the placements are joined, not written one by one.
  EXPECT_EQ(modelSpaceMeshes(&faces), 2);
  // Two placements of "tree" times the 6 faces of a cube.
  EXPECT_EQ(faces, 12);
  // The tree is made again: the new mesh under model space, none left in "tree".
  kvn::ui::ScenegraphModel* model = dialog->currentModel();
  // Fetched again from the dialog, because the flatten made a new model through the factory and
  // earlier pointers and indexes belong to the old one.
  const QModelIndex space = model->index(0, 0);
  EXPECT_EQ(model->rowCount(model->index(1, 0, space)), 0);
  // The loose mesh, "tree", "park" and the merged mesh. The block "tree" keeps its node, as its
  // references are still there, though it is empty now.
  EXPECT_EQ(model->rowCount(space), 4);
}

TEST_F(ScenegraphTest, AFailedFlattenLeavesTheDrawingAndResumesRendering)
{
  {
    // The inner scope lets go of the mesh, opened for writing, before the dialog opens it. The
    // cube has 12 edges, so edge 999 doesn't exist and the flatten must fail partway.
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(inBench.safeOpenObject(OdDb::kForWrite));
    mesh->faces()[0].outerLoopEdges()[0] = 999;
  }
  openDialog();
  choose(inBench);
  // The application is shared, so the counters may already have moved; only the differences are
  // compared. One suspension must be matched by one resumption on the failing path too.
  const int suspended = app()->renderSuspensions(), resumed = app()->renderResumptions();
  EXPECT_FALSE(dialog->flatBlockAndMergePolymeshes());
  EXPECT_EQ(app()->renderSuspensions() - suspended, 1);
  EXPECT_EQ(app()->renderResumptions() - resumed, 1);
  EXPECT_FALSE(inBench.isErased());
  // Only the loose mesh: nothing half-made was left in model space, and no transaction may stay
  // open either.
  EXPECT_EQ(modelSpaceMeshes(), 1);
  EXPECT_EQ(m_pDb->numActiveTransactions(), 0);
  EXPECT_TRUE(m_console.printed.contains(QStringLiteral("could not be flattened")));
}

TEST_F(ScenegraphTest, ShowModalAnswersTwoAfterClose)
{
  kvn::ui::ScenegraphModel* model = build();
  for (bool viaClose : {true, false})
  {
    // showModal blocks in its own event loop, so the closing must be queued beforehand; the timer
    // fires once that loop runs and finds the dialog as the active modal widget.
    QTimer::singleShot(0, [viaClose] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w)
        return;
      if (viaClose)
      {
        // The button is found by its text, which the dialog itself supplies, so a change of
        // wording or language doesn't break the search.
        for (QPushButton* b : w->findChildren<QPushButton*>())
          if (b->text() == kvn::ui::ScenegraphDialog::closeText())
            b->click();
      }
      else
        w->close();
    });
    // The close button answers 2, while closing the window directly answers 0.
    EXPECT_EQ(kvn::ui::ScenegraphDialog::showModal(model, nullptr), viaClose ? 2 : 0);
  }
}

} // namespace
