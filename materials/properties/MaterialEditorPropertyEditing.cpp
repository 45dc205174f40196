// The edited values of the material page and the lists of its combos.
#include "MaterialEditorPropertiesProvider.h"

#include "kvnShaderVocabulary.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "OdPropServices.h"
#include "kvnMaterialSurfaceLayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QVector2D>

#include <cmath>
#include <optional>

namespace
{
// Looks the text up in the translation context named after the page class; Qt hands back the text
// itself when no translation is found.
OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("MaterialEditorPropertiesProvider", text));
}

// Doubles are compared exactly.
bool differs(double a, double b) { return !(a == b); }

// A typed number: finite, or refused (ok false).
double finiteNumber(const QString& text, bool& ok)
{
  // The whole trimmed text must be a number in C notation, so "1,5" and an empty text are refused.
  const double number = text.trimmed().toDouble(&ok);
  ok = ok && std::isfinite(number) && std::isfinite(float(number));
  return ok ? number : 0.0;
}

// A file that names the same bytes as the file at path.
bool sameBytes(const QString& a, const QString& b)
{
  // Comparing sizes first avoids reading files that can't match. A file that can't be opened
  // counts as different.
  QFile fa(a), fb(b);
  if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
    return false;
  // Reading in blocks of 64 KiB keeps large pictures out of memory.
  while (!fa.atEnd())
    if (fa.read(1 << 16) != fb.read(1 << 16))
      return false;
  return true;
}

// The name under which a picture from elsewhere is found in folder: its own
// when that file holds the same bytes or is copied there, else the first free
// "name (n).ext" it is copied to. Empty when the copy fails.
QString textureInFolder(const QString& source, const QString& folder)
{
  // mkpath creates missing parents too and succeeds when the folder is already there.
  if (!QDir().mkpath(folder))
    return QString();
  const QFileInfo info(source);
  // Only the last dot splits the name: "a.b.png" gives "a.b" and "png", so its second candidate is
  // "a.b (1).png".
  const QString base = info.completeBaseName(), suffix = info.suffix();
  for (int n = 0; n < 1000; ++n)
  {
    const QString name =
      n == 0 ? info.fileName()
             : QStringLiteral("%1 (%2)").arg(base).arg(n) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    const QString target = QDir(folder).filePath(name);
    if (QFileInfo::exists(target))
    {
      // Reusing an identical file keeps repeated picks of one picture from piling up copies; a
      // different file under this name moves the search to the next number.
      if (sameBytes(source, target))
        return name;
      continue;
    }
    // The first free name decides. A failed copy ends the search, as the next number would not
    // cure an unreadable source or a full disk.
    return QFile::copy(source, target) ? name : QString();
  }
  // All 1000 candidate names are taken by other pictures; the caller treats the empty name like a
  // failed copy.
  return QString();
}

// Ties a channel to its three spellings: part is searched for in a row's path, json is the key in
// the layer object, and selection is the path kept in selectedPath, with %1 standing for the layer
// number.
struct ChannelPath
{
  const char* part;
  const char* json;  // null: the record's own channel
  const char* selection;
};
// The first match wins, so order matters: "/NME_clearcoat" is also contained in
// "/NME_clearcoatRoughness" and must come after it. Displacement and occlusion belong to the
// record, hence their fixed surface 0.
const ChannelPath kChannelPaths[] = {
  {"/NME_displacement", nullptr, "NME_Surface_0/NME_displacement"},
  {"/NME_ambientOcclusion", nullptr, "NME_Surface_0/NME_ambientOcclusion"},
  {"/NME_diffuseColor", "diffuseColor", "NME_Surface_%1/NME_diffuseColor"},
  {"/NME_opacity", "opacity", "NME_Surface_%1/NME_opacity"},
  {"/NME_normal", "normal", "NME_Surface_%1/NME_normal"},
  {"/NME_metalness", "metalness", "NME_Surface_%1/NME_metalness"},
  {"/NME_specularColor", "specularColor", "NME_Surface_%1/NME_specularColor"},
  {"/NME_roughness", "roughness", "NME_Surface_%1/NME_roughness"},
  {"/NME_clearcoatRoughness", "clearcoatRoughness", "NME_Surface_%1/NME_clearcoatRoughness"},
  {"/NME_clearcoat", "clearcoat", "NME_Surface_%1/NME_clearcoat"},
  {"/NME_emissiveColor", "emissiveColor", "NME_Surface_%1/NME_emissiveColor"},
  {"/NME_ior", "ior", "NME_Surface_%1/NME_ior"},
};

