/*
 * Moves a constraint curve's values between its fields, its callers, a parameter dictionary and
 * the drawing record. The plain values travel in a kvnLineRecord: record() gathers them, take()
 * puts them back, and the table from curveRows() tells the shared helpers how to convert, publish
 * and file them. The Z offsets and the wall lie outside that record and have their own steps
 * beside it. The setters store the line values first and bring the wall into step last, because
 * the wall is made from the type, side and offset then held in the fields.
 */
#include "kvnDbConstrainCurve.h"

#include "TFilerBounds.h"
#include "kvnSiteParameterTable.h"
#include "kvnSiteRecordIn.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdRxClass.h"

#include <array>
#include <cstring>

// The run-time class parent named here is the spline parent, although the C++ base is
// kvnDbWallCarrier. Drawings find the class by the registered name, so changing that name would
// cut off the curves already filed.
ODRX_DEFINE_MEMBERS_EX(kvnDbConstrainCurve, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbConstrainCurve"), OD_T("kvnDbConstrainCurve"))

namespace {

using Row = kvnSiteParameter<kvnLineRecord>;

// The curve's parameters in their filed order after its version word: the
// wall's record with the units, and the Z offsets (from version 3 on; an older
// record leaves them), filed by the curve at their rows. The Z offsets are one
// per passing point: a list, filed by hand as a count and its Doubles. The
// wall type, the curve's type and side and the offset are in the dictionary.
const std::array<Row, 9>& curveRows()
{
  using R = kvnLineRecord;
  // The order of the rows is the order in the drawing record, so a row moved or inserted makes
  // existing records unreadable unless the version says so. The two "elsewhere" rows hold the
  // place of data that the callbacks write and read.
  static const std::array<Row, 9> table = {
    Row::choice8("LineSource", &R::source),
    Row::choice8("Smoothing", &R::smoothing),
    Row::choice8("WallType", &R::wallType).publishAsGiven(),
    Row::choice8("ConstrainCurveType", &R::type).publishAsGiven(),
    Row::choice8("ConstrainCurveSide", &R::side).publishAsGiven(),
    Row::length("DoubleLineOffset", &R::offset).publishAsGiven(),
    Row::boolean("Hole", &R::hole),
    Row::elsewhere("Wall"),
    Row::elsewhere("ZOffsets").sinceVersionKept(3),
  };
  return table;
}

// Both "elsewhere" rows arrive at the same callback; the name tells the wall from the Z offsets.
bool isWallRow(const Row& r) { return std::strcmp(r.name, "Wall") == 0; }

} // namespace

kvnDbConstrainCurve::kvnDbConstrainCurve()
{
  // Set in the body because the field belongs to the base class, which a derived initializer list
  // cannot name.
  m_doubleLineOffset = 1.0;
}

// ---- parameters

void kvnDbConstrainCurve::getParams(kvnLineSource& source, kvnLineSmoothing& smoothing, OdArray<double>& elevations,
                                    kvnPointModeArray& modes) const
{
  assertReadEnabled();
  source = m_lineSource;
  smoothing = m_lineSmoothing;
  modes = pointModes();
  const int n = getNumBasicEditablePoints();
  // One elevation per passing point, not per control point: getPointCVIndex maps the passing point
  // to its place among the control points. New entries start at 0.0 and stay so if the point
  // cannot be read.
  elevations.resize(size_t(n), 0.0);
  for (int i = 0; i < n; ++i) {
    OdGePoint3d p;
    if (getControlPointAt(getPointCVIndex(i), p) == eOk)
      elevations[i] = p.z;
  }
}

void kvnDbConstrainCurve::getParams(kvnLineSource& source, kvnLineSmoothing& smoothing, OdArray<double>& elevations,
                                    OdArray<double>& zOffsets, kvnPointModeArray& modes, ConstrainCurveType& type,
                                    CCWallType& wallType, ConstrainCurveSide& side, double& doubleLineOffset,
                                    OdArray<double>& wallHeights, double& wallWidth, double& wallHeight,
                                    double& wallTopHeight) const
{
  getParams(source, smoothing, elevations, modes);
  const size_t n = elevations.size();
  // The list is completed in the caller's copy and the stored one stays as it is. With 3 stored
  // offsets and 5 passing points, two default entries are added; a list that is too long is cut.
  zOffsets = m_zOffsets;
  if (zOffsets.size() != n)
    zOffsets.resize(n, kvnFieldEntityUnitTransform::getDefaultDistance(database(), 1.0));
  type = m_lineType;
  wallType = m_wallType;
  side = m_lineSide;
  doubleLineOffset = m_doubleLineOffset;
  wallValues(wallHeights, wallWidth, wallHeight, wallTopHeight);
}

// Brings the wall into step with the line values and the spline, and returns whether the curve
// carries one.
bool kvnDbConstrainCurve::copyWallSpline()
{
  if (m_wallType == kWallNone) {
    releaseWall();
    return false;
  }
  // An offset of zero would give a wall without height, so the default distance for 2.0 stands in
  // for it.
  const double height = m_doubleLineOffset == 0.0 ? kvnFieldEntityUnitTransform::getDefaultDistance(database(), 2.0)
                                                  : m_doubleLineOffset;
  makeWall(height, m_lineSide == kRight);
  kvnOCSplineNurbs d;
  // If the spline cannot be read, the wall is still made and the result is still true; it is just
  // not given a new spline.
  if (d.read(this))
    giveWallSpline(d);
  return true;
}

void kvnDbConstrainCurve::setParams(const ConstrainCurveType& type, const ConstrainCurveSide& side,
                                    const CCWallType& wallType, double doubleLineOffset, double wallWidth,
                                    double wallHeight, double wallTopHeight)
{
  assertWriteEnabled();
  // Must come before applyWall, which is passed the wall type and side from the fields.
  setLineValues(type, side, wallType, doubleLineOffset);
  // resize keeps the entries already there and fills just the new ones. With offsets 0.5 and 0.5,
  // four passing points and a common offset of 1.5, the list becomes 0.5, 0.5, 1.5, 1.5.
  m_zOffsets.resize(size_t(getNumBasicEditablePoints()), doubleLineOffset);
  applyWall(wallWidth, wallHeight, wallTopHeight, m_wallType, m_lineSide == kRight);
}

void kvnDbConstrainCurve::setParams(kvnLineSource source, kvnLineSmoothing smoothing, const kvnPointModeArray& modes,
                                    bool recalc)
{
  assertWriteEnabled();
  m_lineSource = source;
  m_lineSmoothing = smoothing;
  m_lineType = kSingle;
  m_wallType = kWallNone;
  m_doubleLineOffset = 0.0;
  setPointModes(modes, recalc);
  // The wall switched off goes at once, not only at the next setter.
  copyWallSpline();
}

void kvnDbConstrainCurve::setParams(kvnLineSource source, kvnLineSmoothing smoothing,
                                    const OdArray<double>& elevations, const OdArray<double>& zOffsets,
                                    const kvnPointModeArray& modes, const ConstrainCurveType& type,
                                    const CCWallType& wallType, const ConstrainCurveSide& side,
                                    double doubleLineOffset, const OdArray<double>& wallHeights, double wallWidth,
                                    double wallHeight, double wallTopHeight, bool recalc)
{
  assertWriteEnabled();
  m_zOffsets = zOffsets;
  m_lineSource = source;
  m_lineSmoothing = smoothing;
  setLineValues(type, side, wallType, doubleLineOffset);
  kvnOCSplineNurbs d;
  if (d.read(this)) {
    const int c = int(d.points.size());
    // The control points run passing point, handle, handle, passing point. Seven of them give (7 +
    // 2) / 3 = 3 passing points, at indices 0, 3 and 6. If fewer elevations are given, the
    // remaining points keep their heights.
    const int n = (c + 2) / 3;
    for (int i = 0; i < n && i < int(elevations.size()); ++i) {
      const double z = elevations[i];
      d.points[3 * i].z = z;
      // The handles on both sides take the height of their passing point, so the curve runs level
      // through it. For i = 1 these are indices 2 and 4. The first point has no handle before it,
      // and the last has none after it, which the two conditions guard.
      if (i > 0)
        d.points[3 * i - 1].z = z;
      if (3 * i + 1 < c)
        d.points[3 * i + 1].z = z;
    }
    const OdResult res =
      setNurbsData(d.degree, d.rational, d.closed, d.periodic, d.points, d.knots, d.weights, d.pointTol, d.knotTol);
    // A refused spline leaves by exception, so the modes and the wall below are not applied.
    if (res != eOk)
      throw OdError(res);
  }
  // Follows the new heights, so that the modes are applied to the spline as it now stands.
  setPointModes(modes, recalc);
  applyWall(wallHeights, wallWidth, wallHeight, wallTopHeight, m_wallType, m_lineSide == kRight);
}

void kvnDbConstrainCurve::setParams(kvnLineSource source, kvnLineSmoothing smoothing,
                                    const OdArray<double>& elevations, const kvnPointModeArray& modes, bool recalc)
{
  OdArray<double> heights;
  double width = 0.0, height = 0.0, top = 0.0;
  // The wall's values are read out first because the full overload applies the wall again from its
  // arguments. Without a wall the heights stay empty and the sizes zero.
  if (const kvnICarriedWall* w = wall())
    if (m_wallType != kWallNone) {
      const SWallParameters p = w->getParams();
      heights = p.pointHeights;
      width = p.wallWidth;
      height = p.wallHeight;
      top = p.wallTopHeight;
    }
  // A copy, since the overload called next assigns m_zOffsets from this argument.
  const OdArray<double> offsets = m_zOffsets;
  setParams(source, smoothing, elevations, offsets, modes, m_lineType, m_wallType, m_lineSide, m_doubleLineOffset,
            heights, width, height, top, recalc);
}

void kvnDbConstrainCurve::setHoleFlag(bool hole)
{
  assertWriteEnabled();
  m_holeFlag = hole;
}

void kvnDbConstrainCurve::getHoleFlag(bool& hole) const
{
  assertReadEnabled();
  hole = m_holeFlag;
}

bool kvnDbConstrainCurve::getHoleFlag() const
{
  assertReadEnabled();
  return m_holeFlag;
}

// Adds this class's smoothing and hole flag to the values gathered by the base. A plain value
// added to the curve belongs here, in take() and in the row table together.
kvnLineRecord kvnDbConstrainCurve::record() const
{
  kvnLineRecord r = lineRecord();
  r.smoothing = m_lineSmoothing;
  r.hole = m_holeFlag;
  return r;
}

void kvnDbConstrainCurve::take(const kvnLineRecord& r)
{
  takeLineRecord(r);
  m_lineSmoothing = kvnLineSmoothing(r.smoothing);
  m_holeFlag = r.hole;
}

void kvnDbConstrainCurve::convertDistances(const kvnFieldEntityUnitTransform& units)
{
  kvnLineRecord r = record();
  kvnConvertParameterLengths(units, r, curveRows());
  take(r);
  // The Z offsets are not in the record, so the table cannot convert them.
  for (double& z : m_zOffsets)
    z = units.convertDistance(z);
}

// ---- dictionary and copy

const QMap<QString, QVariant>& kvnDbConstrainCurve::getParametersDictionary() const
{
  QMap<QString, QVariant>& map = freshParametersDictionary(QStringLiteral("ConstrainCurve"));
  kvnPutParameters(map, record(), curveRows());
  wallLengthsToDictionary(map);
  QVariantList offsets;
  for (double z : m_zOffsets)
    offsets.append(z);
  map.insert(QStringLiteral("ZOffsets"), offsets);
  return map;
}

void kvnDbConstrainCurve::setParametersByDictionary(const QMap<QString, QVariant>& map)
{
  assertWriteEnabled();
  // Starts from the current values, so a row for which the map gives nothing has the present value
  // to keep.
  kvnLineRecord r = record();
  kvnTakeParameters(map, r, curveRows());
  take(r);
  const auto it = map.find(QStringLiteral("ZOffsets"));
  if (it != map.end()) {
    // The given list replaces the old one whole, so an empty list clears it. An entry that is not
    // a number becomes 0.0.
    m_zOffsets.clear();
    for (const QVariant& v : it->toList())
      m_zOffsets.append(v.toDouble());
  }
  // The wall is left alone unless the map names a wall type. The Z offsets serve as its point
  // heights, so they must have been taken from the map before this.
  if (map.contains(QStringLiteral("WallType")))
    wallFromDictionary(map, m_zOffsets);
}

bool kvnDbConstrainCurve::copyParametersFrom(OdDbEntity* entity)
{
  return copyCurveParameters<kvnDbConstrainCurve>(entity, [this](const kvnDbConstrainCurve& other) {
    m_holeFlag = other.m_holeFlag;
    m_zOffsets = other.m_zOffsets;
  });
}

// ---- filing

void kvnDbConstrainCurve::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrInt32(kVersion);
  // The callback serves the rows marked "elsewhere"; what it writes must match readOwnFields item
  // for item.
  kvnWriteParameters(filer, record(), curveRows(), [this, filer](const Row& r) {
    if (isWallRow(r)) {
      writeWallAndUnits(filer);
      return;
    }
    filer->wrInt16(OdInt16(m_zOffsets.size()));
    for (double z : m_zOffsets)
      filer->wrDouble(z);
  });
}

