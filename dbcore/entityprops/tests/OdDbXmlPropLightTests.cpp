/*
 * Puts lights into the model space of a test drawing, reads their property page as XML and sends
 * edits back by property path, then checks the stored light. Reading and editing both go through
 * source(), which asks the property services for a source on each call, so a page read after an
 * edit reflects the drawing and not an earlier page. A temporary folder holds a content library
 * and a project side by side, because the rules for showing and copying a profile depend on where
 * its path lies. The project manager and the console are services that SetUp registers and
 * TearDown removes again.
 */
#include "OdDbXmlPropLight.h"
#include "IESFilesFilterProxyModel.h"
#include "kvnProxyModelClasses.h"
#include "kvnTestSupport.h"
#include "kvnPropPageFixture.h"

#include "OdDbServicesTestUtils.h"
#include "OdPropServicesImpl.h"
#include "kvnPropPageTesting.h"
#include "kvnFakeConsole.h"
#include "kvnFakeProjectManager.h"
#include "kvnTestApplication.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLight.h"

#include <QAbstractProxyModel>
#include <QDomDocument>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// A project whose content library is a folder of the test.
class LibraryProjectManager : public kvnFakeProjectManager
{
public:
  using kvnFakeProjectManager::kvnFakeProjectManager;
  // Has to be filled before a library path is asked for: while it is empty, kind 0 gets the same
  // empty answer as the kinds without a library.
  QString library;
  QString contentLibraryPathForKind(int kind) override { return kind == 0 ? library : QString(); }
};

// Besides the services this fixture supplies addLight() for building a light, page() for reading
// it and set() for editing it. The tests hand around object ids and open the light briefly, so an
// edit is judged by what the drawing holds.
class LightPageTest : public kvnPropPageTest
{
protected:
  void registerSources() override { kvnOdDbLightStaticEx::registerLightPropertiesSource(); }
  void unregisterSources() override { kvnOdDbLightStaticEx::unregisterLightPropertiesSource(); }
  void SetUp() override
  {
    kvnPropPageTest::SetUp();
    m_library = m_dir.filePath("library");
    // The same library root goes to the fake project manager and into the application settings.
    // Both must agree, or a profile could count as library content by one answer and as a foreign
    // file by the other.
    m_projects.library = m_library;
    m_projects.m_root = m_dir.filePath("project");
    kvnFindService<IkvnAppSettings>()->settings().setValue("Tavisto/Contents", m_library);
    registerConsole();
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
  }
  // Undoes SetUp in reverse order, with the base fixture last. The project manager was registered
  // by the address of a member, so it has to be unregistered before the fixture object is
  // destroyed. The setting is removed because it names a temporary folder that is gone once the
  // test ends.
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    unregisterConsole();
    kvnFindService<IkvnAppSettings>()->settings().remove("Tavisto/Contents");
    kvnPropPageTest::TearDown();
  }

  // Builds the light completely before it is appended, so the drawing receives it in its final
  // state. The callback runs after the defaults and can therefore override them, for example set
  // one emitter size to zero.
  OdDbObjectId addLight(OdDbLight::LightType type, int shape = OdGiShadowParameters::kLinear,
                        const std::function<void(OdDbLight*)>& more = {})
  {
    OdDbLightPtr light = OdDbLight::createObject();
    light->setLightType(type);
    OdGiShadowParameters shadow = light->shadowParameters();
    shadow.extendedLightShape = OdInt16(shape);
    // All three sizes start at 2, which differs from the value 1 that a repaired size gets, so a
    // test can tell an untouched size from a replaced one.
    shadow.extendedLightLength = shadow.extendedLightWidth = shadow.extendedLightRadius = 2.0;
    light->setShadowParameters(shadow);
    // An empty std::function tests false; calling it regardless would throw
    // std::bad_function_call.
    if (more)
      more(light);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(light);
  }

  // The count is checked with EXPECT because the ASSERT macros of GoogleTest return without a
  // value and so cannot be used in a function that returns one. A light answered by two sources
  // fails the test here although the first one is still used.
  OdPropBasePtr source(const OdDbObjectId& id)
  {
    std::vector<OdPropBasePtr> sources = propServices()->createSources(id, OD_T("AcDbLight"));
    EXPECT_EQ(sources.size(), 1u);
    return sources.empty() ? OdPropBasePtr() : sources.front();
  }

  QDomDocument page(const OdDbObjectId& id) { return describedPage(source(id).get()); }
  static QStringList names(const QDomDocument& doc) { return propertyNames(doc); }
  static QDomElement find(const QDomDocument& doc, const QString& name) { return findProperty(doc, name); }

  // Adds the "LightInfo/" group, so callers pass the bare property name. The action is the
  // caller's own variable: a test can seed it and see afterwards whether a refused edit has
  // touched it.
  bool set(const OdDbObjectId& id, const QString& name, const QString& value, OdPropSource::Action_t& action)
  {
    return source(id)->setPropertyValue(OdString::fromQString("LightInfo/" + name), OdString::fromQString(value),
                                        action);
  }
  bool set(const OdDbObjectId& id, const QString& name, const QString& value)
  {
    OdPropSource::Action_t action = 0;
    return set(id, name, value, action);
  }

  OdDbLightPtr open(const OdDbObjectId& id) { return id.safeOpenObject(); }

  QTemporaryDir m_dir;
  QString m_library;
  LibraryProjectManager m_projects;
};

