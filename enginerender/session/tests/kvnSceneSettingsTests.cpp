// The scene settings sent to the viewer: the sun by date or by position, the
// post-process volume filled from the settings and their defaults, the
// production overrides, and the switches that act only when they change.
#include "kvnEngineTestSupport.h"
#include "kvnRecordingAppProps.h"
#include "kvnRenderSettingsCatalogue.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Tests work on one session whose sender writes down each command as text. A test changes
// m_sceneSettings or the widget's properties, calls apply() and compares the strings it returns,
// so wording, number format and order of the commands are all part of what is checked.
class SceneSettingsTest : public EngineSessionTest
{
protected:
  // The services are registered before newSession(), so they can be found from the session's first
  // moment. The journal is cleared last: whatever building the session and starting its viewer
  // sent is dropped, and a test begins with an empty list.
  void SetUp() override
  {
    EngineSessionTest::SetUp();
    app()->registerService(QStringLiteral("kvn.IAppProps"), &props);
    app()->registerService(QStringLiteral(KVN_IUNREALRENDER_IID), &module);
    append(box(1, 1, 1));
    startViewers = true;
    newSession();
    session->endTransaction(false);
    // The tests set the "Producing" and "ProducingAnimation" properties on this widget to switch
    // the session to the production overrides.
    session->m_widget = &widget;
    link()->calls.clear();
  }
  void TearDown() override
  {
    // The session goes first, while the services and the widget it may still use exist. The
    // registrations are then undone in reverse order; props and module are members of this
    // fixture, so an entry left behind would point to a destroyed object.
    session.release();
    app()->unregisterService(QStringLiteral(KVN_IUNREALRENDER_IID), &module);
    app()->unregisterService(QStringLiteral("kvn.IAppProps"), &props);
    EngineSessionTest::TearDown();
  }
  // What one application of the settings sends.
  QStringList apply()
  {
    // Clearing first limits the result to this one application. The list is returned by value, so
    // a later apply() does not change a result a test has kept.
    link()->calls.clear();
    session->applySceneSettings();
    return link()->calls;
  }
  static QString postProcess(const QStringList& calls)
  {
    // Exactly one volume command is expected. With none, or with two, the result is an empty
    // string, so the checks for its parts fail instead of passing on the first of several.
    const QStringList found = calls.filter(QStringLiteral("command Set PostProcessVolume Settings ("));
    return found.size() == 1 ? found.first() : QString();
  }
  // Writes straight into the session's map without a file. A second call with the same key
  // replaces the value, while the other keys stay for the rest of the test.
  void set(const char* key, const QVariant& value) { session->m_sceneSettings.insert(QString::fromLatin1(key), value); }

  // A static object lives as long as the fixture and is not deleted by a reference count, which is
  // why TearDown() has to take it out of the registry by hand.
  OdStaticRxObject<kvnTestEngineModule> module;
  kvnRecordingAppProps props;
  QWidget widget;
};

} // namespace

