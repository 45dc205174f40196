// Materials for the viewer: the material record turned into the viewer's
// material message, the entity's material, the re-sending of what the viewer
// holds and the viewer's requests for generated maps.
#include "kvnMaterialExport.h"

#include "kvnDbUnrealRenderSession.h"
#include "kvnEngineReferences.h"
#include "kvnEngineRender.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "kvnObjectReferences.h"

#include "OdDbDictionary.h"
#include "OdDbEntity.h"
#include "OdDbMaterial.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// A channel of the record, scalars as 32-bit floats.
struct Channel
{
  // The type decides which fields count: a value uses s, a texture uses the path, offset, scale
  // and s[0]. An unset channel is replaced by a fallback when its map entry is written.
  int type = 0;  // 0 unset, 1 value, 2 texture
  // The fourth component acts as a weight: for a value, mapEntry multiplies it into the entry's
  // last number.
  float s[4] = {0, 0, 0, 1};
  QString texture;
  float scale[2] = {1, 1};
  float offset[2] = {0, 0};

  static Channel read(const QJsonObject& json)
  {
    Channel c;
    c.type = json.value(QLatin1String("valueType")).toInt(0);
    const QJsonArray scalar = json.value(QLatin1String("scalarValue")).toArray();
    // Missing components become 0, except the fourth, which becomes 1 so that a short array keeps
    // its full weight.
    for (int i = 0; i < 4; ++i)
      c.s[i] = i < scalar.size() ? float(scalar.at(i).toDouble()) : (i == 3 ? 1.0f : 0.0f);
    c.texture = json.value(QLatin1String("stringValue")).toString();
    const QJsonArray scale = json.value(QLatin1String("mapScale")).toArray();
    const QJsonArray offset = json.value(QLatin1String("mapOffset")).toArray();
    for (int i = 0; i < 2; ++i)
    {
      // Scale and offset are read component by component, so a missing one keeps its default of 1
      // or 0.
      if (i < scale.size())
        c.scale[i] = float(scale.at(i).toDouble());
      if (i < offset.size())
        c.offset[i] = float(offset.at(i).toDouble());
    }
    return c;
  }
  static Channel value(float x, float y, float z, float w)
  {
    Channel c;
    c.type = 1;
    c.s[0] = x;
    c.s[1] = y;
    c.s[2] = z;
    c.s[3] = w;
    return c;
  }
  static Channel colour(const QColor& q)
  {
    return value(float(q.redF()), float(q.greenF()), float(q.blueF()), float(q.alphaF()));
  }
  // As a fallback this suppresses the entry altogether, because mapEntry writes nothing for type
  // 0.
  static Channel unset()
  {
    Channel c = value(1, 1, 1, 1);
    c.type = 0;
    return c;
  }
  // A value is judged by its first component times its weight, so (1, 1, 1, 0) is empty. A texture
  // channel is empty when it has no path.
  bool isEmpty() const
  {
    return type == 0 || (type == 1 && s[0] * s[3] <= 0.000001f) || (type == 2 && texture.isEmpty());
  }
  void multiply(float f)
  {
    for (float& v : s)
      v *= f;
  }
  // The weight is part of the length, so even black with weight 1, (0, 0, 0, 1), has length 1. The
  // roughness step in completeChannels depends on this.
  float length() const { return std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2] + s[3] * s[3]); }
};

QString g6(double value) { return QString::number(value, 'g', 6); }

