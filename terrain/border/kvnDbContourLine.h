#ifndef KVN_DB_CONTOUR_LINE_H
#define KVN_DB_CONTOUR_LINE_H

// A contour line: a spline all of whose control points lie at one elevation,
// which the terrain passes through. A "Double" line has a second line beside
// it at the elevation plus the offset; the line can carry a garden wall
// between the two levels (kvnDbWallCarrier), standing on the lower one.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
//
// Filed layout after the spline's own fields: Int8 marker (-100), Int32
// version (2), then the rows of its parameter table (kvnDbContourLine.cpp):
// Int8 wall type, line type and side, Double elevation and offset, Bool has
// wall (+ the wall's record), the unit transform (v >= 2). Records without the
// marker begin with the wall type and are version 0.

#include "kvnDbWallCarrier.h"
#include "kvnLineSource.h"

#include <QMap>
#include <QString>
#include <QVariant>

class kvnDbContourLine : public kvnDbWallCarrier
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbContourLine);

  static constexpr OdInt32 kVersion = 2;
  static constexpr OdInt8 kMarker = -100;

  using ContourLineType = LineType;
  using ContourLineSide = LineSide;

  kvnDbContourLine();

  void getParams(kvnLineSource& source, ContourLineType& type, ContourLineSide& side, double& elevation,
                 double& doubleLineOffset, WallType& wallType) const;
  void getParams(kvnLineSource& source, ContourLineType& type, ContourLineSide& side, double& elevation,
                 double& doubleLineOffset, WallType& wallType, OdArray<double>& wallHeights, double& wallWidth,
                 double& wallHeight, double& wallTopHeight) const;
  // The line at the elevation; a wall gets one height per passing point.
  void setParams(kvnLineSource source, ContourLineType type, ContourLineSide side, double elevation,
                 double doubleLineOffset, WallType& wallType, double wallWidth, double wallHeight,
                 double wallTopHeight);
  void setParams(kvnLineSource source, ContourLineType type, ContourLineSide side, double elevation,
                 double doubleLineOffset, WallType& wallType, const OdArray<double>& wallHeights, double wallWidth,
                 double wallHeight, double wallTopHeight);
  double getElevation() const;

  ContourLineType lineType() const { return m_lineType; }
  ContourLineSide lineSide() const { return m_lineSide; }
  WallType wallType() const { return m_wallType; }
  double doubleLineOffset() const { return m_doubleLineOffset; }

  // The wall's material collector, null without a wall.
  kvnMaterialUICollector* getMaterialUICollecorForWrite() { return materialCollectorForWrite(); }
  const kvnMaterialUICollector* getMaterialUICollecorForRead() const { return materialCollectorForRead(); }

  const QMap<QString, QVariant>& getParametersDictionary() const override;
  void setParametersByDictionary(const QMap<QString, QVariant>& map) override;
  bool copyParametersFrom(OdDbEntity* entity) override;

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

protected:
  void convertDistances(const kvnFieldEntityUnitTransform& units) override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  // Drawn whatever the spline's own draw answers.
  bool subWorldDraw(OdGiWorldDraw* draw) const override;

private:
  void setElevation();
  bool copyWallSpline() override;
  // The line's filed values, and back.
  kvnLineRecord record() const;
  void take(const kvnLineRecord& r);
  void applyParams(kvnLineSource source, ContourLineType type, ContourLineSide side, double elevation,
                   double doubleLineOffset, WallType wallType);

  double m_elevation = 0.0;
};
typedef OdSmartPtr<kvnDbContourLine> kvnDbContourLinePtr;

#endif
