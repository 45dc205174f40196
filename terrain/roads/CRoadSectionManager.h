#ifndef C_ROAD_SECTION_MANAGER_H
#define C_ROAD_SECTION_MANAGER_H

// A road's cross-section: a right and a left list of blocks built outwards
// from the axis at one station, the outlines as closed wires in the plane
// X = 0 (Y the offset, Z the elevation), the record filed with the road and
// the block parameters on the property palette under the key prefix
// "ROAD_SEZ".
//
// lineWire, getLine and lineMaterialSlot only read, and may run on several
// threads while nothing changes the manager.
#include "CRoadSectionBlock.h"

#include <TopoDS_Wire.hxx>

class OdDbDatabase;
class OdPropContext;
class kvnFieldEntityUnitTransform;

class CRoadSectionManager
{
public:
  CRoadSectionManager() = default;
  CRoadSectionManager(const CRoadSectionManager& other);
  CRoadSectionManager& operator=(const CRoadSectionManager& other);

  void clear();
  void addRightBlock(const CRoadSectionBlockPtr& block) { m_rightBlocks.append(block); }
  void addLeftBlock(const CRoadSectionBlockPtr& block) { m_leftBlocks.append(block); }
  const OdArray<CRoadSectionBlockPtr>& rightBlocks() const { return m_rightBlocks; }
  const OdArray<CRoadSectionBlockPtr>& leftBlocks() const { return m_leftBlocks; }

  bool needsTerrain() const;
  OdInt32 sectionLineCount() const;
  // The whole section at one station: the right list outwards, then the left.
  void buildSection(double elevation, const TPolyline* terrainProfile, double unitsPerMetre = 1.0);

  OdInt32 lineCount() const { return OdInt32(m_lines.size()); }
  CRoadSectionLinePtr getLine(OdInt32 i) const;
  // Null for an index out of range or a line of two points or fewer; two
  // coincident points raise Standard_Failure, which the caller catches.
  TopoDS_Wire lineWire(OdInt32 i) const;
  OdInt32 lineMaterialSlot(OdInt32 i) const;
  OdGePoint2d leftOuterPoint() const { return m_leftOuter; }
  OdGePoint2d rightOuterPoint() const { return m_rightOuter; }
  OdGePoint2d leftAttachPoint() const { return m_leftAttach; }
  OdGePoint2d rightAttachPoint() const { return m_rightAttach; }

  // Version 2; reading refuses a version above 2 or an unknown block code.
  bool dwgInFields(OdDbDwgFiler* filer);
  bool dwgOutFields(OdDbDwgFiler* filer) const;
  // Distance parameters only; plain numbers and angles stay.
  void convertUnits(const kvnFieldEntityUnitTransform& transform);

  // A block of the kind with that type code (1 to 6), parameters not set.
  static CRoadSectionBlockPtr createBlock(OdInt32 typeCode, const OdString& name);

  bool getPropertyValues(OdDbDatabase* database, OdPropContext& parent) const;
  // One edited parameter. False, nothing changed, for a path that names no
  // parameter or a text the units formatter cannot read. The flags are only
  // ever set.
  bool setPropertyValue(OdDbDatabase* database, const OdString& path, const OdString& valueText,
    bool& geometryChanged, bool& changed);
  bool getPropertyPossibleValues() const;

private:
  OdArray<CRoadSectionLinePtr> m_lines;
  OdArray<CRoadSectionBlockPtr> m_leftBlocks;
  OdArray<CRoadSectionBlockPtr> m_rightBlocks;
  OdGePoint2d m_leftAttach;
  OdGePoint2d m_rightAttach;
  OdGePoint2d m_leftOuter;
  OdGePoint2d m_rightOuter;
};

#endif