OdResult kvnDbConstrainCurve::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  // The first reader is for the older layout, with the version ahead of the spline's fields; the
  // second reads the curve's own fields once the version is known.
  return kvnDwgInStampedRecord<kvnTerrainXSplineParent>(
    *this, filer, [this, filer] { return dwgInFields_20211018_1111(filer); },
    [this, filer](int version) { return readOwnFields(filer, version); });
}

OdResult kvnDbConstrainCurve::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  return kvnDwgInVersionThenParent<kvnTerrainXSplineParent>(
    *this, filer, kVersion, [this, filer](int version) { return readOwnFields(filer, version); });
}

OdResult kvnDbConstrainCurve::readOwnFields(OdDbDwgFiler* filer, int version)
{
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  // Accepts versions 0 to 3. A record of version 4 is refused, since its rows are not known here.
  if (version > kVersion || version < 0)
    return eInvalidFileVersion;
  // Read aside: a record refused on the way leaves the curve's own fields.
  kvnLineRecord read = record();
  WallAndUnitsRead wallRead;
  // Starts as the present list, so a record older than version 3, which has no Z offsets, leaves
  // them unchanged.
  OdArray<double> offsets = m_zOffsets;
  OdResult result = eOk;
  // The callback can return just a bool, so the precise error is carried out through result.
  kvnReadParameters(filer, version, read, curveRows(), [&](const Row& r) {
    result = isWallRow(r) ? readWallAndUnits(filer, version, wallRead) : readZOffsets(filer, offsets);
    return result == eOk;
  });
  if (result != eOk)
    return result;
  // Catches a read failure in the plain rows, before the fields are touched.
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  take(read);
  takeWallAndUnits(wallRead);
  m_zOffsets = offsets;
  return eOk;
}

OdResult kvnDbConstrainCurve::readZOffsets(OdDbDwgFiler* filer, OdArray<double>& offsets)
{
  const OdInt16 n = filer->rdInt16();
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  // The count is checked against the record before the resize, so a damaged count does not lead to
  // a huge allocation.
  if (!filerHoldsCount(filer, n, kFiledDoubleBytes))
    return eInvalidInput;
  offsets.resize(size_t(n));
  // Failures among these reads are not looked at here; readOwnFields checks the filer's status
  // before it takes the list.
  for (double& z : offsets)
    z = filer->rdDouble();
  return eOk;
}
