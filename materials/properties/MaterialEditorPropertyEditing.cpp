// The edited values of the material page and the lists of its combos.
#include "MaterialEditorPropertiesProvider.h"

#include "kvnShaderVocabulary.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "OdPropServices.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QRegularExpression>
#include <QVector2D>

#include <cmath>

namespace
{
OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("MaterialEditorPropertiesProvider", text));
}

// Doubles are compared exactly; NaN is always a change.
bool differs(double a, double b) { return !(a == b); }

struct ChannelPath
{
  const char* part;
  const char* json;  // null: the record's own channel
  const char* selection;
};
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

const ChannelPath* channelIn(const QString& path)
{
  for (const ChannelPath& c : kChannelPaths)
    if (path.contains(QLatin1String(c.part)))
      return &c;
  return nullptr;
}

int layerIndexOf(const QString& path)
{
  const int at = path.indexOf(QLatin1String("NME_Surface_"));
  if (at < 0)
    return -1;
  const int from = at + 12;
  const int slash = path.indexOf(QLatin1Char('/'), from);
  bool ok = false;
  const int n = path.mid(from, slash < 0 ? -1 : slash - from).toInt(&ok);
  return ok ? n : -1;
}

QVector4D scalarOf(const QJsonObject& channel) { return channelScalarValue(channel); }
void setScalar(QJsonObject& channel, const QVector4D& v)
{
  channel[QStringLiteral("scalarValue")] = QJsonArray{v.x(), v.y(), v.z(), v.w()};
}
} // namespace

QString previewGeometryKey(const QString& name)
{
  static const char* const keys[] = {"Texture", "Cube", "Sphere", "Matball"};
  for (const char* key : keys)
    if (name == previewGeometryName(QLatin1String(key)).toQString())
      return QLatin1String(key);
  return name;
}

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
  // stored and told.
  auto finish = [&](bool result) {
    if (result && changed && onPropertyChanged)
    {
      w->saveToDatabase();
      onPropertyChanged(odPath, odValue, action);
    }
    return result;
  };
  auto endsWith = [&](const char* tail) { return path.endsWith(QLatin1String(tail)); };

  // Values of the material as a whole.
  if (endsWith("NME_Name"))
  {
    if ((changed = value != w->displayName()))
      w->setDisplayName(value);
    return finish(true);
  }
  if (endsWith("NME_Description"))
  {
    if ((changed = value != w->description()))
      w->setDescription(value);
    return finish(true);
  }
  if (endsWith("NME_previewGeometry"))
  {
    const QString key = previewGeometryKey(value);
    if ((changed = key != w->previewGeometry()))
      w->setPreviewGeometry(key);
    return finish(true);
  }
  if (endsWith("NME_previewQualitySeconds"))
  {
    if ((changed = value.toInt() != w->previewQualitySeconds()))
      w->setPreviewQualitySeconds(value.toInt());
    return finish(true);
  }
  if (endsWith("NME_previewBrightness"))
  {
    if ((changed = differs(value.toDouble(), w->previewLightMultiplier())))
      w->setPreviewLightMultiplier(value.toDouble());
    return finish(true);
  }
  if (endsWith("NME_previewUVScale"))
  {
    if ((changed = differs(value.toDouble(), w->previewUVScale())))
      w->setPreviewUVScale(value.toDouble());
    return finish(true);
  }
  if (endsWith("NME_animationType"))
  {
    static const char* const names[] = {"None", "Flag Wind", "Grass Wind", "UV Scroll"};
    int type = 0;
    for (int i = 0; i < 4; ++i)
      if (value == QLatin1String(names[i]) || value == animationTypeName(i).toQString())
        type = i;
    if ((changed = type != w->animationType()))
      w->setAnimationType(type);
    action = OdPropSource::Action_t(12);
    return finish(true);
  }
  if (endsWith("NME_animationSpeed"))
  {
    if ((changed = differs(value.toDouble(), w->animationSpeed())))
      w->setAnimationSpeed(value.toDouble());
    return finish(true);
  }
  if (endsWith("NME_animationEffectPower"))
  {
    if ((changed = differs(value.toDouble(), w->animationPower())))
      w->setAnimationPower(value.toDouble());
    return finish(true);
  }
  if (endsWith("NME_waterSize") || endsWith("NME_waterSpeed"))
  {
    QJsonObject displacement = w->displacement();
    QVector4D v = scalarOf(displacement);
    const float number = float(value.toDouble());
    const bool size = endsWith("NME_waterSize");
    if ((changed = differs(size ? v.x() : v.y(), number)))
    {
      size ? v.setX(number) : v.setY(number);
      setScalar(displacement, v);
      w->setDisplacement(displacement);
    }
    return finish(true);
  }
  if (endsWith("NME_layersOnly"))
  {
    const bool flag = value == QLatin1String("true");
    if ((changed = flag != w->isLayersOnly()))
    {
      w->setLayersOnly(flag);
      action = OdPropSource::Action_t(12);
    }
    return finish(true);
  }
  if (endsWith("NME_Selected"))
  {
    // A selection changes the page, not the material.
    selectedPath = odPath;
    action = OdPropSource::Action_t(12);
    return finish(true);
  }

  // Values of one layer's channel.
  const int n = layerIndexOf(path);
  if (n < 0 || n >= w->layerCount())
    return false;
  QJsonObject layer = w->surfaceLayer(n);
  const ChannelPath* channel = channelIn(path);
  if (!channel)
    return false;
  QJsonObject d = channel->json ? layer.value(QLatin1String(channel->json)).toObject()
                  : QLatin1String(channel->part) == QLatin1String("/NME_displacement") ? w->displacement()
                                                                                          : w->occlusion();
  selectedPath = OdString::fromQString(QString::fromLatin1(channel->selection).arg(n));

  if (endsWith("NME_ValueType"))
  {
    const int kind = valueKindIndex(odValue);
    const int old = channelValueType(d);
    if (kind != old)
    {
      d[QStringLiteral("valueType")] = kind;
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
  else if (endsWith("NME_ValueColor"))
  {
    int red = 0, green = 0, blue = 0;
    OdCmColor color;
    OdPropServices* services = getPropServices();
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
    const QVector4D now(red / 255.0f, green / 255.0f, blue / 255.0f, old.w() == 0.0f ? 1.0f : old.w());
    if (now != old)
    {
      setScalar(d, now);
      d[QStringLiteral("stringValue")] = value;
      changed = true;
    }
  }
  else if (endsWith("NME_ValueDouble"))
  {
    if (channelValueType(d) == 0)
      d[QStringLiteral("valueType")] = 1;
    const float number = float(value.toDouble());
    QVector4D v = scalarOf(d);
    if (channelValueType(d) == 1 && path.contains(QLatin1String("color"), Qt::CaseInsensitive))
    {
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
  }
  if (!changed)
    return false;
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
  const bool colorPath = path.indexOf(QLatin1String("Color/"), 1) > 0;
  int t = 0;
  QString g;
  const int n = layerIndexOf(path);
  kvnOdAdvancedMaterialWrapper* w = currentMaterial();
  if (n >= 0 && w && n < w->layerCount())
  {
    const QJsonObject layer = w->surfaceLayer(n);
    t = layer.value(QLatin1String("shaderType")).toInt(0);
    g = layer.value(QLatin1String("shaderTags")).toString();
  }
  const bool pond = t == 3 && g == QLatin1String("Pond");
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
  return false;
}
