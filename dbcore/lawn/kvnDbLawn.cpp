/*
 * Holds a lawn's settings and the results of its last layout, derives the material quantities from
 * them, and reads and writes both. The layout delivers its figures through setLayoutResults and
 * fills the roll, label and segment lists; the quantity getters compute from those figures on each
 * call and cache nothing. Setters store a value and do not start a layout, so callers follow them
 * with invalidateResults and updateResults. Reading from a drawing accepts several record layouts
 * and then drops the filed results so that the lawn is laid out anew, except for undo. Lengths are
 * kept in the drawing's unit, and convertUnits brings them over when that unit changes or settings
 * come from a file in another one.
 */
#include "kvnDbLawn.h"
#include "kvnLawnNeighbours.h"

#include "kvnColorUtils.h"
#include "kvnFiledCounts.h"
#include "kvnReadOrKeep.h"

#include "IkvnAppSettings.h"
#include "IkvnDrawingUnits.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnProjectManager.h"
#include "IkvnConsole.h"
#include "kvnDbVersion.h"

#include "OdDbFiler.h"
#include "OdDbLinetypeTable.h"
#include "OdDbTextStyleTable.h"
#include "OdDbTextStyleTableRecord.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <algorithm>
#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbLawn, kvnDbPolyShapeBase, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbLawn"),
                       OD_T("kvnDbLawn"))

namespace {

using kvn::utils::color::aciColor;

// Least bytes of one filed label and one filed segment: a count guard only.
const OdUInt64 kLabelBytes = 16;
const OdUInt64 kSegmentBytes = 16;

// Whole packs for a quantity. The unit factors carry six digits (pounds
// per kilogram, per square foot): a quantity that fills its packs exactly
// up to them (200.0002 packs of infill in a foot drawing) takes no extra pack.
int ceilCount(double value, double pack)
{
  // A pack size of 0 means no packs, and avoids the division.
  if (pack == 0.0)
    return 0;
  // The tolerance grows with the number of packs. For 200.0002 packs it is about 0.002, so
  // 199.9982 is rounded up to 200; 200.01 packs become about 200.008 and give 201. Below one pack
  // it stays at 0.00001.
  const double packs = value / pack;
  return static_cast<int>(std::ceil(packs - 1e-5 * std::max(1.0, std::fabs(packs))));
}

} // namespace

kvnDbLawn::kvnDbLawn()
{
  // LoadFromSettings puts this colour back when the settings hold no hatch colour.
  setBackgroundColor(aciColor(2));
}

kvnDbLawn::~kvnDbLawn() = default;

// ---- accessors

#define KVN_LAWN_ACCESS(Type, Get, Set, member)                                                                       \
  Type kvnDbLawn::Get() const                                                                                         \
  {                                                                                                                   \
    assertReadEnabled();                                                                                              \
    return member;                                                                                                    \
  }                                                                                                                   \
  void kvnDbLawn::Set(Type value)                                                                                     \
  {                                                                                                                   \
    assertWriteEnabled();                                                                                             \
    member = value;                                                                                                   \
  }

// These setters check just that the lawn is open for write. Ranges are the business of
// ValidateInputData, and a value out of range stays in place until that is called.
KVN_LAWN_ACCESS(double, getWidth, setWidth, m_width)
KVN_LAWN_ACCESS(double, getLength, setLength, m_length)
KVN_LAWN_ACCESS(double, getAngle, setAngle, m_angle)
KVN_LAWN_ACCESS(double, getExtraLength, setExtraLength, m_extraLength)
KVN_LAWN_ACCESS(double, getTapeLengthPack, setTapeLengthPack, m_tapeLengthPack)
KVN_LAWN_ACCESS(double, getGlueWeightPack, setGlueWeightPack, m_glueWeightPack)
KVN_LAWN_ACCESS(double, getPGJTapeLengthPack, setPGJTapeLengthPack, m_pgjTapeLengthPack)
KVN_LAWN_ACCESS(double, getStapleDistance, setStapleDistance, m_stapleDistance)
KVN_LAWN_ACCESS(int, getStaplesPack, setStaplesPack, m_staplesPack)
KVN_LAWN_ACCESS(double, getSandDencity, setSandDencity, m_sandDencity)
KVN_LAWN_ACCESS(double, getSandPack, setSandPack, m_sandPack)
KVN_LAWN_ACCESS(int, getAlgId, setAlgId, m_algId)
KVN_LAWN_ACCESS(double, getMinLength, setMinLength, m_minLength)
KVN_LAWN_ACCESS(double, getDistanceBetweenRoll, setDistanceBetweenRoll, m_distanceBetweenRoll)
KVN_LAWN_ACCESS(int, getCountRollsInColumn, setCountRollsInColumn, m_countRollsInColumn)
KVN_LAWN_ACCESS(double, getTextSize, setTextSize, m_textSize)

#undef KVN_LAWN_ACCESS

OdString kvnDbLawn::getName() const { assertReadEnabled(); return m_name; }
void kvnDbLawn::setName(const OdString& name) { assertWriteEnabled(); m_name = name; }
double kvnDbLawn::getAntiWeedExtra() const { assertReadEnabled(); return m_antiWeedExtra; }
// The percentage is stored whole and cut towards zero: 7.9 becomes 7. The edging extra below works
// the same way.
void kvnDbLawn::setAntiWeedExtra(double value) { assertWriteEnabled(); m_antiWeedExtra = static_cast<OdInt32>(value); }
double kvnDbLawn::getEdgingExtra() const { assertReadEnabled(); return m_edgingExtra; }
void kvnDbLawn::setEdgingExtra(double value) { assertWriteEnabled(); m_edgingExtra = static_cast<OdInt32>(value); }
OdGePoint2d kvnDbLawn::getOffset() const { assertReadEnabled(); return m_offset; }
void kvnDbLawn::setOffset(const OdGePoint2d& value) { assertWriteEnabled(); m_offset = value; }
kvnDbLawn::Unit kvnDbLawn::getUnit() const { assertReadEnabled(); return static_cast<Unit>(m_unit); }
void kvnDbLawn::setUnit(Unit value) { assertWriteEnabled(); m_unit = value; }
kvnDbLawn::AreaUnit kvnDbLawn::getAreaUnit() const { assertReadEnabled(); return static_cast<AreaUnit>(m_areaUnit); }
void kvnDbLawn::setAreaUnit(AreaUnit value) { assertWriteEnabled(); m_areaUnit = value; }

