/*
 * Turns a drawing's material record into a physically based material element of the scene format.
 * convertMaterial copies the channels of the first surface layer, adjusts them to the shader type
 * and then wires them to the element's inputs; the adjusting has to come first, since the wiring
 * takes the values as it finds them. Each connected channel passes through connectChannel, which
 * drops an empty one and sends the rest on as a texture or a constant. Texture elements and their
 * file copies are shared between materials through the receiver's texture table.
 */
#include "kvnDatasmithMaterials.h"
#include "kvnResourceCopy.h"

#include "kvnDatasmithSceneReceiver.h"
#include "kvnExportGeometryDevice.h"

#include "IkvnPhysicsMaterialsModule.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

using Parameter = kvnMaterialSurfaceLayer::PerPixelValue;

// The values are compared with the integer stored under "shaderType" in the layer, so renumbering
// them would change how existing records are read.
enum ShaderType
{
  kGeneral = 0,
  kMetal = 1,
  kTranslucent = 2,
  kWater = 3,
  kOpacityOnly = 4
};

// An opacity map written beside a PNG's colours: its alpha.
const QLatin1String kAlphaCompanion(".png.alpha.jpg");

int valueType(const Parameter& parameter) { return kvnMaterialSurfaceLayer::valueType(parameter); }
bool isValue(const Parameter& parameter) { return valueType(parameter) == kvnMaterialSurfaceLayer::kConstant; }
// A channel can be of texture type and still carry no file name; such a channel counts as missing
// in the normal map rules of adjustChannels.
bool isNamedTexture(const Parameter& parameter)
{
  return valueType(parameter) == kvnMaterialSurfaceLayer::kTexture &&
         !kvnMaterialSurfaceLayer::stringValue(parameter).isEmpty();
}

// All four components times factor; the value type stays.
void multiply(Parameter& parameter, float factor)
{
  // The fourth component is scaled too: (1, 1, 1, 1) times 0.1 becomes 0.1 in all four. A texture
  // channel looks the same afterwards, because connectTexture never reads scalarValue.
  const QVector4D v = kvnMaterialSurfaceLayer::scalarValue(parameter) * factor;
  parameter.insert(QStringLiteral("scalarValue"), QJsonArray{double(v.x()), double(v.y()), double(v.z()), double(v.w())});
}

// The channels of the record's first surface layer and its material-wide ones.
struct Channels
{
  // Copies of the JSON objects, so the adjustments stay within one conversion and do not reach the
  // record.
  Parameter diffuse, opacity, normal, roughness, ior, metalness, specular, clearcoat, clearcoatRoughness, displacement;

  Channels(const QJsonObject& layer, const IkvnAdvancedMaterialWrapper& record)
  {
    // A key the layer lacks, or one that holds no object, gives an empty object instead of an
    // error.
    auto channel = [&layer](const char* key) { return layer.value(QLatin1String(key)).toObject(); };
    diffuse = channel("diffuseColor");
    opacity = channel("opacity");
    normal = channel("normal");
    roughness = channel("roughness");
    ior = channel("ior");
    metalness = channel("metalness");
    specular = channel("specularColor");
    clearcoat = channel("clearcoat");
    clearcoatRoughness = channel("clearcoatRoughness");
    displacement = record.displacement();
  }
};

