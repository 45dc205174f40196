/*
 * Stores a light's settings, derives its direction and displayed colour from them, and files them
 * to DWG and DXF. Position and target are the stored geometry; the direction is their difference,
 * and a held copy of the last usable difference stands in when the two points coincide. The colour
 * is worked out on request from the lamp temperature or preset and then filtered by the light
 * colour. The range-checking setters written out here test their arguments before asking for write
 * access, so a refused value leaves the light unchanged. DWG reading and writing share one field
 * list, while DXF reading collects values first and stores them only once they pass the checks.
 */
#include "OdDbLight.h"

#include "OdDbAccessors.h"
#include "OdDbDwgFields.h"
#include "OdDbGeometricEntities.h"

#include <algorithm>
#include <cmath>

using namespace OdDbEntityFiling;

ODDB_DEFINE_STANDARD_CLASS(OdDbLight, OdDbEntity, "LIGHT");

namespace
{
// Written ahead of the light's own fields in DWG, where the reader checks it before reading any of
// them, and as group 90 in DXF.
const OdInt16 kLightVersion = 1;

// Colour temperatures of the lamp presets (Kelvin); the custom one uses the RGB value.
const double kPresetTemperatures[] = {6504, 4100, 4200, 3450, 6500, 2856, 6000, 3000,
                                      3200, 4000, 4100, 3800, 2100, 1800, 0};

// An approximation of black body colour (channels in [0, 1]).
OdGeVector3d kelvinToRgb(double kelvin)
{
  // The fit works in hundreds of kelvin, so 6504 K gives t = 65.04 and a result of about (1.0,
  // 0.997, 0.981). Limiting the input to 1000..40000 K keeps t within 10..400.
  const double t = std::max(1000.0, std::min(40000.0, kelvin)) / 100.0;
  double r, g, b;
  if (t <= 66.0)
  {
    r = 255.0;
    g = 99.4708025861 * std::log(t) - 161.1195681661;
    // The cut at t = 19 keeps the logarithm away from t - 10 = 0, which 1000 K would reach. The
    // fitted curve is already just below zero there (about -0.7), so blue starts without a visible
    // jump.
    b = t <= 19.0 ? 0.0 : 138.5177312231 * std::log(t - 10.0) - 305.0447927307;
  }
  else
  {
    r = 329.698727446 * std::pow(t - 60.0, -0.1332047592);
    g = 288.1221695283 * std::pow(t - 60.0, -0.0755148492);
    b = 255.0;
  }
  // The fits overshoot slightly near their joint: just above t = 66 red comes to about 259.7.
  // Without the clamp a channel could exceed 1 and no longer fit a byte in resultingColor().
  auto clamp = [](double v) { return std::max(0.0, std::min(255.0, v)) / 255.0; };
  return OdGeVector3d(clamp(r), clamp(g), clamp(b));
}
} // namespace

// Compares every field exactly, doubles included, with no tolerance. A field added to the struct
// has to be added here too, and operator!= then follows, as it negates this result.
bool OdGiShadowParameters::operator==(const OdGiShadowParameters& o) const
{
  return shadowsOn == o.shadowsOn && shadowType == o.shadowType && shadowMapSize == o.shadowMapSize &&
         shadowMapSoftness == o.shadowMapSoftness && shadowSamples == o.shadowSamples &&
         shapeVisibility == o.shapeVisibility && extendedLightShape == o.extendedLightShape &&
         extendedLightLength == o.extendedLightLength && extendedLightWidth == o.extendedLightWidth &&
         extendedLightRadius == o.extendedLightRadius;
}

// White is the neutral filter: with it resultingColor() gives the lamp colour unchanged.
OdDbLight::OdDbLight() { m_color.setRGB(255, 255, 255); }

ODDB_GET_SET_REF(OdDbLight, OdString, name, setName, m_name)
ODDB_GET_SET(OdDbLight, bool, isOn, setOn, m_on)
ODDB_GET_SET(OdDbLight, bool, isPlottable, setIsPlottable, m_plottable)
OdDbLight::LightType OdDbLight::lightType() const { assertReadEnabled(); return LightType(m_type); }

void OdDbLight::setLightType(LightType type)
{
  // The range test relies on the enumerators running without gaps from kDistantLight (0) to
  // kAmbientLight (4).
  if (type < kDistantLight || type > kAmbientLight)
    throw OdError(eInvalidInput, OD_T("Unknown light type"));
  assertWriteEnabled();
  m_type = OdInt16(type);
}

