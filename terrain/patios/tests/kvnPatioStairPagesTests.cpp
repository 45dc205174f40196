// The patio's and the stair's property pages: what each page shows, every
// edit the main page takes and how it rebuilds, and what is refused.
#include "kvnPatioTestFixture.h"
#include "../../builders/tests/kvnKeyEdits.h"

#include "CBillOfMaterials.h"
#include "OdDbXmlPropPatio.h"
#include "OdDbXmlPropStair.h"

#include "OdPropContext.h"
#include "kvnIndexedPropKeys.h"

namespace {

// Drives the property pages of the patio and the stair through their text interface: bind a source
// to an object id, ask for the XML or hand in a path and a value, then read the entity back to see
// what happened. The tests keep one main source through a run of edits, and pageOf and edit bind
// it again on each call. Where a build count matters, the source is first bound to null, so that
// it lets the entity go and a rebuild due at the close has run before the count is read. Entities
// come from the fixture open for write and are released before a source works on them.
class PatioStairPagesTest : public PatioTest
{
protected:
  // A refused page is recorded as a failure but does not stop the test, so the caller goes on with
  // whatever text the source wrote.
  static QString pageOf(const OdDbObjectId& id, OdPropBasePtr source)
  {
    source->setObjectStub(id);
    OdString xml;
    EXPECT_TRUE(source->getPropertyValuesXml(xml));
    return xml.toQString();
  }
  // The action goes in with the marker value 7, so a source that writes to it is noticed. The
  // result only says whether the source took the edit; the caller decides whether that was right,
  // which lets the refused cases use the same helper.
  static bool edit(const OdDbObjectId& id, OdPropBasePtr source, const char* path, const char* value)
  {
    source->setObjectStub(id);
    OdPropSource::Action_t action = OdPropSource::Action_t(7);
    const bool taken = source->setPropertyValue(OdString(path), OdString(value), action);
    EXPECT_EQ(int(action), 7) << "the source leaves the action alone";
    return taken;
  }
  // Reads the edges from the entity and not from the page, so an edit is checked apart from the
  // source that made it. The id has to be a patio's, as the cast is dereferenced directly.
  static OdArray<patioEdge> edgesOf(const OdDbObjectId& id)
  {
    OdArray<patioEdge> edges;
    kvnDbPatio::cast(id.safeOpenObject().get())->getEdge(edges, true);
    return edges;
  }
};

} // namespace