// The record's parameters adjusted by the shader type, then for every type.
// Answers the metal's roughness multiplier.
double adjustChannels(Channels& c, int shader, const QString& tags)
{
  // Applies to metals whose record says something about metalness; one that says nothing gets 0.3
  // below. A constant roughness of 0.4 is thus written as 0.8 or as 0.12.
  double metalRoughness = 2.0;
  if (shader == kWater)
  {
    c.ior = valueParameter(1, 1, 1, kvnMaterialSurfaceLayer::scalarValue(c.ior).w());
    const bool rapids = tags == QLatin1String("[ConfigurableMaterialWaterRapids]");
    // A constant colour from the record is kept; a texture is replaced by the blue just like a
    // missing colour.
    if ((tags.isEmpty() || tags == QLatin1String("Clean") || rapids) && !isValue(c.diffuse))
      c.diffuse = colorParameter(QColor(0, 127, 255, 255));
    // This full opacity is halved when water is connected, so rapids without a constant opacity
    // are written at 0.5.
    if (rapids && !isValue(c.opacity))
      c.opacity = valueParameter(1, 1, 1, 1);
    // Changing the type to texture makes isEmptyParameter look at the file name instead of the
    // colour, so a pond's constant colour leaves the base colour unconnected when no name is
    // there.
    if (tags == QLatin1String("Pond") && valueType(c.diffuse) != kvnMaterialSurfaceLayer::kTexture)
    {
      // Connected only when it names a texture.
      c.diffuse.insert(QStringLiteral("scalarValue"), QJsonArray{1, 1, 1, 1});
      c.diffuse.insert(QStringLiteral("valueType"), int(kvnMaterialSurfaceLayer::kTexture));
    }
  }
  else if (shader == kOpacityOnly && !isValue(c.opacity))
    c.opacity = valueParameter(1, 1, 1, 1);
  else if (shader == kMetal && valueType(c.metalness) == kvnMaterialSurfaceLayer::kNone)
  {
    // Written as 0.9 in the end, since connectInputs scales a metal's constant metalness by that.
    // A metalness given as constant 0 is not of type none and does not come here.
    c.metalness = valueParameter(1, 1, 1, 1);
    metalRoughness = 0.3;
  }

  // Darkens constant colours only: 0.8 becomes 0.08, while a colour texture goes in at full
  // strength.
  if (shader == kTranslucent)
    multiply(c.diffuse, 0.1f);
  if (valueType(c.normal) == kvnMaterialSurfaceLayer::kNone ||
      (valueType(c.normal) == kvnMaterialSurfaceLayer::kTexture && !isNamedTexture(c.normal)))
    c.normal = valueParameter(1, 1, 1, 0);
  // Stricter than the test above: for these two types a constant normal is replaced as well,
  // whereas a translucent material keeps its own.
  if ((shader == kGeneral || shader == kMetal) && !isNamedTexture(c.normal))
    c.normal = valueParameter(1, 1, 1, 0);
  if (valueType(c.ior) == kvnMaterialSurfaceLayer::kNone)
    c.ior = valueParameter(1.005f, 1.005f, 1.005f, 1);
  return metalRoughness;
}

// Empty includes a constant with all four components zero, so a roughness of (0, 0, 0, 0) gets the
// fallback while (0, 0, 0, 1) stays as it is.
Parameter orIfEmpty(const Parameter& parameter, float value)
{
  return isEmptyParameter(parameter) ? valueParameter(value, value, value, 1) : parameter;
}