// Appends one entry with a leading comma, so text must already hold the shader selector. A value
// (0.5, 0.5, 0.5, 1) with multiplier 0.5 gives ",DiffuseMap:0.5;0.5;0.5:0.5". A texture gives the
// path, s[0], then offset and scale; the multiplier does not affect it.
void mapEntry(QString& text, const char* name, const Channel& channel, const Channel& fallback, float multiplier,
              const IkvnAdvancedMaterialWrapper& record)
{
  const Channel& e = channel.type == 0 ? fallback : channel;
  if (e.type == 2)
  {
    QString path = record.resolveTexturePath(e.texture);
    // A colon separates the fields of an entry, so one inside the path has to be replaced:
    // "C:/maps/a.png" goes out as "C///maps/a.png".
    path.replace(QLatin1String(":"), QLatin1String("//"));
    text += QLatin1Char(',') + QLatin1String(name) + QLatin1Char(':') + path +
            QStringLiteral(":%1").arg(double(e.s[0]), 0, 'g', -1) +
            QStringLiteral(":%1;%2;%3;%4")
                .arg(double(e.offset[0]), 0, 'g', -1)
                .arg(double(e.offset[1]), 0, 'g', -1)
                .arg(double(e.scale[0]), 0, 'g', -1)
                .arg(double(e.scale[1]), 0, 'g', -1);
  }
  else if (e.type == 1)
  {
    float f = multiplier;
    // When all four components are zero the multiplier stays whole; otherwise the weight scales
    // it, and a weight of 0 turns the entry's factor to 0.
    if (!(e.s[0] == 0 && e.s[1] == 0 && e.s[2] == 0 && e.s[3] == 0))
      f *= e.s[3];
    text += QLatin1Char(',') + QLatin1String(name) + QLatin1Char(':') +
            QStringLiteral("%1;%2;%3")
                .arg(double(e.s[0]), 0, 'g', -1)
                .arg(double(e.s[1]), 0, 'g', -1)
                .arg(double(e.s[2]), 0, 'g', -1) +
            QStringLiteral(":%1").arg(double(f), 0, 'g', -1);
  }
}

// The channels the viewer's material is made of: the first layer's and the
// record's own.
struct Channels
{
  Channel diffuse, opacity, normal, emissive, roughness, ior, metalness, specular, clearcoat, clearcoatRoughness,
    occlusion, displacement;
  // Applied to a roughness value only; adjustForShader lowers it to 0.3 for shader 1 when the
  // record sets no metalness.
  float roughnessMultiplier = 1.0f;

  static Channels read(const QJsonObject& layer, const IkvnAdvancedMaterialWrapper& record)
  {
    Channels c;
    c.diffuse = Channel::read(layer.value(QLatin1String("diffuseColor")).toObject());
    c.opacity = Channel::read(layer.value(QLatin1String("opacity")).toObject());
    c.normal = Channel::read(layer.value(QLatin1String("normal")).toObject());
    c.emissive = Channel::read(layer.value(QLatin1String("emissiveColor")).toObject());
    c.roughness = Channel::read(layer.value(QLatin1String("roughness")).toObject());
    c.ior = Channel::read(layer.value(QLatin1String("ior")).toObject());
    c.metalness = Channel::read(layer.value(QLatin1String("metalness")).toObject());
    c.specular = Channel::read(layer.value(QLatin1String("specularColor")).toObject());
    c.clearcoat = Channel::read(layer.value(QLatin1String("clearcoat")).toObject());
    c.clearcoatRoughness = Channel::read(layer.value(QLatin1String("clearcoatRoughness")).toObject());
    // Occlusion and displacement belong to the whole record and not to a layer, so they are read
    // from the record itself.
    c.occlusion = Channel::read(record.occlusion());
    c.displacement = Channel::read(record.displacement());
    return c;
  }
};

// Translucent tags: the shader S and its tags T as the viewer names them.
void viewerShaderTags(int& S, QString& T)
{
  // Must come before the test for shader 2, so that a shader 3 record with this tag gets the
  // translucent tags as well.
  if (S == 3 && T == QLatin1String("Translucent"))
    S = 2;
  if (S == 2)
  {
    // The default is the thick tag, which the first replacement below then turns into the simple
    // one.
    if (T.isEmpty() || T == QLatin1String("Translucent"))
      T = QStringLiteral("[ConfigurableMaterialTranslucentThick]");
    // The order matters: thick becomes simple first, then thin becomes thick. The other way round,
    // a thin tag would pass through both replacements and end as simple.
    T.replace(QLatin1String("[ConfigurableMaterialTranslucentThick]"), QLatin1String("[ConfigurableMaterialTranslucentSimple]"));
    T.replace(QLatin1String("[ConfigurableMaterialTranslucentThin]"), QLatin1String("[ConfigurableMaterialTranslucentThick]"));
  }
}

