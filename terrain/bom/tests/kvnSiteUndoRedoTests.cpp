// Every site kind typed at the console on a built terrain, in a metre and a
// millimetre drawing: made, moved and edited by grip and palette, each step undone with "u" and
// brought back with "redo"; the drawing then is exactly what it was, every
// object's record, its bill and the terrain's.
#include "kvnSitePaletteFixture.h"

#include "../../../drafttools/module/tests/kvnGripViewHost.h"

#include "OdDbGripData.h"
#include "OdGiRecorder.h"

#include <QKeyEvent>

#include <algorithm>

#include <QTest>
#include <QTimer>

namespace {

class SiteUndoRedoTest : public kvnSiteKindsTest
{
};

// Where the grip manager shows the entity's first grip.
bool firstGrip(const OdDbObjectId& id, OdGePoint3d& point)
{
  OdDbEntityPtr entity = id.safeOpenObject();
  OdDbGripDataPtrArray grips;
  if (entity->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0) == eOk && !grips.isEmpty())
  {
    point = grips[0]->gripPoint();
    for (const OdDbGripDataPtr& grip : grips)
      if (grip->gripOpStatFunc())
        grip->gripOpStatFunc()(grip.get(), id, OdDbGripOperations::kGripEnd);
    return true;
  }
  OdGePoint3dArray points;
  if (entity->getGripPoints(points) != eOk || points.isEmpty())
    return false;
  point = points[0];
  return true;
}

const std::pair<OdDb::UnitsValue, double> kUnits[] = {{OdDb::kUnitsMeters, 1.0}, {OdDb::kUnitsMillimeters, 1000.0}};

} // namespace

TEST_F(SiteUndoRedoTest, EveryKindMadeAndMovedIsUndoneAndRedoneExactly)
{
  for (const auto& units : kUnits)
    for (const Step& kind : kKinds)
    {
      SCOPED_TRACE(std::string(kind.what) + " in " + std::to_string(units.second));
      OdDbDatabasePtr pDb;
      const OdDbObjectId made = madeOnASite(kind, units.first, units.second, pDb);
      ASSERT_FALSE(made.isNull());
      SCOPED_TRACE("moved");
      kvn::testing::expectUndoneAndRedone(m_console, pDb,
                                          {QStringLiteral("move"), made.getHandle().ascii().toQString(), QString(),
                                           scaled("@0,0", units.second), scaled("@3,2", units.second), QString()});
    }
}

// "move" by 10^15 (past the 10,000 km any site object may lie from the
// origin), typed for every kind in metres and millimetres: refused with its
// message, the object and all it draws where they were, the command ended at
// the Enter after.
TEST_F(SiteUndoRedoTest, AMoveFartherThanTheSiteReachIsRefusedAndLeavesEveryKindWhereItWas)
{
  const auto drawn = [](const OdDbObjectId& id) {
    OdDbEntityPtr entity = id.safeOpenObject();
    return odgiRecordDrawable(entity, nullptr).extents();
  };
  for (const auto& units : kUnits)
    for (const Step& kind : kKinds)
    {
      SCOPED_TRACE(std::string(kind.what) + " in " + std::to_string(units.second));
      OdDbDatabasePtr pDb;
      const OdDbObjectId made = madeOnASite(kind, units.first, units.second, pDb);
      ASSERT_FALSE(made.isNull());
      const OdGeExtents3d before = drawn(made);
      m_console->clearHistory();
      m_console->runScript({QStringLiteral("move"), made.getHandle().ascii().toQString(), QString(),
                            QStringLiteral("0,0"), QStringLiteral("1e15,1e15"), QString()});
      EXPECT_EQ(m_console->history().filter(QStringLiteral("farther than 10000 km from the origin; nothing was moved"))
                  .size(),
                1)
        << m_console->history().join(QLatin1Char('\n')).toStdString();
      EXPECT_TRUE(m_console->isIdle());
      const OdGeExtents3d after = drawn(made);
      ASSERT_EQ(after.isValidExtents(), before.isValidExtents());
      if (before.isValidExtents())
      {
        EXPECT_TRUE(after.minPoint().isEqualTo(before.minPoint(), OdGeTol(1e-6 * units.second)));
        EXPECT_TRUE(after.maxPoint().isEqualTo(before.maxPoint(), OdGeTol(1e-6 * units.second)));
      }
    }
}