// The inputs by shader type, in the order they are connected.
void connectInputs(const kvnDatasmithMaterialContext& context, const Channels& c, int shader, const QString& tags,
                   double metalRoughness)
{
  IDatasmithUEPbrMaterialElement& m = context.material;
  const EDatasmithTextureMode diffuse = EDatasmithTextureMode::Diffuse, specular = EDatasmithTextureMode::Specular,
                              normal = EDatasmithTextureMode::Normal, other = EDatasmithTextureMode::Other;
  // A non-null alpha names the input whose expression can supply the opacity; it also makes a
  // constant take the name "Opacity".
  auto connect = [&context](IDatasmithExpressionInput& input, const Parameter& parameter, double multiplier,
                            EDatasmithTextureMode mode, IDatasmithExpressionInput* alpha = nullptr) {
    connectChannel(context, input, parameter, multiplier, mode, alpha);
  };
  // The scene format's roughness runs from 0 to 1: a constant scaled past an
  // end is written at that end.
  auto connectRoughness = [&connect](IDatasmithExpressionInput& input, const Parameter& parameter,
                                     double multiplier) {
    // A roughness texture goes in unscaled, because the multiplier takes effect on constants
    // alone.
    if (!isValue(parameter))
    {
      connect(input, parameter, multiplier, EDatasmithTextureMode::Other);
      return;
    }
    // With a multiplier of 2, a roughness of 0.3 becomes 0.6, and 0.7 would be 1.4 and is written
    // as 1.
    const float r =
      float(std::clamp(double(kvnMaterialSurfaceLayer::scalarValue(parameter).x()) * multiplier, 0.0, 1.0));
    // The fourth component of 1 keeps a roughness of zero from counting as empty, so it is written
    // as 0 and not dropped. The multiplier is already in r, hence 1.0 here.
    connect(input, valueParameter(r, r, r, 1), 1.0, EDatasmithTextureMode::Other);
  };
  switch (shader)
  {
  case kGeneral:
  {
    const bool matte = tags.contains(QLatin1String("Matte"));
    // Matte wins when the tags hold both words: the roughness is then fixed at 1, and neither
    // specular nor clear coat is connected.
    const bool clearCoat = !matte && tags.contains(QLatin1String("CCoat"));
    if (matte)
      connectRoughness(m.GetRoughness(), valueParameter(1, 1, 1, 1), 1.0);
    else if (clearCoat)
    {
      connect(m.GetClearCoat(), c.clearcoat, 1.0, other);
      connectRoughness(m.GetClearCoatRoughness(), c.clearcoatRoughness, 1.0);
    }
    else
    {
      connect(m.GetSpecular(), c.specular, 1.0, specular);
      // Without a roughness in the record this gives 0.75 times 2, which is 1.5 and is held at 1.
      connectRoughness(m.GetRoughness(), orIfEmpty(c.roughness, 0.75f), 2.0);
    }
    connect(m.GetBaseColor(), c.diffuse, 1.0, diffuse);
    // Has to follow the base colour: connectTexture takes the opacity from the base colour's
    // expression when the map is an alpha companion, and that expression exists only once the
    // colour is connected.
    connect(m.GetOpacity(), c.opacity, 1.0, other, &m.GetBaseColor());
    connect(m.GetNormal(), c.normal, 1.0, normal);
    connect(m.GetWorldPositionOffset(), c.displacement, 1.0, other);
    break;
  }
  case kMetal:
    connect(m.GetBaseColor(), c.diffuse, 1.0, diffuse);
    connect(m.GetSpecular(), c.specular, 1.0, specular);
    // Without a roughness in the record the result is 0.05 with the multiplier 2, or 0.0075 with
    // 0.3.
    connectRoughness(m.GetRoughness(), orIfEmpty(c.roughness, 0.025f), metalRoughness);
    connect(m.GetOpacity(), c.opacity, 1.0, other, &m.GetBaseColor());
    connect(m.GetNormal(), c.normal, 1.0, normal);
    connect(m.GetMetallic(), c.metalness, 0.9, other);
    connect(m.GetWorldPositionOffset(), c.displacement, 1.0, other);
    break;
  case kTranslucent:
  case kWater:
    connect(m.GetBaseColor(), c.diffuse, 1.0, diffuse);
    connect(m.GetSpecular(), c.specular, 1.0, specular);
    // Fully smooth whatever the record's roughness says; the multiplier leaves zero at zero.
    connectRoughness(m.GetRoughness(), valueParameter(0, 0, 0, 1), 2.0);
    connect(m.GetOpacity(), c.opacity, shader == kWater ? 0.5 : 1.0, other, &m.GetBaseColor());
    // Water gets no normal input, although adjustChannels has filled the channel for it too.
    if (shader == kTranslucent)
      connect(m.GetNormal(), c.normal, 1.0, normal);
    connect(m.GetRefraction(), c.ior, 1.0, other);
    connect(m.GetWorldPositionOffset(), c.displacement, 1.0, other);
    break;
  case kOpacityOnly:
    // No base colour is connected for this type, so an alpha companion finds no expression to draw
    // on and goes in as a texture of its own.
    connect(m.GetOpacity(), c.opacity, 1.0, other, &m.GetBaseColor());
    break;
  // A shader type outside the enum gives a material with none of its inputs connected.
  default:
    break;
  }
}