bool kvnDbLawn::getAddInReport(int row) const
{
  assertReadEnabled();
  // A row outside the table reads as switched off, and setAddInReport ignores it, so callers may
  // pass any index.
  return row >= 0 && row < kReportRows && m_addInReport[row];
}

void kvnDbLawn::setAddInReport(int row, bool on)
{
  assertWriteEnabled();
  if (row >= 0 && row < kReportRows)
    m_addInReport[row] = on;
}

int kvnDbLawn::getCountRolls() const { assertReadEnabled(); return m_countRolls; }
double kvnDbLawn::getLawnArea() const { assertReadEnabled(); return m_lawnArea; }
double kvnDbLawn::getLawnPerimeter() const { assertReadEnabled(); return m_lawnPerimeter; }

// Takes over the figures of a finished layout, from which all quantities below are derived. The
// database is kept with them because a lawn that is in no drawing still needs a unit: unitDatabase
// and glueFactor read it.
void kvnDbLawn::setLayoutResults(OdInt32 countRolls, double piecesPerimeter, double lawnPerimeter, double lawnArea,
                                 OdDbDatabase* layoutDb)
{
  assertWriteEnabled();
  m_countRolls = countRolls;
  m_piecesPerimeter = piecesPerimeter;
  m_lawnPerimeter = lawnPerimeter;
  m_lawnArea = lawnArea;
  m_layoutDatabase = layoutDb;
}

const std::list<kvnDbLawn::Roll>& kvnDbLawn::rolls() const { assertReadEnabled(); return m_rolls; }
// On a lawn that is not const this overload is chosen, which asserts write access even if the
// caller just wants to read. Code that reads should go through a const lawn.
std::list<kvnDbLawn::Roll>& kvnDbLawn::rolls() { assertWriteEnabled(); return m_rolls; }
const OdArray<kvnDbLawn::Label>& kvnDbLawn::labels() const { assertReadEnabled(); return m_labels; }
OdArray<kvnDbLawn::Label>& kvnDbLawn::labels() { assertWriteEnabled(); return m_labels; }
const std::list<kvnDbLawn::Segment>& kvnDbLawn::rollSegments() const { assertReadEnabled(); return m_rollSegments; }
std::list<kvnDbLawn::Segment>& kvnDbLawn::rollSegments() { assertWriteEnabled(); return m_rollSegments; }
OdGePoint3d kvnDbLawn::reportPosition() const { assertReadEnabled(); return m_reportPosition; }
void kvnDbLawn::setReportPosition(const OdGePoint3d& point) { assertWriteEnabled(); m_reportPosition = point; }

// ---- derived quantities

double kvnDbLawn::getTapeLength() const
{
  assertReadEnabled();
  // Pieces that cover the lawn without overlap have a total perimeter of the outline plus twice
  // the seams, so half the sum is the outline plus the seams once. Two pieces of 2 by 5 side by
  // side make a lawn of 4 by 5: pieces 28, outline 18, tape (18 + 28) / 2 = 23, which is 18 + 5.
  return (m_lawnPerimeter + m_piecesPerimeter) * 0.5;
}

int kvnDbLawn::getTapePiece() const { return ceilCount(getTapeLength(), m_tapeLengthPack); }

double kvnDbLawn::getPGJTapeLength() const
{
  assertReadEnabled();
  // Half the difference leaves the seams alone, without the outline: in the example of
  // getTapeLength (28 - 18) / 2 = 5.
  return (m_piecesPerimeter - m_lawnPerimeter) * 0.5;
}

int kvnDbLawn::getPgjTapePiece() const { return ceilCount(getPGJTapeLength(), m_pgjTapeLengthPack); }

// Length of joint, in the layout drawing's unit, that one unit of glue weight covers. The metric
// factors are the same rate at different scales: 100 m / 4 and 100000 mm / 4000 both give 25.
// Without a layout database, or with a unit not listed, the length is taken as it is.
double kvnDbLawn::glueFactor() const
{
  assertReadEnabled();
  if (m_layoutDatabase.isNull())
    return 1.0;
  switch (kvnDrawingUnit(m_layoutDatabase.get()))
  {
  case OdDb::kUnitsInches: return 71.43185025285501;
  case OdDb::kUnitsFeet: return 5.952654943725071;
  case OdDb::kUnitsMillimeters: return 4000.0;
  case OdDb::kUnitsCentimeters: return 400.0;
  case OdDb::kUnitsMeters: return 4.0;
  case OdDb::kUnitsKilometers: return 0.004;
  case OdDb::kUnitsYards: return 1.984218163377593;
  default: return 1.0;
  }
}

double kvnDbLawn::getGlueWeight() const
{
  const double factor = glueFactor();
  return factor == 0.0 ? 0.0 : getTapeLength() / factor;
}

int kvnDbLawn::getGluePiece() const { return ceilCount(getGlueWeight(), m_glueWeightPack); }

