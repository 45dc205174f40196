/*
 * Runs the maze command from console scripts, checks the hedges it leaves in model space, and
 * tests the merging of passages into polylines on its own. Hedges are compared as plan segments,
 * which makes the result independent of how passages are chained and in which direction. Panel
 * edits are possible only during a run, so tests hook a console line and act while the command
 * waits there; what they see is mostly kept in locals and checked after the script. Options are
 * put into the settings before a run and read back after it.
 */
#include "kvnBorderTestFixture.h"
#include "kvnDbHedge.h"
#include "kvnDbVersion.h"
#include "kvnDbWaterFall.h"
#include "OdDbXmlPropWaterFall.h"
#include "kvnMazeEdges.h"
#include "kvnMazeTrackers.h"
#include "kvnSiteObjectTestFixture.h"
#include "kvnSiteObjectsCommands.h"

#include "OdDbObjectIterator.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <set>

namespace {

// The cast gives null for entities of other kinds, which are skipped. The pointers keep the hedges
// open, so callers that go on to edit the maze use the list only as a temporary.
std::vector<kvnDbHedgePtr> hedgesIn(OdDbDatabase* pDb)
{
  std::vector<kvnDbHedgePtr> hedges;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (kvnDbHedgePtr h = kvnDbHedge::cast(it->objectId().openObject().get()))
      hedges.push_back(h);
  return hedges;
}

// Two plan points as x and y. Pairs compare by x first and then by y, and that order decides which
// end is the lower one.
typedef std::pair<std::pair<double, double>, std::pair<double, double>> Segment;

// The hedges' polylines as plan segments, each with its lower end first; duplicates counted.
std::multiset<Segment> segmentsOf(const std::vector<kvnDbHedgePtr>& hedges)
{
  std::multiset<Segment> out;
  for (const kvnDbHedgePtr& h : hedges)
  {
    const OdGePoint3dArray p = h->getPassingPoints();
    // Written as i + 1 < size because the index is unsigned: size - 1 would wrap round for an
    // empty polyline.
    for (unsigned i = 0; i + 1 < p.size(); ++i)
    {
      // Rounded to three decimals so that equal ends compare as equal: 1.9999999 and 2.0 both
      // become 2.0. The height is left out.
      auto a = std::make_pair(std::round(p[i].x * 1000) / 1000, std::round(p[i].y * 1000) / 1000);
      auto b = std::make_pair(std::round(p[i + 1].x * 1000) / 1000, std::round(p[i + 1].y * 1000) / 1000);
      if (b < a)
        std::swap(a, b);
      out.insert(Segment(a, b));
    }
  }
  return out;
}

} // namespace

class MazeCommandTest : public SiteObjectCommandTest
{
protected:
  MazeCommandTest() : SiteObjectCommandTest("kvnDbHedge") {}
  // The hook may hold references to locals of the finished test, and the cursor flag is shared by
  // the whole process. Both are cleared here so that neither reaches the next test.
  void TearDown() override
  {
    QObject::disconnect(m_hook);
    kvnMazeMoveWithCursor() = false;
    SiteObjectCommandTest::TearDown();
  }
  kvnMazeCommand* command() const { return commandOf<kvnMazeCommand>(); }
  // Runs at each console line holding the text, while the command waits there.
  void atLine(const QString& text, std::function<void()> action)
  {
    // One hook at a time: setting a new one drops the one before, so two actions never answer the
    // same line.
    QObject::disconnect(m_hook);
    m_hook = QObject::connect(m_console, &kvnConsoleService::lineAdded, [text, action](const QString& line, bool) {
      if (line.contains(text))
        action();
    });
  }
  // Sends a value to the running command as its panel would, with the common part of the key put
  // in front. Returns whether the command accepted it.
  bool edit(const char* name, const QString& value)
  {
    OdPropSource::Action_t action = OdPropSource::Action_t(0);
    return command()->setPropertyValue(OD_T("Algo_Parameters/MAZ_") + OdString(name), OdString::fromQString(value),
                                       action);
  }
  QMetaObject::Connection m_hook;
};

