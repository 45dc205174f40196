#ifndef OD_PRC_FILE_H
#define OD_PRC_FILE_H

// The PRC object model of the module "OdPrcModule": a file of file
// structures, each holding its objects (product occurrences, part
// definitions, representation items, line styles), its globals, its tree
// and its tessellations; written and read as the published PRC format
// (version 8137) describes it, every section compressed with zlib.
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
#include "OdRxObject.h"
#include "OdStreamBuf.h"
#include "OdString.h"

#include <vector>

typedef OdArray<float, OdMemoryAllocator<float>> OdPrcFloatArray;

// A unique id of a file or a file structure: four 32-bit words.
struct OdPrcUniqueId
{
  OdUInt32 id0 = 0, id1 = 0, id2 = 0, id3 = 0;

  static OdPrcUniqueId generateUID();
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

// The title of an attribute or of one of its values.
class OdPrcAttributeEntry
{
public:
  void setData(const OdString& title) { m_title = title; }
  const OdString& title() const { return m_title; }

private:
  OdString m_title;
};

// One titled text value of an attribute.
class OdPrcContentSingleAttribute
{
public:
  OdPrcAttributeEntry& attributeEntry() { return m_entry; }
  const OdPrcAttributeEntry& attributeEntry() const { return m_entry; }
  void setData(const OdString& value) { m_value = value; }
  const OdString& getData() const { return m_value; }

private:
  OdPrcAttributeEntry m_entry;
  OdString m_value;
};

// A titled list of named values.
class OdPrcAttribute
{
public:
  void SetTitle(const OdString& title) { m_title.setData(title); }
  const OdString& title() const { return m_title.title(); }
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
  // 2: plain triangles, a normal at each vertex.
  void setUsedEntitiesFlag(OdUInt32 flag) { m_usedEntities = flag; }
  OdUInt32 usedEntitiesFlag() const { return m_usedEntities; }
  OdPrcObjectIdArray& lineAttributes() { return m_lineAttributes; }
  const OdPrcObjectIdArray& lineAttributes() const { return m_lineAttributes; }

private:
  OdUInt32 m_start = 0;
  OdUInt32 m_behaviour = 0;
  OdUInt32Array m_sizes;
  OdUInt32 m_usedEntities = 0;
  OdPrcObjectIdArray m_lineAttributes;
};
typedef OdArray<OdPrcTessFace> OdPrcTessFaceArray;

class OdPrcBaseTessData : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcBaseTessData);
  void setIsCalculated(bool v) { m_isCalculated = v; }
  bool isCalculated() const { return m_isCalculated; }
  OdPrcFloatArray& coordinates() { return m_coordinates; }
  const OdPrcFloatArray& coordinates() const { return m_coordinates; }

private:
  bool m_isCalculated = false;
  OdPrcFloatArray m_coordinates;
};
typedef OdSmartPtr<OdPrcBaseTessData> OdPrcBaseTessDataPtr;

// A tessellation of triangles: point and normal triples, and per corner the
// offsets (in floats) of its normal and of its point.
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
  OdPrcFloatArray& normalCoordinate() { return m_normals; }
  const OdPrcFloatArray& normalCoordinate() const { return m_normals; }
  OdUInt32Array& triangulatedIndex() { return m_indices; }
  const OdUInt32Array& triangulatedIndex() const { return m_indices; }
  OdPrcTessFaceArray& faceTessellation() { return m_faces; }
  const OdPrcTessFaceArray& faceTessellation() const { return m_faces; }

  // Merges equal point triples and equal normal triples (tolerance 0: the
  // very same floats) and renumbers the indices; faces and the triangles
  // they describe stay as they are.
  void optimize(double tolerance);

private:
  bool m_hasFaces = false;
  bool m_hasLoops = false;
  bool m_mustRecalculateNormals = false;
  OdPrcFloatArray m_normals;
  OdUInt32Array m_indices;
  OdPrcTessFaceArray m_faces;
};
typedef OdSmartPtr<OdPrc3dTess> OdPrc3dTessPtr;

class OdPrcRepresentationItemContent
{
public:
  OdPrcName& name() { return m_name; }
  const OdPrcName& name() const { return m_name; }
  // One of the structure's tessellations, or none.
  OdPrcBaseTessDataPtr& tessellation() { return m_tessellation; }
  const OdPrcBaseTessDataPtr& tessellation() const { return m_tessellation; }

private:
  OdPrcName m_name;
  OdPrcBaseTessDataPtr m_tessellation;
};

class OdPrcPolyBrepModel : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcPolyBrepModel);
  OdPrcRepresentationItemContent& representationItemContent() { return m_content; }
  const OdPrcRepresentationItemContent& representationItemContent() const { return m_content; }