// The shader selector and the animation.
void writeShaderAndAnimation(QString& text, QString& name, int S, int animation, double speed, double power)
{
  // Each case assigns text instead of appending, so this has to run before anything else writes
  // parameters. Shaders 2 and 4 share ShaderType:1; the fire tag in the name sets shader 4 apart.
  switch (S)
  {
  case 1:
    text = QStringLiteral("ShaderType:3");
    break;
  case 2:
    text = QStringLiteral("ShaderType:1");
    break;
  case 3:
    text = QStringLiteral("ShaderType:2");
    break;
  case 4:
    text = QStringLiteral("ShaderType:1");
    if (!name.contains(QLatin1String("ConfigurableMaterialFire"), Qt::CaseInsensitive))
      name += QStringLiteral(" [ConfigurableMaterialFire]");
    break;
  default:
    text = QStringLiteral("ShaderType:0");
  }
  // Animation.
  if (animation == 1 || animation == 2)
    text += QStringLiteral(",AnimationPower:") + g6(power) + QStringLiteral(",AnimationSpeed:") + g6(speed) +
            QStringLiteral(",AnimationType:") + QString::number(animation - 1);
  else if (animation == 3)
  {
    // Animation types 1, 2 and 3 are written as 0, 1 and 2. For shader 3, type 3 has speed and
    // power multiplied by 1000, so a speed of 0.5 goes out as 500.
    const double F = S == 3 ? 1000.0 : 1.0;
    text += QStringLiteral(",AnimationPower:") + g6(power * F) + QStringLiteral(",AnimationSpeed:") + g6(speed * F) +
            QStringLiteral(",AnimationType:2");
  }
}

// The water shader's waves and channels.
void adjustWater(Channels& c, const QString& T, QString& text)
{
  const QColor waterBlue(0, 127, 255, 255);
  c.occlusion = Channel::value(1, 1, 1, 1);
  // For water the displacement scalars carry the waves: the second component is the speed, the
  // first the size. The channel itself is left as it is and still gets its own map entry.
  text += QStringLiteral(",WaveSpeed:") + g6(double(c.displacement.s[1])) + QStringLiteral(",WaveSize:") +
          g6(double(c.displacement.s[0]));
  // The weight is spread over all four components, so mapEntry applies it again: a weight of 0.2
  // is written as 0.2;0.2;0.2 with the factor 0.9 * 0.2 = 0.18.
  const float mw = c.metalness.s[3];
  c.metalness = Channel::value(mw, mw, mw, mw);
  c.ior = Channel::value(1, 1, 1, c.ior.s[3]);
  const bool clean = T.isEmpty() || T == QLatin1String("Clean");
  const bool rapids = T == QLatin1String("[ConfigurableMaterialWaterRapids]");
  // These comparisons are exact. A tag other than these two, empty or "Pond" leaves the channels
  // as they stand after the common steps above.
  if (clean || rapids)
  {
    if (c.diffuse.type != 1)
      c.diffuse = Channel::colour(waterBlue);
    if (c.normal.type != 1)
      c.normal = Channel::value(0.5f, 0.5f, 0.5f, 1);
    if (rapids)
    {
      if (c.opacity.type != 1)
        c.opacity = Channel::value(1, 1, 1, 1);
      if (c.emissive.type != 1)
        c.emissive = Channel::value(1, 1, 1, 1);
    }
    else
    {
      // An emissive channel that is not a texture is turned into one with all components at 1, so
      // the entry is written in the texture form even when there is no path.
      if (c.emissive.type != 2)
      {
        std::fill(c.emissive.s, c.emissive.s + 4, 1.0f);
        c.emissive.type = 2;
      }
      c.emissive.s[3] *= 1000.0f;
      // The scale is inverted for this channel only: a map scale of 4 goes out as 0.25.
      c.emissive.scale[0] = 1.0f / c.emissive.scale[0];
      c.emissive.scale[1] = 1.0f / c.emissive.scale[1];
    }
  }
  else if (T == QLatin1String("Pond"))
  {
    // Pond expects the forms opposite to the branch above for diffuse and normal: both are forced
    // to textures, while the emissive is forced to a plain value.
    if (c.diffuse.type != 2)
    {
      std::fill(c.diffuse.s, c.diffuse.s + 4, 1.0f);
      c.diffuse.type = 2;
    }
    if (c.normal.type != 2)
      c.normal.type = 2;
    if (c.emissive.type != 1)
    {
      // All four components at zero make mapEntry keep its multiplier, so the entry reads 0;0;0
      // with the factor 500.
      c.emissive.type = 1;
      std::fill(c.emissive.s, c.emissive.s + 4, 0.0f);
    }
  }
}

