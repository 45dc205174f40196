#ifndef KVN_MATERIAL_SURFACE_LAYER_H
#define KVN_MATERIAL_SURFACE_LAYER_H

// The channel values and surface layers of an extended material record, as
// every module that writes or reads one builds and reads them. A channel
// value is a JSON object: "valueType" (0 none, 1 constant, 2 texture),
// "scalarValue" (3 or 4 numbers), "stringValue" (the texture name),
// "mapScale" and "mapOffset" (u, v pairs). A missing key reads as its default.
#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QVector2D>
#include <QVector4D>

class kvnMaterialSurfaceLayer
{
public:
  using PerPixelValue = QJsonObject;

  enum ValueType { kNone = 0, kConstant = 1, kTexture = 2 };

  // "valueType"; 0 when missing or not a number.
  static int valueType(const PerPixelValue& value);
  // "scalarValue" at single precision: elements 0 to 2 (0 where missing),
  // element 3 when the array has four or more, else 1.
  static QVector4D scalarValue(const PerPixelValue& value);
  // "stringValue"; empty when missing or not a text.
  static QString stringValue(const PerPixelValue& value);
  // "mapScale" and "mapOffset" as pairs, 0 where missing.
  static QVector2D mapScale(const PerPixelValue& value);
  static QVector2D mapOffset(const PerPixelValue& value);
  // The texture name of a texture channel; empty for any other value.
  static QString textureName(const PerPixelValue& value);
};

// The makers: every value they make has all five keys.
kvnMaterialSurfaceLayer::PerPixelValue defaultChannelValue();
kvnMaterialSurfaceLayer::PerPixelValue vectorChannelValue(float x, float y, float z, float w);
kvnMaterialSurfaceLayer::PerPixelValue colorChannelValue(const QColor& color);
// "scalarValue" is written with three elements.
kvnMaterialSurfaceLayer::PerPixelValue textureChannelValue(const QString& file, const QVector2D& scale,
                                                           const QVector2D& offset);
// A layer with exactly "opacity" and "normal", both (1, 1, 1, 1).
QJsonObject defaultSurfaceLayer();

#endif
