/*
 * Builds and reads the JSON channel values of a material record. The makers all end in one helper,
 * so their values share one shape, while the readers go through lenient helpers that turn a
 * missing key, a wrong type or a short array into a default instead of an error. No state is kept
 * between calls.
 */
#include "kvnMaterialSurfaceLayer.h"

#include <QJsonArray>
#include <QJsonValue>

namespace
{
float element(const QJsonArray& array, int index)
{
  return float(array.at(index).toDouble(0.0));
}

QVector2D pair(const QJsonObject& value, const char* key)
{
  // A missing pair reads as (0, 0) for the scale too, although the makers without a scale argument
  // write (1, 1).
  const QJsonArray array = value.value(QLatin1String(key)).toArray();
  return QVector2D(element(array, 0), element(array, 1));
}

QJsonArray numbers(std::initializer_list<double> values)
{
  QJsonArray array;
  for (double v : values)
    array.append(v);
  return array;
}

kvnMaterialSurfaceLayer::PerPixelValue channel(const QString& text, const QJsonArray& scalar, const QJsonArray& scale,
                                               const QJsonArray& offset, int type)
{
  return QJsonObject{{QStringLiteral("stringValue"), text},
                     {QStringLiteral("scalarValue"), scalar},
                     {QStringLiteral("mapScale"), scale},
                     {QStringLiteral("mapOffset"), offset},
                     {QStringLiteral("valueType"), type}};
}
} // namespace

int kvnMaterialSurfaceLayer::valueType(const PerPixelValue& value)
{
  return value.value(QLatin1String("valueType")).toInt(0);
}

QVector4D kvnMaterialSurfaceLayer::scalarValue(const PerPixelValue& value)
{
  const QJsonArray array = value.value(QLatin1String("scalarValue")).toArray();
  // The fourth number falls back to 1, not 0: [0.2, 0.4, 0.6] reads as (0.2, 0.4, 0.6, 1).
  return QVector4D(element(array, 0), element(array, 1), element(array, 2),
                   array.size() >= 4 ? element(array, 3) : 1.0f);
}

QString kvnMaterialSurfaceLayer::stringValue(const PerPixelValue& value)
{
  return value.value(QLatin1String("stringValue")).toString();
}

QVector2D kvnMaterialSurfaceLayer::mapScale(const PerPixelValue& value)
{
  return pair(value, "mapScale");
}

QVector2D kvnMaterialSurfaceLayer::mapOffset(const PerPixelValue& value)
{
  return pair(value, "mapOffset");
}

QString kvnMaterialSurfaceLayer::textureName(const PerPixelValue& value)
{
  // The type decides, not the text: a name stored in a value of type 0 or 1 is not reported.
  return valueType(value) == kTexture ? stringValue(value) : QString();
}

kvnMaterialSurfaceLayer::PerPixelValue defaultChannelValue()
{
  return channel(QString(), numbers({1, 1, 1, 1}), numbers({1, 1}), numbers({0, 0}), 0);
}

kvnMaterialSurfaceLayer::PerPixelValue vectorChannelValue(float x, float y, float z, float w)
{
  return channel(QString(), numbers({x, y, z, w}), numbers({1, 1}), numbers({0, 0}), 1);
}

kvnMaterialSurfaceLayer::PerPixelValue colorChannelValue(const QColor& color)
{
  // QColor's float getters range from 0 to 1, so opaque red is stored as (1, 0, 0, 1).
  return vectorChannelValue(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()));
}

kvnMaterialSurfaceLayer::PerPixelValue textureChannelValue(const QString& file, const QVector2D& scale,
                                                           const QVector2D& offset)
{
  // The three ones read back through scalarValue as (1, 1, 1, 1).
  return channel(file, numbers({1, 1, 1}), numbers({scale.x(), scale.y()}), numbers({offset.x(), offset.y()}), 2);
}

QJsonObject defaultSurfaceLayer()
{
  return QJsonObject{{QStringLiteral("opacity"), vectorChannelValue(1, 1, 1, 1)},
                     {QStringLiteral("normal"), vectorChannelValue(1, 1, 1, 1)}};
}