int kvnDbLawn::getStaplePiece() const
{
  assertReadEnabled();
  // Just whole staple distances along the outline count, then packs are rounded up: an outline of
  // 100 with a distance of 0.3 gives 333 staples, and with 100 in a pack that is 4 packs. A
  // distance or pack of 0 gives 0.
  const double staples = m_stapleDistance == 0.0 ? 0.0 : std::floor(m_lawnPerimeter / m_stapleDistance);
  return m_staplesPack == 0 ? 0 : ceilCount(staples, m_staplesPack);
}

// The density is per area of the drawing's display base unit, so the area
// goes through fixArea as in the report table.
double kvnDbLawn::getSandWeight() const
{
  assertReadEnabled();
  return m_sandDencity * kvnFieldEntityUnitTransform::fixArea(unitDatabase(), m_lawnArea);
}

// The value is a whole number of packs in spite of its type, because ceilCount returns an int.
double kvnDbLawn::getSandPiece() const { return ceilCount(getSandWeight(), m_sandPack); }

double kvnDbLawn::getAntiWeedArea() const
{
  assertReadEnabled();
  // The extra is a percentage on top of the area: 5 on an area of 200 gives 210. The result is in
  // the drawing's unit; getFixedAntiWeedArea converts it for display.
  return (1.0 + m_antiWeedExtra / 100.0) * m_lawnArea;
}

double kvnDbLawn::getFixedAntiWeedArea() const
{
  return kvnFieldEntityUnitTransform::fixArea(unitDatabase(), getAntiWeedArea());
}

double kvnDbLawn::getEdgingLength() const
{
  assertReadEnabled();
  return (1.0 + m_edgingExtra / 100.0) * m_lawnPerimeter;
}

double kvnDbLawn::getFixEdgingLength() const
{
  return kvnFieldEntityUnitTransform::fixDistance(unitDatabase(), getEdgingLength(),
                                                  kvnFieldEntityUnitTransform::kDisplayMeters);
}

double kvnDbLawn::getFixedLawnArea() const
{
  assertReadEnabled();
  return kvnFieldEntityUnitTransform::fixArea(unitDatabase(), m_lawnArea);
}

double kvnDbLawn::getFixedLawnPerimeter() const
{
  assertReadEnabled();
  return kvnFieldEntityUnitTransform::fixDistance(unitDatabase(), m_lawnPerimeter,
                                                  kvnFieldEntityUnitTransform::kDisplayMeters);
}

OdDbDatabase* kvnDbLawn::unitDatabase() const
{
  // The lawn's own drawing decides the unit. The layout's database stands in for a lawn that is
  // not in a drawing, and the result can be null when neither is set.
  if (OdDbDatabase* db = database())
    return db;
  return m_layoutDatabase.get();
}

// ---- other members

void kvnDbLawn::setSourceEntity(OdSmartPtr<OdDbEntity> entity)
{
  assertWriteEnabled();
  OdArray<OdSmartPtr<OdDbEntity>> sources;
  // The base receives a source list with just this one entity, and new results are asked for at
  // once.
  sources.append(entity);
  entity.release();
  setSources(sources);
  updateResults();
}

void kvnDbLawn::resetUnits(OdDbDatabase* pDb)
{
  assertWriteEnabled();
  m_unitTransform.Reset(pDb);
}

void kvnDbLawn::subSetDatabaseDefaults(OdDbDatabase* pDb)
{
  kvnDbPolyShapeBase::subSetDatabaseDefaults(pDb);
  // A lawn made in a drawing starts in that drawing's unit.
  m_unitTransform.Reset(pDb);
  kvnLawnNeighbours::watch(pDb);
}

OdSmartPtr<kvnDbPolyShapeBase> kvnDbLawn::clone(OdDbDatabase* pDb) const
{
  return kvnDbPolyShapeBase::clone(pDb);
}

// Rescales the settings that carry a unit. The angle, the percentages and the counts have none,
// and the perimeters and the area of the last layout are not touched either; they come anew with
// the next layout. A new setting with a length or weight must be added here, or it keeps its old
// number when the unit changes.
void kvnDbLawn::convertUnits(const kvnFieldEntityUnitTransform& u)
{
  for (double* d : {&m_width, &m_length, &m_extraLength, &m_tapeLengthPack, &m_pgjTapeLengthPack, &m_stapleDistance,
                    &m_minLength, &m_distanceBetweenRoll, &m_textSize})
    *d = u.convertDistance(*d);
  m_offset.x = u.convertDistance(m_offset.x);
  m_offset.y = u.convertDistance(m_offset.y);
  m_glueWeightPack = u.convertWeight(m_glueWeightPack);
  m_sandPack = u.convertWeight(m_sandPack);
  m_sandDencity = u.convertAreaDensity(m_sandDencity);
}

// Moves the lawn and all that was drawn from its last layout, so the picture stays together until
// the queued layout replaces it. The base's result is kept and returned at the end; the steps
// between run whatever it was.
OdResult kvnDbLawn::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdResult res = kvnDbPolyShapeBase::subTransformBy(xform);
  // Labels keep their direction: they stay horizontal until the next layout.
  for (Label& label : m_labels)
  {
    label.position.transformBy(xform);
    label.normal.transformBy(xform);
  }
  for (Segment& segment : m_rollSegments)
  {
    segment.start.transformBy(xform);
    segment.end.transformBy(xform);
  }
  // The two tables are separate objects held by pointer, so each needs write access of its own
  // before it is moved.
  for (OdSmartPtr<OdDbTable>* table : {&m_rollsTable, &m_reportTable})
    if (!table->isNull())
    {
      if (!(*table)->isWriteEnabled())
        (*table)->upgradeOpen();
      (*table)->transformBy(xform);
    }
  // The settings are converted before the command is queued, so the coming layout works with sizes
  // in the new unit.
  if (m_unitTransform.ODAUnitChanged(database()))
    convertUnits(m_unitTransform);
  // The lawn is open for write here: the new layout is queued, never run now.
  if (objectId().isValid())
    if (IkvnConsole* console = getConsole())
    {
      IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
      const QString reference = app ? app->objectReference(objectId()) : QString();
      console->executeCommand(QStringLiteral("lawnupdate ") + reference, false, database(), 0, false);
    }
  return res;
}

