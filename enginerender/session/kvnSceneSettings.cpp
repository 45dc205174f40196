// The scene settings of a session sent to the viewer: the sun, the post-process
// volume and a few console variables, the whole set on every call; the
// path-tracing switch and the ray-tracing quality act only when they change.
#include "kvnDbUnrealRenderSession.h"
#include "kvnRenderSettingsCatalogue.h"

#include "IkvnEngineRender.h"

#include <QDateTime>
#include <QVector>
#include <QWidget>

#include <cmath>
#include <functional>

namespace {

// The post-process volume's settings, "%1" to "%62" filled in.
const char* const kPostProcessTemplate =
    "bOverride_ReflectionMethod=1,ReflectionMethod=%40,bOverride_DynamicGlobalIlluminationMethod=1,DynamicGlobalIlluminationMethod=%42,"
    "bOverride_RayTracingReflectionsSamplesPerPixel=1,bOverride_RayTracingReflectionsMaxBounces=1,bOverride_RayTracingReflectionsShadows=1,RayTracingReflectionsMaxBounces=%1,RayTracingReflectionsShadows=%2,"
    "bOverride_RayTracingGI=1,bOverride_RayTracingGIMaxBounces=1,bOverride_RayTracingGISamplesPerPixel=1,RayTracingGIType=%44,RayTracingGIMaxBounces=%3,RayTracingGISamplesPerPixel=%4,"
    "bOverride_RayTracingAO=1,bOverride_RayTracingAOSamplesPerPixel=1,bOverride_RayTracingAOIntensity=1,bOverride_RayTracingAORadius=1,bOverride_AmbientOcclusionIntensity=1,bOverride_AmbientOcclusionRadius=1,RayTracingAO=%43,RayTracingAOSamplesPerPixel=%5,RayTracingAOIntensity=%9,RayTracingAORadius=%10,AmbientOcclusionIntensity=%9,AmbientOcclusionRadius=%10,"
    "bOverride_TranslucencyType=1,bOverride_RayTracingTranslucencyRefractionRays=1,bOverride_RayTracingTranslucencySamplesPerPixel=1,bOverride_RayTracingTranslucencyShadows=1,TranslucencyType=%41,RayTracingTranslucencyRefractionRays=%6,RayTracingTranslucencySamplesPerPixel=%7,RayTracingTranslucencyShadows=%8,"
    "bOverride_LumenFinalGatherQuality=1,bOverride_IndirectLightingIntensity=1,bOverride_LumenReflectionQuality=1,IndirectLightingIntensity=%11,LumenFinalGatherQuality=%12,LumenReflectionQuality=%13,"
    "bOverride_WhiteTemp=1,WhiteTemp=%14,"
    "bOverride_AutoExposureMethod=1,bOverride_AutoExposureBias=1,AutoExposureMethod=%15,AutoExposureBias=%16,"
    "bOverride_DepthOfFieldFocalDistance=1,bOverride_DepthOfFieldDepthBlurAmount=1,bOverride_DepthOfFieldDepthBlurRadius=1,DepthOfFieldFocalDistance=%17,DepthOfFieldDepthBlurAmount=%18,DepthOfFieldDepthBlurRadius=%58,"
    "bOverride_MotionBlurAmount=1,bOverride_MotionBlurTargetFPS=1,MotionBlurAmount=%19,MotionBlurTargetFPS=%20,"
    "bOverride_ColorGain=1,bOverride_ColorGainShadows=1,bOverride_ColorGainMidtones=1,bOverride_ColorGainHighlights=1,ColorGain=(X=%21,Y=%21,Z=%21,W=1.000000),ColorGainShadows=(X=%22,Y=%22,Z=%22,W=1.000000),ColorGainMidtones=(X=%23,Y=%23,Z=%23,W=1.000000),ColorGainHighlights=(X=%24,Y=%24,Z=%24,W=1.000000),"
    "bOverride_ColorContrast=1,bOverride_ColorContrastShadows=1,bOverride_ColorContrastMidtones=1,bOverride_ColorContrastHighlights=1,ColorContrast=(X=%25,Y=%25,Z=%25,W=1.000000),ColorContrastShadows=(X=%26,Y=%26,Z=%26,W=1.000000),ColorContrastMidtones=(X=%27,Y=%27,Z=%27,W=1.000000),ColorContrastHighlights=(X=%28,Y=%28,Z=%28,W=1.000000),"
    "bOverride_ColorSaturation=1,bOverride_ColorSaturationShadows=1,bOverride_ColorSaturationMidtones=1,bOverride_ColorSaturationHighlights=1,ColorSaturation=(X=%29,Y=%29,Z=%29,W=1.000000),ColorSaturationShadows=(X=%30,Y=%30,Z=%30,W=1.000000),ColorSaturationMidtones=(X=%31,Y=%31,Z=%31,W=1.000000),ColorSaturationHighlights=(X=%32,Y=%32,Z=%32,W=1.000000),"
    "bOverride_ColorGamma=1,bOverride_ColorGammaShadows=1,bOverride_ColorGammaMidtones=1,bOverride_ColorGammaHighlights=1,ColorGamma=(X=%33,Y=%33,Z=%33,W=1.000000),ColorGammaShadows=(X=%34,Y=%34,Z=%34,W=1.000000),ColorGammaMidtones=(X=%35,Y=%35,Z=%35,W=1.000000),ColorGammaHighlights=(X=%36,Y=%36,Z=%36,W=1.000000),"
    "bOverride_PathTracingFilterWidth=1,bOverride_PathTracingMaxBounces=1,bOverride_PathTracingSamplesPerPixel=1,bOverride_PathTracingEnableEmissive=1,bOverride_PathTracingMaxPathExposure=1,bOverride_PathTracingEnableReferenceDOF=0,bOverride_PathTracingEnableDenoiser=1,PathTracingFilterWidth=%37,PathTracingMaxBounces=%38,PathTracingSamplesPerPixel=%39,PathTracingEnableEmissive=%59,PathTracingMaxPathExposure=%60,PathTracingEnableReferenceDOF=%61,PathTracingEnableDenoiser=%62,"
    "bOverride_AmbientOcclusionBias=1,bOverride_AmbientOcclusionFadeDistance=1,bOverride_AmbientOcclusionFadeRadius=1,bOverride_AmbientOcclusionMipBlend=1,bOverride_AmbientOcclusionPower=1,bOverride_AmbientOcclusionMipScale=1,bOverride_AmbientOcclusionMipThreshold=1,bOverride_AmbientOcclusionQuality=1,bOverride_AmbientOcclusionStaticFraction=1,AmbientOcclusionPower=%45,AmbientOcclusionQuality=%46,AmbientOcclusionBias=%47,AmbientOcclusionFadeDistance=%48,AmbientOcclusionFadeRadius=%49,AmbientOcclusionMipBlend=%50,AmbientOcclusionMipScale=%51,AmbientOcclusionMipThreshold=%52,AmbientOcclusionStaticFraction=%53,"
    "bOverride_BloomMethod=True,bOverride_BloomIntensity = True,bOverride_BloomThreshold = True,bOverride_BloomSizeScale = True,BloomMethod = %54,BloomIntensity = %55,BloomThreshold = %56,BloomSizeScale = %57";

// Six significant digits, like printf's %g.
QString number(double value) { return QString::number(value, 'g', 6); }
// Widening first keeps one formatting path for both types. A float carries about seven digits, so
// the six printed hide the noise of the conversion: 0.1f still comes out as 0.1. Values of a
// million and more turn to exponent form, 1234567 giving 1.23457e+06.
QString number(float value) { return number(double(value)); }

// Every "%n" of the text replaced by values[n] in one pass, so that no value is read as a placeholder again.
QString fillTemplate(const QString& text, const QVector<QString>& values)
{
  // The text is scanned once, left to right, and values are appended to a separate result, so a
  // value that itself contains "%5" is copied as it is. Chained QString::arg calls would replace
  // such text.
  QString filled;
  filled.reserve(text.size() * 2);
  for (int i = 0; i < text.size(); ++i)
  {
    // A percent sign counts as a placeholder only with a digit right after it; otherwise it falls
    // through and is copied like other characters.
    if (text[i] == QLatin1Char('%') && i + 1 < text.size() && text[i + 1].isDigit())
    {
      int n = text[i + 1].digitValue();
      int end = i + 2;
      // At most two digits belong to a placeholder, and the longer reading wins: "%14" is value
      // 14, never value 1 followed by a 4. In "%1," the comma ends the number. A hundredth value
      // could not be addressed, since "%100" reads as value 10 and a 0.
      if (end < text.size() && text[end].isDigit())
      {
        n = n * 10 + text[end].digitValue();
        ++end;
      }
      // Index 0 and numbers beyond the vector are not replaced; their percent sign and digits stay
      // in the text. Hence values start at index 1 and the vector needs one entry more than the
      // highest placeholder.
      if (n > 0 && n < values.size())
      {
        filled += values[n];
        // The loop's own increment moves past the last digit. For "%62" at position 10, end is 13,
        // i becomes 12 and the next character examined is 13.
        i = end - 1;
        continue;
      }
    }
    filled += text[i];
  }
  return filled;
}

// The bloom method as one word; another text would end up inside the viewer command.
QString bloomMethod(const QString& stored)
{
  // A missing choice gets the same method as an unacceptable one, so the BloomMethod setting is
  // never sent blank.
  if (stored.isEmpty())
    return QStringLiteral("BM_SOG");
  // Only ASCII letters, digits and underscores pass. "BM_FFT" is kept, while a comma, space or
  // bracket, which would add a setting or close the bracketed list early, makes the whole word
  // fall back to BM_SOG instead of being trimmed.
  for (const QChar c : stored)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
      return QStringLiteral("BM_SOG");
  return stored;
}

} // namespace