// The rows that open the page of each light in the table below, in page order. The text is split
// at single spaces, so an addition must begin with exactly one space; a doubled one would give an
// empty name and fail the comparison.
const QString kBase = "Name OnOff Intensity PositionX PositionY PositionZ TargetX TargetY TargetZ LightType LightColor";

} // namespace

// Reading the page writes to the drawing here: the length goes in as 0, the page shows 1, and the
// light itself holds 1 afterwards. Radius and width keep their 2, so the repair is confined to the
// bad size.
TEST_F(LightPageTest, AnEmitterSizeOfZeroIsRepairedWhenRead)
{
  const OdDbObjectId id = addLight(OdDbLight::kPointLight, OdGiShadowParameters::kCylinder, [](OdDbLight* l) {
    OdGiShadowParameters shadow = l->shadowParameters();
    shadow.extendedLightLength = 0.0;
    l->setShadowParameters(shadow);
  });
  const QDomDocument doc = page(id);
  EXPECT_EQ(find(doc, "ShapeLength").attribute("Value"), QString("1"));
  const OdGiShadowParameters shadow = open(id)->shadowParameters();
  EXPECT_DOUBLE_EQ(shadow.extendedLightLength, 1.0);
  EXPECT_DOUBLE_EQ(shadow.extendedLightRadius, 2.0);
  EXPECT_DOUBLE_EQ(shadow.extendedLightWidth, 2.0);
}

