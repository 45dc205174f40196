#include "OdDbMaterial.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbDwgFields.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"
#include "OdError.h"

ODRX_DEFINE_MEMBERS_EX(OdDbMaterial, OdDbObject, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("MATERIAL"), ODDB_ANNO_APP)

namespace
{
const OdInt16 kVersion = 1;

bool isValidMaterialName(const OdString& name)
{
  if (name.isEmpty())
    return false;
  for (const OdChar* p = name.c_str(); *p; ++p)
    if (*p == L'|' || *p == L'*' || *p == L'?' || *p == L'<' || *p == L'>')
      return false;
  return true;
}

void writeColor(OdDbDwgFiler* pFiler, const OdDbMaterialColor& c)
{
  pFiler->wrInt16(static_cast<OdInt16>(c.method()));
  pFiler->wrDouble(c.factor());
  pFiler->wrUInt32(c.color().color());
}
void readColor(OdDbDwgFiler* pFiler, OdDbMaterialColor& c)
{
  c.setMethod(odDbCheckedEnum(pFiler->rdInt16(), OdDbMaterialColor::kInherit, OdDbMaterialColor::kOverride, L"the colour method"));
  c.setFactor(pFiler->rdDouble());
  OdCmEntityColor color;
  color.setColor(pFiler->rdUInt32());
  c.setColor(color);
}
void writeMap(OdDbDwgFiler* pFiler, const OdDbMaterialMap& m)
{
  pFiler->wrInt16(static_cast<OdInt16>(m.source()));
  pFiler->wrString(m.sourceFileName());
  pFiler->wrDouble(m.blendFactor());
  const OdDbMaterialMapper& mp = m.mapper();
  pFiler->wrInt16(static_cast<OdInt16>(mp.projection()));
  pFiler->wrInt16(static_cast<OdInt16>(mp.uTiling()));
  pFiler->wrInt16(static_cast<OdInt16>(mp.vTiling()));
  pFiler->wrInt16(static_cast<OdInt16>(mp.autoTransform()));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      pFiler->wrDouble(mp.transform()(r, c));
}
void readMap(OdDbDwgFiler* pFiler, OdDbMaterialMap& m)
{
  m.setSource(odDbCheckedEnum(pFiler->rdInt16(), OdDbMaterialMap::kScene, OdDbMaterialMap::kProcedural, L"the map source"));
  m.setSourceFileName(pFiler->rdString());
  m.setBlendFactor(pFiler->rdDouble());
  OdDbMaterialMapper mp;
  mp.setProjection(odDbCheckedEnum(pFiler->rdInt16(), OdDbMaterialMapper::kInheritProjection, OdDbMaterialMapper::kSphere,
                                   L"the mapper projection"));
  mp.setUTiling(odDbCheckedEnum(pFiler->rdInt16(), OdDbMaterialMapper::kInheritTiling, OdDbMaterialMapper::kMirror, L"the u tiling"));
  mp.setVTiling(odDbCheckedEnum(pFiler->rdInt16(), OdDbMaterialMapper::kInheritTiling, OdDbMaterialMapper::kMirror, L"the v tiling"));
  // Flags: any combination of the three.
  mp.setAutoTransform(odDbCheckedEnum(pFiler->rdInt16(), OdDbMaterialMapper::kInheritAutoTransform,
                                      OdDbMaterialMapper::AutoTransform(0x7), L"the mapper transform"));
  OdGeMatrix3d t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      t(r, c) = pFiler->rdDouble();
  mp.setTransform(t);
  m.setMapper(mp);
}

// DXF items of a colour: method, factor, colour value.
void dxfColor(OdDbDxfFiler* pFiler, int methodCode, int factorCode, int colorCode, const OdDbMaterialColor& c)
{
  pFiler->wrInt16(methodCode, static_cast<OdInt16>(c.method()));
  pFiler->wrDouble(factorCode, c.factor());
  pFiler->wrInt32(colorCode, static_cast<OdInt32>(c.color().color()));
}
// DXF items of a map: blend factor, source, file name.
void dxfMap(OdDbDxfFiler* pFiler, int blendCode, int sourceCode, int fileCode, const OdDbMaterialMap& m)
{
  pFiler->wrDouble(blendCode, m.blendFactor());
  pFiler->wrInt16(sourceCode, static_cast<OdInt16>(m.source()));
  pFiler->wrString(fileCode, m.sourceFileName());
}

struct MapCodes
{
  int blend, source, file;
};
bool readMapItem(OdDbDxfFiler* pFiler, int code, const MapCodes& codes, OdDbMaterialMap& m)
{
  if (code == codes.blend)
    m.setBlendFactor(pFiler->rdDouble());
  else if (code == codes.source)
    m.setSource(odDbCheckedEnum(pFiler->rdInt16(), OdDbMaterialMap::kScene, OdDbMaterialMap::kProcedural, L"the map source"));
  else if (code == codes.file)
    m.setSourceFileName(pFiler->rdString());
  else
    return false;
  return true;
}
struct ColorCodes
{
  int method, factor, color;
};
bool readColorItem(OdDbDxfFiler* pFiler, int code, const ColorCodes& codes, OdDbMaterialColor& c)
{
  if (code == codes.method)
    c.setMethod(odDbCheckedEnum(pFiler->rdInt16(), OdDbMaterialColor::kInherit, OdDbMaterialColor::kOverride, L"the colour method"));
  else if (code == codes.factor)
    c.setFactor(pFiler->rdDouble());
  else if (code == codes.color)
  {
    OdCmEntityColor color;
    color.setColor(static_cast<OdUInt32>(pFiler->rdInt32()));
    c.setColor(color);
  }
  else
    return false;
  return true;
}

const ColorCodes kAmbientC = {70, 40, 90};
const ColorCodes kDiffuseC = {71, 41, 91};
const ColorCodes kSpecularC = {76, 45, 92};
// Map file names use the 300 range: 6, 7 and 8 are record names in entity data.
const MapCodes kDiffuseM = {42, 72, 301};
const MapCodes kSpecularM = {46, 77, 302};
const MapCodes kReflectionM = {48, 171, 303};
const MapCodes kOpacityM = {141, 176, 304};
const MapCodes kBumpM = {143, 179, 305};
const MapCodes kRefractionM = {146, 273, 306};
const MapCodes kNormalM = {147, 272, 307};
} // namespace

