// The fountain's property source: the entries it writes, in order, the value
// writes (unchanged values leave the fountain unopened), angles on plain,
// turned and mirrored fountains, both position paths, a foreign object, and
// the palette's factory.
#include "OdDbXmlPropWaterFountain.h"
#include "kvnDbWaterFountain.h"
#include "kvnEngineTestSupport.h"

#include "OdPropServicesImpl.h"

#include "OdDbLine.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

// One element of a written description: its tag and its attributes in order.
struct Entry
{
  QString tag;
  // Kept beside the map because QMap sorts by key, while the check on the Position category needs
  // the order in which attributes were written.
  QStringList names;
  QMap<QString, QString> attributes;
};

// Flattens the text into one list in document order; nesting is not kept. Closing tags are skipped
// because the pattern wants a word character right after the opening bracket, and attribute values
// must stand in double quotes.
std::vector<Entry> entries(const OdString& xml)
{
  std::vector<Entry> out;
  static const QRegularExpression element(QStringLiteral("<(\\w+)((?:\\s+[\\w:]+=\"[^\"]*\")*)\\s*/?>"));
  static const QRegularExpression attribute(QStringLiteral("([\\w:]+)=\"([^\"]*)\""));
  auto it = element.globalMatch(xml.toQString());
  while (it.hasNext())
  {
    const QRegularExpressionMatch m = it.next();
    Entry e;
    e.tag = m.captured(1);
    auto a = attribute.globalMatch(m.captured(2));
    while (a.hasNext())
    {
      const QRegularExpressionMatch am = a.next();
      e.names << am.captured(1);
      e.attributes.insert(am.captured(1), am.captured(2));
    }
    out.push_back(e);
  }
  return out;
}

// Counts the database's notices of objects opened for modification, which lets a test see whether
// a write touched the fountain at all.
class DatabaseOpens : public OdDbDatabaseReactor
{
public:
  int forModify = 0;
  void objectOpenedForModify(const OdDbDatabase*, const OdDbObject*) override { ++forModify; }
};

class FountainPropsTest : public EngineSessionTest
{
protected:
  void SetUp() override
  {
    EngineSessionTest::SetUp();
    // The class is registered only when it has no descriptor yet, and this must happen before
    // createObject is called.
    if (!kvnDbWaterFountain::desc())
      kvnDbWaterFountain::rxInit();
    registerPropServices();
    kvnDbWaterFountainPtr f = kvnDbWaterFountain::createObject();
    id = append(f);
    // The fountain is still open for write after being appended. The pointer goes out of scope at
    // the end of SetUp, which closes the object before a test opens it through the source.
    f->setTransform(OdGeMatrix3d::translation(OdGeVector3d(3, 4, 5)));
    source = OdRxObjectImpl<OdDbXmlPropWaterFountain>::createObject();
    source->setObjectStub(id);
  }
  void TearDown() override
  {
    // Teardown runs against the order of construction: the source goes before the services, and
    // the database before the fountain's class is unregistered, so no object outlives what it
    // depends on.
    source.release();
    unregisterPropServices();
    session.release();
    m_pDb.release();
    kvnDbWaterFountain::rxUninit();
    EngineSessionTest::TearDown();
  }
  // Opens the fountain for read, so checking a result does not add to the count of modifications.
  kvnDbWaterFountainPtr fountain() { return kvnDbWaterFountain::cast(id.safeOpenObject().get()); }
  bool set(const char* path, const char* value)
  {
    // Starts at a value that the expected result can't be confused with: the 0 checked below
    // proves that setPropertyValue assigned the action. A refused path skips that check.
    OdPropSource::Action_t action = 99;
    const bool handled = source->setPropertyValue(OdString(path), OdString(value), action);
    if (handled)
    {
      EXPECT_EQ(action, 0) << path;
    }
    return handled;
  }
  std::vector<Entry> written()
  {
    OdString xml;
    EXPECT_TRUE(source->getPropertyValuesXml(xml));
    return entries(xml);
  }
  // Returns a pointer into the given list, so the list must outlive it. Null means that no element
  // has this Name.
  static const Entry* named(const std::vector<Entry>& all, const char* name)
  {
    for (const Entry& e : all)
      if (e.attributes.value(QStringLiteral("Name")) == QLatin1String(name))
        return &e;
    return nullptr;
  }

