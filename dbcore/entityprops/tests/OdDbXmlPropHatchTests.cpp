#include "OdDbXmlPropHatch.h"
#include "kvnPropPageFixture.h"
#include "kvnColorUtils.h"

#include "OdDbServicesTestUtils.h"
#include "OdPropServicesImpl.h"
#include "kvnPropPageTesting.h"
#include "kvnFakeConsole.h"
#include "kvnHatchPropHelpers.h"
#include "kvnHatchPatternIconsTesting.h"
#include "kvnRecordingFiler.h"
#include "kvnTestApplication.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHatch.h"
#include "OdDbTaggedFiler.h"

#include <QDomDocument>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using kvn::utils::color::aciColor;

class HatchPageTest : public kvnPropPageTest
{
protected:
  void registerSources() override { ExDbHatchProperties::registerEntityPropertiesSource(); }
  void unregisterSources() override
  {
    OdHatchPatternManager::instance().clear();
    ExDbHatchProperties::unregisterEntityPropertiesSource();
  }
  void SetUp() override
  {
    kvnPropPageTest::SetUp();
    m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
    m_console.current = m_pDb;
    registerConsole();
  }
  void TearDown() override
  {
    unregisterConsole();
    kvnPropPageTest::TearDown();
  }

  // A 2000 x 1000 rectangle.
  OdDbObjectId addHatch(bool gradient, int colours = 2)
  {
    OdDbHatchPtr hatch = OdDbHatch::createObject();
    hatch->setDatabaseDefaults(m_pDb);
    OdGePoint2dArray loop;
    for (const OdGePoint2d& p : {OdGePoint2d(0, 0), OdGePoint2d(2000, 0), OdGePoint2d(2000, 1000), OdGePoint2d(0, 1000)})
      loop.append(p);
    hatch->appendLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, loop, OdGeDoubleArray());
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(hatch);
    if (gradient)
    {
      hatch->setHatchObjectType(OdDbHatch::kGradientObject);
      hatch->setGradient(OdDbHatch::kPreDefinedGradient, OD_T("LINEAR"));
      OdCmColor c[2] = {aciColor(1), aciColor(2)};
      const double v[2] = {0.0, 1.0};
      hatch->setGradientColors(unsigned(colours), c, v);
    }
    else
      hatch->setPattern(OdDbHatch::kPreDefined, OD_T("ANSI31"));
    return id;
  }

  OdPropBasePtr source(const OdDbObjectId& id)
  {
    std::vector<OdPropBasePtr> sources = propServices()->createSources(id, OD_T("OdDbHatch"));
    EXPECT_EQ(sources.size(), 1u);
    return sources.empty() ? OdPropBasePtr() : sources.front();
  }

  QDomDocument page(const OdDbObjectId& id) { return describedPage(source(id).get()); }
  static QStringList names(const QDomDocument& doc) { return propertyNames(doc); }
  static QDomElement find(const QDomDocument& doc, const QString& name) { return findProperty(doc, name); }

  bool set(const OdDbObjectId& id, const char* path, const OdString& value, OdPropSource::Action_t& action)
  {
    return source(id)->setPropertyValue(OdString(path), value, action);
  }

  OdDbHatchPtr open(const OdDbObjectId& id) { return id.safeOpenObject(); }

  // Every field the hatch's record holds, its ids too.
  std::vector<kvnFiledField> filed(const OdDbObjectId& id)
  {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    open(id)->dwgOutFields(filer);
    return kvnFiledFields(*filer, 0, true);
  }
};

} // namespace

TEST_F(HatchPageTest, PatternAndGradientHatchesPublishTheirFifteenRows)
{
  const QDomDocument pattern = page(addHatch(false));
  EXPECT_EQ(names(pattern), QString("Area Elevation Normal OriginX OriginY Associative HatchStyle HatchType PatternType "
                                    "PatternName PatternAngle PatternScaling PatternSpacing PatternDoubled HatchBgColor")
                              .split(' '));
  EXPECT_EQ(find(pattern, "PatternScaling").attribute("Value"), QString("1.0"));
  EXPECT_EQ(find(pattern, "Normal").attribute("Value"), QString("[0.0 0.0 1.0]"));
  EXPECT_EQ(find(pattern, "Normal").attribute("Enabled"), QString("false"));
  EXPECT_EQ(find(pattern, "OriginX").attribute("VisibleName"), QString("Origin X"));
  EXPECT_EQ(find(pattern, "HatchBgColor").attribute("allow_null"), QString("true"));

  const QDomDocument gradient = page(addHatch(true));
  EXPECT_EQ(names(gradient), QString("Area Elevation Normal OriginX OriginY Associative HatchStyle HatchType GradientType "
                                     "GradientName GradientAngle GradientShift GradientColor0 GradientColor1 HatchBgColor")
                               .split(' '));
  EXPECT_EQ(find(gradient, "GradientColor1").attribute("VisibleName"), QString("Color  2"));
  EXPECT_EQ(find(gradient, "GradientColor0").attribute("Value"), QString("red"));
}