// Brings the settings into ranges the layout can work with. The order matters: the roll length is
// corrected first, since the limits of the extra length and of the minimum cut are taken from it.
void kvnDbLawn::ValidateInputData()
{
  assertWriteEnabled();
  const OdDb::UnitsValue u = kvnDrawingUnit(database());
  kvnFieldEntityUnitTransform::ValidateDistance(u, m_width, 0.1, 100);
  kvnFieldEntityUnitTransform::ValidateDistance(u, m_length, 0.1, 100);
  kvnFieldEntityUnitTransform::ValidateDistance(u, m_tapeLengthPack, 0.1, 100);
  kvnFieldEntityUnitTransform::ValidateDistance(u, m_pgjTapeLengthPack, 0.1, 100);
  kvnFieldEntityUnitTransform::ValidateDistance(u, m_stapleDistance, 0.01, 100);
  kvnFieldEntityUnitTransform::ValidateDistance(u, m_textSize, 0.1, 10);
  if (m_staplesPack < 10)
    m_staplesPack = 10;
  // The roll number is divided by the row count, and a cut is the roll
  // length less twice the extra length: both must leave room to work.
  if (m_countRollsInColumn < 1)
    m_countRollsInColumn = 1;
  // Written as a negated comparison so that NaN is caught as well: NaN >= 0.0 is false, and the
  // value becomes 0. The same form is used for the minimum length.
  if (!(m_extraLength >= 0.0))
    m_extraLength = 0.0;
  if (m_extraLength >= m_length * 0.5)
    m_extraLength = std::nextafter(m_length * 0.5, 0.0);
  if (!(m_minLength >= 0.0))
    m_minLength = 0.0;
  if (m_minLength > m_length)
    m_minLength = m_length;
}

// ---- text style

OdString kvnDbLawn::getTextStyle()
{
  assertReadEnabled();
  if (m_textStyle.isEmpty() && database())
  {
    OdDbTextStyleTablePtr table = database()->getTextStyleTableId().openObject(OdDb::kForRead);
    if (!table.isNull())
    {
      OdDbSymbolTableIteratorPtr it = table->newIterator();
      if (!it->done())
      {
        const OdString first = it->getRecord()->getName();
        // setTextStyle asserts write access, while this getter may be called on a lawn opened just
        // for read.
        if (!isWriteEnabled())
          upgradeOpen();
        setTextStyle(first);
      }
    }
  }
  return m_textStyle;
}

// Stores the name and loads the label styles that belong to it. The same name returns early, so
// label sizes are not worked out again by setting it twice.
void kvnDbLawn::setTextStyle(const OdString& name)
{
  assertWriteEnabled();
  if (name == m_textStyle)
    return;
  m_textStyle = name;
  loadLabelStyles(name);
}

void kvnDbLawn::loadLabelStyles(const OdString& name)
{
  OdDbDatabase* db = database();
  // Without a drawing there is no table to look in; the name set by the caller stands and the
  // label styles stay as they were.
  if (!db)
    return;
  OdDbTextStyleTablePtr table = db->getTextStyleTableId().openObject(OdDb::kForRead);
  if (table.isNull())
    return;
  // The style of that name; none when the drawing has no such style.
  m_textStyleId = OdDbObjectId();
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
  {
    OdDbTextStyleTableRecordPtr rec = OdDbTextStyleTableRecord::cast(it->getRecord());
    if (rec.isNull() || rec->getName() != name)
      continue;
    m_textStyleId = it->getRecordId();
    OdGiTextStyle style;
    style.setFileName(rec->fileName());
    style.setBigFontFileName(rec->bigFontFileName());
    style.setXScale(rec->xScale());
    style.setObliquingAngle(rec->obliquingAngle());
    style.setVertical(rec->isVertical());
    style.setBackward(rec->isBackwards());
    style.setUpsideDown(rec->isUpsideDown());
    style.setStyleName(rec->getName());
    style.setTextSize(rec->textSize());
    m_labelStyle = style;
    m_smallLabelStyle = style;
    // A text style height of 0 means that no height is fixed, so the labels are sized from the
    // roll: a width of 4 gives 0.8 for the normal and 0.4 for the small ones. With a fixed height
    // both use that height.
    if (rec->textSize() <= 0.0)
    {
      m_labelStyle.setTextSize(m_width / 5.0);
      m_smallLabelStyle.setTextSize(m_width / 10.0);
    }
    return;
  }
}

// The lawn follows a style by its name, so the id is turned into one here. An id that opens no
// record changes nothing.
void kvnDbLawn::setTextStyleId(const OdDbObjectId& id)
{
  OdDbSymbolTableRecordPtr rec = id.openObject(OdDb::kForRead);
  if (!rec.isNull())
    setTextStyle(rec->getName());
}

OdDbObjectId kvnDbLawn::getTextStyleId() const
{
  assertReadEnabled();
  OdDbDatabase* db = database();
  if (!db)
    return OdDbObjectId();
  OdDbTextStyleTablePtr table = db->getTextStyleTableId().openObject(OdDb::kForRead);
  // Looked up by name on each call. If the name is empty or no longer in the table, the drawing's
  // current text style is used instead.
  if (!table.isNull() && !m_textStyle.isEmpty() && table->has(m_textStyle))
    return table->getAt(m_textStyle);
  return db->getTEXTSTYLE();
}

// ---- filing

