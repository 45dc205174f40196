// The page of one edge record, and the pool's Edges page built from it.
#include "kvnSwimPoolTestFixture.h"

#include "OdDbXmlPropSwimPool.h"

#include "OdPropContext.h"
#include "OdPropSource.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// A source that writes one edge record inside a panel category, with the
// drawing's formatter.
class EdgeHost : public OdPropBase
{
public:
  // Returns the record's own result, so a record that fails to write also fails the XML call
  // checked in rowsOf. The rows go into the category just opened, not into the root.
  bool getPropertyValues(OdPropContext& root) const override
  {
    OdPropContext c = root.addCategory(OD_T("EdgeSwimPool_Parameters"));
    return edge->getPropertyValues(db, c, omitRange);
  }
  // Writing and value lists are refused here because the tests call the record for those directly;
  // this host only serves to read rows out.
  bool setPropertyValue(const OdString&, const OdString&, Action_t&) override { return false; }
  bool getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const override { return false; }

  // Borrowed, not owned: it points at the caller's record and must be set before the XML is asked
  // for, since getPropertyValues dereferences it without a null check.
  SSwimPoolEdge* edge = nullptr;
  OdDbDatabase* db = nullptr;
  // True drops the StartParam and EndParam rows and keeps the rest, EdgeType included.
  bool omitRange = false;
};

// The helpers work on a bare record that belongs to no pool: rowsOf reads it through an EdgeHost,
// set writes it directly. Tests that need a real pool build one with the fixture's poolOver.
class SwimPoolEdgePageTest : public SwimPoolFixture
{
protected:
  // The names the record writes, in order, inside one category.
  QStringList rowsOf(SSwimPoolEdge& edge, bool omitRange, QString* xml = nullptr)
  {
    OdSmartPtr<EdgeHost> host = OdRxObjectImpl<EdgeHost>::createObject();
    host->setDatabase(m_pDb);
    host->edge = &edge;
    host->db = m_pDb;
    host->omitRange = omitRange;
    OdString text;
    // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and do not
    // compile in a function that returns a list.
    EXPECT_TRUE(host->getPropertyValuesXml(text));
    if (xml)
      *xml = text.toQString();
    QStringList names;
    // The word boundary keeps VisibleName="..." from matching, and the SPE_ prefix keeps out the
    // category's own name. Only the part after the prefix is captured, so Name="SPE_StepWidth"
    // gives "StepWidth". Matches come in text order, which is why the tests can check the row
    // order too.
    QRegularExpression name(QStringLiteral("\\bName=\"SPE_([^\"]+)\""));
    for (auto it = name.globalMatch(text.toQString()); it.hasNext();)
      names << it.next().captured(1);
    return names;
  }
  bool set(SSwimPoolEdge& edge, const char* name, const char* value, bool* changed = nullptr,
           const char* filter = "")
  {
    // Starts as true so that a false seen by a test must have been written by setPropertyValue and
    // is not just the initial value.
    bool pageChanged = true;
    const bool taken = edge.setPropertyValue(m_pDb, QString(), OdString(filter), OdString(name), OdString(value),
                                             pageChanged);
    if (changed)
      *changed = pageChanged;
    return taken;
  }
};

QStringList list(std::initializer_list<const char*> names)
{
  QStringList l;
  for (const char* n : names)
    l << QLatin1String(n);
  return l;
}

} // namespace

