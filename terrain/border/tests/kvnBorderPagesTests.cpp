// The border's four property pages: their order, the rows each shows and what each edit does.
#include "kvnBorderTestFixture.h"

#include "OdDbXmlPropBorder.h"
#include "OdUnitsFormatter.h"
#include "kvnIndexedPropKeys.h"
#include "../../builders/tests/kvnPageXml.h"

#include <algorithm>
#include <functional>
#include <cmath>

namespace {

QString pageOf(OdPropBase* source) { return kvnPageXmlAsGiven(source); }

// Taking the factory as a function pointer lets one helper serve all four pages. The source is
// bound to the object's id, not to an open object, so a test can change the border later and ask
// the same source again.
OdPropBasePtr sourceFor(OdPropBasePtr (*create)(), const OdDbObjectId& id)
{
  OdPropBasePtr source = create();
  source->setObjectStub(id);
  return source;
}

// Opens for read. Callers mostly use the result as a temporary, so the border is closed again at
// the end of the statement and a later edit can open it for write.
kvnDbBorderPtr borderOf(const OdDbObjectId& id)
{
  return kvnDbBorder::cast(id.safeOpenObject().get());
}

} // namespace

TEST_F(BorderTest, ThePagesStandInTheirOrderWithTheirNames)
{
  struct Page { OdPropBasePtr (*create)(); int id; QString name; };
  std::vector<std::pair<int, QString>> byIndex;
  for (const Page& p : {Page{&OdDbXmlPropBorder::createObject, 0, QStringLiteral("Border")},
                        Page{&OdDbXmlPropBorderMaterial::createObject, 1, QString()},
                        Page{&OdDbXmlPropBorderBillOfMaterial::createObject, 2, QString()},
                        Page{&OdDbXmlPropBorderSpawner::createObject, 4, QString()}}) {
    OdPropBasePtr source = p.create();
    // The other three pages have to derive from the Border page's class, or this cast gives null
    // and the test stops.
    auto* page = dynamic_cast<OdDbXmlPropBorder*>(source.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPageId(), p.id);
    const IPropBasePageInfo* info = page;
    byIndex.emplace_back(info->getPageIndex(), info->getDisplayName().toQString());
    EXPECT_FALSE(byIndex.back().second.isEmpty());
  }
  // Pairs compare by index first, so the pages created in id order 0, 1, 2, 4 end up in the order
  // of their tabs: 0, 30, 50, 60.
  std::stable_sort(byIndex.begin(), byIndex.end());
  QStringList order;
  for (const auto& p : byIndex)
    order << p.second;
  ASSERT_EQ(order.size(), 4);
  EXPECT_TRUE(order[0].contains(QLatin1String("Border"))) << order.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(byIndex[0].first, 0);
  EXPECT_EQ(byIndex[1].first, 30);
  EXPECT_EQ(byIndex[2].first, 50);
  EXPECT_EQ(byIndex[3].first, 60);
}

// The two surround buttons depend on different things: Import_Surround on the
// created-by-surround-file flag, Remove_Surround on the surround actually having triangles. The
// test changes one at a time and regenerates the page after each.
TEST_F(BorderTest, TheBorderPageShowsTheSurroundButtonsByTheBordersFlags)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addBorder(pDb, square(20.0), true);
  OdPropBasePtr page = sourceFor(&OdDbXmlPropBorder::createObject, id);
  QString xml = pageOf(page);
  for (const char* shown : {"Border_AutoBuild", "Border_SmoothingAngle", "Smoothing Angle"})
    EXPECT_TRUE(xml.contains(QLatin1String(shown))) << shown;
  EXPECT_FALSE(xml.contains(QLatin1String("Import_Surround")));
  // The write-opened pointer is a temporary that closes with this statement, before the page is
  // read again.
  kvnDbBorder::cast(id.safeOpenObject(OdDb::kForWrite).get())->setCreatedBySurroundFile(true);
  xml = pageOf(page);
  EXPECT_TRUE(xml.contains(QLatin1String("Import_Surround")));
  EXPECT_TRUE(xml.contains(QLatin1String("Import Surround")));
  // The flag alone is not enough: the surround is still empty here, so there is nothing to remove.
  EXPECT_FALSE(xml.contains(QLatin1String("Remove_Surround")));
  {
    // The enclosing block ends the write access before the page reads the border. One triangle is
    // enough to make the surround count as present.
    kvnDbBorderPtr border = kvnDbBorder::cast(id.safeOpenObject(OdDb::kForWrite).get());
    TMeshBuilder& s = border->surroundBuilder();
    TMeshTriangle t;
    t.a = s.addVertex(-10, -10, 0), t.b = s.addVertex(-10, 30, 0), t.c = s.addVertex(30, 30, 0);
    s.appendTriangle(t);
  }
  EXPECT_TRUE(pageOf(page).contains(QLatin1String("Remove_Surround")));
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  // The button is pressed by writing "true" to its key; the surround must then be gone from the
  // border and the button from the page.
  EXPECT_TRUE(page->setPropertyValue(OD_T("Remove_Surround"), OD_T("true"), action));
  EXPECT_FALSE(borderOf(id)->SurroundIsValid());
  EXPECT_FALSE(pageOf(page).contains(QLatin1String("Remove_Surround")));

  // The other pages: the surround switch, the spawner switch, the bill.
  const QString materials = pageOf(sourceFor(&OdDbXmlPropBorderMaterial::createObject, id));
  EXPECT_TRUE(materials.contains(QLatin1String("Use_Surround_Material")));
  const QString spawner = pageOf(sourceFor(&OdDbXmlPropBorderSpawner::createObject, id));
  EXPECT_TRUE(spawner.contains(QLatin1String("Border_Spawner")));
  const QString bom = pageOf(sourceFor(&OdDbXmlPropBorderBillOfMaterial::createObject, id));
  for (const char* shown : {"BORDER_BOM_ID", "BORDER_BOM_SHOW", "Terrain_Area"})
    EXPECT_TRUE(bom.contains(QLatin1String(shown))) << shown;
  // Auto build belongs to another tab, so finding it here would mean that the pages no longer
  // filter their rows.
  EXPECT_FALSE(bom.contains(QLatin1String("Border_AutoBuild")));
}