// Shader adjustments; a mirror becomes the metal shader (S 1).
void adjustForShader(Channels& c, int& S, const QString& T, QString& text, QString& name)
{
  // Needs the selector already in text and the tags already in the name, because the mirror case
  // edits the first and the matte case tests the second.
  if (S == 3)
    adjustWater(c, T, text);
  else if (S == 4)
  {
    const QColor waterBlue(0, 127, 255, 255);
    c.occlusion = Channel::value(1, 1, 1, 1);
    if (c.diffuse.type != 1)
      c.diffuse = Channel::colour(waterBlue);
    if (c.normal.type != 1)
      c.normal = Channel::value(0.5f, 0.5f, 0.5f, 1);
    if (c.opacity.type != 1)
      c.opacity = Channel::value(1, 1, 1, 1);
    // An emissive value with practically no weight counts as missing here and is replaced by full
    // white.
    if (c.emissive.type != 1 || c.emissive.s[3] < 0.0001f)
      c.emissive = Channel::value(1, 1, 1, 1);
    c.metalness = Channel::unset();
  }
  else if (S == 2)
  {
    c.occlusion = Channel::value(1, 1, 1, 1);
    if (T.contains(QLatin1String("Mirror"), Qt::CaseInsensitive))
    {
      // The selector was written for a translucent shader, so it is corrected in place. Setting S
      // to 1 also makes completeChannels skip the translucent scaling and treat the normal as it
      // does for opaque shaders.
      text.replace(QLatin1String("ShaderType:1"), QLatin1String("ShaderType:0"));
      c.metalness = Channel::value(1, 1, 1, 1);
      c.roughness = Channel::value(0, 0, 0, 1);
      S = 1;
    }
  }
  else if (S == 1)
  {
    // A metal record without a metalness channel is taken as fully metallic with its roughness cut
    // to 0.3; a metalness set in the record is kept and the roughness left alone.
    if (c.metalness.type == 0)
    {
      c.metalness = Channel::value(1, 1, 1, 1);
      c.roughnessMultiplier = 0.3f;
    }
  }
  else if (S == 0)
  {
    // The matte tag is added only when nothing shines: no specular, emissive or clearcoat, and a
    // roughness that is unset or above zero. A name that already has a bracketed tag keeps it as
    // its only one.
    if (c.specular.isEmpty() && c.emissive.isEmpty() && (c.roughness.type == 0 || !c.roughness.isEmpty()) &&
        c.clearcoat.isEmpty() && !(name.contains(QLatin1Char('[')) && name.contains(QLatin1Char(']'))))
      name += QStringLiteral("[ConfigurableMaterialMatte]");
    // MetallicMap has an unset fallback too, so shader 0 sends no metallic entry, whatever the
    // record says.
    c.metalness = Channel::unset();
  }
}

