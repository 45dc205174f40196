// The linear fill's pages through the property services: the paths with
// their elements, their edits by index, adding elements from the content
// library, and the report.
#include "kvnFillPagesFixture.h"

#include "OdDbXmlPropLinearFill.h"

#include <functional>

// Exercises the linear fill's property pages by path strings such as "Paths/1/0/LFO_Distance",
// where the first number picks the path and the second the element in it. Page 0 carries the
// editable rows and page 5 the report. Each test builds fills, reads the page as XML or sets
// values through it, and then reads the paths back from the fill itself, so an edit counts only
// once it has reached the object. Adding an element goes through the fixture's catalog answer.
class LinearFillPagesTest : public FillPagesTest
{
protected:
  OdPropBasePtr page(const OdDbObjectId& id, int pageId)
  {
    return pageOf<OdDbXmlPropLinearFill>(id, "kvnDbLinearFill", pageId);
  }
  // Opens the fill anew at each call, so the list reflects the edit just made.
  LinearFillPathList pathsOf(const OdDbObjectId& id)
  {
    LinearFillPathList paths;
    kvnDbLinearFill::cast(id.safeOpenObject().get())->getPaths(paths);
    return paths;
  }
};

TEST_F(LinearFillPagesTest, PathsAndElementsAreNumberedCategoriesWithTheirRows)
{
  // A fill without paths still offers the row that adds one; that row works as a button, pressed
  // by setting it to "true".
  const OdDbObjectId empty = addLinearFill(line(20.0), LinearFillPathList());
  const OdPropBasePtr main = page(empty, 0);
  QString xml = xmlOf(main);
  EXPECT_EQ(namesUnder(xml, QStringLiteral("Entity")), QStringList({"Paths"}));
  EXPECT_EQ(namesUnder(xml, QStringLiteral("Entity/Paths")), QStringList({"LFO_AddPath"}));
  EXPECT_TRUE(set(main, "Paths/LFO_AddPath", "true"));
  ASSERT_EQ(pathsOf(empty).size(), 1u);
  EXPECT_EQ(pathsOf(empty)[0].position, kPathCenter);
  EXPECT_EQ(pathsOf(empty)[0].distance, 0.0);
  EXPECT_TRUE(pathsOf(empty)[0].items.empty());
  xml = xmlOf(main);
  // Category names count from 0 and are used in the property paths, while the visible name counts
  // from 1.
  EXPECT_EQ(element(xml, QStringLiteral("Entity/Paths"), QStringLiteral("0")).value("VisibleName"),
            QStringLiteral("Path 1"));

  addBlock("Oak");
  // The second path gets a position outside the known ones, to see what the page shows for it.
  const OdDbObjectId two =
    addLinearFill(line(20.0), {path(kPathLeft, 1.0, {spaced("Oak", 4.0)}), path(7, 2.0, {spaced("Oak", 5.0)})});
  xml = xmlOf(page(two, 0));
  EXPECT_EQ(namesUnder(xml, QStringLiteral("Entity/Paths")), QStringList({"LFO_AddPath", "0", "1"}));
  EXPECT_EQ(namesUnder(xml, QStringLiteral("Entity/Paths/1")),
            QStringList({"LFO_PathPosition", "LFO_PathDistance", "LFO_AddElement", "0"}));
  EXPECT_EQ(namesUnder(xml, QStringLiteral("Entity/Paths/1/0")),
            QStringList({"LFO_RemoveElement", "LFO_Distance", "LFO_AbsAngle", "LFO_PlantDensity", "LFO_DistanceMode",
                         "LFO_OrientType", "LFO_XBlockPRJ"}));
  EXPECT_EQ(element(xml, QStringLiteral("Entity/Paths/1"), QStringLiteral("LFO_PathPosition")).value("Value"),
            QStringLiteral("Center")) << "a position of 7 shows as Center";
  EXPECT_EQ(element(xml, QStringLiteral("Entity/Paths/0"), QStringLiteral("LFO_PathPosition")).value("Value"),
            QStringLiteral("Left"));
}