void OdDbLight::setLightType(OdGiDrawable::DrawableType type)
{
  // The unqualified names passed on are this class's own LightType values, so each call picks the
  // other overload and does not recurse. The two enums are matched by name because their numbers
  // need not agree.
  switch (type)
  {
  case OdGiDrawable::kDistantLight: setLightType(kDistantLight); return;
  case OdGiDrawable::kPointLight: setLightType(kPointLight); return;
  case OdGiDrawable::kSpotLight: setLightType(kSpotLight); return;
  case OdGiDrawable::kWebLight: setLightType(kWebLight); return;
  default: throw OdError(eInvalidInput, OD_T("A light is a distant, point, spot or web light"));
  }
}

OdGiDrawable::DrawableType OdDbLight::drawableType() const
{
  assertReadEnabled();
  switch (m_type)
  {
  case kDistantLight: return OdGiDrawable::kDistantLight;
  case kSpotLight: return OdGiDrawable::kSpotLight;
  case kWebLight: return OdGiDrawable::kWebLight;
  case kAmbientLight: return OdGiDrawable::kAmbientLight;
  default: return OdGiDrawable::kPointLight;
  }
}

double OdDbLight::intensity() const { assertReadEnabled(); return m_intensity; }

void OdDbLight::setIntensity(double intensity)
{
  if (intensity < 0.0)
    throw OdError(eInvalidInput, OD_T("The light intensity cannot be negative"));
  assertWriteEnabled();
  m_intensity = intensity;
}

ODDB_GET_SET_REF(OdDbLight, OdCmColor, lightColor, setLightColor, m_color)
OdGePoint3d OdDbLight::position() const { assertReadEnabled(); return m_position; }
void OdDbLight::setPosition(const OdGePoint3d& position)
{
  assertWriteEnabled();
  m_position = position;
  // The target stays where it is, so moving the light also turns it: a default light moved from
  // the origin to (5, 0, 0) then points along (-5, 0, -1). The call must follow the assignment, as
  // it reads the new position.
  holdDirection();
}
OdGePoint3d OdDbLight::targetLocation() const { assertReadEnabled(); return m_target; }
void OdDbLight::setTargetLocation(const OdGePoint3d& target)
{
  assertWriteEnabled();
  m_target = target;
  holdDirection();
}

void OdDbLight::holdDirection()
{
  // A zero difference has no direction, so the previous one is kept. With the position at the
  // origin and the target moved from (0, 0, -1) onto it, the held direction remains (0, 0, -1) and
  // lightDirection() answers that.
  if (!(m_target - m_position).isZeroLength())
    m_heldDirection = m_target - m_position;
}
ODDB_GET_SET(OdDbLight, bool, hasTarget, setHasTarget, m_hasTarget)

OdGeVector3d OdDbLight::lightDirection() const
{
  assertReadEnabled();
  // The result is not normalized; its length is the distance from the position to the target.
  const OdGeVector3d direction = m_target - m_position;
  return direction.isZeroLength() ? m_heldDirection : direction;
}

void OdDbLight::setLightDirection(const OdGeVector3d& direction)
{
  if (direction.isZeroLength())
    throw OdError(eInvalidInput, OD_T("The light direction cannot be a zero vector"));
  assertWriteEnabled();
  // The position is kept and the target moves, so the length of the given vector becomes the
  // distance to the target. Whether the light counts as having a target is not changed.
  m_target = m_position + direction;
}

double OdDbLight::hotspotAngle() const { assertReadEnabled(); return m_hotspot; }
double OdDbLight::falloffAngle() const { assertReadEnabled(); return m_falloff; }

OdResult OdDbLight::setHotspotAndFalloff(double hotspot, double falloff)
{
  const double limit = 3.14159265358979323846 * 160.0 / 180.0;
  // Together the tests enforce 0 <= hotspot <= falloff <= 160 degrees (about 2.793 radians), so
  // the hotspot needs no upper test of its own. Equal angles are accepted. A refusal is returned
  // here, not thrown as in the other setters.
  if (hotspot < 0.0 || falloff < hotspot || falloff > limit)
    return eInvalidInput;
  assertWriteEnabled();
  m_hotspot = hotspot;
  m_falloff = falloff;
  return eOk;
}

