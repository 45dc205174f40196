// The canonical form of surface layers, brought about before every store:
// tags inferred where a layer has none, the channels a shader type does not
// use set to fixed values, and an opacity that uses the diffuse texture
// itself replaced by a two-level mask of that texture's alpha. A layer in
// this form passes through unchanged.
#include "kvnOdAdvancedMaterialWrapper.h"

#include "kvnBoundedImage.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QVector4D>

namespace
{
using Layer = kvnMaterialSurfaceLayer;

// A missing channel reads as an empty object, which the readers take as value type 0 with the
// scalar (0, 0, 0, 1), so callers need no check of their own.
QJsonObject channel(const QJsonObject& layer, const char* name)
{
  return layer.value(QLatin1String(name)).toObject();
}

int typeOf(const QJsonObject& layer, const char* name)
{
  return Layer::valueType(channel(layer, name));
}

void put(QJsonObject& layer, const char* name, const QJsonObject& value)
{
  layer.insert(QLatin1String(name), value);
}

// Asked only for a layer without tags. The order of the tests decides when several fit: a textured
// opacity wins over a clear coat, and a clear coat over a matte roughness.
QString inferredTags(const QJsonObject& layer, int shader)
{
  switch (shader)
  {
  case 0: {
    if (typeOf(layer, "opacity") == Layer::kTexture)
      return QStringLiteral("[ConfigurableMaterialFoliage]");
    if (typeOf(layer, "clearcoat") != Layer::kNone && Layer::scalarValue(channel(layer, "clearcoat")).length() != 0.0f)
      return QStringLiteral("[ConfigurableMaterialCCoat]");
    const QJsonObject roughness = channel(layer, "roughness");
    const QVector4D r = Layer::scalarValue(roughness);
    const int type = Layer::valueType(roughness);
    // Full roughness counts as matte: a constant (1, 1, 1, 1) gives 1 * 1 = 1, while (0.5, 0.5,
    // 0.5, 1) gives 0.5 and falls through to the plain tag. A roughness of type none is matte too.
    if (type == Layer::kNone || (type == Layer::kConstant && r.x() * r.w() == 1.0f))
      return QStringLiteral("[ConfigurableMaterialMatte]");
    return QStringLiteral("[ConfigurableMaterial]");
  }
  case 3:
    return typeOf(layer, "diffuseColor") == Layer::kTexture ? QStringLiteral("Pond") : QStringLiteral("Clean");
  case 4:
    return QStringLiteral("[ConfigurableMaterialFire]");
  default:
    return QString();
  }
}

// Overwrites whatever the layer held in these channels. The values are fixed, so a second run
// changes nothing. The tags must already be settled, since for shader type 0 they decide whether
// the clear coat survives and whether the roughness is forced.
void setShaderChannels(QJsonObject& layer, int shader, const QString& tags)
{
  const QJsonObject none = defaultChannelValue();
  const QJsonObject black = vectorChannelValue(0, 0, 0, 1);
  const QJsonObject white = vectorChannelValue(1, 1, 1, 1);
  switch (shader)
  {
  case 0:
    put(layer, "metalness", black);
    put(layer, "ior", none);
    if (!tags.contains(QLatin1String("ConfigurableMaterialCCoat"), Qt::CaseInsensitive))
    {
      put(layer, "clearcoat", none);
      put(layer, "clearcoatRoughness", none);
    }
    if (tags.contains(QLatin1String("ConfigurableMaterialMatte"), Qt::CaseInsensitive))
    {
      put(layer, "roughness", white);
      put(layer, "specularColor", black);
    }
    break;
  case 1:
    put(layer, "ior", none);
    put(layer, "clearcoat", none);
    put(layer, "clearcoatRoughness", none);
    break;
  case 2:
    put(layer, "metalness", black);
    put(layer, "clearcoat", none);
    put(layer, "clearcoatRoughness", none);
    break;
  case 3:
    put(layer, "clearcoat", none);
    put(layer, "clearcoatRoughness", none);
    break;
  // The constant opacity set here also keeps such a layer out of the mask step of
  // upgradeSurfaceLayer, which wants a textured opacity.
  case 4:
    put(layer, "normal", none);
    put(layer, "opacity", white);
    put(layer, "metalness", black);
    put(layer, "ior", none);
    put(layer, "clearcoat", none);
    put(layer, "clearcoatRoughness", none);
    put(layer, "roughness", white);
    put(layer, "specularColor", black);
    break;
  default:
    break;
  }
}

QString cleanAbsolute(const QString& path)
{
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The added slash stops a sibling with the same beginning from matching: "/a/lib2/x.png" is not
// inside "/a/lib". The folder is not inside itself either, which is why maskPathFor also compares
// for equality.
bool isInside(const QString& path, const QString& folder)
{
  if (folder.isEmpty())
    return false;
  return cleanAbsolute(path).startsWith(cleanAbsolute(folder) + QLatin1Char('/'));
}

// The mask file of the image: alpha of at least half the maximum white, the rest black.
bool maskBytes(const QImage& image, QByteArray& bytes)
{
  // The mask has one bit per pixel, so a colour table of two entries is enough. The conversion to
  // RGB32 turns those indexes into real colours for the JPEG writer.
  QImage mask = image.createAlphaMask(Qt::ThresholdAlphaDither);
  if (mask.isNull())
    return false;
  // Bit 1 marks the opaque pixels.
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  QBuffer buffer(&bytes);
  return buffer.open(QIODevice::WriteOnly) && mask.convertToFormat(QImage::Format_RGB32).save(&buffer, "jpg");
}

} // namespace

// With a textures folder P outside the library, "P/oak.png" gives "P/oak.png.alpha.jpg", and
// "/x/oak.png" gives the same path inside P. Without such a folder the mask goes beside its
// texture. The suffix follows the full file name, so "oak.png" and "oak.tga" get different masks.
QString kvnOdAdvancedMaterialWrapper::maskPathFor(const QString& texture) const
{
  const QString suffix = QStringLiteral(".alpha.jpg");
  const QString own = texturesFolder();
  const QString library = kvnMaterialLibraryContentsPath();
  const bool hasProject = !own.isEmpty() && !isInside(own, library) && cleanAbsolute(own) != cleanAbsolute(library);
  if (hasProject)
    return isInside(texture, own) ? texture + suffix : own + QLatin1Char('/') + QFileInfo(texture).fileName() + suffix;
  // Storing a material never writes into the shared library.
  return isInside(texture, library) ? QString() : texture + suffix;
}

// The steps build on each other: the tags choose the fixed channels, and the fixed channels may
// replace the opacity before it is compared with the diffuse texture.
void kvnOdAdvancedMaterialWrapper::upgradeSurfaceLayer(QJsonObject& layer) const
{
  const int shader = layer.value(QLatin1String("shaderType")).toInt(0);
  QString tags = layer.value(QLatin1String("shaderTags")).toString();
  if (tags.isEmpty())
  {
    tags = inferredTags(layer, shader);
    if (!tags.isEmpty())
      layer.insert(QStringLiteral("shaderTags"), tags);
  }
  setShaderChannels(layer, shader, tags);

  QJsonObject opacity = channel(layer, "opacity");
  const QJsonObject diffuse = channel(layer, "diffuseColor");
  const QString name = Layer::stringValue(opacity);
  // Once the opacity names a mask, the two names differ and a later run stops here.
  if (Layer::valueType(opacity) != Layer::kTexture || Layer::valueType(diffuse) != Layer::kTexture ||
      name != Layer::stringValue(diffuse))
    return;
  const QString texture = resolveTexturePath(name);
  // A path with ".alpha." in it is taken for a mask already, so no mask of a mask is made.
  if (texture.isEmpty() || !QFileInfo::exists(texture) || texture.contains(QLatin1String(".alpha.")))
    return;
  QString mask = maskPathFor(texture);
  if (mask.isEmpty())
    return;
  // A picture from outside: read within the bound, the mask no larger.
  const QImage image = kvnReadBoundedImage(texture, kvnOpacityMaskMaxSide);
  // A picture that cannot be read or has no alpha channel leaves the opacity on the diffuse
  // texture.
  QByteArray bytes;
  if (image.isNull() || !image.hasAlphaChannel() || !maskBytes(image, bytes))
    return;
  // The mask of another picture of the name stays: this one goes under a free name.
  if (!kvnWriteMadeFile(mask, bytes, false))
    return;
  // The name is taken from mask after the write, because the write may have chosen a free name.
  // Only the name changes: the opacity keeps its own mapScale and mapOffset.
  opacity.insert(QStringLiteral("stringValue"), relativeTexturePath(mask));
  put(layer, "opacity", opacity);
}

// Setting each material-wide value to what was just read looks idle, but it turns an absent key
// into a stored one, so a record without "AnimationPower" has the key afterwards. The layers are
// copies, so each must be set again to reach the "surface" array.
void kvnOdAdvancedMaterialWrapper::upgradeSurfaceLayers()
{
  const QJsonObject displacementValue = displacement();
  const QJsonObject occlusionValue = occlusion();
  const int type = animationType();
  const double speed = animationSpeed();
  const double power = animationPower();
  for (int i = 0; i < layerCount(); ++i)
  {
    QJsonObject layer = surfaceLayer(i);
    upgradeSurfaceLayer(layer);
    setSurfaceLayer(i, layer);
  }
  setDisplacement(displacementValue);
  setOcclusion(occlusionValue);
  setAnimationType(type);
  setAnimationSpeed(speed);
  setAnimationPower(power);
}