TEST_F(LinearFillPagesTest, EditsReachThePathAndElementTheirIndexesName)
{
  addBlock("Oak");
  addBlock("Birch");
  const OdDbObjectId id = addLinearFill(
    line(20.0), {path(kPathCenter, 0.0, {spaced("Oak", 4.0)}), path(kPathRight, 1.0, {spaced("Oak", 4.0), spaced("Oak", 5.0)})});
  const OdPropBasePtr main = page(id, 0);
  // Counted before the edits, because naming Birch for an element must not import or create a
  // block.
  const size_t blocks = kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ').size();
  struct Case
  {
    const char* path;
    const char* value;
    bool done;
    std::function<bool(const LinearFillPathList&)> check;
  };
  // The rows run in order on one fill and rely on each other: "far" is refused and must leave the
  // 3 set earlier. Unknown texts for position and orientation are accepted and stored as Center
  // and Front, while an index outside the lists is refused. Removal differs: index 2 of two
  // elements reports success and changes nothing. Removing index 0 comes late because it shifts
  // the element with distance 5 into its place.
  const Case cases[] = {
    {"Paths/1/LFO_PathPosition", "Left+Right", true, [](const LinearFillPathList& p) { return p[1].position == kPathLeftRight; }},
    {"Paths/1/LFO_PathPosition", "Up", true, [](const LinearFillPathList& p) { return p[1].position == kPathCenter; }},
    {"Paths/0/LFO_PathDistance", "2.5", true, [](const LinearFillPathList& p) { return p[0].distance == 2.5; }},
    {"Paths/1/0/LFO_Distance", "3", true, [](const LinearFillPathList& p) { return p[1].items[0].distance == 3.0; }},
    {"Paths/1/1/LFO_PlantDensity", "0.75", true, [](const LinearFillPathList& p) { return p[1].items[1].density == 0.75; }},
    {"Paths/1/1/LFO_DistanceMode", "Bounds", true,
     [](const LinearFillPathList& p) { return p[1].items[1].distanceMode == kDistanceBounds; }},
    {"Paths/1/1/LFO_OrientType", "Sideways", true,
     [](const LinearFillPathList& p) { return p[1].items[1].orientation == kOrientFront; }},
    {"Paths/0/0/LFO_XBlockPRJ", "Birch", true, [](const LinearFillPathList& p) { return p[0].items[0].name == OD_T("Birch"); }},
    {"Paths/1/0/LFO_Distance", "far", false, [](const LinearFillPathList& p) { return p[1].items[0].distance == 3.0; }},
    {"Paths/4/0/LFO_Distance", "1", false, [](const LinearFillPathList& p) { return p.size() == 2; }},
    {"Paths/1/9/LFO_OrientType", "Rear", false, [](const LinearFillPathList& p) { return p[1].items.size() == 2; }},
    {"Paths/6/LFO_PathPosition", "Left", false, [](const LinearFillPathList& p) { return p.size() == 2; }},
    {"Paths/1/2/LFO_RemoveElement", "true", true, [](const LinearFillPathList& p) { return p[1].items.size() == 2; }},
    {"Paths/1/0/LFO_RemoveElement", "true", true,
     [](const LinearFillPathList& p) { return p[1].items.size() == 1 && p[1].items[0].distance == 5.0; }},
    {"Paths/1/0/LFO_Nothing", "1", false, [](const LinearFillPathList&) { return true; }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.path) + " = " + c.value);
    EXPECT_EQ(set(main, c.path, c.value), c.done);
    // Checked after refused edits too, since a refusal must also leave the paths as they were.
    EXPECT_TRUE(c.check(pathsOf(id)));
  }
  EXPECT_EQ(kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ').size(), blocks) << "a name brings no block in";

  int i = -1, j = -1;
  OdString name;
  OdDbXmlPropLinearFill::parsePath(OD_T("Paths/LFO_AddPath"), nullptr, i, j, name);
  // The path without a number also gives index 0, so the index alone does not tell this row from
  // one of the first path; the name does.
  EXPECT_EQ(i, 0);
  EXPECT_EQ(name, OdString(OD_T("LFO_AddPath")));
  OdDbXmlPropLinearFill::parsePath(OD_T("Paths/1/0/LFO_Distance"), nullptr, i, j, name);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(j, 0);

  OdStringArray values, icons;
  EXPECT_TRUE(main->getPropertyPossibleValues(OD_T("Paths/0/LFO_PathPosition"), values, icons));
  EXPECT_EQ(values.size(), 4u);
  EXPECT_EQ(values[3], OdString(OD_T("Left+Right")));
  // A distance is typed freely, so it offers no list of values.
  EXPECT_FALSE(main->getPropertyPossibleValues(OD_T("Paths/0/LFO_PathDistance"), values, icons));
}