TEST_F(SwimPoolEdgePageTest, TheRowsFollowTheEdgeTypeAndTheRangeIsLeftOffThePanel)
{
  struct Case
  {
    // A plain int, so the table can also hold 42, a type the record does not know.
    int type;
    QStringList rows;
  };
  // Each list is compared whole, so a missing, extra or reordered row fails. The names are matched
  // letter by letter, including spellings such as eiTileThikness; changing one here without the
  // record, or the other way round, breaks the match.
  const Case cases[] = {
    {SWIMPOOL_EDGE_SAFETY_STEP, list({"StepWidth", "StepDepth"})},
    {SWIMPOOL_EDGE_GLASS, list({"egGlassHeight", "egGlassThickness"})},
    {SWIMPOOL_EDGE_GLASS_INFINITY, list({"egGlassHeight", "egGlassThickness", "egWaterFallDepth"})},
    {SWIMPOOL_EDGE_NO_TOP, {}},
    {SWIMPOOL_EDGE_SLOPE_INFINITY, list({"eiSlopeAngle", "eiTileThikness", "eiTileExternalOverang",
                                         "eiWaterFallDepth", "eiWedgeDepth", "eiWedgeWidth"})},
    {SWIMPOOL_EDGE_ROUNDED_INFINITY,
     list({"erExtrnalRayFillet", "erInternalRayFillet", "erWaterFallDepth", "erWedgeDepth", "erWedgeWidth"})},
    {SWIMPOOL_EDGE_POOL, list({"epClosureType", "epDeephness", "epWidth", "epWallHeight", "epWallThickness",
                               "epBottomThickness", "epTopHeight", "epTopOverhang", "epContent", "epWaterLevel"})},
    {SWIMPOOL_EDGE_TERRAIN,
     list({"toLinearIn", "toLinearOut", "toTransactionIn", "toTransactionOut", "toOffsetZ", "toOffsetP"})},
    {SWIMPOOL_EDGE_OBJECT, list({"opSpacing", "opDistanceFromVertex", "opShift_X", "opShift_Y", "opShift_Z",
                                 "opHRotation", "AddObject", "ObjectImage"})},
    {42, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type);
    SSwimPoolEdge edge;
    edge.EdgeType = c.type;
    // For the safety step this expects EdgeType, StartParam, EndParam, StepWidth, StepDepth; with
    // the range omitted, EdgeType, StepWidth, StepDepth. No Top and 42 add nothing to the common
    // rows.
    EXPECT_EQ(rowsOf(edge, false), list({"EdgeType", "StartParam", "EndParam"}) + c.rows);
    EXPECT_EQ(rowsOf(edge, true), list({"EdgeType"}) + c.rows) << "the command panel has its own range";
  }

  // Values as the drawing shows them; the thumbnail row has no label and is read-only.
  SSwimPoolEdge object;
  object.EdgeType = SWIMPOOL_EDGE_OBJECT;
  QString xml;
  rowsOf(object, false, &xml);
  // The searches run on raw XML text, so the order of the attributes and the single spaces between
  // them are part of what is checked.
  EXPECT_TRUE(xml.contains(QStringLiteral("Name=\"SPE_EdgeType\" Value=\"Object\" Type=\"combo\" VisibleName=\"Edge Type\"")))
    << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral(
    "Name=\"SPE_AddObject\" Value=\"true\" Type=\"button\" VisibleName=\"Add Object\" ButtonText=\"\" "
    "Image=\":/data/images/command_toolbars/add-element.png\"")));
  EXPECT_TRUE(xml.contains(QStringLiteral(
    "Name=\"SPE_ObjectImage\" Value=\"\" Type=\"image\" Enabled=\"false\" Comment=\"Image\" ImageHeight=\"72\"")))
    << "no block chosen, no thumbnail";
  // An unknown type still gets its EdgeType row, with the text "nodef" as value, instead of
  // failing the page.
  SSwimPoolEdge unknown;
  unknown.EdgeType = 42;
  rowsOf(unknown, true, &xml);
  EXPECT_TRUE(xml.contains(QStringLiteral("Value=\"nodef\""))) << xml.toStdString();
}