OdDbMaterial::OdDbMaterial() = default;

// A channel of a value and its map, read and set together.
#define ODDB_MATERIAL_WITH_MAP(Type, ParamType, Getter, Setter, member, mapMember)                 \
  ODDB_GET_SET_PAIR(OdDbMaterial, Type, ParamType, OdDbMaterialMap, const OdDbMaterialMap&,        \
                    Getter, Setter, member, mapMember)

ODDB_GET(OdDbMaterial, OdString, name, m_name)
OdResult OdDbMaterial::setName(const OdString& name)
{
  if (!isValidMaterialName(name))
    return eInvalidInput;
  assertWriteEnabled();
  m_name = name;
  return eOk;
}
ODDB_GET_SET_REF(OdDbMaterial, OdString, description, setDescription, m_description)
void OdDbMaterial::ambient(OdDbMaterialColor& color) const
{
  assertReadEnabled();
  color = m_ambient;
}
ODDB_SET(OdDbMaterial, const OdDbMaterialColor&, setAmbient, m_ambient)
ODDB_MATERIAL_WITH_MAP(OdDbMaterialColor, const OdDbMaterialColor&, diffuse, setDiffuse, m_diffuse, m_diffuseMap)
void OdDbMaterial::specular(OdDbMaterialColor& color, OdDbMaterialMap& map, double& glossFactor) const
{
  assertReadEnabled();
  color = m_specular;
  map = m_specularMap;
  glossFactor = m_gloss;
}
void OdDbMaterial::setSpecular(const OdDbMaterialColor& color, const OdDbMaterialMap& map, double glossFactor)
{
  assertWriteEnabled();
  m_specular = color;
  m_specularMap = map;
  m_gloss = glossFactor;
}
void OdDbMaterial::reflection(OdDbMaterialMap& map) const
{
  assertReadEnabled();
  map = m_reflectionMap;
}
ODDB_SET(OdDbMaterial, const OdDbMaterialMap&, setReflection, m_reflectionMap)
ODDB_MATERIAL_WITH_MAP(double, double, opacity, setOpacity, m_opacity, m_opacityMap)
void OdDbMaterial::bump(OdDbMaterialMap& map) const
{
  assertReadEnabled();
  map = m_bumpMap;
}
ODDB_SET(OdDbMaterial, const OdDbMaterialMap&, setBump, m_bumpMap)
ODDB_MATERIAL_WITH_MAP(double, double, refraction, setRefraction, m_refractionIndex, m_refractionMap)
void OdDbMaterial::normalMap(OdDbMaterialMap& map, NormalMapMethod& method, double& strength) const
{
  assertReadEnabled();
  map = m_normalMap;
  method = static_cast<NormalMapMethod>(m_normalMethod);
  strength = m_normalStrength;
}
void OdDbMaterial::setNormalMap(const OdDbMaterialMap& map, NormalMapMethod method, double strength)
{
  assertWriteEnabled();
  m_normalMap = map;
  m_normalMethod = static_cast<OdInt16>(method);
  m_normalStrength = strength;
}