TEST_F(BorderTest, EachBorderPageEditAsATable)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addBorder(pDb, square(20.0), false);
  // Every edit goes through the bill page, though most keys are shown on other tabs: the edit is
  // resolved by its key, not by the page that shows it.
  OdPropBasePtr page = sourceFor(&OdDbXmlPropBorderBillOfMaterial::createObject, id);
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  // The path may be a bare key or carry its group in front, as in BillOfMaterials/BORDER_BOM_SHOW;
  // taken is the expected return value and holds checks the border afterwards.
  struct Edit { const char* path; const char* value; bool taken; std::function<bool(const kvnDbBorder&)> holds; };
  // The rows run in order on one border and lean on each other. "maybe" is refused and must leave
  // the false set by the row before it; "fifty" leaves the angle at 50, so "50" is no change and
  // the triangle count stays 0, and only 45 builds the terrain. Moving or inserting a row can
  // change what later rows should expect.
  const Edit edits[] = {
    {"Border_AutoBuild", "FALSE", true, [](const kvnDbBorder& b) { return !b.GetAutoBuild(); }},
    {"Border_AutoBuild", "maybe", false, [](const kvnDbBorder& b) { return !b.GetAutoBuild(); }},
    {"Border_AutoBuild", "tRuE", true, [](const kvnDbBorder& b) { return b.GetAutoBuild(); }},
    {"BillOfMaterials/BORDER_BOM_SHOW", "false", true, [](const kvnDbBorder& b) { return !b.getBOMForRead().isShown(); }},
    {"BORDER_BOM_SHOW", "True", true, [](const kvnDbBorder& b) { return b.getBOMForRead().isShown(); }},
    {"Border_SmoothingAngle", "fifty", false, [](const kvnDbBorder& b) { return b.getCreaseAngle() == 50.0; }},
    // The same angle starts no build.
    {"Border_SmoothingAngle", "50", true, [](const kvnDbBorder& b) { return b.terrainBuilder().triangleCount() == 0; }},
    {"Border_SmoothingAngle", "45", true,
     [](const kvnDbBorder& b) { return std::fabs(b.getCreaseAngle() - 45.0) < 1e-9 && b.terrainBuilder().triangleCount() > 0; }},
    {"Border_Spawner", "true", true, [](const kvnDbBorder& b) { return !b.getSpawnerPtrNoChecks().isNull(); }},
    {"No_Such_Row", "1", false, [](const kvnDbBorder&) { return true; }},
    // A drawn border offers no surround import.
    {"Import_Surround", "true", true, [](const kvnDbBorder& b) { return !b.SurroundIsValid(); }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(std::string(e.path) + " = " + e.value);
    // The return value and the state are checked apart, because a refused edit must also leave the
    // border as it was.
    EXPECT_EQ(page->setPropertyValue(OdString(e.path), OdString(e.value), action), e.taken);
    EXPECT_TRUE(e.holds(*borderOf(id)));
  }

  // In a radian angle format the edit is read as the palette shows it.
  pDb->setAUNITS(3);
  // Six decimals keep the round trip within the tolerance below: 30 degrees is written as 0.523599
  // radians, which is off by about 0.00001 degrees when read back.
  pDb->setAUPREC(6);
  const OdString shown = pDb->formatter().formatAngle(30.0 * 3.141592653589793 / 180.0);
  EXPECT_TRUE(shown.toQString().endsWith(QLatin1Char('r'))) << shown.toQString().toStdString();
  EXPECT_TRUE(page->setPropertyValue(OD_T("Border_SmoothingAngle"), shown, action));
  EXPECT_NEAR(borderOf(id)->getCreaseAngle(), 30.0, 1e-3);
  // A new source for the Border page must print the stored angle as the very text that was
  // entered.
  EXPECT_TRUE(pageOf(sourceFor(&OdDbXmlPropBorder::createObject, id)).contains(shown.toQString()));

  // The surround material switch posts one build, changed or not.
  takeQueued();
  // The queue was emptied just before, so builds queued by the earlier edits are not counted and
  // the list must hold exactly one entry.
  EXPECT_TRUE(page->setPropertyValue(OD_T("Use_Surround_Material"), OD_T("false"), action));
  EXPECT_EQ(takeQueued(), QStringList{QStringLiteral("BuildTerrain")});
  EXPECT_FALSE(borderOf(id)->getUseSurroundMaterial());
}

