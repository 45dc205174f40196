#ifndef KVN_DB_CONSTRAIN_CURVE_H
#define KVN_DB_CONSTRAIN_CURVE_H

// A constraint curve: a spline whose passing points force the terrain to their
// heights. A "Double" curve has a second line beside it, offset in height by a
// Z offset per passing point; a closed curve can cut a hole; the curve can
// carry a garden wall (kvnDbWallCarrier).
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
//
// Filed layout after the spline's own fields: Int32 version (3), then the rows
// of its parameter table (kvnDbConstrainCurve.cpp): Int8 source, smoothing,
// wall type, curve type and side, Double common offset, Bool hole, Bool has
// wall (+ the wall's record), the unit transform (v >= 2), Int16 n + n Double
// Z offsets (v >= 3). Drawings without the format stamp put the version before
// the spline's fields.

#include "kvnDbWallCarrier.h"
#include "kvnLineSource.h"

#include <QMap>
#include <QString>
#include <QVariant>

class kvnDbConstrainCurve : public kvnDbWallCarrier
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbConstrainCurve);

  static constexpr OdInt32 kVersion = 3;

  using ConstrainCurveType = LineType;
  using ConstrainCurveSide = LineSide;
  using CCWallType = WallType;

  kvnDbConstrainCurve();

  void getParams(kvnLineSource& source, kvnLineSmoothing& smoothing, OdArray<double>& elevations,
                 kvnPointModeArray& modes) const;
  // What the terrain build takes: Z offsets completed to one per passing point
  // (new entries 1 m), the wall's values or the defaults without a wall.
  void getParams(kvnLineSource& source, kvnLineSmoothing& smoothing, OdArray<double>& elevations,
                 OdArray<double>& zOffsets, kvnPointModeArray& modes, ConstrainCurveType& type,
                 CCWallType& wallType, ConstrainCurveSide& side, double& doubleLineOffset,
                 OdArray<double>& wallHeights, double& wallWidth, double& wallHeight, double& wallTopHeight) const;
  void setParams(const ConstrainCurveType& type, const ConstrainCurveSide& side, const CCWallType& wallType,
                 double doubleLineOffset, double wallWidth, double wallHeight, double wallTopHeight);
  // Single, no wall, offset 0; the modes go to the spline.
  void setParams(kvnLineSource source, kvnLineSmoothing smoothing, const kvnPointModeArray& modes, bool recalc);
  void setParams(kvnLineSource source, kvnLineSmoothing smoothing, const OdArray<double>& elevations,
                 const OdArray<double>& zOffsets, const kvnPointModeArray& modes, const ConstrainCurveType& type,
                 const CCWallType& wallType, const ConstrainCurveSide& side, double doubleLineOffset,
                 const OdArray<double>& wallHeights, double wallWidth, double wallHeight, double wallTopHeight,
                 bool recalc);
  // Elevations and modes again, everything else kept.
  void setParams(kvnLineSource source, kvnLineSmoothing smoothing, const OdArray<double>& elevations,
                 const kvnPointModeArray& modes, bool recalc);

  void setHoleFlag(bool hole);
  void getHoleFlag(bool& hole) const;
  bool getHoleFlag() const;

  ConstrainCurveType curveType() const { return m_lineType; }
  ConstrainCurveSide curveSide() const { return m_lineSide; }
  CCWallType wallType() const { return m_wallType; }
  double doubleLineOffset() const { return m_doubleLineOffset; }
  const OdArray<double>& zOffsets() const { return m_zOffsets; }

  // Material collector of the wall; callers check isMaterialUICollector first.
  kvnMaterialUICollector* getMaterialUICollectorNoChecksForWrite() { return materialCollectorForWrite(); }
  const kvnMaterialUICollector* getMaterialUICollectorNoChecksForRead() const { return materialCollectorForRead(); }

  const QMap<QString, QVariant>& getParametersDictionary() const override;
  void setParametersByDictionary(const QMap<QString, QVariant>& map) override;
  bool copyParametersFrom(OdDbEntity* entity) override;

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);

protected:
  void convertDistances(const kvnFieldEntityUnitTransform& units) override;

  // The grips of the passing points and handles, then a centre grip that moves
  // the whole curve (kvnConstrainCurveEditing.cpp).
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                            const OdGeVector3d& curViewDir, const int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
                               int bitFlags) override;


private:
  bool copyWallSpline() override;
  OdResult readOwnFields(OdDbDwgFiler* filer, int version);
  // A count and as many Doubles; eInvalidInput when the count does not fit the record.
  static OdResult readZOffsets(OdDbDwgFiler* filer, OdArray<double>& offsets);
  // The curve's filed values, and back.
  kvnLineRecord record() const;
  void take(const kvnLineRecord& r);

  kvnLineSmoothing m_lineSmoothing = kvnLineSmoothed;
  OdArray<double> m_zOffsets;
  bool m_holeFlag = false;
};
typedef OdSmartPtr<kvnDbConstrainCurve> kvnDbConstrainCurvePtr;

#endif