TEST_F(SceneSettingsTest, AnEmptyMapSendsTheDefaultsInOrder)
{
  // The date is taken on both sides of the call, because midnight may pass while the commands are
  // built; either day is then accepted.
  const QDate before = QDate::currentDate();
  const QStringList calls = apply();
  const QDate after = QDate::currentDate();
  // An assertion and not an expectation: the lines below index the list up to 12, which would be
  // out of range on a shorter one.
  ASSERT_EQ(calls.size(), 14) << calls.join(QLatin1Char('\n')).left(2000).toStdString();
  EXPECT_EQ(calls[0], QStringLiteral("command spawneruseinstances 1"));
  EXPECT_EQ(calls[1], QStringLiteral("command Set kvnSunSky_C SunLongitude 12.4964"));
  EXPECT_EQ(calls[2], QStringLiteral("command Set kvnSunSky_C SunLatitude 41.9028"));
  // The table's default for SunNorth is 0 and the command carries 90, so the offset sent is 90
  // plus the setting. The position test shows the same shift with 10.7.
  EXPECT_EQ(calls[3], QStringLiteral("command Set kvnSunSky_C SunNorthOffset 90"));
  // The day is put together again from the last word of three commands, so a wrong order of year,
  // month and day gives an invalid or different date.
  const QDate today(calls[4].section(' ', -1).toInt(), calls[5].section(' ', -1).toInt(),
                    calls[6].section(' ', -1).toInt());
  EXPECT_TRUE(today == before || today == after);
  EXPECT_TRUE(calls[4].startsWith(QStringLiteral("command Set kvnSunSky_C SunDateYear ")));
  EXPECT_TRUE(calls[5].startsWith(QStringLiteral("command Set kvnSunSky_C SunDateMonth ")));
  EXPECT_TRUE(calls[6].startsWith(QStringLiteral("command Set kvnSunSky_C SunDateDay ")));
  // Eleven o'clock and the current second, sent with six significant digits
  // (at second 59 the text rounds up to 11.0164).
  ASSERT_TRUE(calls[7].startsWith(QStringLiteral("command Set kvnSunSky_C SunSolarTime ")));
  // Six significant digits with two before the point leave four after it, so rounding moves the
  // value by at most 0.00005. That is the 5e-5 in the upper bound: 11 + 59/3600 is 11.01639 and is
  // sent as 11.0164.
  const double solar = calls[7].section(' ', -1).toDouble();
  EXPECT_GE(solar, 11.0);
  EXPECT_LE(solar, 11.0 + 59.0 / 3600.0 + 5e-5);
  EXPECT_EQ(calls[8], QStringLiteral("command Set kvnSunSky_C SunSourceAngle 0.5"));
  // The 1 here equals the table's default for Sun/Environment/SunIntensity, and the 75000 in the
  // next command equals the default for Sun/Environment/SunDiscPower.
  EXPECT_EQ(calls[9], QStringLiteral("command Set kvnSunSky_C IntensityMultiplier 1"));
  EXPECT_EQ(calls[10], QStringLiteral("command Set kvnSunSky_C SunIntensity 75000"));
  const QString volume = calls[11];
  ASSERT_EQ(volume, postProcess(calls));
  // These are viewer defaults at quality 1. The refraction rays come from 4 + 4 * 1 = 8 and the GI
  // samples from 0 + 8 * 1 = 8. ReflectionMethod is RayTraced because the table gives this key a
  // viewer default of 1, although the page shows entry 2 for an unset key.
  for (const char* part :
       {"(bOverride_ReflectionMethod=1,ReflectionMethod=RayTraced,", "DynamicGlobalIlluminationMethod=Lumen,",
        "RayTracingReflectionsMaxBounces=1,", "RayTracingGISamplesPerPixel=8,", "RayTracingTranslucencyRefractionRays=8,",
        "PathTracingMaxBounces=256,", "PathTracingSamplesPerPixel=250,", "AmbientOcclusionMipThreshold=0.01,",
        "ColorGain=(X=1,Y=1,Z=1,W=1.000000),", "AutoExposureMethod=AEM_Histogram,", "DepthOfFieldDepthBlurRadius=0,",
        "BloomMethod = BM_SOG,", "BloomIntensity = 0,", "BloomSizeScale = 4)"})
    EXPECT_TRUE(volume.contains(QLatin1String(part))) << part;
  EXPECT_FALSE(volume.contains(QLatin1Char('%'))) << "every placeholder is filled";
  // The default colour 8421504 is 0x808080, so each channel is 128, and 128 / 255 is 0.501961.
  EXPECT_EQ(calls[12], QStringLiteral("command setao 0.501961;0.501961;0.501961"));
  // This is the viewer default of ShadowsFadeThreshold; the page shows 64 for the same unset key.
  EXPECT_EQ(calls.last(), QStringLiteral("command r.Shadow.FadeResolution 1.27324"));
  EXPECT_TRUE(calls.filter(QStringLiteral("showflag.pathtracing")).isEmpty()) << "the default equals the value last sent";
  // No memory: the next call sends it all again.
  EXPECT_EQ(apply().size(), calls.size());
}