const OdGiShadowParameters& OdDbLight::shadowParameters() const { assertReadEnabled(); return m_shadow; }
void OdDbLight::setShadowParameters(const OdGiShadowParameters& params) { assertWriteEnabled(); m_shadow = params; }
ODDB_GET_SET_REF(OdDbLight, OdString, webFile, setWebFile, m_webFile)
ODDB_GET_SET_REF(OdDbLight, OdGeVector3d, webRotation, setWebRotation, m_webRotation)
double OdDbLight::physicalIntensity() const { assertReadEnabled(); return m_physicalIntensity; }

void OdDbLight::setPhysicalIntensity(double intensity)
{
  if (intensity < 0.0)
    throw OdError(eInvalidInput, OD_T("The physical intensity cannot be negative"));
  assertWriteEnabled();
  m_physicalIntensity = intensity;
}

ODDB_GET_SET_POSITIVE(OdDbLight, illuminanceDistance, setIlluminanceDistance, m_illuminanceDistance,
                      "The illuminance distance")

OdDbLight::LampColorType OdDbLight::lampColorType() const { assertReadEnabled(); return LampColorType(m_lampColorType); }
void OdDbLight::setLampColorType(LampColorType type) { assertWriteEnabled(); m_lampColorType = OdInt16(type); }

OdDbLight::LampColorPreset OdDbLight::lampColorPreset() const
{
  assertReadEnabled();
  return LampColorPreset(m_lampColorPreset);
}

void OdDbLight::setLampColorPreset(LampColorPreset preset)
{
  if (preset < kD65White || preset > kCustom)
    throw OdError(eInvalidInput, OD_T("Unknown lamp colour preset"));
  assertWriteEnabled();
  m_lampColorPreset = OdInt16(preset);
}

ODDB_GET_SET_POSITIVE(OdDbLight, lampColorTemp, setLampColorTemp, m_lampColorTemp, "The lamp colour temperature")

OdGeVector3d OdDbLight::lampColorRGB() const { assertReadEnabled(); return m_lampColorRGB; }

void OdDbLight::setLampColorRGB(const OdGeVector3d& rgb)
{
  // All three channels are checked before any is stored, so a bad blue value cannot leave a
  // half-changed colour.
  for (int i = 0; i < 3; ++i)
    if (rgb[i] < 0.0 || rgb[i] > 1.0)
      throw OdError(eInvalidInput, OD_T("Lamp colour channels lie between 0 and 1"));
  assertWriteEnabled();
  m_lampColorRGB = rgb;
}

OdCmColor OdDbLight::resultingColor() const
{
  assertReadEnabled();
  OdGeVector3d lamp;
  // The preset counts only when the type is not kKelvin. kCustom has to be tested before the table
  // is used: its entry is 0, which kelvinToRgb() would raise to 1000 K and turn into a deep
  // orange. The other presets index the table directly, so the stored value must stay within the
  // enum.
  if (m_lampColorType == kKelvin)
    lamp = kelvinToRgb(m_lampColorTemp);
  else if (m_lampColorPreset == kCustom)
    lamp = m_lampColorRGB;
  else
    lamp = kelvinToRgb(kPresetTemperatures[m_lampColorPreset]);
  const OdCmEntityColor filter = m_color.entityColor();
  // A light colour that is neither true colour nor an ACI index keeps this white filter, and the
  // lamp colour passes through unaltered.
  OdUInt8 fr = 255, fg = 255, fb = 255;
  if (filter.isByColor())
  {
    fr = filter.red();
    fg = filter.green();
    fb = filter.blue();
  }
  else if (filter.isByACI())
  {
    // The looked-up colour is packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to
    // 7.
    const OdUInt32 rgb = OdCmEntityColor::lookUpRGB(OdUInt8(filter.colorIndex()));
    fr = OdUInt8((rgb >> 16) & 0xFF);
    fg = OdUInt8((rgb >> 8) & 0xFF);
    fb = OdUInt8(rgb & 0xFF);
  }
  OdCmColor result;
  // Lamp channels lie in 0..1 and filter channels in 0..255, so each product fits a byte. A lamp
  // blue of 0.981 with a filter of 128 gives 125.57, rounded to 126.
  result.setRGB(OdUInt8(std::lround(lamp.x * fr)), OdUInt8(std::lround(lamp.y * fg)),
                OdUInt8(std::lround(lamp.z * fb)));
  return result;
}