// Every link of a w × h maze as a plan segment of the lattice in the rectangle.
void expectCoversAMaze(const std::vector<kvnDbHedgePtr>& hedges, int across, int up)
{
  const std::multiset<Segment> segments = segmentsOf(hedges);
  // A maze in which each cell is reached by exactly one way is a tree, with one passage fewer than
  // cells: 5 x 5 cells give 24. Comparing the multiset with a set of the same segments then shows
  // that none repeats.
  EXPECT_EQ(segments.size(), std::size_t(across * up - 1));
  EXPECT_EQ(std::set<Segment>(segments.begin(), segments.end()).size(), segments.size()) << "each passage once";
}

TEST_F(MazeCommandTest, APlacedMazeCoversEveryPassageOnceAndKeepsItsOwnSettings)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // The hedge command's own options in the same group.
  settings().setValue(QStringLiteral("kvnDbHedge/InsertMode"), 2);
  settings().setValue(QStringLiteral("kvnDbHedge/DisplaysUnit"), int(OdDb::kUnitsMillimeters));
  settings().setValue(QStringLiteral("kvnDbHedge/CreationAlgo"), 3);
  // Corners in either order make the same rectangle.
  ASSERT_TRUE(m_console->runScript(
    {QStringLiteral("mazecreate"), QStringLiteral("10,20"), QStringLiteral("0,0"), QStringLiteral("3,3")}));
  std::vector<kvnDbHedgePtr> hedges = hedgesIn(pDb);
  ASSERT_FALSE(hedges.empty());
  expectCoversAMaze(hedges, 5, 5);
  const std::multiset<Segment> first = segmentsOf(hedges);
  // The rectangle is 10 by 20 with 5 cells each way, so the lattice steps by 2 in x and 4 in y and
  // ends at 8 and 16. The position 3,3 does not shift it, since moving with the cursor is off.
  for (const Segment& s : first)
  {
    EXPECT_GE(s.first.first, 0.0);
    EXPECT_LE(s.second.first, 8.0) << "the last column lies one cell short of the edge";
    EXPECT_LE(s.second.second, 16.0);
  }
  for (const kvnDbHedgePtr& h : hedges)
  {
    EXPECT_FALSE(h->isRebuildDisabled());
    EXPECT_GT(h->meshManager().getMeshCount(), 0);
  }
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbHedge/CellsWidth")).toInt(), 5);
  EXPECT_DOUBLE_EQ(settings().value(QStringLiteral("kvnDbHedge/Width")).toDouble(), 10.0);
  EXPECT_DOUBLE_EQ(settings().value(QStringLiteral("kvnDbHedge/Height")).toDouble(), 20.0);
  // The maze keeps its unit under its own key. The DisplaysUnit and InsertMode of the hedge
  // command, set above, must come out of the run unchanged.
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbHedge/MazeDisplaysUnit")).toInt(), int(OdDb::kUnitsMeters));
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbHedge/InsertMode")).toInt(), 2);
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbHedge/DisplaysUnit")).toInt(), int(OdDb::kUnitsMillimeters));
  // Neither callback may outlive the run that set it.
  EXPECT_EQ(command()->refreshCallback(), nullptr);
  EXPECT_EQ(command()->materialCollector(), nullptr);

  // The hedges lie at the maze's elevation (kept in centimetres, the drawing in metres).
  settings().setValue(QStringLiteral("kvnDbHedge/Elevation"), 150.0);
  settings().setValue(QStringLiteral("kvnDbHedge/MazeDisplaysUnit"), int(OdDb::kUnitsCentimeters));
  OdDbDatabasePtr again = newDrawing();
  again->setINSUNITS(OdDb::kUnitsMeters);
  ASSERT_TRUE(m_console->runScript(
    {QStringLiteral("mazecreate"), QStringLiteral("0,0"), QStringLiteral("10,20"), QStringLiteral("3,3")}));
  // The corners are given in the other order and the elevation differs, yet the plan must be the
  // same.
  EXPECT_EQ(segmentsOf(hedgesIn(again)), first) << "Kruskal's with the fixed seed";
  for (const kvnDbHedgePtr& h : hedgesIn(again))
    for (const OdGePoint3d& p : h->getPassingPoints())
      EXPECT_NEAR(p.z, 1.5, 1e-9);
}

