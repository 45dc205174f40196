// The camera view placeholder: its corners and outline, its record with any
// stamp, and "CameraViewPlaceholder_create" in model space, in a layout with
// and without a named view shown, and with points that differ only in z.
#include "kvnCustomEntitiesFixture.h"

#include "kvnDbCameraViewPlaceholder.h"
#include "kvnCustomEntityCommandSet.h"
#include "kvnTestSupport.h"

#include "IkvnViewSystem.h"
#include "kvnFakeIfcProject.h"
#include "kvnTestApplication.h"

#include "OdDbLayerTable.h"

#include "OdDbViewTable.h"
#include "OdGiRecorder.h"
#include "OdRxDynamicLinker.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// The tests check the placeholder entity on its own, through records written by hand and through
// undo, copy and saved drawings, and then the command that creates it. A second fixture builds on
// the first: it loads the view system module and switches the drawing to a layout, after which a
// scripted list of answers drives the command. Its tests look at the printed text, the prompts and
// the entities found in paper space. Views can be shown only while that module is loaded, and they
// have to be released before it is unloaded.
class PlaceholderTest : public CustomEntitiesTest
{
protected:
  void SetUp() override
  {
    CustomEntitiesTest::SetUp();
    kvnDbCameraViewPlaceholder::rxInit();
  }
  void TearDown() override
  {
    kvnDbCameraViewPlaceholder::rxUninit();
    CustomEntitiesTest::TearDown();
  }
  // A polygon counts 1 and any other record 100, so a result of 1 means one polygon and nothing
  // else; a polygon with a shell would give 101.
  static int drawnRecords(const OdDbEntity* entity)
  {
    int n = 0;
    const OdGiRecordedGeometry drawn = odgiRecordDrawable(entity, nullptr);
    for (const OdGiRecord& record : drawn.records())
      n += record.kind == OdGiRecord::kPolygon ? 1 : 100;
    return n;
  }
};

// The command with the view system's stand-in loaded, in a layout.
class PlaceholderCommandTest : public PlaceholderTest
{
protected:
  void SetUp() override
  {
    PlaceholderTest::SetUp();
    // The folder has to be known to the linker before the module can be found by its bare name.
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    m_pViewModule = odrxDynamicLinker()->loadModule(OD_T("kvnViewSystem"), false);
    ASSERT_FALSE(m_pViewModule.isNull());
    // Layout is the usual state for the command tests; the model space test switches back.
    m_pDb->setTILEMODE(false);
  }
  void TearDown() override
  {
    // The context and the source of answers go first, so that neither outlives the views and the
    // module.
    m_pContext.release();
    m_pSource.release();
    // TearDown also runs when loading the module failed in SetUp, hence the check. The views go
    // before the module, because their code lives in it.
    if (IkvnViewSystem* views = getViewSystem())
      views->releaseViews(m_pDb.get());
    // The fixture gives up its own reference before it asks for the unloading.
    m_pViewModule.release();
    odrxDynamicLinker()->unloadModule(OD_T("kvnViewSystem"));
    PlaceholderTest::TearDown();
  }
  // A named view of the model, shown by the drawing's active view.
  void showNamedView(const OdString& name)
  {
    {
      // The inner block ends the write access to the table and the record before the view system
      // looks for the name.
      OdDbViewTablePtr table = m_pDb->getViewTableId().safeOpenObject(OdDb::kForWrite);
      OdDbViewTableRecordPtr record = OdDbViewTableRecord::createObject();
      record->setName(name);
      table->add(record);
    }
    IkvnView* view = getViewSystem()->viewOfDatabase(m_pDb.get(), 0, 0, true);
    ASSERT_NE(view, nullptr);
    // The named view is applied by database and not by view, so this view must be the active one
    // first.
    view->activate(true);
    ASSERT_TRUE(getViewSystem()->applyNamedView(name.toQString(), m_pDb.get()));
  }
  // Looks in paper space only; the model space test searches its own block.
  std::vector<kvnDbCameraViewPlaceholderPtr> placeholders()
  {
    return entitiesOf<kvnDbCameraViewPlaceholder>(m_pDb->getPaperSpaceId());
  }
  // Each entry answers one prompt, in order. Entries the command did not ask for stay in the
  // source and can be counted.
  void run(std::initializer_list<const OdChar*> script)
  {
    m_command.executeCommand(context(script));
  }