// The grips as a user drags them in the drawing's view: the object selected,
// a click on its first grip, a click 2 m right and 1.5 m up; "u" and "redo".
TEST_F(SiteUndoRedoTest, EveryKindEditedByAGripIsUndoneAndRedoneExactly)
{
  ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
  kvnGripViewHost grips;
  grips.install();
  for (const auto& units : kUnits)
    for (const Step& kind : kKinds)
    {
      SCOPED_TRACE(std::string(kind.what) + " in " + std::to_string(units.second));
      OdDbDatabasePtr pDb;
      const OdDbObjectId made = madeOnASite(kind, units.first, units.second, pDb);
      ASSERT_FALSE(made.isNull());
      IkvnView* view = getViewSystem()->viewOfDatabase(pDb.get(), 0, 0, true);
      ASSERT_TRUE(view && view->widget() && grips.host);
      QCoreApplication::processEvents();
      const double u = units.second;
      view->setView(OdGePoint3d(60 * u, 40 * u, 10 * u), OdGePoint3d(60 * u, 40 * u, 0), OdGeVector3d::kYAxis,
                    130 * u, 95 * u, 50 * u, false);
      view->refresh(true);
      OdGePoint3d first;
      if (!firstGrip(made, first))
      {
        // Placed whole: moved, turned and edited in the palette, with no grips.
        const std::string what = kind.what;
        EXPECT_TRUE(what == "road junction" || what == "cone" || what == "fountain") << what << " has no grips";
        continue;
      }
      OdDbSelectionSetPtr selection = OdDbSelectionSet::createObject(pDb);
      selection->append(made);
      m_console->setWorkingSelectionSet(pDb, selection);
      getViewSystem()->updateViews(pDb);
      QCoreApplication::processEvents();
      QPoint grip, target;
      ASSERT_TRUE(view->worldToScreen(first, grip));
      ASSERT_TRUE(view->worldToScreen(first + OdGeVector3d(2 * u, 1.5 * u, 0), target));
      const kvn::testing::DrawnSite before = kvn::testing::drawnSite(pDb);
      m_console->clearHistory();
      QWidget* widget = view->widget();
      QTimer::singleShot(0, [widget, target] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, target); });
      QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, grip);
      QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, grip);
      QCoreApplication::processEvents();
      m_console->runQueueNow();
      SCOPED_TRACE("dragged");
      kvn::testing::expectUndoneAndRedone(m_console, pDb, before, kvn::testing::drawnSite(pDb));
      m_console->clearSelection(pDb);
    }
  grips.remove();
}

// An edit in the Properties palette (its own undo step, as the palette makes
// it) and the terrain build it asks for come back with "redo" after "u": a
// building's wall thickness, a pool's depth.
TEST_F(SiteUndoRedoTest, APaletteEditIsUndoneAndRedoneExactly)
{
  const struct
  {
    const char* what;
    QStringList lines;
    const OdChar* path;
    const OdChar* value;
  } cases[] = {
    {"building wall",
     {QStringLiteral("Building"), QStringLiteral("10,10"), QStringLiteral("22,10"), QStringLiteral("22,20"),
      QStringLiteral("10,20"), QString()},
     OD_T("Pages/Building/Building Params/##0BuildingWallTickness"), OD_T("0.8")},
    {"pool depth",
     {QStringLiteral("Swimpool"), QStringLiteral("10,10"), QStringLiteral("20,10"), QStringLiteral("20,15"),
      QStringLiteral("10,15"), QString()},
     OD_T("Pages/SwimPool/Swim Pool Params/Depth"), OD_T("3")},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    ASSERT_TRUE(m_console->runScript(
      {QStringLiteral("border_create"), QStringLiteral("0,0"), QStringLiteral("60,0"), QStringLiteral("60,40"),
       QStringLiteral("0,40"), QStringLiteral("0,0")}));
    const OdDbHandle seed = pDb->handseed();
    m_console->runScript(c.lines);
    const std::vector<OdDbObjectId> all = modelSpaceIdsOf<OdDbEntity>(pDb);
    ASSERT_FALSE(all.empty());
    const OdDbObjectId made = all.back();
    ASSERT_GE(made.getHandle(), seed);
    const kvn::testing::DrawnSite before = kvn::testing::drawnSite(pDb);
    pDb->startUndoRecord();
    OdString refusal;
    OdPropSource::Action_t action = 0;
    getPropServices()->setValueXmlProps(refusal, made, odPropClassNames(made), c.path, c.value, OdString(), action);
    ASSERT_TRUE(refusal.isEmpty()) << refusal.toQString().toStdString();
    m_console->runQueueNow();
    kvn::testing::expectUndoneAndRedone(m_console, pDb, before, kvn::testing::drawnSite(pDb));
  }
}

