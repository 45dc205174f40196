/*
 * Drives the property page of a placed object from outside: each test places an object in a new
 * drawing, reads the page as XML or edits it by key, and compares the result with what the object
 * itself reports afterwards. The fixture swaps in a temporary content library and a recording
 * "setob" command, so a button press can be followed from the page to the catalog and back. Edits
 * must go through the page and checks through the object, or a test would only compare the page
 * with itself.
 */
#include "kvnPlaceObjectsTestFixture.h"

#include "OdDbXmlPropPlaceObjectOnSurface.h"
#include "kvnTestContentLibrary.h"
#include "kvnPlaceObjectsCommands.h"

#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdStaticRxObject.h"

#include <QTemporaryDir>

#include <cmath>


// Base set-up comes first and base tear-down last, so the library and the command live inside the
// base fixture's lifetime. The command options are saved and put back because options() hands out
// shared state that would carry over into later tests.
class PlacedObjectPageTest : public PlaceObjectsTest
{
protected:
  void SetUp() override
  {
    PlaceObjectsTest::SetUp();
    m_library.install();
    odedRegCmds()->addCommand(&m_setob);
    m_options = kvnPlaceObjectCommand::options();
  }
  void TearDown() override
  {
    kvnPlaceObjectCommand::options() = m_options;
    odedRegCmds()->removeCmd(OD_T("test"), OD_T("setob"));
    m_library.remove();
    PlaceObjectsTest::TearDown();
  }
  OdPropBasePtr pageOf(const OdDbObjectId& id)
  {
    OdPropBasePtr page = OdDbXmlPropPlaceObjectOnSurface::createObject();
    page->setObjectStub(id);
    return page;
  }
  // Builds the full key the page answers to: key("Scale") gives "PlaceObjectOnSurface
  // Params/Scale".
  static OdString key(const char* name) { return OdString::fromQString(QStringLiteral("PlaceObjectOnSurface Params/") + QLatin1String(name)); }
  struct Params
  {
    OdGeScale3d scale;
    OdString name;
    bool oriented = false, linked = false, constrained = false;
    double x = 0, y = 0, z = 0;
  };
  // Opens the object again for each call, so the result is a snapshot: one taken before an edit
  // keeps the old values for comparison. Elevation and deepness are not in it; tests read them
  // through getElevation.
  static Params paramsOf(const OdDbObjectId& id)
  {
    Params p;
    placed(id, OdDb::kForRead)->getParams(p.scale, p.name, p.oriented, p.linked, p.constrained, p.x, p.y, p.z);
    return p;
  }

  OdStaticRxObject<kvnTestSetob> m_setob;
  kvnTestContentLibrary m_library;
  kvnPlaceObjectOptions m_options;
};

TEST_F(PlacedObjectPageTest, ThePageShowsTheObjectAndItsTwoButtons)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(1, 2, 0));
  OdPropBasePtr page = pageOf(id);
  OdString xml;
  ASSERT_TRUE(page->getPropertyValuesXml(xml));
  const QString text = xml.toQString();
  for (const char* name : {"Elevation", "Deepness", "ScaleX", "ScaleY", "ScaleZ", "Oriented", "Linked", "Constrained",
                           "ExtraAngX", "ExtraAngY", "ExtraAngZ", "XBlockPRJ", "BlockPath", "BlockPath2"})
    EXPECT_TRUE(text.contains(QStringLiteral("\"%1\"").arg(QLatin1String(name)))) << name;
  EXPECT_TRUE(text.contains(QStringLiteral("PlaceObjectOnSurface Params")));
  // Without a source path on its block, "Change object" is disabled.
  EXPECT_TRUE(text.contains(QStringLiteral("Enabled=\"false\""))) << text.toStdString();
  OdDbXmlPropPlaceObjectOnSurface* info = dynamic_cast<OdDbXmlPropPlaceObjectOnSurface*>(page.get());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getPageIndex(), 5);
  EXPECT_EQ(info->getDisplayName(), OD_T("PlaceObjectOnSurface"));
  // Another object shows nothing.
  OdPropBasePtr other = pageOf(addOwner(pDb));
  OdString none;
  EXPECT_FALSE(other->getPropertyValuesXml(none));
}