TEST_F(HatchPageTest, AOneColourGradientIsShownWithASecondColourAndKeptAsItIs)
{
  const OdDbObjectId id = addHatch(true, 1);
  const std::vector<kvnFiledField> before = filed(id);
  const QDomDocument doc = page(id);
  EXPECT_EQ(find(doc, "GradientColor1").attribute("Value"), QString("yellow"));
  EXPECT_TRUE(filed(id) == before);
  unsigned count = 0;
  OdCmColorArray colors;
  OdGeDoubleArray values;
  open(id)->getGradientColors(count, colors, values);
  EXPECT_EQ(colors.size(), 1u);
}

// Patterns the drawing's manager does not list, as the hatch command and
// other programs' files give them: shown under their own name, first among
// the choices, and kept with their definition lines, also through an edit of
// another row.
TEST_F(HatchPageTest, APatternTheDrawingDoesNotListIsShownAndKeptWithItsLines)
{
  struct Case
  {
    const char* what;
    OdDbHatch::HatchPatternType type;
    const char* name;
    int lines;
    bool listed;
  } cases[] = {
    {"the hatch command's default", OdDbHatch::kPreDefined, "BRSTONE", 0, false},
    {"another program's predefined pattern", OdDbHatch::kPreDefined, "AR-SAND", 2, false},
    {"a predefined name with lines of its own", OdDbHatch::kPreDefined, "GRAVEL", 1, false},
    {"a name in other letters", OdDbHatch::kPreDefined, "ansi31", 1, false},
    {"a custom pattern of a file", OdDbHatch::kCustomDefined, "STONES", 3, false},
    {"a listed pattern", OdDbHatch::kPreDefined, "NET", 2, true},
  };
  kvnInitHatchPatternIcons();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const OdDbObjectId id = addHatch(false);
    OdHatchPattern lines;
    for (int i = 0; i < c.lines; ++i)
    {
      OdHatchPatternLine line;
      line.m_dLineAngle = 0.3 * i;
      line.m_basePoint.set(0.1 * i, 0.0);
      line.m_patternOffset.set(0.0, 0.7 + i);
      line.m_dashes.append(0.2);
      line.m_dashes.append(-0.1);
      lines.append(line);
    }
    {
      OdDbHatchPtr hatch = id.safeOpenObject(OdDb::kForWrite);
      hatch->setPattern(c.type, OdString(c.name), lines);
      hatch->setPatternAngle(0.25);
    }
    const std::vector<kvnFiledField> before = filed(id);
    EXPECT_EQ(find(page(id), "PatternName").attribute("Value"), QString(c.name));
    EXPECT_TRUE(filed(id) == before) << "reading the page wrote the hatch";

    OdStringArray values, icons;
    ASSERT_TRUE(source(id)->getPropertyPossibleValues(OD_T("HatchProperties/PatternName"), values, icons));
    OdArray<OdString>::size_type at = 0;
    ASSERT_TRUE(values.find(OdString(c.name), at));
    const unsigned more = c.type == OdDbHatch::kCustomDefined ? 1u : 0u;
    EXPECT_EQ(values.size(), hatchPatternNames(m_pDb, c.type).size() + more + (c.listed ? 0u : 1u));
    EXPECT_TRUE(c.listed || at == 0);
    EXPECT_EQ(icons[at], patternIconName(OdString(c.name)));

    OdPropSource::Action_t action = 0;
    ASSERT_TRUE(set(id, "HatchProperties/PatternScaling", OD_T("2"), action));
    const OdDbHatchPtr hatch = open(id);
    EXPECT_EQ(hatch->patternName(), OdString(c.name));
    EXPECT_EQ(hatch->patternType(), c.type);
    EXPECT_DOUBLE_EQ(hatch->patternScale(), 2.0);
    const OdHatchPattern kept = hatch->pattern();
    ASSERT_EQ(kept.size(), lines.size());
    for (unsigned i = 0; i < kept.size(); ++i)
    {
      EXPECT_EQ(kept[i].m_patternOffset, lines[i].m_patternOffset) << i;
      EXPECT_EQ(kept[i].m_dashes, lines[i].m_dashes) << i;
    }
  }
}

