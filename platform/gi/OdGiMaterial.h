/*
 * Describes a surface's look with small value types that nest: a map holds its mapper and a mapper
 * its transform, so copying or comparing a map takes its placement along. The setters store what
 * they are given and leave related fields alone. OdGiMaterialTraits is the abstract exchange point
 * through which these values are written to a material and read back.
 */
#ifndef OD_GI_MATERIAL_H
#define OD_GI_MATERIAL_H

// Materials as the graphics interface sees them: texture mappers, material
// colours and maps, and the traits a material hands to a renderer.
#include "OdGiColor.h"
#include "OdGeMatrix3d.h"
#include "OdRxObject.h"
#include "OdString.h"

// How texture coordinates are made for a surface.
class OdGiMapper
{
public:
  enum Projection { kPlanar = 0, kBox = 1, kCylinder = 2, kSphere = 3 };
  enum Tiling { kInheritTiling = 0, kTile = 1, kCrop = 2, kClamp = 3, kMirror = 4 };
  // The values are separate bits, but the field holds one enumerator; a combination such as
  // kObject | kModel (0x6) is an int in C++ and must be cast back before setAutoTransform takes
  // it.
  enum AutoTransform { kInheritAutoTransform = 0x0, kNone = 0x1, kObject = 0x2, kModel = 0x4 };

  Projection projection() const { return m_projection; }
  void setProjection(Projection projection) { m_projection = projection; }
  Tiling uTiling() const { return m_uTiling; }
  Tiling vTiling() const { return m_vTiling; }
  void setUTiling(Tiling tiling) { m_uTiling = tiling; }
  void setVTiling(Tiling tiling) { m_vTiling = tiling; }
  AutoTransform autoTransform() const { return m_autoTransform; }
  void setAutoTransform(AutoTransform autoTransform) { m_autoTransform = autoTransform; }
  const OdGeMatrix3d& transform() const { return m_transform; }
  void setTransform(const OdGeMatrix3d& transform) { m_transform = transform; }

  bool operator==(const OdGiMapper& other) const
  {
    return m_projection == other.m_projection && m_uTiling == other.m_uTiling &&
           m_vTiling == other.m_vTiling && m_autoTransform == other.m_autoTransform &&
           m_transform == other.m_transform;
  }
  bool operator!=(const OdGiMapper& other) const { return !(*this == other); }

private:
  Projection m_projection = kPlanar;
  Tiling m_uTiling = kTile;
  Tiling m_vTiling = kTile;
  AutoTransform m_autoTransform = kNone;
  OdGeMatrix3d m_transform;
};

// A material colour: inherited from the object or an override, with a factor.
class OdGiMaterialColor
{
public:
  enum Method { kInherit = 0, kOverride = 1 };

  OdGiMaterialColor() = default;
  // Giving a colour switches the method to kOverride, whereas the default constructor leaves
  // kInherit.
  explicit OdGiMaterialColor(const OdCmEntityColor& color) : m_method(kOverride), m_color(color) {}

  Method method() const { return m_method; }
  void setMethod(Method method) { m_method = method; }
  double factor() const { return m_factor; }
  void setFactor(double factor) { m_factor = factor; }
  const OdCmEntityColor& color() const { return m_color; }
  // Leaves the method alone: on a default-constructed object the new colour is stored, yet
  // method() still gives kInherit until setMethod(kOverride) is called.
  void setColor(const OdCmEntityColor& color) { m_color = color; }

  bool operator==(const OdGiMaterialColor& other) const
  {
    // The stored colour counts even under kInherit, so two inheriting colours that hold different
    // values are unequal; factors are compared exactly, without a tolerance.
    return m_method == other.m_method && m_factor == other.m_factor && m_color == other.m_color;
  }

private:
  Method m_method = kInherit;
  double m_factor = 1.0;
  OdCmEntityColor m_color;
};

// A texture map: its source (a file, the scene, a procedure), blend factor and mapper.
class OdGiMaterialMap
{
public:
  enum Source { kScene = 0, kFile = 1, kProcedural = 2 };

  Source source() const { return m_source; }
  void setSource(Source source) { m_source = source; }
  const OdString& sourceFileName() const { return m_fileName; }
  // Does not change the source, so a map switched to kScene still carries the name and is compared
  // by it.
  void setSourceFileName(const OdString& fileName) { m_fileName = fileName; }
  double blendFactor() const { return m_blendFactor; }
  void setBlendFactor(double blendFactor) { m_blendFactor = blendFactor; }
  const OdGiMapper& mapper() const { return m_mapper; }
  // A change through this reference alters the map in place; the reference is good only as long as
  // the map itself.
  OdGiMapper& mapper() { return m_mapper; }
  void setMapper(const OdGiMapper& mapper) { m_mapper = mapper; }

  bool operator==(const OdGiMaterialMap& other) const
  {
    return m_source == other.m_source && m_fileName == other.m_fileName &&
           m_blendFactor == other.m_blendFactor && m_mapper == other.m_mapper;
  }

private:
  Source m_source = kFile;
  OdString m_fileName;
  double m_blendFactor = 1.0;
  OdGiMapper m_mapper;
};

// What a material gives a renderer: diffuse, ambient and specular colours and
// maps, gloss and opacity. A database material implements it.
class OdGiMaterialTraits : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGiMaterialTraits);

  // Colour and map are set together; the matching getter returns both through its arguments, so
  // the caller supplies the objects to fill.
  virtual void setDiffuse(const OdGiMaterialColor& color, const OdGiMaterialMap& map) = 0;
  virtual void diffuse(OdGiMaterialColor& color, OdGiMaterialMap& map) const = 0;
  virtual void setAmbient(const OdGiMaterialColor& color) = 0;
  virtual void ambient(OdGiMaterialColor& color) const = 0;
  virtual void setSpecular(const OdGiMaterialColor& color, const OdGiMaterialMap& map, double gloss) = 0;
  virtual void specular(OdGiMaterialColor& color, OdGiMaterialMap& map, double& gloss) const = 0;
  virtual void setOpacity(double percentage, const OdGiMaterialMap& map) = 0;
  virtual void opacity(double& percentage, OdGiMaterialMap& map) const = 0;
};
typedef OdSmartPtr<OdGiMaterialTraits> OdGiMaterialTraitsPtr;

#endif