// Matches anywhere in the path, so rows below a channel find it too:
// "NME_Surface_1/NME_ior/NME_ValueDouble" gives the ior entry. The leading slash in part keeps
// "/NME_roughness" from matching inside a longer name.
const ChannelPath* channelIn(const QString& path)
{
  for (const ChannelPath& c : kChannelPaths)
    if (path.contains(QLatin1String(c.part)))
      return &c;
  return nullptr;
}

// Gives -1 when the path names no layer or the text after the prefix is not a number; callers must
// still check the result against layerCount.
int layerIndexOf(const QString& path)
{
  const int at = path.indexOf(QLatin1String("NME_Surface_"));
  if (at < 0)
    return -1;
  // 12 is the length of "NME_Surface_". For "NME_Surface_2/NME_ior" the text from here to the
  // slash is "2"; without a slash the rest of the path is taken.
  const int from = at + 12;
  const int slash = path.indexOf(QLatin1Char('/'), from);
  bool ok = false;
  const int n = path.mid(from, slash < 0 ? -1 : slash - from).toInt(&ok);
  return ok ? n : -1;
}

QVector4D scalarOf(const QJsonObject& channel) { return channelScalarValue(channel); }
// Writes all four elements, also when the channel had a shorter array or none.
void setScalar(QJsonObject& channel, const QVector4D& v)
{
  channel[QStringLiteral("scalarValue")] = QJsonArray{v.x(), v.y(), v.z(), v.w()};
}
} // namespace

namespace
{
using Value = kvnMaterialSurfaceLayer::PerPixelValue;
Value C(float x, float y, float z, float w) { return vectorChannelValue(x, y, z, w); }
Value D() { return defaultChannelValue(); }
// One scale serves both axes, and the map starts without an offset.
Value X(const char* file, float scale)
{
  return textureChannelValue(QLatin1String(file), QVector2D(scale, scale), QVector2D(0, 0));
}
void put(QJsonObject& layer, const char* key, const Value& value) { layer[QLatin1String(key)] = value; }
} // namespace

