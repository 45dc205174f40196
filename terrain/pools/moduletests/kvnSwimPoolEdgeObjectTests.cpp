// "Add Object" of an "Object" edge: the content catalog through "setob",
// the chosen item's block taken into the drawing, and what is refused.
#include "kvnSwimPoolModuleFixture.h"

#include "OdDbXmlPropSwimPool.h"
#include "kvnDbSwimPool.h"

#include "OdDbBlockReference.h"

#include <QDir>

namespace {

// The tests give a free-standing SSwimPoolEdge to its own property setter, so a pool is needed
// only where a palette page has to show the result. The preset answer of setob stands for the
// user's choice, and what counts afterwards is the edge's block name, the page-changed flag and
// the number of block references left in the drawing.
class SwimPoolEdgeObjectTest : public SwimPoolLibraryTest
{
protected:
  int blockReferences() const { return int(entities<OdDbBlockReference>().size()); }

  bool addObject(SSwimPoolEdge& edge, const QString& category, bool& pageChanged)
  {
    // The returned bool says that the action was recognised and ran, not that an object was
    // placed: a cancelled choice returns true as well. Whether the edge got a block shows in
    // pageChanged and opBlockName.
    return edge.setPropertyValue(m_pDb, category, OdString(), OD_T("SPE_AddObject"), OD_T("true"), pageChanged);
  }

  bool historyHas(const QString& text) const
  {
    for (const QString& line : m_console->history())
      if (line.contains(text))
        return true;
    return false;
  }
};

} // namespace

TEST_F(SwimPoolEdgeObjectTest, AChosenItemBecomesTheEdgesBlockAndItsReferenceLeavesTheDrawing)
{
  const OdDbObjectId container = addBench();
  SSwimPoolEdge edge;
  edge.EdgeType = SWIMPOOL_EDGE_OBJECT;
  m_setob.answer = QStringLiteral("Objects/Benches/Bench.kvnObj");
  // Starts as false, so the true expected below can only have been written by the call.
  bool pageChanged = false;
  ASSERT_TRUE(addObject(edge, QStringLiteral("Objects"), pageChanged));
  EXPECT_EQ(m_setob.runs, 1);
  EXPECT_EQ(m_setob.argument, QStringLiteral("Objects")) << "the category as one quoted word";
  EXPECT_EQ(edge.opBlockName, OdString(OD_T("Bench")));
  EXPECT_TRUE(pageChanged);
  EXPECT_EQ(blockReferences(), 0) << "the import's reference is erased";
  EXPECT_EQ(m_console->storedCommandResult().toQString(), m_setob.answer);

  // The next page write finds the block by name and shows its thumbnail.
  edge.opBlockId = OdDbObjectId();
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::cast(addPool(0, 0, 10, 5).safeOpenObject(OdDb::kForWrite));
  OdArray<SSwimPoolEdge> edges;
  edges.append(edge);
  pool->setEdges(edges, false, false);
  OdPropBasePtr page = OdDbXmlPropSwimPoolEdges::createObject();
  page->setObjectStub(pool->objectId());
  OdString xml;
  ASSERT_TRUE(page->getPropertyValuesXml(xml));
  EXPECT_TRUE(xml.toQString().contains(QStringLiteral("/thumbnail.jpg\" Type=\"image\""))) << xml.toQString().toStdString();
  (void)container;

  // Through the pool's own source: exactly "setob".
  pool.release();
  // With an empty answer the second run chooses nothing, so only the run count and the argument
  // are of interest.
  m_setob.answer.clear();
  OdPropBasePtr main = OdDbXmlPropSwimPool::createObject();
  main->setObjectStub(page->objectStub());
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  // A marker that the command has to overwrite: finding the argument empty afterwards proves that
  // this run passed none, rather than that nothing was recorded.
  m_setob.argument = QStringLiteral("unset");
  // The number before the slash is the edge's index in the pool, here 0 for the single edge set
  // above.
  EXPECT_TRUE(main->setPropertyValue(OD_T("0/SPE_AddObject"), OD_T("true"), action));
  EXPECT_EQ(m_setob.runs, 2);
  EXPECT_TRUE(m_setob.argument.isEmpty()) << "no category, no argument";
}

// The catalog answers the items it found by scanning the library's folders
// by their absolute paths: such an item is placed as a relative one is.
TEST_F(SwimPoolEdgeObjectTest, AnItemTheCatalogNamesByItsAbsolutePathInTheLibraryBecomesTheEdgesBlock)
{
  addBench();
  SSwimPoolEdge edge;
  edge.EdgeType = SWIMPOOL_EDGE_OBJECT;
  m_setob.answer = QDir(m_library.path()).filePath(QStringLiteral("Objects/Benches/Bench.kvnObj"));
  // Cleared so that the search for the refusal line below sees this run only.
  m_console->clearHistory();
  bool pageChanged = false;
  ASSERT_TRUE(addObject(edge, QStringLiteral("Objects"), pageChanged));
  EXPECT_EQ(edge.opBlockName, OdString(OD_T("Bench")));
  EXPECT_TRUE(pageChanged);
  EXPECT_FALSE(historyHas(QStringLiteral("is not inside the content library")));
  EXPECT_EQ(blockReferences(), 0);
}

TEST_F(SwimPoolEdgeObjectTest, NothingChosenAFailedImportAndAPathOutOfTheLibraryLeaveTheRecord)
{
  // answer is what setob hands back, and line tells whether the console has to report a path
  // outside the library. A choice that is cancelled or imports nothing fails without that report.
  struct Case
  {
    const char* name;
    const char* answer;
    bool line;
  };
  const Case cases[] = {
    {"cancelled", "", false},
    {"nothing imports", "Objects/Benches/Missing.kvnObj", false},
    {"parent folders", "../outside/Bench.kvnObj", true},
    {"absolute", "/etc/Bench.kvnObj", true},
  };
  // The drawing already holds a block "Bench", the same name as in the two outside paths. They
  // must therefore be refused for their location, as a lookup by file name alone would find a
  // block.
  addBench();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    SSwimPoolEdge edge;
    edge.EdgeType = SWIMPOOL_EDGE_OBJECT;
    edge.opBlockName = OD_T("Old");
    m_setob.answer = QString::fromLatin1(c.answer);
    m_console->clearHistory();
    // Starts as true, the opposite of the first test, so the false expected below has to be
    // written by the call even when nothing is placed.
    bool pageChanged = true;
    EXPECT_TRUE(addObject(edge, QString(), pageChanged)) << "the action ran";
    EXPECT_FALSE(pageChanged);
    EXPECT_EQ(edge.opBlockName, OdString(OD_T("Old")));
    EXPECT_EQ(historyHas(QStringLiteral("is not inside the content library")), c.line);
    EXPECT_EQ(blockReferences(), 0);
  }
}