// The texture element's name for the file, made (and the file copied into
// the assets folder) the first time the name is met in this export.
QString textureElement(const kvnDatasmithMaterialContext& context, const QString& source, const QString& fileName,
                       EDatasmithTextureMode mode)
{
  // The table belongs to the receiver and so outlives a single material. An element keeps the mode
  // of its first use; a later channel that finds it leaves the mode alone.
  kvnDatasmithTextureTable& table = context.receiver.textureTable();
  const auto add = [&](const QString& name, const QString& path) {
    std::shared_ptr<IDatasmithTextureElement> texture = FDatasmithSceneFactory::CreateTexture(name);
    texture->SetFile(path);
    texture->SetTextureMode(mode);
    context.receiver.scene().AddTexture(texture);
    // The name is asked back from the element, so that the tables and the expressions hold the one
    // it really has.
    return texture->GetName();
  };
  QString elementName = fileName;
  if (!source.isEmpty() && QFileInfo(source).isFile())
  {
    // One element per source file: the same file again (by another name
    // or case too) shares it.
    const QString canonical = QFileInfo(source).canonicalFilePath();
    const kvnDatasmithTextureTable::Entry known = table.entry(canonical);
    // An entry counts only when it came from this very file or from one of equal content;
    // otherwise two different pictures could end up sharing an element.
    if (!known.element.isEmpty() && (known.source == canonical || kvnSameFileContent(known.source, canonical)))
      return known.element;
    // The copy rule decides: a file of that name and content is the copy,
    // one of other content leaves the name to it and the copy gets a free one.
    QString copyName = fileName;
    // copyName goes in as the wanted name and comes back as the one the copy really has, which the
    // element then has to follow.
    if (kvnCopyResourceInto(source, context.assetsFolder, copyName))
    {
      // Two folders may each hold the same wood.jpg: the second copy resolves to the file already
      // there, and its element is reused. The source is noted as well, so the next use is found
      // without copying.
      const QString shared = table.findCopy(copyName);
      if (!shared.isEmpty())
      {
        table.insert(canonical, shared, canonical);
        return shared;
      }
      elementName = copyName;
    }
    // A failed copy still names the copy; the element says where it belongs.
    const QString made = add(elementName, context.assetsFolder + QLatin1Char('/') + elementName);
    // Noted under the source and under the copy's name, since a later texture may match by either
    // one.
    table.insert(canonical, made, canonical);
    table.insertCopy(elementName, made);
    return made;
  }
  // A texture that was not found keeps the resolved path, once per name.
  const QString known = table.find(fileName);
  if (!known.isEmpty())
    return known;
  const QString made = add(elementName, source);
  table.insert(fileName, made);
  return made;
}

