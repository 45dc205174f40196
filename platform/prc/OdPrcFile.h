#ifndef OD_PRC_FILE_H
#define OD_PRC_FILE_H

// The PRC object model of the module "OdPrcModule": a file of file
// structures, each holding its objects (product occurrences, part
// definitions, representation items, line styles), its globals, its tree,
// its tessellations and its geometry (wire bodies of polylines); written
// and read as the published PRC format (version 8137) describes it, every
// section compressed with zlib.
//
//   odPrcInitialize();                       // the classes, once
//   OdPrcFilePtr pFile = OdPrcFile::createObject();
//   OdPrcFileStructurePtr pFs = OdPrcFileStructure::createObject();
//   pFile->fileStructures().push_back(pFs); pFile->addFileStructure(pFs);
//   OdPrcObjectId id = pFs->addObject(OdPrcProductOccurrence::createObject());
//   pFile->writeFile(stream);
//   OdPrcFilePtr pBack = OdPrcFile::readFile(bytes, size, error);  // null: refused
#include "OdArray.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3dArray.h"
#include "OdRxObject.h"
#include "OdStreamBuf.h"
#include "OdString.h"

#include <vector>

typedef OdArray<double, OdMemoryAllocator<double>> OdPrcDoubleArray;

// An index of the format that names nothing.
const OdUInt32 kOdPrcNoIndex = 0xFFFFFFFFu;

// A unique id of a file or a file structure: four 32-bit words.
struct OdPrcUniqueId
{
  OdUInt32 id0 = 0, id1 = 0, id2 = 0, id3 = 0;

  static OdPrcUniqueId generateUID();
  // The same for the same name (a name-based UUID): a file written twice
  // from the same content is the same.
  static OdPrcUniqueId fromName(const OdString& name);
  bool isNull() const { return !(id0 | id1 | id2 | id3); }
  bool operator==(const OdPrcUniqueId& o) const { return id0 == o.id0 && id1 == o.id1 && id2 == o.id2 && id3 == o.id3; }
  bool operator!=(const OdPrcUniqueId& o) const { return !(*this == o); }
};

class OdPrcFileStructure;

// An object of one file structure: the structure and the object's place in
// its list. The null id names nothing.
class OdPrcObjectId
{
public:
  OdPrcObjectId() = default;
  OdPrcObjectId(OdPrcFileStructure* pStructure, OdUInt32 index) : m_pStructure(pStructure), m_index(index) {}

  bool isNull() const { return m_pStructure == nullptr; }
  OdPrcFileStructure* fileStructure() const { return m_pStructure; }
  OdUInt32 index() const { return m_index; }
  // The object named; null for the null id.
  OdRxObject* openObject() const;

  bool operator==(const OdPrcObjectId& o) const { return m_pStructure == o.m_pStructure && m_index == o.m_index; }
  bool operator!=(const OdPrcObjectId& o) const { return !(*this == o); }

private:
  OdPrcFileStructure* m_pStructure = nullptr;
  OdUInt32 m_index = 0;
};
typedef OdArray<OdPrcObjectId> OdPrcObjectIdArray;

class OdPrcName
{
public:
  void setName(const OdString& name) { m_name = name; }
  const OdString& name() const { return m_name; }

private:
  OdString m_name;
};

// The title of an attribute or of one of its values: a text, or a number
// of the format's list of titles.
class OdPrcAttributeEntry
{
public:
  void setData(const OdString& title)
  {
    m_title = title;
    m_isInteger = false;
  }
  void setInteger(OdUInt32 title)
  {
    m_integer = title;
    m_isInteger = true;
  }
  const OdString& title() const { return m_title; }
  bool isInteger() const { return m_isInteger; }
  OdUInt32 integer() const { return m_integer; }

private:
  OdString m_title;
  OdUInt32 m_integer = 0;
  bool m_isInteger = false;
};

