/*
 * Keeps a contour line level at one elevation and moves its values between the fields, callers, a
 * dictionary and the drawing record. The setters store the values, flatten the spline to the
 * elevation and then apply the wall, whose level and height come from the elevation and the double
 * line offset. As with the constraint curve, record() and take() exchange the plain values and one
 * row table drives conversion, publishing and filing. Reading accepts two record forms, told apart
 * by their first byte.
 */
#include "kvnDbContourLine.h"

#include "kvnSiteParameterTable.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdRxClass.h"

#include <array>
#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbContourLine, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbContourLine"), OD_T("kvnDbContourLine"))

namespace {

using Row = kvnSiteParameter<kvnLineRecord>;

// The line's parameters in their filed order after its marker and version
// word, the wall's record with the units filed by the line at its row. A
// record without the marker begins with the wall type. All but the wall are in
// the dictionary.
const std::array<Row, 6>& contourRows()
{
  using R = kvnLineRecord;
  // The wall type must stay the first row: RowsAfterWallType skips exactly one row for records
  // whose first byte has already been read as the wall type.
  static const std::array<Row, 6> table = {
    Row::choice8("WallType", &R::wallType).publishAsGiven(),
    Row::choice8("ContourLineType", &R::type).publishAsGiven(),
    Row::choice8("ContourLineSide", &R::side).publishAsGiven(),
    Row::length("Elevation", &R::elevation).publishAsGiven(),
    Row::length("DoubleLineOffset", &R::offset).publishAsGiven(),
    Row::elsewhere("Wall"),
  };
  return table;
}

// The rows after the first, for a record whose first byte was the wall type.
struct RowsAfterWallType
{
  // Offers begin() and end() as the table does, so the same reader can walk it. Of the six rows it
  // gives five, starting with ContourLineType.
  const Row* begin() const { return contourRows().data() + 1; }
  const Row* end() const { return contourRows().data() + contourRows().size(); }
};

} // namespace

kvnDbContourLine::kvnDbContourLine() = default;

void kvnDbContourLine::getParams(kvnLineSource& source, ContourLineType& type, ContourLineSide& side,
                                 double& elevation, double& doubleLineOffset, WallType& wallType) const
{
  assertReadEnabled();
  source = m_lineSource;
  type = m_lineType;
  side = m_lineSide;
  elevation = m_elevation;
  doubleLineOffset = m_doubleLineOffset;
  wallType = m_wallType;
}

void kvnDbContourLine::getParams(kvnLineSource& source, ContourLineType& type, ContourLineSide& side,
                                 double& elevation, double& doubleLineOffset, WallType& wallType,
                                 OdArray<double>& wallHeights, double& wallWidth, double& wallHeight,
                                 double& wallTopHeight) const
{
  getParams(source, type, side, elevation, doubleLineOffset, wallType);
  wallValues(wallHeights, wallWidth, wallHeight, wallTopHeight);
}

double kvnDbContourLine::getElevation() const
{
  assertReadEnabled();
  return m_elevation;
}

// Sets the height of the whole curve by giving m_elevation to every control point, handles
// included; a spline whose control points share one height lies level throughout. A spline that
// cannot be read is left alone, while one that is refused on writing throws.
void kvnDbContourLine::setElevation()
{
  kvnOCSplineNurbs d;
  if (!d.read(this))
    return;
  for (OdGePoint3d& p : d.points)
    p.z = m_elevation;
  const OdResult res =
    setNurbsData(d.degree, d.rational, d.closed, d.periodic, d.points, d.knots, d.weights, d.pointTol, d.knotTol);
  if (res != eOk)
    throw OdError(res);
}

// Makes or releases the wall to suit the current wall type and returns whether the line carries
// one.
bool kvnDbContourLine::copyWallSpline()
{
  if (m_wallType == kWallNone) {
    releaseWall();
    return false;
  }
  // The offset may be negative when the second line lies lower, but a height needs a positive
  // value: -1.5 gives a wall 1.5 high. Zero takes the default distance for 2.0.
  const double height = m_doubleLineOffset == 0.0 ? kvnFieldEntityUnitTransform::getDefaultDistance(database(), 2.0)
                                                  : std::fabs(m_doubleLineOffset);
  makeWall(height, m_lineSide == kRight);
  kvnOCSplineNurbs d;
  if (d.read(this)) {
    // The wall stands on the lower of the two levels.
    const double z = m_doubleLineOffset > 1e-10 ? m_elevation : m_elevation + m_doubleLineOffset;
    // With elevation 100, an offset of 2 puts the wall at 100 and an offset of -1.5 puts it at
    // 98.5. The points changed are those of the local copy, so the line itself keeps its height.
    for (OdGePoint3d& p : d.points)
      p.z = z;
    giveWallSpline(d);
  }
  return true;
}

// The part shared by both setters, without the wall. They call applyWall afterwards, when the
// type, side, offset and elevation it depends on are already stored.
void kvnDbContourLine::applyParams(kvnLineSource source, ContourLineType lineType, ContourLineSide side,
                                   double elevation, double doubleLineOffset, WallType wallType)
{
  assertWriteEnabled();
  m_lineSource = source;
  setLineValues(lineType, side, wallType, doubleLineOffset);
  m_elevation = elevation;
  setType(type());
  // Has to follow the assignment of m_elevation, which is the height it gives to the control
  // points.
  setElevation();
}

