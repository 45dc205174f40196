// The linear dimension panel and its preview tracker on a drawing made here:
// the description, every edit with its action and the interruption it posts
// through the console, the settings read and written, stored values out of
// range, a drawing without its current style, and the previewed dimension
// after each point in a view.
#include "kvnDimensionLinearPanel.h"

#include "kvnFakeConsole.h"

#include "kvnTestApplication.h"

#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbLayerTable.h"
#include "OdDbServicesTestUtils.h"
#include "OdGiContextForDbDatabase.h"
#include "kvnPixelDevice.h"
#include "OdGsView.h"
#include "OdRxObjectImpl.h"

#include <QCoreApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

using namespace kvn::drafttools::dimensions;

namespace {

// Edits the panel directly, without running the command, and checks what changes in the panel, in
// the preview tracker and at the console. A recording console is registered as the console
// service, so the interruptions the panel asks for can be read back. A panel reads the settings
// when it is made and writes them when it is destroyed, which makes its lifetime part of several
// tests. Interruptions are posted, not sent at once: they arrive when endedAfterEvents() runs the
// event loop. The tracker is shared between panel and test and holds the previewed dimension and
// its points.
const double kPi = 3.14159265358979323846;

// Records the prompt ends the panel asks for and its tool panel calls.
class PromptConsole : public kvnFakeConsole
{
public:
  // Type names of the interruptions in order of arrival, emptied by endedAfterEvents().
  std::vector<std::string> ended;
  int shown = 0, removed = 0;
  bool endWaitingPrompt(OdRxObject*, std::exception_ptr error) override
  {
    try
    {
      // An exception_ptr hides its type, so the error is thrown again to look at it. One that is
      // not derived from OdEdCancel leaves this method and fails the test.
      std::rethrow_exception(error);
    }
    catch (const OdEdCancel& e)
    {
      // Caught by reference, so typeid gives the class actually thrown and not the base class
      // named in the catch.
      ended.push_back(typeid(e).name());
    }
    return true;
  }
  void showToolPanel(OdRxObject*, OdPropSource*, bool) override { ++shown; }
  void removeToolPanel(OdRxObject*, OdPropSource*) override { ++removed; }
};

// Setting names the panel writes on destruction. They are removed around a test so that its
// choices do not become another test's starting values.
const char* const kKeys[] = {"m_mode", "m_doMultiInsert", "m_doRestart", "m_rotationAngle",
                             "m_doContinueOnTheSameAlignment", "layerName", "dimStyleName", "m_doAssociative"};

// Gives a test a new metric drawing with two extra layers and one extra dimension style, the
// recording console, and a tracker without a dimension.
class LinearPanelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    clearSettings();
    // Registered before a panel exists, so the panel's calls for the console reach the recorder.
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    // Added in the order Walls, Beds, which is not alphabetical, so a test can tell table order
    // from sorted order.
    m_walls = addLayer("Walls");
    m_beds = addLayer("Beds");
    m_iso = addStyle("ISO-25");
    m_tracker = std::make_shared<LinearDimensionTracker>();
  }
  void TearDown() override
  {
    // The service registry holds a plain pointer to a member of this fixture, so it must be taken
    // out before the fixture is destroyed.
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    // Test bodies have ended by now and their panels have written their settings, so this removes
    // those values too.
    clearSettings();
  }
  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }
  static void clearSettings()
  {
    for (const char* key : kKeys)
      settings().remove(QString::fromLatin1(key));
  }
  OdDbObjectId addLayer(const char* name)
  {
    OdDbLayerTablePtr table = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::createObject();
    // Named before it is added, because a symbol table finds its records by name.
    record->setName(OdString(name));
    return table->add(record);
  }
  OdDbObjectId addStyle(const char* name)
  {
    OdDbDimStyleTablePtr table = m_pDb->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::createObject();
    record->setName(OdString(name));
    return table->add(record);
  }
  // Makes a panel that starts from the settings as they are at this moment. Successive panels in a
  // test share one tracker, so a new panel also resets the tracker's layer and style.
  std::unique_ptr<DimensionLinearPanel> panel()
  {
    return std::make_unique<DimensionLinearPanel>(m_pDb, m_tracker, OdGeVector3d::kZAxis);
  }
  // Builds the description again on each call. Text taken before an edit does not change, so call
  // this again after editing.
  static std::string describe(DimensionLinearPanel& p)
  {
    p.createSource();
    OdString xml;
    p.source()->getPropertyValuesXml(xml);
    return xml.toUtf8();
  }
  // The edit as the palette delivers it; the action it reports (0 for none).
  static bool edit(DimensionLinearPanel& p, const char* key, const OdString& value, int& action)
  {
    OdPropSource::Action_t a = OdPropSource::Action_t(0);
    // Here the name carries the "Properties/" path, while the command tests pass it without. The
    // panel accepts both.
    const bool done = p.setPropertyValue(OD_T("Properties/") + DimensionLinearPanel::propertyName(key), value, a);
    action = int(a);
    return done;
  }
  // Runs the pending events, then hands over and empties the record, so a call reports what
  // arrived since the previous one. Some tests call it just to discard what earlier edits posted.
  std::vector<std::string> endedAfterEvents()
  {
    QCoreApplication::processEvents();
    std::vector<std::string> out = m_console.ended;
    m_console.ended.clear();
    return out;
  }

  // Declared first, so it is destroyed last: the drawing and the tracker below are released while
  // the drawing classes are still registered.
  OdDbRuntimeScope m_runtime;
  PromptConsole m_console;
  OdDbDatabasePtr m_pDb;
  OdDbObjectId m_walls, m_beds, m_iso;
  std::shared_ptr<LinearDimensionTracker> m_tracker;
};