// The objects shown in the palette as a selection shows them, lines typed in
// the console's line, which takes the focus, as the user types them.
class SitePaletteUndoRedoTest : public kvnSitePaletteTest
{
protected:
  // "u" and "redo" typed after the step from before to after.
  void expectUndoneAndRedoneTyped(OdDbDatabase* pDb, const kvn::testing::DrawnSite& before,
                                  const kvn::testing::DrawnSite& after)
  {
    EXPECT_TRUE(after != before);
    m_console->clearHistory();
    type(QStringLiteral("u"));
    kvn::testing::expectSameSite(kvn::testing::drawnSite(pDb), before, "after u");
    type(QStringLiteral("redo"));
    const QString history = m_console->history().join(QLatin1Char('\n'));
    EXPECT_FALSE(history.contains(QStringLiteral("Nothing to redo"))) << history.toStdString();
    kvn::testing::expectSameSite(kvn::testing::drawnSite(pDb), after, "after redo");
  }
};

// The building's wall thickness typed over in the Properties dock (a click
// on the value, the new one, Enter), then "u" and "redo".
TEST_F(SitePaletteUndoRedoTest, AWallThicknessTypedInThePropertiesDockIsUndoneAndRedoneAtTheConsole)
{
  OdDbDatabasePtr pDb;
  const Step& kind = *std::find_if(std::begin(kKinds), std::end(kKinds),
                                   [](const Step& k) { return std::string(k.what) == "building"; });
  const OdDbObjectId building = madeOnASite(kind, OdDb::kUnitsMeters, 1.0, pDb);
  ASSERT_FALSE(building.isNull());
  OdqPropPaletteView* palette = shown(pDb, building);
  ASSERT_NE(palette, nullptr);
  const QModelIndex name = paletteRow(palette->model(), QStringLiteral("Wall thickness"), palette->rootIndex());
  ASSERT_TRUE(name.isValid());
  const QModelIndex cell = name.sibling(name.row(), 1);
  EXPECT_TRUE(cell.data().toString().startsWith(QStringLiteral("0.3"))) << cell.data().toString().toStdString();
  const kvn::testing::DrawnSite before = kvn::testing::drawnSite(pDb);
  palette->setFocus();
  palette->setCurrentIndex(cell);
  if (!palette->indexWidget(cell))
    palette->edit(cell);
  QLineEdit* editor = palette->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  editor->selectAll();
  editor->insert(QStringLiteral("0.8"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  QApplication::processEvents();
  m_console->runQueueNow();
  QApplication::processEvents();
  expectUndoneAndRedoneTyped(pDb, before, kvn::testing::drawnSite(pDb));
}

// Every kind moved while the palette shows it: the palette reads it again
// after "u" and after "redo", and changes nothing in reading.
TEST_F(SitePaletteUndoRedoTest, EveryKindShownInThePropertiesDockIsMovedUndoneAndRedone)
{
  for (const Step& kind : kKinds)
  {
    SCOPED_TRACE(kind.what);
    OdDbDatabasePtr pDb;
    const OdDbObjectId made = madeOnASite(kind, OdDb::kUnitsMeters, 1.0, pDb);
    ASSERT_FALSE(made.isNull());
    ASSERT_NE(shown(pDb, made), nullptr);
    const kvn::testing::DrawnSite before = kvn::testing::drawnSite(pDb);
    // What the palette shows is the selection the move takes.
    m_console->runScript({QStringLiteral("move"), QStringLiteral("0,0"), QStringLiteral("3,2"), QString()});
    ASSERT_NE(shown(pDb, made), nullptr);
    expectUndoneAndRedoneTyped(pDb, before, kvn::testing::drawnSite(pDb));
  }
}