// Fills the layer with the start values of its shader type and specialization, which the caller
// must have put into it already. The layer is only changed in place, so the caller has to store it
// afterwards; displacement, occlusion and animation go straight into the record. Passing the
// current type as previous means that only the specialization changed.
void kvnOdAdvancedMaterialWrapper::applyShaderPresets(QJsonObject& layer, int previous)
{
  const int t = layer.value(QLatin1String("shaderType")).toInt(0);
  const QString g = layer.value(QLatin1String("shaderTags")).toString();
  // Starting from the record's present values lets the setters at the end run unconditionally:
  // what no branch replaces is written back as it was.
  Value displacement = this->displacement(), occlusion = this->occlusion();
  int type = animationType();
  double speed = animationSpeed(), power = animationPower();
  // Occlusion and animation are reset only on a real change to a known type. A new specialization
  // within the same type keeps them.
  if (t != previous && t >= 0 && t <= 4)
  {
    occlusion = C(1, 1, 1, 1);
    displacement = C(0, 0, 0, 1);
    type = 0;
    speed = power = 0;
    if (t == 0 && g == QLatin1String("[ConfigurableMaterialFoliage]"))
    {
      type = 1;
      speed = power = 0.1;
    }
  }
  switch (t)
  {
  case 0:
    // Colour, normal and opacity survive a change of specialization within type 0, so pictures
    // chosen for them are kept. The channels below are reset in both cases.
    if (previous != 0)
    {
      put(layer, "diffuseColor", C(0.5f, 0.5f, 0.5f, 1));
      put(layer, "normal", D());
      put(layer, "opacity", C(1, 1, 1, 1));
    }
    put(layer, "specularColor", C(1, 1, 1, 0.1f));
    put(layer, "emissiveColor", D());
    put(layer, "metalness", D());
    put(layer, "ior", D());
    if (g == QLatin1String("[ConfigurableMaterialCCoat]"))
    {
      put(layer, "clearcoat", C(0.75f, 0.75f, 0.75f, 1));
      put(layer, "clearcoatRoughness", C(0.001f, 0.001f, 0.001f, 1));
      put(layer, "roughness", C(0, 0, 0, 1));
    }
    else
    {
      put(layer, "clearcoat", D());
      put(layer, "clearcoatRoughness", D());
      // Foliage gets 0.05, Matte 1.0 and the remaining tags 0.1, in x, y and z alike.
      const float r = g == QLatin1String("[ConfigurableMaterialFoliage]") ? 0.05f
                      : g == QLatin1String("[ConfigurableMaterialMatte]") ? 1.0f
                                                                          : 0.1f;
      put(layer, "roughness", C(r, r, r, 1));
    }
    break;
  case 1:
    put(layer, "diffuseColor", C(0.5f, 0.5f, 0.5f, 1));
    put(layer, "specularColor", C(1, 1, 1, 0.225f));
    put(layer, "emissiveColor", D());
    put(layer, "normal", D());
    put(layer, "opacity", C(1, 1, 1, 1));
    put(layer, "metalness", C(1, 1, 1, 1));
    put(layer, "ior", D());
    put(layer, "clearcoat", D());
    put(layer, "clearcoatRoughness", D());
    put(layer, "roughness", C(0.01f, 0.01f, 0.01f, 1));
    break;
  case 2: {
    // One tag separates two sets of values: Mirror is opaque with full metalness, while other tags
    // get opacity 0.75 and the default metalness.
    const bool mirror = g == QLatin1String("Mirror");
    put(layer, "diffuseColor", mirror ? C(0.5f, 0.5f, 0.5f, 1) : C(1, 1, 1, 1));
    put(layer, "specularColor", mirror ? C(0.5f, 0.5f, 0.5f, 0.225f) : C(1, 1, 1, 0.225f));
    put(layer, "emissiveColor", D());
    put(layer, "normal", D());
    put(layer, "opacity", mirror ? C(1, 1, 1, 1) : C(0.75f, 0.75f, 0.75f, 1));
    put(layer, "metalness", mirror ? C(1, 1, 1, 1) : D());
    put(layer, "ior", C(1.05f, 1.05f, 1.05f, 1));
    put(layer, "clearcoat", D());
    put(layer, "clearcoatRoughness", D());
    put(layer, "roughness", C(0, 0, 0, 1));
    break;
  }
  case 3: {
    // Each water variant also replaces the displacement, even when the type stays the same. Its x
    // and y are the numbers behind the NME_waterSize and NME_waterSpeed rows, so choosing another
    // variant resets both: to 1 and 1 for Pond and rapids, to 0.2 and 1 otherwise.
    const bool pond = g == QLatin1String("Pond");
    const bool rapids = g == QLatin1String("[ConfigurableMaterialWaterRapids]");
    if (pond)
    {
      put(layer, "diffuseColor", X("Water/T_Pond_SurfacePlants.TGA", 1));
      put(layer, "specularColor", C(0.5f, 0.5f, 0.5f, 0.225f));
      put(layer, "emissiveColor", D());
      put(layer, "normal", X("Water/T_Pond_SurfacePlants_N.TGA", 1));
      put(layer, "opacity", C(1, 1, 1, 1));
      put(layer, "metalness", C(0.02f, 0.02f, 0.02f, 0.02f));
      put(layer, "ior", C(1.05f, 1.05f, 1.05f, 1));
      displacement = C(1, 1, 0, 1);
    }
    else if (rapids)
    {
      put(layer, "diffuseColor", C(0.95f, 0.95f, 0.99f, 1));
      put(layer, "specularColor", C(0.5f, 0.5f, 0.5f, 0.225f));
      put(layer, "emissiveColor", C(0.85f, 0.85f, 0.85f, 0.5f));
      put(layer, "normal", C(0.2f, 0.2f, 0.2f, 0.2f));
      put(layer, "opacity", C(1, 1, 1, 1));
      put(layer, "metalness", C(0.2f, 0.2f, 0.2f, 0.2f));
      put(layer, "ior", C(1.05f, 1.05f, 1.05f, 1));
      displacement = C(1, 1, 0, 1);
    }
    else
    {
      const bool translucent = g == QLatin1String("Translucent");
      Value caustic = X("Water/T_Caustic_Pool.tif", 10);
      // This channel carries a scalar beside its texture, so the array is set on the texture value
      // before it goes into the layer.
      caustic[QStringLiteral("scalarValue")] = QJsonArray{0.01f, 0.01f, 0.01f, 0.01f};
      put(layer, "diffuseColor", C(0.44f, 0.57f, 0.75f, 1));
      put(layer, "specularColor", C(0.34f, 0.47f, 0.65f, 1));
      put(layer, "emissiveColor", caustic);
      put(layer, "normal", translucent ? X("Water/T_Riverbank_N.png", 1) : C(0.5f, 0.5f, 0.5f, 0.5f));
      put(layer, "opacity", translucent ? C(0.75f, 0.75f, 0.75f, 1) : C(1.75f, 1.75f, 1.75f, 1));
      put(layer, "metalness", C(0.97f, 0.97f, 0.97f, 0.97f));
      put(layer, "ior", translucent ? C(1.33f, 1.33f, 1.33f, 1) : C(1.2f, 1.2f, 1.2f, 1));
      displacement = C(0.2f, 1, 0, 1);
    }
    put(layer, "clearcoat", D());
    put(layer, "clearcoatRoughness", D());
    put(layer, "roughness", D());
    break;
  }
  case 4:
    put(layer, "diffuseColor", C(1, 1, 1, 1));
    put(layer, "specularColor", D());
    put(layer, "emissiveColor", C(1, 1, 1, 1));
    put(layer, "normal", D());
    put(layer, "opacity", C(1, 1, 1, 1));
    put(layer, "metalness", D());
    put(layer, "ior", D());
    put(layer, "clearcoat", D());
    put(layer, "clearcoatRoughness", D());
    put(layer, "roughness", D());
    break;
  // An unknown type leaves the layer untouched, and the setters below write back the values read
  // at the start.
  default:
    break;
  }
  setDisplacement(displacement);
  setOcclusion(occlusion);
  setAnimationType(type);
  setAnimationPower(power);
  setAnimationSpeed(speed);
}