TEST_F(PatioStairPagesTest, ThePatioPageShowsParametersAndEdgesByType)
{
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 8, 4, 0));
  const OdDbObjectId id = patio->objectId();
  // The patio is still open for write from addPatio; it is closed here so that the source can open
  // it by its id.
  patio.release();
  OdPropBasePtr main = OdDbXmlPropPatio::createObject();
  QString page = pageOf(id, main);
  // The quotes belong to the search text: they keep "Thickness" from being found inside
  // "BottomThickness".
  for (const char* name : {"Patio Params", "Constrained", "Elevation", "AboveGround", "HorizontalOffset", "Thickness",
                           "BottomThickness", "Edges", "PPP_AddEdge"})
    EXPECT_TRUE(page.contains(QStringLiteral("Name=\"%1\"").arg(QLatin1String(name)))) << name;
  EXPECT_FALSE(page.contains(QStringLiteral("PPP_RemoveEdge"))) << "no edges, only the add button";

  // The first edge gets its own range before the second is added. If adding rebuilt the list from
  // defaults, the 2 and 5 would be lost and the checks below would see it.
  ASSERT_TRUE(edit(id, main, "Edges/PPP_AddEdge", "true"));
  ASSERT_TRUE(edit(id, main, "Edges/0/PPP_StartParam", "2"));
  ASSERT_TRUE(edit(id, main, "Edges/0/PPP_EndParam", "5"));
  ASSERT_TRUE(edit(id, main, "Edges/PPP_AddEdge", "true"));
  OdArray<patioEdge> edges = edgesOf(id);
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_NEAR(edges[0].StartParam, 2.0, 1e-6) << "adding leaves the earlier edges as they were";
  EXPECT_NEAR(edges[0].EndParam, 5.0, 1e-6);
  EXPECT_DOUBLE_EQ(edges[1].toOffsetP, 1.5) << "the new edge's defaults in metres";

  // An edge of another stored type shows "nodef" and only its range.
  edges[1].EdgeType = 4;
  // The type is set through the entity because the page cannot produce it: its list offers Terrain
  // alone and any text given is stored as 0. With edge 0 of type 0 and edge 1 of type 4, the page
  // must hold one PPP_toOffsetZ but two PPP_RemoveEdge.
  kvnDbPatio::cast(id.safeOpenObject(OdDb::kForWrite).get())->setEdge(edges, true, false);
  page = pageOf(id, main);
  // Paths and names count edges from 0 while the visible name counts from 1, so the edge named "1"
  // reads "Edge 2".
  EXPECT_TRUE(page.contains(QStringLiteral("Name=\"1\" Type=\"category\" VisibleName=\"Edge 2\""))) << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral("Value=\"nodef\"")));
  EXPECT_EQ(page.count(QStringLiteral("Name=\"PPP_toOffsetZ\"")), 1) << "the terrain fields of Terrain edges only";
  EXPECT_EQ(page.count(QStringLiteral("Name=\"PPP_RemoveEdge\"")), 2);
  ASSERT_TRUE(edit(id, main, "Edges/1/PPP_EdgeType", "Anything"));
  EXPECT_EQ(edgesOf(id)[1].EdgeType, 0) << "every text is Terrain";

  OdStringArray values, icons;
  main->setObjectStub(id);
  // The edge type is a choice and offers a list. A plain number such as the Elevation has none,
  // and the call returns false for it.
  ASSERT_TRUE(main->getPropertyPossibleValues(OD_T("Edges/0/PPP_EdgeType"), values, icons));
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0], OdString(OD_T("Terrain")));
  EXPECT_FALSE(main->getPropertyPossibleValues(OD_T("Patio Params/Elevation"), values, icons));

  // The pages of something that is no patio write nothing.
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)));
  OdPropBasePtr other = OdDbXmlPropPatio::createObject();
  other->setObjectStub(stair->objectId());
  OdString xml;
  // Passes in two ways: the source refuses the stair outright, or it returns true with a page that
  // has no patio category.
  EXPECT_FALSE(other->getPropertyValuesXml(xml) && xml.toQString().contains(QStringLiteral("Patio Params")));
}

TEST_F(PatioStairPagesTest, EveryPatioSetterCase)
{
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 8, 4, 0));
  const OdDbObjectId id = patio->objectId();
  patio.release();
  OdPropBasePtr main = OdDbXmlPropPatio::createObject();
  ASSERT_TRUE(edit(id, main, "Edges/PPP_AddEdge", "true"));
  // The rows run in order on the same patio with its one edge, and the values are read back after
  // the last row. A refused row therefore has to leave the earlier value alone: Thickness is set
  // to 0.3, then "thick" and the key "thickness" are refused, and 0.3 must remain. Keys are
  // matched by case, while the text true is not.
  kvnExpectKeyEdits(
    {
      {"Patio Params/Elevation", "1.25", true},
      {"Patio Params/Thickness", "0.3", true},
      {"Patio Params/BottomThickness", "0.2", true},
      {"Patio Params/AboveGround", "0.05", true},
      {"Patio Params/HorizontalOffset", "0.1", true},
      {"Patio Params/Constrained", "TRUE", true},
      {"Patio Params/Thickness", "thick", false},
      {"Patio Params/thickness", "0.5", false},
      {"Edges/0/PPP_toOffsetZ", "2", true},
      {"Edges/x/PPP_toLinearIn", "0.5", true},
      {"Edges/0/PPP_toOffsetP", "wide", false},
      {"Edges/3/PPP_toOffsetP", "1", false},
      {"Edges/3/PPP_EdgeType", "Terrain", false},
      {"Edges/3/PPP_RemoveEdge", "true", true},
      {"PATIO_BOM_SHOW", "tRuE", true},
      {"Nothing/At/All", "1", false},
    },
    [&](const char* path, const char* value) { return edit(id, main, path, value); });

  kvnDbPatioPtr read = kvnDbPatio::cast(id.safeOpenObject().get());
  double elevation = 0, above = 0, offset = 0, thickness = 0, bottom = 0;
  bool constrained = false;
  read->getParams(elevation, above, offset, thickness, bottom, constrained);
  EXPECT_DOUBLE_EQ(elevation, 1.25);
  EXPECT_DOUBLE_EQ(thickness, 0.3);
  EXPECT_DOUBLE_EQ(bottom, 0.2);
  EXPECT_DOUBLE_EQ(above, 0.05);
  EXPECT_DOUBLE_EQ(offset, 0.1);
  EXPECT_TRUE(constrained);
  EXPECT_TRUE(read->getBOMForRead().isShown());
  const OdArray<patioEdge> edges = edgesOf(id);
  // The row for Edges/3/PPP_RemoveEdge was accepted although there is one edge, so the returned
  // true does not mean that something was removed.
  ASSERT_EQ(edges.size(), 1u) << "a remove out of the list changes nothing";
  EXPECT_DOUBLE_EQ(edges[0].toOffsetZ, 2.0);
  EXPECT_NEAR(edges[0].toLinearIn, 0.5, 1e-6) << "a middle part that is no number means the first edge";
  EXPECT_DOUBLE_EQ(edges[0].toOffsetP, 1.5) << "refused edits change nothing";
  // Closed before the loop, whose edits write to the same patio.
  read.release();

  // Text other than true is taken as off and not refused. The table above left the flag on, so
  // "yes" has to switch it off; "1" and "false" then find it off and must keep it so.
  for (const char* off : {"yes", "1", "false"})
  {
    EXPECT_TRUE(edit(id, main, "Patio Params/Constrained", off));
    EXPECT_FALSE(kvnDbPatio::cast(id.safeOpenObject().get())->isConstrained()) << off;
  }
  ASSERT_TRUE(edit(id, main, "Edges/0/PPP_RemoveEdge", "true"));
  EXPECT_TRUE(edgesOf(id).isEmpty());
}

