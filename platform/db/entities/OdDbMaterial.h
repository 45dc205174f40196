/*
 * Declares small value types for the parts of a material channel and the database object that
 * holds them. Colours, mappers and maps compare member by member, and a map contains its mapper by
 * value. OdDbMaterial keeps its fields private: a channel getter fills variables the caller
 * supplies, and the matching setter takes the channel's colour, map and scalars together. To
 * change one part of a channel, read the channel, edit the local values and set them all again.
 */
#ifndef OD_DB_MATERIAL_H
#define OD_DB_MATERIAL_H

// Materials of the material dictionary: name, description and the channels
// (ambient, diffuse, specular, reflection, opacity, bump, refraction, normal
// map), each with a colour (method, factor, colour) and/or a map (source,
// file name, blend factor, mapper); scalar settings (gloss, opacity,
// refraction index, translucence, self-illumination, reflectivity,
// illumination model, channel flags, mode). Extended data (for example the
// system's own material records) is kept like on every object.
//
// The colour and map records are the database's own until the graphics
// layer supplies its material types.
#include "OdCmColor.h"
#include "OdDbObject.h"
#include "OdGeMatrix3d.h"

// The method and the colour are independent: setColor leaves the method alone. A default object
// given a colour through setColor still reports kInherit until setMethod(kOverride) is called,
// whereas building it from a colour selects kOverride at once.
class OdDbMaterialColor
{
public:
  enum Method
  {
    kInherit = 0,
    kOverride = 1
  };

  OdDbMaterialColor() = default;
  // Not explicit, so an OdCmEntityColor can be passed where a material colour is expected. It then
  // arrives as an override with factor 1.0.
  OdDbMaterialColor(const OdCmEntityColor& color) : m_color(color), m_method(kOverride) {}

  Method method() const { return m_method; }
  void setMethod(Method method) { m_method = method; }
  double factor() const { return m_factor; }
  void setFactor(double factor) { m_factor = factor; }
  const OdCmEntityColor& color() const { return m_color; }
  void setColor(const OdCmEntityColor& color) { m_color = color; }

  bool operator==(const OdDbMaterialColor& other) const
  {
    // The factors are compared exactly, without a tolerance, so 0.3 and 0.1 + 0.2 count as
    // different. The colour counts even when both methods are kInherit.
    return m_method == other.m_method && m_factor == other.m_factor && m_color == other.m_color;
  }
  bool operator!=(const OdDbMaterialColor& other) const { return !(*this == other); }

private:
  OdCmEntityColor m_color = OdCmEntityColor(OdCmEntityColor::kByColor);
  Method m_method = kInherit;
  double m_factor = 1.0;
};

// How a map is laid on the faces.
class OdDbMaterialMapper
{
public:
  enum Projection
  {
    kInheritProjection = 0,
    kPlanar = 1,
    kBox = 2,
    kCylinder = 3,
    kSphere = 4
  };
  // One enumeration serves both directions; U and V are set separately, so a map can tile along
  // one and clamp along the other.
  enum Tiling
  {
    kInheritTiling = 0,
    kTile = 1,
    kCrop = 2,
    kClamp = 3,
    kMirror = 4
  };
  // The values are single bits, and "no transform" has a bit of its own: kNone is 1, while 0 means
  // inherit. A test for zero therefore finds kInheritAutoTransform, not kNone.
  enum AutoTransform
  {
    kInheritAutoTransform = 0x0,
    kNone = 0x1,
    kObject = 0x2,
    kModel = 0x4
  };

  Projection projection() const { return m_projection; }
  void setProjection(Projection projection) { m_projection = projection; }
  Tiling uTiling() const { return m_uTiling; }
  void setUTiling(Tiling tiling) { m_uTiling = tiling; }
  Tiling vTiling() const { return m_vTiling; }
  void setVTiling(Tiling tiling) { m_vTiling = tiling; }
  AutoTransform autoTransform() const { return m_autoTransform; }
  void setAutoTransform(AutoTransform autoTransform) { m_autoTransform = autoTransform; }
  const OdGeMatrix3d& transform() const { return m_transform; }
  void setTransform(const OdGeMatrix3d& transform) { m_transform = transform; }

  bool operator==(const OdDbMaterialMapper& other) const
  {
    return m_projection == other.m_projection && m_uTiling == other.m_uTiling && m_vTiling == other.m_vTiling &&
           m_autoTransform == other.m_autoTransform && m_transform == other.m_transform;
  }
  bool operator!=(const OdDbMaterialMapper& other) const { return !(*this == other); }

private:
  // A new mapper is explicit throughout: planar, tiled both ways and with no automatic transform.
  // The inherit values, all 0, have to be set on purpose.
  Projection m_projection = kPlanar;
  Tiling m_uTiling = kTile;
  Tiling m_vTiling = kTile;
  AutoTransform m_autoTransform = kNone;
  OdGeMatrix3d m_transform;
};

class OdDbMaterialMap
{
public:
  enum Source
  {
    kScene = 0,
    kFile = 1,
    kProcedural = 2
  };

  Source source() const { return m_source; }
  void setSource(Source source) { m_source = source; }
  const OdString& sourceFileName() const { return m_fileName; }
  void setSourceFileName(const OdString& fileName) { m_fileName = fileName; }
  double blendFactor() const { return m_blendFactor; }
  void setBlendFactor(double blendFactor) { m_blendFactor = blendFactor; }
  const OdDbMaterialMapper& mapper() const { return m_mapper; }
  // Lets a caller edit the mapper in place, for example map.mapper().setUTiling(...). On a map
  // obtained from a material this alters only the caller's map, which must go back through the
  // channel's setter.
  OdDbMaterialMapper& mapper() { return m_mapper; }
  void setMapper(const OdDbMaterialMapper& mapper) { m_mapper = mapper; }

