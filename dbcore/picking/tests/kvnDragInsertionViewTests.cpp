// Insertion by dragging as a user does it: the stand-ins and the core module
// loaded by name, a small insertion command of the stack that appends a block
// reference and drags it to "Insertion Point", the cursor moved and clicked
// over a view in a window, or Esc pressed there; in a parallel and in a
// perspective view, over a mesh, a solid and the empty ground; and with the
// place-model panel changed while the prompt waits.
#include "kvnStandInsFixture.h"

#include "kvnDbPolyMesh.h"
#include "../../polymesh/tests/kvnPolyMeshBox.h"
#include "kvnDynamicSelectionFilter.h"
#include "kvnTreeBlockScene.h"
#include "kvnPlaceModelPanel.h"
#include "kvnXDragTracker.h"

#include "OdDb3dSolid.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdEdCommandContext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

struct ViewKind
{
  const char* name;
  OdGePoint3d position;
  bool perspective;
};

// Seen from straight above, and from the south-west and above in perspective.
const ViewKind kViews[] = {
  {"parallel", OdGePoint3d(50, 50, 200), false},
  {"perspective", OdGePoint3d(10, -60, 90), true},
};

class DragInsertionInAView : public StandInsInAWindow
{
protected:
  void SetUp() override
  {
    StandInsInAWindow::SetUp();
    if (HasFatalFailure())
      return;
    addCommand(QStringLiteral("InsertTree"), [this](OdEdCommandContext* ctx) {
      insertTree(ctx);
      m_placed = dragToInsertionPoint(ctx, m_inserted, OdDbObjectIdArray({m_inserted}), m_empty);
    });
  }
  void TearDown() override
  {
    StandInsInAWindow::TearDown();
    app()->setEntityRayHit(nullptr);
  }

  // A reference to the tree block appended to the model space of the command's drawing, as m_inserted.
  void insertTree(OdEdCommandContext* ctx)
  {
    OdDbDatabasePtr pDb = OdDbCommandContext::cast(ctx)->database();
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockReferencePtr pReference = OdDbBlockReference::createObject();
    pReference->setDatabaseDefaults(pDb);
    pReference->setBlockTableRecord(m_tree);
    m_inserted = pSpace->appendOdDbEntity(pReference);
    pSpace.release();
    pReference.release();
  }

  // A tree (a circle of radius 1), a mesh box over (20, 20)-(30, 30) 3 high
  // and a solid box over (60, 20)-(70, 30) 5 high, all on the ground.
  void addScene() override
  {
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    kvn::testing::useProgramRayHit();
    m_tree = kvn::testing::addTreeBlock(m_db);

    const kvnDbPolyMeshPtr pMesh = kvn::testing::builtBoxMesh(OdGePoint3d(20, 20, 0), OdGeVector3d(10, 10, 3), true);
    ASSERT_FALSE(HasFailure()) << "the mesh box was not built";
    addEntity(m_db, pMesh, 3);

    OdDb3dSolidPtr pSolid = OdDb3dSolid::createObject();
    ASSERT_EQ(pSolid->createBox(10, 10, 5), eOk);
    pSolid->transformBy(OdGeMatrix3d::translation(OdGeVector3d(65, 25, 2.5)));
    addEntity(m_db, pSolid, 5);
  }

  void look(const ViewKind& kind)
  {
    m_view->setView(kind.position, OdGePoint3d(50, 40, 0), kind.perspective ? OdGeVector3d::kZAxis : OdGeVector3d::kYAxis,
                    120, 120 * 700.0 / 900.0, 50.0, kind.perspective);
    QApplication::processEvents();
  }

  void escape()
  {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(m_view->widget(), &press);
  }

  QPoint pixelOf(const OdGePoint3d& world) const { return StandInsTest::pixelOf(m_view, world); }

  OdGePoint3d insertedAt() const
  {
    return OdDbBlockReferencePtr(m_inserted.safeOpenObject())->blockTransform().getCsOrigin();
  }

  static std::vector<OdDbObjectId> modelSpaceIds(OdDbDatabase* pDb)
  {
    std::vector<OdDbObjectId> ids;
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
      ids.push_back(it->objectId());
    return ids;
  }

  OdDbObjectId m_tree, m_inserted;
  bool m_placed = false;
  bool m_empty = false;
};

} // namespace

