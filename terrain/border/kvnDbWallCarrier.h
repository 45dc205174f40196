#ifndef KVN_DB_WALL_CARRIER_H
#define KVN_DB_WALL_CARRIER_H

// What the constraint curve and the contour line share: a spline that can
// carry a garden wall of its own. The wall is never in the drawing: the curve
// makes and releases it, files it inside its own record, draws, transforms and
// builds it, and forwards materials, sub-entities and placed objects to it.
// A "Double" line draws ticks on the side of its second line.
#include "kvnCarriedWallPlaceObjects.h"
#include "kvnSiteScaffold.h"
#include "kvnCarriedWall.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIParametersEntity.h"
#include "kvnIPickable.h"
#include "kvnLineSource.h"
#include "kvnOCSplineNurbs.h"
#include "kvnTerrainParents.h"

#include <memory>

// A line's values as its record files them: read aside, taken once the whole
// record has read. Each kind's parameter table says which it files, and how.
struct kvnLineRecord
{
  OdInt32 source = 0;
  OdInt32 smoothing = 0;
  OdInt32 wallType = 0;
  OdInt32 type = 0;
  OdInt32 side = 0;
  double offset = 0.0;
  double elevation = 0.0;
  bool hole = false;
};

class kvnDbWallCarrier : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity,
                         public kvnCarriedWallPlaceObjects, public kvnIParametersEntity,
                         public kvnSiteUnits<kvnDbWallCarrier>
{
public:
  // A line is single or double, its second line on the left or the right; the
  // wall it carries is "None", linear, or stepped before or after.
  enum LineType : OdInt32
  {
    kSingle = 0,
    kDouble = 1
  };
  enum LineSide : OdInt32
  {
    kLeft = 0,
    kRight = 1
  };
  enum WallType : OdInt32
  {
    kWallNone = 0,
    kWallLinear = 1,
    kWallSteppedBefore = 2,
    kWallSteppedAfter = 3
  };

  kvnDbWallCarrier();

  // The wall along the curve; null without one.
  kvnICarriedWall* wall() const;
  // The same wall as an entity.
  OdDbEntity* wallEntity() const;
  bool hasWall() const { return wall() != nullptr; }

  // Materials of the wall: a collector only with a wall.
  bool isMaterialUICollector() const { return hasWall(); }
  kvnMaterialUICollector* materialCollectorForWrite();
  const kvnMaterialUICollector* materialCollectorForRead() const;
  void updatePolyMesh(int slot);
  void setMaterialManager(std::shared_ptr<kvnOCMaterialManager> manager);

  // Allows the wall to build and builds it; nothing without a wall.
  void build();
  // The lowest z of the geometric extents (the wall's with a wall).
  double getMinElevation() const;
  // Rebuilds a wall that the curve still wants from the curve's spline.
  virtual void updateModifiedEntity();
  // 0 and false unless the curve carries a wall.
  void getWallWidth(double& width, bool& side) const;

  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult setMaterial(OdDbObjectId materialId, bool doSubents = true) override;
  OdResult setMaterial(const OdString& material, bool doSubents = true) override;
  bool supportGsMarkerMaterial(OdGsMarker marker) const override;
  OdDbObjectId getGsMarkerMaterial(OdGsMarker marker) const override;
  OdResult setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId) override;

  // Ticks of a double line: none below this length.
  static constexpr double kMinTickedLength = 1e-9;
  // At most this many ticks on one line.
  static constexpr int kMaxTicks = 10000;
  // The spacing of the ticks of a line of that length in the drawing: a
  // fifteenth of it, at most 50 m.
  static double tickSpacing(OdDbDatabase* pDb, double length);