TEST_F(HatchPageTest, TheAreaIsShownInSquareMetresOrSquareFeetByDrawingUnit)
{
  struct Case
  {
    OdDb::UnitsValue unit;
    double scale;  // of the 2000 x 1000 rectangle
    double shown;
    const char* suffix;
  } cases[] = {{OdDb::kUnitsMillimeters, 1.0, 2.0, "m²"}, {OdDb::kUnitsInches, 0.006, 0.5, "ft²"}};
  for (const Case& c : cases)
  {
    m_pDb->setINSUNITS(c.unit);
    const OdDbObjectId id = addHatch(false);
    OdDbHatchPtr(id.safeOpenObject(OdDb::kForWrite))->transformBy(OdGeMatrix3d::scaling(c.scale));
    OdPropBasePtr s = source(id);
    OdString xml;
    ASSERT_TRUE(s->getPropertyValuesXml(xml));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(wrapDescription(xml).toQString()));
    EXPECT_EQ(find(doc, "Area").attribute("Value"),
              OdPropContext::valueToString(s.get(), OdVariant(c.shown), OD_T("distance")).toQString());
    EXPECT_EQ(find(doc, "Area").attribute("suffix"), QString::fromUtf8(c.suffix));
    EXPECT_EQ(find(doc, "Area").attribute("Enabled"), QString("false"));
  }
}

TEST_F(HatchPageTest, ChoicesOfTheCombos)
{
  kvnInitHatchPatternIcons();
  const OdDbObjectId id = addHatch(false);
  OdStringArray values, icons;
  ASSERT_TRUE(source(id)->getPropertyPossibleValues(OD_T("HatchProperties/PatternName"), values, icons));
  EXPECT_TRUE(values.contains(OD_T("ANSI31")));
  EXPECT_FALSE(values.contains(morePatternsText()));
  ASSERT_FALSE(icons.isEmpty());
  EXPECT_TRUE(icons.last().isEmpty());
  // Each name beside its own picture.
  ASSERT_EQ(icons.size(), values.size() + 1);
  for (unsigned i = 0; i < values.size(); ++i)
    EXPECT_EQ(icons[i], patternIconName(values[i]));
  OdArray<OdString>::size_type at = 0;
  ASSERT_TRUE(values.find(OD_T("ANSI31"), at));
  EXPECT_EQ(icons[at], OdString(OD_T(":/HatchPatternIcons/ANSI31.jpg")));

  OdPropSource::Action_t action = 0;
  ASSERT_TRUE(set(id, "HatchProperties/PatternType", OD_T("Custom"), action));
  values.clear();
  icons.clear();
  ASSERT_TRUE(source(id)->getPropertyPossibleValues(OD_T("HatchProperties/PatternName"), values, icons));
  EXPECT_EQ(values.last(), morePatternsText());
  EXPECT_TRUE(icons.last().isEmpty());

  values.clear();
  ASSERT_TRUE(source(id)->getPropertyPossibleValues(OD_T("HatchProperties/GradientColor3"), values, icons));
  EXPECT_EQ(values.size(), 11u);
  values.clear();
  ASSERT_TRUE(source(id)->getPropertyPossibleValues(OD_T("HatchProperties/PatternType"), values, icons));
  EXPECT_EQ(values.size(), 2u);
  EXPECT_FALSE(source(id)->getPropertyPossibleValues(OD_T("Geometry/PatternName"), values, icons));
  EXPECT_FALSE(source(id)->getPropertyPossibleValues(OD_T("HatchProperties/Elevation"), values, icons));
}