OdDbLight::AttenuationType OdDbLight::attenuationType() const { assertReadEnabled(); return AttenuationType(m_attenuation); }
void OdDbLight::setAttenuationType(AttenuationType type) { assertWriteEnabled(); m_attenuation = OdInt16(type); }
ODDB_GET_SET(OdDbLight, bool, useAttenuationLimits, setUseAttenuationLimits, m_useLimits)
double OdDbLight::attenuationStartLimit() const { assertReadEnabled(); return m_startLimit; }
double OdDbLight::attenuationEndLimit() const { assertReadEnabled(); return m_endLimit; }

void OdDbLight::setAttenuationLimits(double startLimit, double endLimit)
{
  // Equal limits are accepted, which leaves a range of zero length.
  if (startLimit < 0.0 || endLimit < startLimit)
    throw OdError(eInvalidInput, OD_T("The attenuation limits must be ordered and not negative"));
  assertWriteEnabled();
  m_startLimit = startLimit;
  m_endLimit = endLimit;
}

OdResult OdDbLight::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // Both points are transformed, so a rotation or mirror turns the direction between them as well.
  m_position.transformBy(xform);
  m_target.transformBy(xform);
  return eOk;
}

OdResult OdDbLight::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  // A light has no size of its own: its extents are the single point of its position, and the
  // target is not included.
  extents = OdGeExtents3d(m_position, m_position);
  return eOk;
}

OdResult OdDbLight::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  gripPoints.append(m_position);
  // A spot light offers its target grip even when m_hasTarget is off, since its cone is aimed by
  // the target.
  if (m_hasTarget || m_type == kSpotLight)
    gripPoints.append(m_target);
  return eOk;
}

// Self is const when writing and non-const when reading, and io is the matching writer or reader.
// The order of the arguments is the record layout, so moving, adding or removing one changes what
// existing DWG data means. The held direction is not filed.
template <class Self, class Io>
void OdDbLight::fileFields(Self& self, const Io& io)
{
  auto& shadow = self.m_shadow;
  io(self.m_name, self.m_on, self.m_plottable,
     odDbDwgCheckedEnum(self.m_type, kDistantLight, kAmbientLight, L"the light type"), self.m_intensity,
     self.m_color, self.m_position, self.m_target, self.m_hasTarget, self.m_hotspot, self.m_falloff);
  io(shadow.shadowsOn, shadow.shadowType, shadow.shadowMapSize, shadow.shadowMapSoftness, shadow.shadowSamples,
     shadow.shapeVisibility, shadow.extendedLightShape, shadow.extendedLightLength, shadow.extendedLightWidth,
     shadow.extendedLightRadius);
  io(self.m_webFile, self.m_webRotation, self.m_physicalIntensity, self.m_illuminanceDistance,
     odDbDwgCheckedEnum(self.m_lampColorType, kKelvin, kPreset, L"the lamp colour type"),
     odDbDwgCheckedEnum(self.m_lampColorPreset, kD65White, kCustom, L"the lamp colour preset"), self.m_lampColorTemp,
     self.m_lampColorRGB, odDbDwgCheckedEnum(self.m_attenuation, kAttenNone, kAttenInverseSquare, L"the attenuation"),
     self.m_useLimits, self.m_startLimit, self.m_endLimit);
}

void OdDbLight::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kLightVersion);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
}

OdResult OdDbLight::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // The version precedes the fields, so a record that rdVersion() does not accept is left before
  // any of them are read.
  if (!rdVersion(pFiler, kLightVersion, OD_T("OdDbLight")))
    return status(pFiler);
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  // The held direction is rebuilt from the points just read; if they coincide, the one the object
  // already had remains.
  holdDirection();
  // The status is tested first so that an earlier filer error is not replaced by this one. The
  // preset range matters beyond this function, because resultingColor() uses the value as a table
  // index.
  if (status(pFiler) == eOk && (m_type < kDistantLight || m_type > kAmbientLight || m_lampColorPreset < 0 ||
                                m_lampColorPreset > kCustom))
    pFiler->setError(eInvalidDrawing, OD_T("Invalid light record"));
  return status(pFiler);
}

namespace
{
// DXF numbers the light types from 1 (distant 1, point 2, spot 3); the
// web and ambient lights, which it has no number for, follow them. 0, which
// older copies of this program wrote for a distant light, reads as one.
OdInt16 dxfLightType(OdInt16 type) { return static_cast<OdInt16>(type + 1); }
// Both 0 and 1 give kDistantLight (0), 3 gives kSpotLight (2) and 5 gives kAmbientLight (4).
OdInt16 lightTypeOfDxf(OdInt16 dxf) { return static_cast<OdInt16>(dxf == 0 ? 0 : dxf - 1); }
} // namespace