#define ODDB_MATERIAL_VALUE(Type, Getter, Setter, member) ODDB_GET_SET(OdDbMaterial, Type, Getter, Setter, member)
ODDB_MATERIAL_VALUE(double, translucence, setTranslucence, m_translucence)
ODDB_MATERIAL_VALUE(double, selfIllumination, setSelfIllumination, m_selfIllumination)
ODDB_MATERIAL_VALUE(double, reflectivity, setReflectivity, m_reflectivity)
ODDB_MATERIAL_VALUE(OdUInt32, channelFlags, setChannelFlags, m_channelFlags)
ODDB_MATERIAL_VALUE(bool, twoSided, setTwoSided, m_twoSided)
ODDB_MATERIAL_VALUE(bool, isAnonymous, setAnonymous, m_anonymous)
ODDB_MATERIAL_VALUE(double, colorBleedScale, setColorBleedScale, m_colorBleedScale)

ODDB_GET(OdDbMaterial, double, shininess, m_gloss)
OdDbMaterial::IlluminationModel OdDbMaterial::illuminationModel() const
{
  assertReadEnabled();
  return static_cast<IlluminationModel>(m_illumination);
}
void OdDbMaterial::setIlluminationModel(IlluminationModel model)
{
  assertWriteEnabled();
  m_illumination = static_cast<OdInt16>(model);
}
OdDbMaterial::Mode OdDbMaterial::mode() const
{
  assertReadEnabled();
  return static_cast<Mode>(m_mode);
}
void OdDbMaterial::setMode(Mode mode)
{
  assertWriteEnabled();
  m_mode = static_cast<OdInt16>(mode);
}

template <class Self, class Io>
void OdDbMaterial::fileFields(Self& self, const Io& io)
{
  auto color = [](auto& c) { return odDbDwgBy(c, writeColor, readColor); };
  auto map = [](auto& m) { return odDbDwgBy(m, writeMap, readMap); };
  io(self.m_name, self.m_description, color(self.m_ambient), color(self.m_diffuse), map(self.m_diffuseMap),
     color(self.m_specular), map(self.m_specularMap), self.m_gloss, map(self.m_reflectionMap), self.m_opacity,
     map(self.m_opacityMap), map(self.m_bumpMap), self.m_refractionIndex, map(self.m_refractionMap),
     map(self.m_normalMap), self.m_normalStrength,
     odDbDwgCheckedEnum(self.m_normalMethod, kTangentSpace, kTangentSpace, L"the normal map method"),
     self.m_translucence, self.m_selfIllumination, self.m_reflectivity, self.m_colorBleedScale, self.m_channelFlags,
     odDbDwgCheckedEnum(self.m_illumination, kBlinnShader, kMetalShader, L"the illumination model"),
     odDbDwgCheckedEnum(self.m_mode, kRealistic, kAdvanced, L"the material mode"), self.m_twoSided,
     self.m_anonymous);
}

OdResult OdDbMaterial::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbMaterial")))
    return pFiler->filerStatus();
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  return pFiler->filerStatus();
}

void OdDbMaterial::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
}

