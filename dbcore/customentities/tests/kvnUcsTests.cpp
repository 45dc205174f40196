// "ucs" at the console (Set, Create with Update and Rename, Delete, Grid with
// Toggle, List), the UCS plane with its grid lines and material, and the
// normals switch.
#include "kvnCustomEntitiesFixture.h"

#include "kvnCustomEntityCommandSet.h"
#include "kvnDbUcsPlane.h"
#include "kvnFakeConsole.h"
#include "kvnRecordingAppProps.h"
#include "kvnTestApplication.h"

#include "IkvnAppProps.h"

#include "OdDbMaterial.h"
#include "OdEdException.h"
#include "OdDbUCSTable.h"
#include "OdDbViewportTable.h"
#include "OdGiRecorder.h"
#include "kvnPolyMeshSettings.h"

namespace {

kvnTestApplication* app() { return kvnTestApplication::instance(); }

class UcsTest : public CustomEntitiesTest
{
protected:
  void SetUp() override
  {
    CustomEntitiesTest::SetUp();
    // The plane class has to be registered before a test creates or looks for planes. TearDown
    // undoes the steps in reverse, with the base class last.
    kvnDbUcsPlane::rxInit();
    app()->registerService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
  }
  void TearDown() override
  {
    // The pointer registered belongs to this fixture, so it has to leave the application before
    // the fixture is destroyed.
    app()->unregisterService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    kvnDbUcsPlane::rxUninit();
    CustomEntitiesTest::TearDown();
  }
  // The strings answer the prompts in order, an empty one standing for Enter. Coordinates are read
  // in the UCS current at that moment, so a test that creates several has to convert them.
  void ucs(std::initializer_list<const OdChar*> script) { m_ucs.executeCommand(context(script)); }
  OdDbObjectId record(const OdString& name)
  {
    OdDbUCSTablePtr table = m_pDb->getUCSTableId().safeOpenObject();
    return table->getAt(name);
  }
  int records()
  {
    int n = 0;
    OdDbUCSTablePtr table = m_pDb->getUCSTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
      ++n;
    return n;
  }
  // Counts the prompts that begin with the text, so a caller may leave off the keywords or default
  // behind it. The list covers the latest script alone: an earlier createNamed() adds nothing to
  // the count.
  int promptsNamed(const OdString& text)
  {
    int n = 0;
    for (const OdEdPromptInfo& p : m_pSource->prompts())
      n += p.prompt.find(text) == 0;
    return n;
  }
  void createNamed(const OdChar* name, const OdChar* origin = OD_T("0,0,0"))
  {
    // The relative answers keep the new axes parallel to those of the current UCS wherever the
    // origin lies.
    ucs({OD_T("Create"), origin, OD_T("@1,0,0"), OD_T("@0,1,0"), name});
  }

  kvnRecordingAppProps m_props;
  OdStaticRxObject<kvnCmdUcs> m_ucs;
};

} // namespace

TEST_F(UcsTest, CreateMakesANamedUcsCurrentAndAnEmptyNameAnUnnamedOne)
{
  ucs({OD_T("Create"), OD_T("1,2,0"), OD_T("1,5,0"), OD_T("-3,2,0"), OD_T("Deck")});
  EXPECT_EQ(m_pSource->prompts()[0].prompt, OdString(OD_T("[Set/Create/Delete/Grid/Icon/List]")));
  const OdDbObjectId deck = record(OD_T("Deck"));
  ASSERT_FALSE(deck.isNull());
  OdDbUCSTableRecordPtr r = deck.safeOpenObject();
  EXPECT_EQ(r->origin(), OdGePoint3d(1, 2, 0));
  // The axes are directions with unit length: (1,5,0) less the origin is (0,3,0), and (-3,2,0)
  // less the origin is (-4,0,0).
  EXPECT_TRUE(r->xAxis().isEqualTo(OdGeVector3d(0, 1, 0)));
  EXPECT_TRUE(r->yAxis().isEqualTo(OdGeVector3d(-1, 0, 0)));
  EXPECT_EQ(m_pDb->getUCSNAME(), deck);
  EXPECT_EQ(m_pDb->getUCSORG(), OdGePoint3d(1, 2, 0));

  // Typed in Deck: world (5,5,5), (6,5,5) and (5,5,6).
  ucs({OD_T("Create"), OD_T("3,-4,5"), OD_T("3,-5,5"), OD_T("3,-4,6"), OD_T("")});
  EXPECT_EQ(records(), 1) << "an empty name leaves the table as it was";
  EXPECT_EQ(promptsNamed(OD_T("Do you want to update")), 0);
  EXPECT_TRUE(m_pDb->getUCSNAME().isNull());
  // Deck has its origin at (1,2,0), X along world Y and Y along world -X. So 3,-4,5 goes 3 up in y
  // and 4 up in x, to (5,5,5).
  EXPECT_EQ(m_pDb->getUCSORG(), OdGePoint3d(5, 5, 5));
  EXPECT_TRUE(m_pDb->getUCSYDIR().isEqualTo(OdGeVector3d(0, 0, 1)));

  // Points on one line give no axes: refused, nothing changes.
  ucs({OD_T("Create"), OD_T("0,0,0"), OD_T("1,0,0"), OD_T("2,0,0"), OD_T("Line")});
  EXPECT_TRUE(printed().contains(QStringLiteral("do not define a coordinate system")));
  EXPECT_TRUE(record(OD_T("Line")).isNull());
  // Still the origin of the unnamed UCS made before, so the refusal came ahead of any change to
  // the drawing.
  EXPECT_EQ(m_pDb->getUCSORG(), OdGePoint3d(5, 5, 5));
}