// One titled value of an attribute: a text (the usual kind), an integer,
// a real or a time.
class OdPrcContentSingleAttribute
{
public:
  enum Type : OdUInt32
  {
    kNull = 0,
    kInteger = 1,
    kReal = 2,
    kTime = 3,
    kString = 4
  };
  OdPrcAttributeEntry& attributeEntry() { return m_entry; }
  const OdPrcAttributeEntry& attributeEntry() const { return m_entry; }
  void setData(const OdString& value)
  {
    m_value = value;
    m_type = kString;
  }
  const OdString& getData() const { return m_value; }
  void setInteger(OdInt32 v)
  {
    m_integer = v;
    m_type = kInteger;
  }
  void setReal(double v)
  {
    m_real = v;
    m_type = kReal;
  }
  void setTime(OdUInt32 v)
  {
    m_time = v;
    m_type = kTime;
  }
  void setNull() { m_type = kNull; }
  Type type() const { return m_type; }
  OdInt32 integer() const { return m_integer; }
  double real() const { return m_real; }
  OdUInt32 time() const { return m_time; }

private:
  OdPrcAttributeEntry m_entry;
  Type m_type = kString;
  OdString m_value;
  OdInt32 m_integer = 0;
  double m_real = 0.0;
  OdUInt32 m_time = 0;
};

// A titled list of named values.
class OdPrcAttribute
{
public:
  void SetTitle(const OdString& title) { m_title.setData(title); }
  const OdString& title() const { return m_title.title(); }
  const OdPrcAttributeEntry& titleEntry() const { return m_title; }
  OdPrcAttributeEntry& titleEntry() { return m_title; }
  void AddDataPair(const OdString& title, const OdString& value)
  {
    OdPrcContentSingleAttribute single;
    single.attributeEntry().setData(title);
    single.setData(value);
    m_values.push_back(single);
  }
  const OdArray<OdPrcContentSingleAttribute>& values() const { return m_values; }
  OdArray<OdPrcContentSingleAttribute>& values() { return m_values; }

private:
  OdPrcAttributeEntry m_title;
  OdArray<OdPrcContentSingleAttribute> m_values;
};

class OdPrcAttributeData
{
public:
  OdArray<OdPrcAttribute>& attributes() { return m_attributes; }
  const OdArray<OdPrcAttribute>& attributes() const { return m_attributes; }

private:
  OdArray<OdPrcAttribute> m_attributes;
};

// One face of a tessellation: a run of the index array.
class OdPrcTessFace
{
public:
  void setStartTriangulated(OdUInt32 start) { m_start = start; }
  OdUInt32 startTriangulated() const { return m_start; }
  void setBehaviour(OdUInt32 behaviour) { m_behaviour = behaviour; }
  OdUInt32 behaviour() const { return m_behaviour; }
  OdUInt32Array& sizesTriangulated() { return m_sizes; }
  const OdUInt32Array& sizesTriangulated() const { return m_sizes; }
  // 2: plain triangles, a normal at each vertex; 0x200: the same with
  // texture coordinates.
  void setUsedEntitiesFlag(OdUInt32 flag) { m_usedEntities = flag; }
  OdUInt32 usedEntitiesFlag() const { return m_usedEntities; }
  OdPrcObjectIdArray& lineAttributes() { return m_lineAttributes; }
  const OdPrcObjectIdArray& lineAttributes() const { return m_lineAttributes; }
  // Texture coordinates each corner names (0 or 1): a corner's indices are
  // then its normal's, its texture coordinate's and its point's offsets.
  void setTextureCoordinateIndexes(OdUInt32 n) { m_textureIndexes = n; }
  OdUInt32 textureCoordinateIndexes() const { return m_textureIndexes; }

private:
  OdUInt32 m_textureIndexes = 0;
  OdUInt32 m_start = 0;
  OdUInt32 m_behaviour = 0;
  OdUInt32Array m_sizes;
  OdUInt32 m_usedEntities = 0;
  OdPrcObjectIdArray m_lineAttributes;
};
typedef OdArray<OdPrcTessFace> OdPrcTessFaceArray;

// The identifiers of an entity others may name: in the authoring system,
// persistent there, and unique in its file structure. All zero: the writer
// gives new ones.
struct OdPrcIdentifiers
{
  OdUInt32 cad = 0, persistent = 0, unique = 0;
};

