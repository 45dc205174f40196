// Edited rows of the settings page as the palette hands them over (the row's
// path and the new text), stored through a recording engine service, and the
// image export with a viewer stand-in that writes the picture.
#include "kvnSettingsTestSupport.h"

#include "kvnKeepAwake.h"
#include "kvnTestApplication.h"

#include "OdStaticRxObject.h"


#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so the service and the counter start empty there.
// Within one test they accumulate, which is why the table loops below clear them by hand.
class RenderSettingsEditTest : public ::testing::Test
{
protected:
  // The action code and the edit count of one edit.
  int edit(const char* path, const QString& value)
  {
    // 99 is an action that no test expects. If the call left the action unset, edit() would return
    // 99 and a comparison with 0 or 12 would fail.
    OdPropSource::Action_t action = OdPropSource::Action_t(99);
    // The call must answer true for each row edited through this helper, even for "Sky/Unknown",
    // which stores nothing. EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_TRUE(kvnRenderSettings::applyRenderSettingsValue(&service, OdString(path), OdString::fromQString(value),
                                                            action, edits));
    return int(action);
  }
  // Writes straight into the map and so goes around setSceneSettings: a prepared value does not
  // show up in service.stores.
  void set(const char* key, const QVariant& value) { service.settings.insert(QString::fromLatin1(key), value); }

  kvnRecordingEngineService service;
  // Handed to each applyRenderSettingsValue call and counted up across edits, so a check for
  // exactly 1 has to zero it first.
  int edits = 0;
};

} // namespace

