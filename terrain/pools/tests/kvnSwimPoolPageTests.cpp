// The pool's parameter page, its property pages and its dictionary.
#include "kvnSwimPoolTestFixture.h"

#include "CBillOfMaterials.h"
#include "OdDAIObjectId.h"
#include "OdDbXmlPropSwimPool.h"

#include "OdPropContext.h"
#include "../../builders/tests/kvnPageXml.h"

#include <QRegularExpression>

namespace {

class SwimPoolPageTest : public SwimPoolFixture
{
protected:
  static QString pageOf(OdPropBase* source) { return kvnPageXml(source); }
  // The names of the page's properties in the order written.
  static QStringList namesIn(const QString& xml)
  {
    QStringList names;
    // The word boundary keeps out attributes that merely end in Name, such as FileName="x", and
    // the + skips empty names.
    QRegularExpression name(QStringLiteral("\\bName=\"([^\"]+)\""));
    for (auto it = name.globalMatch(xml); it.hasNext();)
      names << it.next().captured(1);
    return names;
  }
  // The default argument is evaluated at each call, so each caller gets a source of its own. A
  // test passes another source to read a different page of the same pool.
  OdPropBasePtr sourceFor(const OdDbObjectId& id, OdPropBasePtr source = OdDbXmlPropSwimPool::createObject())
  {
    source->setObjectStub(id);
    return source;
  }
  // The result says whether the source took the key, not whether the pool changed: a point that
  // does not exist is taken as well.
  static bool edit(OdPropBase* source, const char* path, const char* value)
  {
    // A value the check below can recognise, as the action is passed by reference and could be
    // overwritten.
    OdPropSource::Action_t action = OdPropSource::Action_t(7);
    const bool taken = source->setPropertyValue(OdString(path), OdString(value), action);
    EXPECT_EQ(int(action), 7) << "the source leaves the action alone";
    return taken;
  }
};

} // namespace