// Compares against the names as previewGeometryName shows them, so it works in the page's
// language. A key passed in directly comes back unchanged as well.
QString previewGeometryKey(const QString& name)
{
  static const char* const keys[] = {"Texture", "Cube", "Sphere", "Matball"};
  for (const char* key : keys)
    if (name == previewGeometryName(QLatin1String(key)).toQString())
      return QLatin1String(key);
  return name;
}

namespace
{
// A value of the material as a whole: none when path names none, else what the
// edit answers (true also when unchanged).
std::optional<bool> applyMaterialValue(kvnOdAdvancedMaterialWrapper* w, const OdString& odPath, const QString& path,
                                       const QString& value, OdString& selectedPath, OdPropSource::Action_t& action,
                                       bool& changed)
{
  // Only the end of the path counts, so these rows are recognised under whatever group they sit
  // in.
  auto endsWith = [&](const char* tail) { return path.endsWith(QLatin1String(tail)); };

  if (endsWith("NME_Name"))
  {
    // The comparison is stored in changed as well as tested. The caller's finish relies on that
    // flag to decide whether to store and report, so each branch here sets it together with its
    // setter.
    if ((changed = value != w->displayName()))
      w->setDisplayName(value);
    return true;
  }
  if (endsWith("NME_Description"))
  {
    if ((changed = value != w->description()))
      w->setDescription(value);
    return true;
  }
  if (endsWith("NME_previewGeometry"))
  {
    // The combo delivers the shown name while the record holds the key; comparing before the
    // conversion would report a change for the same geometry.
    const QString key = previewGeometryKey(value);
    if ((changed = key != w->previewGeometry()))
      w->setPreviewGeometry(key);
    return true;
  }
  if (endsWith("NME_previewQualitySeconds"))
  {
    bool ok = false;
    // Whole numbers only: "2.5" is refused and the stored seconds stay.
    const int seconds = value.trimmed().toInt(&ok);
    if (!ok)
      return false;
    if ((changed = seconds != w->previewQualitySeconds()))
      w->setPreviewQualitySeconds(seconds);
    return true;
  }
  typedef kvnOdAdvancedMaterialWrapper W;
  // These four rows differ only in their path ending and accessors, so one loop handles them. A
  // further plain number needs just another entry here.
  static const struct
  {
    const char* tail;
    double (W::*get)() const;
    void (W::*set)(double);
  } doubles[] = {{"NME_previewBrightness", &W::previewLightMultiplier, &W::setPreviewLightMultiplier},
                 {"NME_previewUVScale", &W::previewUVScale, &W::setPreviewUVScale},
                 {"NME_animationSpeed", &W::animationSpeed, &W::setAnimationSpeed},
                 {"NME_animationEffectPower", &W::animationPower, &W::setAnimationPower}};
  for (const auto& number : doubles)
    if (endsWith(number.tail))
    {
      bool ok = false;
      const double typed = finiteNumber(value, ok);
      if (!ok)
        return false;
      if ((changed = differs(typed, (w->*number.get)())))
        (w->*number.set)(typed);
      return true;
    }
  if (endsWith("NME_animationType"))
  {
    static const char* const names[] = {"None", "Flag Wind", "Grass Wind", "UV Scroll"};
    int type = 0;
    // The position in this table is the stored type number, and both the English and the shown
    // name are accepted. The combo lists Grass Wind before Flag Wind, so a combo position must not
    // be used as the type. Text that matches nothing gives 0.
    for (int i = 0; i < 4; ++i)
      if (value == QLatin1String(names[i]) || value == animationTypeName(i).toQString())
        type = i;
    if ((changed = type != w->animationType()))
      w->setAnimationType(type);
    action = OdPropSource::Action_t(12);
    return true;
  }
  if (endsWith("NME_waterSize") || endsWith("NME_waterSpeed"))
  {
    // Size and speed have no fields of their own: they are x and y of the displacement scalar,
    // whose z and w are left alone.
    QJsonObject displacement = w->displacement();
    QVector4D v = scalarOf(displacement);
    bool ok = false;
    // Narrowed before the comparison, because the stored component is a float: 0.2 as a double
    // differs from 0.2 as a float and would look like a change each time.
    const float number = float(finiteNumber(value, ok));
    if (!ok)
      return false;
    const bool size = endsWith("NME_waterSize");
    if ((changed = differs(size ? v.x() : v.y(), number)))
    {
      size ? v.setX(number) : v.setY(number);
      setScalar(displacement, v);
      w->setDisplacement(displacement);
    }
    return true;
  }
  if (endsWith("NME_layersOnly"))
  {
    // Only the exact text "true" switches the flag on; other text switches it off.
    const bool flag = value == QLatin1String("true");
    if ((changed = flag != w->isLayersOnly()))
    {
      w->setLayersOnly(flag);
      action = OdPropSource::Action_t(12);
    }
    return true;
  }
  if (endsWith("NME_Selected"))
  {
    // A selection changes the page, not the material.
    selectedPath = odPath;
    // changed stays false here, so finish answers true without storing or reporting anything.
    action = OdPropSource::Action_t(12);
    return true;
  }
  // No value tells the caller to go on with the layer rows, unlike false, which ends the edit as
  // refused.
  return std::nullopt;
}

// The shader type, the specialization and adding or removing a layer of layer
// n (p: the row's path): none when p names none of them.
std::optional<bool> applyLayerValue(kvnOdAdvancedMaterialWrapper* w, int n, QJsonObject& layer, const QString& p,
                                    const OdString& odValue, OdPropSource::Action_t& action, bool& changed)
{
  if (p.contains(QLatin1String("/NME_ShaderType")))
  {
    action = OdPropSource::Action_t(12);
    const int now = shaderTypeIndex(odValue);
    const int old = layer.value(QLatin1String("shaderType")).toInt(0);
    if (now == old)
      return false;
    // Reset before the presets run, because they take the record's displacement as their starting
    // value.
    w->setDisplacement(defaultChannelValue());
    // A new type starts with its first specialization, or with an empty tag when it has none.
    const OdStringArray tags = specializationTags(now);
    layer[QStringLiteral("shaderType")] = now;
    layer[QStringLiteral("shaderTags")] = tags.isEmpty() ? QString() : tags[0].toQString();
    // The type and tag must be in the layer before this call, which reads them, and the layer must
    // be stored after it, since the presets only alter this copy.
    w->applyShaderPresets(layer, old);
    w->setSurfaceLayer(n, layer);
    changed = true;
    return true;
  }
  if (p.contains(QLatin1String("/NME_ShaderTags")))
  {
    action = OdPropSource::Action_t(12);
    const int t = layer.value(QLatin1String("shaderType")).toInt(0);
    // The two lists run in parallel: the row shows a name, the layer stores the tag at the same
    // index.
    const OdStringArray names = specializationNames(t), tags = specializationTags(t);
    const OdString stored = OdString::fromQString(layer.value(QLatin1String("shaderTags")).toString());
    int current = 0, chosen = -1;
    for (unsigned i = 0; i < tags.size(); ++i)
      if (tags[i] == stored)
      {
        current = int(i);
        break;
      }
    for (unsigned i = 0; i < names.size(); ++i)
      if (names[i] == odValue)
      {
        chosen = int(i);
        break;
      }
    // An unknown name falls back to the current entry and so ends as no change. The size test
    // below guards against a name that has no tag at its index.
    if (chosen < 0)
      chosen = current;
    if (chosen == current || chosen >= int(tags.size()))
      return false;
    layer[QStringLiteral("shaderTags")] = tags[unsigned(chosen)].toQString();
    // The same type is passed as previous, which keeps occlusion and animation as they are.
    w->applyShaderPresets(layer, t);
    w->setSurfaceLayer(n, layer);
    changed = true;
    return true;
  }
  if (p.contains(QLatin1String("/NME_AddRemoveLayer")))
  {
    // One row has two meanings: on layer 0 it adds a layer, on another layer it removes that one.
    // With 8 layers adding is refused, while removing still works.
    if (n == 0 && w->layerCount() >= MaterialEditorPropertiesProvider::kMaxSurfaceLayers)
      return false;
    if (n != 0)
      w->removeLayer(n);
    else
    {
      // A new layer starts as a copy of layer 0 with its type's presets applied. For type 0 that
      // keeps the copied colour, normal and opacity; types 1 to 4 get every channel from the
      // presets.
      QJsonObject copy = layer;
      w->applyShaderPresets(copy, copy.value(QLatin1String("shaderType")).toInt(0));
      w->appendLayer(copy);
    }
    action = OdPropSource::Action_t(12);
    changed = true;
    return true;
  }
  return std::nullopt;
}

// The edits of channel d; false when the typed value is refused.
void editValueType(QJsonObject& d, const OdString& odValue, OdPropSource::Action_t& action, bool& changed)
{
  const int kind = valueKindIndex(odValue);
  const int old = channelValueType(d);
  if (kind != old)
  {
    d[QStringLiteral("valueType")] = kind;
    // Between two kinds that carry a value, the old one's data is cleared so that it can't show
    // through in the new one. Switching to or from kind 0 clears nothing: going 2, 0, 2 brings the
    // same texture back.
    if (old != 0 && kind != 0)
    {
      d[QStringLiteral("stringValue")] = QString();
      setScalar(d, QVector4D(1, 1, 1, 1));
      d[QStringLiteral("mapScale")] = QJsonArray{1, 1};
      d[QStringLiteral("mapOffset")] = QJsonArray{0, 0};
    }
    changed = true;
  }
  action = OdPropSource::Action_t(12);
}

void editValueColor(QJsonObject& d, const QString& value, const OdString& odValue, bool& changed)
{
  int red = 0, green = 0, blue = 0;
  OdCmColor color;
  OdPropServices* services = getPropServices();
  // Text the colour parser can't take, or a missing service, falls through to a packed integer
  // with red in the lowest byte: 33023 is 0x80FF and gives red 255, green 128, blue 0.
  if (!value.isEmpty() && services && services->parseColor(nullptr, odValue, color))
  {
    red = color.red();
    green = color.green();
    blue = color.blue();
  }
  else
  {
    const int v = value.toInt();
    red = v & 0xFF;
    green = (v >> 8) & 0xFF;
    blue = (v >> 16) & 0xFF;
  }
  const QVector4D old = scalarOf(d);
  // A colour edit keeps w, which editValueDouble sets separately for colour channels: a specular w
  // of 0.225 survives. A w of 0 becomes 1.
  const QVector4D now(red / 255.0f, green / 255.0f, blue / 255.0f, old.w() == 0.0f ? 1.0f : old.w());
  if (now != old)
  {
    setScalar(d, now);
    d[QStringLiteral("stringValue")] = value;
    changed = true;
  }
}

bool editValueDouble(QJsonObject& d, const QString& p, const QString& value, bool& changed)
{
  bool ok = false;
  const float number = float(finiteNumber(value, ok));
  if (!ok)
    return false;
  // A number typed on a channel of kind 0 makes it a constant. This has to come before the test
  // for kind 1 below, so that a colour channel also takes the number as its w.
  if (channelValueType(d) == 0)
    d[QStringLiteral("valueType")] = 1;
  QVector4D v = scalarOf(d);
  // On a constant colour the number is only w: (1, 1, 1, 0.1) with 0.3 typed becomes (1, 1, 1,
  // 0.3). Other channels, and colour channels holding a texture, get the number in all four
  // components.
  if (channelValueType(d) == 1 && p.contains(QLatin1String("color"), Qt::CaseInsensitive))
  {
    // The tolerance ignores differences up to 0.0001, so retyping a rounded number is no change.
    if (std::abs(v.w() - number) > 1e-4f)
    {
      v.setW(number);
      changed = true;
    }
  }
  else if (v != QVector4D(number, number, number, number))
  {
    v = QVector4D(number, number, number, number);
    changed = true;
  }
  if (changed)
    setScalar(d, v);
  return true;
}

bool editValueMap(QJsonObject& d, const kvnOdAdvancedMaterialWrapper* w, const QString& value,
                  OdPropSource::Action_t& action, bool& changed)
{
  const QString stored = d.value(QLatin1String("stringValue")).toString();
  if (value == stored)
    return false;
  QString name = value;
  const QString folder = w->texturesFolder();
  // A relative path with ".." lies outside the folder: from /a/tex, /a/pic/x.png becomes
  // ../pic/x.png. Text that names no existing file, and files already inside the folder, are
  // stored as typed.
  if (QFileInfo(value).isFile() && !folder.isEmpty() &&
      QDir(folder).relativeFilePath(QFileInfo(value).absoluteFilePath()).contains(QLatin1String("..")))
  {
    // A picture from elsewhere is copied into the textures folder, never over
    // another one there; a failed copy changes nothing.
    name = textureInFolder(value, folder);
    if (name.isEmpty())
      return false;
  }
  d[QStringLiteral("valueType")] = 2;
  // A picture from elsewhere may resolve to the name already stored, when the folder holds the
  // same bytes; that counts as no change.
  if (name != stored)
  {
    d[QStringLiteral("stringValue")] = name;
    action = OdPropSource::Action_t(12);
    changed = true;
  }
  return true;
}

// The map offset and scale rows and the mirror rows beside them.
bool editMapPlacement(QJsonObject& d, const QString& p, const QString& value, bool& changed)
{
  const auto tail = [&](const char* end) { return p.endsWith(QLatin1String(end)); };
  const QVector2D offset = channelMapOffset(d);
  QVector2D scale = channelMapScale(d);
  const bool mirrorRow = tail("NME_mapScaleMirrorX") || tail("NME_mapScaleMirrorY");
  // Mirror rows act like a button: their value is never parsed, so it can't be refused.
  bool ok = mirrorRow;
  const float number = mirrorRow ? 0.0f : float(finiteNumber(value, ok));
  if (!ok)
    return false;
  // The typed number is stored as its reciprocal, and the sign of the old scale, which holds the
  // mirroring, is kept: an old -0.5 with 4 typed gives -0.25. The sign of the typed number is
  // ignored. Typing 0 avoids the division and gives plain 1, without mirroring.
  const auto scaled = [number](float old) {
    const float s = number == 0.0f ? 1.0f : 1.0f / std::abs(number);
    return old < 0 && number != 0.0f ? -s : s;
  };
  QVector2D newOffset = offset, newScale = scale;
  if (tail("NME_mapOffsetX"))
    newOffset.setX(number);
  else if (tail("NME_mapOffsetY"))
    newOffset.setY(number);
  else if (tail("NME_mapScaleX"))
    newScale.setX(scaled(scale.x()));
  else if (tail("NME_mapScaleY"))
    newScale.setY(scaled(scale.y()));
  else if (tail("NME_mapScaleMirrorX"))
    newScale.setX(-scale.x());
  else if (tail("NME_mapScaleMirrorY"))
    newScale.setY(-scale.y());
  else
    return false;
  // A mirror row counts as a change by itself, since a flipped scale of 0 still compares equal.
  const bool mirror = tail("NME_mapScaleMirrorX") || tail("NME_mapScaleMirrorY");
  if (newOffset != offset || newScale != scale || mirror)
  {
    d[QStringLiteral("mapOffset")] = QJsonArray{newOffset.x(), newOffset.y()};
    d[QStringLiteral("mapScale")] = QJsonArray{newScale.x(), newScale.y()};
    changed = true;
  }
  return true;
}
} // namespace

