// The whole-selection, window and polygon commands typed at the console.
#include "kvnSelectionCommandsFixture.h"

#include "kvnPolygonSelection.h"

#include "OdDbCircle.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>

#include <memory>

namespace {

using namespace kvnSelectionTesting;

// Index 6 lies outside model space, so an expected list that lacks it shows that a command kept to
// the space it ran in.
class WholeSelectionTest : public SelectionCommandsTest
{
protected:
  // newDrawing's six, then 6 a line in the paper-space layout.
  void drawing()
  {
    // This has to come first: it opens the new drawing and clears m_ids, so the paper-space line
    // appended below lands on index 6.
    newDrawing();
    OdDbBlockTableRecordPtr paper = db()->getPaperSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(db());
    line->setEndPoint(OdGePoint3d(1, 9, 0));
    m_ids.append(paper->appendOdDbEntity(line));
  }
  void lock(const OdChar* layerName)
  {
    // The table is opened for reading and only the layer's record for writing. Both smart pointers
    // let go on return, so the lock is in place before a command runs.
    OdDbLayerTablePtr layers = db()->getLayerTableId().safeOpenObject();
    OdDbLayerTableRecordPtr layer = layers->getAt(layerName).safeOpenObject(OdDb::kForWrite);
    layer->setIsLocked(true);
  }
};

// All cases run on one drawing, so none may change its entities; that is why select_delete appears
// here only with an empty selection. Indexes 3 (invisible) and 6 (paper space) are missing from
// every expected result.
TEST_F(WholeSelectionTest, EachCommandWithAndWithoutASelection)
{
  const struct
  {
    const char* command;
    std::vector<int> before;
    // Compared in order, not just by membership: select_all over {5, 1} must give {0, 1, 2, 4, 5},
    // the drawing's order, and not the old members followed by the new ones.
    std::vector<int> after;
    // Expected value of Vars/DidSelectEntities. It does not follow from the result being empty:
    // select_inverse over everything leaves nothing and still sets it, while unselect_all leaves
    // nothing and does not.
    bool committed;
    bool warned;
  } cases[] = {
      {"select_all", {}, {0, 1, 2, 4, 5}, true, false},
      {"select_all", {5, 1}, {0, 1, 2, 4, 5}, true, false},
      {"unselect_all", {5, 1}, {}, false, false},
      {"unselect_all", {}, {}, false, false},
      {"select_inverse", {1, 2}, {0, 4, 5}, true, false},
      {"select_inverse", {0, 1, 2, 4, 5}, {}, true, false},
      {"select_inverse", {}, {}, false, true},
      {"select_delete", {}, {}, false, true},
  };
  drawing();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.command) + " with " + std::to_string(c.before.size()));
    select(std::vector<int>(c.before));
    // The recorded flag and the shown dialogs would otherwise carry over from the previous case.
    // didSelect() reads a missing flag as false, so clearing is enough to reset it.
    m_props.values.clear();
    m_work.shown.clear();
    m_work.answer = [](OdPropSource*, Shown&) { return 1; };
    type(QString::fromLatin1(c.command));
    EXPECT_EQ(selected(), c.after);
    EXPECT_EQ(didSelect(), c.committed);
    // An assertion that ends the test, because shown[0] is read below and must exist. For the
    // other cases it proves that no dialog appeared at all.
    ASSERT_EQ(m_work.shown.size(), c.warned ? 1 : 0);
    if (c.warned)
    {
      EXPECT_EQ(m_work.shown[0].values.value(QStringLiteral("message")), QStringLiteral("No selection available!"));
      EXPECT_EQ(m_work.shown[0].title, QLatin1String(c.command) == QLatin1String("select_inverse")
                                           ? QStringLiteral("Select inverse")
                                           : QStringLiteral("Select delete"));
    }
    EXPECT_TRUE(m_console->isIdle());
  }
}