TEST_F(SwimPoolPageTest, TheRecordsPageSetterChoicesAndRanges)
{
  // Set before setDefaults, which reads the unit from the drawing: the depth of 2 m becomes 2000
  // and the coping of 0.035 m becomes 35.
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  SSwimPoolParameters p;
  p.WaterMeshTiled = 7.0;
  p.setDefaults(m_pDb);
  EXPECT_DOUBLE_EQ(p.Depth, 2000.0) << "defaults in metres, given in the drawing's unit";
  EXPECT_DOUBLE_EQ(p.WaterLevel, 400.0);
  EXPECT_DOUBLE_EQ(p.CopingThickness, 35.0);
  EXPECT_DOUBLE_EQ(p.WaterMeshTiled, 7.0) << "the defaults leave the water mesh size";
  EXPECT_EQ(p.CopingType, int(SWIMPOOL_BORDER_STANDARD));

  // A source bound to nothing writes nothing; the record writes the whole page.
  OdPropBasePtr unbound = OdDbXmlPropSwimPool::createObject();
  OdString none;
  // Both answers pass, no page at all or a page without the parameter group. Only a page that
  // holds the group fails.
  EXPECT_FALSE(unbound->getPropertyValuesXml(none) && none.toQString().contains(QStringLiteral("Swim Pool Params")));
  kvnDbSwimPoolPtr pool = poolOver(OdDbCurvePtr(rectangle(0, 0, 6000, 4000)));
  SSwimPoolParameters shown = p;
  shown.BuildMode = SWIMPOOL_BUILD_DRAFT;
  pool->setParameters(shown);
  const QStringList names = namesIn(pageOf(sourceFor(pool->objectId())));
  const QStringList expected = {"Swim Pool Params", "BuildMode", "Elevation", "AboveGround", "HorizontalOffset",
                                "Depth", "WallThickness", "WallFootingSize", "WallFootingThickness",
                                "BottomThickness", "WaterLevel", "WaterMeshTiled", "CopingType", "CopingWidth",
                                "CopingThickness"};
  const int first = names.indexOf(QStringLiteral("Swim Pool Params"));
  // indexOf gives -1 when the group is missing, and mid would then compare from the wrong place.
  ASSERT_GE(first, 0);
  // Only the 15 names from the group's heading onwards are compared, in order and without gaps.
  // Other properties may stand before or after them.
  EXPECT_EQ(names.mid(first, expected.size()), expected);

  struct Edit
  {
    const char* key;
    const char* value;
    bool taken;
  };
  // Keys are matched with their case, so "depth" is refused where "Depth" is taken. A known key is
  // also refused when its value cannot be read.
  const Edit edits[] = {
    {"Depth", "1500", true},          {"CopingType", "Bullnose", true}, {"BuildMode", "Medium", true},
    {"WaterLevel", "not a length", false}, {"depth", "1500", false},    {"Nothing", "1", false},
  };
  for (const Edit& e : edits)
  {
    SCOPED_TRACE(e.key);
    // Copied anew for each edit, because the accepted ones add up in p.
    SSwimPoolParameters before = p;
    EXPECT_EQ(p.setPropertyValue(m_pDb, SSwimPoolParameters::pagePath(e.key), OdString(e.value)), e.taken);
    if (!e.taken)
    {
      EXPECT_TRUE(p == before) << "a refused edit changes nothing";
    }
  }
  // The text "1500" is read in the drawing's unit, so it means 1500 mm here and is not converted
  // from metres.
  EXPECT_DOUBLE_EQ(p.Depth, 1500.0);
  EXPECT_EQ(p.CopingType, int(SWIMPOOL_BORDER_BULLNOSE));
  EXPECT_EQ(p.BuildMode, int(SWIMPOOL_BUILD_MEDIUM));

  OdStringArray values;
  EXPECT_TRUE(SSwimPoolParameters::getPropertyPossibleValues(SSwimPoolParameters::pagePath("CopingType"), values));
  EXPECT_EQ(values.size(), 13u);
  // Cleared so that the next count holds whether the call appends to the list or replaces it.
  values.clear();
  EXPECT_TRUE(SSwimPoolParameters::getPropertyPossibleValues(SSwimPoolParameters::pagePath("BuildMode"), values));
  EXPECT_EQ(values.size(), 3u);
  // Depth is a free number, so there is no list to offer and the call answers false.
  EXPECT_FALSE(SSwimPoolParameters::getPropertyPossibleValues(SSwimPoolParameters::pagePath("Depth"), values));

  // Ranges in metres, then the absolute values and the two limits by the depth.
  SSwimPoolParameters r;
  r.setDefaults(m_pDb);
  r.Depth = -3000.0;
  r.AboveGround = -5000.0;
  r.WaterLevel = 9000.0;
  r.WallThickness = 5.0;
  r.Elevation = 1e9;
  r.validate(m_pDb);
  EXPECT_DOUBLE_EQ(r.Depth, 200.0) << "clamped to 0.2 m before the absolute value";
  // This and the water level end at the corrected depth of 200, not at the -3000 that was entered.
  // The depth therefore has to be put right before the two values it limits.
  EXPECT_DOUBLE_EQ(r.AboveGround, 200.0);
  EXPECT_DOUBLE_EQ(r.WaterLevel, 200.0);
  // Lower limits are lengths in metres too: 5 mm is raised to 0.1 m, which is 100 in this drawing.
  EXPECT_DOUBLE_EQ(r.WallThickness, 100.0);
  // The upper limit is 5000 m, or 5e6 in millimetres.
  EXPECT_DOUBLE_EQ(r.Elevation, 5e6);
}