void OdDbMaterial::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbMaterial"));
  pFiler->wrString(1, m_name);
  pFiler->wrString(2, m_description);
  dxfColor(pFiler, kAmbientC.method, kAmbientC.factor, kAmbientC.color, m_ambient);
  dxfColor(pFiler, kDiffuseC.method, kDiffuseC.factor, kDiffuseC.color, m_diffuse);
  dxfMap(pFiler, kDiffuseM.blend, kDiffuseM.source, kDiffuseM.file, m_diffuseMap);
  pFiler->wrDouble(44, m_gloss);
  dxfColor(pFiler, kSpecularC.method, kSpecularC.factor, kSpecularC.color, m_specular);
  dxfMap(pFiler, kSpecularM.blend, kSpecularM.source, kSpecularM.file, m_specularMap);
  dxfMap(pFiler, kReflectionM.blend, kReflectionM.source, kReflectionM.file, m_reflectionMap);
  pFiler->wrDouble(140, m_opacity);
  dxfMap(pFiler, kOpacityM.blend, kOpacityM.source, kOpacityM.file, m_opacityMap);
  dxfMap(pFiler, kBumpM.blend, kBumpM.source, kBumpM.file, m_bumpMap);
  pFiler->wrDouble(145, m_refractionIndex);
  dxfMap(pFiler, kRefractionM.blend, kRefractionM.source, kRefractionM.file, m_refractionMap);
  dxfMap(pFiler, kNormalM.blend, kNormalM.source, kNormalM.file, m_normalMap);
  pFiler->wrDouble(465, m_normalStrength);
  pFiler->wrInt16(270, m_normalMethod);
  pFiler->wrDouble(148, m_translucence);
  pFiler->wrDouble(149, m_selfIllumination);
  pFiler->wrDouble(468, m_reflectivity);
  pFiler->wrDouble(460, m_colorBleedScale);
  pFiler->wrInt32(93, m_illumination);
  pFiler->wrInt32(94, static_cast<OdInt32>(m_channelFlags));
  pFiler->wrInt16(282, m_mode);
  pFiler->wrBool(290, m_twoSided);
  pFiler->wrBool(291, m_anonymous);
}

OdResult OdDbMaterial::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbObject::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  if (!pFiler->atSubclassData(OD_T("AcDbMaterial")))
    return eBadSubclassMarker;
  OdString name = m_name;
  while (!pFiler->atEOF())
  {
    const int code = pFiler->nextItem();
    if (readColorItem(pFiler, code, kAmbientC, m_ambient) || readColorItem(pFiler, code, kDiffuseC, m_diffuse) ||
        readColorItem(pFiler, code, kSpecularC, m_specular) ||
        readMapItem(pFiler, code, kDiffuseM, m_diffuseMap) || readMapItem(pFiler, code, kSpecularM, m_specularMap) ||
        readMapItem(pFiler, code, kReflectionM, m_reflectionMap) ||
        readMapItem(pFiler, code, kOpacityM, m_opacityMap) || readMapItem(pFiler, code, kBumpM, m_bumpMap) ||
        readMapItem(pFiler, code, kRefractionM, m_refractionMap) ||
        readMapItem(pFiler, code, kNormalM, m_normalMap))
      continue;
    switch (code)
    {
    case 1: name = pFiler->rdString(); break;
    case 2: m_description = pFiler->rdString(); break;
    case 44: m_gloss = pFiler->rdDouble(); break;
    case 140: m_opacity = pFiler->rdDouble(); break;
    case 145: m_refractionIndex = pFiler->rdDouble(); break;
    case 465: m_normalStrength = pFiler->rdDouble(); break;
    case 270:
      m_normalMethod =
          OdInt16(odDbCheckedEnum(pFiler->rdInt16(), kTangentSpace, kTangentSpace, L"the normal map method"));
      break;
    case 148: m_translucence = pFiler->rdDouble(); break;
    case 149: m_selfIllumination = pFiler->rdDouble(); break;
    case 468: m_reflectivity = pFiler->rdDouble(); break;
    case 460: m_colorBleedScale = pFiler->rdDouble(); break;
    case 93:
      m_illumination = OdInt16(odDbCheckedEnum(pFiler->rdInt32(), kBlinnShader, kMetalShader, L"the illumination model"));
      break;
    case 94: m_channelFlags = static_cast<OdUInt32>(pFiler->rdInt32()); break;
    case 282: m_mode = OdInt16(odDbCheckedEnum(pFiler->rdInt16(), kRealistic, kAdvanced, L"the material mode")); break;
    case 290: m_twoSided = pFiler->rdBool(); break;
    case 291: m_anonymous = pFiler->rdBool(); break;
    default: pFiler->pushBackItem(); goto done;
    }
  }
done:
  if (!isValidMaterialName(name))
    return eInvalidInput;
  m_name = name;
  return eOk;
}