TEST_F(PatioStairPagesTest, AParameterEditRebuildsThePatioOnceAtItsCloseAndEdgeEditsDoNot)
{
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 8, 4, 0));
  const OdDbObjectId id = patio->objectId();
  // A first forced build, so the counts below compare a patio that has already been built.
  patio->BuildPatio(true);
  patio.release();
  OdPropBasePtr main = OdDbXmlPropPatio::createObject();
  ASSERT_TRUE(edit(id, main, "Edges/PPP_AddEdge", "true"));
  main->setObjectStub(nullptr);
  // Taken after the source has let the patio go, so nothing the added edge might cause at the
  // close is counted against the next edits.
  const int built = kvnDbPatio::cast(id.safeOpenObject().get())->buildCount();
  ASSERT_TRUE(edit(id, main, "Edges/0/PPP_toOffsetZ", "3"));
  main->setObjectStub(nullptr);
  EXPECT_EQ(kvnDbPatio::cast(id.safeOpenObject().get())->buildCount(), built) << "edge edits never rebuild";
  ASSERT_TRUE(edit(id, main, "Patio Params/Elevation", "2"));
  main->setObjectStub(nullptr);
  kvnDbPatioPtr after = kvnDbPatio::cast(id.safeOpenObject().get());
  EXPECT_EQ(after->buildCount(), built + 1) << "rebuilt once when it was closed";
  EXPECT_DOUBLE_EQ(after->getElevation(), 2.0);

  // The other pages: the bill of materials and the Materials tab.
  const QString bom = pageOf(id, OdDbXmlPropPatioBillOfMaterial::createObject());
  EXPECT_TRUE(bom.contains(QStringLiteral("Name=\"PATIO_BOM_ID\"")));
  EXPECT_TRUE(bom.contains(QStringLiteral("Name=\"PATIO_BOM_SHOW\"")));
  EXPECT_TRUE(bom.contains(QStringLiteral("Enabled=\"false\"")));
  const QString materials = pageOf(id, OdDbXmlPropPatioMaterial::createObject());
  EXPECT_TRUE(materials.contains(QStringLiteral("MUIC"))) << materials.toStdString();
  // A Materials edit goes to the slot's meshes without a rebuild.
  after.release();
  setPropKeyPrefix(OD_T("MUIC"));
  EXPECT_TRUE(edit(id, OdDbXmlPropPatioMaterial::createObject(),
                   OdString(makeIndexedPropKey(OD_T("MUIC"), OD_T("Rotation"), OdChar('0'), 0)).toQString().toUtf8().constData(),
                   "90"));
  // The same number as after the Elevation edit. The Materials source was a temporary and is gone
  // by now, so a rebuild at its close would already show here.
  EXPECT_EQ(kvnDbPatio::cast(id.safeOpenObject().get())->buildCount(), built + 1);
}