  OdDbObjectId id;
  OdSmartPtr<OdDbXmlPropWaterFountain> source;
};

} // namespace

// Compares the full list of names first, which catches missing, extra, repeated or reordered
// entries, and then checks types, labels, values and hints row by row.
TEST_F(FountainPropsTest, EveryEntryIsWrittenOnceInOrderWithItsTypeAndHints)
{
  {
    // The inner block ends the write access before the source opens the same fountain for read.
    kvnDbWaterFountainPtr f = kvnDbWaterFountain::cast(id.safeOpenObject(OdDb::kForWrite).get());
    f->setActive(true);
    // White has all three colour bytes at 255, which the WaterColor row expects as the decimal
    // 16777215.
    f->setWaterColor(0x00FFFFFF);
  }
  const std::vector<Entry> all = written();
  QStringList names;
  // Elements without a Name, or with an empty one, are left out, so the comparison covers the
  // named categories and properties.
  for (const Entry& e : all)
    if (e.attributes.contains(QStringLiteral("Name")) && !e.attributes.value(QStringLiteral("Name")).isEmpty())
      names << e.attributes.value(QStringLiteral("Name"));
  EXPECT_EQ(names, (QStringList{"FountainProperties", "On", "WaterColor", "Lifetime", "SpawnRate", "SpreadWidth",
                                "SpreadStartWidth", "JetPower", "HorizontalAngle", "VerticalAngle", "Position",
                                "PositionX", "PositionY", "PositionZ"}));
  // A null value means that the text is not compared in the loop, and a null max means that the
  // entry must carry no Max attribute.
  struct Row
  {
    const char* name;
    const char* type;
    const char* value;
    const char* visible;
    const char* max;
  } rows[] = {
    {"On", "bool", "true", "Active", nullptr},
    {"WaterColor", "colorref", "16777215", "Water Color", nullptr},
    {"Lifetime", "double", "1", "Lifetime", "15"},
    {"SpawnRate", "double", "7500", "Spawn Rate", "100"},
    {"SpreadWidth", "double", "1", "Spread Width", "100"},
    {"SpreadStartWidth", "double", "0.5", "Spread Start Width", "100"},
    {"JetPower", "double", "1.5", "Jet Power", "100"},
    {"HorizontalAngle", "angle", nullptr, "Horizontal Angle", nullptr},
    {"VerticalAngle", "angle", nullptr, "Vertical Angle", nullptr},
    {"PositionX", "distance", nullptr, "X", nullptr},
    {"PositionZ", "distance", nullptr, "Z", nullptr},
  };
  for (const Row& r : rows)
  {
    SCOPED_TRACE(r.name);
    const Entry* e = named(all, r.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->attributes.value(QStringLiteral("Type")), QLatin1String(r.type));
    EXPECT_EQ(e->attributes.value(QStringLiteral("VisibleName")), QLatin1String(r.visible));
    if (r.value)
    {
      EXPECT_EQ(e->attributes.value(QStringLiteral("Value")), QLatin1String(r.value));
    }
    if (r.max)
    {
      EXPECT_EQ(e->attributes.value(QStringLiteral("Min")), QStringLiteral("0.1"));
      EXPECT_EQ(e->attributes.value(QStringLiteral("Max")), QLatin1String(r.max));
    }
    else
      EXPECT_FALSE(e->attributes.contains(QStringLiteral("Max")));
  }
  const Entry* category = named(all, "FountainProperties");
  ASSERT_NE(category, nullptr);
  EXPECT_EQ(category->attributes.value(QStringLiteral("VisibleName")), QStringLiteral("Fountain Properties"));
  const Entry* position = named(all, "Position");
  ASSERT_NE(position, nullptr);
  // indexOf gives -1 for a missing name. Asking for expandable at 0 or later and for a strictly
  // rising order therefore also proves that all three attributes are present.
  const int expandable = position->names.indexOf(QStringLiteral("expandable"));
  const int visible = position->names.indexOf(QStringLiteral("VisibleName"));
  const int layout = position->names.indexOf(QStringLiteral("layout"));
  EXPECT_TRUE(expandable >= 0 && expandable < visible && visible < layout) << position->names.join(' ').toStdString();
  EXPECT_EQ(position->attributes.value(QStringLiteral("expandable")), QStringLiteral("false"));
  EXPECT_EQ(position->attributes.value(QStringLiteral("layout")), QStringLiteral("horizontal"));
  // Positions and angles through the drawing's units.
  OdDbUnitsFormatter* units = source->formatter();
  ASSERT_NE(units, nullptr);
  // The expected text comes from the source's own formatter, so the test holds for whatever units
  // the drawing uses. The 4.0 is the y coordinate set in SetUp.
  EXPECT_EQ(named(all, "PositionY")->attributes.value(QStringLiteral("Value")), units->formatLinear(4.0).toQString());
  EXPECT_EQ(named(all, "HorizontalAngle")->attributes.value(QStringLiteral("Value")),
            units->formatAngle(0.0).toQString());
  OdStringArray values, icons;
  // The source offers no list of choices, not even for the switch.
  EXPECT_FALSE(source->getPropertyPossibleValues(OD_T("FountainProperties/On"), values, icons));
}

