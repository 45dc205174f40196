/*
 * Checks the helpers that turn hatch settings into texts and back, list pattern names with their
 * pictures, and complete a hatch so that it can be shown. Colours are checked from tables of
 * cases, one for each direction. The pattern tests pass a null database to get the built-in lists
 * and the fixture's drawing to get those of its pattern manager. The names from hatchPatternNames
 * are then fed to hatchPatternIcons, whose pictures are opened and compared.
 */
#include "kvnHatchPropHelpers.h"
#include "kvnHatchPatternIconsTesting.h"
#include "kvnColorUtils.h"
#include "kvnMetricDrawingTest.h"

#include "OdDbServicesTestUtils.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

#include <memory>

namespace {

OdCmColor methodColor(OdCmEntityColor::ColorMethod method)
{
  OdCmColor c;
  c.setColorMethod(method);
  return c;
}

using kvn::utils::color::aciColor;

class HatchHelpersTest : public kvnMetricDrawingTest
{
protected:
};

} // namespace

TEST_F(HatchHelpersTest, ColourTexts)
{
  OdCmColor rgb;
  rgb.setRGB(10, 20, 30);
  struct Case
  {
    OdCmColor color;
    const OdChar* text;
  };
  // Index 3 has a colour name and is shown by it, while 200 has none and is shown as its number. A
  // method without a text of its own, here kByPen, falls back to "Custom...".
  const Case cases[] = {
    {methodColor(OdCmEntityColor::kByLayer), OD_T("ByLayer")},
    {methodColor(OdCmEntityColor::kByBlock), OD_T("ByBlock")},
    {methodColor(OdCmEntityColor::kForeground), OD_T("Foreground")},
    {methodColor(OdCmEntityColor::kNone), OD_T("None")},
    {aciColor(3), OD_T("green")},
    {aciColor(200), OD_T("200")},
    {rgb, OD_T("10,20,30")},
    {methodColor(OdCmEntityColor::kByPen), OD_T("Custom...")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hatchColorText(c.color), OdString(c.text)) << OdString(c.text).toQString().toStdString();
}

TEST_F(HatchHelpersTest, ColoursFromTexts)
{
  struct Case
  {
    const char* text;
    bool ok;
    OdCmEntityColor::ColorMethod method;
    // -1 means the index is not compared.
    int index;
  };
  // Two components are too few, but a component over 255 is still accepted. "7" and "white" must
  // give the same indexed colour. "Custom..." is offered as a choice, yet names no colour and is
  // refused.
  const Case cases[] = {
    {"10,20,300", true, OdCmEntityColor::kByColor, -1},
    {"10,20", false, OdCmEntityColor::kNone, -1},
    {"7", true, OdCmEntityColor::kByACI, 7},
    {"white", true, OdCmEntityColor::kByACI, 7},
    {"ByBlock", true, OdCmEntityColor::kByBlock, -1},
    {"Custom...", false, OdCmEntityColor::kNone, -1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    // Starts as the opposite of what is expected, so a call that never writes the flag fails.
    bool ok = !c.ok;
    const OdCmColor color = hatchColorFromText(QString::fromLatin1(c.text), &ok);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(color.colorMethod(), c.method);
    if (c.index >= 0)
    {
      EXPECT_EQ(color.colorIndex(), c.index);
    }
  }
  bool ok = true;
  hatchColorFromText(QStringLiteral("*VARIES*"), &ok);
  EXPECT_FALSE(ok);
  // The flag is optional: with an empty text and no flag to write, the call only has to return.
  hatchColorFromText(QString(), nullptr);
  OdCmColor wide = hatchColorFromText(QStringLiteral("10,20,300"), &ok);
  // Only the low byte is kept, 300 - 256 = 44; the value is not clamped to 255.
  EXPECT_EQ(wide.blue(), 300 & 0xFF);
  OdStringArray choices;
  ASSERT_TRUE(hatchColorChoices(false, choices));
  const OdChar* expected[] = {OD_T("ByLayer"), OD_T("ByBlock"), OD_T("red"), OD_T("yellow"), OD_T("green"),
                              OD_T("cyan"), OD_T("blue"), OD_T("magenta"), OD_T("white"), OD_T("None"),
                              OD_T("Custom...")};
  // An ASSERT, since the loop below indexes eleven entries.
  ASSERT_EQ(choices.size(), 11u);
  for (unsigned i = 0; i < 11; ++i)
    EXPECT_EQ(choices[i], OdString(expected[i]));
}

TEST_F(HatchHelpersTest, EnumerationNamesBothWays)
{
  EXPECT_EQ(hatchStyleName(1), OdString(OD_T("Outer")));
  EXPECT_EQ(hatchTypeName(1), OdString(OD_T("Gradient")));
  EXPECT_EQ(patternTypeName(2), OdString(OD_T("Custom")));
  EXPECT_EQ(gradientTypeName(1), OdString(OD_T("Custom Gradient")));
  // The styles end at 2; a number past them gives an empty name.
  EXPECT_TRUE(hatchStyleName(3).isEmpty());
  EXPECT_EQ(hatchStyleFromName(OD_T("Ignore")), 2);
  EXPECT_EQ(patternTypeFromName(OD_T("User Defined")), 0);
  // A text that names nothing: predefined for the pattern type, 0 for the others.
  EXPECT_EQ(patternTypeFromName(OD_T("nonsense")), 1);
  EXPECT_EQ(hatchStyleFromName(OD_T("nonsense")), 0);
  EXPECT_EQ(hatchTypeFromName(OD_T("nonsense")), 0);
  EXPECT_EQ(gradientTypeFromName(OD_T("nonsense")), 0);
  EXPECT_EQ(textToHatchStyle(hatchStyleToText(1)), 1);
}

TEST_F(HatchHelpersTest, PatternListsByType)
{
  const OdStringArray user = hatchPatternNames(OdDbDatabasePtr(), OdDbHatch::kUserDefined);
  ASSERT_EQ(user.size(), 1u);
  EXPECT_EQ(user[0], OdString(OD_T("_USER")));
  // The count together with the first, a middle and the last name pins the order of the list, so
  // an entry added, dropped or moved is noticed.
  const OdStringArray builtIn = hatchPatternNames(OdDbDatabasePtr(), OdDbHatch::kPreDefined);
  ASSERT_EQ(builtIn.size(), 67u);
  EXPECT_EQ(builtIn[0], OdString(OD_T("ANSI31")));
  EXPECT_EQ(builtIn[21], OdString(OD_T("ACAD_ISO010W100")));
  EXPECT_EQ(builtIn[66], OdString(OD_T("ZIGZAG")));
  EXPECT_TRUE(hatchPatternNames(OdDbDatabasePtr(), OdDbHatch::kCustomDefined).isEmpty());
  // With the drawing's manager: its predefined names, and the built-in custom pattern once.
  const OdStringArray managed = hatchPatternNames(m_pDb, OdDbHatch::kPreDefined);
  EXPECT_TRUE(managed.contains(OdString(OD_T("ANSI31"))));
  const OdStringArray custom = hatchPatternNames(m_pDb, OdDbHatch::kCustomDefined);
  EXPECT_TRUE(custom.contains(OdString(OD_T("CM_TRIANGLES"))));
  // Asking again must not make the list grow, as it would if each call added the built-in pattern
  // once more.
  EXPECT_EQ(hatchPatternNames(m_pDb, OdDbHatch::kCustomDefined).size(), custom.size());
}

TEST_F(HatchHelpersTest, PatternNamesComeWithTheirPictures)
{
  // Has to run before pictures are looked up: resources linked in from a static library are not
  // registered by themselves.
  kvnInitHatchPatternIcons();
  // The built-in names have pictures but the six ISO names spelled with a 0
  // before their number; the built-in custom pattern has none.
  const OdStringArray builtIn = hatchPatternNames(OdDbDatabasePtr(), OdDbHatch::kPreDefined);
  OdStringArray icons;
  hatchPatternIcons(OdDbHatch::kPreDefined, builtIn, icons);
  // 67 names less the 6 without a picture. Names without one are left out, not given an empty
  // entry, so a position in icons does not match the same position in builtIn.
  EXPECT_EQ(icons.size(), 61u);
  EXPECT_EQ(icons[0], OdString(OD_T(":/HatchPatternIcons/ANSI31.jpg")));
  EXPECT_TRUE(patternIconName(OD_T("ACAD_ISO010W100")).isEmpty());
  EXPECT_TRUE(patternIconName(OD_T("CM_TRIANGLES")).isEmpty());
  // Names beyond the built-in list, from the other pattern families.
  for (const OdChar* name : {OD_T("ISO15W100"), OD_T("GOST_WOOD"), OD_T("JIS_STN_2.5"), OD_T("AR-B816C"), OD_T("CROSS")})
    EXPECT_FALSE(patternIconName(name).isEmpty()) << OdString(name).toQString().toStdString();
  // Each picture is a small tile with ink and paper; different patterns look different.
  QSet<QByteArray> looks;
  for (const OdString& path : icons)
  {
    const QImage picture(path.toQString());
    ASSERT_FALSE(picture.isNull()) << path.toQString().toStdString();
    EXPECT_EQ(picture.size(), QSize(32, 32));
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    int dark = 0;
    // Counts pixels darker than the middle grey as ink.
    for (int y = 0; y < grey.height(); ++y)
      for (int x = 0; x < grey.width(); ++x)
        dark += qGray(grey.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 0) << path.toQString().toStdString();
    if (path != OdString(OD_T(":/HatchPatternIcons/SOLID.jpg")))
    {
      // At most 767 of the 1024 pixels may be ink, so a tile that is nearly all black fails. SOLID
      // is exempt because a solid fill may be all ink.
      EXPECT_LT(dark, 32 * 32 * 3 / 4) << path.toQString().toStdString();
    }
    // The pixels themselves serve as the key. At 32 pixels of one byte each a line needs no
    // padding, so no stray bytes can make equal pictures differ. QByteArray copies them, so the
    // key outlives the image.
    looks.insert(QByteArray(reinterpret_cast<const char*>(grey.constBits()), int(grey.sizeInBytes())));
  }
  // Leaves room for a few patterns that look alike at this size.
  EXPECT_GT(looks.size(), 50);
  // A name asked again is answered from the cache, with the same path.
  OdStringArray again;
  hatchPatternIcons(OdDbHatch::kPreDefined, builtIn, again);
  EXPECT_EQ(again, icons);
}

TEST_F(HatchHelpersTest, NormalisedHatchesCanBeShown)
{
  OdDbHatchPtr gradient = OdDbHatch::createObject();
  gradient->setDatabaseDefaults(m_pDb, false);
  gradient->setHatchObjectType(OdDbHatch::kGradientObject);
  const OdCmColor first = aciColor(5);
  const double at = 0.25;
  // One colour at 0.25 is the incomplete case: normalizeHatch must keep it as it is, add a second
  // colour of index 2 at 1.0, and fill in the gradient name that was not set here.
  gradient->setGradientColors(1, &first, &at);
  normalizeHatch(gradient);
  unsigned int count = 0;
  OdCmColorArray colors;
  OdGeDoubleArray values;
  gradient->getGradientColors(count, colors, values);
  ASSERT_EQ(colors.size(), 2u);
  EXPECT_EQ(colors[0], first);
  EXPECT_DOUBLE_EQ(values[0], 0.25);
  EXPECT_EQ(colors[1].colorIndex(), 2);
  EXPECT_DOUBLE_EQ(values[1], 1.0);
  EXPECT_FALSE(gradient->gradientName().isEmpty());

  OdDbHatchPtr pattern = OdDbHatch::createObject();
  pattern->setDatabaseDefaults(m_pDb, false);
  pattern->setHatchObjectType(OdDbHatch::kHatchObject);
  pattern->setPattern(OdDbHatch::kPreDefined, OD_T("ANSI31"));
  // A pattern that can already be found must come through unchanged, first a predefined one and
  // then the custom one.
  normalizeHatch(pattern);
  EXPECT_EQ(pattern->patternName(), OdString(OD_T("ANSI31")));
  pattern->setPattern(OdDbHatch::kCustomDefined, OD_T("CM_TRIANGLES"));
  normalizeHatch(pattern);
  EXPECT_EQ(pattern->patternName(), OdString(OD_T("CM_TRIANGLES")));
}