// The three interruptions a panel edit can cause in these tests, as the type names that
// PromptConsole records.
const std::string kRestart = typeid(DimensionLinearPanel::BreakRestartException).name();
const std::string kAlignment = typeid(DimensionLinearPanel::BreakAlignmentException).name();
const std::string kContinue = typeid(DimensionLinearPanel::ContinueAlignmentChangedException).name();

// Checks the untouched panel, then its description in the aligned mode and in the rotated one. The
// angle and the shared alignment are disabled in the first and enabled in the second.
TEST_F(LinearPanelTest, DefaultsAndTheDescriptionOfEachMode)
{
  auto p = panel();
  EXPECT_EQ(p->m_mode, 0);
  EXPECT_TRUE(p->m_doMultiInsert);
  EXPECT_TRUE(p->m_doRestart);
  EXPECT_FALSE(p->m_doContinueOnTheSameAlignment);
  EXPECT_FALSE(p->m_doAssociative);
  EXPECT_NEAR(p->m_rotationAngle, kPi / 4, 1e-12);
  EXPECT_EQ(p->m_dimStyleId, m_pDb->getDIMSTYLE());
  EXPECT_EQ(p->m_layerId, m_pDb->getLayerZeroId()) << "the first layer by id";
  // The panel hands its layer and style to the tracker on construction, before any edit, so the
  // first preview already uses them.
  EXPECT_EQ(m_tracker->m_layerId, p->m_layerId);
  EXPECT_EQ(m_tracker->m_dimStyleId, p->m_dimStyleId);

  const std::string prefix = "#dimensionlinearpanel_202205241437#";
  std::string xml = describe(*p);
  for (const char* key : {"edit_cat", "multi_insert", "cancel", "do_associative", "layer", "dim_style", "mode",
                          "rotation_angle", "restart", "continue_on_the_same_alignment"})
    EXPECT_NE(xml.find("Name=\"" + prefix + key + "\""), std::string::npos) << key << "\n" << xml;
  EXPECT_NE(xml.find("Name=\"restart_group\""), std::string::npos);
  EXPECT_NE(xml.find("multi-insert.png"), std::string::npos);
  EXPECT_NE(xml.find("Value=\"Aligned\" Type=\"combo\""), std::string::npos);
  // The field holds pi / 4 in radians, and the description shows it as 45 degrees.
  EXPECT_NE(xml.find("rotation_angle\" Value=\"45\" Type=\"angle\" VisibleName=\"Rotation angle\" Enabled=\"false\""),
            std::string::npos)
    << xml;
  EXPECT_NE(xml.find("continue_on_the_same_alignment\" Value=\"false\" Type=\"bool\" VisibleName=\"Continue on the "
                     "same alignment\" Enabled=\"false\""),
            std::string::npos)
    << "not in the aligned mode";

  int action = 0;
  ASSERT_TRUE(edit(*p, "mode", OD_T("Rotated"), action));
  // Read again, since the text above still describes the aligned mode.
  xml = describe(*p);
  EXPECT_NE(xml.find("Type=\"angle\" VisibleName=\"Rotation angle\" Enabled=\"true\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("same alignment\" Enabled=\"true\""), std::string::npos);

  OdArray<OdString> values, icons;
  ASSERT_TRUE(p->getPropertyPossibleValues(DimensionLinearPanel::propertyName("layer"), values, icons));
  // Layer 0 of the new drawing, then Walls and Beds.
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[2], OD_T("Beds")) << "table order";
  // The key is given in capitals on purpose: the lookup of the property does not depend on case.
  ASSERT_TRUE(p->getPropertyPossibleValues(DimensionLinearPanel::propertyName("DIM_STYLE"), values, icons));
  // The style comes first although it was added after the drawing's own one, so styles, unlike
  // layers, are not listed in the order they were added.
  EXPECT_EQ(values[0], OD_T("ISO-25"));
  ASSERT_TRUE(p->getPropertyPossibleValues(DimensionLinearPanel::propertyName("mode"), values, icons));
  EXPECT_EQ(values.size(), 4u);
  // A yes or no property has no list of values, and the call says so by returning false.
  EXPECT_FALSE(p->getPropertyPossibleValues(DimensionLinearPanel::propertyName("restart"), values, icons));
}