TEST_F(MazeCommandTest, ACancelAtThePositionErasesTheMazeAndNothingIsSaved)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  std::size_t during = 0;
  // Counts the hedges while the command waits. Without this, an empty drawing at the end would not
  // show that a maze had been there to erase.
  atLine(QStringLiteral("Specify position"), [&] { during = hedgesIn(pDb).size(); });
  m_console->runScript({QStringLiteral("mazecreate"), QStringLiteral("0,0"), QStringLiteral("10,10")});
  EXPECT_GT(during, 0u);
  EXPECT_TRUE(hedgesIn(pDb).empty());
  EXPECT_TRUE(historyHas(QStringLiteral("Specify first corner: *Cancel*")));
  EXPECT_FALSE(settings().contains(QStringLiteral("kvnDbHedge/CellsWidth")));
  EXPECT_TRUE(m_console->isIdle());
}

// Edits while the position is asked for: each regenerates the maze in place of the last.
TEST_F(MazeCommandTest, PanelEditsRegenerateMoveTogglesAndBadCountsAreRefused)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  OdString xml;
  EXPECT_FALSE(command()->getPropertyValuesXml(xml)) << "no panel outside a run";
  // Filled by the hook during the run and checked after it. The starting values are those that
  // fail, such as movedOff = true, so a hook that never ran cannot pass.
  struct Seen
  {
    std::multiset<Segment> tree, refreshed, wide;
    std::size_t hedges = 0;
    bool refusedZero = false, refusedHuge = false, movedOn = false, movedOff = true;
    QString panel;
  } seen;
  atLine(QStringLiteral("Specify position"), [&] {
    EXPECT_TRUE(edit("Alghoritm", QStringLiteral("Binary Tree")));
    seen.tree = segmentsOf(hedgesIn(pDb));
    EXPECT_TRUE(edit("Refresh", QStringLiteral("true")));
    seen.refreshed = segmentsOf(hedgesIn(pDb));
    seen.refusedZero = !edit("CellsWidth", QStringLiteral("0"));
    // With 5 cells across, 400000 up would make 2000000 cells, twice the limit named in the
    // message.
    seen.refusedHuge = !edit("CellsHeight", QStringLiteral("400000"));
    // The fraction is cut off, not rounded: 7.9 becomes 7 cells, which gives 7 * 5 - 1 = 34
    // passages below.
    EXPECT_TRUE(edit("CellsWidth", QStringLiteral("7.9")));
    EXPECT_TRUE(edit("Width", QStringLiteral("14")));
    seen.wide = segmentsOf(hedgesIn(pDb));
    seen.hedges = hedgesIn(pDb).size();
    // Move acts as a switch, so sending the same value twice turns it on and then off again.
    EXPECT_TRUE(edit("Move", QStringLiteral("true")));
    seen.movedOn = kvnMazeMoveWithCursor();
    EXPECT_TRUE(edit("Move", QStringLiteral("true")));
    seen.movedOff = kvnMazeMoveWithCursor();
    command()->getPropertyValuesXml(xml);
    seen.panel = xml.toQString();
  });
  m_console->clearHistory();
  ASSERT_TRUE(m_console->runScript(
    {QStringLiteral("mazecreate"), QStringLiteral("0,0"), QStringLiteral("10,10"), QStringLiteral("5,5")}));
  EXPECT_FALSE(seen.tree.empty());
  EXPECT_EQ(seen.refreshed, seen.tree);
  EXPECT_TRUE(seen.refusedZero);
  EXPECT_TRUE(seen.refusedHuge);
  EXPECT_TRUE(historyHas(QStringLiteral("more than 1000000 cells")));
  EXPECT_EQ(seen.wide.size(), std::size_t(7 * 5 - 1));
  double maxX = 0;
  for (const Segment& s : seen.wide)
    maxX = std::max(maxX, s.second.first);
  // The new width spreads about the centre: the left edge goes to 5 - 7 = -2, each cell is 14 / 7
  // = 2 wide, and the seventh column starts at -2 + 12 = 10.
  EXPECT_NEAR(maxX, 5.0 - 7.0 + 14.0 * 6 / 7, 1e-9) << "width 14 about the centre 5";
  EXPECT_TRUE(seen.movedOn);
  EXPECT_FALSE(seen.movedOff);
  for (const char* name : {"MAZ_Alghoritm", "MAZ_CellsWidth", "MAZ_Move", "MAZ_Refresh", "Binary Tree", "Hedge Params"})
    EXPECT_TRUE(seen.panel.contains(QLatin1String(name))) << name;
  // The count taken after the last regeneration still holds at the end, so no earlier maze was
  // left behind in the drawing.
  EXPECT_EQ(hedgesIn(pDb).size(), seen.hedges);
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbHedge/CreationAlgo")).toInt(), 1);
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbHedge/CellsWidth")).toInt(), 7);

  OdStringArray values, icons;
  ASSERT_TRUE(command()->getPropertyPossibleValues(OD_T("Algo_Parameters/MAZ_Alghoritm"), values, icons));
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], OD_T("Binary Tree"));
  EXPECT_EQ(values[3], OD_T("Recursive Division"));
}