TEST_F(RenderSettingsEditTest, EachRowStoresItsSettingWithItsConversion)
{
  struct Case
  {
    const char* path;
    const char* text;
    // The row's path and the setting's key can differ in group and in name: "Sky/Latitude" is
    // stored as "Sun/Environment/SunLatitude".
    const char* key;
    // The literal's type is part of the expectation: 12.0 for PT_MaxBounces asks for a double, 5
    // for RayTracingGIMaxBounces for an int, and true for a bool.
    QVariant stored;
    int action;
  };
  // Text that is no number is stored as zero ("east" gives 0.0, "tall" gives 0), and 300.7 is cut
  // to 300 for an integer setting. Names and booleans are matched with their case: "true" gives 1
  // but "True" gives 0, "Soft" gives 1 but "soft" gives 0. An unknown choice is still stored, with
  // a fallback that depends on the row: 2 for GIMode, an empty text for BloomMethod.
  const Case cases[] = {
      {"ToneMapper/Brightness", "1.5", "ToneMapper/Brightness", 1.5, 0},
      {"Shadows/ShadowsBrightness", "0.5", "ToneMapper/ShadowBrightness", 0.5, 0},
      {"ToneMapper/Gamma", "2", "ToneMapper/Gamma", 2.0, 0},
      {"MidTones/MidTonesGamma", "3", "ToneMapper/MidGamma", 3.0, 0},
      {"Highlights/HighlightsContrast", "0.25", "ToneMapper/HghlContrast", 0.25, 0},
      {"FinalGatherQuality", "1.2", "ToneMapper/FinalGatherQuality", 1.2, 0},
      {"Sky/Latitude", "52.5", "Sun/Environment/SunLatitude", 52.5, 0},
      {"Sky/Longitude", "east", "Sun/Environment/SunLongitude", 0.0, 0},
      {"Sky/SunDiscPower", "80000", "Sun/Environment/SunDiscPower", 80000.0, 0},
      {"Shadows/AOColor", "255", "ToneMapper/AmbientOcclusionColor", 255.0, 0},
      {"ImageProduction/ProdCustomSize/ProdFrameWidth", "1600", "ImageProduction/ImageWidth", 1600, 0},
      {"ImageProduction/ProdCustomSize/ProdFrameHeight", "tall", "ImageProduction/ImageHeight", 0, 0},
      {"ImageProduction/ProdPathTrace/ProdMaxIter", "64", "ImageProduction/MaxIterations", 64, 0},
      {"ImageProduction/ProdPathTrace/ProdPathTracing", "true", "ImageProduction/EnablePathTracing", true, 12},
      {"Camera/BloomEnabled", "true", "Camera/BloomEnabled", true, 12},
      {"Camera/DofEnabled", "false", "Camera/DepthOfFieldEnaled", false, 0},
      {"Camera/MotionBlurTFPS", "25", "Camera/MotionBlurTargetFPS", 25, 0},
      {"RaytracingAO", "True", "RenderSettings/RaytracingAO", 0, 0},
      {"RaytracingAO", "true", "RenderSettings/RaytracingAO", 1, 0},
      {"PathTracing/EnablePathTracing", "true", "RenderSettings/EnablePathTracing", 1, 0},
      {"PathTracing/PT_MaxBounces", "12", "RenderSettings/PT_MaxBounces", 12.0, 0},
      {"PathTracing/PT_SamplesPerPixel", "300.7", "RenderSettings/PT_SamplesPerPixel", 300, 0},
      {"PathTracing/PT_EnableDenoiser", "false", "RenderSettings/PT_EnableDenoiser", 0, 0},
      {"CatRayTracing/RayTracingGIMaxBounces", "5", "RenderSettings/RayTracingGIMaxBounces", 5, 0},
      {"ReflectionsMode", "RayTraced", "RenderSettings/ReflectionsMode", 1, 0},
      {"ReflectionsMode", "ScreenSpace", "RenderSettings/ReflectionsMode", 0, 0},
      {"GIMode", "anything", "RenderSettings/GIMode", 2, 0},
      {"TranslucencyMode", "Raster", "RenderSettings/TranslucencyMode", 0, 0},
      {"TranslucencyMode", "Raytracing", "RenderSettings/TranslucencyMode", 1, 0},
      {"CatRayTracing/RayTracingGIType", "Final Gather", "RenderSettings/RayTracingGIType", 1, 0},
      {"Camera/AutoExpMethod", "Basic", "Camera/AutoExposureMethod", 1, 0},
      {"Camera/AutoExpMethod", "other", "Camera/AutoExposureMethod", 2, 0},
      {"Shadows/ReflShadowType", "Soft", "ToneMapper/ReflShadowType", 1, 0},
      {"Shadows/ReflShadowType", "soft", "ToneMapper/ReflShadowType", 0, 0},
      {"Camera/BloomMethod", "Convolution", "Camera/BloomMethod", QStringLiteral("BM_FFT"), 0},
      {"Camera/BloomMethod", "Mist", "Camera/BloomMethod", QString(), 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    // Only the record of stores is emptied. The settings map keeps the values of earlier rows.
    service.stores.clear();
    edits = 0;
    EXPECT_EQ(edit(c.path, QString::fromLatin1(c.text)), c.action);
    // Fatal on purpose: first() on an empty vector is not allowed. A failure here ends the whole
    // test, not just this row.
    ASSERT_EQ(service.stores.size(), 1);
    const auto& s = service.stores.first();
    EXPECT_EQ(s.key, QLatin1String(c.key));
    EXPECT_EQ(s.value, c.stored);
    // QVariant compares numbers across types, so an int 5 equals a double 5.0 in the line above.
    // The type needs its own check.
    EXPECT_EQ(s.value.userType(), c.stored.userType()) << "stored as the right type";
    EXPECT_TRUE(s.apply);
    EXPECT_TRUE(s.save);
    EXPECT_EQ(edits, 1);
  }
  // An unknown name and the bare path of a toolbar group both count as handled, with action 0, yet
  // neither reaches the service.
  service.stores.clear();
  EXPECT_EQ(edit("Sky/Unknown", QStringLiteral("1")), 0);
  EXPECT_EQ(edit("Sky/DateToolbar", QStringLiteral("1")), 0);
  EXPECT_TRUE(service.stores.isEmpty()) << "a row that is no setting stores nothing";
}

TEST_F(RenderSettingsEditTest, UiModePresetAndImageSize)
{
  EXPECT_EQ(edit("UE_UiMode", QStringLiteral("Expert")), 12);
  ASSERT_EQ(service.stores.size(), 1);
  EXPECT_EQ(service.stores[0].key, QLatin1String("RenderSettings/PropertyUiMode"));
  EXPECT_EQ(service.stores[0].value, QVariant(2));
  EXPECT_FALSE(service.stores[0].apply) << "the viewer does not care";
  EXPECT_TRUE(service.stores[0].save);
  // An unknown mode name is not refused but stored as 0. The record is not cleared in between, so
  // the new entry is read with last().
  edit("UE_UiMode", QStringLiteral("Wizard"));
  EXPECT_EQ(service.stores.last().value, QVariant(0));

  service.stores.clear();
  // One edit of this row writes seven settings: the quality level itself first, then the ray
  // tracing values that belong to it.
  EXPECT_EQ(edit("CatRayTracing/RTQuality", QStringLiteral("Ultra")), 12);
  ASSERT_EQ(service.stores.size(), 7);
  // The values expected for "Ultra", in the order of the stores: index 0 is the level 3 under
  // RTQuality, index 6 the 12 translucency samples.
  const int values[] = {3, 3, 3, 24, 12, 16, 12};
  for (int i = 0; i < 7; ++i)
  {
    EXPECT_EQ(service.stores[i].value, QVariant(values[i])) << service.stores[i].key.toStdString();
    // The first six stores carry neither flag, and the seventh carries both for the whole set. A
    // setting added behind it would have to take over the flags, or it would miss the update and
    // the save.
    EXPECT_EQ(service.stores[i].apply, i == 6) << "one viewer update, after all seven";
    EXPECT_EQ(service.stores[i].save, i == 6);
  }
  EXPECT_EQ(service.stores[0].key, QLatin1String("RenderSettings/RTQuality"));
  EXPECT_EQ(service.stores[6].key, QLatin1String("RenderSettings/RayTracingTranslucencySamplesPerPixel"));
  // An unknown preset falls back to level 1. It is read from the map because the record still
  // begins with the entries of "Ultra".
  edit("CatRayTracing/RTQuality", QStringLiteral("Cinematic"));
  EXPECT_EQ(service.settings.value(QStringLiteral("RenderSettings/RTQuality")), QVariant(1));

  struct Size
  {
    const char* text;
    // Either 2, for a width and a height, or 0 when the text changes nothing. With 0 the two
    // numbers below are not looked at.
    int stores;
    int width, height;
  };
  // "3840x2160 4K Ultra HD" gives 3840 and 2160, and "Custom Size" stores zero for both. Looking
  // like a size is not enough: "800x600 SVGA" stores nothing, just like the empty text. The action
  // is 12 in all four cases.
  const Size sizes[] = {{"Custom Size", 2, 0, 0}, {"3840x2160 4K Ultra HD", 2, 3840, 2160}, {"800x600 SVGA", 0, 0, 0},
                        {"", 0, 0, 0}};
  for (const Size& s : sizes)
  {
    SCOPED_TRACE(s.text);
    service.stores.clear();
    EXPECT_EQ(edit("ImageProduction/ProdFrameSize", QString::fromLatin1(s.text)), 12);
    ASSERT_EQ(service.stores.size(), s.stores);
    if (s.stores == 2)
    {
      EXPECT_EQ(service.stores[0].key, QLatin1String("ImageProduction/ImageWidth"));
      EXPECT_EQ(service.stores[0].value, QVariant(s.width));
      EXPECT_EQ(service.stores[1].key, QLatin1String("ImageProduction/ImageHeight"));
      EXPECT_EQ(service.stores[1].value, QVariant(s.height));
    }
  }
}

TEST_F(RenderSettingsEditTest, SunDateParts)
{
  // The 31st makes a change of month able to hit a day that does not exist, and the 400
  // milliseconds show which edits keep the fraction of a second.
  const QDateTime sun(QDate(2025, 1, 31), QTime(10, 20, 30, 400));
  struct Case
  {
    const char* path;
    const char* text;
    QDateTime stored;  // invalid: nothing stored
    int action;
  };
  // Month 2 would give 31 February, so nothing is stored, though the action is still 12. Day 32
  // and hour 24 are dropped too, while "soon" counts as minute 0 and gives 10:00:30. Edits of the
  // year, month or day keep the 400 milliseconds; edits of the hour or minute set them to zero.
  const Case cases[] = {
      {"Sky/DateToolbar/DateMonth", "2", QDateTime(), 12},
      {"Sky/DateToolbar/DateMonth", "3", QDateTime(QDate(2025, 3, 31), QTime(10, 20, 30, 400)), 12},
      {"Sky/DateToolbar/DateYear", "2024", QDateTime(QDate(2024, 1, 31), QTime(10, 20, 30, 400)), 12},
      {"Sky/DateToolbar/DateDay", "15", QDateTime(QDate(2025, 1, 15), QTime(10, 20, 30, 400)), 0},
      {"Sky/DateToolbar/DateDay", "32", QDateTime(), 0},
      {"Sky/TimeToolbar/DateHour", "7", QDateTime(QDate(2025, 1, 31), QTime(7, 20, 30)), 0},
      {"Sky/TimeToolbar/DateHour", "24", QDateTime(), 0},
      {"Sky/TimeToolbar/DateMinute", "5", QDateTime(QDate(2025, 1, 31), QTime(10, 5, 30)), 0},
      {"Sky/TimeToolbar/DateMinute", "soon", QDateTime(QDate(2025, 1, 31), QTime(10, 0, 30)), 0},
      {"Sky/DateTime", "Sat Jun 14 08:30:00 2025", QDateTime(QDate(2025, 6, 14), QTime(8, 30)), 0},
      {"Sky/DateTime", "next Tuesday", QDateTime(), 0},
  };
  // The start date is put back for each row because a stored edit changes the map. Without that
  // the year row would start from the 31 March left by the month row and give 31 March 2024.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.path) + " " + c.text);
    set("Sun/Environment/SunDateTime", sun);
    service.stores.clear();
    EXPECT_EQ(edit(c.path, QString::fromLatin1(c.text)), c.action);
    // The action has been checked by now, so a rejected part still has to report the right one.
    if (!c.stored.isValid())
    {
      EXPECT_TRUE(service.stores.isEmpty());
      continue;
    }
    ASSERT_EQ(service.stores.size(), 1);
    EXPECT_EQ(service.stores[0].key, QLatin1String("Sun/Environment/SunDateTime"));
    EXPECT_EQ(service.stores[0].value.toDateTime(), c.stored);
  }
}