TEST_F(FountainPropsTest, WritesChangeWhatDiffersAndLeaveTheFountainUnopenedOtherwise)
{
  OdStaticRxObject<DatabaseOpens> opens;
  m_pDb->addReactor(&opens);
  // Rows build on one another and can't be reordered: "1" leaves the fountain unopened because
  // "TRUE" has already switched it on, and the later position rows expect the x of 12.5 set by an
  // earlier one.
  struct Row
  {
    const char* path;
    const char* value;
    // False marks a value equal to the current one, or within the tolerance, such as 1.00000000001
    // for a lifetime of 1.0.
    bool opensForWrite;
    // Checks the state after the row, including rows that must change nothing.
    std::function<bool(const kvnDbWaterFountain*)> holds;
  } rows[] = {
    {"Entity/FountainProperties/On", "TRUE", true, [](const kvnDbWaterFountain* f) { return f->active(); }},
    {"FountainProperties/On", "1", false, [](const kvnDbWaterFountain* f) { return f->active(); }},
    {"FountainProperties/On", "yes", true, [](const kvnDbWaterFountain* f) { return !f->active(); }},
    {"FountainProperties/On", "tRuE", true, [](const kvnDbWaterFountain* f) { return f->active(); }},
    {"FountainProperties/Lifetime", "1.00000000001", false,
     [](const kvnDbWaterFountain* f) { return f->lifetime() == 1.0; }},
    {"FountainProperties/Lifetime", "40", true, [](const kvnDbWaterFountain* f) { return f->lifetime() == 40.0; }},
    {"FountainProperties/SpawnRate", "0.01", true,
     [](const kvnDbWaterFountain* f) { return f->spawnRate() == 0.01; }},
    {"FountainProperties/SpreadWidth", "2", true, [](const kvnDbWaterFountain* f) { return f->spreadWidth() == 2; }},
    {"FountainProperties/SpreadStartWidth", "0.5", false,
     [](const kvnDbWaterFountain* f) { return f->spreadStartWidth() == 0.5; }},
    {"FountainProperties/JetPower", "abc", true, [](const kvnDbWaterFountain* f) { return f->jetPower() == 0.0; }},
    {"FountainProperties/WaterColor", "255.9", true,
     [](const kvnDbWaterFountain* f) { return f->waterColor() == 255u; }},
    {"FountainProperties/WaterColor", "-1", true,
     [](const kvnDbWaterFountain* f) { return f->waterColor() == 0xFFFFFFFFu; }},
    {"FountainProperties/WaterColor", "4294967551", true,
     [](const kvnDbWaterFountain* f) { return f->waterColor() == 255u; }},
    {"FountainProperties/PositionX", "12.5", true,
     [](const kvnDbWaterFountain* f) { return f->transform().getCsOrigin() == OdGePoint3d(12.5, 4, 5); }},
    {"FountainProperties/Position/PositionZ", "-2", true,
     [](const kvnDbWaterFountain* f) { return f->transform().getCsOrigin() == OdGePoint3d(12.5, 4, -2); }},
    {"FountainProperties/PositionZ", "7", true,
     [](const kvnDbWaterFountain* f) { return f->transform().getCsOrigin() == OdGePoint3d(12.5, 4, 7); }},
    {"FountainProperties/Position/PositionY", "4", false,
     [](const kvnDbWaterFountain* f) { return f->transform().getCsOrigin() == OdGePoint3d(12.5, 4, 7); }},
  };
  for (const Row& r : rows)
  {
    SCOPED_TRACE(std::string(r.path) + " = " + r.value);
    // The count is compared as greater or not greater, so the test does not depend on how many
    // notices a single write produces.
    const int before = opens.forModify;
    EXPECT_TRUE(set(r.path, r.value));
    EXPECT_EQ(opens.forModify > before, r.opensForWrite);
    EXPECT_TRUE(r.holds(fountain()));
  }
  // Paths without the category, and other names, set nothing.
  const int before = opens.forModify;
  // The first path has a known last part but lacks the category, so it must be refused and not
  // matched by its ending.
  EXPECT_FALSE(set("Entity/General/Lifetime", "3"));
  EXPECT_FALSE(set("Lifetime", "3"));
  EXPECT_FALSE(set("FountainProperties/Colour", "3"));
  EXPECT_FALSE(set("FountainProperties", "3"));
  EXPECT_EQ(opens.forModify, before);
  // The lifetime is still the 40 from the table, so neither refused path ending in Lifetime
  // reached the setter.
  EXPECT_EQ(fountain()->lifetime(), 40.0);
  // The reactor is a local object while the database lives on until TearDown, so it has to be
  // taken off before the test returns.
  m_pDb->removeReactor(&opens);
}