void kvnDbLawn::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnDbPolyShapeBase::dwgOutFields(filer);
  filer->wrInt64(_Version);
  filer->wrString(m_name);
  filer->wrDouble(m_width);
  filer->wrDouble(m_length);
  filer->wrDouble(m_angle);
  filer->wrDouble(m_extraLength);
  filer->wrDouble(m_tapeLengthPack);
  filer->wrDouble(m_glueWeightPack);
  filer->wrDouble(m_pgjTapeLengthPack);
  filer->wrDouble(m_stapleDistance);
  filer->wrInt32(m_staplesPack);
  filer->wrInt32(m_antiWeedExtra);
  filer->wrDouble(m_sandDencity);
  filer->wrDouble(m_sandPack);
  filer->wrInt32(m_edgingExtra);
  filer->wrInt32(m_algId);
  filer->wrDouble(m_minLength);
  filer->wrInt32(m_countRolls);
  filer->wrDouble(m_piecesPerimeter);
  filer->wrDouble(m_lawnPerimeter);
  filer->wrDouble(m_lawnArea);
  filer->wrPoint2d(m_offset);
  filer->wrDouble(m_distanceBetweenRoll);
  filer->wrInt32(m_countRollsInColumn);
  filer->wrString(m_textStyle);
  filer->wrInt32(m_unit);
  filer->wrInt32(m_areaUnit);
  // The number of flags is filed ahead of them, so that a reader with a different number of rows
  // can still find the end of the list.
  filer->wrInt16(kReportRows);
  for (bool on : m_addInReport)
    filer->wrBool(on);
  IkvnConsole* console = getConsole();
  // When results are left out, the counts are still written, as 0. The record keeps its shape, and
  // the readers get empty lists.
  const bool skip = console && console->saveWithoutResults();
  filer->wrInt64(skip ? 0 : static_cast<OdInt64>(m_labels.size()));
  if (!skip)
    for (const Label& l : m_labels)
    {
      filer->wrString(l.text);
      filer->wrPoint3d(l.position);
      filer->wrVector3d(l.direction);
      filer->wrVector3d(l.normal);
      // Widened through the unsigned type, so the upper half stays 0: a flag of -1 is filed as
      // 4294967295, and readLabels masks it back to -1.
      filer->wrInt64(static_cast<OdInt64>(static_cast<OdUInt32>(l.flag)));
      filer->wrInt32(l.alignment);
    }
  filer->wrInt64(skip ? 0 : static_cast<OdInt64>(m_rollSegments.size()));
  if (!skip)
    for (const Segment& s : m_rollSegments)
    {
      filer->wrPoint3d(s.start);
      filer->wrPoint3d(s.end);
      s.color.dwgOut(filer);
      filer->wrInt32(s.linetype);
    }
  // The text size, the unit transform and the report position stand behind the lists because the
  // readers expect them there, starting with VER6 and VER7.
  filer->wrDouble(m_textSize);
  m_unitTransform.dwgOutFields(filer);
  filer->wrPoint3d(m_reportPosition);
}

// Reads the part of the record that is laid out alike from VER4 on, from the name to the report
// flags. Both readFiled and the reader for drawings without the stamp use it, so a change here
// affects both formats.
void kvnDbLawn::readRecord(OdDbDwgFiler* filer, OdInt64 v)
{
  m_name = filer->rdString();
  m_width = filer->rdDouble();
  m_length = filer->rdDouble();
  m_angle = filer->rdDouble();
  m_extraLength = filer->rdDouble();
  m_tapeLengthPack = filer->rdDouble();
  m_glueWeightPack = filer->rdDouble();
  m_pgjTapeLengthPack = filer->rdDouble();
  m_stapleDistance = filer->rdDouble();
  m_staplesPack = filer->rdInt32();
  m_antiWeedExtra = filer->rdInt32();
  m_sandDencity = filer->rdDouble();
  m_sandPack = filer->rdDouble();
  m_edgingExtra = filer->rdInt32();
  // These records hold no algorithm, so nothing may be read here; the fields get fixed values
  // instead.
  if (v < VER5)
  {
    m_algId = 0;
    m_minLength = 0.1;
  }
  else
  {
    m_algId = filer->rdInt32();
    m_minLength = filer->rdDouble();
  }
  m_countRolls = filer->rdInt32();
  m_piecesPerimeter = filer->rdDouble();
  m_lawnPerimeter = filer->rdDouble();
  m_lawnArea = filer->rdDouble();
  m_offset = filer->rdPoint2d();
  m_distanceBetweenRoll = filer->rdDouble();
  m_countRollsInColumn = filer->rdInt32();
  m_textStyle = filer->rdString();
  m_unit = filer->rdInt32();
  m_areaUnit = filer->rdInt32();
  // Older records have no flags, and the lawn keeps the ones it has.
  if (v >= VER8)
  {
    const OdInt16 n = filer->rdInt16();
    // The method returns nothing, so a bad count leaves it by exception.
    if (n < 0 || !kvnFiledCountFits(filer, n, 1))
      throw OdError(eInvalidInput, OD_T("a lawn record holds a damaged report flag count"));
    // All filed flags are read, even those beyond the table, since the next field starts after
    // them: of 10 flags the first 8 are kept and 2 are read and dropped.
    for (OdInt16 i = 0; i < n; ++i)
    {
      const bool on = filer->rdBool();
      if (i < kReportRows)
        m_addInReport[i] = on;
    }
  }
}