TEST_F(LightPageTest, TheRowsFollowTheTypeTheShapeAndTheLamp)
{
  struct Case
  {
    const char* name;
    OdDbLight::LightType type;
    int shape;
    std::function<void(OdDbLight*)> more;
    QString rows;
  };
  // Shared by the three web light cases. What follows it depends on the lamp: a temperature, a
  // free colour or a preset.
  const QString web = " IES IESRotation PhysicalIntensity LampColorType";
  // The shape decides which of the three sizes appear: a rectangle shows width and length, a
  // cylinder radius and length, a sphere the radius alone, and a linear emitter none, not even
  // ShapeVisible.
  const Case cases[] = {
    {"point, linear", OdDbLight::kPointLight, OdGiShadowParameters::kLinear, {}, kBase + " ShapeType"},
    {"spot", OdDbLight::kSpotLight, OdGiShadowParameters::kLinear, {}, kBase + " HotSpot Falloff ShapeType"},
    {"rectangle", OdDbLight::kPointLight, OdGiShadowParameters::kRectangle, {},
     kBase + " ShapeType ShapeVisible ShapeWidth ShapeLength"},
    {"cylinder", OdDbLight::kPointLight, OdGiShadowParameters::kCylinder, {},
     kBase + " ShapeType ShapeVisible ShapeRadius ShapeLength"},
    {"web, sphere, Kelvin", OdDbLight::kWebLight, OdGiShadowParameters::kSphere, {},
     kBase + " ShapeType ShapeVisible DoubleSided ShapeRadius" + web +
       " LampTemperature ResultingColor IlluminanceDistance"},
    {"web, custom preset", OdDbLight::kWebLight, OdGiShadowParameters::kLinear,
     [](OdDbLight* l) {
       // The preset takes effect on the rows once the colour type is kPreset, so both are set.
       // With kCustom the page offers LampColorRGB, with kIncandescent the row LampColorPreset
       // instead.
       l->setLampColorType(OdDbLight::kPreset);
       l->setLampColorPreset(OdDbLight::kCustom);
     },
     kBase + " ShapeType" + web + " LampColorRGB ResultingColor IlluminanceDistance"},
    {"web, incandescent", OdDbLight::kWebLight, OdGiShadowParameters::kLinear,
     [](OdDbLight* l) {
       l->setLampColorType(OdDbLight::kPreset);
       l->setLampColorPreset(OdDbLight::kIncandescent);
     },
     kBase + " ShapeType" + web + " LampColorPreset ResultingColor IlluminanceDistance"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const QDomDocument doc = page(addLight(c.type, c.shape, c.more));
    // Comparing the whole list checks the order and the absence of further rows, not just the
    // presence of the expected ones.
    EXPECT_EQ(names(doc), c.rows.split(' '));
    if (!find(doc, "ShapeLength").isNull())
    {
      // One property has two labels: ShapeLength keeps its name in the path but is presented as a
      // height when the emitter is a rectangle.
      EXPECT_EQ(find(doc, "ShapeLength").attribute("VisibleName"),
                QString(c.shape == OdGiShadowParameters::kRectangle ? "Shape Height" : "Shape Length"));
    }
    if (!find(doc, "LampColorPreset").isNull())
    {
      EXPECT_EQ(find(doc, "LampColorPreset").attribute("Value"), QString("Incandescent"));
    }
  }
}

// A colour travels as red + 256 * green + 65536 * blue. Pure red is 255, pure green 255 * 256 =
// 65280 and pure blue 255 * 65536 = 16711680.
TEST_F(LightPageTest, ColoursAreOneNumberBothWays)
{
  const OdDbObjectId id = addLight(OdDbLight::kWebLight, OdGiShadowParameters::kLinear, [](OdDbLight* l) {
    OdCmColor red;
    red.setRGB(255, 0, 0);
    l->setLightColor(red);
  });
  EXPECT_EQ(find(page(id), "LightColor").attribute("Value"), QString("255"));
  EXPECT_TRUE(set(id, "LightColor", "16711680"));
  EXPECT_EQ(find(page(id), "LightColor").attribute("Value"), QString("16711680"));
  // The channels are read from the light itself, since a page that swapped red and blue in both
  // directions would still return the number it was given.
  const OdCmColor blue = open(id)->lightColor();
  EXPECT_EQ(blue.red(), 0);
  EXPECT_EQ(blue.blue(), 255);
  EXPECT_TRUE(set(id, "LampColorRGB", "65280"));
  // The lamp colour is kept as a vector with channels from 0 to 1, so a full green of 255 has to
  // arrive as 1.
  EXPECT_EQ(open(id)->lampColorRGB(), OdGeVector3d(0, 1, 0));
  {
    // The block ends the write access before the page is read again. The switch to the custom
    // preset is needed because LampColorRGB has a row in that case, and the green set earlier must
    // survive it.
    OdDbLightPtr light = id.safeOpenObject(OdDb::kForWrite);
    light->setLampColorType(OdDbLight::kPreset);
    light->setLampColorPreset(OdDbLight::kCustom);
  }
  EXPECT_EQ(find(page(id), "LampColorRGB").attribute("Value"), QString("65280"));
}

TEST_F(LightPageTest, TheWebFileIsShownRelativeToTheProjectsIesFolder)
{
  // The core module names its filter while it is loaded.
  kvnProxyModelClasses::registerClass(&IESFilesFilterProxyModel::staticMetaObject);
  // Kind 5 yields the project folder that profile paths are shown relative to; the copy tests
  // below find their copies under it as well.
  const QString ies = m_projects.projectPathForKind(5, QString(), true);
  // Below the folder the relative path is shown, and one level up it starts with "../". The third
  // file lies two levels up, where "../../far.ies" would be possible, yet the bare name is
  // expected. An empty path stays empty. None of these files is written to disk, so the display
  // works from the path alone.
  struct Case
  {
    QString file;
    QString shown;
  } cases[] = {
    {ies + "/Street/lamp.ies", "Street/lamp.ies"},
    {m_projects.m_root + "/up.ies", "../up.ies"},
    {m_dir.path() + "/far.ies", "far.ies"},
    {QString(), QString()},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.file.toStdString());
    const OdDbObjectId id = addLight(OdDbLight::kWebLight, OdGiShadowParameters::kLinear,
                                     [&](OdDbLight* l) { l->setWebFile(OdString::fromQString(c.file)); });
    const QDomElement row = find(page(id), "IES");
    EXPECT_EQ(row.attribute("Value"), c.shown);
    // The suggested file is the shown text placed under the library folder, so for a light without
    // a profile it is that folder with a trailing slash.
    EXPECT_EQ(row.attribute("defaultfilename"), m_library + "/IES/" + c.shown);
    EXPECT_EQ(row.attribute("specificfolders"), m_library + "/IES|subdirs");
    // The chooser filters the profiles through the filter the row names.
    QObject parent;
    // The parent lives for one pass of the loop, so a proxy parented to it is destroyed before the
    // filter class is unregistered below.
    const QAbstractProxyModel* filter = kvnProxyModelClasses::createProxy(row.attribute("proxymodel"), &parent);
    // ASSERT and not EXPECT, because the next line dereferences the filter.
    ASSERT_NE(filter, nullptr) << row.attribute("proxymodel").toStdString();
    EXPECT_STREQ(filter->metaObject()->className(), "IESFilesFilterProxyModel");
  }
  kvnProxyModelClasses::unregisterClass(&IESFilesFilterProxyModel::staticMetaObject);
}