TEST_F(FountainPropsTest, AnglesRebuildThePlacementFromItsPositionScaleAndRotation)
{
  const auto place = [this](const OdGeMatrix3d& m) {
    // The temporary pointer closes the fountain at the end of this statement, so the following
    // write through the source finds it free to open.
    kvnDbWaterFountain::cast(id.safeOpenObject(OdDb::kForWrite).get())->setTransform(m);
  };
  // An unrotated fountain turned by 90 degrees keeps its position and scale.
  place(OdGeMatrix3d::translation(OdGeVector3d(3, 4, 5)) * OdGeMatrix3d::scaling(2.0));
  // The split gives origin (3, 4, 5), scales of 2 and zero angles. Setting the Z turn to 90
  // degrees carries the X axis from (2, 0, 0) to (0, 2, 0) and leaves the Z axis upright.
  EXPECT_TRUE(set("FountainProperties/HorizontalAngle", "90"));
  OdGeMatrix3d m = fountain()->transform();
  EXPECT_TRUE(m.getCsOrigin().isEqualTo(OdGePoint3d(3, 4, 5)));
  EXPECT_TRUE(m.getCsXAxis().isEqualTo(OdGeVector3d(0, 2, 0)));
  EXPECT_TRUE(m.getCsZAxis().isEqualTo(OdGeVector3d(0, 0, 2)));
  EXPECT_NEAR(OdDbXmlPropWaterFountain::horizontalAngle(m), kPi / 2, 1e-12);
  // The vertical angle tilts about the world X axis.
  EXPECT_TRUE(set("FountainProperties/VerticalAngle", "30"));
  // Splits the result again to show that just the X turn changed: 30 degrees is pi / 6, while the
  // earlier quarter turn about Z and the scales of 2 are still there.
  const OdDbXmlPropWaterFountain::Placement p = OdDbXmlPropWaterFountain::split(fountain()->transform());
  EXPECT_NEAR(p.ax, kPi / 6, 1e-12);
  EXPECT_NEAR(p.az, kPi / 2, 1e-12);
  EXPECT_TRUE(p.scales.isEqualTo(OdGeVector3d(2, 2, 2)));
  // A mirrored fountain comes back from positive scales and a pure rotation.
  place(OdGeMatrix3d::translation(OdGeVector3d(1, 1, 0)) *
        OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kYAxis)));
  // Mirroring across the plane normal to Y gives axes (1, 0, 0), (0, -1, 0) and (0, 0, 1). Their
  // lengths are all 1 and the derived angles all 0, so composing with 45 degrees yields a plain
  // rotation.
  EXPECT_TRUE(set("FountainProperties/HorizontalAngle", "45"));
  m = fountain()->transform();
  EXPECT_TRUE(m.getCsOrigin().isEqualTo(OdGePoint3d(1, 1, 0)));
  // The determinant was -1 before the edit. A positive one shows that the placement was rebuilt
  // from lengths and angles and that the reflection was not carried over.
  EXPECT_GT(m.det(), 0.0) << "the mirroring is lost";
  EXPECT_NEAR(OdDbXmlPropWaterFountain::horizontalAngle(m), kPi / 4, 1e-12);
  // Split and composed again, a turned and tilted placement is the same.
  const OdGeMatrix3d turned = OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)) *
                              OdGeMatrix3d::rotation(0.7, OdGeVector3d::kZAxis) *
                              OdGeMatrix3d::rotation(-0.2, OdGeVector3d::kYAxis) *
                              OdGeMatrix3d::rotation(0.4, OdGeVector3d::kXAxis) *
                              OdGeMatrix3d::scaling(OdGeScale3d(1, 2, 3));
  // The factors stand in the same order as in compose, and the scales differ per axis, so a
  // swapped angle, axis or scale would show up as a different matrix.
  EXPECT_TRUE(OdDbXmlPropWaterFountain::compose(OdDbXmlPropWaterFountain::split(turned)).isEqualTo(turned));
  // Straight up the split takes the roll about X.
  const OdGeMatrix3d up = OdGeMatrix3d::rotation(-kPi / 2, OdGeVector3d::kYAxis);
  // Turning by -90 degrees about Y points the X axis along +Z. The cosine of the Y angle is then
  // practically 0, which takes split into its special branch with az = 0; the composed matrix must
  // still agree.
  EXPECT_TRUE(OdDbXmlPropWaterFountain::compose(OdDbXmlPropWaterFountain::split(up)).isEqualTo(up));
}