// Gives the wall one common height; the other overload also takes a height per point. The wall
// type is passed by non-const reference but is not changed here.
void kvnDbContourLine::setParams(kvnLineSource source, ContourLineType type, ContourLineSide side, double elevation,
                                 double doubleLineOffset, WallType& wallType, double wallWidth, double wallHeight,
                                 double wallTopHeight)
{
  applyParams(source, type, side, elevation, doubleLineOffset, wallType);
  applyWall(wallWidth, wallHeight, wallTopHeight, m_wallType, m_lineSide == kRight);
}

void kvnDbContourLine::setParams(kvnLineSource source, ContourLineType type, ContourLineSide side, double elevation,
                                 double doubleLineOffset, WallType& wallType, const OdArray<double>& wallHeights,
                                 double wallWidth, double wallHeight, double wallTopHeight)
{
  applyParams(source, type, side, elevation, doubleLineOffset, wallType);
  applyWall(wallHeights, wallWidth, wallHeight, wallTopHeight, m_wallType, m_lineSide == kRight);
}

// Adds the elevation to the base's values, so that the table can convert, publish and file it like
// the rest.
kvnLineRecord kvnDbContourLine::record() const
{
  kvnLineRecord r = lineRecord();
  r.elevation = m_elevation;
  return r;
}

void kvnDbContourLine::take(const kvnLineRecord& r)
{
  // The line source is not filed: the record keeps the line's.
  takeLineRecord(r);
  m_elevation = r.elevation;
}

// Converts the elevation and the double line offset, the two rows declared as lengths. The
// spline's control points are not touched here.
void kvnDbContourLine::convertDistances(const kvnFieldEntityUnitTransform& units)
{
  kvnLineRecord r = record();
  kvnConvertParameterLengths(units, r, contourRows());
  take(r);
}

OdResult kvnDbContourLine::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  return kvnDbWallCarrier::subTransformBy(xform);
}

bool kvnDbContourLine::subWorldDraw(OdGiWorldDraw* draw) const
{
  kvnDbWallCarrier::subWorldDraw(draw);
  // The base's result is dropped: true tells the drawing system that no separate drawing per
  // viewport is needed.
  return true;
}

// ---- dictionary and copy

const QMap<QString, QVariant>& kvnDbContourLine::getParametersDictionary() const
{
  QMap<QString, QVariant>& map = freshParametersDictionary(QStringLiteral("ContourLine"));
  kvnPutParameters(map, record(), contourRows());
  wallLengthsToDictionary(map);
  return map;
}

void kvnDbContourLine::setParametersByDictionary(const QMap<QString, QVariant>& map)
{
  assertWriteEnabled();
  kvnLineRecord r = record();
  kvnTakeParameters(map, r, contourRows());
  // The older spelling wins when both are given.
  const auto it = map.find(QStringLiteral("Evalation"));
  // Runs after the table has taken its values, which is what lets this key override "Elevation".
  if (it != map.end())
    r.elevation = it->toDouble();
  take(r);
  if (map.contains(QStringLiteral("WallType"))) {
    OdArray<double> heights;
    // The wall expects a height per passing point, while a contour line has one offset for the
    // whole line. With four points and an offset of 1.5 the list is 1.5 four times. The offset
    // must be the new one, so this follows take().
    heights.resize(size_t(getNumBasicEditablePoints()), m_doubleLineOffset);
    wallFromDictionary(map, heights);
  }
  // Done even if the map holds no elevation, which brings the control points back to the stored
  // height.
  setElevation();
}

bool kvnDbContourLine::copyParametersFrom(OdDbEntity* entity)
{
  return copyCurveParameters<kvnDbContourLine>(entity,
                                               [this](const kvnDbContourLine& other) { m_elevation = other.m_elevation; });
}

// ---- filing

void kvnDbContourLine::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  // The marker shares its byte with the wall type of the older form, so its value must never be
  // used for a wall type.
  filer->wrInt8(kMarker);
  filer->wrInt32(kVersion);
  // The wall is the one row marked "elsewhere", so the callback need not ask which row it got.
  kvnWriteParameters(filer, record(), contourRows(), [this, filer](const Row&) { writeWallAndUnits(filer); });
}

OdResult kvnDbContourLine::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const OdResult base = kvnTerrainXSplineParent::dwgInFields(filer);
  if (base != eOk)
    return base;
  // Read aside: a record refused on the way leaves the line's own fields.
  kvnLineRecord read = record();
  const OdInt8 first = filer->rdInt8();
  int version = 0;
  // With the marker, a version follows and the full table is read. Without it, the byte already is
  // the wall type and the version stays 0, which the wall reader is then given.
  if (first == kMarker) {
    version = filer->rdInt32();
    if (filer->filerStatus() != eOk)
      return filer->filerStatus();
    if (version > kVersion || version < 0)
      return eInvalidFileVersion;
  } else
    read.wallType = first;
  WallAndUnitsRead wallRead;
  OdResult wallResult = eOk;
  // Keeps the wall's error for the check after the rows, as the callback itself returns nothing.
  const auto readWall = [&](const Row&) { wallResult = readWallAndUnits(filer, version, wallRead); };
  if (first == kMarker)
    kvnReadParameters(filer, version, read, contourRows(), readWall);
  else
    kvnReadParameters(filer, version, read, RowsAfterWallType(), readWall);
  if (wallResult != eOk)
    return wallResult;
  // The fields change from here on, after the checks above have passed.
  take(read);
  takeWallAndUnits(wallRead);
  return eOk;
}