OdResult kvnDbLawn::readLabels(OdDbDwgFiler* filer, OdInt64 v)
{
  const OdInt64 n = filer->rdInt64();
  // The count comes from the file, so it is compared with what the filer can hold before memory is
  // reserved for it.
  if (!kvnFiledCountFits(filer, n, kLabelBytes))
    return eInvalidInput;
  // Collected in a local array and assigned at the end, so a read that breaks off leaves the
  // lawn's former labels in place.
  OdArray<Label> labels;
  labels.reserve(static_cast<unsigned>(n));
  for (OdInt64 i = 0; i < n; ++i)
  {
    Label l;
    l.text = filer->rdString();
    l.position = filer->rdPoint3d();
    l.direction = filer->rdVector3d();
    l.normal = filer->rdVector3d();
    l.flag = static_cast<OdInt32>(static_cast<OdUInt32>(filer->rdInt64() & 0xFFFFFFFF));
    // VER1 filed a number where later layouts have alignment bits: -1 or less becomes 33, 0 or
    // more becomes 1, and a value between, such as -0.5, becomes 17.
    if (v == VER1)
    {
      const double d = filer->rdDouble();
      l.alignment = d <= -1.0 ? 33 : (d >= 0.0 ? 1 : 17);
    }
    else if (v == 0x210318)
      l.alignment = 0;
    else
      l.alignment = filer->rdInt32();
    labels.append(l);
  }
  m_labels = labels;
  return eOk;
}

OdResult kvnDbLawn::readSegments(OdDbDwgFiler* filer)
{
  const OdInt64 n = filer->rdInt64();
  if (!kvnFiledCountFits(filer, n, kSegmentBytes))
    return eInvalidInput;
  // As with the labels, the lawn's list is exchanged once all segments have been read.
  std::list<Segment> segments;
  for (OdInt64 i = 0; i < n; ++i)
  {
    Segment s;
    s.start = filer->rdPoint3d();
    s.end = filer->rdPoint3d();
    s.color.dwgIn(filer);
    s.linetype = filer->rdInt32();
    segments.push_back(s);
  }
  m_rollSegments.swap(segments);
  return eOk;
}

OdResult kvnDbLawn::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  // The lambda must read from the filer it is handed and not from the outer one.
  return kvnReadOrKeep(this, filer, [this](OdDbDwgFiler* f) { return readFiled(f); });
}

OdResult kvnDbLawn::readFiled(OdDbDwgFiler* filer)
{
  // The two formats differ in order: here the base's fields come first, there the lawn's do. The
  // choice has to be made before anything is read.
  if (kvnUseFrozenReader(filer))
    return dwgInFields_20211018_1111(filer);
  const OdResult base = kvnDbPolyShapeBase::dwgInFields(filer);
  // Only the lawn's own empty style name is resolved; the reader adds
  // nothing to the drawing.
  if (base != eOk)
    return base;
  const OdInt64 v = filer->rdInt64();
  // A record from a later version may hold fields unknown to this reader, so it is refused before
  // they are read.
  if (v > _Version)
    return eInvalidFileVersion;
  if (v >= VER4)
  {
    readRecord(filer, v);
    OdResult res = readLabels(filer, v);
    // Segments are read just after a good label list. After a failure the filer no longer stands
    // at the segment count.
    if (res == eOk)
      res = readSegments(filer);
    if (res != eOk)
      return res;
  }
  if (v >= VER6)
  {
    // Each later version added its fields at the end, so the checks go up in the order of the
    // versions.
    m_textSize = filer->rdDouble();
    if (!m_unitTransform.dwgInFields(filer))
      return eInvalidInput;
    if (v >= VER7)
      m_reportPosition = filer->rdPoint3d();
  }
  // Laid out anew from the lawn's own record, in the drawing's unit: never
  // from the defaults it had before the record was read. An undo record
  // brings its layout back: laid out now, it would follow sources the step
  // has not restored yet.
  if (filer->filerType() != OdDb::kUndoFiler)
  {
    // Read with its drawing: laid out once the objects filed after it are
    // read too, so that its sheet and tables keep off them.
    OdDbDatabase* db = database();
    const OdDbObjectId id = objectId();
    // The callback keeps the id, not this pointer, because the object may be closed by the time it
    // runs. It opens the lawn again for write and does nothing if the id no longer gives one.
    if (db && db->isDatabaseLoading() && id.isValid())
      db->runWhenRead([id]() {
        OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
        if (kvnDbLawn* lawn = kvnDbLawn::cast(object.get()).get())
          lawn->invalidateResults(false);
      });
    else
      invalidateResults(false);
  }
  // Called for its effect: a record with an empty style name gets the drawing's first style here.
  getTextStyle();
  return eOk;
}

// Drawings without the format stamp: the lawn's fields before the base's.
OdResult kvnDbLawn::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  const OdInt64 v = filer->rdInt64();
  if (v > _Version)
    return eInvalidFileVersion;
  // Layouts before VER4 have a different field order and a reader of their own.
  if (v < VER4)
    return dwgInFields1_3(filer, v);
  readRecord(filer, v);
  OdResult res = readLabels(filer, v);
  if (res == eOk)
    res = readSegments(filer);
  if (res != eOk)
    return res;
  bool filedUnits = false;
  if (v >= VER6)
  {
    m_textSize = filer->rdDouble();
    if (!m_unitTransform.dwgInFields(filer))
      return eInvalidInput;
    filedUnits = true;
    if (v >= VER7)
      m_reportPosition = filer->rdPoint3d();
  }
  if (!filedUnits)
    m_unitTransform.Reset(database() ? database() : filer->database());
  const OdResult base = kvnDbPolyShapeBase::dwgInFields(filer);
  // Dropped just after the base has been read, since it comes last in this format.
  if (base == eOk)
    invalidateResults(false);
  getTextStyle();
  return base;
}

