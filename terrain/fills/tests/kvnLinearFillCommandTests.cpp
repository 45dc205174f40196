// "LinearFill" through the console with scripted input and catalog answers:
// start parameters, the distance set back at every run, the spline loop and
// the panel's edits by element index.
#include "kvnFillPagesFixture.h"

#include "kvnFillsCommands.h"

#include "OdDbObjectIterator.h"

class LinearFillCommandTest : public FillPagesTest
{
protected:
  void SetUp() override
  {
    FillPagesTest::SetUp();
    kvnLinearFillCommand::values() = kvnLinearFillCommandValues();
    kvnLinearFillCommand::values().insertMode = kvnOdDbSplineStaticEx::InsertSingle;
    addBlock("Oak");
    addBlock("Birch");
  }
  void TearDown() override
  {
    kvnLinearFillCommand::values() = kvnLinearFillCommandValues();
    FillPagesTest::TearDown();
  }
  kvnLinearFillCommand* command() { return moduleCommand<kvnLinearFillCommand>(); }
  std::vector<kvnDbLinearFillPtr> fills() { return fillsOf<kvnDbLinearFill>(); }
  // The command with its answers (and the catalog's line when it opens),
  // then one straight guide per start given.
  void run(const char* path, const char* options, std::initializer_list<double> starts, bool catalogLine = false)
  {
    // The first three lines are the command name and its two prompts; an empty string accepts a
    // prompt as it stands.
    QStringList script = {QStringLiteral("LinearFill"), QString::fromLatin1(path), QString::fromLatin1(options)};
    if (catalogLine)
      script << QString();
    // Each start y gives a guide from x 0 to x 30, closed by an empty line: 20 becomes "0,20",
    // "30,20" and an end.
    for (double y : starts)
      script << QStringLiteral("0,%1").arg(y) << QStringLiteral("30,%1").arg(y) << QString();
    // Multi insert asks for another guide after each one, so the script has to cancel to get out
    // of the loop.
    if (kvnLinearFillCommand::values().insertMode == kvnOdDbSplineStaticEx::InsertMulti)
      script << QStringLiteral("*Cancel*");
    m_console->runScript(script);
  }
  static LinearFillPath onlyPath(const kvnDbLinearFillPtr& f)
  {
    LinearFillPathList paths;
    f->getPaths(paths);
    EXPECT_EQ(paths.size(), 1u);
    // The expectation above does not stop the test, so an empty list yields a default path here
    // instead of an access out of range.
    return paths.empty() ? LinearFillPath() : paths[0];
  }
};

TEST_F(LinearFillCommandTest, StartParametersApplyBeforeTheFirstSplineAndTheDistanceIsSetBack)
{
  run("", "PathDistance=3;PathPosition=Left;1AddElement=Objects/Plants/Oak.kvnObj", {0.0});
  EXPECT_EQ(m_setob.runs, 0) << "the element came with the options";
  auto made = fills();
  ASSERT_EQ(made.size(), 1u) << m_console->history().join('\n').toStdString();
  LinearFillPath p = onlyPath(made[0]);
  EXPECT_EQ(p.distance, 3.0);
  EXPECT_EQ(p.position, kPathLeft);
  ASSERT_EQ(p.items.size(), 1u);
  EXPECT_EQ(p.items[0].name, OdString(OD_T("Oak")));
  EXPECT_NEAR(p.items[0].distance, 5.0, 1e-12);
  EXPECT_EQ(p.items[0].density, 0.0);
  EXPECT_FALSE(made[0]->placedCountByName().isEmpty());

  // A second run in millimetres: 10 m again, the position kept; the project
  // holds blocks, so the list starts empty and the catalog opens.
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  run("", "", {40.0}, true);
  made = fills();
  ASSERT_EQ(made.size(), 2u);
  // The distance of 3 from the first run is gone: 10 m is 10000 in a drawing measured in
  // millimetres, while Left carries over from that run.
  p = onlyPath(made[1]);
  EXPECT_NEAR(p.distance, 10000.0, 1e-9);
  EXPECT_EQ(p.position, kPathLeft);
  EXPECT_TRUE(p.items.empty());
  EXPECT_EQ(m_setob.runs, 1);
}