// Takes no multiplier: factors such as water's halved opacity have no effect on a channel given as
// a texture.
void connectTexture(const kvnDatasmithMaterialContext& context, IDatasmithExpressionInput& input,
                    const Parameter& parameter, EDatasmithTextureMode mode, IDatasmithExpressionInput* alphaSource)
{
  const QString name = kvnMaterialSurfaceLayer::stringValue(parameter);
  const QString source = context.record.resolveTexturePath(name);
  QString fileName = QFileInfo(source).fileName();
  // A texture the resolver finds nothing for keeps its own name; one
  // without a file name is nothing to copy or name.
  if (fileName.isEmpty())
    fileName = QFileInfo(name).fileName();
  // The input stays unconnected in this case.
  if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
    return;
  const int companion = fileName.indexOf(kAlphaCompanion, 0, Qt::CaseInsensitive);
  if (companion >= 0)
  {
    IDatasmithMaterialExpression* colour = alphaSource ? alphaSource->GetExpression() : nullptr;
    if (colour)
    {
      // The alpha comes out of the base colour's own texture, so the companion file is neither
      // copied nor given an element.
      colour->ConnectExpression(input, 4);
      return;
    }
    // The part is cut out wherever it stands: "leaf.png.alpha.jpg" becomes "leaf_alpha.jpg", which
    // is also the name asked for the copy.
    fileName.replace(companion, kAlphaCompanion.size(), QStringLiteral("_alpha.jpg"));
  }
  const QString element = textureElement(context, source, fileName, mode);
  DatasmithMaterialsUtils::FUVEditParameters uv;
  const QVector2D offset = kvnMaterialSurfaceLayer::mapOffset(parameter);
  const QVector2D scale = kvnMaterialSurfaceLayer::mapScale(parameter);
  uv.UVOffset = FVector2D(double(offset.x()), double(offset.y()));
  // The record holds the size of the map and the scene format the number of repeats, so a scale of
  // 2 becomes a tiling of 0.5. The offset is passed on unchanged.
  uv.UVTiling = FVector2D(textureTiling(double(scale.x())), textureTiling(double(scale.y())));
  DatasmithMaterialsUtils::CreateTextureExpression(context.material, input.GetName(), element, uv)
      ->ConnectExpression(input);
}

void connectValue(const kvnDatasmithMaterialContext& context, IDatasmithExpressionInput& input,
                  const Parameter& parameter, double multiplier, EDatasmithTextureMode mode, bool alpha)
{
  const QVector4D v = kvnMaterialSurfaceLayer::scalarValue(parameter);
  IDatasmithMaterialExpression* expression = nullptr;
  // Only these two modes keep three components; in the others the first component alone stands for
  // the value.
  if (mode == EDatasmithTextureMode::Diffuse || mode == EDatasmithTextureMode::Specular)
  {
    auto* colour = context.material.AddMaterialExpression<IDatasmithMaterialExpressionColor>();
    colour->SetName(input.GetName());
    // The multiplier leaves the alpha out, which is written as 1 whatever the record's fourth
    // component is.
    colour->GetColor() = FLinearColor(float(double(v.x()) * multiplier), float(double(v.y()) * multiplier),
                                      float(double(v.z()) * multiplier), 1.0f);
    expression = colour;
  }
  else
  {
    auto* scalar = context.material.AddMaterialExpression<IDatasmithMaterialExpressionScalar>();
    scalar->SetName(alpha ? QStringLiteral("Opacity") : input.GetName());
    scalar->GetScalar() = float(double(v.x()) * multiplier);
    expression = scalar;
  }
  expression->ConnectExpression(input);
}

} // namespace

// Decides what connectChannel leaves out and when orIfEmpty falls back, so a change here affects
// both.
bool isEmptyParameter(const Parameter& parameter)
{
  switch (valueType(parameter))
  {
  case kvnMaterialSurfaceLayer::kNone:
    return true;
  case kvnMaterialSurfaceLayer::kConstant:
    // The length covers all four components: black with a fourth component of 1 has length 1 and
    // is connected, all zeros is not.
    return std::abs(double(kvnMaterialSurfaceLayer::scalarValue(parameter).length())) <= 1e-10;
  case kvnMaterialSurfaceLayer::kTexture:
    return kvnMaterialSurfaceLayer::stringValue(parameter).isEmpty();
  default:
    // A type other than the three above is not empty, yet connectChannel has no branch for it and
    // connects nothing.
    return false;
  }
}

double textureTiling(double mapScale)
{
  // A scale of 4 gives 0.25; zero would divide by zero and gives 1 instead.
  const double tiling = mapScale != 0.0 ? 1.0 / mapScale : 1.0;
  // Catches a scale that is not a number, or one so small that its inverse overflows.
  return std::isfinite(tiling) ? tiling : 1.0;
}

