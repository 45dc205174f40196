// The polymesh manager: its table model, the visibility box, the dialog's
// actions, the command's selection intake and the purge of empty blocks.
#include "kvnPolyMeshCommandSet.h"
#include "kvnDbPolymeshDialog.h"
#include "kvnDbPolymeshGridModel.h"
#include "kvnPolyMeshCommands.h"
#include "kvnPolyMeshHandMade.h"
#include "kvnPolyMeshBlockScene.h"
#include "kvnVisibilityCheckboxDelegate.h"

#include "kvnSelectionRecordingConsole.h"
#include "kvnTestApplication.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbGeometricEntities.h"
#include "OdDbObjectIterator.h"
#include "OdDbSelectionSet.h"
#include "OdDbSubDMesh.h"
#include "OdEdException.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdStaticRxObject.h"

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Drives the polymesh manager from the collecting of rows to the dialog's actions and checks both
// the table and the drawing after each step. collectPolymeshItems turns object ids into a list of
// items that the grid model and the caller share, so a change made through one is seen through the
// other. The dialog explodes or converts the selected rows, while the checkbox delegate writes
// visibility to the entity itself. The fixture supplies cubes in two materials, blocks through its
// base, and a recording console through which the tests see printed text and the commands that
// were run.
kvnTestApplication* app() { return kvnTestApplication::instance(); }

class PolyMeshManagerTest : public PolyMeshBlockSceneTest
{
protected:
  // The materials come last because they are created inside the drawing that the base call has
  // made.
  void SetUp() override
  {
    PolyMeshBlockSceneTest::SetUp();
    odDbRegisterGeometricEntities();
    odedInitialize();
    app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    red = kvn::polymesh::findOrCreateMaterial(OD_T("Red"), m_pDb, OdCmEntityColor(255, 0, 0));
    green = kvn::polymesh::findOrCreateMaterial(OD_T("Green"), m_pDb, OdCmEntityColor(0, 255, 0));
  }
  // Rows, console service, context and source go first, while the libraries are still up; the
  // database goes before the geometric entities are unregistered.
  void TearDown() override
  {
    m_items.reset();
    app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    m_console.selection.release();
    m_pCtx.release();
    m_pSource.release();
    odedUninitialize();
    m_pDb.release();
    odDbUnregisterGeometricEntities();
    PolyMeshBlockSceneTest::TearDown();
  }
  // A unit cube, its faces alternating the two materials when mixed.
  OdDbObjectId cube(OdDbObjectId owner = OdDbObjectId(), bool mixed = false, int extraFaces = 0)
  {
    OdGePoint3dArray points;
    OdArray<OdInt32> faces;
    kvn::testing::boxShell(OdGePoint3d::kOrigin, 1, points, faces);
    // Each extra face is a triangle over corners 0, 1 and 2, written as a count of 3 and its ids.
    // It raises the face count without adding a vertex: two extras give 8 faces on 8 vertices.
    for (int i = 0; i < extraFaces; ++i)
      for (OdInt32 v : {3, 0, 1, 2})
        faces.append(v);
    OdArray<OdDbStub*> perFace;
    // One material per face, extras included, so the list is as long as the face list. When mixed,
    // faces 0, 2, 4 are red and 1, 3, 5 green; otherwise all are red.
    for (int i = 0; i < 6 + extraFaces; ++i)
      perFace.append(mixed && i % 2 ? green : red);
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    EXPECT_TRUE(mesh->buildV3(points, faces, 30.0, nullptr, &perFace));
    mesh->setupVisualization(1, false, true, false);
    return append(mesh, owner);
  }
  std::vector<OdDbObjectId> ids(const kvn::ui::kvnDbPolymeshGridModel& model)
  {
    std::vector<OdDbObjectId> out;
    for (int r = 0; r < model.rowCount(); ++r)
      out.push_back(model.objectIdOf(r));
    return out;
  }
  // Counts the live meshes directly in model space; those inside referenced blocks are not
  // reached. The erased test stands first so that an erased object is not opened.
  int modelSpaceMeshes()
  {
    int n = 0;
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      n += !it->objectId().isErased() && !kvnDbPolyMesh::cast(it->objectId().openObject()).isNull();
    return n;
  }
  // The model of the rows of the meshes among ids (their items kept in m_items).
  std::shared_ptr<kvn::ui::kvnDbPolymeshGridModel> collect(const OdDbObjectIdArray& ids)
  {
    std::shared_ptr<kvn::ui::kvnDbPolymeshGridModel> model;
    // Replaces the items of an earlier call, so m_items belongs to the model collected last.
    collectPolymeshItems(ids, model, m_items);
    return model;
  }
  // The returned pointer is owned by m_pCtx and lasts until the next call or TearDown. Tests read
  // the command's output from m_pSource afterwards.
  ExDbCommandContext* context(std::initializer_list<const OdChar*> script)
  {
    m_pSource = OdEdScriptedInputSource::createObject(script);
    m_pCtx = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
    return m_pCtx.get();
  }