TEST_F(DragInsertionInAView, TheTreeFollowsTheCursorAndIsSetDownOnTheSurfaceUnderTheClick)
{
  struct Target
  {
    const char* name;
    OdGePoint3d at;  // the point of the surface under the cursor
    bool onSurface;  // else inside the entity's box
  };
  // The mesh picks itself; the solid is hit inside its box by the
  // application's ray pick.
  const Target targets[] = {
    {"the mesh's top", OdGePoint3d(24, 26, 3), true},
    {"the solid", OdGePoint3d(66, 23, 5), false},
    {"the empty ground", OdGePoint3d(45, 55, 0), true},
  };
  for (const ViewKind& kind : kViews)
  {
    look(kind);
    for (const Target& target : targets)
    {
      SCOPED_TRACE(std::string(kind.name) + ", " + target.name);
      const QPoint pixel = pixelOf(target.at);
      ASSERT_TRUE(m_view->widget()->rect().contains(pixel));
      bool hidden = false;
      post([&] {
        // The cursor crosses the view and clicks over the target.
        mouse(QEvent::MouseMove, OdGePoint3d(50, 40, 0));
        hidden = OdDbEntityPtr(m_inserted.safeOpenObject())->tempVisibility() == OdDb::kInvisible;
        mouse(QEvent::MouseMove, target.at);
        click(target.at);
      });
      m_console->runCommandNow(QStringLiteral("inserttree"), true, nullptr);
      ASSERT_TRUE(m_placed);
      EXPECT_TRUE(hidden) << "the dragged copy stands in for the reference";
      EXPECT_EQ(OdDbEntityPtr(m_inserted.safeOpenObject())->tempVisibility(), OdDb::kVisible);
      const OdGePoint3d at = insertedAt();
      if (target.onSurface)
        EXPECT_NEAR(at.z, target.at.z, 1e-6) << "on the surface under the cursor";
      else
      {
        EXPECT_GT(at.z, 1e-6) << "above the ground";
        EXPECT_LE(at.z, target.at.z + 1e-6) << "not above the top";
      }
      // Where the cursor's ray meets that surface: back on the clicked pixel.
      const QPoint back = pixelOf(at);
      EXPECT_LE(std::abs(back.x() - pixel.x()), 1) << at.x << ", " << at.y;
      EXPECT_LE(std::abs(back.y() - pixel.y()), 1) << at.x << ", " << at.y;
      EXPECT_TRUE(kvnDynamicSelectionFilter::instance()->excludedIds().isEmpty());
    }
  }
}

TEST_F(DragInsertionInAView, EscLeavesTheDrawingAndTheViewAsTheyWere)
{
  for (const ViewKind& kind : kViews)
  {
    SCOPED_TRACE(kind.name);
    look(kind);
    const std::vector<OdDbObjectId> before = modelSpaceIds(m_db);
    const QImage shown = m_views->viewImage(m_view, false);
    QImage dragging;
    post([&] {
      mouse(QEvent::MouseMove, OdGePoint3d(24, 26, 3));
      // Esc once the copy has followed the cursor.
      post([&] {
        dragging = m_views->viewImage(m_view, false);
        escape();
      });
    });
    m_console->runCommandNow(QStringLiteral("inserttree"), true, nullptr);
    EXPECT_FALSE(m_placed);
    EXPECT_FALSE(m_empty);
    EXPECT_TRUE(m_inserted.isErased());
    EXPECT_EQ(modelSpaceIds(m_db), before) << "exactly the objects of before the command";
    EXPECT_TRUE(kvnDynamicSelectionFilter::instance()->excludedIds().isEmpty());
    ASSERT_FALSE(dragging.isNull());
    EXPECT_NE(dragging, shown) << "the copy was drawn while it was dragged";
    EXPECT_EQ(m_views->viewImage(m_view, false), shown) << "nothing of the insertion is left in the view";
  }
}

TEST_F(DragInsertionInAView, APanelChangeRestartsTheWaitingPromptAndTheTreeTakesIt)
{
  auto data = std::make_shared<ns_placemodelex::Data>();
  data->customScale = true;
  std::unique_ptr<ns_placemodelex::MagicPanel> pPanel(new ns_placemodelex::MagicPanel(m_db, data));
  addCommand(QStringLiteral("PlaceTree"), [&](OdEdCommandContext* ctx) {
    insertTree(ctx);
    m_placed = dragToInsertionPointWithOptions(ctx, m_inserted, OdDbObjectIdArray({m_inserted}), m_empty, data,
                                               pPanel.get());
  });
  const OdGePoint3d onMesh(24, 26, 3);
  for (const ViewKind& kind : kViews)
  {
    SCOPED_TRACE(kind.name);
    look(kind);
    // With no prompt waiting the panel changes the record and nothing else.
    pPanel->scaleBox()->setValue(1.0);
    pPanel->rotationBox()->setValue(0.0);
    ASSERT_EQ(data->scaleValue, 1.0);
    ASSERT_EQ(data->rotationAngle, 0.0);
    std::vector<IkvnPendingPrompt> asked;
    post([&] {
      asked.push_back(m_console->pendingPrompt(m_db));
      mouse(QEvent::MouseMove, onMesh);
      // The user types a scale and a rotation into the panel while the prompt waits.
      pPanel->scaleBox()->setValue(2.0);
      post([&] {
        asked.push_back(m_console->pendingPrompt(m_db));
        pPanel->rotationBox()->setValue(90.0);
        post([&] {
          asked.push_back(m_console->pendingPrompt(m_db));
          mouse(QEvent::MouseMove, onMesh);
          click(onMesh);
        });
      });
    });
    m_console->runCommandNow(QStringLiteral("placetree"), true, nullptr);
    ASSERT_TRUE(m_placed);
    ASSERT_EQ(asked.size(), 3u);
    for (const IkvnPendingPrompt& prompt : asked)
      EXPECT_EQ(prompt.prompt, QStringLiteral("Insertion Point")) << "the prompt waits again after each change";
    const OdGeMatrix3d placed = OdDbBlockReferencePtr(m_inserted.safeOpenObject())->blockTransform();
    EXPECT_NEAR(placed.getCsOrigin().z, 3.0, 1e-6) << "on the mesh";
    EXPECT_TRUE(placed.getCsXAxis().isEqualTo(OdGeVector3d(0, 2, 0), OdGeTol(1e-9)))
      << "scaled by two and turned a quarter round: " << placed.getCsXAxis().x << ", " << placed.getCsXAxis().y;
    EXPECT_TRUE(placed.getCsZAxis().isEqualTo(OdGeVector3d(0, 0, 2), OdGeTol(1e-9)));
  }
}