  OdRxModulePtr m_pViewModule;
  // A static object is not deleted by its reference count, so the command lives as long as the
  // fixture, whatever pointers were taken to it.
  OdStaticRxObject<kvnCmdCameraViewPlaceholderCreate> m_command;
};

} // namespace

TEST_F(PlaceholderTest, CornersInAnyOrderGiveThePositionAndAPositiveSize)
{
  struct Case
  {
    OdGePoint2d first, second;
  };
  // Both diagonals of one rectangle, each in both directions. All four span x from 1 to 5 and y
  // from 2 to 4, so position (1, 2), width 4 and height 2 are expected each time.
  const Case cases[] = {{{1, 2}, {5, 4}}, {{5, 4}, {1, 2}}, {{1, 4}, {5, 2}}, {{5, 2}, {1, 4}}};
  for (const Case& c : cases)
  {
    kvnDbCameraViewPlaceholderPtr p = kvnDbCameraViewPlaceholder::createObject();
    ASSERT_EQ(p->set(c.first, c.second), eOk);
    EXPECT_EQ(p->getFirstPoint(), c.first) << "stored unchanged";
    EXPECT_EQ(p->getSecondPoint(), c.second);
    EXPECT_EQ(p->getPosition(), OdGePoint2d(1, 2));
    EXPECT_DOUBLE_EQ(p->getWidth(), 4);
    EXPECT_DOUBLE_EQ(p->getHeight(), 2);
    ASSERT_EQ(p->outline().size(), 4u);
    // The outline starts at the first corner as given, not at the lowest one, and changes x before
    // y. The first case gives (5, 2) here and (1, 4) for the last point.
    EXPECT_EQ(p->outline()[1], OdGePoint3d(c.second.x, c.first.y, 0));
    EXPECT_EQ(p->outline()[3], OdGePoint3d(c.first.x, c.second.y, 0));
    EXPECT_EQ(drawnRecords(p), 1);
  }
  kvnDbCameraViewPlaceholderPtr p = kvnDbCameraViewPlaceholder::createObject();
  // The corners lie 0.0000005 apart, too close to count as different, and no outline is made.
  EXPECT_EQ(p->set(OdGePoint2d(1, 1), OdGePoint2d(1 + 5e-7, 1)), eInvalidInput);
  EXPECT_TRUE(p->outline().isEmpty());
  EXPECT_EQ(drawnRecords(p), 0) << "an empty outline draws nothing";
  EXPECT_EQ(p->setNamedView(OdString()), eInvalidInput);
  EXPECT_EQ(p->setNamedView(OD_T("Garden")), eOk);
  // The refusal of an empty name must leave the earlier one in place, which the next line checks.
  EXPECT_EQ(p->setNamedView(OdString()), eInvalidInput);
  EXPECT_EQ(p->getNamedView(), OdString(OD_T("Garden")));
  EXPECT_EQ(p->setIfcVisibilityConf(OdString()), eInvalidInput);
  EXPECT_TRUE(p->getIfcVisibilityConf().isEmpty());
}

