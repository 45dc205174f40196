#include "materialTextureParameterRef.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

double element(const QJsonObject& value, const char* key, int index)
{
  const QJsonValue item = value.value(QLatin1String(key)).toArray().at(index);
  return item.isDouble() ? double(float(item.toDouble())) : 0.0;
}

} // namespace

materialTextureParameterRef::materialTextureParameterRef(const QString& parameterName, const QString& mapPath,
                                                         double scaleX, double scaleY, double offsetX, double offsetY,
                                                         double rotation)
  : m_parameterName(parameterName), m_mapPath(mapPath), m_offsetX(offsetX), m_offsetY(offsetY), m_scaleX(scaleX),
    m_scaleY(scaleY), m_rotation(rotation)
{
}

std::shared_ptr<materialTextureParameterRef> materialTextureParameterRef::create(const QString& parameterName,
                                                                                 const QString& mapPath, double scaleX,
                                                                                 double scaleY, double offsetX,
                                                                                 double offsetY, double rotation)
{
  return std::make_shared<materialTextureParameterRef>(parameterName, mapPath, scaleX, scaleY, offsetX, offsetY,
                                                       rotation);
}

std::shared_ptr<materialTextureParameterRef>
materialTextureParameterRef::create(const QString& parameterName, const kvnMaterialSurfaceLayer::PerPixelValue& value)
{
  const QJsonValue path = value.value(QLatin1String("stringValue"));
  return create(parameterName, path.isString() ? path.toString() : QString(), element(value, "mapScale", 0),
                element(value, "mapScale", 1), element(value, "mapOffset", 0), element(value, "mapOffset", 1), 0.0);
}