TEST_F(WholeSelectionTest, DeleteErasesTheSelectionButNotOnLockedLayersNorOtherObjects)
{
  drawing();
  lock(OD_T("Paving"));
  // Built by hand because select() can only add members of m_ids, and this set needs a layer's id
  // in the middle. Entity 5 comes after that id, so its erasure shows that the loop went on past a
  // member it could not erase.
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db());
  for (int i : {1, 0})
    set->append(m_ids[i]);
  set->append(db()->getLayerZeroId());
  set->append(m_ids[5]);
  m_console->setWorkingSelectionSet(db(), set);
  // The history also holds lines from earlier commands; remembering its length lets the check
  // below look only at what select_delete wrote.
  const int before = m_console->history().size();
  type(QStringLiteral("select_delete"));
  EXPECT_TRUE(m_ids[1].isErased());
  EXPECT_FALSE(m_ids[0].isErased()) << "on the locked layer";
  EXPECT_TRUE(m_console->history().mid(before).join(QLatin1Char('|')).contains(
      QStringLiteral("1 object(s) on a locked layer left as they are.")));
  EXPECT_TRUE(m_ids[5].isErased()) << "after a member that is no entity";
  EXPECT_FALSE(db()->getLayerZeroId().isErased());
  // The selection is let go as a whole: entity 0 survives on its locked layer but does not stay
  // selected.
  EXPECT_TRUE(selected().empty());
  EXPECT_TRUE(m_console->isIdle());

  // A single undo has to bring back both erased entities, so the deletion counts as one step.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("undo")}));
  EXPECT_FALSE(m_ids[1].isErased());
  EXPECT_FALSE(m_ids[5].isErased());
}

TEST_F(WholeSelectionTest, SampleTypeSelectsAndUnselectsExactlyThatClass)
{
  drawing();
  OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->setDatabaseDefaults(db());
  circle->setRadius(2);
  m_ids.append(space->appendOdDbEntity(circle)); // 7
  // Closes model space, which was opened for writing to add the circle, before the commands below
  // have to read it.
  space.release();

  select({5});
  ASSERT_TRUE(m_console->runScript({QStringLiteral("select_by_sample_type"), handleOf(1)}));
  // The member selected before stays first and the lines follow in drawing order. Entity 5 (a
  // text) and 7 (a circle) are of other classes, so neither is added by the sample.
  EXPECT_EQ(selected(), (std::vector<int>{5, 0, 1, 2, 4})) << "lines only; not the hidden one or the paper one";
  EXPECT_TRUE(didSelect());

  // The sample is on "Paving", yet the lines on "Lawn" and the red one go too: only the class is
  // compared, not the layer or the colour.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("unselect_by_sample_type"), handleOf(0)}));
  EXPECT_EQ(selected(), (std::vector<int>{5}));

  // Nothing picked: no change.
  m_props.values.clear();
  // The empty string stands for Enter at the pick prompt. The flag was cleared just before, so the
  // check below can tell that nothing was committed.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("select_by_sample_type"), QString()}));
  EXPECT_EQ(selected(), (std::vector<int>{5}));
  EXPECT_FALSE(didSelect());

  // Taking out the last member commits the empty selection.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("unselect_by_sample_type"), handleOf(5)}));
  EXPECT_TRUE(selected().empty());
  EXPECT_TRUE(didSelect());

  // Without a selection: the warning.
  m_work.answer = [](OdPropSource*, Shown&) { return 1; };
  // The script holds only the command, since the warning comes before any sample is asked for. The
  // count of one also covers the calls above, because the list of shown dialogs is not cleared in
  // this test.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("unselect_by_sample_type")}));
  ASSERT_EQ(m_work.shown.size(), 1);
  EXPECT_EQ(m_work.shown[0].title, QStringLiteral("Unselect by sample type"));
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(WholeSelectionTest, NonEntityMembersAreSkipped)
{
  drawing();
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db());
  set->append(db()->getLayerZeroId());
  set->append(m_ids[1]);
  m_console->setWorkingSelectionSet(db(), set);
  type(QStringLiteral("select_inverse"));
  // Entity 1 is turned off and the other visible ones on. A layer id left in the result would show
  // up as 7, the size of m_ids, because selected() gives that index to an id it does not find.
  EXPECT_EQ(selected(), (std::vector<int>{0, 2, 4, 5}));

  set = OdDbSelectionSet::createObject(db());
  set->append(db()->getLayerZeroId());
  set->append(m_ids[1]);
  set->append(m_ids[5]);
  m_console->setWorkingSelectionSet(db(), set);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("unselect_by_sample_type"), handleOf(1)}));
  EXPECT_EQ(selected(), (std::vector<int>{5}));
}

class RegionSelectionTest : public WholeSelectionTest
{
protected:
  // The polygon dialog answered with the method, the drawing choice and,
  // for the select dialog, the append choice.
  void answerPolygonDialog(const QString& prefix, const QString& method, bool draw = true, int append = -1)
  {
    // The captures are copies because the answer runs later, inside exec, when this method's
    // arguments are gone.
    m_work.answer = [=](OdPropSource* source, Shown&) {
      send(source, prefix + QStringLiteral("m_data.selectiontypenames"), method);
      send(source, prefix + QStringLiteral("m_data.selectbydrawingpolygon"), draw ? QStringLiteral("true") : QStringLiteral("false"));
      // With -1 the append property is not sent at all, which is what the unselect cases use; 0
      // sends "false" and 1 sends "true".
      if (append >= 0)
        send(source, prefix + QStringLiteral("m_data.appendtocurrentselection"), append ? QStringLiteral("true") : QStringLiteral("false"));
      return 1;
    };
  }
};