private:
  OdPrcRepresentationItemContent m_content;
};
typedef OdSmartPtr<OdPrcPolyBrepModel> OdPrcPolyBrepModelPtr;

class OdPrcBoundingBox
{
public:
  OdGeExtents3d& box() { return m_box; }
  const OdGeExtents3d& box() const { return m_box; }

private:
  OdGeExtents3d m_box;
};

class OdPrcPartDefinition : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcPartDefinition);
  OdPrcName& name() { return m_name; }
  const OdPrcName& name() const { return m_name; }
  OdPrcBoundingBox& boundingBox() { return m_box; }
  const OdPrcBoundingBox& boundingBox() const { return m_box; }
  OdPrcObjectIdArray& representationItem() { return m_items; }
  const OdPrcObjectIdArray& representationItem() const { return m_items; }

private:
  OdPrcName m_name;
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

class OdPrcProductOccurrence : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcProductOccurrence);
  OdPrcName& name() { return m_name; }
  const OdPrcName& name() const { return m_name; }
  OdPrcAttributeData& attributeData() { return m_attributes; }
  const OdPrcAttributeData& attributeData() const { return m_attributes; }
  OdPrcReferencesOfProductOccurrence& referencesOfProductOccurrence() { return m_references; }
  const OdPrcReferencesOfProductOccurrence& referencesOfProductOccurrence() const { return m_references; }

private:
  OdPrcName m_name;
  OdPrcAttributeData m_attributes;
  OdPrcReferencesOfProductOccurrence m_references;
};
typedef OdSmartPtr<OdPrcProductOccurrence> OdPrcProductOccurrencePtr;

// A line style of one colour of the globals, with a transparency.
class OdPrcCategory1LineStyle : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcCategory1LineStyle);
  void setColor(OdUInt32 colorIndex) { m_color = colorIndex; }
  // An index into the globals' colours.
  OdUInt32 color() const { return m_color; }
  void setTransparency(OdUInt8 alpha) { m_alpha = alpha; }
  OdUInt8 transparency() const { return m_alpha; }
  void setLineWidth(double width) { m_width = width; }
  double lineWidth() const { return m_width; }

private:
  OdUInt32 m_color = 0;
  OdUInt8 m_alpha = 255;
  double m_width = 1.0;
};
typedef OdSmartPtr<OdPrcCategory1LineStyle> OdPrcCategory1LineStylePtr;

struct OdPrcRgbColor
{
  double r = 0.0, g = 0.0, b = 0.0;
  bool operator==(const OdPrcRgbColor& o) const { return r == o.r && g == o.g && b == o.b; }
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
  // Objects of the structure, each an OdPrcCategory1LineStyle.
  OdPrcObjectIdArray& category1LineStyles() { return m_lineStyles; }
  const OdPrcObjectIdArray& category1LineStyles() const { return m_lineStyles; }

private:
  double m_chordRatio = 0.0;
  double m_angle = 0.0;
  OdArray<OdPrcRgbColor> m_colors;
  OdPrcObjectIdArray m_lineStyles;
};

class OdPrcProductOccurrenceInternalData
{
public:
  void setRootProductOccurrence(const OdPrcObjectId& id) { m_root = id; }
  const OdPrcObjectId& getRootProductOccurrence() const { return m_root; }

private:
  OdPrcObjectId m_root;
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

private:
  OdPrcUniqueId m_id;
  OdUInt32 m_readVersion = 0, m_authoringVersion = 0;
  std::vector<OdRxObjectPtr> m_objects;
  OdPrcFileStructureTree m_tree;
  OdPrcFileStructureGlobals m_globals;
  OdPrcFileStructureTessellation m_tessellation;
};
typedef OdSmartPtr<OdPrcFileStructure> OdPrcFileStructurePtr;
typedef OdArray<OdPrcFileStructurePtr> OdPrcFileStructurePtrArray;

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

class OdPrcModelFileData
{
public:
  OdPrcUnit& unit() { return m_unit; }
  const OdPrcUnit& unit() const { return m_unit; }
  void setUnitFromCADFile(bool fromCad) { m_unit.setUnitFromCADFile(fromCad); }
  void setUnit(double unit) { m_unit.setUnit(unit); }
  void addStartRootOccurrence(const OdPrcObjectId& id) { m_roots.push_back(id); }
  const OdPrcObjectIdArray& startRootOccurrences() const { return m_roots; }
  OdPrcObjectIdArray& startRootOccurrences() { return m_roots; }

private:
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
  // Reads a file that writeFile wrote; null and the reason for anything else.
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