void OdDbLight::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbLight"));
  pFiler->wrInt32(90, kLightVersion);
  pFiler->wrString(1, m_name);
  // The group codes and the type numbering here must stay in step with the switch in
  // dxfInFields().
  pFiler->wrInt16(70, dxfLightType(m_type));
  pFiler->wrBool(290, m_on);
  pFiler->wrBool(291, m_plottable);
  pFiler->wrDouble(40, m_intensity);
  pFiler->wrPoint3d(10, m_position);
  pFiler->wrPoint3d(11, m_target);
  pFiler->wrInt16(72, m_attenuation);
  pFiler->wrBool(292, m_useLimits);
  pFiler->wrDouble(41, m_startLimit);
  pFiler->wrDouble(42, m_endLimit);
  pFiler->wrAngle(50, m_hotspot);
  pFiler->wrAngle(51, m_falloff);
  pFiler->wrBool(293, m_shadow.shadowsOn);
  pFiler->wrInt16(73, m_shadow.shadowType);
  pFiler->wrInt16(91, OdInt16(m_shadow.shadowMapSize));
  pFiler->wrInt16(280, OdInt16(m_shadow.shadowMapSoftness));
}

OdResult OdDbLight::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // The locals start from the current values, so a group absent from the section leaves its field
  // as it was. The light's own members are not touched until the whole section has been read and
  // checked.
  OdString name = m_name;
  OdInt16 type = m_type, atten = m_attenuation, shadowType = m_shadow.shadowType;
  OdInt16 mapSize = OdInt16(m_shadow.shadowMapSize), softness = OdInt16(m_shadow.shadowMapSoftness);
  bool on = m_on, plot = m_plottable, limits = m_useLimits, shadows = m_shadow.shadowsOn;
  double intensity = m_intensity, start = m_startLimit, end = m_endLimit, hot = m_hotspot, fall = m_falloff;
  OdGePoint3d pos = m_position, target = m_target;
  res = rdDxfSection(pFiler, OD_T("AcDbLight"), [&](int code) {
    switch (code)
    {
    case 1: name = pFiler->rdString(); break;
    case 70: type = lightTypeOfDxf(pFiler->rdInt16()); break;
    case 290: on = pFiler->rdBool(); break;
    case 291: plot = pFiler->rdBool(); break;
    case 40: intensity = pFiler->rdDouble(); break;
    case 10: pFiler->rdPoint3d(pos); break;
    case 11: pFiler->rdPoint3d(target); break;
    case 72: atten = pFiler->rdInt16(); break;
    case 292: limits = pFiler->rdBool(); break;
    case 41: start = pFiler->rdDouble(); break;
    case 42: end = pFiler->rdDouble(); break;
    case 50: hot = pFiler->rdAngle(); break;
    case 51: fall = pFiler->rdAngle(); break;
    case 293: shadows = pFiler->rdBool(); break;
    case 73: shadowType = pFiler->rdInt16(); break;
    case 91: mapSize = pFiler->rdInt16(); break;
    case 280: softness = pFiler->rdInt16(); break;
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  // The paired values can be compared only after the section ends, since either of a pair may come
  // first: a falloff read before its hotspot would otherwise be tested against the old hotspot.
  if (type < kDistantLight || type > kAmbientLight || atten < kAttenNone || atten > kAttenInverseSquare ||
      intensity < 0.0 || fall < hot || end < start)
    return eInvalidInput;
  m_name = name;
  m_type = type;
  m_on = on;
  m_plottable = plot;
  m_intensity = intensity;
  m_position = pos;
  m_target = target;
  // Needs both new points in place; called between the two assignments it could hold a direction
  // from the new position to the old target.
  holdDirection();
  m_attenuation = atten;
  m_useLimits = limits;
  m_startLimit = start;
  m_endLimit = end;
  m_hotspot = hot;
  m_falloff = fall;
  m_shadow.shadowsOn = shadows;
  m_shadow.shadowType = shadowType;
  m_shadow.shadowMapSize = OdUInt16(mapSize);
  m_shadow.shadowMapSoftness = OdUInt16(softness);
  return eOk;
}