// Stored counts the panel would refuse give way to the defaults; lengths come from their own unit.
TEST_F(MazeCommandTest, StoredOptionsAreCheckedAndConverted)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  settings().setValue(QStringLiteral("kvnDbHedge/CellsWidth"), -4);
  settings().setValue(QStringLiteral("kvnDbHedge/CellsHeight"), 3);
  settings().setValue(QStringLiteral("kvnDbHedge/Elevation"), 1.5);
  settings().setValue(QStringLiteral("kvnDbHedge/MazeDisplaysUnit"), int(OdDb::kUnitsMeters));
  // Set to a different unit on purpose. The elevation must be converted by the maze's own key, 1.5
  // m to 1500 mm; by this one it would stay 1.5.
  settings().setValue(QStringLiteral("kvnDbHedge/DisplaysUnit"), int(OdDb::kUnitsMillimeters));
  settings().setValue(QStringLiteral("kvnDbHedge/CreationAlgo"), 5);
  QString panel;
  // Reads the panel at the first prompt, before any corner is given, so it shows the stored
  // options as they were loaded.
  atLine(QStringLiteral("Specify first corner"), [&] {
    OdString xml;
    command()->getPropertyValuesXml(xml);
    panel = xml.toQString();
  });
  m_console->runScript({QStringLiteral("mazecreate")});
  EXPECT_TRUE(panel.contains(QStringLiteral("Sidewinder")));
  EXPECT_TRUE(panel.contains(QStringLiteral("Value=\"5\"")));
  EXPECT_TRUE(panel.contains(QStringLiteral("1500")));
  EXPECT_FALSE(panel.contains(QStringLiteral("Value=\"-4\"")));
}