TEST_F(LinearFillPagesTest, AddElementTakesTheCatalogsChoiceOnlyWhenItImports)
{
  addBlock("Oak");
  const OdDbObjectId id = addLinearFill(line(20.0), {path(kPathCenter, 0.0, {}), path(kPathLeft, 1.0, {})});
  const OdPropBasePtr main = page(id, 0);
  struct Case
  {
    const char* answer;
    size_t items;
    int action;
  };
  // The item counts add up over the rows: Oak brings the list to 1, and the choice outside the
  // library and the missing one leave it there. An empty answer adds nothing and turns the action
  // from 5 to 0.
  const Case cases[] = {
    {"", 0, 0},
    {"Objects/Plants/Oak.kvnObj", 1, 5},
    {"../Oak.kvnObj", 1, 5},
    {"Objects/Plants/Missing.kvnObj", 1, 5},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.answer);
    m_setob.answer = QString::fromLatin1(c.answer);
    // Starts at a value other than 0, so that a reset by the page can be seen.
    int action = 5;
    EXPECT_TRUE(set(main, "Paths/1/LFO_AddElement", "true", &action));
    EXPECT_EQ(action, c.action);
    EXPECT_TRUE(getConsole()->commandResult().isEmpty()) << "the choice is not left as the console's result";
    EXPECT_EQ(pathsOf(id)[1].items.size(), c.items);
    // The choice must land in the path whose index was named, not in the first one.
    EXPECT_TRUE(pathsOf(id)[0].items.empty());
  }
  const FillItem added = pathsOf(id)[1].items[0];
  EXPECT_EQ(added.name, OdString(OD_T("Oak")));
  // An element added on the page starts with distance 10 and density 0.2, whereas one added by the
  // command's options starts with 5 and 0.
  EXPECT_NEAR(added.distance, 10.0, 1e-12);
  EXPECT_NEAR(added.density, 0.2, 1e-12);
  EXPECT_FALSE(set(main, "Paths/5/LFO_AddElement", "true")) << "no path 5";
}

TEST_F(LinearFillPagesTest, ReportListsTheCopiesPerBlockWithATotal)
{
  const OdDbObjectId nothing = addLinearFill(line(20.0), LinearFillPathList());
  // With no copies the report has no rows, not even a total.
  EXPECT_TRUE(namesUnder(xmlOf(page(nothing, 5)), QStringLiteral("Entity/Report")).isEmpty());
  addBlock("Oak");
  addBlock("Birch");
  const OdDbObjectId id =
    addLinearFill(line(20.0), {path(kPathCenter, 0.0, {spaced("Oak", 4.0)}), path(kPathLeft, 1.0, {spaced("Birch", 5.0)})});
  const FillPlacedCounts counts = kvnDbLinearFill::cast(id.safeOpenObject().get())->placedCountByName();
  ASSERT_EQ(counts.size(), 2);
  const QString xml = xmlOf(page(id, 5));
  // Rows come in order of block name, with the total last: Birch stands before Oak although Oak
  // belongs to the first path.
  EXPECT_EQ(namesUnder(xml, QStringLiteral("Entity/Report")), QStringList({"LFO_Birch", "LFO_Oak", "LFO_TOTAL"}));
  // The total is compared with the fill's own counts, so the page and the object cannot drift
  // apart unnoticed.
  EXPECT_EQ(element(xml, QStringLiteral("Entity/Report"), QStringLiteral("LFO_TOTAL")).value("Value").toInt(),
            counts.value(QStringLiteral("Oak")) + counts.value(QStringLiteral("Birch")));
  // The report states results, so its rows are shown as not editable.
  EXPECT_EQ(element(xml, QStringLiteral("Entity/Report"), QStringLiteral("LFO_Oak")).value("Enabled"),
            QStringLiteral("false"));
}