TEST_F(LightPageTest, EditsOfTheTable)
{
  struct Case
  {
    const char* name;
    const char* value;
    // Expected action after the edit: 12 for LightType and ShapeType, 0 for the other properties
    // in the table.
    int action;
    std::function<void(const OdDbLight*)> check;
  };
  // Several values are accepted although they are not taken literally: "yes" does not switch the
  // light on, and the unknown type "Sunlight" turns the spot light into a point light. "disk" in
  // lower case is still recognised as a shape.
  const Case cases[] = {
    {"OnOff", "TRUE", 0, [](const OdDbLight* l) { EXPECT_TRUE(l->isOn()); }},
    {"OnOff", "yes", 0, [](const OdDbLight* l) { EXPECT_FALSE(l->isOn()); }},
    {"HotSpot", "45", 0,
     [](const OdDbLight* l) {
       // The page works in degrees and the light in radians, so 45 is stored as pi / 4. The
       // falloff is checked beside it because the two angles belong together.
       EXPECT_NEAR(l->hotspotAngle(), M_PI / 4, 1e-12);
       EXPECT_NEAR(l->falloffAngle(), 50 * M_PI / 180, 1e-12);
     }},
    {"LightType", "Ambient", 12, [](const OdDbLight* l) { EXPECT_EQ(l->lightType(), OdDbLight::kAmbientLight); }},
    {"LightType", "Sunlight", 12, [](const OdDbLight* l) { EXPECT_EQ(l->lightType(), OdDbLight::kPointLight); }},
    {"IESRotation", "90", 0,
     [](const OdDbLight* l) { EXPECT_TRUE(l->webRotation().isEqualTo(OdGeVector3d(0, 1, 0))); }},
    {"LampColorPreset", "Custom", 0,
     [](const OdDbLight* l) { EXPECT_EQ(l->lampColorPreset(), OdDbLight::kCustom); }},
    {"ShapeType", "disk", 12,
     [](const OdDbLight* l) { EXPECT_EQ(l->shadowParameters().extendedLightShape, OdGiShadowParameters::kDisk); }},
    {"PositionY", "4.5", 0, [](const OdDbLight* l) { EXPECT_EQ(l->position(), OdGePoint3d(0, 4.5, 0)); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.name) + " " + c.value);
    // Each case gets a new spot light that is switched off, so "TRUE" has to change something and
    // no case inherits the edit of another.
    const OdDbObjectId id = addLight(OdDbLight::kSpotLight, OdGiShadowParameters::kLinear,
                                     [](OdDbLight* l) { l->setOn(false); });
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(set(id, c.name, c.value, action));
    EXPECT_EQ(action, c.action);
    c.check(open(id));
  }
  OdStringArray values, icons;
  ASSERT_TRUE(source(addLight(OdDbLight::kPointLight))->getPropertyPossibleValues(OD_T("LightInfo/LightType"), values,
                                                                                   icons));
  // Ambient can be set by name, as the table shows, but is not offered as a choice for a point
  // light.
  EXPECT_FALSE(values.contains(OD_T("Ambient")));
}