OdResult kvnDbLawn::dwgInFields1_3(OdDbDwgFiler* filer, OdInt64 v)
{
  // The layouts build on each other: a VER2 record is a VER1 record with the pack data behind it,
  // and VER3 adds the segments. So the blocks run one after another and do not exclude each other.
  if (v >= VER1)
  {
    m_angle = filer->rdDouble();
    m_width = filer->rdDouble();
    m_length = filer->rdDouble();
    m_extraLength = filer->rdDouble();
    m_offset = filer->rdPoint2d();
    m_textStyle = filer->rdString();
    m_unit = filer->rdInt32();
    const OdResult res = readLabels(filer, v);
    if (res != eOk)
      return res;
    // Two filed numbers that the lawn does not keep. They have to be read all the same, or the
    // fields after them would be taken from the wrong place. The VER2 block has one more of this
    // kind.
    filer->rdDouble();
    filer->rdDouble();
    if (v < VER3)
      removeVerticalTexts();
  }
  if (v >= VER2)
  {
    m_tapeLengthPack = filer->rdDouble();
    m_glueWeightPack = filer->rdDouble();
    m_pgjTapeLengthPack = filer->rdDouble();
    filer->rdDouble();
    // The lawn's outline length is not among these fields; it is known again after the next
    // layout.
    m_countRolls = filer->rdInt32();
    m_piecesPerimeter = filer->rdDouble();
    m_lawnArea = filer->rdDouble();
    m_areaUnit = filer->rdInt32();
    m_distanceBetweenRoll = filer->rdDouble();
    m_countRollsInColumn = filer->rdInt32();
  }
  if (v >= VER3)
  {
    const OdResult res = readSegments(filer);
    if (res != eOk)
      return res;
    // A version between VER3 and VER4 has no known layout, so it is refused.
    if (v > VER3)
      return eInvalidFileVersion;
  }
  // These layouts hold no unit transform.
  m_unitTransform.Reset(database() ? database() : filer->database());
  const OdResult base = kvnDbPolyShapeBase::dwgInFields(filer);
  // Laid out anew, as by the newer layouts' readers: results filed with the
  // base would be written as valid and come back invalid.
  if (base == eOk)
    invalidateResults(false);
  getTextStyle();
  return base;
}

void kvnDbLawn::removeVerticalTexts()
{
  assertWriteEnabled();
  // Goes from the end to the start, because removing an entry moves up just those behind it, which
  // have been dealt with already.
  for (int i = static_cast<int>(m_labels.size()) - 1; i >= 0; --i)
  {
    OdGeVector3d d = m_labels[i].direction;
    // A zero direction can't be normalized. Its y is 0, so such a label is kept.
    if (d.length() > 0.0)
      d.normalize();
    // After normalizing, y is the sine of the text's angle: (1, 1) gives about 0.707 and is
    // removed, (-1, 0) gives 0 and stays.
    if (std::fabs(d.y) > 0.001)
      m_labels.removeAt(static_cast<unsigned>(i));
  }
}

// ---- settings file

namespace {

// Paired by position with settingsDoubles. An entry moved in just one of the two lists would load
// a value into the wrong member without an error.
const char* const kDoubleKeys[kvnDbLawn::kSettingsDoubles] = {"/rollsWidth", "/rollsLength", "/direction", "/extraLength",
                                     "/tapeLengthPack", "/pgjTapeLengthPack", "/staplesDistance", "/minLength",
                                     "/rowDistance", "/offset_x", "/offset_y", "/glueWeightPack",
                                     "/sandDensity", "/sandPack", "/textSize"};
// Paired by position with the ints arrays in LoadFromSettings and SaveToSettings.
const char* const kIntKeys[] = {"/staplesPack", "/antiWeedExtra", "/EdgingExtra", "/algId"};

QString lawnKey(const char* key) { return QStringLiteral("kvnDbLawn") + QLatin1String(key); }

// A stored value that is no number leaves the member as it is.
void readDouble(QSettings& settings, const char* key, double& member)
{
  const QVariant value = settings.value(lawnKey(key));
  // An absent key also leaves the member alone, unlike in readInt, so the sizes keep the values
  // they had before loading.
  if (!value.isValid())
    return;
  bool ok = false;
  const double d = value.toDouble(&ok);
  if (ok)
    member = d;
}

// Absent keys give 0 (or false); values that are no number keep the member.
void readInt(QSettings& settings, const char* key, OdInt32& member)
{
  const QVariant value = settings.value(lawnKey(key));
  if (!value.isValid())
  {
    // A pack of 0 staples that arises this way is raised to 10 by ValidateInputData, and
    // getStaplePiece gives 0 for it until then.
    member = 0;
    return;
  }
  bool ok = false;
  const int i = value.toInt(&ok);
  if (ok)
    member = i;
}

} // namespace

// The double members in the order of their settings keys.
std::array<double*, kvnDbLawn::kSettingsDoubles> kvnDbLawn::settingsDoubles()
{
  // The pointers lead into this object and are good just as long as it lives. Callers loop over
  // them, so a new double setting needs an entry here, a key in kDoubleKeys and a larger
  // kSettingsDoubles.
  return {&m_width, &m_length, &m_angle, &m_extraLength, &m_tapeLengthPack, &m_pgjTapeLengthPack,
          &m_stapleDistance, &m_minLength, &m_distanceBetweenRoll, &m_offset.x, &m_offset.y,
          &m_glueWeightPack, &m_sandDencity, &m_sandPack, &m_textSize};
}

void kvnDbLawn::LoadFromIniFile(OdDbDatabase* db)
{
  // Without the settings service nothing is loaded and the lawn keeps its values.
  if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
    LoadFromSettings(app->settings(), db);
}

void kvnDbLawn::SaveToIniFile(OdDbDatabase* db) const
{
  if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
    SaveToSettings(app->settings(), db);
}