TEST_F(RenderSettingsEditTest, WeatherAndConsoleCommandStoreNothing)
{
  EXPECT_EQ(edit("Sky/Weather", QStringLiteral("Default")), 0);
  EXPECT_EQ(edits, 0) << "the edit counter is not touched";
  EXPECT_EQ(edit("Misc/ConsoleCommand", QStringLiteral("stat fps")), 12) << "the row shows an empty text again";
  EXPECT_EQ(edits, 0);
  EXPECT_TRUE(service.stores.isEmpty());
}

namespace {

// This fixture replaces hooks that live outside it: the application's host and wait limit, the
// conversion delay and the keep-awake backend. Whatever SetUp changes there, TearDown must put
// back, or later tests in the same process run with it.
class ImageExportTest : public RenderSettingsEditTest
{
protected:
  void SetUp() override
  {
    // A fatal failure in SetUp skips the test body, but TearDown still runs.
    ASSERT_TRUE(folder.isValid());
    // The application gets a plain pointer to a member of this fixture, so it has to be cleared
    // before the fixture is destroyed.
    app()->hostServices = &host;
    app()->fileWaitLimit = 0;
    // settle() depends on this zero: it turns the event loop without really waiting, so a
    // conversion due after 500 would not have run when the files are checked.
    kvnRenderSettings::conversionDelay() = 0;
    // The lambda holds this fixture's address. Left installed, it would append to a destroyed list
    // at the next change of level.
    kvnKeepAwake::setBackend([this](kvnKeepAwake::Level level) { awake.append(int(level)); });
    set("ImageProduction/ImageWidth", 64);
    set("ImageProduction/ImageHeight", 32);
    // The viewer writes a blue picture of the asked size.
    service.onExport = [](const QString& file, QSize size) {
      // Saved as PNG whatever the file is called, so a JPEG found later can come only from the
      // conversion.
      QImage image(size, QImage::Format_RGB32);
      image.fill(Qt::blue);
      return image.save(file, "PNG");
    };
  }
  void TearDown() override
  {
    kvnKeepAwake::setBackend(nullptr);
    kvnRenderSettings::conversionDelay() = 500;
    app()->fileWaitLimit = -1;
    app()->hostServices = nullptr;
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
  QString file(const QString& name) const { return folder.filePath(name); }
  void exportTo(const QString& name)
  {
    // An empty name stands for a cancelled dialog. It is handled apart because file() would turn
    // it into a path inside the folder.
    host.answer = name.isEmpty() ? QString() : file(name);
    // The row works as a button: its edit text is empty, and the file name comes from the host's
    // dialog.
    edit("ImageProduction/ProdExportImage", QString());
  }
  // Waits for the delayed conversion to have run.
  static void settle()
  {
    // One round may not be enough, since handling an event can start a timer or post another event
    // that needs the next round.
    QCoreApplication::processEvents();
    QTest::qWait(0);
    QCoreApplication::processEvents();
  }
  // Sorted by name, so the result can be compared with a literal list.
  QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
  static QByteArray format(const QString& path)
  {
    QImageReader reader(path);
    // The format is taken from the content, not the suffix: a PNG merely renamed to .jpg would be
    // reported as "png" and fail the test.
    reader.setDecideFormatFromContent(true);
    return reader.format();
  }

  QTemporaryDir folder;
  OdStaticRxObject<kvnAnsweringHost> host;
  QList<int> awake;
};

} // namespace

TEST_F(ImageExportTest, TheViewersPictureBecomesTheChosenFile)
{
  struct Case
  {
    const char* chosen;
    const char* viewer;  // the file the viewer was asked to write
    QStringList after;
    const char* format;
  };
  // A chosen PNG is written directly under its own name, case included. For a JPEG the viewer
  // writes a PNG named after the part before the first dot, so "shot.final.jpg" goes through
  // "shot.png", and that PNG must be gone afterwards.
  const Case cases[] = {
      {"render.jpg", "render.png", {"render.jpg"}, "jpeg"},
      {"Render.PNG", "Render.PNG", {"Render.PNG"}, "png"},
      {"shot.final.jpg", "shot.png", {"shot.final.jpg"}, "jpeg"},
      {"plain.png", "plain.png", {"plain.png"}, "png"},
      {"Mixed.Case.JPG", "Mixed.png", {"Mixed.Case.JPG"}, "jpeg"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.chosen);
    // The folder is compared as a whole, and a leftover PNG of the same base name would also push
    // the viewer to a numbered name, as the next test shows.
    for (const QString& f : files())
      QFile::remove(file(f));
    service.calls.clear();
    exportTo(QString::fromLatin1(c.chosen));
    settle();
    // The order counts: production mode on, settings applied, picture taken, production mode off.
    ASSERT_EQ(service.calls.size(), 4) << service.calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(service.calls[0], QLatin1String("production 1 0 0 0"));
    EXPECT_EQ(service.calls[1], QLatin1String("apply"));
    // 64x32 comes from the ImageWidth and ImageHeight settings made in SetUp.
    EXPECT_EQ(service.calls[2], QStringLiteral("export %1 64x32").arg(file(QString::fromLatin1(c.viewer))));
    EXPECT_EQ(service.calls[3], QLatin1String("production 0 0 0 0"));
    EXPECT_EQ(files(), c.after);
    EXPECT_EQ(format(file(QString::fromLatin1(c.chosen))), QByteArray(c.format));
  }
  ASSERT_FALSE(host.questions.isEmpty());
  // The host joins five parts with a bar. The last one, the filter, holds a bar itself, hence the
  // six fields.
  EXPECT_EQ(host.questions.first(),
            QLatin1String("1|Export Image|*.png|renderImage.png|Png Image *.png|Jpeg Image *.jpg"));
  EXPECT_EQ(edits, 0) << "an export is no stored edit";
}

TEST_F(ImageExportTest, AnUnrelatedPictureOfTheSameBaseNameIsKept)
{
  // Red and 8x8, so that it can be told from the viewer's 64x32 picture by its size.
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(file(QStringLiteral("shot.png")), "PNG"));
  ASSERT_TRUE(red.save(file(QStringLiteral("shot-1.png")), "PNG"));
  exportTo(QStringLiteral("shot.final.jpg"));
  settle();
  // "shot.png" and "shot-1.png" are taken, so the viewer is given the next free number. That
  // intermediate file is absent from the list below because it is removed after the conversion.
  EXPECT_EQ(service.calls[2], QStringLiteral("export %1 64x32").arg(file(QStringLiteral("shot-2.png"))));
  EXPECT_EQ(files(), (QStringList{QStringLiteral("shot-1.png"), QStringLiteral("shot.final.jpg"),
                                  QStringLiteral("shot.png")}));
  EXPECT_EQ(QImage(file(QStringLiteral("shot.png"))).size(), QSize(8, 8)) << "the user's own picture";
  EXPECT_EQ(QImage(file(QStringLiteral("shot.final.jpg"))).size(), QSize(64, 32));
}