TEST_F(SwimPoolPageTest, PageEditsReachThePoolEachTheWayItRebuilds)
{
  kvnDbSwimPoolPtr pool = poolOver(OdDbCurvePtr(rectangle(0, 0, 6, 4)));
  pool->build(true);
  OdPropBasePtr source = sourceFor(pool->objectId());
  const QString page = pageOf(source);
  // The rectangle has four corners, so Pt.4 is the last point listed.
  EXPECT_TRUE(page.contains(QStringLiteral("Pt.4")));
  EXPECT_FALSE(page.contains(QStringLiteral("Swim Pool Hopper"))) << "no hopper, no hopper groups";

  // A parameter edit: every point takes a new depth, the build waits for the close.
  const OdUInt32 version = pool->buildVersion();
  ASSERT_TRUE(edit(source, "Swim Pool Params/Depth", "2.5"));
  EXPECT_DOUBLE_EQ(pool->getParameters().Depth, 2.5);
  OdGeDoubleArray depths;
  pool->getDepths(depths);
  ASSERT_EQ(depths.size(), 4u);
  EXPECT_DOUBLE_EQ(depths[3], 2.5);
  EXPECT_TRUE(pool->needsRebuild());
  EXPECT_EQ(pool->buildVersion(), version);
  // The same value again changes nothing; an unreadable one is refused.
  EXPECT_TRUE(edit(source, "Swim Pool Params/Depth", "2.5"));
  EXPECT_FALSE(edit(source, "Swim Pool Params/Depth", "deep"));
  EXPECT_DOUBLE_EQ(pool->getParameters().Depth, 2.5);

  // A point depth rebuilds at once; out of the list or equal, nothing changes but the key is taken.
  pool->build(true);
  const OdUInt32 built = pool->buildVersion();
  ASSERT_TRUE(edit(source, "Points Depth/Pt.2", "3"));
  pool->getDepths(depths);
  // The page counts points from 1 and the array from 0, so Pt.2 is depths[1].
  EXPECT_DOUBLE_EQ(depths[1], 3.0);
  EXPECT_NE(pool->buildVersion(), built);
  const OdUInt32 again = pool->buildVersion();
  // In turn: past the four points, before the first one, already at 3 from the edit above, and not
  // a number. Each must be taken without a new build.
  for (const char* key : {"Points Depth/Pt.9", "Points Depth/Pt.0", "Points Depth/Pt.2", "Points Depth/Pt.x"})
  {
    SCOPED_TRACE(key);
    EXPECT_TRUE(edit(source, key, "3"));
    EXPECT_EQ(pool->buildVersion(), again);
  }

  // The bill of materials' flag, edges added and removed, unknown keys.
  ASSERT_TRUE(edit(source, "SPOOL_BOM_SHOW", "fAlSe"));
  EXPECT_FALSE(pool->getBOMForRead().isShown());
  ASSERT_TRUE(edit(source, "Edges/TZP_AddEdge", "true"));
  OdArray<SSwimPoolEdge> edges;
  pool->getEdges(edges, true);
  EXPECT_EQ(edges.size(), 1u);
  // The number before the slash is the edge's position counted from 0. With one edge in the list,
  // 5 finds nothing and 0 removes it.
  EXPECT_TRUE(edit(source, "5/TZP_RemoveEdge", "true")) << "an edge that is not there";
  pool->getEdges(edges, true);
  EXPECT_EQ(edges.size(), 1u);
  ASSERT_TRUE(edit(source, "0/TZP_RemoveEdge", "true"));
  pool->getEdges(edges, true);
  EXPECT_TRUE(edges.isEmpty());
  // A key unknown within a known group is refused, whereas a point number out of range was taken.
  EXPECT_FALSE(edit(source, "Swim Pool Params/NoSuchKey", "1"));

  // The other pages: the bill of materials with its rows, the combo lists.
  const QString bom = pageOf(sourceFor(pool->objectId(), OdDbXmlPropSwimPoolBillOfMaterial::createObject()));
  EXPECT_TRUE(bom.contains(QStringLiteral("SWIMPOOL_Water volume")));
  // The flag was cleared through the other source. This page shows it as false because both read
  // it from the same pool.
  EXPECT_TRUE(bom.contains(QStringLiteral("Name=\"SPOOL_BOM_SHOW\" Value=\"false\"")));
  OdStringArray values, icons;
  // The pool has no hopper at this point, and the edge asked for below has been removed. The
  // choices depend on the key alone, not on what the pool holds.
  EXPECT_TRUE(source->getPropertyPossibleValues(OD_T("Swim Pool Hopper/BuildHopper"), values, icons));
  EXPECT_EQ(values.size(), 2u);
  values.clear();
  EXPECT_TRUE(source->getPropertyPossibleValues(OD_T("Edges/0/TZP_EdgeType"), values, icons));
  ASSERT_EQ(values.size(), 9u);
  EXPECT_EQ(values[1], OdDbXmlPropSwimPoolEnums::EdgeType2String(SWIMPOOL_EDGE_NO_TOP));
  EXPECT_FALSE(source->getPropertyPossibleValues(OD_T("Swim Pool Params/Depth"), values, icons));
}