// How an entity is drawn: its layer, its line style (one of the globals'
// styles, or none) and the format's behaviour bits.
class OdPrcGraphics
{
public:
  void setLayerIndex(OdUInt32 index) { m_layer = index; }
  OdUInt32 layerIndex() const { return m_layer; }
  void setLineStyle(const OdPrcObjectId& id) { m_style = id; }
  const OdPrcObjectId& lineStyle() const { return m_style; }
  void setBehaviour(OdUInt16 bits) { m_behaviour = bits; }
  OdUInt16 behaviour() const { return m_behaviour; }

private:
  OdUInt32 m_layer = kOdPrcNoIndex;
  OdPrcObjectId m_style;
  OdUInt16 m_behaviour = 1;
};

class OdPrcBaseTessData : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcBaseTessData);
  void setIsCalculated(bool v) { m_isCalculated = v; }
  bool isCalculated() const { return m_isCalculated; }
  OdPrcDoubleArray& coordinates() { return m_coordinates; }
  const OdPrcDoubleArray& coordinates() const { return m_coordinates; }

private:
  bool m_isCalculated = false;
  OdPrcDoubleArray m_coordinates;
};
typedef OdSmartPtr<OdPrcBaseTessData> OdPrcBaseTessDataPtr;

// A tessellation of triangles: point and normal triples, and per corner the
// offsets (in floats) of its normal and of its point; without normals, of
// its point alone.
class OdPrc3dTess : public OdPrcBaseTessData
{
public:
  ODRX_DECLARE_MEMBERS(OdPrc3dTess);
  void setHasFaces(bool v) { m_hasFaces = v; }
  bool hasFaces() const { return m_hasFaces; }
  void setHasLoops(bool v) { m_hasLoops = v; }
  bool hasLoops() const { return m_hasLoops; }
  void setMustRecalculateNormals(bool v) { m_mustRecalculateNormals = v; }
  bool mustRecalculateNormals() const { return m_mustRecalculateNormals; }
  // The angle (degrees) below which recalculated normals are smoothed.
  void setCreaseAngle(double degrees) { m_creaseAngle = degrees; }
  double creaseAngle() const { return m_creaseAngle; }
  OdPrcDoubleArray& normalCoordinate() { return m_normals; }
  const OdPrcDoubleArray& normalCoordinate() const { return m_normals; }
  OdUInt32Array& triangulatedIndex() { return m_indices; }
  const OdUInt32Array& triangulatedIndex() const { return m_indices; }
  OdPrcTessFaceArray& faceTessellation() { return m_faces; }
  const OdPrcTessFaceArray& faceTessellation() const { return m_faces; }
  // Pairs (u, v) that textured faces name by offset.
  OdPrcDoubleArray& textureCoordinate() { return m_textureCoordinates; }
  const OdPrcDoubleArray& textureCoordinate() const { return m_textureCoordinates; }

  // Merges equal point triples and equal normal triples (tolerance 0: the
  // very same doubles) and renumbers the indices; faces and the triangles
  // they describe stay as they are. Corners are read as their faces lay them
  // out: a tessellation with textured faces is left as it is where its faces
  // do not cover the index array once; texture coordinates are kept as they are.
  void optimize(double tolerance);

private:
  bool m_hasFaces = false;
  bool m_hasLoops = false;
  bool m_mustRecalculateNormals = false;
  double m_creaseAngle = 0.0;
  OdPrcDoubleArray m_normals;
  OdPrcDoubleArray m_textureCoordinates;
  OdUInt32Array m_indices;
  OdPrcTessFaceArray m_faces;
};
typedef OdSmartPtr<OdPrc3dTess> OdPrc3dTessPtr;

// The name, graphics and identifiers of representation items, part
// definitions and product occurrences.
class OdPrcBaseWithGraphics
{
public:
  OdPrcName& name() { return m_name; }
  const OdPrcName& name() const { return m_name; }
  OdPrcGraphics& graphics() { return m_graphics; }
  const OdPrcGraphics& graphics() const { return m_graphics; }
  OdPrcIdentifiers& identifiers() { return m_ids; }
  const OdPrcIdentifiers& identifiers() const { return m_ids; }

private:
  OdPrcName m_name;
  OdPrcGraphics m_graphics;
  OdPrcIdentifiers m_ids;
};

