// The table of the render settings page and the page writer.
#include "kvnRenderSettingsCatalogue.h"

#include "IkvnAppSettings.h"
#include "kvnConversions.h"
#include "IkvnEngineRender.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <map>

namespace kvnRenderSettings {

namespace {

// The translation context of the page's labels. It has to equal the context written in the
// QT_TRANSLATE_NOOP marks below; otherwise tr() finds no entry and returns the source text.
const char* const kPanel = "kvnUnrealSettingsWidget";

// A row being described, one attribute at a time.
class R
{
public:
  // The type picks a first editor for numbers and combos, and marks types that carry no value. A
  // "bool" row gets its editor in key(), because that depends on how the flag is stored. Later
  // calls in the chain overwrite what is set here.
  R(const char* parent, const char* name, const char* label, const char* type)
  {
    m.parent = parent;
    m.name = name;
    m.label = label;
    m.type = type;
    const QString t = QString::fromLatin1(type);
    if (t == QLatin1String("double"))
      m.edit = Edit::Double;
    else if (t == QLatin1String("int"))
      m.edit = Edit::Int;
    else if (t == QLatin1String("combo"))
      m.edit = Edit::Combo;
    if (t == QLatin1String("category") || t == QLatin1String("label") || t == QLatin1String("htmllabel") ||
        t == QLatin1String("button"))
      m.value = Value::Empty;
  }
  // Binds the row to a stored setting. It sets the value kind to Setting and, for flags, the
  // editor too, so value() and edit() have to come after key() in a chain; called before it, their
  // choice would be lost.
  R& key(const char* k, Read r, double d)
  {
    m.key = k;
    m.read = r;
    m.def = d;
    m.value = Value::Setting;
    if (r == Read::Bool)
      m.edit = Edit::Bool;
    else if (r == Read::IntFlag)
      m.edit = Edit::BoolAsInt;
    return *this;
  }
  // Makes the default grow with the ray tracing quality: rowDefault() returns def + factor *
  // quality for the integer kinds. With def 4 and factor 4, quality 2 gives 12.
  R& perQuality(double factor)
  {
    m.perQuality = factor;
    return *this;
  }
  // Names another key whose stored value serves as the default. rowDefault() looks at it for
  // Read::Bool rows and for no other kind.
  R& defaultFrom(const char* k)
  {
    m.defaultKey = k;
    return *this;
  }
  // Gives the viewer a default that differs from the one the page shows. A separate flag records
  // it, since 0 is a real viewer default, as for DofRegion.
  R& viewer(double d)
  {
    m.hasViewerDefault = true;
    m.viewerDefault = d;
    return *this;
  }
  // A step of 0 means none: writeAttributes() then writes the range alone.
  R& limits(double lo, double hi, double s = 0)
  {
    m.hasLimits = true;
    m.min = lo;
    m.max = hi;
    m.step = s;
    return *this;
  }
  R& decimals(int d)
  {
    m.decimals = d;
    return *this;
  }
  // A negative width is not written, so widths(150, -1) sets a minimum and leaves the maximum
  // open.
  R& widths(int lo, int hi)
  {
    m.minWidth = lo;
    m.maxWidth = hi;
    return *this;
  }
  // Replaces the whole bit set and does not add to it, so all bits of a row go into one call.
  R& layout(int bits)
  {
    m.layout = bits;
    return *this;
  }
  R& shown(Shown s)
  {
    m.shown = s;
    return *this;
  }
  // Stores the condition only. It is evaluated against PageState each time the page is written.
  R& enabled(Enable e)
  {
    m.enable = e;
    return *this;
  }
  R& value(Value v, const char* text = "")
  {
    m.value = v;
    m.fixed = text;
    return *this;
  }
  // The page and list writers below do not look at the editor, nor at the apply, save and rebuild
  // marks; these describe how an edit of the row is to be handled.
  R& edit(Edit e)
  {
    m.edit = e;
    return *this;
  }
  R& flags(bool apply, bool save)
  {
    m.apply = apply;
    m.save = save;
    return *this;
  }
  R& rebuild()
  {
    m.rebuild = true;
    return *this;
  }
  // Drops the leading slash from both suffixes. bareListing() drops it only from the one that
  // listRenderSettingsValues() compares.
  R& bare()
  {
    m.bareSuffix = true;
    m.bareListing = true;
    return *this;
  }
  R& bareListing()
  {
    m.bareListing = true;
    return *this;
  }
  // The position of a text is the number stored for it. For a stored value outside the list,
  // otherShown names the entry to show: RTQuality with 9 shows entry 1, "Standard", while -1 gives
  // an empty text.
  R& texts(QStringList t, int otherShown, int otherStored)
  {
    m.texts = std::move(t);
    m.otherText = otherShown;
    m.otherValue = otherStored;
    return *this;
  }
  // For settings stored as words: codes run parallel to texts, so both lists need the same order
  // and length. The first code is also the default of a Read::Text row.
  R& codes(QStringList c)
  {
    m.codes = std::move(c);
    return *this;
  }
  // Takes entry 0 out of the offered choices unless the page is in Expert mode. A stored 0 is
  // still shown with its text.
  R& firstInExpertOnly()
  {
    m.firstInExpertOnly = true;
    return *this;
  }
  // Lets a finished chain stand directly in the braces of a std::vector<Row>; each chain is copied
  // out as a plain Row.
  operator Row() const { return m; }

private:
  Row m;
};

// Indexed by the UI mode number, so the order has to follow kSimple, kAdvanced and kExpert. These
// lists are copied into the table on the first call of rows(); a call from another unit's static
// initialiser could come before they are built.
const QStringList kUiModes = {QStringLiteral("Simple"), QStringLiteral("Advanced"), QStringLiteral("Expert")};
// The index is the number in the settings, so entries may not be reordered: a stored 1 shows
// RayTraced and a stored 2 shows Lumen.
const QStringList kMethods = {QStringLiteral("ScreenSpace"), QStringLiteral("RayTraced"), QStringLiteral("Lumen")};

// A tone row of 0..20 with step 0.1 and default 1.
Row tone(const char* parent, const char* name, const char* label, const char* key)
{
  return R(parent, name, label, "double").key(key, Read::Double, 1).limits(0, 20, 0.1);
}

// An ambient occlusion row of the "AmbientOcclusion" category.
Row occlusion(const char* name, const char* label, const char* key, double def, double max, double step)
{
  // The parent name is fixed here and has to equal the name of the category row that
  // occlusionRows() puts first.
  return R("AmbientOcclusion", name, label, "double").key(key, Read::Double, def).limits(0, max, step).decimals(5);
}

// The rows at the root of the page.
std::vector<Row> rootRows()
{
  // An empty parent places a row directly on the page. UE_UiMode is visible in each mode, since it
  // is what makes the Advanced and Expert rows appear. ReflectionsMode and TranslucencyMode have
  // two defaults: unset, the page shows entries 2 and 0 while viewerDefault() returns 1 for both.
  return {
      R("", "UE_UiMode", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "UI Mode"), "combo")
          .key("RenderSettings/PropertyUiMode", Read::Int, 0)
          .value(Value::UiMode)
          .shown(Shown::Always)
          .edit(Edit::UiMode)
          .flags(false, true)
          .rebuild()
          .bare()
          .texts(kUiModes, -1, 0),
      R("", "FinalGatherQuality", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Final Gather Quality"), "double")
          .key("ToneMapper/FinalGatherQuality", Read::Double, 1)
          .limits(0, 2, 0.1)
          .shown(Shown::Advanced)
          .bare(),
      R("", "ReflectionsQuality", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Reflections Quality"), "double")
          .key("ToneMapper/ReflectionsQuality", Read::Double, 1)
          .limits(0, 2, 0.1)
          .shown(Shown::Advanced)
          .bare(),
      R("", "ReflectionsMode", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Reflections Mode"), "combo")
          .key("RenderSettings/ReflectionsMode", Read::Int, 2)
          .viewer(1)
          .shown(Shown::Advanced)
          .bare()
          .texts(kMethods, -1, 2)
          .firstInExpertOnly(),
      R("", "GIMode", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Global Illumination"), "combo")
          .key("RenderSettings/GIMode", Read::Int, 2)
          .shown(Shown::Advanced)
          .bare()
          .texts(kMethods, -1, 2),
      R("", "TranslucencyMode", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Translucency Mode"), "combo")
          .key("RenderSettings/TranslucencyMode", Read::Int, 0)
          .viewer(1)
          .shown(Shown::Expert)
          .bare()
          .texts({QStringLiteral("Raster"), QStringLiteral("Raytracing")}, -1, 1)
          .firstInExpertOnly(),
      R("", "RaytracingAO", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Raytracing AO"), "bool")
          .key("RenderSettings/RaytracingAO", Read::IntFlag, 0)
          .shown(Shown::Advanced)
          .bare(),
  };
}

// Image production rows.
std::vector<Row> imageProductionRows()
{
  // A category laid out as a strip that cannot be folded; rows that name it as their parent stand
  // side by side.
  const int subRow = kNotExpandable | kHorizontal | kAlignFill;
  // ProdFrameSize has no key: its choice is worked out from the stored width and height, 1920 and
  // 1080 when unset. ProdPathTracing follows RenderSettings/EnablePathTracing until it has a value
  // of its own. The name FakeLabel occurs twice under different parents, so row() finds only the
  // first one.
  return {
      R("", "ImageProduction", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Image Production"), "category"),
      R("ImageProduction", "ProdFrameSize", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Image Size"), "combo")
          .value(Value::FrameSize)
          .edit(Edit::FrameSize)
          .rebuild(),
      R("ImageProduction", "ProdCustomSize", "", "category").layout(subRow),
      R("ProdCustomSize", "ProdFrameWidth", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Frame Width"), "int")
          .key("ImageProduction/ImageWidth", Read::Int, 1920)
          .enabled(Enable::CustomSize),
      R("ProdCustomSize", "ProdFrameX", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "x"), "label")
          .value(Value::Fixed, "x")
          .enabled(Enable::CustomSize),
      R("ProdCustomSize", "ProdFrameHeight", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Frame Height"), "int")
          .key("ImageProduction/ImageHeight", Read::Int, 1080)
          .enabled(Enable::CustomSize),
      R("ProdCustomSize", "FakeLabel", "", "label").layout(kAlignFill | kSpacer),
      R("ImageProduction", "ProdPathTrace", "", "category").layout(subRow),
      R("ProdPathTrace", "ProdPathTracing", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Path Tracing Production"),
        "bool")
          .key("ImageProduction/EnablePathTracing", Read::Bool, 0)
          .defaultFrom("RenderSettings/EnablePathTracing")
          .rebuild(),
      R("ProdPathTrace", "ProdMaxIter", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Max Iterations"), "int")
          .key("ImageProduction/MaxIterations", Read::Int, 500)
          .enabled(Enable::PathTracingProduction),
      R("ProdPathTrace", "FakeLabel", "", "label").layout(kAlignFill | kSpacer),
      R("ImageProduction", "ProdExportImage", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Export Image"), "button")
          .edit(Edit::ExportImage),
  };
}

// Ray tracing rows.
std::vector<Row> rayTracingRows()
{
  // Most counts start at 0 plus a factor times the quality, so an unset GI sample count is 8 at
  // quality 1 and 16 at quality 2. A stored count wins over the preset. The refraction rays start
  // at 4, giving 8 at quality 1; that row is written to the page but kept invisible.
  return {
      R("", "CatRayTracing", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Ray Tracing Settings"), "category"),
      R("CatRayTracing", "RTQuality", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Ray Tracing Quality Preset"),
        "combo")
          .key("RenderSettings/RTQuality", Read::Int, 1)
          .edit(Edit::RtQuality)
          .rebuild()
          .bareListing()
          .texts({QStringLiteral("Base"), QStringLiteral("Standard"), QStringLiteral("High"), QStringLiteral("Ultra")},
                 1, 1),
      R("CatRayTracing", "RayTracingReflectionsMaxBounces",
        QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Reflections Max Bounces"), "int")
          .key("RenderSettings/RayTracingReflectionsMaxBounces", Read::Int, 0)
          .perQuality(1)
          .shown(Shown::Expert),
      R("CatRayTracing", "RayTracingGIMaxBounces", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "GI Max Bounces"),
        "int")
          .key("RenderSettings/RayTracingGIMaxBounces", Read::Int, 0)
          .perQuality(1)
          .shown(Shown::Expert),
      R("CatRayTracing", "RayTracingGISamplesPerPixel",
        QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "GI Samples Per Pixel"), "int")
          .key("RenderSettings/RayTracingGISamplesPerPixel", Read::Int, 0)
          .perQuality(8)
          .shown(Shown::Advanced),
      R("CatRayTracing", "RayTracingAOSamplesPerPixel",
        QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "AO Samples Per Pixel"), "int")
          .key("RenderSettings/RayTracingAOSamplesPerPixel", Read::Int, 0)
          .perQuality(4)
          .shown(Shown::Advanced),
      R("CatRayTracing", "RayTracingTranslucencyRefractionRays",
        QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Translucency Refraction Rays"), "int")
          .key("RenderSettings/RayTracingTranslucencyRefractionRays", Read::Int, 4)
          .perQuality(4)
          .limits(3, 16384)
          .shown(Shown::Never),
      R("CatRayTracing", "RayTracingTranslucencySamplesPerPixel",
        QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Translucency Samples Per Pixel"), "int")
          .key("RenderSettings/RayTracingTranslucencySamplesPerPixel", Read::Int, 0)
          .perQuality(4)
          .shown(Shown::Expert),
      R("CatRayTracing", "RayTracingGIType", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "RayTracing GI Type"),
        "combo")
          .key("RenderSettings/RayTracingGIType", Read::Int, 0)
          .shown(Shown::Advanced)
          .bareListing()
          .texts({QStringLiteral("Disabled"), QStringLiteral("Final Gather"), QStringLiteral("Brute Force")}, -1, 2)
          .firstInExpertOnly(),
  };
}

// Path tracing rows.
std::vector<Row> pathTracingRows()
{
  // The flags here are Read::IntFlag: stored as a number, shown as "true" or "false".
  // RenderSettings/EnablePathTracing is read from a second place too, as the default of
  // ProdPathTracing, so renaming the key means changing both.
  return {
      R("", "PathTracing", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Path Tracing"), "category"),
      R("PathTracing", "EnablePathTracing", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Enable PathTracing"), "bool")
          .key("RenderSettings/EnablePathTracing", Read::IntFlag, 0),
      R("PathTracing", "PT_MaxBounces", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Max Bounces"), "int")
          .key("RenderSettings/PT_MaxBounces", Read::Int, 16)
          .limits(0, 100, 1)
          .shown(Shown::Advanced)
          .edit(Edit::Double),
      R("PathTracing", "PT_SamplesPerPixel", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Samples Per Pixel"), "int")
          .key("RenderSettings/PT_SamplesPerPixel", Read::Int, 250)
          .limits(2, 65536, 1)
          .edit(Edit::IntFromDouble),
      R("PathTracing", "PT_AntialiasFilter", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Antialias Filter"), "double")
          .key("RenderSettings/PT_AntialiasFilter", Read::Double, 3)
          .limits(1, 6, 0.1)
          .shown(Shown::Advanced),
      R("PathTracing", "PT_EnableEmissiveMaterials",
        QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Enable Emissive Materials"), "bool")
          .key("RenderSettings/PT_EnableEmissiveMaterials", Read::IntFlag, 1),
      R("PathTracing", "PT_MaxPathExposure", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Max Path Exposure"),
        "double")
          .key("RenderSettings/PT_MaxPathExposure", Read::Double, 30)
          .limits(0, 100, 0.1)
          .shown(Shown::Advanced),
      R("PathTracing", "PT_EnableDenoiser", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Enable Denoiser"), "bool")
          .key("RenderSettings/PT_EnableDenoiser", Read::IntFlag, 1)
          .shown(Shown::Advanced),
  };
}

// Camera rows.
std::vector<Row> cameraRows()
{
  // A key has to match the stored text letter for letter, DepthOfFieldEnaled included, or saved
  // values are no longer found. BloomMethod stores a word and shows another: BM_FFT appears as
  // "Convolution", and unset it is BM_SOG, the first code; the 0 given to key() plays no part for
  // text. DofRegion shows 1 when unset while the viewer default is 0.
  return {
      R("", "Camera", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Camera Settings"), "category"),
      R("Camera", "AutoExpMethod", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Auto Exposure Method"), "combo")
          .key("Camera/AutoExposureMethod", Read::Int, 0)
          .texts({QStringLiteral("Histogram"), QStringLiteral("Basic"), QStringLiteral("Manual")}, -1, 2),
      R("Camera", "AutoExpBias", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Auto Exposure Bias"), "double")
          .key("Camera/AutoExposureBias", Read::Double, 1)
          .limits(-150, 150, 0.1),
      R("Camera", "DofEnabled", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Depth of Field"), "bool")
          .key("Camera/DepthOfFieldEnaled", Read::Bool, 0),
      R("Camera", "DofDistance", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "DOF Focus Distance"), "double")
          .key("Camera/DepthOfFieldFocalDistance", Read::Double, 0)
          .limits(0, 10000, 1)
          .enabled(Enable::DepthOfField),
      R("Camera", "DofAmount", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "DOF Blur Amount"), "double")
          .key("Camera/DepthOfFieldDepthBlurAmount", Read::Double, 1)
          .limits(0, 100, 0.1)
          .shown(Shown::Expert)
          .enabled(Enable::DepthOfField),
      R("Camera", "DofRegion", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "DOF Focus Region"), "double")
          .key("Camera/DepthOfFieldFocalRegion", Read::Double, 1)
          .viewer(0)
          .limits(0, 100000, 0.1)
          .enabled(Enable::DepthOfField),
      R("Camera", "MotionBlurEnabled", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Motion Blur"), "bool")
          .key("Camera/MotionBlurEnabled", Read::Bool, 0),
      R("Camera", "MotionBlurTFPS", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Motion Blur Target FPS"), "int")
          .key("Camera/MotionBlurTargetFPS", Read::Int, 30)
          .limits(5, 60, 5)
          .enabled(Enable::MotionBlur),
      R("Camera", "MotionBlurAmount", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Motion Blur Amount"), "double")
          .key("Camera/MotionBlurAmount", Read::Double, 0.5)
          .limits(0, 100, 0.1)
          .enabled(Enable::MotionBlur),
      R("Camera", "BloomEnabled", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Bloom"), "bool")
          .key("Camera/BloomEnabled", Read::Bool, 0)
          .rebuild(),
      R("Camera", "BloomMethod", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Bloom Method"), "combo")
          .key("Camera/BloomMethod", Read::Text, 0)
          .enabled(Enable::Bloom)
          .texts({QStringLiteral("Gaussian"), QStringLiteral("Convolution")}, -1, -1)
          .codes({QStringLiteral("BM_SOG"), QStringLiteral("BM_FFT")}),
      R("Camera", "BloomIntensity", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Bloom Intensity"), "double")
          .key("Camera/BloomIntensity", Read::Double, 0.675)
          .limits(0, 100, 0.1)
          .enabled(Enable::Bloom),
      R("Camera", "BloomThreshold", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Bloom Threshold"), "double")
          .key("Camera/BloomThreshold", Read::Double, -1)
          .limits(-100, 100, 0.1)
          .enabled(Enable::Bloom),
      R("Camera", "BloomScale", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Bloom Size Scale"), "double")
          .key("Camera/BloomSizeScale", Read::Double, 4)
          .limits(0.001, 100, 0.1)
          .enabled(Enable::Bloom),
  };
}

// Sky rows.
std::vector<Row> skyRows()
{
  // The date and time rows all share this one key and each shows a part of it. rowOfKey()
  // therefore returns the first of them, DateYear, for this key.
  const char* const sun = "Sun/Environment/SunDateTime";
  const int toolbar = kHorizontal | kNotExpandable;
  // The two toolbars are left out in remote mode, and the rows inside them go with them. The upper
  // limit of 31 for DateDay is replaced by the length of the current month when the page is
  // written. The DateTime row is not put on the page at all but can still be found by name.
  // Weather has no key and shows its fixed text.
  return {
      R("", "Sky", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Sky Properties"), "category"),
      R("Sky", "DateToolbar", "", "category").layout(toolbar).shown(Shown::Local),
      R("DateToolbar", "DateTitle", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Date YMD"), "htmllabel")
          .value(Value::OwnLabel)
          .widths(150, -1)
          .layout(kAlignLeft),
      R("DateToolbar", "DateSpacer", "", "label").layout(kAlignFill),
      R("DateToolbar", "DateYear", "", "int")
          .key(sun, Read::DateTime, 0)
          .value(Value::Year)
          .edit(Edit::DatePart)
          .rebuild()
          .limits(-10000, 10000, 1)
          .widths(60, 60)
          .layout(kAlignRight),
      R("DateToolbar", "DateMonth", "", "int")
          .key(sun, Read::DateTime, 0)
          .value(Value::Month)
          .edit(Edit::DatePart)
          .rebuild()
          .limits(1, 12, 1)
          .widths(50, 40)
          .layout(kAlignRight),
      R("DateToolbar", "DateDay", "", "int")
          .key(sun, Read::DateTime, 0)
          .value(Value::Day)
          .edit(Edit::DatePart)
          .limits(1, 31, 1)
          .widths(40, 40)
          .layout(kAlignRight),
      R("Sky", "TimeToolbar", "", "category").layout(toolbar).shown(Shown::Local),
      R("TimeToolbar", "TimeTitle", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Time of the Day"), "htmllabel")
          .value(Value::OwnLabel)
          .widths(150, -1)
          .layout(kAlignLeft),
      R("TimeToolbar", "DateHour", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", " H:"), "int")
          .key(sun, Read::DateTime, 0)
          .value(Value::Hour)
          .edit(Edit::DatePart)
          .limits(0, 23, 1)
          .widths(40, 40)
          .layout(kAlignRight),
      R("TimeToolbar", "DateMinute", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", " M:"), "int")
          .key(sun, Read::DateTime, 0)
          .value(Value::Minute)
          .edit(Edit::DatePart)
          .limits(0, 59, 1)
          .widths(40, 40)
          .layout(kAlignRight),
      R("Sky", "DateTime", nullptr, "")
          .key(sun, Read::DateTime, 0)
          .edit(Edit::DateTime)
          .shown(Shown::NotWritten),
      R("Sky", "Longitude", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Longitude"), "double")
          .key("Sun/Environment/SunLongitude", Read::Double, 12.4964)
          .limits(-180, 180, 5),
      R("Sky", "Latitude", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Latitude"), "double")
          .key("Sun/Environment/SunLatitude", Read::Double, 41.9028)
          .limits(-90, 90, 5),
      R("Sky", "North", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "North"), "double")
          .key("Sun/Environment/SunNorth", Read::Double, 0)
          .limits(-180, 180, 5),
      R("Sky", "Weather", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Weather"), "combo")
          .value(Value::Fixed, "Default")
          .edit(Edit::Weather)
          .texts({QStringLiteral("Default")}, 0, 0),
      R("Sky", "SunIntensity", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Sun Intensity"), "double")
          .key("Sun/Environment/SunIntensity", Read::Double, 1)
          .limits(0, 100, 0.1)
          .decimals(2),
      R("Sky", "SunDiscPower", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Sun Power (Lux)"), "int")
          .key("Sun/Environment/SunDiscPower", Read::Double, 75000)
          .limits(0, 1000000, 100)
          .edit(Edit::Double),
      R("Sky", "SunLightSourceAngle", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Shadow Softness"), "double")
          .key("Sun/Environment/SunLightSourceAngle", Read::Double, 0.5)
          .limits(0, 90, 0.1)
          .decimals(2),
  };
}

// Tone mapper rows.
std::vector<Row> toneMapperRows()
{
  // Where a row stands and where its value is stored are independent: WhiteTemp is shown under the
  // tone mapper but keeps its Camera key.
  return {
      R("", "ToneMapper", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Tone Mapper"), "category"),
      tone("ToneMapper", "Brightness", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Brightness"),
           "ToneMapper/Brightness"),
      tone("ToneMapper", "Contrast", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Contrast"), "ToneMapper/Contrast"),
      tone("ToneMapper", "Saturation", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Saturation"),
           "ToneMapper/Saturation"),
      tone("ToneMapper", "Gamma", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Gamma"), "ToneMapper/Gamma"),
      R("ToneMapper", "WhiteTemp", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "White Temp"), "double")
          .key("Camera/WhiteTemp", Read::Double, 6500)
          .limits(1000, 10000, 100),
  };
}

// Shadow rows.
std::vector<Row> shadowRows()
{
  // The category is not written in Simple mode and its rows disappear with it, so they need no
  // visibility of their own. The colour 8421504 is 0x808080, a mid grey. Two rows have a separate
  // viewer default: the radius shows 20 against 200, the fade threshold 64 against 1.27324.
  return {
      R("", "Shadows", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Shadows"), "category")
          .shown(Shown::AdvancedCategory),
      R("Shadows", "ReflShadowType", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Refl. Shadows Type"), "combo")
          .key("ToneMapper/ReflShadowType", Read::Int, 0)
          .texts({QStringLiteral("Hard"), QStringLiteral("Soft")}, 0, 0),
      R("Shadows", "AOIntensity", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Ambient Occlusion Intensity"),
        "double")
          .key("ToneMapper/AmbientOcclusionIntensity", Read::Double, 1)
          .limits(0, 100, 0.05)
          .decimals(5),
      R("Shadows", "AORadius", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Ambient Occlusion Radius"), "double")
          .key("ToneMapper/AmbientOcclusionRadius", Read::Double, 20)
          .viewer(200)
          .limits(0, 100000, 1)
          .decimals(5),
      R("Shadows", "AOColor", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Ambient Occlusion Color"), "colorref")
          .key("ToneMapper/AmbientOcclusionColor", Read::Double, 8421504)
          .value(Value::Colour)
          .edit(Edit::Double),
      tone("Shadows", "ShadowsBrightness", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Brightness"),
           "ToneMapper/ShadowBrightness"),
      tone("Shadows", "ShadowsContrast", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Contrast"),
           "ToneMapper/ShadowContrast"),
      tone("Shadows", "ShadowsSaturation", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Saturation"),
           "ToneMapper/ShadowSaturation"),
      tone("Shadows", "ShadowsGamma", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Gamma"), "ToneMapper/ShadowGamma"),
      R("Shadows", "ShadowsFadeThreshold", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Fade Threshold"), "double")
          .key("ToneMapper/ShadowsFadeThreshold", Read::Double, 64)
          .viewer(1.27324)
          .limits(0, 128, 1),
  };
}

// Mid tones and highlights rows.
std::vector<Row> midToneAndHighlightRows()
{
  // The row names repeat their category because row() searches by name alone: four plain
  // "Brightness" rows could not be told apart, while MidTonesBrightness and HighlightsBrightness
  // can.
  return {
      R("", "MidTones", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Mid Tones"), "category")
          .shown(Shown::AdvancedCategory),
      tone("MidTones", "MidTonesBrightness", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Brightness"),
           "ToneMapper/MidBrightness"),
      tone("MidTones", "MidTonesContrast", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Contrast"),
           "ToneMapper/MidContrast"),
      tone("MidTones", "MidTonesSaturation", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Saturation"),
           "ToneMapper/MidSaturation"),
      tone("MidTones", "MidTonesGamma", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Gamma"), "ToneMapper/MidGamma"),
      R("", "Highlights", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Highlights"), "category")
          .shown(Shown::AdvancedCategory),
      tone("Highlights", "HighlightsBrightness", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Brightness"),
           "ToneMapper/HghlBrightness"),
      tone("Highlights", "HighlightsContrast", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Contrast"),
           "ToneMapper/HghlContrast"),
      tone("Highlights", "HighlightsSaturation", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Saturation"),
           "ToneMapper/HghlSaturation"),
      tone("Highlights", "HighlightsGamma", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Gamma"),
           "ToneMapper/HghlGamma"),
  };
}

// Ambient occlusion rows.
std::vector<Row> occlusionRows()
{
  // The three numbers that end each call are default, maximum and step; the minimum is 0 for all
  // of them.
  return {
      R("", "AmbientOcclusion", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Ambient Occlusion"), "category")
          .shown(Shown::AdvancedCategory),
      occlusion("AmbientOcclusionPower", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "AO Power"),
                "ToneMapper/AmbientOcclusionPower", 2, 100, 0.05),
      occlusion("AmbientOcclusionQuality", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "AO Quality"),
                "ToneMapper/AmbientOcclusionQuality", 50, 100, 0.05),
      occlusion("AmbientOcclusionBias", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "AO Bias"),
                "ToneMapper/AmbientOcclusionBias", 3, 100, 0.05),
      occlusion("AmbientOcclusionFadeDistance", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "AO Fade Distance"),
                "ToneMapper/AmbientOcclusionFadeDistance", 8000, 1000000, 1),
      occlusion("AmbientOcclusionFadeRadius", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "AO Fade Radius"),
                "ToneMapper/AmbientOcclusionFadeRadius", 5000, 1000000, 1),
      occlusion("AmbientOcclusionMipBlend", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "AO Mip Blend"),
                "ToneMapper/AmbientOcclusionMipBlend", 0.6, 100, 0.05),
      occlusion("AmbientOcclusionMipScale", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "AO Mip Scale"),
                "ToneMapper/AmbientOcclusionMipScale", 1.7, 100, 0.05),
      occlusion("AmbientOcclusionMipThreshold", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "AO Mip Threshold"),
                "ToneMapper/AmbientOcclusionMipThreshold", 0.01, 100, 0.05),
      occlusion("AmbientOcclusionStaticFraction", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "AO Static Fraction"),
                "ToneMapper/AmbientOcclusionStaticFraction", 1, 100, 0.05),
  };
}

// Other rows.
std::vector<Row> miscRows()
{
  // The command row has no key, so nothing is read for it and its field is written empty each time
  // the page is built.
  return {
      R("", "Misc", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Misc"), "category").shown(Shown::AdvancedCategory),
      R("Misc", "ConsoleCommand", QT_TRANSLATE_NOOP("kvnUnrealSettingsWidget", "Execute Command"), "string")
          .value(Value::Empty)
          .edit(Edit::ConsoleCommand)
          .rebuild()
          .layout(kNotifyMode0),
  };
}

// The rows of the page in page order.
std::vector<Row> makeRows()
{
  // The order of this list is the order on the page, and a category has to come before the rows
  // that name it as their parent: the page writer drops a row whose parent it has not yet written.
  std::vector<Row> rows;
  // The braces hold function pointers, which auto can deduce only while all these functions have
  // the same signature.
  for (auto part : {rootRows, imageProductionRows, rayTracingRows, pathTracingRows, cameraRows, skyRows,
                    toneMapperRows, shadowRows, midToneAndHighlightRows, occlusionRows, miscRows})
  {
    std::vector<Row> more = part();
    rows.insert(rows.end(), more.begin(), more.end());
  }
  return rows;
}

// The text has to be one of the marked labels above, in the same context; for others the source
// text comes back unchanged.
QString tr(const char* text) { return QCoreApplication::translate(kPanel, text); }
// Choices are looked up in the "QObject" context, not in the page's own one, so their translations
// live apart from those of the labels.
QString trEnum(const QString& text) { return QCoreApplication::translate("QObject", text.toUtf8().constData()); }
OdString od(const QString& text) { return OdString::fromQString(text); }
// Six significant digits without trailing zeros: 12.4964 stays as it is and 1234567 becomes
// 1.23457e+06.
QString number(double value) { return QString::asprintf("%g", value); }

// What the page's conditions read, all read before any row is written.
struct PageState
{
  // Used as the multiplier in the defaults of the rows, and so read before the others.
  int quality = 1;
  int mode = 0;
  bool remote = false;
  // An index into frameSizePresets(); the last one stands for a custom size and enables the width
  // and height fields.
  int sizeIndex = 0;
  bool pathTracingProduction = false;
  bool depthOfField = false;
  bool motionBlur = false;
  bool bloom = false;
  QDateTime sun;
};

// The value a row has while nothing is stored for it. The service may be null, which
// panelDefault() relies on; a default taken from another key is then false.
QVariant rowDefault(IkvnEngineRender* service, const Row& row, int quality)
{
  switch (row.read)
  {
  case Read::Int:
  case Read::IntFlag:
    // Computed in double and cut to int. For RayTracingTranslucencyRefractionRays at quality 3
    // this is 4 + 4 * 3 = 16.
    return int(row.def + row.perQuality * quality);
  case Read::Double:
    return row.def;
  case Read::Bool:
    if (row.defaultKey)
      return sceneSetting(service, QString::fromLatin1(row.defaultKey), 0).toInt() > 0;
    return row.def != 0;
  case Read::Text:
    return row.codes.isEmpty() ? QString() : row.codes.first();
  case Read::DateTime:
    // The current moment, so two calls can give different results. The page writer reads it once
    // and takes all date parts from that one value.
    return QDateTime::currentDateTime();
  case Read::None:
    break;
  }
  return QVariant();
}

// A stored value wins over the default. The default is computed first in either case, which for a
// row with defaultFrom() means one more read of the settings. Rows without a key give an invalid
// QVariant.
QVariant readRow(IkvnEngineRender* service, const Row& row, int quality)
{
  if (!row.key)
    return QVariant();
  return sceneSetting(service, QString::fromLatin1(row.key), rowDefault(service, row, quality));
}

// An unknown name counts as off, so renaming one of the rows read this way would disable the
// fields that depend on it without any error.
bool readFlag(IkvnEngineRender* service, const char* name, int quality)
{
  const Row* r = row(name);
  if (!r)
    return false;
  const QVariant v = readRow(service, *r, quality);
  return r->read == Read::IntFlag ? v.toInt() != 0 : v.toBool();
}

// The text of a combo value: the enumeration entry, or the row's text for other values.
QString comboText(const Row& row, const QVariant& stored)
{
  // Finds the position first, by word or by number, and turns it into text at the end. For
  // BloomMethod the stored BM_FFT is at position 1 and gives "Convolution".
  const QStringList texts = enumerationTexts(row);
  int index = -1;
  if (!row.codes.isEmpty())
    index = row.codes.indexOf(stored.toString());
  else
  {
    // A text that is no number converts to 0, which would pass for the first entry. The flag tells
    // this apart from a real 0 and sends it to the row's fallback.
    bool ok = false;
    index = stored.toInt(&ok);
    if (!ok)
      index = -1;
  }
  // The fallback can itself be -1, so the range is checked once more below and an empty text
  // results. GIMode with a stored 9 shows nothing; RTQuality with 9 shows "Standard".
  if (index < 0 || index >= texts.size())
    index = row.otherText;
  return index >= 0 && index < texts.size() ? texts.at(index) : QString();
}

QString valueText(IkvnEngineRender* service, const Row& row, const PageState& state)
{
  // The kinds that return here take their text from the row or from the page state, apart from the
  // colour, which is read now. Plain settings leave the switch and are formatted below by type and
  // storage kind.
  switch (row.value)
  {
  case Value::Empty:
    return QString();
  case Value::Fixed:
    // A fixed text that is also a list entry is translated like the list, so that the two match; a
    // plain one such as the "x" between width and height is not.
    return row.texts.isEmpty() ? QString::fromLatin1(row.fixed) : trEnum(QString::fromLatin1(row.fixed));
  case Value::OwnLabel:
    return tr(row.label);
  case Value::UiMode:
    // Needs a mode within the list, which holds because currentUiMode() limits it.
    return uiModeTexts().at(state.mode);
  case Value::FrameSize:
    return frameSizePresets().at(state.sizeIndex);
  case Value::Year:
    // All five parts come from the one moment in the state, so an unset date cannot show the year
    // of one reading and the minute of another.
    return QString::number(state.sun.date().year());
  case Value::Month:
    return QString::number(state.sun.date().month());
  case Value::Day:
    return QString::number(state.sun.date().day());
  case Value::Hour:
    return QString::number(state.sun.time().hour());
  case Value::Minute:
    return QString::number(state.sun.time().minute());
  case Value::Colour:
    // A colour has to stay a whole number: the usual format would turn 8421504 into 8.4215e+06 and
    // lose its last digits.
    return QString::number(qint64(std::trunc(readRow(service, row, state.quality).toDouble())));
  case Value::Setting:
    break;
  }
  const QVariant v = readRow(service, row, state.quality);
  // Tested before the storage kind, because most combos are stored as integers and would otherwise
  // show their number and not their text.
  if (QString::fromLatin1(row.type) == QLatin1String("combo"))
    return comboText(row, v);
  switch (row.read)
  {
  case Read::Int:
    return QString::number(v.toInt());
  case Read::Double:
    return number(v.toDouble());
  case Read::Bool:
    return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  case Read::IntFlag:
    return v.toInt() != 0 ? QStringLiteral("true") : QStringLiteral("false");
  case Read::Text:
    return v.toString();
  default:
    return QString();
  }
}

bool enabledNow(Enable enable, const PageState& state)
{
  switch (enable)
  {
  case Enable::CustomSize:
    // The width and height can be edited only while the size matches no preset, which is the last
    // index.
    return state.sizeIndex == frameSizePresets().size() - 1;
  case Enable::PathTracingProduction:
    return state.pathTracingProduction;
  case Enable::DepthOfField:
    return state.depthOfField;
  case Enable::MotionBlur:
    return state.motionBlur;
  case Enable::Bloom:
    return state.bloom;
  case Enable::None:
    break;
  }
  // Reached for Enable::None; a row without a condition counts as enabled.
  return true;
}

void writeAttributes(OdPropContext& element, const Row& row, const PageState& state)
{
  if (row.label)
    element.setVisibleName(od(tr(row.label)));
  if (row.hasLimits)
  {
    double max = row.max;
    // The last day follows the month on show: 29 for February 2024. Without a valid date the limit
    // is 31.
    if (row.value == Value::Day)
      max = state.sun.date().isValid() ? state.sun.date().daysInMonth() : 31;
    element.setMinMax(row.min, max);
    if (row.step > 0)
      element.setStep(row.step);
  }
  if (row.decimals >= 0)
    element.setDecimals(row.decimals);
  if (row.minWidth >= 0)
    element.setMinWidth(row.minWidth);
  if (row.maxWidth >= 0)
    element.setMaxWidth(row.maxWidth);
  // Each bit is tested on its own, and each alignment bit makes its own call, so a row should
  // carry no more than one of them.
  if (row.layout & kNotExpandable)
    element.setExpandable(false);
  if (row.layout & kHorizontal)
    element.setLayout(1);
  if (row.layout & kAlignFill)
    element.setAlignment(8);
  if (row.layout & kAlignLeft)
    element.setAlignment(1);
  if (row.layout & kAlignRight)
    element.setAlignment(2);
  if (row.layout & kSpacer)
    element.addSpacer(true);
  if (row.layout & kNotifyMode0)
    element.attr(OD_T("notifymode"), OD_T("0"));
  // Rows hidden here are still part of the page, with their value; isWritten() decides which are
  // left out altogether. Advanced rows stay visible in Expert mode too. A Local row that gets this
  // far has no visibility set.
  switch (row.shown)
  {
  case Shown::Always:
  case Shown::AdvancedCategory:
    element.setVisible(true);
    break;
  case Shown::Advanced:
    element.setVisible(state.mode >= kAdvanced);
    break;
  case Shown::Expert:
    element.setVisible(state.mode == kExpert);
    break;
  case Shown::Never:
    element.setVisible(false);
    break;
  default:
    break;
  }
  // Rows without a condition get no enabled attribute at all.
  if (row.enable != Enable::None)
    element.setEnabled(enabledNow(row.enable, state));
}

bool isWritten(const Row& row, const PageState& state)
{
  switch (row.shown)
  {
  case Shown::NotWritten:
    return false;
  case Shown::AdvancedCategory:
    // Leaving out the category is enough to remove its whole group, because the page writer skips
    // rows whose parent is absent.
    return state.mode >= kAdvanced;
  case Shown::Local:
    return !state.remote;
  default:
    return true;
  }
}

bool endsWith(const QString& path, const QString& suffix) { return path.endsWith(suffix, Qt::CaseSensitive); }

} // namespace

QString Row::suffix() const
{
  // The slash makes the match cover a whole name: a path ending in "/MidTonesContrast" does not
  // end in "/Contrast". Bare rows give this up and match any path that ends in their name.
  return bareSuffix ? QString::fromLatin1(name) : QLatin1Char('/') + QString::fromLatin1(name);
}

QString Row::listingSuffix() const
{
  // Separate from suffix(), since a row can be bare for listing only: RTQuality has the suffix
  // "/RTQuality" but the listing suffix "RTQuality".
  return bareListing ? QString::fromLatin1(name) : QLatin1Char('/') + QString::fromLatin1(name);
}

bool Row::isCategory() const { return QString::fromLatin1(type) == QLatin1String("category"); }

const std::vector<Row>& rows()
{
  // Built once, on the first call, and constant from then on. The pointers that row() and
  // rowOfKey() hand out therefore stay valid until the program ends.
  static const std::vector<Row> table = makeRows();
  return table;
}

// Returns the first row in page order, or null for an unknown name.
const Row* row(const char* name)
{
  for (const Row& r : rows())
    if (qstrcmp(r.name, name) == 0)
      return &r;
  return nullptr;
}

const Row* rowOfKey(const QString& key)
{
  // Category and label rows have a null key and are passed over. Where several rows share a key,
  // as the date rows do, the first in page order is returned.
  for (const Row& r : rows())
    if (r.key && key == QLatin1String(r.key))
      return &r;
  return nullptr;
}

QVariant panelDefault(const QString& key, int quality)
{
  // Works without a service, so it tells what the table says and not what is stored; the default
  // of ProdPathTracing is then false. A key that is not in the table gives the integer 0.
  const Row* r = rowOfKey(key);
  return r ? rowDefault(nullptr, *r, quality) : QVariant(0);
}

QVariant viewerDefault(const QString& key, int quality)
{
  const Row* r = rowOfKey(key);
  // The number is kept as a double in the row and turned back into an int for integer settings: 1
  // for ReflectionsMode is an int, 1.27324 for the fade threshold stays a double. Without a viewer
  // default of its own, a key falls back to the page's, quality included.
  if (r && r->hasViewerDefault)
    return r->read == Read::Int ? QVariant(int(r->viewerDefault)) : QVariant(r->viewerDefault);
  return panelDefault(key, quality);
}

QStringList uiModeTexts()
{
  // Translated anew on each call, unlike the frame sizes, which keep the language of their first
  // use.
  QStringList texts;
  for (const QString& t : kUiModes)
    texts.append(trEnum(t));
  return texts;
}

QStringList enumerationTexts(const Row& row)
{
  QStringList texts;
  for (const QString& t : row.texts)
    texts.append(trEnum(t));
  return texts;
}

const QStringList& frameSizePresets()
{
  // The first word of each entry is read back as a size, so a translation must keep it in the form
  // 1920x1080. The last entry has to remain the custom one, because several functions here treat
  // the last index as such.
  static const QStringList presets = {
      QObject::tr("720x480 NTSC DV"),     QObject::tr("720x486 NTSC"),          QObject::tr("720x576 PAL"),
      QObject::tr("1280x720 HD 720P"),    QObject::tr("1280x1080 HD 1280P"),    QObject::tr("1920x1080 HD"),
      QObject::tr("3840x2160 4K Ultra HD"), QObject::tr("7680x4320 8K Ultra HD"), QObject::tr("Custom Size")};
  return presets;
}

int frameSizeIndex(int width, int height)
{
  const QStringList& presets = frameSizePresets();
  // Compares the first word only: 1920 and 1080 match "1920x1080 HD" and give index 5. A size such
  // as 1000 by 1000 matches nothing and gives 8, the custom entry.
  const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
  for (int i = 0; i < presets.size(); ++i)
    if (presets.at(i).section(QLatin1Char(' '), 0, 0) == size)
      return i;
  return presets.size() - 1;
}

bool frameSizeFromIndex(int index, int& width, int& height)
{
  const QStringList& presets = frameSizePresets();
  // The custom entry has no size of its own, so it fails just like an index out of range. Width
  // and height then keep the values they had, and the caller has to check the result. Index 6
  // gives 3840 and 2160.
  if (index < 0 || index >= presets.size() - 1)
    return false;
  const QStringList parts = presets.at(index).section(QLatin1Char(' '), 0, 0).split(QLatin1Char('x'));
  if (parts.size() != 2)
    return false;
  width = parts.at(0).toInt(nullptr, 10);
  height = parts.at(1).toInt(nullptr, 10);
  return true;
}

// Pulls a stored number back into the three modes: 7 becomes kExpert and -1 becomes kSimple.
int clampUiMode(int mode) { return std::max(int(kSimple), std::min(int(kExpert), mode)); }

QVariant sceneSetting(IkvnEngineRender* service, const QString& key, const QVariant& fallback)
{
  // A null service stands for no stored settings, so the page and its defaults also work without
  // one.
  return service ? service->getSceneSettings(key, fallback) : fallback;
}

int currentUiMode(IkvnEngineRender* service)
{
  return clampUiMode(sceneSetting(service, QStringLiteral("RenderSettings/PropertyUiMode"), 0).toInt());
}

bool writeRenderSettingsProperties(IkvnEngineRender* service, OdPropContext& root)
{
  // Everything the rows depend on is gathered first, so all rows of one page are judged by the
  // same state. The quality comes before the rest because readRow() and readFlag() need it for
  // their defaults.
  PageState state;
  state.quality = sceneSetting(service, QStringLiteral("RenderSettings/RTQuality"), 1).toInt();
  state.mode = currentUiMode(service);
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  // Without the application service the page is treated as local and shows the date toolbars.
  state.remote = app && app->isRemoteMode();
  // These names, and DateYear below, are looked up without a null check, so the rows have to stay
  // in the table under exactly these names.
  state.sizeIndex = frameSizeIndex(readRow(service, *row("ProdFrameWidth"), state.quality).toInt(),
                                   readRow(service, *row("ProdFrameHeight"), state.quality).toInt());
  state.pathTracingProduction = readFlag(service, "ProdPathTracing", state.quality);
  state.depthOfField = readFlag(service, "DofEnabled", state.quality);
  state.motionBlur = readFlag(service, "MotionBlurEnabled", state.quality);
  state.bloom = readFlag(service, "BloomEnabled", state.quality);
  state.sun = readRow(service, *row("DateYear"), state.quality).toDateTime();

  // The open categories by name; children go before their parents.
  std::vector<OdPropContext> open;
  // The table has 15 categories, so the vector does not grow while the page is written and the
  // contexts stay where they are.
  open.reserve(32);
  // Holds positions and not pointers, and only for categories that were really written.
  std::map<QString, size_t> category;
  for (const Row& r : rows())
  {
    const QString parent = QString::fromLatin1(r.parent);
    OdPropContext* owner = &root;
    if (!parent.isEmpty())
    {
      const auto it = category.find(parent);
      // A category that was left out is not in the map, so its rows are skipped here, and so are
      // categories nested in it. In remote mode DateToolbar is missing, and DateYear, DateMonth
      // and DateDay go with it.
      if (it == category.end())
        continue;  // the category is not written
      owner = &open[it->second];
    }
    if (!isWritten(r, state))
      continue;
    if (r.isCategory())
    {
      open.push_back(owner->addCategory(OdString(r.name)));
      writeAttributes(open.back(), r, state);
      // Recorded only after the category was added, which makes it available as a parent for the
      // rows that follow.
      category[QString::fromLatin1(r.name)] = open.size() - 1;
      continue;
    }
    OdPropContext element =
        owner->addProperty(OdString(r.name), od(valueText(service, r, state)), OdString(r.type));
    writeAttributes(element, r, state);
  }
  // Taken off one by one from the back, because a vector's own destruction does not promise an
  // order. Nested categories were added after their parents, so they are closed first.
  while (!open.empty())
    open.pop_back();
  return true;
}

bool listRenderSettingsValues(IkvnEngineRender* service, const OdString& odPath, OdStringArray& values)
{
  const int mode = currentUiMode(service);
  const QString path = kvnToQString(odPath);
  // The loop does not stop at the first match. The name of one combo must therefore not be the
  // ending of another's while bare suffixes are in use, or the choices of both would be appended.
  for (const Row& r : rows())
  {
    if (QString::fromLatin1(r.type) != QLatin1String("combo") || !endsWith(path, r.listingSuffix()))
      continue;
    // The frame size row carries no texts of its own; its choices are the presets.
    const QStringList texts = r.value == Value::FrameSize ? frameSizePresets() : enumerationTexts(r);
    for (int i = 0; i < texts.size(); ++i)
      if (i > 0 || !r.firstInExpertOnly || mode == kExpert)
        values.append(od(texts.at(i)));
  }
  // Also true when no row matches the path; the caller's array is then left as it was, since
  // entries are only ever added to it.
  return true;
}

} // namespace kvnRenderSettings