// Each prefix is the dialog's root name between two # signs; a property name is added to it to
// make the full path that send() writes.
const QString kSelectPolygon = QStringLiteral("#selectbypolygondialog#");
const QString kUnselectPolygon = QStringLiteral("#unselectbypolygondialog#");

TEST_F(RegionSelectionTest, EveryPolygonMethodSelectsOrUnselectsItsEntities)
{
  const struct
  {
    bool unselect;
    const char* method;
    std::vector<int> before;
    std::vector<int> after;
  } cases[] = {
      {false, "Inside Polygon", {}, {0}},
      {false, "Ouside Polygon", {}, {1}},
      {false, "Inside Polygon and Intersections", {}, {0, 2, 3}},
      {false, "Outside Polygon and Intersections", {}, {1, 2, 3}},
      {false, "Intersections", {}, {2}},
      // The outside methods keep what was selected before.
      {false, "Ouside Polygon", {0}, {0, 1}},
      {false, "Outside Polygon and Intersections", {0}, {0, 1, 2, 3}},
      {true, "Inside Polygon", {0, 1, 2, 3}, {1, 2, 3}},
      {true, "Inside Polygon and Intersections", {0, 1, 2, 3}, {1}},
      {true, "Intersections", {0, 1, 2, 3}, {0, 1, 3}},
      {true, "Intersections", {0, 1}, {0, 1}},
  };
  regionDrawing();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.unselect ? "unselect " : "select ") + c.method);
    select(c.before);
    m_work.shown.clear();
    answerPolygonDialog(c.unselect ? kUnselectPolygon : kSelectPolygon, QString::fromLatin1(c.method), true,
                        c.unselect ? -1 : 0);
    QStringList script = square();
    // The dialog is answered by m_work and takes no line of the script, so the command's name is
    // followed directly by the four corners and the closing word.
    script.prepend(QString::fromLatin1(c.unselect ? "unselect_by_polygon" : "select_by_polygon"));
    ASSERT_TRUE(m_console->runScript(script));
    ASSERT_EQ(m_work.shown.size(), 1);
    EXPECT_EQ(m_work.shown[0].title, QLatin1String(c.unselect ? "Unselect by Polygon Options" : "Select by Polygon Options"));
    // Compared sorted, since these cases are about which entities are selected and not about the
    // order in which they were found.
    EXPECT_EQ(sortedSelection(), c.after);
    EXPECT_TRUE(m_console->isIdle());
  }
}

TEST_F(RegionSelectionTest, AppendingEmptyPolygonsAndEndingTheCorners)
{
  regionDrawing();
  const struct
  {
    const char* name;
    QStringList points;
    int append;
    std::vector<int> after;
  } cases[] = {
      {"added to the selection", square(), 1, {0, 1}},
      {"replacing the selection", square(), 0, {0}},
      {"ended by Enter", square(QString()), 0, {0}},
      {"enclosing nothing", {"70,10", "75,10", "75,15", "Done"}, 0, {1}},
      {"two points", {"10,10", "60,60", "Done"}, 0, {1}},
      {"Exit", {"10,10", "60,10", "60,60", "Exit"}, 0, {1}},
      // A script's answer the prompt refuses cancels the command: the next lines were written for later questions.
      {"nonsense in a script cancels", {"10,10", "60,10", "oak", "60,60", "10,60", "Done"}, 0, {1}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    select({1});
    answerPolygonDialog(kSelectPolygon, QStringLiteral("Inside Polygon"), true, c.append);
    QStringList script = c.points;
    script.prepend(QStringLiteral("select_by_polygon"));
    m_console->runScript(script); // the nonsense is reported as an error
    EXPECT_EQ(sortedSelection(), c.after);
    EXPECT_TRUE(m_console->isIdle());
  }

  // Unselect ends on Enter as well.
  select({0, 1});
  answerPolygonDialog(kUnselectPolygon, QStringLiteral("Inside Polygon"));
  QStringList script = square(QString());
  script.prepend(QStringLiteral("unselect_by_polygon"));
  ASSERT_TRUE(m_console->runScript(script));
  EXPECT_EQ(sortedSelection(), (std::vector<int>{1}));
}

TEST_F(RegionSelectionTest, PolygonFromAClosedCurve)
{
  regionDrawing();
  const OdDbObjectId openId = openCurve();
  const OdDbObjectId borderId = squareBorder();

  // An open polyline and a line are asked again; the closed border is taken.
  answerPolygonDialog(kSelectPolygon, QStringLiteral("Inside Polygon"), false, 0);
  // Unlike nonsense at a corner prompt, a wrong entity does not cancel the script: the next handle
  // answers the repeated question. The border is not in m_ids, so if it were selected itself the
  // result would also contain 5.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("select_by_polygon"), handle(openId), handleOf(1),
                                    handle(borderId)}));
  EXPECT_EQ(sortedSelection(), (std::vector<int>{0}));
  EXPECT_TRUE(m_console->isIdle());

  // Exit and Enter at the curve prompt change nothing.
  select({1});
  // The answer set above is still in force, so both commands pass the dialog with drawing off and
  // reach the curve prompt.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("select_by_polygon"), QStringLiteral("Exit")}));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("select_by_polygon"), QString()}));
  EXPECT_EQ(sortedSelection(), (std::vector<int>{1}));

  // Of several curves the last decides.
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db());
  set->append(borderId);
  set->append(db()->getLayerZeroId());
  EXPECT_FALSE(kvn::selection::lastClosedCurve(set).isNull()) << "no curve after the border changes nothing";
  set->append(openId);
  EXPECT_TRUE(kvn::selection::lastClosedCurve(set).isNull()) << "the open curve last";
}