// One panel goes through all its edits in turn, so the state left by one block is the starting
// point of the next. Values the panel does not accept must return false and change nothing.
TEST_F(LinearPanelTest, EveryEditWithItsActionAndItsInterruption)
{
  auto p = panel();
  // The tracker needs a dimension now, because later checks compare it with the one a mode edit
  // puts in its place.
  p->newDimension();
  int action = 0;
  // Multi insert toggles whatever the value.
  EXPECT_TRUE(edit(*p, "multi_insert", OD_T("false"), action));
  EXPECT_FALSE(p->m_doMultiInsert);
  EXPECT_EQ(action, 12);
  // The same "false" a second time turns the option on again, so the text sent plays no part.
  EXPECT_TRUE(edit(*p, "multi_insert", OD_T("false"), action));
  EXPECT_TRUE(p->m_doMultiInsert);
  EXPECT_NE(describe(*p).find("multi-insert.png"), std::string::npos);

  EXPECT_TRUE(edit(*p, "cancel", OD_T("false"), action));
  EXPECT_EQ(m_console.cancels, 1);

  // Restart: the same value posts nothing; off clears the alignment option.
  p->m_mode = DimensionLinearPanel::kHorizontal;
  // Set on the fields directly, because the same changes made as edits would post interruptions
  // and disturb the next check.
  p->m_doContinueOnTheSameAlignment = true;
  // Restart is already on, so the edit is accepted but has nothing to interrupt.
  EXPECT_TRUE(edit(*p, "restart", OD_T("true"), action));
  EXPECT_TRUE(endedAfterEvents().empty());
  EXPECT_TRUE(edit(*p, "restart", OD_T("false"), action));
  EXPECT_FALSE(p->m_doContinueOnTheSameAlignment);
  EXPECT_EQ(endedAfterEvents(), std::vector<std::string>{kRestart});
  // Truth values are matched exactly: "False" with a capital is refused.
  EXPECT_FALSE(edit(*p, "restart", OD_T("False"), action));
  // Restart goes back on before the alignment option is tried, and the interruption it posts is
  // thrown away.
  EXPECT_TRUE(edit(*p, "restart", OD_T("true"), action));
  endedAfterEvents();

  EXPECT_TRUE(edit(*p, "continue_on_the_same_alignment", OD_T("true"), action));
  EXPECT_TRUE(p->m_doContinueOnTheSameAlignment);
  EXPECT_EQ(endedAfterEvents(), std::vector<std::string>{kContinue});
  EXPECT_TRUE(edit(*p, "continue_on_the_same_alignment", OD_T("true"), action));
  EXPECT_TRUE(endedAfterEvents().empty());
  EXPECT_FALSE(edit(*p, "continue_on_the_same_alignment", OD_T("yes"), action));

  // The mode: a new dimension of its kind every time, the same mode too.
  action = 0;
  // Kept just to compare addresses; it holds no reference to the dimension.
  const OdDbDimension* before = m_tracker->m_dimension.get();
  EXPECT_TRUE(edit(*p, "mode", OD_T("Horizontal"), action));
  EXPECT_EQ(action, 12);
  // The mode was horizontal already, yet a new object must appear.
  EXPECT_NE(m_tracker->m_dimension.get(), before);
  EXPECT_TRUE(m_tracker->m_dimension->isKindOf(OdDbRotatedDimension::desc()));
  EXPECT_EQ(endedAfterEvents(), std::vector<std::string>{kAlignment});
  EXPECT_TRUE(edit(*p, "mode", OD_T("Vertical"), action));
  EXPECT_NEAR(m_tracker->m_rotation, kPi / 2, 1e-12);
  EXPECT_TRUE(edit(*p, "mode", OD_T("Aligned"), action));
  EXPECT_FALSE(m_tracker->m_dimension->isKindOf(OdDbRotatedDimension::desc()));
  EXPECT_FALSE(p->m_doContinueOnTheSameAlignment) << "the aligned mode has no shared alignment";
  // Discards what the vertical and aligned edits posted, so the check below sees the refused edit
  // alone.
  endedAfterEvents();
  EXPECT_FALSE(edit(*p, "mode", OD_T("aligned"), action)) << "not one of the names";
  EXPECT_TRUE(endedAfterEvents().empty());

  // The rotation angle, read by the drawing's formatter in degrees.
  EXPECT_TRUE(edit(*p, "rotation_angle", OD_T("30"), action));
  EXPECT_NEAR(p->m_rotationAngle, kPi / 6, 1e-9);
  // The angle goes to the tracker even now, in the aligned mode, where the description shows it as
  // disabled.
  EXPECT_NEAR(m_tracker->m_rotation, kPi / 6, 1e-9);
  EXPECT_EQ(endedAfterEvents(), std::vector<std::string>{kAlignment});
  EXPECT_FALSE(edit(*p, "rotation_angle", OD_T("thirty"), action));
  // A text that is no angle leaves the earlier 30 degrees in place.
  EXPECT_NEAR(p->m_rotationAngle, kPi / 6, 1e-9);

  // Style and layer by name; unknown names change nothing.
  EXPECT_TRUE(edit(*p, "dim_style", OD_T("ISO-25"), action));
  EXPECT_EQ(p->m_dimStyleId, m_iso);
  EXPECT_EQ(m_tracker->m_dimension->dimensionStyle(), m_iso) << "the preview at once";
  // Style names are compared with their case, so this one is unknown.
  EXPECT_FALSE(edit(*p, "dim_style", OD_T("iso-25"), action));
  EXPECT_TRUE(edit(*p, "layer", OD_T("Beds"), action));
  EXPECT_EQ(m_tracker->m_layerId, m_beds);
  EXPECT_FALSE(edit(*p, "layer", OD_T("Nowhere"), action));
  EXPECT_EQ(p->m_layerId, m_beds);

  EXPECT_TRUE(edit(*p, "do_associative", OD_T("true"), action));
  EXPECT_TRUE(p->m_doAssociative);
  EXPECT_FALSE(edit(*p, "do_associative", OD_T("1"), action));
  EXPECT_FALSE(edit(*p, "unknown", OD_T("true"), action));
  // Covers all edits since the angle of 30 degrees: the refused ones, the style, the layer and the
  // association option. None of them may interrupt the prompt.
  EXPECT_TRUE(endedAfterEvents().empty());
}