class OdPrcRepresentationItemContent : public OdPrcBaseWithGraphics
{
public:
  // One of the structure's tessellations, or none.
  OdPrcBaseTessDataPtr& tessellation() { return m_tessellation; }
  const OdPrcBaseTessDataPtr& tessellation() const { return m_tessellation; }
  // An index of the globals' coordinate systems placing the item, or kOdPrcNoIndex.
  void setLocalCoordinateSystem(OdUInt32 index) { m_coordinateSystem = index; }
  OdUInt32 localCoordinateSystem() const { return m_coordinateSystem; }

private:
  OdPrcBaseTessDataPtr m_tessellation;
  OdUInt32 m_coordinateSystem = kOdPrcNoIndex;
};

class OdPrcPolyBrepModel : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcPolyBrepModel);
  OdPrcRepresentationItemContent& representationItemContent() { return m_content; }
  const OdPrcRepresentationItemContent& representationItemContent() const { return m_content; }
  void setIsClosed(bool closed) { m_closed = closed; }
  bool isClosed() const { return m_closed; }

private:
  OdPrcRepresentationItemContent m_content;
  bool m_closed = false;
};
typedef OdSmartPtr<OdPrcPolyBrepModel> OdPrcPolyBrepModelPtr;

// A representation item drawn as a curve: one body of the structure's
// geometry (a wire body of a topological context), or none.
class OdPrcWireCurve : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcWireCurve);
  OdPrcRepresentationItemContent& representationItemContent() { return m_content; }
  const OdPrcRepresentationItemContent& representationItemContent() const { return m_content; }
  // Places in the geometry's contexts and in that context's bodies.
  void setWireBody(OdUInt32 context, OdUInt32 body)
  {
    m_context = context;
    m_body = body;
  }
  void clearWireBody() { m_context = m_body = kOdPrcNoIndex; }
  bool hasWireBody() const { return m_context != kOdPrcNoIndex; }
  OdUInt32 contextIndex() const { return m_context; }
  OdUInt32 bodyIndex() const { return m_body; }

private:
  OdPrcRepresentationItemContent m_content;
  OdUInt32 m_context = kOdPrcNoIndex;
  OdUInt32 m_body = kOdPrcNoIndex;
};
typedef OdSmartPtr<OdPrcWireCurve> OdPrcWireCurvePtr;

class OdPrcBoundingBox
{
public:
  OdGeExtents3d& box() { return m_box; }
  const OdGeExtents3d& box() const { return m_box; }

private:
  OdGeExtents3d m_box;
};

class OdPrcPartDefinition : public OdRxObject, public OdPrcBaseWithGraphics
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcPartDefinition);
  OdPrcBoundingBox& boundingBox() { return m_box; }
  const OdPrcBoundingBox& boundingBox() const { return m_box; }
  OdPrcObjectIdArray& representationItem() { return m_items; }
  const OdPrcObjectIdArray& representationItem() const { return m_items; }

private:
  OdPrcBoundingBox m_box;
  OdPrcObjectIdArray m_items;
};
typedef OdSmartPtr<OdPrcPartDefinition> OdPrcPartDefinitionPtr;

class OdPrcReferencesOfProductOccurrence
{
public:
  // The occurrence this one instantiates; of this or of another structure.
  void setPrototype(const OdPrcObjectId& id) { m_prototype = id; }
  const OdPrcObjectId& getPrototype() const { return m_prototype; }
  OdPrcObjectIdArray& getSonProductOccurrences() { return m_sons; }
  const OdPrcObjectIdArray& getSonProductOccurrences() const { return m_sons; }
  void setCorrespondingPartDefinition(const OdPrcObjectId& id) { m_part = id; }
  const OdPrcObjectId& getCorrespondingPartDefinition() const { return m_part; }

private:
  OdPrcObjectId m_prototype;
  OdPrcObjectIdArray m_sons;
  OdPrcObjectId m_part;
};