TEST_F(PatioStairPagesTest, TheStairPageShowsEightParametersAndEachEditRebuildsOnce)
{
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)));
  const OdDbObjectId id = stair->objectId();
  stair.release();
  OdPropBasePtr main = OdDbXmlPropStair::createObject();
  const QString page = pageOf(id, main);
  QStringList names;
  for (const char* name : {"Stair Params", "Elevation", "Height", "MaxRise", "FirstTreadRun", "TreadRun",
                           "ThicknessCovering", "OverhangCovering", "ReverseSide"})
    names << QStringLiteral("Name=\"%1\"").arg(QLatin1String(name));
  // Each name must be found behind the one before it. A missing name gives -1, which is never
  // greater than the last position, so the check fails for it as well; the search then goes on
  // from -1 and the names after it are still compared.
  int at = -1;
  for (const QString& n : names)
  {
    const int next = page.indexOf(n);
    EXPECT_GT(next, at) << n.toStdString() << " in page order";
    at = next;
  }
  EXPECT_TRUE(page.contains(QStringLiteral("VisibleName=\"Others Tread Run\"")));

  // A copy of the parameters, kept so that the fields not edited can be compared after the stair
  // has been changed.
  const SStairParameters before = kvnDbStair::cast(id.safeOpenObject().get())->params();
  const int builds = kvnDbStair::cast(id.safeOpenObject().get())->buildCount();
  ASSERT_TRUE(edit(id, main, "Stair Params/Height", "1.5"));
  main->setObjectStub(nullptr);
  {
    // The block closes the stair again before the loop below edits it.
    kvnDbStairPtr s = kvnDbStair::cast(id.safeOpenObject().get());
    EXPECT_EQ(s->buildCount(), builds + 1) << "a parameter edit rebuilds at once";
    EXPECT_DOUBLE_EQ(s->params().Height, 1.5);
    EXPECT_DOUBLE_EQ(s->params().MaxRise, before.MaxRise) << "the others stay";
    EXPECT_DOUBLE_EQ(s->params().TreadRun, before.TreadRun);
  }
  struct Case
  {
    const char* value;
    bool on;
  };
  // The expected values alternate, so from the second case on each edit has to change the flag the
  // previous one left. An edit that was accepted but ignored would fail.
  for (const Case& c : {Case{"TRUE", true}, Case{"yes", false}, Case{"true", true}, Case{"1", false}})
  {
    ASSERT_TRUE(edit(id, main, "Stair Params/ReverseSide", c.value));
    main->setObjectStub(nullptr);
    EXPECT_EQ(kvnDbStair::cast(id.safeOpenObject().get())->params().ReverseSide, c.on) << c.value;
  }
  // A value that is no number and a key in the wrong case are both refused.
  EXPECT_FALSE(edit(id, main, "Stair Params/Height", "tall"));
  EXPECT_FALSE(edit(id, main, "Stair Params/height", "1"));
  main->setObjectStub(nullptr);
  // Counted anew after the ReverseSide edits, so that the comparison below covers the switch
  // alone.
  const int beforeBom = kvnDbStair::cast(id.safeOpenObject().get())->buildCount();
  ASSERT_TRUE(edit(id, main, "STAIR_BOM_SHOW", "False"));
  main->setObjectStub(nullptr);
  EXPECT_FALSE(kvnDbStair::cast(id.safeOpenObject().get())->getBOMForRead().isShown());
  EXPECT_EQ(kvnDbStair::cast(id.safeOpenObject().get())->buildCount(), beforeBom) << "the switch builds nothing";
  const QString bom = pageOf(id, OdDbXmlPropStairBillOfMaterial::createObject());
  // The switch was set through the main page and is read here on the bill of materials page, so
  // both must work on the same stored flag.
  EXPECT_TRUE(bom.contains(QStringLiteral("Name=\"STAIR_BOM_SHOW\" Value=\"false\""))) << bom.toStdString();
  OdStringArray values, icons;
  main->setObjectStub(id);
  EXPECT_FALSE(main->getPropertyPossibleValues(OD_T("Stair Params/Height"), values, icons));
}