// The interruption waits in the event queue while its panel is destroyed. When the queue runs, the
// posted call must notice that and leave the console alone.
TEST_F(LinearPanelTest, AnInterruptionPostedByAPanelThatIsGoneDoesNothing)
{
  auto p = panel();
  int action = 0;
  EXPECT_TRUE(edit(*p, "restart", OD_T("false"), action));
  // Must come before the events are run, otherwise the interruption would arrive as usual.
  p.reset();
  EXPECT_TRUE(endedAfterEvents().empty());
}

// The inner block ends the first panel's life, which is when the settings are written. The second
// panel must then start from them.
TEST_F(LinearPanelTest, SettingsAreWrittenAtTheEndAndReadAtTheStart)
{
  {
    auto p = panel();
    int action = 0;
    edit(*p, "mode", OD_T("Rotated"), action);
    edit(*p, "rotation_angle", OD_T("30"), action);
    edit(*p, "layer", OD_T("Walls"), action);
    edit(*p, "dim_style", OD_T("ISO-25"), action);
    edit(*p, "do_associative", OD_T("true"), action);
    // Multi insert starts on and is toggled, so one edit turns it off.
    edit(*p, "multi_insert", OD_T("false"), action);
  }
  // Read straight from the store, before a second panel could hide a missing value behind a
  // default.
  EXPECT_EQ(settings().value(QStringLiteral("m_mode")).toInt(), 3);
  EXPECT_EQ(settings().value(QStringLiteral("layerName")).toString(), QStringLiteral("Walls"));
  EXPECT_EQ(settings().value(QStringLiteral("dimStyleName")).toString(), QStringLiteral("ISO-25"));
  auto p = panel();
  EXPECT_EQ(p->m_mode, 3);
  EXPECT_NEAR(p->m_rotationAngle, kPi / 6, 1e-9);
  EXPECT_EQ(p->m_layerId, m_walls);
  EXPECT_EQ(p->m_dimStyleId, m_iso);
  EXPECT_TRUE(p->m_doAssociative);
  EXPECT_FALSE(p->m_doMultiInsert);
  EXPECT_EQ(m_tracker->m_layerId, m_walls);
}