TEST_F(RegionSelectionTest, TheBoxIsAWindowToTheRightAndACrossingToTheLeft)
{
  regionDrawing();
  const struct
  {
    const char* name;
    QStringList script;
    std::vector<int> before;
    std::vector<int> after;
  } cases[] = {
      {"window", {"select_by_fence", "10,10", "60,60"}, {1}, {0, 1}},
      {"crossing", {"select_by_fence", "60,60", "10,10"}, {}, {0, 2, 3}},
      {"zero size asked again", {"select_by_fence", "10,10", "10,10", "60,60"}, {}, {0}},
      {"Enter gives the first point: asked again", {"select_by_fence", "10,10", "", "60,60"}, {}, {0}},
      {"Done", {"select_by_fence", "10,10", "Done"}, {1}, {1}},
      {"Exit", {"select_by_fence", "Exit"}, {1}, {1}},
      {"unselect window", {"unselect_by_fence", "10,10", "60,60"}, {0, 1, 2}, {1, 2}},
      {"unselect crossing", {"unselect_by_fence", "60,60", "10,10"}, {0, 1, 2}, {1}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    select(c.before);
    ASSERT_TRUE(m_console->runScript(c.script));
    EXPECT_EQ(sortedSelection(), c.after);
    EXPECT_TRUE(m_console->isIdle());
  }

  // Without a selection the unselect commands warn.
  select({});
  // The count below must cover the two warnings alone, so whatever was shown earlier is dropped
  // first.
  m_work.shown.clear();
  m_work.answer = [](OdPropSource*, Shown&) { return 1; };
  ASSERT_TRUE(m_console->runScript({QStringLiteral("unselect_by_fence")}));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("unselect_by_polygon")}));
  ASSERT_EQ(m_work.shown.size(), 2) << "the warnings only";
  EXPECT_EQ(m_work.shown[0].title, QStringLiteral("Unselect by fence"));
  EXPECT_EQ(m_work.shown[1].title, QStringLiteral("Unselect by polygon"));
  EXPECT_EQ(m_work.shown[1].values.value(QStringLiteral("message")), QStringLiteral("No selection available!"));
}

TEST_F(RegionSelectionTest, InATwistedViewTheBoxIsSquareToTheScreen)
{
  // Turned by 45 degrees: the box from (20,30) to (40,30) is the square
  // standing on its corner with that diagonal, not a box of no height.
  regionDrawing(OdGeVector3d(-1, 1, 0).normal());
  const OdDbObjectId inside = line(28, 30, 32, 30);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("select_by_fence"), QStringLiteral("20,30"), QStringLiteral("40,30")}));
  const std::vector<int> chosen = selected();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(m_ids[chosen[0]], inside);
}