  kvnSelectionRecordingConsole m_console;
  OdEdScriptedInputSourcePtr m_pSource;
  ExDbCommandContextPtr m_pCtx;
  std::shared_ptr<kvnDbPolymeshItems> m_items;
  OdDbObjectId red, green;
};

TEST_F(PolyMeshManagerTest, RowsComeOncePerMeshDirectFirstThenInsideBlocks)
{
  const OdDbObjectId loose = cube();
  const OdDbObjectId tree = block("tree");
  const OdDbObjectId inTree = cube(tree);
  const OdDbObjectId grove = block("grove");
  reference(tree, OdGePoint3d(5, 0, 0), grove);
  // With the one inside grove, tree now has three references, the number expected in its row
  // further down.
  const OdDbObjectId refA = reference(tree, OdGePoint3d(0, 0, 0)), refB = reference(tree, OdGePoint3d(3, 0, 0));
  const OdDbObjectId refGrove = reference(grove, OdGePoint3d(9, 0, 0));
  const OdDbObjectId park = block("park"), garden = block("garden");
  // The garden is reached only through park, two levels down, and its 8 faces set its mesh apart
  // from the 6-faced ones when sorting.
  const OdDbObjectId inGarden = cube(garden, false, 2);
  reference(garden, OdGePoint3d(), park);
  const OdDbObjectId refPark = reference(park, OdGePoint3d(20, 0, 0));
  OdDbCirclePtr circle = OdDbCircle::createObject();
  const OdDbObjectId other = append(circle);

  std::shared_ptr<kvn::ui::kvnDbPolymeshGridModel> model;
  std::shared_ptr<kvnDbPolymeshItems> items;
  // inTree is both named directly and reachable through refA, refB and refGrove, yet gets one row.
  // It stands before inGarden, which is found only inside blocks, and the circle gives no row.
  collectPolymeshItems(OdDbObjectIdArray{loose, refA, other, inTree, refB, refGrove, refPark}, model, items);
  EXPECT_EQ(ids(*model), (std::vector<OdDbObjectId>{loose, inTree, inGarden}));
  // Model and caller hold the same list, not copies; the checks through items below depend on it.
  EXPECT_EQ(model->rows(), items);
  const kvnDbPolymeshItem& looseRow = (*items)[0];
  EXPECT_EQ(looseRow.vertexCount, 8);
  EXPECT_EQ(looseRow.faceCount, 6);
  EXPECT_EQ(looseRow.directReferences, 0);
  EXPECT_EQ((*items)[1].directReferences, 3);
  EXPECT_EQ((*items)[2].faceCount, 8);
  EXPECT_EQ(model->data(model->index(1, 3)).toInt(), 3);
  // Under role 257, column 0 hands out a pointer to the item itself and column 5 the object id as
  // a raw stub pointer.
  EXPECT_EQ(static_cast<kvnDbPolymeshItem*>(model->data(model->index(1, 0), 257).value<void*>())->id, inTree);
  EXPECT_EQ(model->data(model->index(1, 5), 257).value<void*>(), static_cast<void*>(static_cast<OdDbStub*>(inTree)));
  EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Visibile"));
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Face count"));
  EXPECT_TRUE(model->data(model->index(0, 5), Qt::EditRole).toBool());
  EXPECT_FALSE(model->data(model->index(0, 2), Qt::EditRole).isValid());

  // Descending by face count puts inGarden with 8 faces ahead of the two meshes with 6.
  model->sort(2, Qt::DescendingOrder);
  EXPECT_EQ(model->objectIdOf(0), inGarden);
  // Column 5, the visibility, takes an edit and passes it on to the shared item; the face count in
  // column 2 refuses one.
  EXPECT_TRUE(model->setData(model->index(0, 5), false, Qt::EditRole));
  EXPECT_FALSE(model->setData(model->index(0, 2), 7, Qt::EditRole));
  EXPECT_FALSE((*items)[0].visible);
}

