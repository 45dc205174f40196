#ifndef MATERIAL_TEXTURE_PARAMETER_REF_H
#define MATERIAL_TEXTURE_PARAMETER_REF_H

// One image map of a material channel: the channel's name, the image file
// and how the image is placed (scale, offset, rotation). Shared by value
// through std::shared_ptr between the modules that draw, export or render
// textured geometry.
#include "kvnMaterialSurfaceLayer.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class materialTextureParameterRef
{
public:
  materialTextureParameterRef() = default;
  // The scales come before the offsets here.
  materialTextureParameterRef(const QString& parameterName, const QString& mapPath, double scaleX, double scaleY,
                              double offsetX, double offsetY, double rotation);

  static std::shared_ptr<materialTextureParameterRef> create(const QString& parameterName, const QString& mapPath,
                                                             double scaleX, double scaleY, double offsetX,
                                                             double offsetY, double rotation);
  // From a stored channel value: a missing or non-numeric scale or offset
  // element reads as 0, each number kept at single precision; rotation 0.
  static std::shared_ptr<materialTextureParameterRef> create(const QString& parameterName,
                                                             const kvnMaterialSurfaceLayer::PerPixelValue& value);

  const QString& parameterName() const { return m_parameterName; }
  const QString& mapPath() const { return m_mapPath; }
  double offsetX() const { return m_offsetX; }
  double offsetY() const { return m_offsetY; }
  double scaleX() const { return m_scaleX; }
  double scaleY() const { return m_scaleY; }
  double rotation() const { return m_rotation; }

private:
  QString m_parameterName;
  QString m_mapPath;
  double m_offsetX = 0.0;
  double m_offsetY = 0.0;
  double m_scaleX = 1.0;
  double m_scaleY = 1.0;
  double m_rotation = 0.0;
};

#endif