// The console in a main window, as the program has it, and the drawing in a
// view of the view system's stand-in.
class ShownSelectionTest : public SelectionCommandsTest
{
protected:
  void SetUp() override
  {
    // The window has to exist before the base class starts the platform, editor and modules, so
    // that they find a main window. TearDown goes the other way: modules first, window last.
    m_window.reset(new QMainWindow);
    m_window->resize(900, 700);
    m_window->show();
    SelectionCommandsTest::SetUp();
  }
  void TearDown() override
  {
    SelectionCommandsTest::TearDown();
    m_window.reset();
  }
  void clickAt(IkvnView* view, const OdGePoint3d& at)
  {
    QPoint pixel;
    // If the point has no pixel, this ends only clickAt and not the calling test; the caller's
    // check of the selection then stops it.
    ASSERT_TRUE(view->worldToScreen(at, pixel));
    QMouseEvent press(QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The last button argument is the state after the event, so it is empty for the release while
    // the press still lists the left button.
    QMouseEvent release(QEvent::MouseButtonRelease, pixel, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->widget(), &press);
    QCoreApplication::sendEvent(view->widget(), &release);
    QCoreApplication::processEvents();
  }
  // Whether the view shows a grip (its blue box) on the point.
  static bool gripShownAt(IkvnView* view, const OdGePoint3d& at)
  {
    QPoint pixel;
    if (!view->worldToScreen(at, pixel))
      return false;
    const QImage image = getViewSystem()->viewImage(view, true);
    // Looks at a square of 5 by 5 pixels around the point, so rounding in the projection does not
    // matter, but the colour must match exactly. Points off the image are skipped.
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
      {
        const QPoint p = pixel + QPoint(dx, dy);
        if (image.valid(p) && image.pixelColor(p) == QColor(0, 90, 255))
          return true;
      }
    return false;
  }
  std::unique_ptr<QMainWindow> m_window;
};

// A line picked in the view shows its grips; Esc at the idle command line
// and "unselect_all" each end the selection, and the grips go with it.
TEST_F(ShownSelectionTest, EscAndUnselectAllTakeTheGripsAway)
{
  regionDrawing();
  IkvnView* view = getViewSystem()->viewOfDatabase(db(), 0, 0, true);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->widget(), nullptr);
  // Shows 100 by 100 units around (50,50), so all the lines of the drawing are in view and can be
  // clicked.
  view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100, 50.0, false);
  QWidget* line = m_console->consoleWidget(nullptr);
  QLineEdit* edit = line ? line->findChild<QLineEdit*>() : nullptr;
  ASSERT_NE(edit, nullptr);
  // Both ways run on the same drawing; the second click can give {0} only because the first way
  // emptied the selection.
  for (const char* way : {"Esc", "unselect_all"})
  {
    SCOPED_TRACE(way);
    clickAt(view, OdGePoint3d(25, 20, 0));
    ASSERT_EQ(selected(), std::vector<int>{0});
    ASSERT_TRUE(gripShownAt(view, OdGePoint3d(20, 20, 0)));
    if (QLatin1String(way) == QLatin1String("Esc"))
    {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      // Sent straight to the console's edit field, so the test does not depend on which widget has
      // the focus.
      QCoreApplication::sendEvent(edit, &escape);
    }
    else
      type(QString::fromLatin1(way));
    QCoreApplication::processEvents();
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(gripShownAt(view, OdGePoint3d(20, 20, 0)));
  }
}


// A command that hides the selection's display while it empties the
// selection (deleting it, letting it go after an edit) leaves the next
// selection made in the view shown with its grips.
TEST_F(ShownSelectionTest, ASelectionPickedAfterACommandEmptiedTheLastIsShown)
{
  const struct
  {
    const char* name;
    QStringList script;
  } cases[] = {
    {"select_delete", {QStringLiteral("select_delete")}},
    {"an edit letting go of it", {QStringLiteral("move"), QStringLiteral("0,0"), QStringLiteral("0,1"), QStringLiteral("^C")}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    regionDrawing();
    IkvnView* view = getViewSystem()->viewOfDatabase(db(), 0, 0, true);
    ASSERT_NE(view, nullptr);
    view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100, 50.0, false);
    clickAt(view, OdGePoint3d(40, 50, 0));
    ASSERT_EQ(selected(), std::vector<int>{2});
    // The script's result is not checked, as the second one ends by cancelling; what counts is the
    // empty selection asserted below.
    m_console->runScript(c.script);
    QCoreApplication::processEvents();
    ASSERT_TRUE(selected().empty());
    clickAt(view, OdGePoint3d(25, 20, 0));
    ASSERT_EQ(selected(), std::vector<int>{0});
    EXPECT_TRUE(gripShownAt(view, OdGePoint3d(20, 20, 0)));
  }
}

} // namespace