TEST_F(PlaceholderTest, TheRecordReadsBackWithAnyStampAndACountItCannotHoldIsRefused)
{
  // The reader takes the stamp as it comes: zero, a negative number and one above the current
  // stamp all lead to the same fields.
  for (OdInt64 stamp : {kvnDbCameraViewPlaceholder::kVersionStamp, OdInt64(0), OdInt64(-5),
                        kvnDbCameraViewPlaceholder::kVersionStamp + 1})
  {
    SCOPED_TRACE(stamp);
    OdSmartPtr<OdDbTaggedFiler> out = filer();
    kvnDbCameraViewPlaceholderPtr source = kvnDbCameraViewPlaceholder::createObject();
    // Writes the object part alone. The version stamp follows it directly, without the entity
    // fields that the current layout puts in between, so this also covers reading the shorter
    // layout.
    static_cast<const OdDbObject*>(source.get())->OdDbObject::dwgOutFields(out);
    out->wrInt64(stamp);
    out->wrPoint2d(OdGePoint2d(3, 1));
    out->wrPoint2d(OdGePoint2d(0, 0));
    out->wrString(OD_T("Walls only"));
    out->wrString(OD_T("Garden"));
    // The number of outline points, then the points. They run round the corners (3, 1) and (0, 0)
    // in the order set() would give.
    out->wrInt32(4);
    for (const OdGePoint3d& p : {OdGePoint3d(3, 1, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(0, 0, 0), OdGePoint3d(3, 0, 0)})
      out->wrPoint3d(p);
    kvnDbCameraViewPlaceholderPtr back = kvnDbCameraViewPlaceholder::createObject();
    ASSERT_EQ(readInto(back, out), eOk);
    EXPECT_EQ(back->getFirstPoint(), OdGePoint2d(3, 1));
    EXPECT_EQ(back->getIfcVisibilityConf(), OdString(OD_T("Walls only")));
    EXPECT_EQ(back->getNamedView(), OdString(OD_T("Garden")));
    ASSERT_EQ(back->outline().size(), 4u);
    // The third point is the corner opposite the first, so the order of the points was kept too.
    EXPECT_EQ(back->outline()[2], OdGePoint3d(0, 0, 0));
    // Written again: the same record, with the current stamp.
    OdSmartPtr<OdDbTaggedFiler> again = filer();
    back->dwgOutFields(again);
    kvnDbCameraViewPlaceholderPtr third = kvnDbCameraViewPlaceholder::createObject();
    ASSERT_EQ(readInto(third, again), eOk);
    EXPECT_EQ(third->outline(), back->outline());
  }
  OdSmartPtr<OdDbTaggedFiler> out = filer();
  kvnDbCameraViewPlaceholderPtr source = kvnDbCameraViewPlaceholder::createObject();
  static_cast<const OdDbObject*>(source.get())->OdDbObject::dwgOutFields(out);
  out->wrInt64(kvnDbCameraViewPlaceholder::kVersionStamp);
  out->wrPoint2d(OdGePoint2d(3, 1));
  out->wrPoint2d(OdGePoint2d(0, 0));
  out->wrString(OD_T("a"));
  out->wrString(OD_T("b"));
  // The record ends after this number, so a million points can't follow. The fields before it are
  // all readable, and the refusal comes only once they have been read.
  out->wrInt32(1000000);
  kvnDbCameraViewPlaceholderPtr kept = kvnDbCameraViewPlaceholder::createObject();
  kept->set(OdGePoint2d(0, 0), OdGePoint2d(1, 1));
  EXPECT_EQ(readInto(kept, out), eInvalidInput);
  EXPECT_EQ(kept->getSecondPoint(), OdGePoint2d(1, 1)) << "nothing taken over";
  EXPECT_EQ(kept->outline().size(), 4u);
}

TEST_F(PlaceholderCommandTest, InModelSpaceTheCommandWarnsAndAsksNothing)
{
  m_pDb->setTILEMODE(true);
  run({OD_T("0,0"), OD_T("10,5")});
  EXPECT_TRUE(printed().contains(QStringLiteral("can be called only from a paper space!")));
  // Both answers are still waiting, so the command stopped before its first prompt.
  EXPECT_EQ(m_pSource->remaining(), 2u);
  EXPECT_TRUE(entitiesOf<kvnDbCameraViewPlaceholder>(m_pDb->getModelSpaceId()).empty());
}

TEST_F(PlaceholderCommandTest, InALayoutItAddsTheRectangleWithTheNamedViewAndAnEmptyConfiguration)
{
  // The command needs a shown named view; without one it adds nothing, as a later test checks.
  showNamedView(OD_T("Garden"));
  run({OD_T("10,5"), OD_T("2,1")});
  EXPECT_EQ(printed(), QString());
  std::vector<kvnDbCameraViewPlaceholderPtr> all = placeholders();
  ASSERT_EQ(all.size(), 1u);
  // The corners were given from high to low: the position is the lower one, (2, 1), and the width
  // 10 - 2 = 8.
  EXPECT_EQ(all[0]->getPosition(), OdGePoint2d(2, 1));
  EXPECT_DOUBLE_EQ(all[0]->getWidth(), 8);
  EXPECT_EQ(all[0]->getNamedView(), OdString(OD_T("Garden")));
  // No BIM module is registered in this test, so there is no configuration to choose and the text
  // stays empty.
  EXPECT_TRUE(all[0]->getIfcVisibilityConf().isEmpty());
  EXPECT_EQ(m_pSource->prompts()[0].prompt, OdString(OD_T("First point:")));
  EXPECT_EQ(m_pSource->prompts()[1].prompt, OdString(OD_T("Second point:")));
}

TEST_F(PlaceholderCommandTest, PointsThatGiveNoRectangleOrNoNamedViewAddNothing)
{
  struct Case
  {
    const char* what;
    // The list does not own its strings; they last as long as the array of cases below, which is
    // built in place.
    std::initializer_list<const OdChar*> script;
    bool namedView;
    const char* message;
  };
  // The first three cases have a named view, so only the points can be the cause. The points are
  // compared in x and y: (1, 1, 0) and (1, 1, 3) are equal, and so are 1 and 1.0000005. The last
  // case has a good 4 by 3 rectangle and lacks only the view.
  const Case cases[] = {
    {"equal points", {OD_T("1,1"), OD_T("1,1")}, true, "Points are equal!"},
    {"points within 1e-6", {OD_T("1,1"), OD_T("1.0000005,1")}, true, "Points are equal!"},
    {"points that differ only in z", {OD_T("1,1,0"), OD_T("1,1,3")}, true, "Points are equal!"},
    {"no named view shown", {OD_T("0,0"), OD_T("4,3")}, false, "No named view"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The cases share one database, so each view gets the name of its case to keep the names
    // apart. The last case drops the views left by the earlier ones, or one of them would still be
    // shown.
    if (c.namedView)
      showNamedView(OdString::fromQString(QString::fromLatin1(c.what)));
    else if (IkvnViewSystem* views = getViewSystem())
      views->releaseViews(m_pDb.get());
    run(c.script);
    EXPECT_TRUE(printed().contains(QString::fromLatin1(c.message))) << printed().toStdString();
    EXPECT_TRUE(placeholders().empty());
  }
}

TEST_F(PlaceholderTest, ADrawingSavedAndOpenedKeepsItsPlaceholders)
{
  kvnDbCameraViewPlaceholderPtr p = kvnDbCameraViewPlaceholder::createObject();
  p->setDatabaseDefaults(m_pDb);
  ASSERT_EQ(p->set(OdGePoint2d(10, 5), OdGePoint2d(2, 1)), eOk);
  p->setNamedView(OD_T("Garden"));
  p->setIfcVisibilityConf(OD_T("Walls only"));
  addTo(m_pDb->getPaperSpaceId(), p);
  // The entity is let go before the drawing is written, so it is no longer open for writing by
  // then.
  p.release();
  QTemporaryDir dir;
  const OdString path = OdString::fromQString(QDir(dir.path()).filePath(QStringLiteral("sheet.dwg")));
  m_pDb->writeFile(path);
  OdDbDatabasePtr back = m_runtime->services().readFile(path);
  std::vector<kvnDbCameraViewPlaceholderPtr> read = entitiesOf<kvnDbCameraViewPlaceholder>(back->getPaperSpaceId());
  ASSERT_EQ(read.size(), 1u);
  // The corner comes back as it was set, not turned into the lower one.
  EXPECT_EQ(read[0]->getFirstPoint(), OdGePoint2d(10, 5));
  EXPECT_EQ(read[0]->getNamedView(), OdString(OD_T("Garden")));
  EXPECT_EQ(read[0]->getIfcVisibilityConf(), OdString(OD_T("Walls only")));
  EXPECT_EQ(read[0]->outline().size(), 4u);
  EXPECT_EQ(drawnRecords(read[0]), 1);
}

namespace {

// A placeholder on a layer of its own, coloured and hidden: the entity
// fields the filing must keep.
struct EntityFields
{
  OdDbObjectId layer;
  OdUInt16 colorIndex = 0;
  OdDb::Visibility visibility = OdDb::kVisible;
};

// Takes copies of the three values, so they can be compared without holding on to the entity.
EntityFields entityFieldsOf(const OdDbEntity* entity)
{
  return {entity->layerId(), entity->colorIndex(), entity->visibility()};
}

// The write access to the table ends on return, and the id stays usable for setLayer.
OdDbObjectId addLayer(OdDbDatabase* pDb, const OdString& name)
{
  OdDbLayerTablePtr table = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
  layer->setName(name);
  return table->add(layer);
}

} // namespace

TEST_F(PlaceholderTest, TheEntityFieldsRoundTripThroughTheFileTheUndoAndTheCopy)
{
  const OdDbObjectId layer = addLayer(m_pDb, OD_T("Views"));
  kvnDbCameraViewPlaceholderPtr p = kvnDbCameraViewPlaceholder::createObject();
  p->setDatabaseDefaults(m_pDb);
  ASSERT_EQ(p->set(OdGePoint2d(10, 5), OdGePoint2d(2, 1)), eOk);
  p->setIfcVisibilityConf(OD_T("Walls only"));
  // All three values differ from what a new entity has, so a field lost on the way would show.
  p->setLayer(layer);
  p->setColorIndex(3);
  p->setVisibility(OdDb::kInvisible);
  const OdDbObjectId id = addTo(m_pDb->getPaperSpaceId(), p);
  p.release();
  // Compares the layer by id, which works only within the same database. The opened file is
  // therefore checked separately further down.
  auto expectKept = [&](const OdDbEntity* entity, const char* how) {
    SCOPED_TRACE(how);
    const EntityFields f = entityFieldsOf(entity);
    EXPECT_EQ(f.layer, layer);
    EXPECT_EQ(f.colorIndex, 3);
    EXPECT_EQ(f.visibility, OdDb::kInvisible);
    // The raw pointer stays valid because the caller holds the entity for the whole call, a
    // temporary argument included.
    const kvnDbCameraViewPlaceholder* placeholder = kvnDbCameraViewPlaceholder::cast(entity).get();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getIfcVisibilityConf(), OdString(OD_T("Walls only")));
    EXPECT_EQ(placeholder->outline().size(), 4u);
  };

  // Undo of a change to the entity's fields.
  m_pDb->startUndoRecord();
  {
    // Changes all three fields, to 5, visible and layer zero. The block closes the entity before
    // the undo, which has to bring back 3, invisible and "Views".
    kvnDbCameraViewPlaceholderPtr edited = id.safeOpenObject(OdDb::kForWrite);
    edited->setColorIndex(5);
    edited->setVisibility(OdDb::kVisible);
    edited->setLayer(m_pDb->getLayerZeroId());
  }
  m_pDb->undo();
  expectKept(OdDbEntity::cast(id.safeOpenObject()), "undo");

  // A copy.
  {
    OdDbObjectPtr copy = id.safeOpenObject()->clone();
    expectKept(OdDbEntity::cast(copy), "copy");
  }

  // The file, saved and opened.
  QTemporaryDir dir;
  const OdString path = OdString::fromQString(QDir(dir.path()).filePath(QStringLiteral("views.dwg")));
  m_pDb->writeFile(path);
  OdDbDatabasePtr back = m_runtime->services().readFile(path);
  std::vector<kvnDbCameraViewPlaceholderPtr> read = entitiesOf<kvnDbCameraViewPlaceholder>(back->getPaperSpaceId());
  ASSERT_EQ(read.size(), 1u);
  // The opened database has ids of its own, so the layer is recognised by its name.
  OdDbLayerTableRecordPtr readLayer = OdDbLayerTableRecord::cast(read[0]->layerId().openObject());
  ASSERT_FALSE(readLayer.isNull());
  EXPECT_EQ(readLayer->getName(), OdString(OD_T("Views")));
  EXPECT_EQ(read[0]->colorIndex(), 3);
  EXPECT_EQ(read[0]->visibility(), OdDb::kInvisible);
}

TEST_F(PlaceholderTest, ARefusedRecordOfTheCurrentLayoutKeepsTheEntityFieldsItHad)
{
  kvnDbCameraViewPlaceholderPtr source = kvnDbCameraViewPlaceholder::createObject();
  source->setDatabaseDefaults(m_pDb);
  source->setColorIndex(4);
  OdSmartPtr<OdDbTaggedFiler> out = filer();
  static_cast<const OdDbObject*>(source.get())->OdDbObject::dwgOutFields(out);
  // The current layout: object part, this stamp, the entity fields, and only then the version
  // stamp with the placeholder's own data.
  out->wrInt64(kvnDbCameraViewPlaceholder::kEntityFieldsStamp);
  static_cast<const OdDbEntity*>(source.get())->OdDbEntity::dwgOutFields(out);
  out->wrInt64(kvnDbCameraViewPlaceholder::kVersionStamp);
  out->wrPoint2d(OdGePoint2d(3, 1));
  out->wrPoint2d(OdGePoint2d(0, 0));
  out->wrString(OD_T("a"));
  out->wrString(OD_T("b"));
  // A negative count comes last, when the colour 4 of the record has already been read into the
  // entity that had 2. The refusal has to undo that as well.
  out->wrInt32(-1);
  kvnDbCameraViewPlaceholderPtr kept = kvnDbCameraViewPlaceholder::createObject();
  kept->setDatabaseDefaults(m_pDb);
  kept->setColorIndex(2);
  kept->set(OdGePoint2d(0, 0), OdGePoint2d(1, 1));
  EXPECT_EQ(readInto(kept, out), eInvalidInput);
  EXPECT_EQ(kept->colorIndex(), 2) << "the entity fields read are put back";
  EXPECT_EQ(kept->getSecondPoint(), OdGePoint2d(1, 1));
}

namespace {

// A BIM module whose configuration dialog answers as set.
class ConfigurationModule : public kvnFakeBimModule
{
public:
  OdString answer;
  // Counts the calls, so a test can tell a dialog that was cancelled from one never opened.
  int asked = 0;
  OdString selectVisibilityConfDialog() override
  {
    ++asked;
    return answer;
  }
};

} // namespace

TEST_F(PlaceholderCommandTest, TheCommandOffersTheConfigurationsOfTheBimModule)
{
  struct Case
  {
    const char* what;
    bool module;
    const OdChar* answer;
    const OdChar* stored;
  };
  const Case cases[] = {
    {"a configuration chosen", true, OD_T("Walls only"), OD_T("Walls only")},
    {"the dialog cancelled", true, OD_T(""), OD_T("")},
    {"no BIM module", false, OD_T(""), OD_T("")},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The module lives on the stack for one case, so its registration must end before the case
    // does.
    ConfigurationModule module;
    module.answer = c.answer;
    const QString id = QString::fromLatin1(IkvnBimModule::serviceId());
    if (c.module)
    {
      ASSERT_TRUE(kvnTestApplication::instance()->registerService(id, &module));
    }
    showNamedView(OdString::fromQString(QString::fromLatin1(c.what)));
    // Placeholders of the earlier cases stay in the drawing, so only the growth by one is checked.
    const size_t before = placeholders().size();
    run({OD_T("0,0"), OD_T("4,3")});
    if (c.module)
      kvnTestApplication::instance()->unregisterService(id, &module);
    // The module has been unregistered by now, ahead of the assertion that could leave the test
    // early with the registration still pointing to it.
    std::vector<kvnDbCameraViewPlaceholderPtr> all = placeholders();
    ASSERT_EQ(all.size(), before + 1) << "the rectangle is added in every case";
    // A cancelled dialog answers with an empty text. The placeholder is still added and its
    // configuration is empty, just as without a module.
    EXPECT_EQ(all.back()->getIfcVisibilityConf(), OdString(c.stored));
    EXPECT_EQ(module.asked, c.module ? 1 : 0);
  }
}