// The defaults of unset channels and the diffuse, opacity, normal and
// roughness as the viewer takes them.
void completeChannels(Channels& c, kvnViewerMaterial& out, int S, const QString& T, const QString& viewerVersion,
                      const IkvnAdvancedMaterialWrapper& record)
{
  // Channels filled here no longer reach the fallbacks in writeMaps: an unset occlusion goes out
  // as 1, not as the 0.5 given there.
  if (c.occlusion.type == 0)
    c.occlusion = Channel::value(1, 1, 1, 1);
  if (c.emissive.type == 0)
    c.emissive = Channel::value(0, 0, 0, 1);
  // Runs after the default is set, so an unset occlusion is raised as well, from 1 to 1000 in
  // every component including the weight.
  if (viewerVersion.startsWith(QLatin1String("5.")) && T.contains(QLatin1String("foliage"), Qt::CaseInsensitive))
    c.occlusion.multiply(1000.0f);
  // Diffuse and opacity.
  if (c.diffuse.type == 2)
    out.diffuseTexture = record.resolveTexturePath(c.diffuse.texture);
  else if (c.diffuse.type == 1)
    out.colour.setRgbF(std::clamp(double(c.diffuse.s[0]), 0.0, 1.0), std::clamp(double(c.diffuse.s[1]), 0.0, 1.0),
                       std::clamp(double(c.diffuse.s[2]), 0.0, 1.0), 1.0);
  else if (c.diffuse.type == 0)
    c.diffuse = Channel::value(0.5f, 0.5f, 0.5f, 1);
  // The plain opacity is taken before the translucent scaling below. For shader 2 an opacity of
  // (0.8, 0.8, 0.8, 1) therefore goes into the message as 0.8 but into AlphaMap as 0.2;0.2;0.2
  // with the weight 0.25.
  if (c.opacity.type == 2)
    out.opacityTexture = record.resolveTexturePath(c.opacity.texture);
  else if (c.opacity.type == 1)
    out.opacity = c.opacity.s[0];
  else if (c.opacity.type == 0)
    c.opacity = Channel::value(1, 1, 1, 1);
  if (S == 2)
  {
    c.opacity.multiply(0.25f);
    c.diffuse.multiply(0.001f);
  }
  // Normal.
  if (c.normal.type == 0 || (c.normal.type == 2 && c.normal.texture.isEmpty()))
    c.normal = Channel::value(1, 1, 1, 0);
  // For shaders 0 and 1 only a normal texture has an effect, at half strength through s[0]. A
  // plain value is replaced by one with weight 0, which writes the factor 0.
  if (S == 0 || S == 1)
  {
    if (c.normal.type == 2 && !c.normal.texture.isEmpty())
      c.normal.multiply(0.5f);
    else
      c.normal = Channel::value(1, 1, 1, 0);
  }
  // Roughness from the specular's length.
  if (c.roughness.type == 0)
    c.roughness = Channel::value(0, 0, 0, 1);
  // The rougher of the two wins. Specular (0.2, 0.2, 0.2, 0.2) has length 0.4 and gives 0.6, which
  // replaces a roughness of length 0.2. A roughness with weight 1 has at least length 1 and is
  // never replaced, so a mirror keeps its zero roughness.
  const float fromSpecular = std::max(0.0f, 1.0f - c.specular.length());
  if (fromSpecular > c.roughness.length())
    c.roughness = Channel::value(fromSpecular, fromSpecular, fromSpecular, 1);
  if (c.ior.type == 0)
    c.ior = Channel::value(1.005f, 1.005f, 1.005f, 1);
}

// The twelve map entries.
void writeMaps(QString& text, const Channels& c, int recordShader, const IkvnAdvancedMaterialWrapper& record)
{
  mapEntry(text, "DiffuseMap", c.diffuse, Channel::unset(), 0.5f, record);
  // This tests the shader as recorded, not the adjusted one, so a shader 3 record that its tag
  // turned into shader 2 still gets the factor 0.5.
  mapEntry(text, "AlphaMap", c.opacity, Channel::value(1, 1, 1, 1), recordShader == 3 ? 0.5f : 1.0f, record);
  mapEntry(text, "EmissionMap", c.emissive, Channel::value(0, 0, 0, 1), 500.0f, record);
  mapEntry(text, "SpecularMap", c.specular, Channel::value(0, 0, 0, 1), 1.0f, record);
  mapEntry(text, "GlossyMap", c.clearcoat, Channel::unset(), 1.0f, record);
  mapEntry(text, "GlossyRoughnessMap", c.clearcoatRoughness, Channel::unset(), 1.0f, record);
  mapEntry(text, "NormalsMap", c.normal, Channel::value(0, 0, 1, 1), 1.0f, record);
  mapEntry(text, "MetallicMap", c.metalness, Channel::unset(), 0.9f, record);
  mapEntry(text, "RoughnessMap", c.roughness, Channel::value(1, 1, 1, 1), c.roughnessMultiplier, record);
  mapEntry(text, "LightingMap", c.occlusion, Channel::value(0.5f, 0.5f, 0.5f, 1), 1.0f, record);
  mapEntry(text, "DisplacementMap", c.displacement, Channel::value(0, 0, 0, 1), 1.0f, record);
  mapEntry(text, "IORMap", c.ior, Channel::value(1.05f, 1.05f, 1.05f, 1), 1.0f, record);
}

} // namespace