// A stored mode is brought into the range 0 to 3, so 7 becomes 3 and -2 becomes 0. Layer and style
// names the drawing does not have fall back to layer 0 and the current style.
TEST_F(LinearPanelTest, StoredValuesOutOfRangeAreClampedOrLeftAtTheDefault)
{
  settings().setValue(QStringLiteral("m_mode"), 7);
  settings().setValue(QStringLiteral("layerName"), QStringLiteral("Gone"));
  settings().setValue(QStringLiteral("dimStyleName"), QStringLiteral("Gone"));
  auto p = panel();
  EXPECT_EQ(p->m_mode, 3);
  EXPECT_EQ(p->m_layerId, m_pDb->getLayerZeroId());
  EXPECT_EQ(p->m_dimStyleId, m_pDb->getDIMSTYLE());
  EXPECT_NE(describe(*p).find("Value=\"Rotated\" Type=\"combo\""), std::string::npos) << "written without raising";
  // The panel writes its mode when destroyed, so it has to go before -2 is stored; otherwise it
  // would overwrite that value with 3.
  p.reset();
  settings().setValue(QStringLiteral("m_mode"), -2);
  EXPECT_EQ(panel()->m_mode, 0);
}

// The style set as current exists but is erased, so the panel must look further and take the one
// named Standard.
TEST_F(LinearPanelTest, ADrawingWhoseCurrentStyleIsGoneTakesStandard)
{
  // Taken before the current style is changed, as the value the panel should fall back to.
  const OdDbObjectId standard = m_pDb->getDIMSTYLE();
  const OdDbObjectId doomed = addStyle("Doomed");
  // A current style may not be erased; one read from a damaged file may be gone.
  doomed.safeOpenObject(OdDb::kForWrite)->erase();
  // Made current after the erase, since a current style could not be erased.
  m_pDb->setDIMSTYLE(doomed);
  // Confirms that the drawing really accepted the erased style; without that the test would prove
  // nothing.
  ASSERT_EQ(m_pDb->getDIMSTYLE(), doomed);
  auto p = panel();
  EXPECT_EQ(p->m_dimStyleId, standard);
  EXPECT_NE(describe(*p).find("dim_style\" Value=\"Standard\""), std::string::npos);
}