TEST_F(UcsTest, ATakenNameIsUpdatedOrAskedAgainWithoutThePoints)
{
  createNamed(OD_T("Deck"));
  ucs({OD_T("Create"), OD_T("0,0,0"), OD_T("0,1,0"), OD_T("-1,0,0"), OD_T("Deck"), OD_T("Rename"), OD_T("Deck"),
       OD_T("Rename"), OD_T("Terrace")});
  // Deck, Deck again and Terrace make three name prompts, and the two taken names two questions.
  // The origin is asked once, so the points survive both renames.
  EXPECT_EQ(promptsNamed(OD_T("Name the UCS or leave unnamed")), 3);
  EXPECT_EQ(promptsNamed(OD_T("Specify origin")), 1);
  EXPECT_EQ(promptsNamed(OD_T("Do you want to update the existing UCS or rename the new one [Update/Rename] <Update>")), 2);
  ASSERT_FALSE(record(OD_T("Terrace")).isNull());
  EXPECT_EQ(m_pDb->getUCSNAME(), record(OD_T("Terrace")));

  // Typed in Terrace: world (7,0,0), (8,0,0) and (7,1,0).
  ucs({OD_T("Create"), OD_T("0,-7,0"), OD_T("0,-8,0"), OD_T("1,-7,0"), OD_T("Deck"), OD_T("")});
  OdDbUCSTableRecordPtr deck = record(OD_T("Deck")).safeOpenObject();
  // Terrace is current with X along world Y and Y along world -X, so the typed 0,-7,0 lands at
  // world (7,0,0).
  EXPECT_EQ(deck->origin(), OdGePoint3d(7, 0, 0)) << "Enter takes Update";
  EXPECT_EQ(m_pDb->getUCSNAME(), deck->objectId());
  // Deck was changed in place: the table still holds just Deck and Terrace.
  EXPECT_EQ(records(), 2);
}