TEST_F(SwimPoolEdgePageTest, EachKeyIsSetByItsNameAnywhereInThePathAndParsedAsItsKind)
{
  // One record takes all the cases in turn; this works because each case writes a different field.
  SSwimPoolEdge edge;
  bool changed = true;
  struct Case
  {
    const char* name;
    const char* value;
    // A pointer to member ties each key to the field it must reach, so a key wired to the wrong
    // field shows up as a wrong value.
    double SSwimPoolEdge::*field;
    double expected;
  };
  // Angles are entered in degrees and stored in radians: "45" becomes pi/4, about 0.785. The other
  // values are stored as typed, and -2 is accepted for EndParam.
  const Case cases[] = {
    {"SPE_StepWidth", "0.55", &SSwimPoolEdge::StepWidth, 0.55},
    {"Edges/0/SPE_StepDepth", "0.7", &SSwimPoolEdge::StepDepth, 0.7},
    {"SPE_StartParam", "5", &SSwimPoolEdge::StartParam, 5.0},
    {"SPE_EndParam", "-2", &SSwimPoolEdge::EndParam, -2.0},
    {"SPE_eiSlopeAngle", "45", &SSwimPoolEdge::eiSlopeAngle, M_PI / 4},
    {"SPE_opHRotation", "90", &SSwimPoolEdge::opHRotation, M_PI / 2},
    {"SPE_toOffsetP", "2.25", &SSwimPoolEdge::toOffsetP, 2.25},
    {"SPE_epWaterLevel", "0.3", &SSwimPoolEdge::epWaterLevel, 0.3},
    {"SPE_erInternalRayFillet", "0.15", &SSwimPoolEdge::erInternalRayFillet, 0.15},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(set(edge, c.name, c.value, &changed));
    // Editing a plain field leaves the set of rows as it is, so no new page is asked for.
    EXPECT_FALSE(changed);
    EXPECT_NEAR(edge.*(c.field), c.expected, 1e-9) << "stored as parsed, without a range check";
  }
  // Unreadable numbers, unknown keys, the bare key and a filter the name lacks are refused.
  const SSwimPoolEdge before = edge;
  for (const char* name : {"SPE_StepWidth", "SPE_eiSlopeAngle"})
    EXPECT_FALSE(set(edge, name, "wide")) << name;
  EXPECT_FALSE(set(edge, "StepWidth", "1"));
  EXPECT_FALSE(set(edge, "SPE_Nothing", "1"));
  EXPECT_FALSE(set(edge, "Other/SPE_StepWidth", "1", nullptr, "EdgeSwimPool_Parameters"));
  // The same key with a path that does contain the filter is taken, which shows that the refusal
  // just before came from the filter and not from the leading path.
  EXPECT_TRUE(set(edge, "EdgeSwimPool_Parameters/SPE_StepWidth", "1.5", nullptr, "EdgeSwimPool_Parameters"));
  EXPECT_DOUBLE_EQ(edge.StepWidth, 1.5);
  EXPECT_DOUBLE_EQ(edge.StepDepth, before.StepDepth);
  EXPECT_DOUBLE_EQ(edge.eiSlopeAngle, before.eiSlopeAngle);
}