  bool operator==(const OdDbMaterialMap& other) const
  {
    // The file name takes part whatever the source is, so two kScene maps with different leftover
    // names are unequal.
    return m_source == other.m_source && m_fileName == other.m_fileName && m_blendFactor == other.m_blendFactor &&
           m_mapper == other.m_mapper;
  }
  bool operator!=(const OdDbMaterialMap& other) const { return !(*this == other); }

private:
  Source m_source = kFile;
  OdString m_fileName;
  double m_blendFactor = 1.0;
  OdDbMaterialMapper m_mapper;
};

class OdDbMaterial : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbMaterial);

  enum Mode
  {
    kRealistic = 0,
    kAdvanced = 1
  };
  enum IlluminationModel
  {
    kBlinnShader = 0,
    kMetalShader = 1
  };
  // Channel flags: which channels take part.
  enum ChannelFlags
  {
    // Here kNone is 0, unlike OdDbMaterialMapper::kNone, which is 1. The class scopes keep the two
    // apart, so qualify the name outside them.
    kNone = 0x0000,
    kUseDiffuse = 0x0001,
    kUseSpecular = 0x0002,
    kUseReflection = 0x0004,
    kUseOpacity = 0x0008,
    kUseBump = 0x0010,
    kUseRefraction = 0x0020,
    kUseNormalMap = 0x0040,
    // The seven channel bits together: 0x01 + 0x02 + 0x04 + 0x08 + 0x10 + 0x20 + 0x40 = 0x7F. A
    // new channel bit has to be added here too, as this is also the default of m_channelFlags.
    kUseAll = 0x007F
  };
  enum NormalMapMethod
  {
    kTangentSpace = 0
  };

  OdString name() const;
  // Empty names and names with | * ? < > are refused (eInvalidInput).
  OdResult setName(const OdString& name);
  OdString description() const;
  void setDescription(const OdString& description);

  void ambient(OdDbMaterialColor& color) const;
  void setAmbient(const OdDbMaterialColor& color);
  void diffuse(OdDbMaterialColor& color, OdDbMaterialMap& map) const;
  void setDiffuse(const OdDbMaterialColor& color, const OdDbMaterialMap& map);
  void specular(OdDbMaterialColor& color, OdDbMaterialMap& map, double& glossFactor) const;
  void setSpecular(const OdDbMaterialColor& color, const OdDbMaterialMap& map, double glossFactor);
  void reflection(OdDbMaterialMap& map) const;
  void setReflection(const OdDbMaterialMap& map);
  void opacity(double& percentage, OdDbMaterialMap& map) const;
  void setOpacity(double percentage, const OdDbMaterialMap& map);
  void bump(OdDbMaterialMap& map) const;
  void setBump(const OdDbMaterialMap& map);
  void refraction(double& index, OdDbMaterialMap& map) const;
  void setRefraction(double index, const OdDbMaterialMap& map);
  void normalMap(OdDbMaterialMap& map, NormalMapMethod& method, double& strength) const;
  void setNormalMap(const OdDbMaterialMap& map, NormalMapMethod method, double strength);

  // Has no setter of its own; the value is changed through the glossFactor of setSpecular, along
  // with the specular colour and map.
  double shininess() const;  // the specular gloss factor
  double translucence() const;
  void setTranslucence(double value);
  double selfIllumination() const;
  void setSelfIllumination(double value);
  double reflectivity() const;
  void setReflectivity(double value);
  IlluminationModel illuminationModel() const;
  void setIlluminationModel(IlluminationModel model);
  // A plain integer rather than ChannelFlags, because the value is a combination of bits: diffuse
  // with bump is 0x01 | 0x10 = 0x11, which no enumerator names.
  OdUInt32 channelFlags() const;
  void setChannelFlags(OdUInt32 flags);
  Mode mode() const;
  void setMode(Mode mode);
  bool twoSided() const;
  void setTwoSided(bool twoSided);
  bool isAnonymous() const;
  void setAnonymous(bool anonymous);
  double colorBleedScale() const;
  void setColorBleedScale(double scale);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  // Protected, so outside code cannot declare a material as a local variable or build one directly
  // with new.
  OdDbMaterial();

private:
  OdString m_name;
  OdString m_description;
  OdDbMaterialColor m_ambient;
  OdDbMaterialColor m_diffuse;
  OdDbMaterialMap m_diffuseMap;
  OdDbMaterialColor m_specular;
  OdDbMaterialMap m_specularMap;
  double m_gloss = 0.5;
  OdDbMaterialMap m_reflectionMap;
  double m_opacity = 1.0;
  OdDbMaterialMap m_opacityMap;
  OdDbMaterialMap m_bumpMap;
  double m_refractionIndex = 1.0;
  OdDbMaterialMap m_refractionMap;
  OdDbMaterialMap m_normalMap;
  double m_normalStrength = 1.0;
  // Held as a 16 bit integer like m_illumination and m_mode, while the accessors speak the
  // enumerations. A number that has no enumerator can therefore be stored without loss.
  OdInt16 m_normalMethod = kTangentSpace;
  double m_translucence = 0.0;
  double m_selfIllumination = 0.0;
  double m_reflectivity = 0.0;
  double m_colorBleedScale = 1.0;
  // Every channel takes part from the start, so clearing a bit is what switches one off.
  OdUInt32 m_channelFlags = kUseAll;
  OdInt16 m_illumination = kBlinnShader;
  OdInt16 m_mode = kRealistic;
  bool m_twoSided = true;
  bool m_anonymous = false;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};
typedef OdSmartPtr<OdDbMaterial> OdDbMaterialPtr;

#endif