// A Materials tab edit refreshes the meshes of its own slot: the terrain's
// texture takes the new scale, the surround's mesh (slot 1) keeps its own.
TEST_F(BorderTest, AMaterialsTabEditRefreshesTheMeshesOfItsSlotOnly)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addBorder(pDb, square(20.0), true);
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(id.safeOpenObject(OdDb::kForWrite).get());
    TMeshBuilder& surround = border->surroundBuilder();
    // Four corners and two triangles sharing the diagonal a-c make a 40 by 40 square from -10 to
    // 30.
    const T_SINT32 a = surround.addVertex(-10, -10, 0), b = surround.addVertex(30, -10, 0),
                   c = surround.addVertex(30, 30, 0), d = surround.addVertex(-10, 30, 0);
    TMeshTriangle t1, t2;
    t1.a = a, t1.b = b, t1.c = c;
    t2.a = a, t2.b = c, t2.c = d;
    surround.appendTriangle(t1);
    surround.appendTriangle(t2);
    // Building here creates both meshes before any scale is read or edited.
    border->BuildTerrain(OdDbObjectId(), false);
  }
  // Finds the surround's mesh by its tag, 3, and takes the terrain's to be the other of the first
  // two: index 1 if the surround is at 0, otherwise index 0. The position is looked up on each
  // call, so it does not matter if an edit rebuilds the meshes in another order.
  const auto scaleOf = [&](bool ofSurround) {
    kvnDbBorderPtr border = borderOf(id);
    const int surround = border->meshManager().findMeshByTag(3);
    const int index = ofSurround ? surround : (surround == 0 ? 1 : 0);
    kvnDbPolyMeshPtr mesh;
    // An ASSERT cannot be used in a lambda that returns a value, so a missing mesh is recorded as
    // a failure here and the next line falls back to an identity matrix instead of dereferencing
    // null.
    EXPECT_TRUE(border->meshManager().getMeshAt(index, mesh));
    return mesh.isNull() ? OdGeMatrix2d() : mesh->getScale();
  };
  // Without a surround mesh the search gives a negative index, and the comparisons below would say
  // nothing about it, so the test stops here.
  ASSERT_GE(borderOf(id)->meshManager().findMeshByTag(3), 0);
  // The terrain has to start unscaled, or the difference checked after the edit would not prove
  // that the edit caused it.
  ASSERT_TRUE(scaleOf(false).isEqualTo(OdGeMatrix2d::kIdentity));

  OdPropBasePtr page = sourceFor(&OdDbXmlPropBorderMaterial::createObject, id);
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  // The last argument of the key picks the material slot: 0 is the terrain's, and the same key
  // with 5 is refused further down.
  ASSERT_TRUE(page->setPropertyValue(makeIndexedPropKey(OD_T("MUIC"), OD_T("Scale_X"), OdChar('0'), 0), OD_T("2"),
                                     action));
  EXPECT_FALSE(scaleOf(false).isEqualTo(OdGeMatrix2d::kIdentity)) << "the terrain's texture scaled";
  EXPECT_TRUE(scaleOf(true).isEqualTo(OdGeMatrix2d::kIdentity)) << "the surround's mesh left alone";
  // A slot the border does not have changes nothing.
  EXPECT_FALSE(page->setPropertyValue(makeIndexedPropKey(OD_T("MUIC"), OD_T("Scale_X"), OdChar('0'), 5), OD_T("3"),
                                      action));
  // The surround is compared once more, since a refused slot must not fall through to the last
  // existing one.
  EXPECT_TRUE(scaleOf(true).isEqualTo(OdGeMatrix2d::kIdentity));
}