TEST_F(SwimPoolEdgePageTest, TheTypeChangesAloneAndTheCombosTakeTheirTexts)
{
  SSwimPoolEdge edge;
  edge.EdgeType = SWIMPOOL_EDGE_GLASS;
  edge.egGlassHeight = 1.4;
  bool changed = false;
  ASSERT_TRUE(set(edge, "SPE_EdgeType", "Pool", &changed));
  EXPECT_EQ(edge.EdgeType, int(SWIMPOOL_EDGE_POOL));
  EXPECT_TRUE(changed) << "a new type writes the page anew";
  ASSERT_TRUE(set(edge, "SPE_epContent", "Stones", &changed));
  EXPECT_EQ(edge.epContent, int(SWIMPOOL_CONTENT_STONES));
  EXPECT_FALSE(changed);
  ASSERT_TRUE(set(edge, "SPE_epClosureType", "Round"));
  EXPECT_EQ(edge.epClosureType, int(SWIMPOOL_CLOSURE_ROUND));
  ASSERT_TRUE(set(edge, "SPE_EdgeType", "Glass"));
  EXPECT_DOUBLE_EQ(edge.egGlassHeight, 1.4) << "the other types' values stay in the record";
  // Unlike an unreadable number, an unknown type text is not refused: the call succeeds and the
  // type falls to No Top.
  ASSERT_TRUE(set(edge, "SPE_EdgeType", "Diving board"));
  EXPECT_EQ(edge.EdgeType, int(SWIMPOOL_EDGE_NO_TOP));

  OdStringArray values;
  // The lookup needs no record, and a leading index such as "3/" does not disturb it.
  ASSERT_TRUE(SSwimPoolEdge::getPropertyPossibleValues(OdString(), OD_T("3/SPE_EdgeType"), values));
  const char* types[] = {"Safety Step", "No Top", "Glass", "Glass Infinity", "Slope Infinity", "Rounded Infinity",
                         "Pool", "Terrain", "Object"};
  // Fatal, because the loop below indexes nine entries; the order of the texts is checked as well.
  ASSERT_EQ(values.size(), 9u);
  for (unsigned i = 0; i < 9; ++i)
    EXPECT_EQ(values[i], OdString(types[i]));
  values.clear();
  ASSERT_TRUE(SSwimPoolEdge::getPropertyPossibleValues(OdString(), OD_T("SPE_epClosureType"), values));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[1], OdString(OD_T("Round")));
  values.clear();
  ASSERT_TRUE(SSwimPoolEdge::getPropertyPossibleValues(OdString(), OD_T("SPE_epContent"), values));
  EXPECT_EQ(values.size(), 2u);
  // Cleared so that the final isEmpty check proves that neither refused call added anything.
  values.clear();
  EXPECT_FALSE(SSwimPoolEdge::getPropertyPossibleValues(OdString(), OD_T("SPE_StepWidth"), values));
  EXPECT_FALSE(SSwimPoolEdge::getPropertyPossibleValues(OD_T("Panel"), OD_T("SPE_EdgeType"), values));
  EXPECT_TRUE(values.isEmpty());
}