TEST_F(UcsTest, SetDeleteAndListRefuseWhatTheyCannotDo)
{
  createNamed(OD_T("Deck"));
  // Made last, Terrace is the current UCS, and the cases below rely on that for the refused delete
  // and for the mark in the list.
  createNamed(OD_T("Terrace"), OD_T("3,0,0"));
  struct Case
  {
    const char* what;
    std::initializer_list<const OdChar*> script;
    const char* printed;
  };
  // The arrays behind the script lists live as long as this array because they are written in its
  // initialiser. A Case copied out to a container that outlives it would hold a dangling script.
  const Case cases[] = {
    {"Set without a name", {OD_T("Set"), OD_T("")}, "The UCS name is empty"},
    {"Set of an unknown name", {OD_T("Set"), OD_T("Pond")}, "The UCS name is not available"},
    {"Delete of the current one", {OD_T("Delete"), OD_T("Terrace")},
     "The selected UCS to delete is currently in use, operation aborted"},
    {"Delete of an unknown name", {OD_T("Delete"), OD_T("Pond")}, ""},
    {"Delete answered No", {OD_T("Delete"), OD_T("Deck"), OD_T("No")}, ""},
    {"Delete answered with Enter", {OD_T("Delete"), OD_T("Deck"), OD_T("")}, ""},
    {"Icon", {OD_T("Icon")}, "The UCS icon settings are not available"},
    {"List", {OD_T("List")}, "List of available UCSs\n[ ] Deck\n[*] Terrace"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    ucs(c.script);
    // The whole output is compared, so a stray extra message fails the case as well.
    EXPECT_EQ(printed(), QString::fromLatin1(c.printed));
    // Common to all cases: the two records stay and Terrace stays current, so no case depends on
    // the one before it.
    EXPECT_EQ(records(), 2);
    EXPECT_EQ(m_pDb->getUCSNAME(), record(OD_T("Terrace")));
  }
  // Makes Terrace deletable, since the current UCS is refused. The delete below also needs the
  // explicit Yes; Enter counted as No above.
  ucs({OD_T("Set"), OD_T("Deck")});
  EXPECT_EQ(m_pDb->getUCSNAME(), record(OD_T("Deck")));
  EXPECT_EQ(m_pDb->getUCSORG(), OdGePoint3d(0, 0, 0));
  ucs({OD_T("Delete"), OD_T("Terrace"), OD_T("Yes")});
  EXPECT_TRUE(record(OD_T("Terrace")).isNull());
  // An unnamed current UCS marks no line.
  m_pDb->setCurrentUCS(OdGePoint3d(9, 9, 9), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis);
  ucs({OD_T("List")});
  EXPECT_EQ(printed(), QStringLiteral("List of available UCSs\n[ ] Deck"));
  // Moving the current UCS by its variables makes it unnamed too.
  ucs({OD_T("Set"), OD_T("Deck")});
  m_pDb->setUCSORG(OdGePoint3d(1, 1, 1));
  EXPECT_TRUE(m_pDb->getUCSNAME().isNull());
}

TEST_F(UcsTest, GridShowsHidesAndTogglesTheActiveViewportsGrid)
{
  // Opens the record anew at each call, so that it reads what the command just stored.
  const auto gridOn = [this] {
    OdDbViewportTableRecordPtr vp = m_pDb->activeViewportId().safeOpenObject();
    return vp->gridEnabled();
  };
  struct Case
  {
    std::initializer_list<const OdChar*> script;
    bool on;
  };
  // The order matters, as each Toggle starts from the state left by the case before. The first
  // case sets the grid on whatever it was, and Settings at the end leaves it on.
  const Case cases[] = {{{OD_T("Grid"), OD_T("")}, true},          {{OD_T("Grid"), OD_T("Toggle")}, false},
                        {{OD_T("Grid"), OD_T("Toggle")}, true},    {{OD_T("Grid"), OD_T("Hide")}, false},
                        {{OD_T("Grid"), OD_T("Show")}, true},      {{OD_T("Grid"), OD_T("Settings")}, true}};
  for (const Case& c : cases)
  {
    ucs(c.script);
    EXPECT_EQ(gridOn(), c.on);
    // The fallback is the opposite of the expected value, so a setting that was not written fails
    // instead of passing by chance.
    EXPECT_EQ(m_props.values.value(QStringLiteral("Vars/UcsGridEnabled"), !c.on), c.on);
  }
  EXPECT_EQ(printed(), QStringLiteral("The grid settings are not available"));
  // Index 1 is the question after the command's own first keyword prompt.
  EXPECT_EQ(m_pSource->prompts()[1].prompt,
            OdString(OD_T("Do you want to show the grid [Show/Hide/Toggle/Settings] <Show>")));
  // A layout has no model viewport of its own to switch.
  m_pDb->setTILEMODE(false);
  ucs({OD_T("Grid"), OD_T("Hide")});
  EXPECT_TRUE(printed().contains(QStringLiteral("make model space current first")));
}

TEST_F(UcsTest, ThePlaneDrawsItsInnerGridLinesOnly)
{
  struct Case
  {
    double size, spacing;
    int lines;
  };
  // The count is the number of whole cells less one, and not below 0: 10 / 3 holds 3 whole cells
  // and gives 2 lines, 3 / 3 holds one and gives none. Spacings that are zero, negative or no
  // number give 0, and so does 1e9 / 1e-9, whose 1e18 cells no int can hold.
  const Case cases[] = {{100, 1, 99}, {10, 3, 2}, {9, 3, 2}, {3, 3, 0}, {2, 3, 0}, {10, 0, 0}, {10, -1, 0},
                        {10, std::nan(""), 0}, {1e9, 1e-9, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(kvnDbUcsPlane::innerLineCount(c.size, c.spacing), c.lines) << c.size << " / " << c.spacing;

  kvnDbUcsPlanePtr plane = kvnDbUcsPlane::createObject();
  plane->setDatabaseDefaults(m_pDb);
  plane->set(10, 4, 3, 1, OdCmEntityColor(128, 128, 128), OdCmEntityColor(255, 0, 0), OdCmEntityColor(0, 255, 0),
             OD_T("NoSuchMaterial"));
  const OdGiRecordedGeometry drawn = odgiRecordDrawable(plane, nullptr);
  std::vector<double> xs, ys;
  int shells = 0;
  for (const OdGiRecord& record : drawn.records())
  {
    // The face comes as a shell; the rest are taken as two-point lines, sorted by whether both
    // ends have the same x.
    if (record.kind == OdGiRecord::kShell)
      ++shells;
    else if (record.points[0].x == record.points[1].x)
      xs.push_back(record.points[0].x);
    else
      ys.push_back(record.points[0].y);
  }
  EXPECT_EQ(shells, 1);
  // The plane is centred on its origin, so 10 wide it starts at -5, and steps of 3 give -2 and 1.
  // 4 high it starts at -2, and steps of 1 give -1, 0 and 1. The comparison also fixes the
  // ascending order.
  EXPECT_EQ(xs, (std::vector<double>{-2, 1}));
  EXPECT_EQ(ys, (std::vector<double>{-1, 0, 1}));
}

TEST_F(UcsTest, TheDefaultMaterialIsMadeOnceAndANamedOneUsedAsItIs)
{
  const OdDbObjectId first = kvnDbUcsPlane::resolveMaterialId(OdString(), m_pDb, OD_T("kvnDefaultUcsPlaneMaterial"));
  OdDbMaterialPtr material = first.safeOpenObject();
  EXPECT_EQ(material->name(), OdString(OD_T("kvnDefaultUcsPlaneMaterial")));
  // An unknown name falls back to the default, and the equal id shows that the material made above
  // is found again, not made twice.
  EXPECT_EQ(kvnDbUcsPlane::resolveMaterialId(OD_T("Missing"), m_pDb, OD_T("kvnDefaultUcsPlaneMaterial")), first);
  const OdDbObjectId global = kvnDbUcsPlane::resolveMaterialId(OD_T("Global"), m_pDb, OD_T("x"));
  EXPECT_NE(global, first);
  OdDbMaterialPtr g = global.safeOpenObject();
  EXPECT_EQ(g->name(), OdString(OD_T("Global")));

  // "showUcsPlane" adds the plane to model space even in a layout.
  m_pDb->setTILEMODE(false);
  OdStaticRxObject<kvnCmdShowKvnDbUcsPlane> show;
  show.executeCommand(context({}));
  std::vector<kvnDbUcsPlanePtr> planes = entitiesOf<kvnDbUcsPlane>(m_pDb->getModelSpaceId());
  ASSERT_EQ(planes.size(), 1u);
  // The command ends up with the very material resolved at the start of the test, so it uses the
  // same default name.
  EXPECT_EQ(planes[0]->materialId(), first);
  EXPECT_DOUBLE_EQ(planes[0]->width(), 100);
}

TEST_F(UcsTest, TheNormalsSwitchSetsTheSettingAndRegenerates)
{
  kvnFakeConsole console;
  OdStaticRxObject<kvnCmdShowNormals> show;
  OdStaticRxObject<kvnCmdHideNormals> hide;
  // Has to come before the console is registered, as the command finds it through the
  // application's services.
  EXPECT_THROW(show.executeCommand(context({})), OdEdCancel) << "without a console";
  app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  show.executeCommand(context({}));
  EXPECT_TRUE(kvnPolyMeshSettings::showNormals());
  EXPECT_EQ(console.last.text, QStringLiteral("regenall"));
  hide.executeCommand(context({}));
  EXPECT_FALSE(kvnPolyMeshSettings::showNormals());
  // One call for each switch; the attempt without a console did not reach it.
  EXPECT_EQ(console.calls, 2);
  // The console is a local object, so the application must not keep its pointer past this test.
  app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
}