// A drawing of 100 x 100 units seen from above, for the preview.
TEST_F(LinearPanelTest, ThePreviewFollowsEachPointInTheView)
{
  // Starts the graphics system for this test. The inner block below releases the view, the device
  // and the context before the system is shut down at the end.
  odgsInitialize();
  {
    OdGiContextForDbDatabasePtr context;
    OdGsDevicePtr device = kvnPixelDevice(m_pDb, context);
    OdGsViewPtr view = kvnAddView(device);

    auto p = panel();
    // The tracker reports how many drawables it added; without a dimension that is 0, and it does
    // not fail.
    EXPECT_EQ(m_tracker->addDrawables(view), 0) << "no dimension yet";
    p->newDimension();
    ASSERT_EQ(m_tracker->addDrawables(view), 1);
    EXPECT_EQ(m_tracker->m_view, view.get());
    // The two measured points are set by hand, in the place of the command's first two prompts.
    m_tracker->m_xLine1Point = OdGePoint3d(0, 0, 0);
    m_tracker->m_xLine2Point = OdGePoint3d(10, 0, 0);
    int action = 0;
    edit(*p, "layer", OD_T("Beds"), action);
    // The third point arrives as the cursor value. It becomes the dimension line point, and the
    // preview takes up the measured points and the layer at the same time.
    m_tracker->setValue(OdGePoint3d(5, 3, 0));
    OdDbAlignedDimensionPtr aligned = OdDbAlignedDimension::cast(m_tracker->m_dimension);
    ASSERT_FALSE(aligned.isNull());
    EXPECT_EQ(aligned->xLine2Point(), OdGePoint3d(10, 0, 0));
    EXPECT_EQ(aligned->dimLinePoint(), OdGePoint3d(5, 3, 0));
    EXPECT_EQ(aligned->layerId(), m_beds);
    EXPECT_EQ(aligned->dimensionStyle(), m_pDb->getDIMSTYLE());

    edit(*p, "mode", OD_T("Rotated"), action);
    edit(*p, "rotation_angle", OD_T("30"), action);
    EXPECT_EQ(m_tracker->m_view, view.get()) << "the new dimension took the old one's place";
    m_tracker->setValue(OdGePoint3d(5, 4, 0));
    OdDbRotatedDimensionPtr rotated = OdDbRotatedDimension::cast(m_tracker->m_dimension);
    ASSERT_FALSE(rotated.isNull());
    EXPECT_NEAR(rotated->rotation(), kPi / 6, 1e-9);
    // The measured points live in the tracker, so they pass to the new dimension although its kind
    // has changed.
    EXPECT_EQ(rotated->xLine1Point(), OdGePoint3d(0, 0, 0));
    EXPECT_EQ(rotated->dimLinePoint(), OdGePoint3d(5, 4, 0));
    // Makes the tracker forget the view while the view still exists, as it holds it by a plain
    // pointer.
    m_tracker->removeDrawables(view);
    EXPECT_EQ(m_tracker->m_view, nullptr);
    // Runs what the edits posted while the panel is alive, so nothing is left in the queue for a
    // later test.
    endedAfterEvents();
  }
  odgsUninitialize();
}

// Covers the creators in both states: with the classes unregistered they must raise an error, not
// return null; once registered, each returns its own exact class. It uses no fixture, because the
// fixture would register the classes first.
TEST(LinearDimensionKinds, EachCreatorMakesExactlyItsKind)
{
  // Before the drawing classes are registered.
  try
  {
    newAlignedDimension();
    ADD_FAILURE() << "made without its class";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.description(), OdString(OD_T("OdDbOdDbAlignedDimensionis not loaded")));
  }
  EXPECT_THROW(newRotatedDimension(), OdError);
  // Registers the drawing classes, so the same two calls must succeed from here on.
  OdDbRuntimeScope runtime;
  OdDbAlignedDimensionPtr aligned = newAlignedDimension();
  OdDbRotatedDimensionPtr rotated = newRotatedDimension();
  ASSERT_FALSE(aligned.isNull());
  ASSERT_FALSE(rotated.isNull());
  // isA() gives the exact class, whereas isKindOf() would also accept a class derived from the
  // expected one.
  EXPECT_EQ(aligned->isA(), OdDbAlignedDimension::desc());
  EXPECT_EQ(rotated->isA(), OdDbRotatedDimension::desc());
  EXPECT_TRUE(OdDbRotatedDimension::cast(aligned).isNull()) << "an aligned dimension is never taken for a rotated one";
  // A new dimension belongs to no drawing until a caller appends it.
  EXPECT_TRUE(aligned->database() == nullptr && rotated->database() == nullptr);
}

// A tracker that was never given a dimension reports false from update() and does not go on to use
// a null pointer.
TEST(LinearDimensionTracker, UpdateNeedsALinearDimension)
{
  LinearDimensionTracker tracker;
  EXPECT_FALSE(tracker.update());
}

} // namespace