TEST_F(SwimPoolEdgePageTest, ThePoolsEdgesPageShowsOneCategoryPerEdgeAndEditsRebuildOnce)
{
  kvnDbSwimPoolPtr pool = poolOver(OdDbCurvePtr(rectangle(0, 0, 10, 5)));
  pool->build(true);
  // The 3 reserves room only; the array starts with size 0. The loop relies on this: size() is 0,
  // 1, 2 as edges are appended, giving the ranges 1 to 5, 11 to 15 and 21 to 25, all within the 30
  // units around a 10 by 5 rectangle.
  OdArray<SSwimPoolEdge> edges(3);
  for (int type : {SWIMPOOL_EDGE_NO_TOP, SWIMPOOL_EDGE_GLASS, SWIMPOOL_EDGE_TERRAIN})
  {
    SSwimPoolEdge e;
    e.EdgeType = type;
    e.StartParam = 1.0 + double(edges.size()) * 10.0;
    e.EndParam = e.StartParam + 4.0;
    edges.append(e);
  }
  pool->setEdges(edges, true, true);
  OdPropBasePtr source = OdDbXmlPropSwimPoolEdges::createObject();
  source->setObjectStub(pool->objectId());
  OdString xml;
  ASSERT_TRUE(source->getPropertyValuesXml(xml));
  const QString page = xml.toQString();
  // Categories are named from zero but labelled from one: index 0 is Name="0" with the label "Edge
  // 1". The edit paths further down use the zero-based name.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(page.contains(
      QStringLiteral("Name=\"%1\" Type=\"category\" VisibleName=\"Edge %2\"").arg(i).arg(i + 1)))
      << page.toStdString();
  EXPECT_EQ(page.count(QStringLiteral("Name=\"TZP_RemoveEdge\"")), 3);
  EXPECT_TRUE(page.contains(QStringLiteral("Image=\":/data/images/command_toolbars/remove-element.png\"")));
  // The closing quote is left out on purpose of the match, so "11" and "11.00" both pass whatever
  // precision the drawing uses.
  EXPECT_TRUE(page.contains(QStringLiteral("Name=\"SPE_StartParam\" Value=\"11")))
    << "positions shown as lengths along the outline";
  EXPECT_TRUE(page.contains(QStringLiteral("Name=\"SPE_egGlassHeight\"")));
  EXPECT_TRUE(page.contains(QStringLiteral("Name=\"SPE_toOffsetP\"")));

  // A field of the second edge: the pool takes the list back once, rebuilt at once.
  OdPropBasePtr main = OdDbXmlPropSwimPool::createObject();
  main->setObjectStub(pool->objectId());
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  // Read after setEdges, so the builds made while setting up do not count towards the one expected
  // from the edit.
  const int builds = pool->buildCount();
  ASSERT_TRUE(main->setPropertyValue(OD_T("1/SPE_egGlassHeight"), OD_T("1.3"), action));
  EXPECT_EQ(pool->buildCount(), builds + 1);
  // The edit went to the pool, not to this local array, so the list must be fetched again before
  // each check.
  pool->getEdges(edges, true);
  EXPECT_DOUBLE_EQ(edges[1].egGlassHeight, 1.3);
  EXPECT_NEAR(edges[1].StartParam, 11.0, 1e-6) << "positions come back from lengths";
  // Besides testing the type edit, this marks the third edge as Object so that it can be
  // recognised after the removal below.
  ASSERT_TRUE(main->setPropertyValue(OD_T("2/SPE_EdgeType"), OD_T("Object"), action));
  pool->getEdges(edges, true);
  EXPECT_EQ(edges[2].EdgeType, int(SWIMPOOL_EDGE_OBJECT));
  // An index outside the list and an unreadable value are refused, nothing rebuilt.
  const int before = pool->buildCount();
  EXPECT_FALSE(main->setPropertyValue(OD_T("7/SPE_egGlassHeight"), OD_T("2"), action));
  EXPECT_FALSE(main->setPropertyValue(OD_T("1/SPE_egGlassHeight"), OD_T("tall"), action));
  EXPECT_EQ(pool->buildCount(), before);
  // Removing index 1 closes the gap: No Top, Glass, Object becomes No Top, Object, so the former
  // index 2 is now 1. Any path built before a removal may then name another edge.
  ASSERT_TRUE(main->setPropertyValue(OD_T("1/TZP_RemoveEdge"), OD_T("true"), action));
  pool->getEdges(edges, true);
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_EQ(edges[1].EdgeType, int(SWIMPOOL_EDGE_OBJECT)) << "the second edge went";

  OdStringArray values, icons;
  // Edge 0 is a No Top edge and has no epContent row, yet the choices are still given: they depend
  // on the key, not on the edge's type.
  ASSERT_TRUE(main->getPropertyPossibleValues(OD_T("0/SPE_epContent"), values, icons));
  EXPECT_EQ(values.size(), 2u);
  values.clear();
  ASSERT_TRUE(main->getPropertyPossibleValues(OD_T("0/SPE_EdgeType"), values, icons));
  EXPECT_EQ(values.size(), 9u);
}

TEST_F(SwimPoolEdgePageTest, TheBuildModeAndHopperDepthReadUnderTheirNames)
{
  kvnDbSwimPoolPtr pool = poolOver(OdDbCurvePtr(rectangle(0, 0, 6, 4)), SWIMPOOL_BUILD_MEDIUM);
  EXPECT_EQ(pool->getBuildMode(), int(SWIMPOOL_BUILD_MEDIUM));
  // A mode different from the one given at creation, so the getter must return the newly set value
  // to pass.
  pool->setBuildMode(SWIMPOOL_BUILD_FINAL, false);
  EXPECT_EQ(pool->getBuildMode(), int(SWIMPOOL_BUILD_FINAL));
  pool->setHopperDepth(2.7);
  EXPECT_DOUBLE_EQ(pool->getHopperDepth(), 2.7);
}