// The steps build on each other: the selector starts the parameter text, the tags extend the name,
// the channels are adjusted and completed, and the map entries are appended last. Name and text
// are references into the result, so the helpers write straight into it.
kvnViewerMaterial viewerMaterialOf(const IkvnAdvancedMaterialWrapper& record, const QString& displayName,
                                   const QString& viewerVersion)
{
  kvnViewerMaterial out;
  out.name = displayName;
  QString& name = out.name;
  QString& text = out.parameters;
  const QJsonObject layer = record.surfaceLayer(0);
  const int animation = record.animationType();
  const double speed = record.animationSpeed();
  const double power = record.animationPower();
  const int recordShader = layer.value(QLatin1String("shaderType")).toInt(0);
  // S may change on the way, while recordShader keeps the original for the alpha factor in
  // writeMaps.
  int S = recordShader;
  QString T = layer.value(QLatin1String("shaderTags")).toString();

  viewerShaderTags(S, T);
  writeShaderAndAnimation(text, name, S, animation, speed, power);
  // Tags in the name.
  const QString trimmed = T.trimmed();
  // Only a tag text enclosed in brackets joins the name; words such as "Clean" or "Pond" just
  // steer the channel adjustments.
  if (!T.isEmpty() && trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
    name += QLatin1Char(' ') + trimmed;

  Channels c = Channels::read(layer, record);
  adjustForShader(c, S, T, text, name);
  completeChannels(c, out, S, T, viewerVersion, record);
  writeMaps(text, c, recordShader, record);

  // Only the file names are compared, not the folders. The AlphaMap entry is already in the
  // parameters and stays there.
  if (!out.diffuseTexture.isEmpty() && !out.opacityTexture.isEmpty() &&
      QFileInfo(out.diffuseTexture).fileName() == QFileInfo(out.opacityTexture).fileName())
    out.opacityTexture.clear();
  // The marker empties the parameters only; name, colour and textures are still returned.
  if (name.contains(QLatin1String("*NoMat*")))
    text.clear();
  return out;
}

// The name becomes a file name in the project's material folder, so separators, "..", and control
// characters are refused. The limit of 255 counts UTF-8 bytes, not characters: 130 two-byte
// letters make 260 and are refused.
bool isSafeMaterialMapsName(const QString& name)
{
  if (name.isEmpty() || name.toUtf8().size() > 255 || name.contains(QLatin1String("..")))
    return false;
  for (const QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
      return false;
  return true;
}

namespace {

// The identity names a drawing the console has open.
bool isOpenDrawing(IkvnDrawingIdentity* app, const QString& identity)
{
  // The identity service is asked first; if it finds nothing, the console's open drawings are
  // searched. The appended underscore makes the whole first part match, so "ab" does not match
  // "abc_...".
  if (!app->databaseFromReference(identity).isNull())
    return true;
  QList<OdDbDatabase*> open;
  if (IkvnConsole* console = kvnFindService<IkvnConsole>())
    console->openDatabases(open);
  for (OdDbDatabase* db : open)
    if (db && engineReference(db->getModelSpaceId()).startsWith(identity + QLatin1Char('_')))
      return true;
  return false;
}

} // namespace

// Session --------------------------------------------------------------------------------------

bool kvnDbUnrealRenderSession::sendMaterial(OdDbObject* object)
{
  // Returns true only when a message went out. False covers an object that is no material, a
  // missing sender, the ByBlock and ByLayer placeholders, a material the viewer still holds and
  // one without a valid record.
  OdDbMaterial* material = OdDbMaterial::cast(object).get();
  if (!material || !m_sender)
    return false;
  const QString materialName = material->name().toQString();
  if (materialName.compare(QLatin1String("ByBlock"), Qt::CaseInsensitive) == 0 ||
      materialName.compare(QLatin1String("ByLayer"), Qt::CaseInsensitive) == 0)
    return false;
  IkvnPhysicsMaterialsModule* service = getPhysicsMaterialsModule();
  const OdSharedPtr<IkvnAdvancedMaterialWrapper> record =
      service ? service->getExtendedMaterial(material->objectId()) : OdSharedPtr<IkvnAdvancedMaterialWrapper>();
  const QString reference = engineReference(material);
  // Both tests are needed: a material this session knows but the viewer no longer holds is sent
  // again, which is what lets refreshMaterials simply call this for every material.
  if (isKnown(reference, QString()) && m_sender->isEntityValid(reference, QString()))
    return false;
  kvnViewerMaterial message;
  if (service)
  {
    // With the service present, a material without a valid record is not sent at all; the drawing
    // colour below is used only when there is no service.
    if (record.isNull() || !record->isValid())
      return false;
    const QString display = record->displayName();
    kvnEngineRender* module = kvnEngineRender::instance();
    message = viewerMaterialOf(*record, display.isEmpty() ? materialName : display,
                               module ? module->viewerVersion() : QString());
  }
  else
  {
    // Without the material service the viewer still gets the drawing colour.
    message.name = materialName;
    OdDbMaterialColor colour;
    OdDbMaterialMap map;
    material->diffuse(colour, map);
    // Only an overriding colour is copied; otherwise the message keeps its default colour.
    if (colour.method() == OdDbMaterialColor::kOverride)
      message.colour = QColor(colour.color().red(), colour.color().green(), colour.color().blue());
    message.parameters = QStringLiteral("ShaderType:0");
  }
  m_sender->addMaterial(reference.toUtf8().constData(), message.name.toUtf8().constData(),
                        message.diffuseTexture.toUtf8().constData(), message.packedColour(), message.opacity,
                        message.opacityTexture.toUtf8().constData(), message.parameters.toUtf8().constData());
  registerEntity(reference, QString());
  return true;
}

namespace {

// The object a reference names in the drawing, erased ones too.
OdDbObjectId anyObjectOfReference(const QString& reference, OdDbDatabase* pDb)
{
  const QStringList parts = kvnReferenceParts(reference);
  // The third part of a reference is the object's handle in hexadecimal, so "1F" means 31. Fewer
  // parts or text that is not a number give a null id.
  if (!pDb || parts.size() <= 2)
    return OdDbObjectId();
  bool ok = false;
  const qulonglong handle = parts.at(2).toULongLong(&ok, 16);
  return ok ? pDb->getOdDbObjectId(OdDbHandle(OdUInt64(handle)), false) : OdDbObjectId();
}

} // namespace

// Callers must go on with the returned reference, not the one they passed, because an erased
// material is answered with the global material's reference.
QString kvnDbUnrealRenderSession::ensureMaterialSent(const QString& reference)
{
  if (reference.isEmpty() || isKnown(reference, QString()))
    return reference;
  OdDbObjectId id = kvnEngineRender::string2ObjectId(reference);
  // The first lookup may find nothing for an erased object; this one goes by the handle in the
  // session's own drawing.
  if (id.isNull())
    id = anyObjectOfReference(reference, m_database.get());
  if (id.isNull())
    return reference;
  OdDbObjectPtr object = id.isErased() ? OdDbObjectPtr() : id.openObject();
  if (object.get())
  {
    // A reference to something other than a material raises an exception here, as it does in
    // refreshMaterials.
    if (!OdDbMaterial::cast(object.get()).get())
      throw OdError_NotThatKindOfClass(object->isA(), OdDbMaterial::desc());
    sendMaterial(object.get());
    return reference;
  }
  // An erased material: the drawing's global one stands in.
  const OdDbObjectId globalId = m_database->globalMaterialId();
  const QString global = engineReference(globalId);
  // The global material is sent only if the session does not know it or the viewer no longer holds
  // it; its reference is returned in either case.
  if (!(isKnown(global, QString()) && m_sender && m_sender->isEntityValid(global, QString())))
  {
    OdDbObjectPtr material = globalId.openObject();
    if (material.get())
      sendMaterial(material.get());
  }
  return global;
}

bool kvnDbUnrealRenderSession::entityDisplayAttributes(const OdDbObject* object, int& colour, QString& layer,
                                                       QString& material) const
{
  const OdDbEntity* entity = OdDbEntity::cast(object).get();
  // For an object that is no entity the three outputs are left untouched, so they may be read only
  // after a true result.
  if (!entity)
    return false;
  layer = entity->layer().toQString();
  const OdCmColor c = entity->color();
  colour = int(c.red()) | (int(c.green()) << 8) | (int(c.blue()) << 16);
  material = entityMaterialReference(entity);
  return true;
}

void kvnDbUnrealRenderSession::refreshMaterials(bool queued)
{
  if (m_extentsRejected)
    return;
  // Both delayed calls below capture this, so they first check through the weak pointer that the
  // session still exists.
  std::weak_ptr<bool> alive = m_alive;
  QObject* context = m_widget ? static_cast<QObject*>(m_widget.data()) : QCoreApplication::instance();
  if (queued)
  {
    // Tied to the widget: a late call after the session has gone does nothing.
    QPointer<QObject> guard(context);
    if (context)
      QMetaObject::invokeMethod(
          context,
          [this, alive, guard] {
            if (guard && !alive.expired())
              refreshMaterials(false);
          },
          Qt::QueuedConnection);
    return;
  }
  if (!m_sender || !m_sender->isViewerStarted())
    return;
  // The keys are copied first, because sendMaterial registers entities while the loop runs.
  const QStringList keys = m_entityParents.keys();
  for (const QString& key : keys)
  {
    if (!isMaterialReference(key))
      continue;
    IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
    const OdDbObjectId id = app ? app->objectIdFromReference(key, m_database.get()) : OdDbObjectId();
    OdDbObjectPtr object = id.openObject();
    // A reference that no longer leads to an object is passed over and does not stop the others.
    if (object.isNull())
      continue;
    if (!OdDbMaterial::cast(object.get()).get())
      throw OdError_NotThatKindOfClass(object->isA(), OdDbMaterial::desc());
    sendMaterial(object.get());
  }
  // The command and the scene settings follow half a second after the materials, in that order.
  // They are sent even when the loop found nothing to send again.
  if (context)
    QTimer::singleShot(500, context, [this, alive] {
      if (alive.expired())
        return;
      if (m_sender)
        m_sender->sendConsoleCommand(QStringLiteral("refresh_materials"));
      applySceneSettings();
    });
}

void kvnDbUnrealRenderSession::requestMaterialMaps(int width, int height, const char* name,
                                                   RenderLinkSender::MaterialMapsReply reply, int first, int second,
                                                   double value, MaterialQualityType quality,
                                                   MaterialImageFormat format, bool, bool)
{
  // The name is copied into a string now, since the work runs later and the caller's buffer may be
  // gone by then. A null name becomes empty and is refused.
  const QString material = QString::fromUtf8(name ? name : "");
  if (!isSafeMaterialMapsName(material))
  {
    qDebug().noquote() << "Material maps are not asked for an unsafe name:" << material;
    return;
  }
  QCoreApplication* application = QCoreApplication::instance();
  if (!application)
    return;
  // The link asks on a worker task; the project and the materials are asked on the GUI thread.
  QMetaObject::invokeMethod(
      application,
      [=] {
        IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
        // The drawing's identity is the text before the first underscore: "ab12_3_4F" gives
        // "ab12". Without an underscore the whole name is used.
        const int cut = material.indexOf(QLatin1Char('_'));
        const QString database = cut < 0 ? material : material.left(cut);
        if (!app || !isOpenDrawing(app, database))
        {
          qDebug().noquote() << "Material maps are not asked for a material of no open drawing:" << material;
          return;
        }
        IkvnProjectManager* projects = kvnFindService<IkvnProjectManager>();
        IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
        if (!projects || !materials)
          return;
        const QString file =
            projects->projectPathForKindByName(7, database, true) + QLatin1Char('/') + material + QStringLiteral(".xml");
        const QString textures = projects->projectPathForKindByName(4, database, true);
        // Maps are generated only from a material file that already exists. On this and the other
        // early returns the reply callback is not called from here.
        if (!QFile::exists(file))
          return;
        // The request holds bare pointers into these arrays, so they must stay alive until
        // generateMaterialMaps has returned.
        const QByteArray nameBytes = material.toUtf8(), fileBytes = file.toUtf8(), folderBytes = textures.toUtf8();
        kvnMaterialMapsRequest request;
        request.width = width;
        request.height = height;
        request.name = nameBytes.constData();
        request.materialFile = fileBytes.constData();
        request.callback = reply;
        request.settings[0] = first;
        request.settings[1] = second;
        request.value = value;
        request.quality = int(quality);
        request.format = int(format);
        request.outputFolder = folderBytes.constData();
        request.switches[0] = request.switches[1] = true;
        materials->generateMaterialMaps(request);
      },
      Qt::QueuedConnection);
}