TEST_F(LinearFillCommandTest, AnEmptyListOpensTheCatalogAndMultiInsertGoesOn)
{
  // Set after the fixture's reset, which chose single insert; the helper reads this value to
  // decide on the closing cancel.
  kvnLinearFillCommand::values().insertMode = kvnOdDbSplineStaticEx::InsertMulti;
  m_setob.answer = libraryItem("Birch");
  run("", "", {0.0, 20.0}, true);
  EXPECT_EQ(m_setob.runs, 1);
  EXPECT_EQ(m_setob.argument.remove(QLatin1Char('"')), QStringLiteral("Objects/"));
  const auto made = fills();
  ASSERT_EQ(made.size(), 2u);
  // The element chosen once in the catalog also reaches the second fill, with the catalog opened a
  // single time for both guides.
  EXPECT_EQ(onlyPath(made[1]).items.size(), 1u);
  EXPECT_EQ(made[0]->layerId(), made[1]->layerId());

  // Nothing chosen: the fills carry a path without elements.
  kvnLinearFillCommand::values().elements.clear();
  // The values outlive a run, so mode, elements and catalog answer are each put back by hand
  // before the third fill.
  kvnLinearFillCommand::values().insertMode = kvnOdDbSplineStaticEx::InsertSingle;
  m_setob.answer.clear();
  run("", "", {40.0}, true);
  ASSERT_EQ(fills().size(), 3u);
  EXPECT_TRUE(onlyPath(fills()[2]).items.empty());
}

TEST_F(LinearFillCommandTest, ThePanelEditsElementsByIndexAndRefusesOthers)
{
  kvnLinearFillCommand* c = command();
  ASSERT_NE(c, nullptr);
  OdPropSource::Action_t idle = OdPropSource::Action_t(5);
  // Without a running command the panel's edit is refused, even for a property that is accepted
  // further down.
  EXPECT_FALSE(c->setPropertyValue(OD_T("LinearF_Parameters/LLF_PathDistance"), OD_T("2"), idle));
  QString xml;
  // The callback runs while the script below is being worked through, which is when the command
  // accepts edits.
  m_setob.during = [&] {
    kvnLinearFillCommand::values().elements = {item("Oak"), item("Birch")};
    // The rows build on each other. Index 1 means Birch until Oak at index 0 is removed, so the
    // removal has to follow the edits of Birch; index 4 lies beyond the two elements and is
    // refused. Unknown position text is accepted, but text that is no number is not.
    expectPanelEdits(c, {
                          {"LinearF_Parameters/LLF_PathPosition", "Right", true, 5},
                          {"LinearF_Parameters/LLF_PathPosition", "Middle", true, 5},
                          {"LinearF_Parameters/LLF_PathDistance", "2", true, 5},
                          {"LinearF_Parameters/LLF_PathDistance", "near", false, 5},
                          {"LinearF_Parameters/XElements/1/LLF_Distance", "7", true, 5},
                          {"LinearF_Parameters/XElements/1/LLF_OrientType", "Rear", true, 5},
                          {"LinearF_Parameters/XElements/4/LLF_OrientType", "Rear", false, 5},
                          {"LinearF_Parameters/XElements/4/LLF_RemoveElement", "true", false, 5},
                          {"LinearF_Parameters/XElements/0/LLF_RemoveElement", "true", true, 12},
                          {"LinearF_Parameters/LLF_Other", "1", false, 5},
                        });
    OdString text;
    c->getPropertyValuesXml(text);
    xml = text.toQString();
    m_setob.during = nullptr;
  };
  // The cancel arrives before any guide point, so the run ends without a finished fill.
  m_console->runScript({QStringLiteral("LinearFill"), QString(), QString(), QStringLiteral("*Cancel*")});
  ASSERT_FALSE(xml.isEmpty());
  EXPECT_EQ(namesUnder(xml, QStringLiteral("Entity/LinearF_Parameters")),
            QStringList({"LLF_PathPosition", "LLF_PathDistance", "XElements"}));
  EXPECT_EQ(namesUnder(xml, QStringLiteral("Entity/LinearF_Parameters/XElements/0")),
            QStringList({"LLF_ElemImage", "LLF_RemoveElement", "LLF_Distance", "LLF_AbsAngle", "LLF_OrientType"}));
  EXPECT_EQ(element(xml, QStringLiteral("Entity/LinearF_Parameters"), QStringLiteral("LLF_PathPosition")).value("Value"),
            QStringLiteral("Center")) << "a text that names no position stores 0";
  const FillItemList& kept = kvnLinearFillCommand::values().elements;
  // The edited element list stays in the static values after the cancel: Oak was removed and Birch
  // keeps its distance of 7 and its Rear orientation.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].name, OdString(OD_T("Birch")));
  EXPECT_EQ(kept[0].distance, 7.0);
  EXPECT_EQ(kept[0].orientation, kOrientRear);
  EXPECT_TRUE(fills().empty()) << "the cancel drops the pending fill";
}