// The flags are dynamic properties of the widget, so this code needs no knowledge of its class; a
// property that was not set reads as false. With a widget present, animation is written even when
// the result is false, so it has a meaning only together with a true result.
bool kvnDbUnrealRenderSession::isProducing(bool& animation) const
{
  // The QPointer turns null when the widget is destroyed, which makes a closed viewer count as not
  // producing.
  QWidget* widget = m_widget.data();
  if (!widget)
    return false;
  animation = widget->property("ProducingAnimation").toBool();
  return widget->property("Producing").toBool();
}

namespace {

// A session's settings as the viewer reads them: its own value, else the
// viewer's default, the ray tracing counts following the quality.
struct SceneSettings
{
  // A reference, not a copy: the object must not outlive the session's map. applySceneSettings
  // builds it on the stack and uses it within one call.
  const QMap<QString, QVariant>& map;
  int quality;

  // For keys whose fallback the caller chooses, such as the sun's date or the production values;
  // the viewer's default table is not consulted here.
  QVariant own(const char* key, const QVariant& fallback) const
  {
    return map.value(QString::fromLatin1(key), fallback);
  }
  // The quality goes along to the table because some defaults depend on it. A value stored in the
  // map wins whatever the quality is.
  QVariant setting(const char* key) const
  {
    const QString name = QString::fromLatin1(key);
    return map.value(name, kvnRenderSettings::viewerDefault(name, quality));
  }
  int integer(const char* key) const { return setting(key).toInt(); }
  QString decimal(const char* key) const { return number(setting(key).toDouble()); }
};

// The sun: by date and time, or by its position.
void sendSun(const SceneSettings& s, kvnUnrealViewerSender* sender, const std::function<void(const QString&)>& command)
{
  // Without a stored date the sun stands as at 11:00 today, so the same drawing can look different
  // on another day.
  QDateTime when = s.own("Sun/Environment/SunDateTime", QDateTime(QDate::currentDate(), QTime(11, 0, 0))).toDateTime();
  const QTime stored = when.time();
  // Hour and minute come from the setting, the seconds from the clock at this moment. Two calls
  // within the same stored minute can therefore send slightly different solar times.
  when.setTime(QTime(stored.hour(), stored.minute(), QTime::currentTime().second(), 0));
  // The stored north is turned by 90 before either branch uses it: a setting of 0 is sent as 90.
  // The offset has to stay common to both, or switching the sun mode would also turn north.
  const float north = float(s.setting("Sun/Environment/SunNorth").toDouble() + 90.0);
  // Mode 0 means date and time, but only with a usable date. An invalid one, or a year up to 1000,
  // falls back to the position, so no meaningless date reaches the viewer.
  if (s.own("Sun/Environment/SunMode", 0).toInt() != 0 || !when.isValid() || when.date().year() <= 1000)
  {
    if (sender)
      sender->setSunByPos(int(north), float(s.own("Sun/Environment/SunAzimut", 0).toDouble()),
                          float(s.own("Sun/Environment/SunElevation", 65).toDouble()));
  }
  else
  {
    const QTime time = when.time();
    // Decimal hours: a stored 14:30 with the clock at 30 seconds gives 14 + (30 + 0.5) / 60 =
    // 14.5083.
    double solar = time.hour() + (time.minute() + time.second() / 60.0) / 60.0;
    if (!(solar > 0.0))
      solar = 0.0;
    command(QStringLiteral("Set kvnSunSky_C SunLongitude %1")
                .arg(number(float(s.setting("Sun/Environment/SunLongitude").toDouble()))));
    command(QStringLiteral("Set kvnSunSky_C SunLatitude %1")
                .arg(number(float(s.setting("Sun/Environment/SunLatitude").toDouble()))));
    command(QStringLiteral("Set kvnSunSky_C SunNorthOffset %1").arg(number(north)));
    command(QStringLiteral("Set kvnSunSky_C SunDateYear %1").arg(when.date().year()));
    command(QStringLiteral("Set kvnSunSky_C SunDateMonth %1").arg(when.date().month()));
    command(QStringLiteral("Set kvnSunSky_C SunDateDay %1").arg(when.date().day()));
    command(QStringLiteral("Set kvnSunSky_C SunSolarTime %1").arg(number(solar)));
  }
  // These three values are sent in both modes, after the sun has been placed.
  command(QStringLiteral("Set kvnSunSky_C SunSourceAngle %1")
              .arg(number(float(s.setting("Sun/Environment/SunLightSourceAngle").toDouble()))));
  // Keys and viewer properties do not pair up by name: the key SunIntensity feeds
  // IntensityMultiplier, while the property SunIntensity below takes SunDiscPower.
  command(QStringLiteral("Set kvnSunSky_C IntensityMultiplier %1")
              .arg(number(float(s.setting("Sun/Environment/SunIntensity").toDouble()))));
  command(QStringLiteral("Set kvnSunSky_C SunIntensity %1")
              .arg(number(float(s.setting("Sun/Environment/SunDiscPower").toDouble()))));
}

// The values of the post process volume's settings.
QString postProcessSettings(const SceneSettings& s, int reflections, int illumination, int samples)
{
  const int quality = s.quality;
  // One choice serves both reflections and translucency, as values 2 and 8.
  const QString shadows =
      s.integer("ToneMapper/ReflShadowType") == 0 ? QStringLiteral("Hard_shadows") : QStringLiteral("Soft_shadows");
  const double occlusion = s.setting("ToneMapper/AmbientOcclusionIntensity").toDouble();
  const int exposure = s.integer("Camera/AutoExposureMethod");
  const double focalDistance = s.setting("Camera/DepthOfFieldFocalDistance").toDouble();
  const double focalRegion = s.setting("Camera/DepthOfFieldFocalRegion").toDouble();
  const int giType = s.integer("RenderSettings/RayTracingGIType");
  // Values 1 to 62 match the numbers in the template, and index 0 stays unused because the filling
  // skips it. A new placeholder needs a larger vector and its own assignment; an entry left
  // unassigned would put blank text after the equals sign.
  QVector<QString> v(63);
  v[1] = QString::number(s.integer("RenderSettings/RayTracingReflectionsMaxBounces"));
  v[2] = shadows;
  v[3] = QString::number(s.integer("RenderSettings/RayTracingGIMaxBounces"));
  v[4] = QString::number(s.integer("RenderSettings/RayTracingGISamplesPerPixel"));
  v[5] = QString::number(s.integer("RenderSettings/RayTracingAOSamplesPerPixel"));
  v[6] = QString::number(s.integer("RenderSettings/RayTracingTranslucencyRefractionRays"));
  v[7] = QString::number(s.integer("RenderSettings/RayTracingTranslucencySamplesPerPixel"));
  v[8] = shadows;
  // The template uses this value twice, for the ray-traced and for the screen-space occlusion
  // intensity; the radius in value 10 is shared the same way.
  v[9] = number(occlusion);
  v[10] = s.decimal("ToneMapper/AmbientOcclusionRadius");
  v[11] = number(1.0 / occlusion);
  v[12] = s.decimal("ToneMapper/FinalGatherQuality");
  v[13] = s.decimal("ToneMapper/ReflectionsQuality");
  v[14] = s.decimal("Camera/WhiteTemp");
  v[15] = exposure == 0 ? QStringLiteral("AEM_Histogram") : exposure == 1 ? QStringLiteral("AEM_Basic") : QStringLiteral("AEM_Manual");
  v[16] = s.decimal("Camera/AutoExposureBias");
  // Switching depth of field off is expressed as a focal distance of 0. The override flags in the
  // template are constant, so leaving the value out is no alternative.
  v[17] = number(s.setting("Camera/DepthOfFieldEnaled").toBool() ? focalDistance : 0.0);
  v[18] = s.decimal("Camera/DepthOfFieldDepthBlurAmount");
  // Off is sent as amount 0, for the same reason; bloom does it with its intensity below.
  v[19] = s.setting("Camera/MotionBlurEnabled").toBool() ? s.decimal("Camera/MotionBlurAmount") : number(0.0);
  v[20] = QString::number(s.integer("Camera/MotionBlurTargetFPS"));
  // The order is fixed by the template: gain, contrast, saturation and gamma, each as overall,
  // shadows, midtones and highlights. Entry 6, MidContrast, lands in value 27, which is
  // ColorContrastMidtones. Moving an entry would send it to another control without an error.
  const char* const grading[] = {"ToneMapper/Brightness", "ToneMapper/ShadowBrightness", "ToneMapper/MidBrightness",
                                 "ToneMapper/HghlBrightness", "ToneMapper/Contrast", "ToneMapper/ShadowContrast",
                                 "ToneMapper/MidContrast", "ToneMapper/HghlContrast", "ToneMapper/Saturation",
                                 "ToneMapper/ShadowSaturation", "ToneMapper/MidSaturation",
                                 "ToneMapper/HghlSaturation", "ToneMapper/Gamma", "ToneMapper/ShadowGamma",
                                 "ToneMapper/MidGamma", "ToneMapper/HghlGamma"};
  for (int i = 0; i < 16; ++i)
    v[21 + i] = s.decimal(grading[i]);
  v[37] = s.decimal("RenderSettings/PT_AntialiasFilter");
  // The bounce limit grows with the quality: a setting of 2 at quality 3 gives 2 * 3 * 16 = 96.
  v[38] = QString::number(s.integer("RenderSettings/PT_MaxBounces") * quality * 16);
  // Passed in, not read from the settings here, because a running production may have replaced the
  // count.
  v[39] = QString::number(samples);
  // Only 1 selects ray tracing; other numbers give Lumen. The caller has already turned 0 into 2,
  // so an unset mode ends up as Lumen, and value 42 follows the same rule.
  v[40] = reflections == 1 ? QStringLiteral("RayTraced") : QStringLiteral("Lumen");
  v[41] = QStringLiteral("Raytracing");
  v[42] = illumination == 1 ? QStringLiteral("RayTraced") : QStringLiteral("Lumen");
  v[43] = s.integer("RenderSettings/RaytracingAO") != 0 ? QStringLiteral("1") : QStringLiteral("0");
  v[44] = giType == 0 ? QStringLiteral("Disabled") : giType == 1 ? QStringLiteral("FinalGather") : QStringLiteral("BruteForce");
  v[45] = s.decimal("ToneMapper/AmbientOcclusionPower");
  v[46] = s.decimal("ToneMapper/AmbientOcclusionQuality");
  v[47] = s.decimal("ToneMapper/AmbientOcclusionBias");
  v[48] = s.decimal("ToneMapper/AmbientOcclusionFadeDistance");
  v[49] = s.decimal("ToneMapper/AmbientOcclusionFadeRadius");
  v[50] = s.decimal("ToneMapper/AmbientOcclusionMipBlend");
  v[51] = s.decimal("ToneMapper/AmbientOcclusionMipScale");
  v[52] = s.decimal("ToneMapper/AmbientOcclusionMipThreshold");
  v[53] = s.decimal("ToneMapper/AmbientOcclusionStaticFraction");
  v[54] = bloomMethod(s.setting("Camera/BloomMethod").toString());
  v[55] = s.setting("Camera/BloomEnabled").toBool() ? s.decimal("Camera/BloomIntensity") : number(0.0);
  v[56] = s.decimal("Camera/BloomThreshold");
  v[57] = s.decimal("Camera/BloomSizeScale");
  // Without a focal region (its default) there is no blur radius to give: 0.
  v[58] = number(focalRegion != 0.0 ? focalDistance / focalRegion : 0.0);
  v[59] = s.integer("RenderSettings/PT_EnableEmissiveMaterials") != 0 ? QStringLiteral("1") : QStringLiteral("0");
  v[60] = s.decimal("RenderSettings/PT_MaxPathExposure");
  v[61] = QStringLiteral("1");
  v[62] = s.integer("RenderSettings/PT_EnableDenoiser") != 0 ? QStringLiteral("1") : QStringLiteral("0");
  return fillTemplate(QString::fromLatin1(kPostProcessTemplate), v);
}

} // namespace

