#ifndef C_ROAD_SECTION_BLOCK_H
#define C_ROAD_SECTION_BLOCK_H

// The blocks a road cross-section is put together from, and the closed
// outlines they draw in the section plane (x the offset from the axis, y the
// elevation). Right blocks build towards +x, left blocks are the mirror image.
#include "OdArray.h"
#include "OdGePoint2d.h"
#include "OdString.h"

#include <memory>

class OdDbDwgFiler;
class TPolyline;

class CRoadSectionLine
{
public:
  explicit CRoadSectionLine(OdInt32 materialSlot = 0) : m_materialSlot(materialSlot) {}

  void addPoint(double x, double y) { m_points.append(OdGePoint2d(x, y)); }
  // The last point plus (dx, dy); the line must hold a point.
  void addPointRelative(double dx, double dy);
  OdInt32 pointCount() const { return OdInt32(m_points.size()); }
  bool getPoint(OdInt32 i, double& x, double& y) const;
  bool getPoint(OdInt32 i, OdGePoint2d& point) const;
  const OdArray<OdGePoint2d>& points() const { return m_points; }
  OdInt32 materialSlot() const { return m_materialSlot; }
  // Mirror about the vertical through the first point.
  void mirrorX();
  // Points and material slot.
  void assignFrom(const CRoadSectionLine& other);

private:
  OdArray<OdGePoint2d> m_points;
  OdInt32 m_materialSlot;
};
typedef std::shared_ptr<CRoadSectionLine> CRoadSectionLinePtr;

// target takes as many lines as source, each with the source line's points
// and slot; target's own line objects are reused, never shared with source.
void copySectionLines(OdArray<CRoadSectionLinePtr>& target, const OdArray<CRoadSectionLinePtr>& source);

// The names of the block parameters the road's geometry reads; they are filed
// with each block, so they are the drawing's words and never change.
constexpr const OdChar* kRoadWidthParameter = OD_T("Width");
constexpr const OdChar* kRoadElevationParameter = OD_T("Elevation");

struct RoadSectionParameter
{
  enum Kind
  {
    kPlain = 0,
    kDistance = 1,
    kAngle = 2
  };
  OdInt32 kind = kPlain;
  OdString name;
  double value = 0.0;
};

class CRoadSectionBlock
{
public:
  explicit CRoadSectionBlock(const OdString& name = OdString()) : m_name(name) {}
  CRoadSectionBlock(const CRoadSectionBlock& other);
  virtual ~CRoadSectionBlock() = default;
  // Copies name, lines, parameters and slots; the kind stays this block's.
  CRoadSectionBlock& operator=(const CRoadSectionBlock& other);

  // The four points are the section manager's: attach points where the next
  // block of each side starts, outer points the top outer corner so far.
  virtual void buildSection(OdGePoint2d& leftAttach, OdGePoint2d& rightAttach, OdGePoint2d& leftOuter,
    OdGePoint2d& rightOuter, const TPolyline* terrainProfile, bool rightSide);
  virtual void initParameters() {}
  virtual OdInt32 sectionLineCount() const { return 0; }
  virtual bool needsTerrain() const { return false; }
  virtual OdInt32 blockType() const { return 0; }

  const OdString& name() const { return m_name; }
  void setName(const OdString& name) { m_name = name; }

  void clearLines() { m_lines.clear(); }
  CRoadSectionLinePtr createLine(OdInt32 materialSlot);
  OdInt32 lineCount() const { return OdInt32(m_lines.size()); }
  CRoadSectionLinePtr getLine(OdInt32 i) const;

  OdInt32 parameterCount() const { return OdInt32(m_parameters.size()); }
  bool getParameterName(OdInt32 i, OdString& name) const;
  bool getParameterValue(OdInt32 i, double& value) const;
  bool getParameterKind(OdInt32 i, OdInt32& kind) const;
  bool setParameterValue(OdInt32 i, double value);
  // By name, ignoring case; the first match.
  bool getParameter(const OdString& name, double& value) const;
  bool setParameter(const OdString& name, double value);
  void addParameter(const OdString& name, double value, OdInt32 kind);

  // The drawing units in a metre, for the lengths a kind builds without a parameter.
  void setUnitsPerMetre(double unitsPerMetre) { m_unitsPerMetre = unitsPerMetre; }

  void setMaterialSlot(OdInt32 i, OdInt32 materialSlot);
  OdInt32 getMaterialSlot(OdInt32 i) const;
  OdInt32 materialSlotCount() const { return OdInt32(m_materialSlots.size()); }

  // The block record of a manager record of the given version (0 to 2);
  // false above 2. Lines are not filed.
  bool dwgInFields(OdDbDwgFiler* filer, OdInt32 version);
  bool dwgOutFields(OdDbDwgFiler* filer) const;

protected:
  // A parameter by name, 0 when missing.
  double param(const OdChar* name) const;
  // The parameters of this block's kind, with their defaults.
  void addKindParameters();
  // A length in metres in drawing units.
  double metres(double m) const { return m * m_unitsPerMetre; }

private:
  OdString m_name;
  OdArray<CRoadSectionLinePtr> m_lines;
  OdArray<RoadSectionParameter> m_parameters;
  OdArray<OdInt32> m_materialSlots;
  double m_unitsPerMetre = 1.0;
};
typedef std::shared_ptr<CRoadSectionBlock> CRoadSectionBlockPtr;

#define KVN_ROAD_SECTION_BLOCK(Class, Code, Terrain)                                                          \
  class Class : public CRoadSectionBlock                                                                      \
  {                                                                                                           \
  public:                                                                                                     \
    explicit Class(const OdString& name = OdString()) : CRoadSectionBlock(name) {}                            \
    using CRoadSectionBlock::operator=;                                                                       \
    void buildSection(OdGePoint2d& leftAttach, OdGePoint2d& rightAttach, OdGePoint2d& leftOuter,               \
      OdGePoint2d& rightOuter, const TPolyline* terrainProfile, bool rightSide) override;                      \
    void initParameters() override { addKindParameters(); }                                                   \
    OdInt32 sectionLineCount() const override { return 1; }                                                   \
    bool needsTerrain() const override { return Terrain; }                                                    \
    OdInt32 blockType() const override { return Code; }                                                       \
  }

KVN_ROAD_SECTION_BLOCK(CRoadWay_SectionBlock, 1, false);
KVN_ROAD_SECTION_BLOCK(CFootPath_SectionBlock, 2, false);
KVN_ROAD_SECTION_BLOCK(CGutter_SectionBlock, 3, false);
KVN_ROAD_SECTION_BLOCK(CWall_SectionBlock, 4, false);
KVN_ROAD_SECTION_BLOCK(CShoulder_SectionBlock, 5, false);
KVN_ROAD_SECTION_BLOCK(CSideSlope_SectionBlock, 6, true);

#undef KVN_ROAD_SECTION_BLOCK

#endif