TEST(MazeEdges, TheMergeKeepsEachPassageOnceAndChainsAtCommonEnds)
{
  EXPECT_TRUE(kvn::siteobjects::mergeConnectingEdges({}).empty());
  const OdGePoint3d a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(2, 1, 0), e(1, 2, 5);
  // Each passage from both ends; the later ones meet the first only through the index.
  const std::vector<OdGePoint3dArray> in = {points({a, b}), points({b, a}), points({c, d}), points({b, c}),
                                            points({c, b}), points({e, c}), points({d, c})};
  const std::vector<OdGePoint3dArray> out = kvn::siteobjects::mergeConnectingEdges(in);
  std::multiset<Segment> covered;
  std::size_t vertices = 0;
  for (const OdGePoint3dArray& p : out)
  {
    vertices += p.size();
    for (unsigned i = 0; i + 1 < p.size(); ++i)
    {
      auto u = std::make_pair(p[i].x, p[i].y), v = std::make_pair(p[i + 1].x, p[i + 1].y);
      if (v < u)
        std::swap(u, v);
      covered.insert({u, v});
    }
  }
  EXPECT_EQ(covered.size(), 4u);
  EXPECT_EQ(std::set<Segment>(covered.begin(), covered.end()).size(), 4u);
  ASSERT_EQ(out.size(), 2u) << "a to d in one chain, the branch to e apart";
  EXPECT_EQ(out[0].size(), 4u);
  EXPECT_TRUE(out[0].first().isEqualTo(a));
  EXPECT_TRUE(out[0].last().isEqualTo(d));
  // Four points of the chain a, b, c, d and two of the branch. The shared point c is counted in
  // both.
  EXPECT_EQ(vertices, 6u);
  // A chain grows at its start too, its points kept in order.
  const std::vector<OdGePoint3dArray> back =
    kvn::siteobjects::mergeConnectingEdges({points({b, c}), points({b, a})});
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(back[0][0].isEqualTo(a));
  EXPECT_TRUE(back[0][1].isEqualTo(b));
  EXPECT_TRUE(back[0][2].isEqualTo(c));
}

// An end shared by many polylines (more than a few, which take another way):
// each pair of ends is kept once, whichever way and however often it was given.
TEST(MazeEdges, PassagesAtAnEndSharedByManyAreKeptOnce)
{
  const OdGePoint3d hub(10, 10, 0);
  const int spokes = 40;
  std::vector<OdGePoint3dArray> in;
  std::vector<OdGePoint3d> tips;
  for (int i = 0; i < spokes; ++i)
  {
    // The x value differs for each i, so the 40 tips are all different points.
    tips.push_back(OdGePoint3d(10 + i, 20 + (i % 2), 0));
    in.push_back(points({hub, tips.back()}));
    in.push_back(points({tips.back(), hub}));
    if (i % 3 == 0)
      in.push_back(points({hub, tips.back()}));
  }
  // A passage between two tips, away from the hub and given both ways. It brings the expected
  // number to 40 + 1, and the last check looks for it by its ends (10,20) and (12,20).
  in.push_back(points({tips[0], tips[2]}));
  in.push_back(points({tips[2], tips[0]}));
  std::multiset<Segment> covered;
  for (const OdGePoint3dArray& p : kvn::siteobjects::mergeConnectingEdges(in))
    for (unsigned i = 0; i + 1 < p.size(); ++i)
    {
      auto u = std::make_pair(p[i].x, p[i].y), v = std::make_pair(p[i + 1].x, p[i + 1].y);
      if (v < u)
        std::swap(u, v);
      covered.insert({u, v});
    }
  EXPECT_EQ(covered.size(), std::size_t(spokes + 1));
  EXPECT_EQ(std::set<Segment>(covered.begin(), covered.end()).size(), std::size_t(spokes + 1));
  EXPECT_EQ(covered.count({{10.0, 20.0}, {12.0, 20.0}}), 1u);
}