TEST_F(FountainPropsTest, AnotherClassRaisesTheClassErrorAndTheFactoryServesTheFountainsName)
{
  OdDbLinePtr line = OdDbLine::createObject();
  const OdDbObjectId lineId = append(line);
  // Closes the line before the source opens it through its id.
  line.release();
  OdSmartPtr<OdDbXmlPropWaterFountain> foreign = OdRxObjectImpl<OdDbXmlPropWaterFountain>::createObject();
  foreign->setObjectStub(lineId);
  OdString xml;
  // A bound object of another class must raise an error on reading as well as on writing, unlike
  // the unbound source below, which answers false.
  EXPECT_THROW(foreign->getPropertyValuesXml(xml), OdError_NotThatKindOfClass);
  OdPropSource::Action_t action = 0;
  EXPECT_THROW(foreign->setPropertyValue(OD_T("FountainProperties/On"), OD_T("true"), action),
               OdError_NotThatKindOfClass);
  // Nothing bound: nothing written, nothing set.
  OdSmartPtr<OdDbXmlPropWaterFountain> unbound = OdRxObjectImpl<OdDbXmlPropWaterFountain>::createObject();
  EXPECT_FALSE(unbound->getPropertyValuesXml(xml));
  EXPECT_FALSE(unbound->setPropertyValue(OD_T("FountainProperties/On"), OD_T("true"), action));

  // Shows that the services know no source for this name beforehand, so the one found later comes
  // from the registration.
  EXPECT_TRUE(propServices()->createSources(id, OD_T("kvnDbWaterFountain")).empty());
  kvnDbWaterFountain::registerPropertySources();
  // Registers a second time on purpose: the size of 1 below requires that a repeated registration
  // adds no second source.
  kvnDbWaterFountain::registerPropertySources();
  std::vector<OdPropBasePtr> sources = propServices()->createSources(id, OD_T("kvnDbWaterFountain"));
  ASSERT_EQ(sources.size(), 1u) << "listed once";
  EXPECT_NE(dynamic_cast<OdDbXmlPropWaterFountain*>(sources.front().get()), nullptr);
  // Writing the values succeeds only for a bound source, so this proves that the services attached
  // the fountain's id to what the factory made.
  EXPECT_TRUE(sources.front()->getPropertyValuesXml(xml));
  kvnDbWaterFountain::unregisterPropertySources();
  // A single call to unregister is enough, although registration ran twice.
  EXPECT_TRUE(propServices()->createSources(id, OD_T("kvnDbWaterFountain")).empty());
}
