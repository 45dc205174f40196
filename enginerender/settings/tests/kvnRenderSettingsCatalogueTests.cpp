// The render settings page written from the catalogue, read back row by row:
// what each UI mode shows, the image sizes, the ray tracing counts, the
// enabling conditions, the sun date rows and the combo entries.
#include "kvnSettingsTestSupport.h"

#include "ConfigurablePropBase.h"
#include "kvnTestApplication.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Describes the page through the real values callback, over a recording service whose settings map
// stands for the scene. A test stores values with set() and reads rows back by full path.
class RenderSettingsPageTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    source = OdRxObjectImpl<ConfigurablePropBase>::createObject();
    // Only the values callback is needed to describe a page; entries() calls the listing function
    // directly instead of going through the source.
    source->setCallbacks([this](OdPropContext& root) { return kvnRenderSettings::writeRenderSettingsProperties(&service, root); },
                         nullptr, nullptr);
  }
  // The remote flag lives in the application object and outlasts the fixture, so it is reset here
  // even when a test ends early on a failed assertion.
  void TearDown() override { kvnTestApplication::instance()->remoteMode = false; }

  // Puts the value straight into the map, past the edit code, so a test can also store values that
  // no edit would produce, such as a UI mode of 5.
  void set(const char* key, const QVariant& value) { service.settings.insert(QString::fromLatin1(key), value); }
  // The page is written again on every call, so a value set just before is already visible in the
  // next at().
  QVector<kvnPageRow> page() { return kvnReadPage(kvnDescribe(source.get())); }
  static QString fullPath(const kvnPageRow& row)
  {
    // Root rows have an empty path and are addressed by name alone, as in "GIMode"; others join
    // both, as in "Sky/DateToolbar" and "DateDay" giving "Sky/DateToolbar/DateDay".
    return row.path().isEmpty() ? row.name() : row.path() + QLatin1Char('/') + row.name();
  }
  // The row at a full path; an empty row when there is none.
  kvnPageRow at(const QString& path)
  {
    for (const kvnPageRow& row : page())
      if (fullPath(row) == path)
        return row;
    // A mistyped path does not fail by itself, since it yields an empty row. That is why checks
    // for an empty text or a missing attribute say little unless the row is known to exist.
    return kvnPageRow();
  }
  QStringList categories()
  {
    QStringList names;
    // Keeps page order and skips nested categories such as Sky/DateToolbar, so the result can be
    // compared with an ordered list.
    for (const kvnPageRow& row : page())
      if (row["Type"] == QLatin1String("category") && row.path().isEmpty())
        names.append(row.name());
    return names;
  }
  QStringList entries(const char* path)
  {
    OdStringArray values;
    EXPECT_TRUE(kvnRenderSettings::listRenderSettingsValues(&service, OdString(path), values));
    QStringList texts;
    for (const OdString& v : values)
      texts.append(v.toQString());
    return texts;
  }

  // Declared before the source, so it is destroyed after it and outlives the callback that writes
  // from it.
  kvnRecordingEngineService service;
  ConfigurablePropBasePtr source;
};

} // namespace