void kvnDbUnrealRenderSession::applySceneSettings()
{
  // Leaving before anything is compared or stored matters: the last quality and path-tracing
  // values stay untouched, so a change made while the viewer is down is still noticed by the next
  // call that gets through.
  if (!m_sender || !m_sender->isServerRunning() || !m_sender->isViewerStarted())
    return;
  // Every key from this session's own map: each viewer gets its own drawing's settings.
  IkvnEngineRender* service = kvnFindService<IkvnEngineRender>();
  // The keys of the settings table with the viewer's defaults; the ray tracing counts follow the quality.
  const int quality = m_sceneSettings
                          .value(QStringLiteral("RenderSettings/RTQuality"),
                                 kvnRenderSettings::viewerDefault(QStringLiteral("RenderSettings/RTQuality")))
                          .toInt();
  const SceneSettings settings{m_sceneSettings, quality};
  // The link is checked again for each command, as it is a plain pointer of the session. The
  // function captures this and is used only during the call.
  const std::function<void(const QString&)> command = [this](const QString& text) {
    if (m_sender)
      m_sender->sendConsoleCommand(text);
  };

  command(QStringLiteral("spawneruseinstances 1"));

  int reflections = settings.integer("RenderSettings/ReflectionsMode");
  int illumination = settings.integer("RenderSettings/GIMode");
  int translucency = settings.integer("RenderSettings/TranslucencyMode");
  // 0 stands for no explicit choice and is replaced before the values are turned into words.
  if (reflections == 0)
    reflections = 2;
  if (illumination == 0)
    illumination = 2;
  if (translucency == 0)
    translucency = 1;

  sendSun(settings, m_sender, command);

  // Quality and path tracing, production overriding the path tracer.
  int pathTracing = settings.integer("RenderSettings/EnablePathTracing");
  // The interactive sample count is also the fallback for production. With 64 here and an image
  // production of 500 iterations, 500 is used; without a production value, 64 remains.
  int samples = settings.integer("RenderSettings/PT_SamplesPerPixel");
  bool animation = false;
  // Production values must be settled before the post-process text is built and the switch is
  // compared below, since both use them. When production ends, the next call returns to the
  // interactive values and sends the switch again if it differs.
  if (isProducing(animation))
  {
    samples = settings.own(animation ? "AnimationProduction/MaxIterations" : "ImageProduction/MaxIterations", samples)
                  .toInt();
    pathTracing = settings
                      .own(animation ? "AnimationProduction/EnablePathTracing" : "ImageProduction/EnablePathTracing",
                           pathTracing)
                      .toInt();
  }

  command(QStringLiteral("Set PostProcessVolume Settings (%1)")
              .arg(postProcessSettings(settings, reflections, illumination, samples)));

  // The colour is packed with red in the low byte and sent as three fractions from 0 to 1. 33023,
  // hexadecimal 80FF, has red 255, green 128 and blue 0, and becomes "1;0.501961;0".
  const qint64 colour = qint64(std::trunc(settings.setting("ToneMapper/AmbientOcclusionColor").toDouble()));
  command(QStringLiteral("setao %1;%2;%3")
              .arg(number((colour & 0xff) / 255.0), number(((colour >> 8) & 0xff) / 255.0),
                   number(((colour >> 16) & 0xff) / 255.0)));

  // The remembered quality starts at 1, so a session that begins with that quality sends no
  // materials again. Without the service or its tessellation support nothing is remembered, and
  // the difference is acted on once the support is there.
  if (service && service->supportTessellation() && quality != m_lastRtQuality)
  {
    m_lastRtQuality = quality;
    if (service->supportTessellation())
      refreshMaterials(true);
  }
  // The remembered value starts at 0, so a session with path tracing off sends neither command.
  // Both go out only when the switch changes.
  if (pathTracing != m_lastPathTracing)
  {
    m_lastPathTracing = pathTracing;
    command(QStringLiteral("showflag.pathtracing %1").arg(pathTracing));
    // With path tracing on, the delay is twice the sample count in force at this moment, 500
    // samples giving 1000; with it off, the delay is 1.
    command(QStringLiteral("r.HighResshotDelay %1").arg(pathTracing != 0 ? 2 * samples : 1));
  }
  command(QStringLiteral("r.Shadow.FadeResolution %1")
              .arg(number(float(settings.setting("ToneMapper/ShadowsFadeThreshold").toDouble()))));
}