class OdPrcUnit
{
public:
  void setUnitFromCADFile(bool fromCad) { m_fromCad = fromCad; }
  bool unitFromCADFile() const { return m_fromCad; }
  void setUnit(double unit) { m_unit = unit; }
  double unit() const { return m_unit; }

private:
  bool m_fromCad = false;
  double m_unit = 1.0;
};

class OdPrcProductOccurrence : public OdRxObject, public OdPrcBaseWithGraphics
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcProductOccurrence);
  OdPrcUnit& unitInformation() { return m_unit; }
  const OdPrcUnit& unitInformation() const { return m_unit; }
  // The placement of the occurrence in its parent, if it has one.
  void setLocation(const OdGeMatrix3d& m)
  {
    m_location = m;
    m_hasLocation = true;
  }
  void clearLocation() { m_hasLocation = false; }
  bool hasLocation() const { return m_hasLocation; }
  const OdGeMatrix3d& location() const { return m_location; }
  OdPrcAttributeData& attributeData() { return m_attributes; }
  const OdPrcAttributeData& attributeData() const { return m_attributes; }
  OdPrcReferencesOfProductOccurrence& referencesOfProductOccurrence() { return m_references; }
  const OdPrcReferencesOfProductOccurrence& referencesOfProductOccurrence() const { return m_references; }

private:
  OdPrcUnit m_unit;
  bool m_hasLocation = false;
  OdGeMatrix3d m_location;
  OdPrcAttributeData m_attributes;
  OdPrcReferencesOfProductOccurrence m_references;
};
typedef OdSmartPtr<OdPrcProductOccurrence> OdPrcProductOccurrencePtr;

// A line style of one colour or one material of the globals, with a
// transparency (255: opaque, not written).
class OdPrcCategory1LineStyle : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcCategory1LineStyle);
  void setColor(OdUInt32 colorIndex)
  {
    m_color = colorIndex;
    m_isMaterial = false;
  }
  void setMaterial(OdUInt32 materialIndex)
  {
    m_color = materialIndex;
    m_isMaterial = true;
  }
  // An index into the globals' colours, or into their materials.
  OdUInt32 color() const { return m_color; }
  bool isMaterial() const { return m_isMaterial; }
  // An index of the globals' line patterns (the first when they list none).
  void setLinePattern(OdUInt32 index) { m_pattern = index; }
  OdUInt32 linePattern() const { return m_pattern; }
  OdPrcIdentifiers& identifiers() { return m_ids; }
  const OdPrcIdentifiers& identifiers() const { return m_ids; }
  void setTransparency(OdUInt8 alpha) { m_alpha = alpha; }
  OdUInt8 transparency() const { return m_alpha; }
  void setLineWidth(double width) { m_width = width; }
  double lineWidth() const { return m_width; }

private:
  OdUInt32 m_color = 0;
  bool m_isMaterial = false;
  OdUInt32 m_pattern = 0;
  OdPrcIdentifiers m_ids;
  OdUInt8 m_alpha = 255;
  double m_width = 1.0;
};
typedef OdSmartPtr<OdPrcCategory1LineStyle> OdPrcCategory1LineStylePtr;