// Tries the rows of the whole material, then those of a layer, then those of one channel; the
// first step that recognises the path decides. Layers and channels are edited as JSON copies, so
// each must go back through its setter before finish stores the record.
bool MaterialEditorPropertiesProvider::applyPropertyValue(const OdString& odPath, const OdString& odValue,
                                                          OdPropSource::Action_t& action)
{
  const QString path = odPath.toQString();
  const QString value = odValue.toQString();
  kvnOdAdvancedMaterialWrapper* w = currentMaterial();
  if (!w || !w->isValid())
    return false;
  bool changed = false;
  // Material-level values answer true also when unchanged; only a change is
  // stored and told. A source without an owner (the palette's) stores too.
  auto finish = [&](bool result) {
    if (result && changed)
    {
      // Storing comes first, so the callback runs after saveToDatabase. Its bool answer is not
      // used.
      w->saveToDatabase();
      if (onPropertyChanged)
        onPropertyChanged(odPath, odValue, action);
    }
    return result;
  };

  // Values of the material as a whole.
  if (const std::optional<bool> done = applyMaterialValue(w, odPath, path, value, selectedPath, action, changed))
    return finish(*done);

  // Values of one layer.
  const int n = layerIndexOf(path);
  // Paths without a layer end here. Displacement and occlusion rows also need a valid layer
  // number, though their values belong to the record.
  if (n < 0 || n >= w->layerCount())
    return false;
  QJsonObject layer = w->surfaceLayer(n);
  QString p = path;
  // The texture group edits the selected channel.
  const int group = p.indexOf(QLatin1String("/NME_TextureParams/"));
  // Example: with "NME_Surface_0/NME_ior" selected, a path ending in
  // "/NME_TextureParams/NME_mapScaleX" becomes
  // "NME_Surface_0/NME_ior/NME_TextureParams/NME_mapScaleX", in which channelIn finds the ior
  // entry.
  if (group >= 0)
    p = selectedPath.toQString() + QLatin1Char('/') + p.mid(group + 1);

  if (const std::optional<bool> done = applyLayerValue(w, n, layer, p, odValue, action, changed))
    return finish(*done);

  // One channel: the row's, or for the mirror row the selected one.
  const ChannelPath* channel =
    p.contains(QLatin1String("/hl/NME_")) ? channelIn(QLatin1Char('/') + selectedPath.toQString()) : channelIn(p);
  // Also reached by a mirror row while no channel is selected.
  if (!channel)
    return false;
  // A channel missing from the layer gives an empty object, which the edit then fills. A null json
  // key means that the record itself holds the channel.
  QJsonObject d = channel->json ? layer.value(QLatin1String(channel->json)).toObject()
                  : QLatin1String(channel->part) == QLatin1String("/NME_displacement") ? w->displacement()
                                                                                          : w->occlusion();
  // Done before the edit, so the selection moves to this channel even if the value is then
  // refused. Mirror rows act on the selection and leave it alone.
  if (!p.contains(QLatin1String("/hl/NME_")))
    selectedPath = OdString::fromQString(QString::fromLatin1(channel->selection).arg(n));
  const auto tail = [&](const char* end) { return p.endsWith(QLatin1String(end)); };

  bool ok = true;
  if (tail("NME_ValueType"))
    editValueType(d, odValue, action, changed);
  else if (tail("NME_ValueColor"))
    editValueColor(d, value, odValue, changed);
  else if (tail("NME_ValueDouble"))
    ok = editValueDouble(d, p, value, changed);
  else if (tail("NME_ValueMap"))
    ok = editValueMap(d, w, value, action, changed);
  else
    ok = editMapPlacement(d, p, value, changed);
  // Unlike the material rows, a channel edit without a change answers false, and the edited copy
  // is dropped.
  if (!ok || !changed)
    return false;
  // The channel goes into the layer and the layer into the record before finish runs, because
  // saveToDatabase is called on the record.
  if (channel->json)
  {
    layer[QLatin1String(channel->json)] = d;
    w->setSurfaceLayer(n, layer);
  }
  else if (QLatin1String(channel->part) == QLatin1String("/NME_displacement"))
    w->setDisplacement(d);
  else
    w->setOcclusion(d);
  return finish(true);
}