TEST_F(RenderSettingsPageTest, EachUiModeShowsItsRowsAndCategories)
{
  const QStringList simple = {QStringLiteral("ImageProduction"), QStringLiteral("CatRayTracing"),
                              QStringLiteral("PathTracing"),     QStringLiteral("Camera"),
                              QStringLiteral("Sky"),             QStringLiteral("ToneMapper")};
  // The five additional categories follow the simple ones, and the comparison of the lists checks
  // this order too.
  const QStringList more = simple + QStringList{QStringLiteral("Shadows"), QStringLiteral("MidTones"),
                                                QStringLiteral("Highlights"), QStringLiteral("AmbientOcclusion"),
                                                QStringLiteral("Misc")};
  struct Case
  {
    int stored;
    const char* text;
    QStringList categories;
    const char* advanced;  // "Hidden" of a row shown from mode 1
    const char* expert;    // and of one shown in mode 2 only
  };
  // The last two cases store modes outside 0 to 2: 5 is clamped to 2 and reads "Expert", -1 is
  // clamped to 0 and reads "Simple".
  const Case cases[] = {{0, "Simple", simple, "true", "true"},   {1, "Advanced", more, "false", "true"},
                        {2, "Expert", more, "false", "false"},   {5, "Expert", more, "false", "false"},
                        {-1, "Simple", simple, "true", "true"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.stored);
    set("RenderSettings/PropertyUiMode", c.stored);
    EXPECT_EQ(categories(), c.categories);
    EXPECT_EQ(at(QStringLiteral("UE_UiMode"))["Value"], QLatin1String(c.text));
    EXPECT_EQ(at(QStringLiteral("UE_UiMode"))["Hidden"], QLatin1String("false"));
    EXPECT_EQ(at(QStringLiteral("FinalGatherQuality"))["Hidden"], QLatin1String(c.advanced));
    EXPECT_EQ(at(QStringLiteral("CatRayTracing/RayTracingGISamplesPerPixel"))["Hidden"], QLatin1String(c.advanced));
    EXPECT_EQ(at(QStringLiteral("TranslucencyMode"))["Hidden"], QLatin1String(c.expert));
    EXPECT_EQ(at(QStringLiteral("Camera/DofAmount"))["Hidden"], QLatin1String(c.expert));
    // This row is hidden even in mode 2, so the expectation is the same for every case.
    EXPECT_EQ(at(QStringLiteral("CatRayTracing/RayTracingTranslucencyRefractionRays"))["Hidden"],
              QLatin1String("true"));
    // Rows without a mode condition carry no "Hidden" attribute at all, which differs from the
    // written "false" of UE_UiMode.
    EXPECT_FALSE(at(QStringLiteral("ImageProduction/ProdFrameSize")).has("Hidden")) << "no mode condition";
    EXPECT_FALSE(at(QStringLiteral("ImageProduction")).has("Hidden"));
    // In mode 0 the category is not written, rather than written as hidden, so its attribute can
    // be checked only where the longer list applies.
    if (c.categories.size() > simple.size())
    {
      EXPECT_EQ(at(QStringLiteral("Shadows"))["Hidden"], QLatin1String("false"));
    }
  }
  set("RenderSettings/PropertyUiMode", 0);
  // Counts the root rows that are no categories. Mode 0 still writes all seven and hides every one
  // but UE_UiMode, in contrast to the categories, which are left out.
  int roots = 0;
  for (const kvnPageRow& row : page())
    roots += row.path().isEmpty() && row["Type"] != QLatin1String("category") ? 1 : 0;
  EXPECT_EQ(roots, 7) << "the seven root rows, six of them hidden";
}