// A waterfall and a 10 × 10 maze on a terrain, both edited, saved, closed and opened again.
TEST_F(MazeCommandTest, AWaterfallAndAMazeOnATerrainComeBackFromTheFileUnbuilt)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  stampKvnDbVersion(pDb);
  addBorder(pDb, square(40.0, 1.0), true);
  settings().setValue(QStringLiteral("kvnDbHedge/CellsWidth"), 10);
  settings().setValue(QStringLiteral("kvnDbHedge/CellsHeight"), 10);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("waterfall"), QStringLiteral("2,2"), QStringLiteral("12,2")}));
  // Changes the height from the 20 given by the corners to 18 while the command waits for the
  // position.
  atLine(QStringLiteral("Specify position"), [&] { EXPECT_TRUE(edit("Height", QStringLiteral("18"))); });
  ASSERT_TRUE(m_console->runScript(
    {QStringLiteral("mazecreate"), QStringLiteral("15,15"), QStringLiteral("35,35"), QStringLiteral("25,25")}));
  // The action belongs to this one run. Dropped here, it cannot fire on console lines that come
  // later.
  QObject::disconnect(m_hook);
  OdDbObjectId fallId;
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (it->objectId().openObject()->isKindOf(kvnDbWaterFall::desc()))
        fallId = it->objectId();
  }
  ASSERT_TRUE(fallId.isValid());
  OdPropBasePtr page = OdDbXmlPropWaterFall::createObject();
  page->setObjectStub(fallId);
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  ASSERT_TRUE(page->setPropertyValue(OD_T("##0WATERFALLHorizontalOffset"), OD_T("2"), action));
  ASSERT_TRUE(page->setPropertyValue(OD_T("##0WATERFALLCurvature"), OD_T("60"), action));
  // Read after both page edits, so the comparison after reopening covers the edited offset and
  // curvature too.
  const waterfallParams before = kvnDbWaterFall::cast(fallId.safeOpenObject().get())->getParams();
  const int fallMeshes = kvnDbWaterFall::cast(fallId.safeOpenObject().get())->meshManager().getMeshCount();
  ASSERT_GT(fallMeshes, 0);
  const std::multiset<Segment> maze = segmentsOf(hedgesIn(pDb));
  EXPECT_EQ(maze.size(), 99u);
  double top = 0;
  for (const Segment& s : maze)
    top = std::max(top, s.second.second);
  // Height 18 about the centre 25 starts at 16. The tenth row lies nine steps of 1.8 above that,
  // at 32.2.
  EXPECT_NEAR(top, 25.0 - 9.0 + 18.0 * 9 / 10, 1e-9) << "the edited height";
  // Lets go of the page before the drawing is saved and closed.
  page = nullptr;

  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("garden.dwg"));
  m_console->runCommandNow(QStringLiteral("saveas \"") + path + QStringLiteral("\""), true, nullptr);
  ASSERT_TRUE(QFileInfo(path).isFile());
  m_console->runCommandNow(QStringLiteral("close"), true, nullptr);
  // Clears the lines of the builds made before, so a timing line found later can only come from
  // the opening.
  m_console->clearHistory();
  m_console->runCommandNow(QStringLiteral("open \"") + path + QStringLiteral("\""), true, nullptr);
  OdDbDatabasePtr opened = OdDbDatabase::cast(m_console->currentDatabase());
  ASSERT_FALSE(opened.isNull());
  EXPECT_FALSE(historyHas(QStringLiteral("WaterFall time"))) << "nothing rebuilt on opening";
  EXPECT_FALSE(historyHas(QStringLiteral("Hedge time")));
  EXPECT_EQ(segmentsOf(hedgesIn(opened)), maze);
  std::vector<kvnDbWaterFallPtr> falls;
  OdDbBlockTableRecordPtr space = opened->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (kvnDbWaterFallPtr f = kvnDbWaterFall::cast(it->objectId().openObject().get()))
      falls.push_back(f);
  ASSERT_EQ(falls.size(), 1u);
  EXPECT_EQ(falls[0]->getParams(), before);
  // With no build on opening, these meshes must have come from the file itself.
  EXPECT_EQ(falls[0]->meshManager().getMeshCount(), fallMeshes);
  for (const kvnDbHedgePtr& h : hedgesIn(opened))
    EXPECT_GT(h->meshManager().getMeshCount(), 0);
}