bool MaterialEditorPropertiesProvider::listPossibleValues(const OdString& odPath, OdStringArray& values) const
{
  const QString path = odPath.toQString();
  // Tells valueKindName to use the colour label for the constant kind, as in rows below
  // "NME_diffuseColor/".
  const bool colorPath = path.indexOf(QLatin1String("Color/"), 1) > 0;
  int t = 0;
  QString g;
  const int n = layerIndexOf(path);
  kvnOdAdvancedMaterialWrapper* w = currentMaterial();
  // Without a record or a valid layer, the lists are built as for type 0 with no specialization.
  if (n >= 0 && w && n < w->layerCount())
  {
    const QJsonObject layer = w->surfaceLayer(n);
    t = layer.value(QLatin1String("shaderType")).toInt(0);
    g = layer.value(QLatin1String("shaderTags")).toString();
  }
  const bool pond = t == 3 && g == QLatin1String("Pond");
  // These flags hold back kinds a channel can't use: water rapids offer no texture, normal and
  // displacement no constant. The colour of a Pond offers no constant either, so its list is kinds
  // 0 and 2.
  const bool allowTexture = !(t == 3 && g == QLatin1String("[ConfigurableMaterialWaterRapids]"));
  const bool allowConstant = !path.contains(QLatin1String("/NME_normal/")) &&
                             !path.contains(QLatin1String("/NME_displacement/")) &&
                             !(path.contains(QLatin1String("/NME_diffuseColor/")) && pond);
  if (path.endsWith(QLatin1String("/NME_ShaderType")))
  {
    values.append(tr("Diffuse"));
    values.append(tr("Translucent"));
    values.append(tr("Metallic"));
    values.append(tr("Water"));
    values.append(shaderTypeName(4));
    return true;
  }
  if (path.endsWith(QLatin1String("/NME_ShaderTags")))
  {
    // The same names that applyLayerValue later matches by text to find the tag.
    for (const OdString& name : specializationNames(t))
      values.append(name);
    return true;
  }
  if (path.endsWith(QLatin1String("/NME_previewGeometry")))
  {
    QStringList names;
    if (IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule())
      for (const QString& p : materials->getMaterialsPreviewSessionNames())
        names << previewGeometryName(p).toQString();
    // The names gathered above are already the shown ones, so the test uses the translated word.
    // Without the module, this is the only entry.
    if (!names.contains(tr("Texture").toQString()))
      names << tr("Texture").toQString();
    for (const QString& name : names)
      values.append(OdString::fromQString(name));
    return true;
  }
  if (path.endsWith(QLatin1String("/NME_animationType")))
  {
    values.append(tr("None"));
    values.append(tr("Grass Wind"));
    values.append(tr("Flag Wind"));
    values.append(tr("UV Scroll"));
    return true;
  }
  if (path.endsWith(QLatin1String("/NME_ValueType")))
  {
    values.append(valueKindName(0, false));
    if (allowConstant)
      values.append(valueKindName(1, colorPath));
    if (allowTexture)
      values.append(valueKindName(2, false));
    return true;
  }
  // The path names no row with a list; values is left as it came.
  return false;
}