TEST_F(HatchPageTest, EditsChangeTheHatchInOneStep)
{
  struct Case
  {
    const char* name;
    bool gradient;
    const char* path;
    const char* value;
    bool handled;
    std::function<void(const OdDbHatch*)> check;
  };
  auto gradientColors = [](const OdDbHatch* h, OdCmColorArray& colors, OdGeDoubleArray& values) {
    unsigned count = 0;
    h->getGradientColors(count, colors, values);
  };
  const Case cases[] = {
    {"elevation in the page", false, "HatchProperties/Elevation", "12.5", true,
     [](const OdDbHatch* h) { EXPECT_DOUBLE_EQ(h->elevation(), 12.5); }},
    {"elevation under Geometry", false, "Geometry/Elevation", "3", true,
     [](const OdDbHatch* h) { EXPECT_DOUBLE_EQ(h->elevation(), 3.0); }},
    {"origin under Geometry is not the page's", false, "Geometry/OriginX", "5", false,
     [](const OdDbHatch* h) { EXPECT_DOUBLE_EQ(h->originPoint().x, 0.0); }},
    {"origin", false, "HatchProperties/OriginY", "7", true,
     [](const OdDbHatch* h) { EXPECT_EQ(h->originPoint(), OdGePoint2d(0, 7)); }},
    {"associative takes only true", false, "HatchProperties/Associative", "True", true,
     [](const OdDbHatch* h) { EXPECT_FALSE(h->associative()); }},
    {"predefined to custom", false, "HatchProperties/PatternType", "Custom", true,
     [](const OdDbHatch* h) {
       EXPECT_EQ(h->patternType(), OdDbHatch::kCustomDefined);
       EXPECT_EQ(h->patternName(), OdString(OD_T("CM_TRIANGLES")));
     }},
    {"user defined", false, "HatchProperties/PatternType", "User Defined", true,
     [](const OdDbHatch* h) {
       EXPECT_EQ(h->patternType(), OdDbHatch::kUserDefined);
       EXPECT_EQ(h->patternName(), OdString(OD_T("_USER")));
     }},
    {"pattern name", false, "HatchProperties/PatternName", "NET", true,
     [](const OdDbHatch* h) { EXPECT_EQ(h->patternName(), OdString(OD_T("NET"))); }},
    {"pattern scale", false, "HatchProperties/PatternScaling", "2.5", true,
     [](const OdDbHatch* h) { EXPECT_DOUBLE_EQ(h->patternScale(), 2.5); }},
    {"pattern angle in degrees", false, "HatchProperties/PatternAngle", "90", true,
     [](const OdDbHatch* h) { EXPECT_NEAR(h->patternAngle(), M_PI / 2, 1e-12); }},
    {"gradient colour as RGB", true, "HatchProperties/GradientColor1", "10,20,30", true,
     [=](const OdDbHatch* h) {
       OdCmColorArray colors;
       OdGeDoubleArray values;
       gradientColors(h, colors, values);
       EXPECT_EQ(colors[1].red(), 10);
       EXPECT_EQ(colors[1].blue(), 30);
     }},
    {"gradient position", true, "HatchProperties/GradientValue0", "0.25", true,
     [=](const OdDbHatch* h) {
       OdCmColorArray colors;
       OdGeDoubleArray values;
       gradientColors(h, colors, values);
       EXPECT_DOUBLE_EQ(values[0], 0.25);
     }},
    {"added colour", true, "HatchProperties/AddColor", "", true,
     [=](const OdDbHatch* h) {
       OdCmColorArray colors;
       OdGeDoubleArray values;
       gradientColors(h, colors, values);
       ASSERT_EQ(colors.size(), 3u);
       EXPECT_EQ(colors[2].colorIndex(), 3);
       EXPECT_DOUBLE_EQ(values[2], 1.0);
     }},
    {"gradient name", true, "HatchProperties/GradientName", "CYLINDER", true,
     [](const OdDbHatch* h) { EXPECT_EQ(h->gradientName(), OdString(OD_T("CYLINDER"))); }},
    {"to a pattern", true, "HatchProperties/HatchType", "Pattern", true,
     [](const OdDbHatch* h) { EXPECT_EQ(h->hatchObjectType(), OdDbHatch::kHatchObject); }},
    {"background colour", false, "HatchProperties/HatchBgColor", "blue", true,
     [](const OdDbHatch* h) { EXPECT_EQ(h->backgroundColor().colorIndex(), 5); }},
    {"a name of no row", false, "HatchProperties/Nothing", "1", false,
     [](const OdDbHatch* h) { EXPECT_EQ(h->patternName(), OdString(OD_T("ANSI31"))); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = addHatch(c.gradient);
    OdPropSource::Action_t action = 1;
    EXPECT_EQ(set(id, c.path, OdString(c.value), action), c.handled);
    EXPECT_EQ(action, c.handled ? 12 : 1);
    c.check(open(id));
  }
}

TEST_F(HatchPageTest, ACustomPatternTurnsBackToTheFirstPredefinedName)
{
  const OdDbObjectId id = addHatch(false);
  OdPropSource::Action_t action = 0;
  ASSERT_TRUE(set(id, "HatchProperties/PatternType", OD_T("Custom"), action));
  ASSERT_TRUE(set(id, "HatchProperties/PatternType", OD_T("Predefined"), action));
  const OdDbHatchPtr hatch = open(id);
  EXPECT_EQ(hatch->patternType(), OdDbHatch::kPreDefined);
  EXPECT_EQ(hatch->patternName(), hatchPatternNames(m_pDb, OdDbHatch::kPreDefined).first());
}

TEST_F(HatchPageTest, RefusedEditsLeaveTheHatchAndSaySo)
{
  struct Case
  {
    bool gradient;
    const char* path;
    const char* value;
  } cases[] = {
    {true, "HatchProperties/GradientColor0", "no colour"}, {false, "HatchProperties/HatchBgColor", "1,2"},
    {false, "HatchProperties/PatternName", ""},            {false, "HatchProperties/Elevation", "high"},
    {false, "HatchProperties/PatternScaling", "x"},        {true, "HatchProperties/GradientAngle", "steep"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    const OdDbObjectId id = addHatch(c.gradient);
    m_console.printed.clear();
    OdPropSource::Action_t action = 1;
    EXPECT_FALSE(set(id, c.path, OdString(c.value), action));
    EXPECT_EQ(action, 1);
    EXPECT_FALSE(m_console.printed.isEmpty());
    const OdDbHatchPtr hatch = open(id);
    EXPECT_DOUBLE_EQ(hatch->elevation(), 0.0);
    EXPECT_DOUBLE_EQ(hatch->patternScale(), 1.0);
    if (!c.gradient)
    {
      EXPECT_EQ(hatch->patternName(), OdString(OD_T("ANSI31")));
    }
  }
}

TEST_F(HatchPageTest, AGradientIndexBeyondTheColoursRaisesAndChangesNothing)
{
  const OdDbObjectId id = addHatch(true);
  OdPropSource::Action_t action = 0;
  EXPECT_THROW(set(id, "HatchProperties/GradientColor5", OD_T("green"), action), OdError_InvalidIndex);
  EXPECT_THROW(set(id, "HatchProperties/GradientValue2", OD_T("0.5"), action), OdError_InvalidIndex);
  unsigned count = 0;
  OdCmColorArray colors;
  OdGeDoubleArray values;
  open(id)->getGradientColors(count, colors, values);
  EXPECT_EQ(colors.size(), 2u);
  EXPECT_EQ(action, 0);
}

TEST_F(HatchPageTest, MorePatternsRunsThePatternImport)
{
  const OdDbObjectId id = addHatch(false);
  OdPropSource::Action_t action = 0;
  ASSERT_TRUE(set(id, "HatchProperties/PatternType", OD_T("Custom"), action));
  kvnFindService<IkvnAppSettings>()->settings().setValue("LastImportedPattern", QString());
  action = 0;
  EXPECT_TRUE(set(id, "HatchProperties/PatternName", morePatternsText(), action));
  EXPECT_EQ(m_console.last.text, QString("patternsload"));
  EXPECT_EQ(action, 12);
  EXPECT_EQ(open(id)->patternName(), OdString(OD_T("CM_TRIANGLES")));

  OdHatchPattern lines;
  OdHatchPatternLine line;
  line.m_patternOffset.set(0.0, 2.0);
  lines.append(line);
  m_pDb->appServices()->patternManager()->appendPattern(OdDbHatch::kCustomDefined, OD_T("GRAVEL"),
                                                         m_pDb->getMEASUREMENT(), lines);
  kvnFindService<IkvnAppSettings>()->settings().setValue("LastImportedPattern", QString("GRAVEL"));
  EXPECT_TRUE(set(id, "HatchProperties/PatternName", morePatternsText(), action));
  EXPECT_EQ(open(id)->patternName(), OdString(OD_T("GRAVEL")));
  kvnFindService<IkvnAppSettings>()->settings().remove("LastImportedPattern");
}