TEST_F(PolyMeshManagerTest, RemovingRowsTwoToFourOfSixLeavesTheOthers)
{
  kvn::ui::kvnDbPolymeshGridModel model;
  kvnDbPolymeshItems rows(6);
  // Each row carries its old index as face count, so the survivors can be told apart.
  for (int i = 0; i < 6; ++i)
    rows[i].faceCount = i;
  model.appendRows(rows);
  // Rows 2, 3 and 4 go, leaving 0, 1 and 5; the old row 5 moves up to index 2.
  EXPECT_TRUE(model.removeRows(2, 3));
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.data(model.index(2, 2)).toInt(), 5);
  // With three rows left, a range of three from row 2 runs past the end and has to be refused.
  EXPECT_FALSE(model.removeRows(2, 3));
}

TEST_F(PolyMeshManagerTest, TheVisibilityBoxHidesTheMeshBeforeTheModelHearsOfIt)
{
  const OdDbObjectId mesh = cube();
  std::shared_ptr<kvn::ui::kvnDbPolymeshGridModel> model;
  std::shared_ptr<kvnDbPolymeshItems> items;
  collectPolymeshItems(OdDbObjectIdArray{mesh}, model, items);
  kvnVisibilityCheckboxDelegate delegate;
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 100, 20);
  EXPECT_EQ(delegate.sizeHint(option, QModelIndex()), QSize(100, 40));
  // The parent is declared before the editor so that it is destroyed after it. The editor then
  // leaves its parent first and is not deleted twice.
  QWidget parent;
  const QModelIndex cell = model->index(0, 5);
  std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, option, cell));
  delegate.setEditorData(editor.get(), cell);
  QCheckBox* box = editor->findChild<QCheckBox*>(QStringLiteral("VisibilityCheckbox"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isChecked());
  // The click alone has to hide the entity. The model keeps its old value until setModelData, so
  // drawing and table differ for a moment.
  box->click();
  EXPECT_EQ(OdDbEntity::cast(mesh.safeOpenObject())->visibility(), OdDb::kInvisible);
  EXPECT_TRUE(model->data(cell, Qt::EditRole).toBool());
  delegate.setModelData(editor.get(), model.get(), cell);
  EXPECT_FALSE(model->data(cell, Qt::EditRole).toBool());
  // A row whose object is no mesh changes nothing and says so.
  OdDbCirclePtr circle = OdDbCircle::createObject();
  // Putting the circle's id into the shared item points the same cell at an object that is no
  // mesh.
  const OdDbObjectId other = append(circle);
  (*items)[0].id = other;
  EXPECT_FALSE(kvnVisibilityCheckboxDelegate::applyVisibility(cell, true));
  EXPECT_FALSE(m_console.printed.isEmpty());
}

TEST_F(PolyMeshManagerTest, ExplodeBakesEachPlacementIntoModelSpaceByMaterial)
{
  const OdDbObjectId tree = block("tree");
  // Three red and three green faces, placed twice by the references below: each material gathers 3
  // x 2 = 6 faces, the count expected in the new row.
  const OdDbObjectId mesh = cube(tree, true);
  reference(tree, OdGePoint3d(0, 0, 0));
  reference(tree, OdGePoint3d(5, 0, 0));
  const std::shared_ptr<kvn::ui::kvnDbPolymeshGridModel> model = collect({mesh});
  kvn::ui::kvnDbPolymeshDialog dialog;
  dialog.setModel(model);
  dialog.table()->selectRow(0);
  // The counters belong to the application and run on between tests, so only the increase is
  // compared.
  const int suspended = app()->renderSuspensions(), resumed = app()->renderResumptions();
  ASSERT_TRUE(dialog.explodeSelected());
  EXPECT_EQ(app()->renderSuspensions(), suspended + 1);
  EXPECT_EQ(app()->renderResumptions(), resumed + 1);
  EXPECT_TRUE(mesh.isErased());
  // One mesh per material, each holding both placements.
  EXPECT_EQ(modelSpaceMeshes(), 2);
  // The row of the erased mesh is replaced by one row for each of the two new meshes.
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->data(model->index(0, 2)).toInt(), 6);
  // The mesh has left its block, so purging empty blocks has to be the last command run.
  EXPECT_EQ(m_console.ran.last(), QStringLiteral("purgeemptyblocks"));
}