void connectChannel(const kvnDatasmithMaterialContext& context, IDatasmithExpressionInput& input,
                    const Parameter& parameter, double multiplier, EDatasmithTextureMode mode,
                    IDatasmithExpressionInput* alphaSource)
{
  if (isEmptyParameter(parameter))
    return;
  if (valueType(parameter) == kvnMaterialSurfaceLayer::kTexture)
    connectTexture(context, input, parameter, mode, alphaSource);
  else if (valueType(parameter) == kvnMaterialSurfaceLayer::kConstant)
    connectValue(context, input, parameter, multiplier, mode, alphaSource != nullptr);
}

// Answers an element in every case but does not add it to the scene; the textures it uses are
// added along the way. A given name replaces the one derived from the id and also leads the label.
std::shared_ptr<IDatasmithUEPbrMaterialElement> convertMaterial(SceneReceiver& receiver, const QString& assetsFolder,
                                                                const OdDbObjectId& materialId, const QString& name)
{
  IkvnPhysicsMaterialsModule* service = materialId.isNull() ? nullptr : getPhysicsMaterialsModule();
  const OdSharedPtr<IkvnAdvancedMaterialWrapper> record =
      service ? service->getExtendedMaterial(materialId) : OdSharedPtr<IkvnAdvancedMaterialWrapper>();
  // Covers a null id, an absent service and a material without a valid record. The fallback has a
  // fixed name, so the name passed in is not used.
  if (record.isNull() || !record->isValid())
    return FDatasmithSceneFactory::CreateUEPbrMaterial(QStringLiteral("DefaultMaterial"));

  const QJsonObject layer = record->surfaceLayer(0);
  // A missing type, or one that is not an integer, is taken as the general shader.
  int shader = layer.value(QLatin1String("shaderType")).toInt(kGeneral);
  QString tags = layer.value(QLatin1String("shaderTags")).toString();
  // Has to come before the channels are adjusted, so that the material gets the darkened colour of
  // a translucent one and not the water rules.
  if (shader == kWater && tags == QLatin1String("Translucent"))
    shader = kTranslucent;
  Channels channels(layer, *record);
  // Needs the tags still whole: the rapids are recognised by "[ConfigurableMaterialWaterRapids]",
  // which the removal below shortens to "[WaterRapids]".
  const double metalRoughness = adjustChannels(channels, shader, tags);

  std::shared_ptr<IDatasmithUEPbrMaterialElement> material =
      FDatasmithSceneFactory::CreateUEPbrMaterial(name.isEmpty() ? elementName(materialId, OdDbObjectId()) : name);
  material->SetTwoSided(false);
  tags.remove(QStringLiteral("ConfigurableMaterial"), Qt::CaseSensitive);
  // This label remains for the general and opacity-only types; the other three replace it with a
  // fixed text.
  QString label = tags + QLatin1Char(' ') + record->displayName();
  if (shader == kMetal)
    label = QStringLiteral("Metal");
  else if (shader == kTranslucent)
    label = QStringLiteral("Translucent");
  else if (shader == kWater)
    label = QStringLiteral("Water Example_Water");
  material->SetLabel(name.isEmpty() ? label : name + QLatin1Char(' ') + label);
  const bool translucent = shader == kTranslucent || shader == kWater || shader == kOpacityOnly;
  material->SetBlendMode(translucent ? EDatasmithBlendMode::Translucent : EDatasmithBlendMode::Opaque);
  // Clear coat is left to opaque materials that are not metals, and a clearcoat constant of all
  // zeros does not bring it about.
  material->SetShadingModel(shader != kMetal && !translucent && !isEmptyParameter(channels.clearcoat)
                                ? EDatasmithShadingModel::ClearCoat
                                : EDatasmithShadingModel::DefaultLit);

  const kvnDatasmithMaterialContext context{*record, assetsFolder, receiver, *material};
  connectInputs(context, channels, shader, tags, metalRoughness);
  return material;
}
