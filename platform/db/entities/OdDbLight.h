#ifndef OD_DB_LIGHT_H
#define OD_DB_LIGHT_H

// A light source: kind (distant, point, spot, web), on/off, intensity and
// colour, position and target, spot cone angles, shadow parameters, the
// photometric data (physical intensity, lamp colour, web file) and
// attenuation, all as data for the renderer.
#include "OdDbEntity.h"
#include "OdGiDrawable.h"

class OdDbLight;
typedef OdSmartPtr<OdDbLight> OdDbLightPtr;

// Shadows cast by a light.
struct OdGiShadowParameters
{
  enum ShadowType
  {
    kShadowsRayTraced = 0,
    kShadowMaps = 1,
    kAreaSampled = 2
  };
  enum ExtendedLightShape
  {
    kLinear = 0,
    kRectangle = 1,
    kDisk = 2,
    kCylinder = 3,
    kSphere = 4
  };
  bool shadowsOn = true;
  OdInt16 shadowType = kShadowsRayTraced;
  OdUInt16 shadowMapSize = 256;
  OdUInt16 shadowMapSoftness = 1;
  OdUInt16 shadowSamples = 16;
  bool shapeVisibility = false;
  OdInt16 extendedLightShape = kSphere;
  double extendedLightLength = 0.0;
  double extendedLightWidth = 0.0;
  double extendedLightRadius = 0.0;
  bool operator==(const OdGiShadowParameters& o) const;
  bool operator!=(const OdGiShadowParameters& o) const { return !(*this == o); }
};

class OdDbLight : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbLight);
  OdDbLight();

  enum LightType
  {
    kDistantLight = 0,
    kPointLight = 1,
    kSpotLight = 2,
    kWebLight = 3,
    // Light from no place, lighting every face alike.
    kAmbientLight = 4
  };
  enum LampColorType
  {
    kKelvin = 0,
    kPreset = 1
  };
  enum LampColorPreset
  {
    kD65White = 0,
    kFluorescent = 1,
    kCoolWhite = 2,
    kWhiteFluorescent = 3,
    kDaylightFluorescent = 4,
    kIncandescent = 5,
    kXenon = 6,
    kHalogen = 7,
    kQuartz = 8,
    kMetalHalide = 9,
    kMercury = 10,
    kPhosphorMercury = 11,
    kHighPressureSodium = 12,
    kLowPressureSodium = 13,
    kCustom = 14
  };
  enum AttenuationType
  {
    kAttenNone = 0,
    kAttenInverseLinear = 1,
    kAttenInverseSquare = 2
  };

  OdString name() const;
  void setName(const OdString& name);
  bool isOn() const;
  void setOn(bool on);
  bool isPlottable() const;
  void setIsPlottable(bool plottable);
  LightType lightType() const;
  void setLightType(LightType type);
  // The kind by drawable type: distant, point, spot or web light; any other
  // type is refused with eInvalidInput.
  void setLightType(OdGiDrawable::DrawableType type);
  double intensity() const;
  void setIntensity(double intensity);
  OdCmColor lightColor() const;
  void setLightColor(const OdCmColor& color);
  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& position);
  OdGePoint3d targetLocation() const;
  void setTargetLocation(const OdGePoint3d& target);
  bool hasTarget() const;
  void setHasTarget(bool hasTarget);
  // The direction from the position to the target (distant lights: the light vector).
  // A target on the position keeps the direction the light had before.
  OdGeVector3d lightDirection() const;
  void setLightDirection(const OdGeVector3d& direction);
  double hotspotAngle() const;
  double falloffAngle() const;
  // Radians; the falloff must not be smaller than the hotspot (eInvalidInput).
  OdResult setHotspotAndFalloff(double hotspot, double falloff);
  const OdGiShadowParameters& shadowParameters() const;
  void setShadowParameters(const OdGiShadowParameters& params);
  OdString webFile() const;
  void setWebFile(const OdString& fileName);
  OdGeVector3d webRotation() const;
  void setWebRotation(const OdGeVector3d& rotation);
  double physicalIntensity() const;
  void setPhysicalIntensity(double intensity);
  double illuminanceDistance() const;
  void setIlluminanceDistance(double distance);
  LampColorType lampColorType() const;
  void setLampColorType(LampColorType type);
  LampColorPreset lampColorPreset() const;
  void setLampColorPreset(LampColorPreset preset);
  double lampColorTemp() const;
  void setLampColorTemp(double kelvin);
  // Red, green, blue in [0, 1].
  OdGeVector3d lampColorRGB() const;
  void setLampColorRGB(const OdGeVector3d& rgb);
  // The lamp colour (from the temperature or the preset) filtered by the light colour.
  OdCmColor resultingColor() const;
  AttenuationType attenuationType() const;
  void setAttenuationType(AttenuationType type);
  bool useAttenuationLimits() const;
  void setUseAttenuationLimits(bool on);
  double attenuationStartLimit() const;
  double attenuationEndLimit() const;
  void setAttenuationLimits(double startLimit, double endLimit);

  // The drawable type of the kind: distant, point, spot, web or ambient light.
  DrawableType drawableType() const override;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;

private:
  OdString m_name;
  bool m_on = true;
  bool m_plottable = true;
  OdInt16 m_type = kPointLight;
  double m_intensity = 1.0;
  OdCmColor m_color;
  OdGePoint3d m_position;
  OdGePoint3d m_target = OdGePoint3d(0.0, 0.0, -1.0);
  bool m_hasTarget = false;
  OdGeVector3d m_heldDirection = OdGeVector3d(0.0, 0.0, -1.0);
  void holdDirection();
  double m_hotspot = 0.7679448708775051;   // 44 degrees
  double m_falloff = 0.8726646259971648;   // 50 degrees
  OdGiShadowParameters m_shadow;
  OdString m_webFile;
  OdGeVector3d m_webRotation;
  double m_physicalIntensity = 1500.0;
  double m_illuminanceDistance = 1.0;
  OdInt16 m_lampColorType = kKelvin;
  OdInt16 m_lampColorPreset = kD65White;
  double m_lampColorTemp = 3600.0;
  OdGeVector3d m_lampColorRGB = OdGeVector3d(1.0, 1.0, 1.0);
  OdInt16 m_attenuation = kAttenNone;
  bool m_useLimits = false;
  double m_startLimit = 1.0;
  double m_endLimit = 10.0;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};

#endif