TEST_F(ImageExportTest, FailuresLeaveWhatTheUserHad)
{
  // A format that cannot be written: the PNG stays.
  exportTo(QStringLiteral("render.xyz"));
  // The viewer's part succeeds here and only the conversion fails. The list must hold the PNG
  // alone, without a half-written "render.xyz".
  settle();
  EXPECT_EQ(files(), QStringList{QStringLiteral("render.png")});

  // A picture that never appears.
  for (const QString& f : files())
    QFile::remove(file(f));
  // The viewer reports success but writes nothing, so its answer alone cannot be taken as proof of
  // a file.
  service.onExport = [](const QString&, QSize) { return true; };
  service.calls.clear();
  exportTo(QStringLiteral("late.jpg"));
  settle();
  EXPECT_TRUE(files().isEmpty());
  EXPECT_EQ(service.calls.last(), QLatin1String("production 0 0 0 0"));

  // A picture that cannot be read stays where it is.
  service.onExport = [](const QString& path, QSize) {
    // The file exists and is not empty but cannot be decoded. The conversion must neither delete
    // it nor leave a "broken.jpg" beside it.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("not a picture") > 0;
  };
  exportTo(QStringLiteral("broken.jpg"));
  settle();
  EXPECT_EQ(files(), QStringList{QStringLiteral("broken.png")});

  // The viewer refuses.
  service.onExport = [](const QString&, QSize) { return false; };
  service.calls.clear();
  exportTo(QStringLiteral("refused.jpg"));
  settle();
  EXPECT_EQ(service.calls.last(), QLatin1String("production 0 0 0 0"));

  // No answer: nothing at all.
  service.calls.clear();
  // Earlier exports in this test have left levels in the list. Once it is empty, the check below
  // shows that the dialog is asked before keep-awake or production mode is touched.
  awake.clear();
  exportTo(QString());
  EXPECT_TRUE(service.calls.isEmpty());
  EXPECT_TRUE(awake.isEmpty());
}