struct OdPrcRgbColor
{
  double r = 0.0, g = 0.0, b = 0.0;
  bool operator==(const OdPrcRgbColor& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A material of the globals: four colours (indices of the globals' colours)
// with their alphas, and a shininess. One that names a texture definition
// is a texture application instead: the texture laid over another material
// of the list (a plain one), by the faces' first texture coordinates; its
// colours are not written.
struct OdPrcMaterial
{
  OdUInt32 ambient = 0, diffuse = 0, emissive = 0, specular = 0;
  double shininess = 0.0;
  double ambientAlpha = 1.0, diffuseAlpha = 1.0, emissiveAlpha = 1.0, specularAlpha = 1.0;
  OdPrcIdentifiers identifiers;
  OdUInt32 textureDefinition = kOdPrcNoIndex;
  OdUInt32 textureMaterial = kOdPrcNoIndex;
  bool isTextureApplication() const { return textureDefinition != kOdPrcNoIndex; }
};

// A picture of the globals: one of its structure's uncompressed files, in
// one of the formats, and its size in pixels.
struct OdPrcPicture
{
  enum Format : OdUInt32
  {
    kPng = 0,
    kJpeg = 1,
    kRgbBytes = 2,
    kRgbaBytes = 3,
    kGreyBytes = 4,
    kGreyAlphaBytes = 5
  };
  Format format = kPng;
  OdUInt32 uncompressedFile = 0;
  OdUInt32 width = 0, height = 0;
};

// A picture file's format and size in pixels from its header: a PNG's
// header chunk, a JPEG's first frame header. False for other bytes, for
// headers cut short or out of their segments, and for pictures larger than
// a reader takes (16384 pixels a side); the picture is then unchanged.
bool odPrcPictureOfFile(const OdUInt8* data, size_t size, OdPrcPicture& picture);

// A texture of the globals: a picture giving the diffuse colour of the faces
// by their stored texture coordinates, modulating the material beneath.
struct OdPrcTextureDefinition
{
  enum Wrapping : OdInt32
  {
    kRepeat = 1,
    kClampToEdge = 2,
    kClampToBorder = 3,
    kMirroredRepeat = 4
  };
  OdUInt32 picture = 0;
  Wrapping wrapS = kRepeat, wrapT = kRepeat;
  OdPrcIdentifiers identifiers;
};

// A pattern of dashes (lengths from a phase); none: a solid line.
struct OdPrcLinePattern
{
  OdArray<double, OdMemoryAllocator<double>> lengths;
  double phase = 0.0;
  bool realLength = false;
  OdPrcIdentifiers identifiers;
};

// A placement of representation items.
struct OdPrcCoordinateSystem
{
  OdGeMatrix3d axes;
  OdPrcIdentifiers identifiers;
};

class OdPrcFileStructureGlobals
{
public:
  void setTessellationChordHeightRatio(double ratio) { m_chordRatio = ratio; }
  double tessellationChordHeightRatio() const { return m_chordRatio; }
  void setTessellationAngleDegree(double angle) { m_angle = angle; }
  double tessellationAngleDegree() const { return m_angle; }
  OdArray<OdPrcRgbColor>& colors() { return m_colors; }
  const OdArray<OdPrcRgbColor>& colors() const { return m_colors; }
  OdArray<OdPrcPicture>& pictures() { return m_pictures; }
  const OdArray<OdPrcPicture>& pictures() const { return m_pictures; }
  OdArray<OdPrcTextureDefinition>& textureDefinitions() { return m_textures; }
  const OdArray<OdPrcTextureDefinition>& textureDefinitions() const { return m_textures; }
  OdArray<OdPrcMaterial>& materials() { return m_materials; }
  const OdArray<OdPrcMaterial>& materials() const { return m_materials; }
  // Written as one solid pattern when empty.
  OdArray<OdPrcLinePattern>& linePatterns() { return m_patterns; }
  const OdArray<OdPrcLinePattern>& linePatterns() const { return m_patterns; }
  // Placements that representation items name by index.
  OdArray<OdPrcCoordinateSystem>& coordinateSystems() { return m_coordinateSystems; }
  const OdArray<OdPrcCoordinateSystem>& coordinateSystems() const { return m_coordinateSystems; }
  // Objects of the structure, each an OdPrcCategory1LineStyle.
  OdPrcObjectIdArray& category1LineStyles() { return m_lineStyles; }
  const OdPrcObjectIdArray& category1LineStyles() const { return m_lineStyles; }

private:
  double m_chordRatio = 0.0;
  double m_angle = 0.0;
  OdArray<OdPrcRgbColor> m_colors;
  OdArray<OdPrcPicture> m_pictures;
  OdArray<OdPrcTextureDefinition> m_textures;
  OdArray<OdPrcMaterial> m_materials;
  OdArray<OdPrcLinePattern> m_patterns;
  OdArray<OdPrcCoordinateSystem> m_coordinateSystems;
  OdPrcObjectIdArray m_lineStyles;
};

class OdPrcProductOccurrenceInternalData
{
public:
  void setRootProductOccurrence(const OdPrcObjectId& id) { m_root = id; }
  const OdPrcObjectId& getRootProductOccurrence() const { return m_root; }
  // At least the unique identifier the structure gives next (0: the writer counts).
  void setNextAvailableIndex(OdUInt32 index) { m_next = index; }
  OdUInt32 nextAvailableIndex() const { return m_next; }

private:
  OdPrcObjectId m_root;
  OdUInt32 m_next = 0;
};

class OdPrcFileStructureTree
{
public:
  OdPrcProductOccurrenceInternalData& internalData() { return m_internal; }
  const OdPrcProductOccurrenceInternalData& internalData() const { return m_internal; }
  OdPrcObjectIdArray& partDefinition() { return m_parts; }
  const OdPrcObjectIdArray& partDefinition() const { return m_parts; }
  OdPrcObjectIdArray& productOccurrence() { return m_occurrences; }
  const OdPrcObjectIdArray& productOccurrence() const { return m_occurrences; }

private:
  OdPrcProductOccurrenceInternalData m_internal;
  OdPrcObjectIdArray m_parts;
  OdPrcObjectIdArray m_occurrences;
};

class OdPrcFileStructureTessellation
{
public:
  OdArray<OdPrcBaseTessDataPtr>& tessellations() { return m_tessellations; }
  const OdArray<OdPrcBaseTessDataPtr>& tessellations() const { return m_tessellations; }

private:
  OdArray<OdPrcBaseTessDataPtr> m_tessellations;
};

// A 3D curve of straight segments through its points, parameterised over
// [start, end]; the parameter shown is coeffA * t + coeffB.
struct OdPrcPolyLine3d
{
  OdGePoint3dArray points;
  double start = 0.0, end = 1.0;
  double coeffA = 1.0, coeffB = 0.0;
  OdUInt32 extendInfo = 0;
};

// A body of one wire edge along a polyline, trimmed to [trimStart, trimEnd]
// when it has a trim.
struct OdPrcSingleWireBody
{
  OdUInt8 behaviour = 0;
  OdPrcPolyLine3d curve;
  bool hasTrim = false;
  double trimStart = 0.0, trimEnd = 0.0;
};

// A set of bodies sharing one tolerance and scale.
struct OdPrcTopoContext
{
  OdUInt8 behaviour = 0;
  double granularity = 1.0, tolerance = 0.0;
  bool hasSmallestThickness = false;
  double smallestThickness = 0.0;
  bool hasScale = false;
  double scale = 1.0;
  OdArray<OdPrcSingleWireBody> bodies;
};

class OdPrcFileStructureGeometry
{
public:
  OdArray<OdPrcTopoContext>& topologicalContexts() { return m_contexts; }
  const OdArray<OdPrcTopoContext>& topologicalContexts() const { return m_contexts; }

private:
  OdArray<OdPrcTopoContext> m_contexts;
};

class OdPrcFileStructure : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcFileStructure);
  OdPrcUniqueId& fileStructureId() { return m_id; }
  const OdPrcUniqueId& fileStructureId() const { return m_id; }
  void setVersions(OdUInt32 readVersion, OdUInt32 authoringVersion)
  {
    m_readVersion = readVersion;
    m_authoringVersion = authoringVersion;
  }
  OdUInt32 readVersion() const { return m_readVersion; }
  OdUInt32 authoringVersion() const { return m_authoringVersion; }

  // Takes the object into the structure and answers its id.
  OdPrcObjectId addObject(OdRxObject* pObject);
  OdUInt32 objectCount() const { return OdUInt32(m_objects.size()); }
  OdRxObject* object(OdUInt32 index) const { return index < m_objects.size() ? m_objects[index].get() : nullptr; }

  OdPrcFileStructureTree& fileStructureTree() { return m_tree; }
  const OdPrcFileStructureTree& fileStructureTree() const { return m_tree; }
  OdPrcFileStructureGlobals& fileStructureGlobals() { return m_globals; }
  const OdPrcFileStructureGlobals& fileStructureGlobals() const { return m_globals; }
  OdPrcFileStructureTessellation& fileStructureTessellation() { return m_tessellation; }
  const OdPrcFileStructureTessellation& fileStructureTessellation() const { return m_tessellation; }
  OdPrcFileStructureGeometry& fileStructureGeometry() { return m_geometry; }
  const OdPrcFileStructureGeometry& fileStructureGeometry() const { return m_geometry; }
  // Files stored as they are in the structure's header: the pictures' bytes.
  std::vector<std::vector<OdUInt8>>& uncompressedFiles() { return m_files; }
  const std::vector<std::vector<OdUInt8>>& uncompressedFiles() const { return m_files; }

private:
  std::vector<std::vector<OdUInt8>> m_files;
  OdPrcUniqueId m_id;
  OdUInt32 m_readVersion = 0, m_authoringVersion = 0;
  std::vector<OdRxObjectPtr> m_objects;
  OdPrcFileStructureTree m_tree;
  OdPrcFileStructureGlobals m_globals;
  OdPrcFileStructureTessellation m_tessellation;
  OdPrcFileStructureGeometry m_geometry;
};
typedef OdSmartPtr<OdPrcFileStructure> OdPrcFileStructurePtr;
typedef OdArray<OdPrcFileStructurePtr> OdPrcFileStructurePtrArray;

class OdPrcModelFileData
{
public:
  OdPrcName& name() { return m_name; }
  const OdPrcName& name() const { return m_name; }
  OdPrcUnit& unit() { return m_unit; }
  const OdPrcUnit& unit() const { return m_unit; }
  void setUnitFromCADFile(bool fromCad) { m_unit.setUnitFromCADFile(fromCad); }
  void setUnit(double unit) { m_unit.setUnit(unit); }
  void addStartRootOccurrence(const OdPrcObjectId& id) { m_roots.push_back(id); }
  const OdPrcObjectIdArray& startRootOccurrences() const { return m_roots; }
  OdPrcObjectIdArray& startRootOccurrences() { return m_roots; }

private:
  OdPrcName m_name;
  OdPrcUnit m_unit;
  OdPrcObjectIdArray m_roots;
};

struct OdPrcFileSettings
{
  // zlib's level for every section.
  int compressionLevel = 6;
};

class OdPrcFile : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcFile);

  void setVersions(OdUInt32 readVersion, OdUInt32 authoringVersion)
  {
    m_readVersion = readVersion;
    m_authoringVersion = authoringVersion;
  }
  OdUInt32 readVersion() const { return m_readVersion; }
  OdUInt32 authoringVersion() const { return m_authoringVersion; }
  OdPrcUniqueId& fileStructureId() { return m_id; }
  const OdPrcUniqueId& fileStructureId() const { return m_id; }
  // The structures written, in order.
  OdPrcFileStructurePtrArray& fileStructures() { return m_structures; }
  const OdPrcFileStructurePtrArray& fileStructures() const { return m_structures; }
  // Lists the structure in the file (once, whichever of the two adds it);
  // the header takes each structure's id as it is when the file is written.
  void addFileStructure(OdPrcFileStructure* pStructure);
  OdPrcModelFileData& modelFileData() { return m_modelFileData; }
  const OdPrcModelFileData& modelFileData() const { return m_modelFileData; }

  // The whole file onto the stream; throws OdError(eInvalidInput) for a
  // model that names what it does not hold.
  void writeFile(OdStreamBuf* pStream, const OdPrcFileSettings& settings = OdPrcFileSettings()) const;
  // Reads a PRC file of the entities this model holds (files of other
  // writers too); null and the reason for anything else, never a part.
  static OdSmartPtr<OdPrcFile> readFile(const void* data, size_t size, OdString& error);

private:
  OdUInt32 m_readVersion = 0, m_authoringVersion = 0;
  OdPrcUniqueId m_id;
  OdPrcFileStructurePtrArray m_structures;
  OdPrcModelFileData m_modelFileData;
};
typedef OdSmartPtr<OdPrcFile> OdPrcFilePtr;

// The version this module writes and reads.
const OdUInt32 kOdPrcVersion = 8137;

// Registers the classes (once; again after odPrcUninitialize).
void odPrcInitialize();
void odPrcUninitialize();

#endif