TEST_F(LightPageTest, RefusedEditsChangeNothing)
{
  const OdDbObjectId id = addLight(OdDbLight::kPointLight);
  // Starts at 1, which is neither 0 nor 12, the results of accepted edits, so any write by a
  // refused edit would show.
  OdPropSource::Action_t action = 1;
  // Three kinds of refusal: an unknown property in the right group, a known property in the wrong
  // group, and a value that is not a number. The intensity must still read 1 at the end.
  EXPECT_FALSE(set(id, "Elsewhere", "1", action));
  EXPECT_FALSE(source(id)->setPropertyValue(OD_T("Other/Name"), OD_T("x"), action));
  EXPECT_FALSE(set(id, "Intensity", "bright", action));
  EXPECT_FALSE(m_console.printed.isEmpty());
  EXPECT_EQ(action, 1);
  EXPECT_DOUBLE_EQ(open(id)->intensity(), 1.0);
}

TEST_F(LightPageTest, ALibraryProfileIsCopiedIntoTheProjectWithItsPreview)
{
  const QString profile = m_library + "/IES/Street/lamp.ies";
  kvn::testing::writeFile(profile, "IESNA:LM-63-2002\n");
  // The preview is found by its name: same folder and base name as the profile, with the extension
  // png.
  kvn::testing::writeFile(m_library + "/IES/Street/lamp.png", "png");
  const OdDbObjectId id = addLight(OdDbLight::kWebLight);
  ASSERT_TRUE(set(id, "IES", profile));
  const QString copy = m_projects.projectPathForKind(5, QString(), true) + "/Street/lamp.ies";
  // The light has to refer to the copy in the project, not to the library. The sub-folder "Street"
  // is kept, so equal file names from different library folders do not collide.
  EXPECT_EQ(open(id)->webFile().toQString(), copy);
  EXPECT_TRUE(QFileInfo(copy).isFile());
  EXPECT_TRUE(QFileInfo(m_projects.projectPathForKind(5, QString(), true) + "/Street/lamp.png").isFile());
  EXPECT_EQ(QFile(copy).permissions() & QFileDevice::ExeOwner, 0);

  // Chosen again: the copy is there already.
  const QStringList before = QDir(QFileInfo(copy).path()).entryList(QDir::Files);
  ASSERT_TRUE(set(id, "IES", profile));
  // An unchanged listing shows that the second choice reused the copy and did not add one under
  // another name.
  EXPECT_EQ(QDir(QFileInfo(copy).path()).entryList(QDir::Files), before);
  EXPECT_EQ(open(id)->webFile().toQString(), copy);

  // Outside the library the file is taken where it is.
  const QString own = m_dir.filePath("own/garden.ies");
  kvn::testing::writeFile(own, "IESNA:LM-63-2002\n");
  // The profile lies in the same temporary folder but not below the library, and that decides: the
  // path is stored as given.
  ASSERT_TRUE(set(id, "IES", own));
  EXPECT_EQ(open(id)->webFile().toQString(), own);
}

TEST_F(LightPageTest, AMissingOrUncopiableProfileKeepsTheOldFile)
{
  const QString old = m_dir.filePath("old.ies");
  const OdDbObjectId id = addLight(OdDbLight::kWebLight, OdGiShadowParameters::kLinear,
                                   [&](OdDbLight* l) { l->setWebFile(OdString::fromQString(old)); });
  const QString missing = m_dir.filePath("nowhere/lamp.ies");
  EXPECT_FALSE(set(id, "IES", missing));
  // A refused edit must not leave an empty folder behind for the profile it could not find.
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("nowhere")));
  EXPECT_EQ(open(id)->webFile().toQString(), old);

  // A file where the sub-folder of the copy would go.
  const QString profile = m_library + "/IES/Blocked/lamp.ies";
  kvn::testing::writeFile(profile, "IESNA:LM-63-2002\n");
  kvn::testing::writeFile(m_projects.projectPathForKind(5, QString(), true) + "/Blocked", "not a folder");
  // Cleared so that the message checked below belongs to the failed copy and not to the missing
  // profile above.
  m_console.printed.clear();
  EXPECT_FALSE(set(id, "IES", profile));
  EXPECT_FALSE(m_console.printed.isEmpty());
  // The path is switched after a successful copy or not at all; otherwise the light would name a
  // file that does not exist.
  EXPECT_EQ(open(id)->webFile().toQString(), old);
}