void kvnDbLawn::LoadFromSettings(QSettings& settings, OdDbDatabase* db)
{
  // The stored numbers are first put in the members as they are, in the unit they were saved in,
  // and then converted together. A length read after convertUnits would stay in the stored unit.
  assertWriteEnabled();
  const std::array<double*, kSettingsDoubles> doubles = settingsDoubles();
  for (size_t i = 0; i < doubles.size(); ++i)
    readDouble(settings, kDoubleKeys[i], *doubles[i]);
  OdInt32* ints[] = {&m_staplesPack, &m_antiWeedExtra, &m_edgingExtra, &m_algId};
  for (size_t i = 0; i < sizeof(kIntKeys) / sizeof(kIntKeys[0]); ++i)
    readInt(settings, kIntKeys[i], *ints[i]);
  // The keys count from 1: row 0 is kept under showInReport_1. An absent key switches the row off.
  for (int row = 0; row < kReportRows; ++row)
    m_addInReport[row] = settings.value(lawnKey("/showInReport_") + QString::number(row + 1), false).toBool();
  // The constructor's values are metric, so a file without the key counts
  // as one written in metres.
  bool ok = false;
  int stored = settings.value(lawnKey("/DisplaysUnit"), int(OdDb::kUnitsMeters)).toInt(&ok);
  if (!ok)
    stored = OdDb::kUnitsMeters;
  kvnFieldEntityUnitTransform units;
  units.initConvertFromStored(db, stored);
  convertUnits(units);
  // Then the hatch of every area shape; a file without a hatch colour keeps
  // the lawn's own.
  const OdCmColor lawnColor = backgroundColor();
  kvnDbPolyShapeBase::LoadFromSettings(settings, db);
  if (!settings.contains(QStringLiteral("kvnPolyShapeBase/hatchBgColor")))
    setBackgroundColor(lawnColor);
}

void kvnDbLawn::SaveToSettings(QSettings& settings, OdDbDatabase* db) const
{
  assertReadEnabled();
  // settingsDoubles gives writable pointers and so is not const; here the values are just read
  // through them.
  const std::array<double*, kSettingsDoubles> doubles = const_cast<kvnDbLawn*>(this)->settingsDoubles();
  for (size_t i = 0; i < doubles.size(); ++i)
    settings.setValue(lawnKey(kDoubleKeys[i]), *doubles[i]);
  const OdInt32 ints[] = {m_staplesPack, m_antiWeedExtra, m_edgingExtra, m_algId};
  for (size_t i = 0; i < sizeof(kIntKeys) / sizeof(kIntKeys[0]); ++i)
    settings.setValue(lawnKey(kIntKeys[i]), int(ints[i]));
  for (int row = 0; row < kReportRows; ++row)
    settings.setValue(lawnKey("/showInReport_") + QString::number(row + 1), m_addInReport[row]);
  // The values are saved in the drawing's unit without conversion, so this key has to go with
  // them: LoadFromSettings needs it to bring them into another drawing's unit.
  settings.setValue(lawnKey("/DisplaysUnit"), int(kvnDrawingUnit(db)));
  kvnDbPolyShapeBase::SaveToSettings(settings, db);
}

// ---- linetypes

void kvnDbLawn::ensureLoadLinetypes()
{
  assertWriteEnabled();
  if (m_segmentLinetypes.size() == 2)
    return;
  m_segmentLinetypes.clear();
  m_segmentLinetypes.resize(2);
  OdDbDatabase* db = database();
  if (!db)
    return;
  const QString folder = kvnTemplatesFolder();
  const OdString file = OdString((folder + QStringLiteral("/acadiso.lin")).toStdWString().c_str());
  const OdChar* names[] = {OD_T("Continuous"), OD_T("DASHED")};
  // The continuous type has to come first, since the dashed one falls back on slot 0.
  for (unsigned i = 0; i < 2; ++i)
  {
    try
    {
      OdDbLinetypeTablePtr table = db->getLinetypeTableId().openObject(OdDb::kForRead);
      if (table.isNull())
        return;
      // Loaded from the file just when the drawing has no linetype of that name, so one already
      // defined there is used as it is.
      if (!table->has(names[i]))
        db->loadLineTypeFile(names[i], file);
      // Asked again after loading, because the file may lack the type; dashed segments are then
      // drawn with the continuous one.
      if (table->has(names[i]))
        m_segmentLinetypes[i] = table->getAt(names[i]);
      else if (i == 1)
        m_segmentLinetypes[1] = m_segmentLinetypes[0];
    }
    catch (const OdError& e)
    {
      // A failure is printed and not passed on, so missing linetypes do not stop the caller, and
      // the loop goes on to the next name.
      if (i == 1)
        m_segmentLinetypes[1] = m_segmentLinetypes[0];
      if (IkvnConsole* console = getConsole())
        console->printLine(OdString(OD_T("Fail to load : ")) + e.description(), 0);
    }
    catch (...)
    {
      if (i == 1)
        m_segmentLinetypes[1] = m_segmentLinetypes[0];
      if (IkvnConsole* console = getConsole())
        console->printLine(OD_T("Fail to load linetype"), 0);
    }
  }
}

// Works out how a label is to be drawn, without changing it. False means that its direction is not
// horizontal; the outputs then hold the normalized direction and the filed alignment.
bool kvnDbLawn::drawnLabel(const Label& label, OdGeVector3d& direction, OdInt32& alignment)
{
  direction = label.direction;
  if (direction.length() > 0.0)
    direction.normalize();
  alignment = label.alignment;
  if (std::fabs(direction.y) > 0.001)
    return false;
  if (direction.x < 0.0)
  {
    direction = -direction;
    // Text running to the left is turned to run right, so both halves of the alignment are
    // mirrored to keep it in the same place: 32 less the upper bits, 2 less the lower ones. So 1
    // becomes 33, 33 becomes 1, and the centred 17 stays 17.
    alignment = (32 - (alignment & 0xF0)) | (2 - (alignment & 0x0F));
  }
  return true;
}
