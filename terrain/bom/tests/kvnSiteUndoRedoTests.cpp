// Every site kind typed at the console on a built terrain, in a metre and a
// millimetre drawing: made, moved and edited by grip and palette, each step undone with "u" and
// brought back with "redo"; the drawing then is exactly what it was, every
// object's record, its bill and the terrain's.
#include "kvnSitePaletteFixture.h"

#include "CBillOfMaterials.h"
#include "kvnBomExport.h"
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

// Every kind copied and mirrored at the console: each copy has a bill ID of
// its own, as a new object has.
TEST_F(SiteUndoRedoTest, EveryKindCopiedOrMirroredTakesABillIdOfItsOwn)
{
  ASSERT_FALSE(loadModule(OD_T("kvnDraftTools_24.1_16")).isNull());
  const auto idOf = [](const OdDbObjectId& id) {
    const CBillOfMaterials* bom = kvnBomOf(OdDbEntityPtr(id.safeOpenObject()));
    return bom ? bom->getId().toQString().toStdString() : std::string();
  };
  for (const Step& kind : kKinds)
  {
    SCOPED_TRACE(kind.what);
    OdDbDatabasePtr pDb;
    const OdDbObjectId made = madeOnASite(kind, OdDb::kUnitsMeters, 1.0, pDb);
    ASSERT_FALSE(made.isNull());
    const std::string original = idOf(made);
    if (original.empty())
      continue;
    const QString handle = made.getHandle().ascii().toQString();
    std::vector<std::string> ids{original};
    for (const QStringList& edit : {QStringList{QStringLiteral("copy"), handle, QString(), QStringLiteral("0,0"),
                                                QStringLiteral("3,2"), QString()},
                                    QStringList{QStringLiteral("mirror"), handle, QString(), QStringLiteral("60,0"),
                                                QStringLiteral("60,10"), QString()}})
    {
      const OdDbHandle seed = pDb->handseed();
      // Esc at the idle command line between the edits: each selects anew.
      m_console->clearSelection(pDb);
      m_console->runScript(edit);
      OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
      for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
        if (it->objectId().getHandle() >= seed && it->entity()->isA() == made.safeOpenObject()->isA())
          ids.push_back(idOf(it->objectId()));
    }
    EXPECT_EQ(ids.size(), 3u) << m_console->history().join(QLatin1Char('\n')).toStdString();
    std::vector<std::string> distinct = ids;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(distinct.size(), ids.size()) << ids[0] << " " << (ids.size() > 1 ? ids[1] : "") << " "
                                           << (ids.size() > 2 ? ids[2] : "");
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

// Depths no pool can have, typed in the Properties palette of a pool in a
// metre and a millimetre drawing: each refused with the value as typed and
// the range in the drawing's unit; the pool keeps its depth.
TEST_F(SiteUndoRedoTest, APaletteValueAPoolCannotHaveIsRefusedWithItsRange)
{
  const struct
  {
    OdDb::UnitsValue units;
    double unit;
    const char* range;
  } drawings[] = {{OdDb::kUnitsMeters, 1.0, "from 0.2 to 20 m."}, {OdDb::kUnitsMillimeters, 1000.0, "from 200 to 20000 mm."}};
  for (const auto& d : drawings)
  {
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(d.units);
    QStringList pool{QStringLiteral("Swimpool")};
    for (const char* p : {"@10,10", "@20,10", "@20,15", "@10,15"})
      pool << scaled(p, d.unit);
    m_console->runScript(pool << QString());
    const std::vector<OdDbObjectId> all = modelSpaceIdsOf<OdDbEntity>(pDb);
    ASSERT_EQ(all.size(), 1u);
    const OdDbObjectId made = all.back();
    const CBillOfMaterials before = *kvnBomOf(OdDbEntityPtr(made.safeOpenObject()));
    for (const char* value : {"-2", "nan", "1e9", "0", "1e15"})
    {
      SCOPED_TRACE(testing::Message() << value << " in " << d.unit);
      OdString refusal;
      OdPropSource::Action_t action = 0;
      getPropServices()->setValueXmlProps(refusal, made, odPropClassNames(made),
                                          OD_T("Pages/SwimPool/Swim Pool Params/Depth"), OdString(value), OdString(),
                                          action);
      const QString why = std::string(value) == "nan" ? QStringLiteral("it is no number.")
                                                      : QStringLiteral("it must be a number %1").arg(d.range);
      EXPECT_EQ(refusal.toQString().toStdString(),
                QStringLiteral("\"%1\" is refused for Depth: %2").arg(value, why).toStdString());
      EXPECT_TRUE(*kvnBomOf(OdDbEntityPtr(made.safeOpenObject())) == before) << "the pool is as it was";
    }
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