TEST_F(SwimPoolPageTest, TheHopperGroupsEditTheHopper)
{
  kvnDbSwimPoolPtr pool = poolOver(OdDbCurvePtr(rectangle(0, 0, 6, 4)));
  // The first point is given again at the end, which closes the triangle.
  kvnDbXSplinePtr hopper = kvnDbXSpline::fromPassingPoints(
    pts({{1, 1, 0}, {3, 1, 0}, {2, 3, 0}, {1, 1, 0}}), kvnOdDbSplineStaticEx::Sharp);
  ASSERT_TRUE(pool->setHopper(OdDbCurvePtr(hopper), 2.4));
  OdPropBasePtr source = sourceFor(pool->objectId());
  const QString page = pageOf(source);
  EXPECT_TRUE(page.contains(QStringLiteral("RemoveHopper")));
  EXPECT_TRUE(page.contains(QStringLiteral("Hopper Points Depth")));

  ASSERT_TRUE(edit(source, "Swim Pool Hopper/HopperDepth", "2.8"));
  // The depth given to setHopper was 2.4, so 2.8 can only come from the edit. The unreadable text
  // that follows must leave it there.
  EXPECT_DOUBLE_EQ(pool->hopperDepth(), 2.8);
  EXPECT_FALSE(edit(source, "Swim Pool Hopper/HopperDepth", "deep"));
  EXPECT_DOUBLE_EQ(pool->hopperDepth(), 2.8);
  ASSERT_TRUE(edit(source, "Hopper Points Depth/Pt.1", "3.1"));
  OdGeDoubleArray depths;
  pool->getHopperDepths(depths);
  ASSERT_FALSE(depths.isEmpty());
  EXPECT_DOUBLE_EQ(depths[0], 3.1);
  EXPECT_TRUE(edit(source, "SelectHopper", ""));
  ASSERT_TRUE(edit(source, "Swim Pool Hopper/RemoveHopper", "true"));
  EXPECT_TRUE(pool->hopperOutline().isNull());
  // depths still holds the values read earlier, so the call has to empty the array and not just
  // add nothing to it.
  pool->getHopperDepths(depths);
  EXPECT_TRUE(depths.isEmpty());
  const QString after = pageOf(source);
  EXPECT_FALSE(after.contains(QStringLiteral("Swim Pool Hopper"))) << "a removed hopper shows no groups";
  EXPECT_FALSE(after.contains(QStringLiteral("Hopper Points Depth")));
  // "Points Depth" is also part of "Hopper Points Depth". This check proves something only because
  // the line before has ruled out the hopper's group.
  EXPECT_TRUE(after.contains(QStringLiteral("Points Depth")));
}