TEST_F(PolyMeshManagerTest, AFailedActionLeavesTheDrawingAndResumesRendering)
{
  const OdDbObjectId mesh = cube();
  OdDbCirclePtr circle = OdDbCircle::createObject();
  const OdDbObjectId other = append(circle);
  const std::shared_ptr<kvn::ui::kvnDbPolymeshGridModel> model = collect({mesh});
  // A row made by hand with the circle's id makes the action fail, since the object behind it
  // cannot be taken as a mesh.
  kvnDbPolymeshItem notAMesh;
  notAMesh.id = other;
  model->appendRows({notAMesh});
  kvn::ui::kvnDbPolymeshDialog dialog;
  dialog.setModel(model);
  dialog.table()->selectRow(0);
  dialog.table()->selectRow(1);
  // Only the balance is checked: however often rendering is suspended, it has to be resumed as
  // often, also on failure.
  const int suspended = app()->renderSuspensions(), resumed = app()->renderResumptions();
  EXPECT_FALSE(dialog.explodeSelected());
  EXPECT_EQ(app()->renderSuspensions() - suspended, app()->renderResumptions() - resumed);
  EXPECT_FALSE(mesh.isErased());
  EXPECT_EQ(modelSpaceMeshes(), 1);
  // No transaction may stay open after the failure, and both rows have to remain in the table.
  EXPECT_EQ(m_pDb->numActiveTransactions(), 0);
  EXPECT_EQ(model->rowCount(), 2);
  EXPECT_TRUE(m_console.printed.contains(QStringLiteral("could not finish")));
}

TEST_F(PolyMeshManagerTest, ConvertKeepsTheIdAndTheRow)
{
  const OdDbObjectId mesh = cube();
  const std::shared_ptr<kvn::ui::kvnDbPolymeshGridModel> model = collect({mesh});
  kvn::ui::kvnDbPolymeshDialog dialog;
  dialog.setModel(model);
  dialog.table()->selectRow(0);
  ASSERT_TRUE(dialog.convertSelected());
  // The same id now opens as a subdivision mesh, so whatever refers to the object by id still
  // finds it.
  OdDbSubDMeshPtr subd = OdDbSubDMesh::cast(mesh.safeOpenObject());
  ASSERT_FALSE(subd.isNull());
  OdInt32 faces = 0;
  subd->numOfFaces(faces);
  EXPECT_GT(faces, 0);
  EXPECT_EQ(model->rowCount(), 1);
}

TEST_F(PolyMeshManagerTest, TheCommandTakesThePreselectionOrAsks)
{
  const OdDbObjectId a = cube(), b = cube();
  // Starts at -1, which stays if the timer never fires; -2 means that it fired while no manager
  // dialog was the active modal window.
  int rows = -1;
  // Must be called before the command: executeCommand blocks in the modal dialog, and the queued
  // shot fires inside that dialog's event loop, notes the row count and closes it.
  const auto closeDialog = [&] {
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<kvn::ui::kvnDbPolymeshDialog*>(QApplication::activeModalWidget());
      rows = dialog ? dialog->model()->rowCount() : -2;
      if (dialog)
        dialog->reject();
    });
  };
  OdStaticRxObject<kvnCmdPolyMeshManager> command;
  m_console.selection = OdDbSelectionSet::createObject(m_pDb);
  // Only b is preselected, so the single row shows that the command took the selection and did not
  // gather every mesh in the drawing.
  m_console.selection->append(b);
  closeDialog();
  command.executeCommand(context({}));
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(m_console.cleared, 2);

  // Nothing preselected: the prompt asks.
  m_console.selection = OdDbSelectionSet::createObject(m_pDb);
  // The script selects both meshes and then gives an empty answer to end the prompt. Two rows and
  // a recorded prompt show that the command asked.
  m_pSource = OdEdScriptedInputSource::createObject();
  m_pSource->appendSelect(OdDbObjectIdArray{a, b});
  m_pSource->appendText(OdString());
  m_pCtx = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
  closeDialog();
  command.executeCommand(m_pCtx);
  EXPECT_EQ(rows, 2);
  ASSERT_FALSE(m_pSource->prompts().empty());
}

TEST_F(PolyMeshManagerTest, PurgeRemovesOnlyUnusedEmptyBlocks)
{
  // Three blocks, one for each outcome: without content or reference, without content but
  // referenced, and with content but no reference. Only the first may go.
  block("empty");
  const OdDbObjectId used = block("used but empty");
  reference(used, OdGePoint3d());
  const OdDbObjectId full = block("full");
  cube(full);
  OdStaticRxObject<kvnCmdPurgeEmptyBlockDefinitions> command;
  command.executeCommand(context({}));
  OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject();
  EXPECT_FALSE(table->has(OD_T("empty")));
  EXPECT_TRUE(table->has(OD_T("used but empty")));
  EXPECT_TRUE(table->has(OD_T("full")));
  EXPECT_TRUE(table->has(m_pDb->getModelSpaceId()));
  // A count of 1, with "empty" gone, shows that no other block was removed along with it.
  EXPECT_EQ(m_pSource->output().back(), OdString(OD_T("Empty block definitions removed: 1")));
}

} // namespace