protected:
  // Stepped mode of a wall type other than "None".
  static int steppedModeOf(int wallType) { return wallType > 0 ? wallType - 1 : 0; }

  void releaseWall() { setCarriedWall(OdDbObjectPtr()); }
  // The wall, made when missing with building and terrain elevation
  // forbidden and the given parameters; the curve's defaults and units.
  kvnICarriedWall* makeWall(double height, bool side);
  // A new wall as a curve's record makes it before reading it; null while
  // no kind makes carried walls.
  static OdDbEntityPtr newCarriedWall(OdDbDatabase* pDb);
  // The wall takes the spline data.
  void giveWallSpline(const kvnOCSplineNurbs& nurbs);
  // Allowed to build, the curve's defaults, then its parameters (build mode curved, rebuilt).
  void setWallParams(const OdArray<double>& heights, double width, double height, double topHeight, int wallType,
                     bool side);
  // Makes, keeps or releases the wall after the wall type; a wall then takes
  // the lengths and the point heights, or the height at every passing point.
  void applyWall(const OdArray<double>& heights, double width, double height, double topHeight, int wallType,
                 bool side);
  void applyWall(double width, double height, double topHeight, int wallType, bool side);
  // Without a wall the defaults of 0.3, 2.0 and 0.05 m; wallHeights only with a wall.
  void wallValues(OdArray<double>& heights, double& width, double& height, double& topHeight) const;

  // Filing of the wall part: a Bool and, when true, the wall's record. The
  // read goes into wallRead (the held wall, or a new one); a failed nested
  // read is the result.
  void writeWall(OdDbDwgFiler* filer) const;
  OdResult readWall(OdDbDwgFiler* filer, OdDbEntityPtr& wallRead, bool& hasWallRead) const;
  void takeWall(const OdDbEntityPtr& wallRead, bool hasWallRead);

  // The line's type, side, wall type and offset, as one set.
  void setLineValues(LineType type, LineSide side, WallType wallType, double doubleLineOffset)
  {
    m_lineType = type;
    m_lineSide = side;
    m_wallType = wallType;
    m_doubleLineOffset = doubleLineOffset;
  }
  // The values every line kind files, into the record and back.
  kvnLineRecord lineRecord() const
  {
    kvnLineRecord r;
    r.source = m_lineSource;
    r.wallType = m_wallType;
    r.type = m_lineType;
    r.side = m_lineSide;
    r.offset = m_doubleLineOffset;
    return r;
  }
  void takeLineRecord(const kvnLineRecord& r)
  {
    m_lineSource = kvnLineSource(r.source);
    setLineValues(LineType(r.type), LineSide(r.side), WallType(r.wallType), r.offset);
  }
  // Ticks are drawn when the line is "Double", on the side of its second line.
  bool drawsSideTicks() const { return m_lineType == kDouble; }
  bool ticksOnRight() const { return m_lineSide != kLeft; }
  // The distance fields in the last unit, converted by the transform.
  virtual void convertDistances(const kvnFieldEntityUnitTransform& units) = 0;
  // True for a wall type other than "None".
  bool wantsWall() const { return m_wallType != kWallNone; }
  // Makes, keeps or releases the wall after the wall type; true when there is
  // one, which then has the curve's spline.
  virtual bool copyWallSpline() = 0;

  // The distances of a parameter copy from source, in this curve's unit.
  void convertCopiedDistances(const kvnDbWallCarrier& source);
  // A parameter copy from a curve of the kind: false for another entity; the
  // line type, side and offset and the kind's fields copied, then their
  // distances brought to this curve's unit.
  template <class Curve, class Copy>
  bool copyCurveParameters(OdDbEntity* entity, Copy&& copy)
  {
    const Curve* other = dynamic_cast<const Curve*>(entity);
    if (!other)
      return false;
    assertWriteEnabled();
    const kvnDbWallCarrier& line = *other;
    m_lineType = line.m_lineType;
    m_lineSide = line.m_lineSide;
    m_doubleLineOffset = line.m_doubleLineOffset;
    copy(*other);
    convertCopiedDistances(*other);
    return true;
  }
  // The parameters dictionary emptied, with the curve's entity type.
  QMap<QString, QVariant>& freshParametersDictionary(const QString& entityType) const;
  // The wall's width, height and top height, with a wall.
  void wallLengthsToDictionary(QMap<QString, QVariant>& map) const;
  // With a wall after the wall type: its lengths from the dictionary and the point heights given.
  void wallFromDictionary(const QMap<QString, QVariant>& map, const OdArray<double>& pointHeights);
  // The wall part and the unit, in their filed order; the unit is read from
  // version 2 on, into units (which starts as the curve's). The filer's
  // status when it fails before or on the way.
  struct WallAndUnitsRead
  {
    OdDbEntityPtr wall;
    bool hasWall = false;
    kvnFieldEntityUnitTransform units;
  };
  void writeWallAndUnits(OdDbDwgFiler* filer) const;
  OdResult readWallAndUnits(OdDbDwgFiler* filer, int version, WallAndUnitsRead& read) const;
  // What readWallAndUnits read, once the whole record is read.
  void takeWallAndUnits(const WallAndUnitsRead& read);

  void drawSideTicks(OdGiWorldDraw* draw) const;

  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subClose() override;
  OdResult subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark, const OdGePoint3d& pickPoint,
                                       const OdGeMatrix3d& viewXform, OdDbFullSubentPathArray& subentPaths,
                                       const OdDbObjectIdArray* pEntAndInsertStack = nullptr) const override;
  OdResult subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath, OdGsMarkerArray& gsMarkers) const override;
  OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const override;
  OdResult subTransformSubentPathsBy(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform) override;
  OdResult subGetSubentClassId(const OdDbFullSubentPath& path, void* clsId) const override;
  OdResult subGetSubentPathGeomExtents(const OdDbFullSubentPath& path, OdGeExtents3d& extents) const override;

  // What getParametersDictionary answers, refilled by each call.
  mutable QMap<QString, QVariant> m_parametersCache;

  // The values every line kind files and edits.
  kvnLineSource m_lineSource = kvnLineSourceManualInput;
  WallType m_wallType = kWallNone;
  LineType m_lineType = kSingle;
  LineSide m_lineSide = kLeft;
  double m_doubleLineOffset = 0.0;

private:
  // Handed to every wall the curve makes; the wall files its own.
  std::shared_ptr<kvnOCMaterialManager> m_materialManager;
};

#endif