TEST_F(ImageExportTest, ProductionAndKeepAwakeAreRestoredOnEveryWayOut)
{
  // These fields are what isProducing reports as the state before the export. The recording
  // setProductionMode does not change them, so they hold until the test does.
  service.producing = true;
  service.animation = true;
  service.pathTracer = true;
  set("RenderSettings/EnablePathTracing", 1);
  exportTo(QStringLiteral("a.png"));
  // The digits are producing, animation, preview and path tracing. Animation is on beforehand but
  // off for the export, and the last 1 follows EnablePathTracing.
  EXPECT_EQ(service.calls.first(), QLatin1String("production 1 0 0 1")) << "path tracing from the scene";
  EXPECT_EQ(service.calls.last(), QLatin1String("production 1 1 0 1")) << "as it was";
  // Checked without settle(): the level has to be back by the time the edit returns.
  EXPECT_EQ(awake, (QList<int>{int(kvnKeepAwake::kSystemAndDisplay), int(kvnKeepAwake::kNone)}));

  service.calls.clear();
  awake.clear();
  // With producing off, the state to restore is 0 1 0 1: animation and path tracing must come back
  // even when production mode was not on.
  service.producing = false;
  // The return type has to be spelled out: a body that only throws is deduced as void, which does
  // not fit a function returning bool.
  service.onExport = [](const QString&, QSize) -> bool { throw std::runtime_error("viewer gone"); };
  // The exception has to pass through the edit to the caller, so production mode and keep-awake
  // must be restored while the stack unwinds.
  EXPECT_THROW(exportTo(QStringLiteral("b.png")), std::runtime_error);
  EXPECT_EQ(service.calls.last(), QLatin1String("production 0 1 0 1"));
  EXPECT_EQ(awake, (QList<int>{int(kvnKeepAwake::kSystemAndDisplay), int(kvnKeepAwake::kNone)}));
  EXPECT_EQ(kvnKeepAwake::current(), kvnKeepAwake::kNone);
}