TEST_F(RenderSettingsPageTest, DefaultsAndFormatsOfAnEmptyScene)
{
  // Nothing has been stored yet, so the values checked first are the defaults of the table.
  const QVector<kvnPageRow> rows = page();
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(at(QStringLiteral("Sky/SunDiscPower"))["Value"], QLatin1String("75000"));
  EXPECT_EQ(at(QStringLiteral("Sky/SunDiscPower"))["Min"], QLatin1String("0"));
  // The maximum of 1000000 appears with an exponent because numbers are written in the short
  // general format with six significant digits; 75000 fits and keeps its plain form.
  EXPECT_EQ(at(QStringLiteral("Sky/SunDiscPower"))["Max"], QLatin1String("1e+06"));
  EXPECT_EQ(at(QStringLiteral("Sky/SunDiscPower"))["step"], QLatin1String("100"));
  EXPECT_EQ(at(QStringLiteral("Sky/SunIntensity"))["decimals"], QLatin1String("2"));
  EXPECT_EQ(at(QStringLiteral("Sky/Latitude"))["Value"], QLatin1String("41.9028"));
  EXPECT_EQ(at(QStringLiteral("Sky/Weather"))["Value"], QLatin1String("Default"));
  EXPECT_EQ(at(QStringLiteral("ReflectionsMode"))["Value"], QLatin1String("Lumen"));
  EXPECT_EQ(at(QStringLiteral("TranslucencyMode"))["Value"], QLatin1String("Raster"));
  EXPECT_EQ(at(QStringLiteral("RaytracingAO"))["Value"], QLatin1String("false"));
  EXPECT_EQ(at(QStringLiteral("PathTracing/PT_EnableDenoiser"))["Value"], QLatin1String("true"));
  EXPECT_EQ(at(QStringLiteral("Camera/BloomMethod"))["Value"], QLatin1String("Gaussian"));
  EXPECT_EQ(at(QStringLiteral("Camera/BloomScale"))["Min"], QLatin1String("0.001"));
  EXPECT_EQ(at(QStringLiteral("ImageProduction/ProdExportImage"))["Type"], QLatin1String("button"));
  EXPECT_EQ(at(QStringLiteral("ImageProduction/ProdExportImage"))["VisibleName"], QLatin1String("Export Image"));
  EXPECT_EQ(at(QStringLiteral("ImageProduction/ProdCustomSize"))["layout"], QLatin1String("horizontal"));
  EXPECT_EQ(at(QStringLiteral("ImageProduction/ProdCustomSize/FakeLabel"))["add_spacer"], QLatin1String("true"));
  EXPECT_EQ(at(QStringLiteral("ImageProduction/ProdCustomSize"))["VisibleName"], QString());
  // The comparison above would also pass for a missing attribute, so this line proves that the
  // name is written and empty.
  EXPECT_TRUE(at(QStringLiteral("ImageProduction/ProdCustomSize")).has("VisibleName"));
  EXPECT_EQ(at(QStringLiteral("Sky/DateToolbar/DateMonth"))["minwidth"], QLatin1String("50"));
  EXPECT_EQ(at(QStringLiteral("Sky/DateToolbar/DateMonth"))["maxwidth"], QLatin1String("40"));

  set("RenderSettings/PropertyUiMode", 1);
  // The colour is stored as a double but written as a whole number; the general format would have
  // shortened its seven digits to an exponent.
  EXPECT_EQ(at(QStringLiteral("Shadows/AOColor"))["Value"], QLatin1String("8421504"));
  EXPECT_EQ(at(QStringLiteral("Shadows/AORadius"))["Value"], QLatin1String("20")) << "the panel's default";
  EXPECT_EQ(at(QStringLiteral("Shadows/ShadowsFadeThreshold"))["Value"], QLatin1String("64"));
  EXPECT_EQ(at(QStringLiteral("Misc/ConsoleCommand"))["notifymode"], QLatin1String("0"));
  EXPECT_EQ(at(QStringLiteral("Shadows/ShadowsBrightness"))["VisibleName"], QLatin1String("Brightness"));

  // Stored values that do not convert read as zero; other codes show an empty text.
  set("Sky/Environment/SunLatitude", QStringLiteral("north"));
  set("Sun/Environment/SunLatitude", QStringLiteral("north"));
  set("Camera/BloomMethod", QStringLiteral("BM_XYZ"));
  set("RenderSettings/RTQuality", 7);
  set("ToneMapper/ReflShadowType", 4);
  EXPECT_EQ(at(QStringLiteral("Sky/Latitude"))["Value"], QLatin1String("0"));
  EXPECT_EQ(at(QStringLiteral("Camera/BloomMethod"))["Value"], QString());
  // An index outside the enumeration shows the row's otherText: 7 reads "Standard" here, and
  // shadow type 4 reads "Hard" below.
  EXPECT_EQ(at(QStringLiteral("CatRayTracing/RTQuality"))["Value"], QLatin1String("Standard"));
  EXPECT_EQ(at(QStringLiteral("Shadows/ReflShadowType"))["Value"], QLatin1String("Hard"));
  set("Camera/BloomMethod", QStringLiteral("BM_FFT"));
  // The stored code is looked up among the row's codes, and the text at the same position is
  // shown.
  EXPECT_EQ(at(QStringLiteral("Camera/BloomMethod"))["Value"], QLatin1String("Convolution"));
}

