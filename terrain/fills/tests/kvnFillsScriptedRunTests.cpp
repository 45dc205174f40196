// Both fill commands in one scripted run with elements from a test content
// library, an edit on a page, and the drawing saved and opened again.
#include "kvnFillPagesFixture.h"

#include "OdDbXmlPropAreaFill.h"
#include "kvnDbVersion.h"
#include "kvnFillsCommands.h"

#include "OdDbObjectIterator.h"

#include <QDir>

// Runs the area fill and linear fill commands from console scripts, then checks that what they
// made survives an edit and a save. Both commands keep their start parameters in static values, so
// the fixture resets them before and after the test, or one test's settings would reach the next.
// The test places its guides by script, edits the area fill through its property source, counts
// the copies, writes the drawing and compares the fills read back with those counts.
class FillsScriptedRunTest : public FillPagesTest
{
protected:
  void SetUp() override
  {
    FillPagesTest::SetUp();
    kvnAreaFillCommand::values() = kvnAreaFillCommandValues();
    kvnLinearFillCommand::values() = kvnLinearFillCommandValues();
    // Single insert ends the linear command after one guide, so the script needs no closing
    // cancel.
    kvnLinearFillCommand::values().insertMode = kvnOdDbSplineStaticEx::InsertSingle;
  }
  void TearDown() override
  {
    kvnAreaFillCommand::values() = kvnAreaFillCommandValues();
    kvnLinearFillCommand::values() = kvnLinearFillCommandValues();
    FillPagesTest::TearDown();
  }
  template <class Fill>
  static std::vector<OdDbObjectId> idsOf(OdDbDatabase* pDb)
  {
    return kvnModelSpaceIdsOf(pDb, Fill::desc());
  }
};

TEST_F(FillsScriptedRunTest, BothFillsAreMadeEditedSavedAndOpenedWithNothingLost)
{
  addBlock("Oak");
  addBlock("Birch");
  // The answers are consumed in order: command name, an empty first answer, the options, four
  // corners of a 12 by 12 square, and an empty line that ends the outline.
  m_console->runScript({QStringLiteral("AreaFill"), QString(), QStringLiteral("AddElement=Objects/Plants/Oak.kvnObj"),
                        QStringLiteral("0,0"), QStringLiteral("12,0"), QStringLiteral("12,12"), QStringLiteral("0,12"),
                        QString()});
  m_console->runScript({QStringLiteral("LinearFill"), QString(),
                        QStringLiteral("AddElement=Objects/Plants/Birch.kvnObj;PathPosition=Left+Right"),
                        QStringLiteral("0,20"), QStringLiteral("30,20"), QString()});
  const auto areas = idsOf<kvnDbAreaFill>(m_pDb);
  const auto linears = idsOf<kvnDbLinearFill>(m_pDb);
  ASSERT_EQ(areas.size(), 1u) << m_console->history().join('\n').toStdString();
  ASSERT_EQ(linears.size(), 1u);

  // The palette's edit of the area fill's row distance.
  for (const OdPropBasePtr& s : sources(areas[0], "kvnDbAreaFill"))
    if (static_cast<OdDbXmlPropAreaFill*>(s.get())->getPageId() == 0)
    {
      OdPropSource::Action_t action = OdPropSource::Action_t(0);
      EXPECT_TRUE(s->setPropertyValue(OD_T("AFO_FillParams/AFO_RowDistance"), OD_T("3"), action));
    }
  // Counted after the edit, so the numbers belong to a row distance of 3 and not to the layout the
  // command first made.
  size_t areaCopies = 0, linearCopies = 0;
  {
    // The inner scope releases the opened fill before the drawing is saved.
    kvnDbAreaFillPtr area = areas[0].safeOpenObject();
    areaCopies = area->placements().size();
    EXPECT_GT(areaCopies, 0u);
    linearCopies = kvnDbLinearFill::cast(linears[0].safeOpenObject().get())->placedCountByName().value("Birch");
    EXPECT_GT(linearCopies, 0u);
  }

  OdDbDatabasePtr read = savedAndRead(m_pDb, "fills.dwg");
  ASSERT_FALSE(read.isNull());
  // Object ids belong to one database; the handle is what the saved drawing keeps, so the fill is
  // looked up by it.
  kvnDbAreaFillPtr area = kvnDbAreaFill::cast(read->getOdDbObjectId(areas[0].getHandle()).safeOpenObject().get());
  ASSERT_FALSE(area.isNull());
  AreaFillParameters p;
  area->getParameters(p);
  EXPECT_EQ(p.RowDistance, 3.0);
  FillItemList items;
  area->getItems(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, OdString(OD_T("Oak")));
  EXPECT_EQ(area->placements().size(), areaCopies);
  kvnDbLinearFillPtr linear =
    kvnDbLinearFill::cast(read->getOdDbObjectId(linears[0].getHandle()).safeOpenObject().get());
  ASSERT_FALSE(linear.isNull());
  LinearFillPathList paths;
  linear->getPaths(paths);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].position, kPathLeftRight);
  ASSERT_EQ(paths[0].items.size(), 1u);
  EXPECT_EQ(paths[0].items[0].name, OdString(OD_T("Birch")));
  // An equal count shows that the copies came back neither lost nor doubled.
  EXPECT_EQ(size_t(linear->placedCountByName().value("Birch")), linearCopies);
}