// Each edit goes through the object's setters; "Scale" sets all three factors;
// a switch is on only for "True" in any case; paths without the page prefix are not the page's.
TEST_F(PlacedObjectPageTest, EditsGoThroughTheObjectsSetters)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(1, 2, 0));
  OdPropBasePtr page = pageOf(id);
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  EXPECT_TRUE(page->setPropertyValue(key("Scale"), OD_T("2"), action));
  EXPECT_TRUE(paramsOf(id).scale.isEqualTo(OdGeScale3d(2, 2, 2)));
  // After "Scale" gave (2, 2, 2), setting x alone must give (3, 2, 2); a setter that still wrote
  // all three factors would show here.
  EXPECT_TRUE(page->setPropertyValue(key("ScaleX"), OD_T("3"), action));
  EXPECT_TRUE(paramsOf(id).scale.isEqualTo(OdGeScale3d(3, 2, 2)));
  EXPECT_FALSE(page->setPropertyValue(OD_T("ScaleX"), OD_T("5"), action));
  // The prefix is right but the name is unknown, so this is refused for a different reason than
  // the line before. The x factor must still be 3 after both.
  EXPECT_FALSE(page->setPropertyValue(key("Width"), OD_T("5"), action));
  EXPECT_DOUBLE_EQ(paramsOf(id).scale.sx, 3.0);
  struct Switch
  {
    const char* text;
    bool on;
  };
  // The words alternate on, off, on, off, so a page that ignored the value would fail at least one
  // step. "1" and "yes" are accepted edits, not refusals: they return true and turn the switch
  // off.
  for (const Switch& s : {Switch{"tRUE", true}, Switch{"1", false}, Switch{"True", true}, Switch{"yes", false}})
  {
    EXPECT_TRUE(page->setPropertyValue(key("Oriented"), OdString::fromQString(QLatin1String(s.text)), action));
    EXPECT_EQ(paramsOf(id).oriented, s.on) << s.text;
  }
  EXPECT_TRUE(page->setPropertyValue(key("ExtraAngZ"), OD_T("90"), action));
  const double z = paramsOf(id).z;
  // Either unit passes: 90 typed may be kept as about 1.5708 radians or as 90 degrees.
  EXPECT_TRUE(std::fabs(z - M_PI / 2) < 1e-9 || std::fabs(z - 90.0) < 1e-9) << z;
  EXPECT_TRUE(page->setPropertyValue(key("ExtraAngN"), OD_T("45"), action));
  EXPECT_TRUE(page->setPropertyValue(key("Deepness"), OD_T("0.25"), action));
  // Starting at -1 makes a getElevation that wrote nothing fail the check below.
  double elevation = -1, deepness = -1;
  placed(id, OdDb::kForRead)->getElevation(elevation, deepness);
  EXPECT_DOUBLE_EQ(deepness, 0.25);
  EXPECT_EQ(action, OdPropSource::Action_t(0));
}

// A value that does not read is refused and changes nothing.
TEST_F(PlacedObjectPageTest, AnUnreadableValueIsRefusedAndChangesNothing)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(1, 2, 0));
  // Values other than zero, so an edit that wrongly stored 0 for unreadable text would be noticed.
  placed(id)->setElevation(1.5, 0.5, true);
  OdPropBasePtr page = pageOf(id);
  const Params before = paramsOf(id);
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  for (const char* name : {"Elevation", "Deepness", "Scale", "ScaleY", "ExtraAngZ"})
    EXPECT_FALSE(page->setPropertyValue(key(name), OD_T("high"), action)) << name;
  const Params after = paramsOf(id);
  EXPECT_TRUE(after.scale.isEqualTo(before.scale));
  // Compared exactly, without a tolerance, because a refused edit must not write the angle at all.
  EXPECT_EQ(after.z, before.z);
  double elevation = -1, deepness = -1;
  placed(id, OdDb::kForRead)->getElevation(elevation, deepness);
  EXPECT_DOUBLE_EQ(elevation, 1.5);
  EXPECT_DOUBLE_EQ(deepness, 0.5);
}

// The two buttons run the content catalog through "setob": "Reset object" at
// "Objects/", "Change object" without a source path with no argument. Nothing
// chosen changes nothing; a chosen path leaving the library is refused with a
// line; one that imports nothing leaves the object its block.
TEST_F(PlacedObjectPageTest, TheButtonsRunTheCatalogThroughSetob)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(1, 2, 0));
  OdPropBasePtr page = pageOf(id);
  const Params before = paramsOf(id);
  struct Case
  {
    const char* button;
    const char* answer;
    const char* argument;
    bool refused;
  };
  // Each button is pressed with and without "Buttons/" in its key, and both forms must act alike.
  // The second answer climbs out of the library folder and is the one refused; the fourth stays
  // inside, but the temporary folder holds no such file.
  for (const Case& c : {Case{"Buttons/BlockPath", "", "Objects/", false},
                        Case{"BlockPath", "../../etc/passwd", "Objects/", true},
                        Case{"Buttons/BlockPath2", "", "", false},
                        Case{"BlockPath2", "Objects/Trees/Missing.kvnObj", "", false}})
  {
    SCOPED_TRACE(c.button);
    m_setob.answer = QString::fromLatin1(c.answer);
    // Cleared for each case, otherwise the refusal line of the second case would still be found in
    // the third and fourth.
    m_console->clearHistory();
    // The command object is shared by all cases, so the count is compared with its value before
    // the press: exactly one more run.
    const int runs = m_setob.runs;
    OdPropSource::Action_t action = OdPropSource::Action_t(0);
    EXPECT_TRUE(page->setPropertyValue(key(c.button), OD_T("true"), action));
    EXPECT_EQ(m_setob.runs, runs + 1);
    EXPECT_EQ(m_setob.argument, QString::fromLatin1(c.argument));
    EXPECT_EQ(historyHas(QStringLiteral("is not inside the content library")), c.refused);
    EXPECT_EQ(action, OdPropSource::Action_t(0));
    EXPECT_EQ(paramsOf(id).name, before.name);
  }
}