TEST_F(RenderSettingsPageTest, RemoteModeHasNoDateToolbars)
{
  // Checked in local mode first, so the absence below is known to come from the remote flag and
  // not from a wrong path.
  EXPECT_EQ(at(QStringLiteral("Sky/DateToolbar"))["Type"], QLatin1String("category"));
  kvnTestApplication::instance()->remoteMode = true;
  QStringList sky;
  // Matching the start of the path also collects rows nested in the toolbars, so the check for
  // DateYear shows that the children disappear together with their category.
  for (const kvnPageRow& row : page())
    if (row.path().startsWith(QLatin1String("Sky")))
      sky.append(row.name());
  // Stops the test before first() is called on an empty list.
  ASSERT_FALSE(sky.isEmpty());
  EXPECT_EQ(sky.first(), QLatin1String("Longitude"));
  EXPECT_FALSE(sky.contains(QLatin1String("DateToolbar")));
  EXPECT_FALSE(sky.contains(QLatin1String("DateYear")));
}

TEST_F(RenderSettingsPageTest, TheImageSizeSelectsAPresetAndEnablesTheCustomRows)
{
  struct Case
  {
    int width, height;
    const char* preset;
    const char* enabled;
  };
  // 720 by 48 guards the comparison of whole sizes: "720x48" is the beginning of "720x480", so a
  // mere prefix test would pick the NTSC preset. 1000 by 1000 matches no preset and falls to the
  // last entry, which is what enables the custom rows.
  const Case cases[] = {{1920, 1080, "1920x1080 HD", "false"},
                        {720, 480, "720x480 NTSC DV", "false"},
                        {1000, 1000, "Custom Size", "true"},
                        {720, 48, "Custom Size", "true"},
                        {3840, 2160, "3840x2160 4K Ultra HD", "false"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.preset);
    set("ImageProduction/ImageWidth", c.width);
    set("ImageProduction/ImageHeight", c.height);
    EXPECT_EQ(at(QStringLiteral("ImageProduction/ProdFrameSize"))["Value"], QLatin1String(c.preset));
    for (const char* row : {"ProdFrameWidth", "ProdFrameX", "ProdFrameHeight"})
      EXPECT_EQ(at(QStringLiteral("ImageProduction/ProdCustomSize/") + QLatin1String(row))["Enabled"],
                QLatin1String(c.enabled))
          << row;
    // The label in the same group has no enabling condition, so the attribute is absent instead of
    // "true".
    EXPECT_FALSE(at(QStringLiteral("ImageProduction/ProdCustomSize/FakeLabel")).has("Enabled"));
  }
  // -5 is a marker no preset would write, so finding it afterwards shows that the failed calls
  // left the outputs alone. Index 8 is "Custom Size", the last of the nine entries, which has no
  // size of its own; -1 and 99 lie outside the list.
  int width = -5, height = -5;
  EXPECT_FALSE(kvnRenderSettings::frameSizeFromIndex(8, width, height));
  EXPECT_FALSE(kvnRenderSettings::frameSizeFromIndex(-1, width, height));
  EXPECT_FALSE(kvnRenderSettings::frameSizeFromIndex(99, width, height));
  EXPECT_EQ(width, -5);
  EXPECT_TRUE(kvnRenderSettings::frameSizeFromIndex(1, width, height));
  EXPECT_EQ(width, 720);
  EXPECT_EQ(height, 486);
}