TEST_F(SwimPoolPageTest, TheDictionaryPublishesTakesBackAndCopiesInTheOtherPoolsUnits)
{
  kvnDbSwimPoolPtr pool = poolOver(OdDbCurvePtr(rectangle(0, 0, 6, 4)));
  // Ties the pool's values to the drawing's present unit, so that the dictionary's depth reads
  // 2.0.
  pool->resetUnitTransform(m_pDb);
  const QMap<QString, QVariant> d = pool->getParametersDictionary();
  // The page's 14 parameters without BuildMode and WaterMeshTiled make 12, and EntityType is the
  // thirteenth.
  EXPECT_EQ(d.size(), 13);
  EXPECT_EQ(d.value(QStringLiteral("EntityType")).toString(), QStringLiteral("SwimPool"));
  EXPECT_DOUBLE_EQ(d.value(QStringLiteral("Depth")).toDouble(), 2.0);
  EXPECT_EQ(d.value(QStringLiteral("CopingType")).toInt(), int(SWIMPOOL_BORDER_STANDARD));
  EXPECT_FALSE(d.contains(QStringLiteral("BuildMode")));
  EXPECT_FALSE(d.contains(QStringLiteral("WaterMeshTiled")));

  QMap<QString, QVariant> in;
  in.insert(QStringLiteral("Depth"), 1.6);
  in.insert(QStringLiteral("CopingType"), int(SWIMPOOL_BORDER_WEDGE));
  in.insert(QStringLiteral("Elevation"), 0.5);
  // A foreign entity type does not stop the import: the depth and the other readable keys are
  // still taken.
  in.insert(QStringLiteral("EntityType"), QStringLiteral("Fence"));
  in.insert(QStringLiteral("BuildMode"), 0);
  in.insert(QStringLiteral("WallFootingSize"), QStringLiteral("not a number"));
  // Qt converts "inf" to a double without an error, so a successful conversion is not enough and
  // the value must also be finite.
  in.insert(QStringLiteral("WaterLevel"), QStringLiteral("inf"));
  const SSwimPoolParameters before = pool->getParameters();
  pool->setParametersByDictionary(in);
  SSwimPoolParameters after = pool->getParameters();
  EXPECT_DOUBLE_EQ(after.Depth, 1.6);
  EXPECT_DOUBLE_EQ(after.Elevation, 0.5);
  EXPECT_EQ(after.CopingType, int(SWIMPOOL_BORDER_WEDGE));
  EXPECT_EQ(after.BuildMode, before.BuildMode) << "not a dictionary key";
  EXPECT_DOUBLE_EQ(after.WallThickness, before.WallThickness) << "missing keys keep their fields";
  EXPECT_DOUBLE_EQ(after.WallFootingSize, before.WallFootingSize) << "no number keeps its field";
  EXPECT_DOUBLE_EQ(after.WaterLevel, before.WaterLevel) << "no finite number keeps its field";
  EXPECT_DOUBLE_EQ(pool->topLevel(), 0.5) << "the top level follows the elevation";

  // A pool kept in millimetres copies into this metre pool converted; other entities are refused.
  kvnDbSwimPoolPtr other = kvnDbSwimPool::createObject();
  addToModelSpace(other);
  {
    // The drawing is in millimetres only while the other pool takes its unit, then goes back to
    // metres. That leaves a pool with millimetre values in a metre drawing, and the order of these
    // three calls is what brings it about.
    m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
    other->resetUnitTransform(m_pDb);
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    SSwimPoolParameters mm = other->getParameters();
    mm.Depth = 1800.0;
    mm.WaterMeshTiled = 500.0;
    mm.BuildMode = SWIMPOOL_BUILD_MEDIUM;
    other->setParameters(mm);
  }
  // Copying goes further than the dictionary: the build mode and the water mesh size come along
  // too. Lengths are converted, 1800 to 1.8 and 500 to 0.5, while the mode is taken as it is.
  ASSERT_TRUE(pool->copyParametersFrom(other.get()));
  after = pool->getParameters();
  EXPECT_NEAR(after.Depth, 1.8, 1e-12);
  EXPECT_NEAR(after.WaterMeshTiled, 0.5, 1e-12);
  EXPECT_EQ(after.BuildMode, int(SWIMPOOL_BUILD_MEDIUM));
  OdDbPolylinePtr notAPool = rectangle(0, 0, 1, 1);
  EXPECT_FALSE(pool->copyParametersFrom(notAPool.get()));
  // A null source is refused with false, just like an entity of another kind.
  EXPECT_FALSE(pool->copyParametersFrom(nullptr));
}

TEST_F(SwimPoolPageTest, TheIfcMembersAnswerAsOneBuildingProxyAndRefuseWhatTheyCannotServe)
{
  kvnDbSwimPoolPtr pool = poolOver(OdDbCurvePtr(rectangle(0, 0, 6, 4)));
  // Built first, because the count of visible data further down comes from the meshes.
  pool->build(true);
  EXPECT_EQ(pool->getSubentVisName(0), OdString(OD_T("SwimPool")));
  ASSERT_TRUE(pool->ifcData() != nullptr);
  // The pool answers as a single part, so the identifier of part 0 is the one kept in its own IFC
  // data.
  EXPECT_EQ(pool->getGUID(0), pool->ifcData()->guid);
  EXPECT_EQ(pool->getVisDataSubentCount(), 1u);
  EXPECT_GT(pool->getVisDataCount(0), 0u) << "the pool's meshes";
  // Without a project or a model the calls must return an error status. The test accepts any
  // status but eOk, so it does not fix which one.
  EXPECT_NE(pool->appendToProject(nullptr), eOk) << "no project";
  EXPECT_NE(pool->removeFromProject(nullptr), eOk);
  OdDAIObjectId context;
  EXPECT_NE(pool->createIfcEntities(nullptr, kvn::ifc::Version(), 0, context), eOk) << "no model";
}