TEST_F(SceneSettingsTest, StoredValuesFillTheVolume)
{
  struct Case
  {
    const char* name;
    QMap<QString, QVariant> settings;
    QStringList expected;  // parts of the volume
  };
  // Quality 2 shows how unset counts scale: 0 + 8 * 2 = 16 GI samples, 0 + 4 * 2 = 8 AO samples, 4
  // + 4 * 2 = 12 refraction rays. A stored 0 counts as a value and not as unset: ReflectionsMode 0
  // gives Lumen, where a missing key gives RayTraced. In the last case an occlusion intensity of 4
  // brings the indirect lighting to 1 / 4 = 0.25, and 1234567 shows the six-digit number format.
  const Case cases[] = {
      {"quality 2 without counts",
       {{"RenderSettings/RTQuality", 2}},
       {"RayTracingReflectionsMaxBounces=2,", "RayTracingGIMaxBounces=2,", "RayTracingGISamplesPerPixel=16,",
        "RayTracingAOSamplesPerPixel=8,", "RayTracingTranslucencyRefractionRays=12,",
        "RayTracingTranslucencySamplesPerPixel=8,", "PathTracingMaxBounces=512,"}},
      {"stored zero modes",
       {{"RenderSettings/ReflectionsMode", 0}, {"RenderSettings/TranslucencyMode", 0}, {"RenderSettings/GIMode", 1}},
       {"ReflectionMethod=Lumen,", "TranslucencyType=Raytracing,", "DynamicGlobalIlluminationMethod=RayTraced,"}},
      {"depth of field off: no focal distance, the blur radius still computed",
       {{"Camera/DepthOfFieldFocalDistance", 500}, {"Camera/DepthOfFieldFocalRegion", 100}},
       {"DepthOfFieldFocalDistance=0,", "DepthOfFieldDepthBlurRadius=5,"}},
      {"depth of field, motion blur and bloom on",
       {{"Camera/DepthOfFieldEnaled", true}, {"Camera/DepthOfFieldFocalDistance", 500},
        {"Camera/MotionBlurEnabled", true}, {"Camera/BloomEnabled", true}, {"Camera/BloomMethod", "BM_FFT"}},
       {"DepthOfFieldFocalDistance=500,", "DepthOfFieldDepthBlurRadius=0,", "MotionBlurAmount=0.5,",
        "BloomMethod = BM_FFT,", "BloomIntensity = 0.675,"}},
      {"a bloom method that is no word stays out of the command",
       {{"Camera/BloomMethod", "BM_FFT) ; quit"}}, {"BloomMethod = BM_SOG,"}},
      {"occlusion, exposure, grading and the path tracer's options",
       {{"ToneMapper/AmbientOcclusionIntensity", 4}, {"Camera/AutoExposureMethod", 1}, {"ToneMapper/Gamma", 2.2},
        {"ToneMapper/ReflShadowType", 1}, {"RenderSettings/RayTracingGIType", 2}, {"RenderSettings/RaytracingAO", 1},
        {"RenderSettings/PT_EnableDenoiser", 0}, {"Camera/WhiteTemp", 1234567}},
       {"RayTracingAOIntensity=4,", "AmbientOcclusionIntensity=4,", "IndirectLightingIntensity=0.25,",
        "AutoExposureMethod=AEM_Basic,", "ColorGamma=(X=2.2,Y=2.2,Z=2.2,W=1.000000),", "RayTracingReflectionsShadows=Soft_shadows,",
        "RayTracingGIType=BruteForce,", "RayTracingAO=1,", "PathTracingEnableDenoiser=0,", "WhiteTemp=1.23457e+06,"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The whole map is replaced, so no case inherits a key from the one before it.
    session->m_sceneSettings = c.settings;
    const QString volume = postProcess(apply());
    for (const QString& part : c.expected)
      EXPECT_TRUE(volume.contains(part)) << part.toStdString();
  }
}

TEST_F(SceneSettingsTest, TheSunGoesByPositionInItsModeOrWithoutAUsableDate)
{
  struct Case
  {
    const char* name;
    QMap<QString, QVariant> settings;
    QString position;  // empty: by date
  };
  // Position commands carry north, azimuth and elevation. North 10.7 gives 90 + 10.7 with the
  // fraction cut off, so 100; an unset azimuth is 0 and an unset elevation 65. The year 1000 is a
  // valid QDateTime that is still not used as a date, and the text "noon" does not convert to one.
  const Case cases[] = {
      {"position mode", {{"Sun/Environment/SunMode", 1}, {"Sun/Environment/SunNorth", 10.7}}, "setSunByPos 100|0|65"},
      {"the year 1000",
       {{"Sun/Environment/SunDateTime", QDateTime(QDate(1000, 6, 1), QTime(12, 0))},
        {"Sun/Environment/SunAzimut", 30}, {"Sun/Environment/SunElevation", 20}},
       "setSunByPos 90|30|20"},
      {"not a date", {{"Sun/Environment/SunDateTime", QStringLiteral("noon")}}, "setSunByPos 90|0|65"},
      {"a date", {{"Sun/Environment/SunDateTime", QDateTime(QDate(2024, 6, 21), QTime(15, 30))}}, QString()},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    session->m_sceneSettings = c.settings;
    const QStringList calls = apply();
    // The pattern leaves out SunLatitude, so going by date yields five matches: longitude, year,
    // month, day and solar time. The longitude is dates[0], which is why the checks below start at
    // index 1.
    const QStringList dates = calls.filter(QRegularExpression(QStringLiteral("SunDate|SunSolarTime|SunLongitude")));
    if (c.position.isEmpty())
    {
      EXPECT_TRUE(calls.filter(QStringLiteral("setSunByPos")).isEmpty());
      ASSERT_EQ(dates.size(), 5);
      EXPECT_EQ(dates[1], QStringLiteral("command Set kvnSunSky_C SunDateYear 2024"));
      EXPECT_EQ(dates[2], QStringLiteral("command Set kvnSunSky_C SunDateMonth 6"));
      EXPECT_EQ(dates[3], QStringLiteral("command Set kvnSunSky_C SunDateDay 21"));
      // Half past three is 15 + 30 / 60 = 15.5 hours.
      EXPECT_TRUE(dates[4].startsWith(QStringLiteral("command Set kvnSunSky_C SunSolarTime 15.5")));
    }
    else
    {
      EXPECT_EQ(calls.filter(QStringLiteral("setSunByPos")), QStringList{c.position});
      EXPECT_TRUE(dates.isEmpty());
    }
    // The source angle and the two intensities go in both cases.
    EXPECT_EQ(calls.filter(QStringLiteral("kvnSunSky_C Sun")).filter(QRegularExpression(QStringLiteral("SourceAngle|SunIntensity"))).size(), 2);
  }
}

TEST_F(SceneSettingsTest, ThePathTracerAndTheQualityActOnlyWhenTheyChange)
{
  // Each call applies the settings once more and so also moves the session's remembered values.
  // Calling it twice in a row is therefore a test in itself: the second result must be empty.
  const auto switches = [this] {
    return apply().filter(QRegularExpression(QStringLiteral("showflag.pathtracing|r.HighResshotDelay")));
  };
  set("RenderSettings/EnablePathTracing", 1);
  // The delay is twice the samples per pixel: 2 * 250 by default and 2 * 1000 for the production
  // below. With the path tracer off it goes back to 1.
  EXPECT_EQ(switches(), (QStringList{"command showflag.pathtracing 1", "command r.HighResshotDelay 500"}));
  EXPECT_TRUE(switches().isEmpty());
  set("RenderSettings/EnablePathTracing", 0);
  EXPECT_EQ(switches(), (QStringList{"command showflag.pathtracing 0", "command r.HighResshotDelay 1"}));

  // Producing an image: its own iterations and path tracer.
  widget.setProperty("Producing", true);
  set("ImageProduction/MaxIterations", 1000);
  set("ImageProduction/EnablePathTracing", 1);
  // One application serves both checks. The switch is sent just once per change, so a second
  // apply() would no longer contain it.
  const QStringList calls = apply();
  EXPECT_TRUE(postProcess(calls).contains(QLatin1String("PathTracingSamplesPerPixel=1000,")));
  EXPECT_EQ(calls.filter(QRegularExpression(QStringLiteral("showflag.pathtracing|r.HighResshotDelay"))),
            (QStringList{"command showflag.pathtracing 1", "command r.HighResshotDelay 2000"}));
  // An animation reads its own keys.
  widget.setProperty("ProducingAnimation", true);
  set("AnimationProduction/MaxIterations", 64);
  // "Producing" is still set here, so this also shows that the animation's 64 wins over the
  // image's 1000.
  EXPECT_TRUE(postProcess(apply()).contains(QLatin1String("PathTracingSamplesPerPixel=64,")));
  // Setting an invalid QVariant removes a dynamic property, which ends the production overrides
  // for the rest of the test.
  widget.setProperty("Producing", QVariant());
  widget.setProperty("ProducingAnimation", QVariant());

  // The quality refreshes the materials only for a viewer that tessellates, and is seen again later.
  props.ints[QStringLiteral("Vars/UEVersion")] = 51;
  set("RenderSettings/RTQuality", 2);
  apply();
  // With version 51 the new quality 2 is not recorded, so the change stays pending. After the
  // version becomes 4, the next application still sees 1 against 2 and takes it up.
  EXPECT_EQ(session->m_lastRtQuality, 1);
  props.ints[QStringLiteral("Vars/UEVersion")] = 4;
  apply();
  EXPECT_EQ(session->m_lastRtQuality, 2);
}

TEST_F(SceneSettingsTest, NothingGoesWhileTheViewerIsNotUp)
{
  set("RenderSettings/EnablePathTracing", 1);
  // The path tracer is switched on while the viewer is down. Were the new value remembered now,
  // the later application would see no change and the viewer would never get the switch.
  link()->started = false;
  EXPECT_TRUE(apply().isEmpty());
  EXPECT_EQ(session->m_lastPathTracing, 0) << "the remembered value is not touched";
  link()->started = true;
  EXPECT_FALSE(apply().isEmpty());
  EXPECT_EQ(session->m_lastPathTracing, 1);
}

TEST_F(SceneSettingsTest, EachViewerGetsItsOwnDrawingsSettings)
{
  set("ToneMapper/Brightness", 2.0);
  set("RenderSettings/RTQuality", 3);
  OdDbDatabasePtr firstDb = m_pDb;
  kvnDbUnrealRenderSessionPtr first = session;
  OdDbDatabasePtr otherDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  kvnDbUnrealRenderSessionPtr other = OdRxObjectImpl<kvnDbUnrealRenderSession>::createObject();
  // The second session is built on its own database and reached through its own sender, so each
  // journal shows what its own viewer received.
  other->initialize(otherDb.get());
  other->endTransaction(false);
  QWidget otherWidget;
  other->m_widget = &otherWidget;
  other->m_sceneSettings.insert(QStringLiteral("ToneMapper/Brightness"), 0.5);
  auto* otherLink = static_cast<kvnJournalSender*>(other->m_sender);
  // This makes the next step meaningful: settings are applied for a drawing that is not the
  // current one, so reading them from the current drawing would give brightness 2 and quality 3.
  ASSERT_EQ(console.current, firstDb.get()) << "the first drawing is the current one";

  otherLink->calls.clear();
  other->applySceneSettings();
  const QString otherVolume = postProcess(otherLink->calls);
  EXPECT_TRUE(otherVolume.contains(QLatin1String("ColorGain=(X=0.5,Y=0.5,Z=0.5,W=1.000000)"))) << otherVolume;
  EXPECT_TRUE(otherVolume.contains(QLatin1String("RayTracingGISamplesPerPixel=8,"))) << "its own quality, 1";
  const QString firstVolume = postProcess(apply());
  EXPECT_TRUE(firstVolume.contains(QLatin1String("ColorGain=(X=2,Y=2,Z=2,W=1.000000)")));
  // Quality 3 gives 8 * 3 = 24 samples, against 8 * 1 = 8 for the other drawing, which has no
  // stored quality.
  EXPECT_TRUE(firstVolume.contains(QLatin1String("RayTracingGISamplesPerPixel=24,")));
  // Released by hand because otherWidget was declared after other and is destroyed before it; the
  // session would otherwise outlive the widget it was given.
  other.release();
}

TEST_F(SceneSettingsTest, ExtremeValuesKeepThePostProcessCommandShort)
{
  // Rows without a key store nothing, and the date rows would not take a number, so both are left
  // out. The number is the largest negative double: with six digits it is the 13 characters
  // -1.79769e+308, while plain decimal notation would need over 300 for each value.
  for (const kvnRenderSettings::Row& row : kvnRenderSettings::rows())
    if (row.key && row.read != kvnRenderSettings::Read::DateTime)
      set(row.key, row.read == kvnRenderSettings::Read::Text ? QVariant(QString(5000, QLatin1Char('B')))
                                                             : QVariant(-1.7976931348623157e308));
  const QString volume = postProcess(apply());
  ASSERT_FALSE(volume.isEmpty());
  EXPECT_LT(volume.size(), 16384) << "numbers of six digits, the bloom method as one word";
}

TEST_F(SceneSettingsTest, ADamagedOrHugeSceneFileIsRefusedWholeAndKept)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Case
  {
    const char* name;
    QByteArray content;
    bool read;
  };
  // Both refused files begin with a sound Brightness line, so a reader that keeps what came before
  // the damage would be caught. The large one has 26 bytes of settings before kMaxSceneFileSize
  // further characters, so it is just over the limit.
  const Case cases[] = {
      {"sound", "[ToneMapper]\nBrightness=2\n", true},
      {"an unclosed section", "[ToneMapper]\nBrightness=2\n[Sun\nSunLatitude=4\n", false},
      {"too large", "[ToneMapper]\nBrightness=2\n" + QByteArray(int(kvnDbUnrealRenderSession::kMaxSceneFileSize), '#'),
       false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const QString path = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral("_ue5.rsc"));
    {
      // The inner scope closes the file, which flushes it to disk before the session reads it.
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
    // The map still holds the previous case's values here. A refused file must therefore also
    // empty the map, or the old brightness 2 would remain.
    session->loadSceneSettings(path);
    EXPECT_EQ(session->m_sceneSettings.value(QStringLiteral("ToneMapper/Brightness")).toDouble(), c.read ? 2.0 : 0.0);
    EXPECT_EQ(session->m_sceneSettings.isEmpty(), !c.read) << "nothing of a refused file";
    // A change is made before saving, so a save that does happen alters the file. The sound file
    // must then differ from its first content, and a refused one must be byte for byte the same.
    session->m_sceneSettings.insert(QStringLiteral("ToneMapper/Contrast"), 3.0);
    session->saveSceneSettings();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll() == c.content, !c.read) << "a refused file is never written over";
  }
}