TEST_F(RenderSettingsPageTest, RayTracingCountsFollowThePresetUnlessStored)
{
  set("RenderSettings/RTQuality", 2);
  const char* const rows[] = {"RayTracingReflectionsMaxBounces", "RayTracingGIMaxBounces",
                              "RayTracingGISamplesPerPixel", "RayTracingAOSamplesPerPixel",
                              "RayTracingTranslucencyRefractionRays", "RayTracingTranslucencySamplesPerPixel"};
  // With preset q = 2 the rows expect q, q, 8q, 4q, 4q + 4 and 4q, in the order of the names
  // above. None of the counts is stored here, so they come from the defaults, and they equal what
  // an edit of the preset would store.
  const char* const expected[] = {"2", "2", "16", "8", "12", "8"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(at(QStringLiteral("CatRayTracing/") + QLatin1String(rows[i]))["Value"], QLatin1String(expected[i]))
        << rows[i];
  EXPECT_EQ(at(QStringLiteral("CatRayTracing/RTQuality"))["Value"], QLatin1String("High"));
  set("RenderSettings/RayTracingGISamplesPerPixel", 3);
  // A stored count takes precedence over the derived 16, even though the preset is still 2.
  EXPECT_EQ(at(QStringLiteral("CatRayTracing/RayTracingGISamplesPerPixel"))["Value"], QLatin1String("3"));
}

TEST_F(RenderSettingsPageTest, EnablingConditions)
{
  // Neither the image's own switch nor the viewer's is stored at this point, so path tracing is
  // off and the iteration row is disabled.
  EXPECT_EQ(at(QStringLiteral("ImageProduction/ProdPathTrace/ProdPathTracing"))["Value"], QLatin1String("false"));
  EXPECT_EQ(at(QStringLiteral("ImageProduction/ProdPathTrace/ProdMaxIter"))["Enabled"], QLatin1String("false"));
  set("RenderSettings/EnablePathTracing", 1);
  EXPECT_EQ(at(QStringLiteral("ImageProduction/ProdPathTrace/ProdPathTracing"))["Value"], QLatin1String("true"))
      << "the default follows the viewer's path tracing";
  EXPECT_EQ(at(QStringLiteral("ImageProduction/ProdPathTrace/ProdMaxIter"))["Enabled"], QLatin1String("true"));
  set("ImageProduction/EnablePathTracing", false);
  // The viewer's setting is still 1, so this shows that a stored false of the image's own switch
  // is respected and not treated as missing.
  EXPECT_EQ(at(QStringLiteral("ImageProduction/ProdPathTrace/ProdMaxIter"))["Enabled"], QLatin1String("false"));

  struct Case
  {
    // The key must be spelled exactly as the catalogue stores it, "Camera/DepthOfFieldEnaled"
    // included, or set() would fill an entry that no row reads.
    const char* key;
    QStringList rows;
  };
  const Case cases[] = {
      {"Camera/DepthOfFieldEnaled", {"DofDistance", "DofAmount", "DofRegion"}},
      {"Camera/MotionBlurEnabled", {"MotionBlurTFPS", "MotionBlurAmount"}},
      {"Camera/BloomEnabled", {"BloomMethod", "BloomIntensity", "BloomThreshold", "BloomScale"}},
  };
  // Both states are stored explicitly, so the result does not depend on the default of the switch.
  for (const Case& c : cases)
    for (const bool on : {false, true})
    {
      set(c.key, on);
      for (const QString& row : c.rows)
        EXPECT_EQ(at(QStringLiteral("Camera/") + row)["Enabled"], on ? QLatin1String("true") : QLatin1String("false"))
            << row.toStdString();
    }
  // A row of the same category without a condition shows that "Enabled" is written only where one
  // applies.
  EXPECT_FALSE(at(QStringLiteral("Camera/AutoExpBias")).has("Enabled"));
}

TEST_F(RenderSettingsPageTest, TheDateRowsFollowTheSunDate)
{
  struct Case
  {
    QDateTime when;
    const char* days;
  };
  // The day limit depends on the stored year and month: February has 29 days in 2024 and 28 in
  // 2023, April has 30 and January 31. The stored day plays no part in it, as 10 February 2023
  // shows.
  const Case cases[] = {{QDateTime(QDate(2024, 2, 29), QTime(9, 45)), "29"},
                        {QDateTime(QDate(2023, 2, 10), QTime(9, 45)), "28"},
                        {QDateTime(QDate(2024, 4, 15), QTime(9, 45)), "30"},
                        {QDateTime(QDate(2024, 1, 31), QTime(9, 45)), "31"}};
  for (const Case& c : cases)
  {
    set("Sun/Environment/SunDateTime", c.when);
    EXPECT_EQ(at(QStringLiteral("Sky/DateToolbar/DateDay"))["Max"], QLatin1String(c.days));
    EXPECT_EQ(at(QStringLiteral("Sky/DateToolbar/DateYear"))["Value"], QString::number(c.when.date().year()));
    EXPECT_EQ(at(QStringLiteral("Sky/DateToolbar/DateMonth"))["Value"], QString::number(c.when.date().month()));
    EXPECT_EQ(at(QStringLiteral("Sky/DateToolbar/DateDay"))["Value"], QString::number(c.when.date().day()));
  }
  // The last case is still stored, so the time is 9:45; the hour is written without a leading
  // zero.
  EXPECT_EQ(at(QStringLiteral("Sky/TimeToolbar/DateHour"))["Value"], QLatin1String("9"));
  EXPECT_EQ(at(QStringLiteral("Sky/TimeToolbar/DateMinute"))["Value"], QLatin1String("45"));
  EXPECT_EQ(at(QStringLiteral("Sky/TimeToolbar/TimeTitle"))["Value"], QLatin1String("Time of the Day"));
}

TEST_F(RenderSettingsPageTest, ComboEntriesByUiMode)
{
  struct Case
  {
    const char* path;
    // Holds what is expected in mode 1, since the loop below runs modes 1 and 2 only.
    QStringList simple;
    QStringList expert;
  };
  // In index order, so position 0 is "ScreenSpace". mid(1) drops that entry for ReflectionsMode,
  // which lists it in mode 2 only, whereas GIMode offers all three in both modes.
  const QStringList methods = {QStringLiteral("ScreenSpace"), QStringLiteral("RayTraced"), QStringLiteral("Lumen")};
  const Case cases[] = {
      {"ReflectionsMode", methods.mid(1), methods},
      {"GIMode", methods, methods},
      {"TranslucencyMode", {"Raytracing"}, {"Raster", "Raytracing"}},
      {"CatRayTracing/RayTracingGIType", {"Final Gather", "Brute Force"}, {"Disabled", "Final Gather", "Brute Force"}},
      {"UE_UiMode", {"Simple", "Advanced", "Expert"}, {"Simple", "Advanced", "Expert"}},
      {"Sky/Weather", {"Default"}, {"Default"}},
      {"CatRayTracing/RTQuality", {"Base", "Standard", "High", "Ultra"}, {"Base", "Standard", "High", "Ultra"}},
      {"Camera/AutoExpMethod", {"Histogram", "Basic", "Manual"}, {"Histogram", "Basic", "Manual"}},
      {"Shadows/ReflShadowType", {"Hard", "Soft"}, {"Hard", "Soft"}},
      {"Camera/BloomMethod", {"Gaussian", "Convolution"}, {"Gaussian", "Convolution"}},
      {"Sky/Latitude", {}, {}},
      {"Shadows/ShadowsBrightnessX", {}, {}},
  };
  for (const int mode : {1, 2})
  {
    set("RenderSettings/PropertyUiMode", mode);
    for (const Case& c : cases)
      EXPECT_EQ(entries(c.path), mode == 2 ? c.expert : c.simple) << c.path << " mode " << mode;
  }
  const QStringList sizes = entries("ImageProduction/ProdFrameSize");
  // Has to stop the test on a wrong count, because an empty list must not reach first() and
  // last().
  ASSERT_EQ(sizes.size(), 9);
  EXPECT_EQ(sizes.first(), QLatin1String("720x480 NTSC DV"));
  EXPECT_EQ(sizes.last(), QLatin1String("Custom Size"));

  // A stored value whose entry is not listed is still shown.
  set("RenderSettings/PropertyUiMode", 1);
  set("RenderSettings/ReflectionsMode", 0);
  EXPECT_EQ(at(QStringLiteral("ReflectionsMode"))["Value"], QLatin1String("ScreenSpace"));
}

TEST(RenderSettingsCatalogue, EveryEditSuffixIsItsOwnAndEveryKeyHasOneDefault)
{
  // No suffix ends another, so the first match is the only match.
  QStringList suffixes;
  for (const kvnRenderSettings::Row& row : kvnRenderSettings::rows())
    if (row.edit != kvnRenderSettings::Edit::None)
      suffixes.append(row.suffix());
  // The leading slash separates names that end alike: "Brightness" alone would also match
  // ShadowsBrightness, while "/Brightness" does not. Root rows are listed without it because their
  // path may be just the name. A new edited row has to be added here as well.
  const QStringList handled = {
      "UE_UiMode", "/ProdFrameSize", "/ProdFrameWidth", "/ProdFrameHeight", "/ProdPathTracing",
      "/ProdMaxIter", "/ProdExportImage", "/Longitude", "/Latitude", "/DateTime", "/DateYear", "/DateMonth",
      "/DateDay", "/DateHour", "/DateMinute", "/North", "/SunIntensity", "/SunDiscPower",
      "/SunLightSourceAngle", "/Weather", "/Brightness", "/Contrast", "/Saturation", "/Gamma",
      "/ShadowsBrightness", "/ShadowsContrast", "/ShadowsSaturation", "/ShadowsGamma",
      "/ShadowsFadeThreshold", "/MidTonesBrightness", "/MidTonesContrast", "/MidTonesSaturation",
      "/MidTonesGamma", "/HighlightsBrightness", "/HighlightsContrast", "/HighlightsSaturation",
      "/HighlightsGamma", "/WhiteTemp", "/ReflShadowType", "/AOIntensity", "/AORadius", "/AOColor",
      "/MotionBlurEnabled", "/MotionBlurTFPS", "/MotionBlurAmount", "/DofEnabled", "/DofDistance",
      "/DofAmount", "/DofRegion", "/BloomEnabled", "/BloomMethod", "/BloomIntensity", "/BloomThreshold",
      "/BloomScale", "/AutoExpMethod", "/AutoExpBias", "/RTQuality", "/RayTracingReflectionsMaxBounces",
      "/RayTracingGIMaxBounces", "/RayTracingGISamplesPerPixel", "/RayTracingAOSamplesPerPixel",
      "/RayTracingTranslucencyRefractionRays", "/RayTracingTranslucencySamplesPerPixel", "/RayTracingGIType",
      "RaytracingAO", "ReflectionsMode", "GIMode", "TranslucencyMode", "FinalGatherQuality",
      "ReflectionsQuality", "/AmbientOcclusionPower", "/AmbientOcclusionQuality", "/AmbientOcclusionBias",
      "/AmbientOcclusionFadeDistance", "/AmbientOcclusionFadeRadius", "/AmbientOcclusionMipBlend",
      "/AmbientOcclusionMipScale", "/AmbientOcclusionMipThreshold", "/AmbientOcclusionStaticFraction",
      "/ConsoleCommand", "/EnablePathTracing", "/PT_MaxBounces", "/PT_SamplesPerPixel",
      "/PT_AntialiasFilter", "/PT_EnableEmissiveMaterials", "/PT_MaxPathExposure", "/PT_EnableDenoiser"};
  QStringList sorted = suffixes, expected = handled;
  // Both lists are sorted because only their content matters, not the page order; a missing, extra
  // or doubled suffix still makes them differ.
  sorted.sort();
  expected.sort();
  EXPECT_EQ(sorted, expected) << "every edited row is in the table";
  // Compares every ordered pair. Elements are told apart by address and not by text, so two rows
  // with the same suffix are reported too.
  for (const QString& a : suffixes)
    for (const QString& b : suffixes)
      if (&a != &b)
      {
        EXPECT_FALSE(b.endsWith(a)) << a.toStdString() << " ends " << b.toStdString();
      }
  // The two readers' defaults where they differ.
  EXPECT_EQ(kvnRenderSettings::panelDefault(QStringLiteral("RenderSettings/ReflectionsMode")).toInt(), 2);
  // With nothing stored, the panel takes index 2, "Lumen", while the viewer takes index 1,
  // "RayTraced".
  EXPECT_EQ(kvnRenderSettings::viewerDefault(QStringLiteral("RenderSettings/ReflectionsMode")).toInt(), 1);
  EXPECT_EQ(kvnRenderSettings::viewerDefault(QStringLiteral("ToneMapper/AmbientOcclusionRadius")).toDouble(), 200.0);
  EXPECT_EQ(kvnRenderSettings::viewerDefault(QStringLiteral("Camera/WhiteTemp")).toDouble(), 6500.0);
}
