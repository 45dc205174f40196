/*
 * Implements the common dimension entity and the linear, angular, arc length, diametric, radial
 * and ordinate kinds on top of it. The base class handles transforms, grips, extents and common
 * filing, and asks the kind for its measurement, its ordered defining points and the table of its
 * own fields. The measurement is computed from the points when asked for and is not kept.
 * Dimension variables are the style's values with the dimension's own overrides laid over them. In
 * DXF the common section is read first and passes the definition point, oblique angle and type
 * bits to the kind, whose own section follows.
 */
#include "OdDbDimension.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleOverrides.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDwgFields.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"
#include "OdDbLineWeightUtils.h"
#include "OdDbObjectIterator.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <cmath>
#include <initializer_list>

ODRX_DEFINE_MEMBERS_EX(OdDbDimension, OdDbEntity, EMPTY_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("DIMENSION"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbAlignedDimension, OdDbDimension, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("DIMENSION"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbRotatedDimension, OdDbAlignedDimension, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("DIMENSION"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDb3PointAngularDimension, OdDbDimension, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("DIMENSION"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDb2LineAngularDimension, OdDbDimension, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("DIMENSION"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbArcDimension, OdDbDimension, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("ARC_DIMENSION"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbDiametricDimension, OdDbDimension, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("DIMENSION"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbRadialDimension, OdDbDimension, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("DIMENSION"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbRadialDimensionLarge, OdDbDimension, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("LARGE_RADIAL_DIMENSION"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbOrdinateDimension, OdDbDimension, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("DIMENSION"), ODDB_ANNO_APP)

namespace
{
const double kPi = 3.141592653589793;
const double kTwoPi = 6.283185307179586;
// 2: the kept items of a file; 3: and whether the block is shared.
const OdInt16 kDimVersion = 3;
// The kinds' own sections are still of their first version.
const OdInt16 kDimKindVersion = 1;
// The variable with this code has its own functions for reading, writing and removing an override.
// Code that handles overrides by number has to branch on it, as the bool overloads and
// removeOverride do.
const int kTalnCode = 392;

// ---- overrides by value kind ------------------------------------------------

OdResBufPtr overrideOf(const OdDbDimension* pDim, int code)
{
  return oddbGetDimStyleOverride(pDim, code);
}

// These overloads change value only when an override is found, so the caller passes in the style's
// value and keeps it otherwise. The variable's C++ type picks the overload; a variable of a new
// type needs one here and one of writeOverride.
void readOverride(const OdDbDimension* pDim, int code, double& value)
{
  if (OdResBufPtr p = overrideOf(pDim, code))
    value = p->getDouble();
}
void readOverride(const OdDbDimension* pDim, int code, OdInt16& value)
{
  if (OdResBufPtr p = overrideOf(pDim, code))
    value = p->getInt16();
}
void readOverride(const OdDbDimension* pDim, int code, OdUInt16& value)
{
  // Overrides hold signed 16-bit integers. A value of 40000 is written as -25536, and this cast
  // brings 40000 back.
  if (OdResBufPtr p = overrideOf(pDim, code))
    value = static_cast<OdUInt16>(p->getInt16());
}
void readOverride(const OdDbDimension* pDim, int code, OdUInt8& value)
{
  if (OdResBufPtr p = overrideOf(pDim, code))
    value = static_cast<OdUInt8>(p->getInt16());
}
void readOverride(const OdDbDimension* pDim, int code, bool& value)
{
  if (code == kTalnCode)
  {
    bool taln = false;
    if (oddbGetDimTalnOverride(pDim, taln))
      value = taln;
    return;
  }
  if (OdResBufPtr p = overrideOf(pDim, code))
    value = p->getInt16() != 0;
}
void readOverride(const OdDbDimension* pDim, int code, OdString& value)
{
  if (OdResBufPtr p = overrideOf(pDim, code))
    value = p->getString();
}
void readOverride(const OdDbDimension* pDim, int code, OdDbObjectId& value)
{
  if (OdResBufPtr p = overrideOf(pDim, code))
  {
    const OdDbHandle h = p->getHandle();
    OdDbDatabase* pDb = pDim->database();
    // The override holds a handle that only a database can turn into an id. A null handle, or a
    // dimension outside a database, gives a null id and not the style's value.
    value = (pDb && !h.isNull()) ? pDb->getOdDbObjectId(h, false) : OdDbObjectId();
  }
}
void readOverride(const OdDbDimension* pDim, int code, OdCmColor& value)
{
  if (OdResBufPtr p = overrideOf(pDim, code))
  {
    // Only the colour index travels through an override, here and in writeOverride.
    OdCmColor c;
    c.setColorIndex(p->getInt16());
    value = c;
  }
}
void readOverride(const OdDbDimension* pDim, int code, OdDb::LineWeight& value)
{
  // An override that is no lineweight leaves the style's.
  if (OdResBufPtr p = overrideOf(pDim, code))
    if (oddbIsValidLineWeight(p->getInt16()))
      value = static_cast<OdDb::LineWeight>(p->getInt16());
}

// An override whose value item is not of the variable's kind (a list
// written elsewhere) leaves the style's value.
template <class T> void readOverrideOrKeep(const OdDbDimension* pDim, int code, T& value)
{
  // The value is read into a copy, so an OdError thrown halfway cannot leave the caller's value
  // changed. Other exceptions pass through.
  T read = value;
  try
  {
    readOverride(pDim, code, read);
  }
  catch (const OdError&)
  {
    return;
  }
  value = read;
}

void writeOverride(OdDbDimension* pDim, int code, double value)
{
  oddbSetDimStyleOverrideDouble(pDim, code, value);
}
void writeOverride(OdDbDimension* pDim, int code, OdInt16 value)
{
  oddbSetDimStyleOverrideInt16(pDim, code, value);
}
void writeOverride(OdDbDimension* pDim, int code, OdUInt16 value)
{
  oddbSetDimStyleOverrideInt16(pDim, code, static_cast<OdInt16>(value));
}
void writeOverride(OdDbDimension* pDim, int code, OdUInt8 value)
{
  oddbSetDimStyleOverrideInt16(pDim, code, static_cast<OdInt16>(value));
}
void writeOverride(OdDbDimension* pDim, int code, bool value)
{
  if (code == kTalnCode)
    oddbSetDimTalnOverride(pDim, value);
  else
    oddbSetDimStyleOverrideInt16(pDim, code, value ? 1 : 0);
}
void writeOverride(OdDbDimension* pDim, int code, const OdString& value)
{
  oddbSetDimStyleOverrideString(pDim, code, value);
}
void writeOverride(OdDbDimension* pDim, int code, const OdDbObjectId& value)
{
  oddbSetDimStyleOverrideObjectId(pDim, code, value);
}
void writeOverride(OdDbDimension* pDim, int code, const OdCmColor& value)
{
  oddbSetDimStyleOverrideInt16(pDim, code, value.colorIndex());
}
void writeOverride(OdDbDimension* pDim, int code, OdDb::LineWeight value)
{
  oddbSetDimStyleOverrideInt16(pDim, code, static_cast<OdInt16>(value));
}

void removeOverride(OdDbDimension* pDim, int code)
{
  if (code == kTalnCode)
    oddbRemoveDimTalnOverride(pDim);
  else
    oddbRemoveDimStyleOverride(pDim, code);
}

// ---- geometry -----------------------------------------------------------------

// Counter-clockwise sweep from a to b in [0, 2pi).
double sweep(double a, double b)
{
  // fmod keeps the sign of its first argument, so a negative result needs one more turn. From
  // 3pi/2 to pi/2 the difference is -pi, which becomes pi. Equal angles give 0, not a full turn.
  double s = std::fmod(b - a, kTwoPi);
  if (s < 0.0)
    s += kTwoPi;
  return s;
}

OdString tableRecordName(const OdDbObjectId& id)
{
  // A null id is written as an empty name, which findRecord turns back into a null id on reading.
  return id.isNull() ? OdString() : OdDbSymbolTable::recordName(id);
}

// The id of a named record of a table; eKeyNotFound for a name that is not there.
OdResult findRecord(OdDbDatabase* pDb, const OdDbObjectId& tableId, const OdString& name, OdDbObjectId& id)
{
  // The id is cleared first, so an empty name succeeds with a null id and a failed search does not
  // leave the old one behind.
  id.setNull();
  if (name.isEmpty())
    return eOk;
  if (!pDb || tableId.isNull())
    return eKeyNotFound;
  OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(tableId.openObject());
  if (pTable.isNull())
    return eKeyNotFound;
  id = pTable->getAt(name);
  return id.isNull() ? eKeyNotFound : eOk;
}
} // namespace

// ============================================================================
// OdDbDimension

OdDbDimension::OdDbDimension() = default;

ODDB_GET_SET_REF(OdDbDimension, OdDbObjectId, dimensionStyle, setDimensionStyle, m_style)

void OdDbDimension::subSetDatabaseDefaults(OdDbDatabase* pDb)
{
  // A style chosen earlier is kept; the database's current style only fills an empty reference.
  if (m_style.isNull() && pDb)
    m_style = pDb->getDIMSTYLE();
}
ODDB_GET_SET_REF(OdDbDimension, OdDbObjectId, dimBlockId, setDimBlockId, m_block)
ODDB_GET_SET_REF(OdDbDimension, OdGePoint3d, dimBlockPosition, setDimBlockPosition, m_blockPosition)
ODDB_GET(OdDbDimension, OdGePoint3d, textPosition, m_textPosition)
void OdDbDimension::setTextPosition(const OdGePoint3d& position)
{
  // Placing the text also ends the default placement. From then on the position counts in the
  // extents and DXF output marks it as the user's.
  assertWriteEnabled();
  m_textPosition = position;
  m_defaultTextPosition = false;
}
ODDB_GET(OdDbDimension, bool, isUsingDefaultTextPosition, m_defaultTextPosition)
void OdDbDimension::useDefaultTextPosition()
{
  assertWriteEnabled();
  m_defaultTextPosition = true;
}
void OdDbDimension::useSetTextPosition()
{
  // Fixes the text at the position already stored, without changing that position.
  assertWriteEnabled();
  m_defaultTextPosition = false;
}
ODDB_GET_SET(OdDbDimension, double, textRotation, setTextRotation, m_textRotation)
ODDB_GET_SET_REF(OdDbDimension, OdString, dimensionText, setDimensionText, m_text)
ODDB_GET_SET(OdDbDimension, OdInt16, textAttachment, setTextAttachment, m_attachment)
OdDb::LineSpacingStyle OdDbDimension::textLineSpacingStyle() const
{
  assertReadEnabled();
  return static_cast<OdDb::LineSpacingStyle>(m_lineSpacingStyle);
}
void OdDbDimension::setTextLineSpacingStyle(OdDb::LineSpacingStyle style)
{
  assertWriteEnabled();
  m_lineSpacingStyle = static_cast<OdInt16>(style);
}
ODDB_GET_SET(OdDbDimension, double, textLineSpacingFactor, setTextLineSpacingFactor, m_lineSpacingFactor)
double OdDbDimension::measurement() const
{
  // Read access is checked once here; computeMeasurement is the part a kind overrides, and
  // dxfOutFields calls it directly.
  assertReadEnabled();
  return computeMeasurement();
}
OdResult OdDbDimension::measurement(double& value) const
{
  value = measurement();
  return eOk;
}
ODDB_GET(OdDbDimension, OdGeVector3d, normal, m_normal)
OdResult OdDbDimension::setNormal(const OdGeVector3d& normal)
{
  // The stored normal has unit length, so (0, 0, 5) becomes (0, 0, 1). The aligned measurement
  // multiplies by it to find heights and would be wrong with any other length. A zero vector is
  // refused before the object is touched.
  if (normal.isZeroLength())
    return eInvalidInput;
  assertWriteEnabled();
  m_normal = normal.normal();
  return eOk;
}
ODDB_GET_SET(OdDbDimension, double, elevation, setElevation, m_elevation)
ODDB_GET_SET(OdDbDimension, double, horizontalRotation, setHorizontalRotation, m_horizontalRotation)

OdResult OdDbDimension::recomputeDimBlock(bool /*forceUpdate*/)
{
  // This marks the graphics as modified and leaves the block's entities alone; the argument has no
  // effect here.
  assertWriteEnabled();
  recordGraphicsModified(true);
  return eOk;
}

double OdDbDimension::computeMeasurement() const
{
  return 0.0;
}
OdInt16 OdDbDimension::dimensionType() const
{
  // dxfOutFields joins this value with the bits 32 and 128, so an override has to leave those two
  // clear.
  return 0;
}
void OdDbDimension::definingPoints(OdGePoint3dArray& points) const
{
  // An override of this and of setDefiningPoints must use the same points in the same order.
  // Transforms and grip moves take the array from one, change its entries and give it to the
  // other.
  points.clear();
}
void OdDbDimension::setDefiningPoints(const OdGePoint3dArray&)
{
}
bool OdDbDimension::needsUniformScaling() const
{
  // A kind that returns true makes subTransformBy refuse a matrix that is not a uniformly scaled
  // orthogonal one.
  return false;
}
void OdDbDimension::transformKind(const OdGeMatrix3d&, const OdGeVector3d&)
{
}

OdGeVector3d OdDbDimension::planeXAxis() const
{
  // Angles in this class are measured from this axis. It depends on the normal, so an angle has to
  // be worked out again when the normal changes.
  OdGeVector3d x = OdGeVector3d::kXAxis;
  return x.transformBy(OdGeMatrix3d::planeToWorld(m_normal));
}

double OdDbDimension::planeAngle(const OdGeVector3d& direction) const
{
  // The direction is first projected into the plane, and one along the normal gives 0. With the
  // normal on Z, (0, 2, 5) projects to (0, 2, 0) and gives pi/2.
  const OdGeVector3d d = direction.orthoProject(m_normal);
  if (d.isZeroLength())
    return 0.0;
  return planeXAxis().angleTo(d, m_normal);
}

// ---- dimension variables -------------------------------------------------------

OdDbDimVarValues OdDbDimension::styleDimVars() const
{
  assertReadEnabled();
  // The style comes first, then the database's own variables, then the built-in English set, so a
  // dimension without style or database still has values.
  if (!m_style.isNull())
  {
    OdDbDimStyleTableRecordPtr pStyle = OdDbDimStyleTableRecord::cast(m_style.openObject());
    if (!pStyle.isNull())
      return pStyle->dimVars();
  }
  if (OdDbDatabase* pDb = database())
    return pDb->dimVars();
  return OdDbDimVarValues(OdDb::kEnglish);
}

// Defines the getter and setter for one variable. The setter stores an override even when the
// value equals the style's, so a later change of the style no longer reaches that variable.
// setDimstyleData, in contrast, drops such overrides.
#define ODDB_DIMVAR_DIMENSION_DEFINE(UPPER, lower, Cap, CType, Kind, code, defE, defM)             \
  CType OdDbDimension::dim##lower() const                                                          \
  {                                                                                                \
    CType value = styleDimVars().lower;                                                            \
    readOverrideOrKeep(this, code, value);                                                         \
    return value;                                                                                  \
  }                                                                                                \
  void OdDbDimension::setDim##lower(const CType& value)                                            \
  {                                                                                                \
    assertWriteEnabled();                                                                          \
    writeOverride(this, code, value);                                                              \
  }
ODDB_DIMVAR_LIST(ODDB_DIMVAR_DIMENSION_DEFINE)
#undef ODDB_DIMVAR_DIMENSION_DEFINE

OdDbDimVarValues OdDbDimension::effectiveDimVars() const
{
  // The style is opened once for the whole set, while calling the single getters would open it
  // again for each variable.
  OdDbDimVarValues values = styleDimVars();
#define ODDB_DIMVAR_APPLY(UPPER, lower, Cap, CType, Kind, code, defE, defM) \
  readOverrideOrKeep(this, code, values.lower);
  ODDB_DIMVAR_LIST(ODDB_DIMVAR_APPLY)
#undef ODDB_DIMVAR_APPLY
  return values;
}

void OdDbDimension::setDimstyleData(const OdDbDimStyleTableRecord* pRecord)
{
  if (!pRecord)
    throw OdError(eNullObjectPointer);
  assertWriteEnabled();
  // The style's values are taken before the loop below, which compares each wanted value with
  // them. Afterwards only the differences are overrides: with 2.5 in the style, a wanted 2.5
  // removes the override and a wanted 5 writes one. Passing the dimension's own style record
  // therefore clears them.
  const OdDbDimVarValues style = styleDimVars();
  const OdDbDimVarValues& wanted = pRecord->dimVars();
#define ODDB_DIMVAR_SET(UPPER, lower, Cap, CType, Kind, code, defE, defM)                          \
  if (wanted.lower == style.lower)                                                                 \
    removeOverride(this, code);                                                                    \
  else                                                                                             \
    writeOverride(this, code, wanted.lower);
  ODDB_DIMVAR_LIST(ODDB_DIMVAR_SET)
#undef ODDB_DIMVAR_SET
}

void OdDbDimension::getDimstyleData(OdDbDimStyleTableRecord* pRecord) const
{
  if (!pRecord)
    throw OdError(eNullObjectPointer);
  // The record gets the merged values, so it no longer shows which of them came from overrides.
  pRecord->setDimVars(effectiveDimVars());
}

void OdDbDimension::removeAllOverrides()
{
  assertWriteEnabled();
  // An empty list clears the general overrides. The variable with its own functions has to be
  // removed by a separate call, as in removeOverride.
  oddbSetDimStyleOverrides(this, OdDbDimStyleOverrideArray());
  oddbRemoveDimTalnOverride(this);
}

// ---- filing ----------------------------------------------------------------------

template <class Self, class Io>
void OdDbDimension::fileFields(Self& self, const Io& io)
{
  // Reading and writing share this list, so its order is the layout of the record: moving or
  // inserting a member makes existing records unreadable. The line spacing style is filed outside
  // the list because its value is checked when read.
  io(self.m_style, self.m_block, self.m_blockPosition, self.m_textPosition, self.m_defaultTextPosition,
     self.m_textRotation, self.m_text, self.m_normal, self.m_elevation, self.m_horizontalRotation,
     self.m_lineSpacingFactor, self.m_attachment);
}

OdResult OdDbDimension::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 version = 0;
  if (!OdDbAnnoFiling::readVersion(pFiler, kDimVersion, OD_T("OdDbDimension"), version))
    return pFiler->filerStatus();
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  m_lineSpacingStyle =
      OdInt16(odDbCheckedEnum(pFiler->rdInt16(), OdDb::kAtLeast, OdDb::kExactly, L"the line spacing style"));
  // A record of version 1 has no kept items, so those held from before the read must not survive
  // it.
  m_otherItems.clear();
  if (version >= 2)
    m_otherItems.dwgIn(pFiler);
  // The flag is read only when the record has one. For versions 1 and 2 the && stops before
  // rdBool, which leaves the filer at the right place and the block unshared.
  m_blockShared = version >= 3 && pFiler->rdBool();
  return pFiler->filerStatus();
}

void OdDbDimension::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  // A dimension without a file's items or shared block keeps the record it had before them.
  const OdInt16 version = m_blockShared ? kDimVersion : m_otherItems.empty() ? OdInt16(1) : OdInt16(2);
  // A shared block gives version 3, kept items alone give 2, and neither gives 1. A record of
  // version 3 holds the kept items even when there are none, because the reader expects them from
  // version 2 on.
  pFiler->wrInt16(version);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
  pFiler->wrInt16(m_lineSpacingStyle);
  if (version >= 2)
    m_otherItems.dwgOut(pFiler);
  if (version >= 3)
    pFiler->wrBool(m_blockShared);
}

namespace
{
// Bits of the type (group 70): the block is this dimension's own; the text
// is where the user put it.
const OdInt16 kDxfOwnBlock = 32;
const OdInt16 kDxfUserText = 128;
} // namespace

// The common data as DXF lays it out, the kind's definition point among it.
void OdDbDimension::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbDimension"));
  pFiler->wrString(2, tableRecordName(m_block));
  // The kind's definition point is written here, in the common section. OdDbDimKindFields::dxfOut
  // leaves group 10 out for that reason.
  pFiler->wrPoint3d(10, dxfDefinitionPoint());
  pFiler->wrPoint3d(11, m_textPosition);
  pFiler->wrPoint3d(12, m_blockPosition);
  // The block bit is set when the block is not shared, and the text bit when the text is not at
  // its default place. A kind whose type is 1, with its own block and placed text, gives 1 | 32 |
  // 128 = 161.
  pFiler->wrInt16(70, static_cast<OdInt16>(dimensionType() | (m_blockShared ? 0 : kDxfOwnBlock) |
                                           (m_defaultTextPosition ? 0 : kDxfUserText)));
  pFiler->wrInt16(71, m_attachment);
  pFiler->wrInt16(72, m_lineSpacingStyle);
  pFiler->wrDouble(41, m_lineSpacingFactor);
  // Written for other readers of the file; dxfInFields drops it, since the value follows from the
  // points.
  pFiler->wrDouble(42, computeMeasurement());
  pFiler->wrString(1, m_text);
  pFiler->wrAngle(53, m_textRotation);
  pFiler->wrAngle(51, m_horizontalRotation);
  pFiler->wrDouble(38, m_elevation);
  pFiler->wrVector3d(210, m_normal);
  pFiler->wrString(3, tableRecordName(m_style));
  // The kept items come last but still before the next subclass marker, so reading the file again
  // finds them in this section.
  m_otherItems.dxfOut(pFiler);
}

OdResult OdDbDimension::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  if (!pFiler->atSubclassData(OD_T("AcDbDimension")))
    return eBadSubclassMarker;
  // The filer's database is preferred, because the dimension may not belong to one yet while it is
  // being read. The block and style names are looked up in it.
  OdDbDatabase* pDb = pFiler->database() ? pFiler->database() : database();
  // The references, the normal and the kept items are gathered in locals and stored after the
  // loop. An unknown block or style name thus returns with the old ones still in place.
  OdDbObjectId block = m_block, style = m_style;
  OdGeVector3d normal = m_normal;
  OdGePoint3d definitionPoint;
  double oblique = 0.0;
  bool hasDefinitionPoint = false, hasOblique = false;
  // Without a group 70 in the data, the kind is given the dimension's present type instead of zero
  // bits.
  OdInt16 flags = dimensionType();
  bool shared = m_blockShared;
  OdDbKeptDxfItems others;
  while (!pFiler->atEOF())
  {
    const int code = pFiler->nextItem();
    if (code == 100)
    {
      // The marker belongs to the kind's section. Pushed back, it is still there for the kind's
      // own atSubclassData check.
      pFiler->pushBackItem();
      break;
    }
    switch (code)
    {
    case 2:
      res = findRecord(pDb, pDb ? pDb->getBlockTableId() : OdDbObjectId(), pFiler->rdString(), block);
      if (res != eOk)
        return res;
      break;
    case 3:
      res = findRecord(pDb, pDb ? pDb->getDimStyleTableId() : OdDbObjectId(), pFiler->rdString(), style);
      if (res != eOk)
        return res;
      break;
    case 10:
      pFiler->rdPoint3d(definitionPoint);
      hasDefinitionPoint = true;
      break;
    case 11: pFiler->rdPoint3d(m_textPosition); break;
    case 12: pFiler->rdPoint3d(m_blockPosition); break;
    case 70:
      flags = pFiler->rdInt16();
      // Both bits have the opposite sense of the members: 161 means placed text and an own block,
      // while 1 means default text and a shared block.
      m_defaultTextPosition = (flags & kDxfUserText) == 0;
      shared = (flags & kDxfOwnBlock) == 0;
      break;
    case 71: m_attachment = pFiler->rdInt16(); break;
    case 72:
      m_lineSpacingStyle =
          OdInt16(odDbCheckedEnum(pFiler->rdInt16(), OdDb::kAtLeast, OdDb::kExactly, L"the line spacing style"));
      break;
    case 41: m_lineSpacingFactor = pFiler->rdDouble(); break;
    case 42: pFiler->rdDouble(); break;  // computed
    case 1: m_text = pFiler->rdString(); break;
    case 52:
      // The oblique angle is accepted in the common section too and handed to the kind at the end.
      // The kind's section is read later, so a group 52 there replaces it.
      oblique = pFiler->rdAngle();
      hasOblique = true;
      break;
    case 53: m_textRotation = pFiler->rdAngle(); break;
    case 51: m_horizontalRotation = pFiler->rdAngle(); break;
    case 38: m_elevation = pFiler->rdDouble(); break;
    case 210: pFiler->rdVector3d(normal); break;
    // Groups that are not understood are kept and written out again by dxfOutFields.
    default: others.keep(pFiler); break;
    }
  }
  // Checked before the members below are set, as a zero vector has no unit normal.
  if (normal.isZeroLength())
    return eInvalidInput;
  // Files of R11 name no style: the drawing's current one.
  if (style.isNull() && pDb)
    style = pDb->getDIMSTYLE();
  m_otherItems = others;
  m_blockShared = shared;
  m_block = block;
  m_style = style;
  m_normal = normal.normal();
  // A null pointer tells the kind that the group was missing, and its field then keeps its value.
  // The call comes after the normal is stored, so a kind can already rely on the new plane.
  setDxfCommonData(hasDefinitionPoint ? &definitionPoint : nullptr, hasOblique ? &oblique : nullptr, flags);
  return eOk;
}

OdGePoint3d OdDbDimension::dxfDefinitionPoint() const
{
  return OdGePoint3d::kOrigin;
}

void OdDbDimension::setDxfCommonData(const OdGePoint3d*, const double*, OdInt16)
{
}

// ---- geometry ----------------------------------------------------------------------

OdResult OdDbDimension::subTransformBy(const OdGeMatrix3d& xform)
{
  // Both refusals come before the first change, so a failed transform leaves the dimension as it
  // was.
  if (needsUniformScaling() && !xform.isUniScaledOrtho())
    return eCannotScaleNonUniformly;
  OdGeVector3d normal = m_normal;
  normal.transformBy(xform);
  if (normal.isZeroLength())
    return eCannotScaleNonUniformly;
  assertWriteEnabled();
  OdGePoint3dArray points;
  definingPoints(points);
  for (OdUInt32 i = 0; i < points.size(); ++i)
    points[i].transformBy(xform);
  setDefiningPoints(points);
  m_textPosition.transformBy(xform);
  m_blockPosition.transformBy(xform);
  // The old normal is saved because a kind's angles were measured in the old plane. The new normal
  // is set before transformKind, where planeAngle measures in the new plane.
  const OdGeVector3d oldNormal = m_normal;
  m_normal = normal.normal();
  transformKind(xform, oldNormal);
  return eOk;
}

OdResult OdDbDimension::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  OdGePoint3dArray points;
  definingPoints(points);
  // A default text position does not count, and the extents then come from the defining points
  // alone.
  if (!m_defaultTextPosition)
    points.append(m_textPosition);
  return OdDbAnnoGeom::extentsOf(points, extents);
}

OdResult OdDbDimension::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(m_block.openObject());
  if (pBlock.isNull())
    return eNotApplicable;
  // The block's entities are copied, not moved, and shifted by the block position: with the
  // position at (10, 0, 0), a point at (1, 2, 0) lands on (11, 2, 0). An entity that cannot be
  // copied is left out, and the result is still eOk.
  const OdGeMatrix3d toPlace = OdGeMatrix3d::translation(m_blockPosition.asVector());
  for (OdDbObjectIteratorPtr pIt = pBlock->newIterator(); !pIt->done(); pIt->step())
  {
    OdDbEntityPtr pEnt = pIt->entity();
    if (pEnt.isNull())
      continue;
    OdDbEntityPtr pCopy;
    if (pEnt->getTransformedCopy(toPlace, pCopy) == eOk && !pCopy.isNull())
      entitySet.append(OdRxObjectPtr(pCopy.get()));
  }
  return eOk;
}

OdResult OdDbDimension::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  OdGePoint3dArray points;
  definingPoints(points);
  gripPoints.append(points);
  // The text grip follows the defining points, so its index equals their number: 3 for an aligned
  // dimension. subMoveGripPointsAt depends on this order.
  gripPoints.append(m_textPosition);
  return eOk;
}

OdResult OdDbDimension::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  OdGePoint3dArray points;
  definingPoints(points);
  const int n = static_cast<int>(points.size());
  for (OdUInt32 i = 0; i < indices.size(); ++i)
  {
    const int k = indices[i];
    // Indices below n move a defining point and index n moves the text, which also ends its
    // default placement. Other indices are ignored, and an index given twice moves its point
    // twice.
    if (k >= 0 && k < n)
      points[k] += offset;
    else if (k == n)
    {
      m_textPosition += offset;
      m_defaultTextPosition = false;
    }
  }
  // The points go back in one call after the loop, so the kind's setter sees the complete set.
  setDefiningPoints(points);
  return eOk;
}

// ============================================================================
// Kinds: accessors, measurement, points and filing.

#define ODDB_DIM_POINT(Class, Getter, Setter, member) ODDB_GET_SET_REF(Class, OdGePoint3d, Getter, Setter, member)
#define ODDB_DIM_VALUE(Class, Type, Getter, Setter, member) ODDB_GET_SET(Class, Type, Getter, Setter, member)

namespace
{
// A kind's defining points, in their order.
void pointsOut(OdGePoint3dArray& points, std::initializer_list<const OdGePoint3d*> members)
{
  points.clear();
  for (const OdGePoint3d* p : members)
    points.append(*p);
}
void pointsIn(const OdGePoint3dArray& points, std::initializer_list<OdGePoint3d*> members)
{
  // The array must hold at least one entry for each member, in the order pointsOut used; the size
  // is not checked here.
  unsigned int i = 0;
  for (OdGePoint3d* p : members)
    *p = points[i++];
}
}

// A kind's defining points, listed once for both directions.
#define ODDB_DIM_KIND_POINTS(Class, ...)                                                           \
  void Class::definingPoints(OdGePoint3dArray& points) const                                       \
  {                                                                                                \
    pointsOut(points, {__VA_ARGS__});                                                              \
  }                                                                                                \
  void Class::setDefiningPoints(const OdGePoint3dArray& points)                                    \
  {                                                                                                \
    pointsIn(points, {__VA_ARGS__});                                                               \
  }

// The own fields of a dimension kind, listed once by the kind's kindFields():
// in the order the file holds them, each with its DXF group code, and the
// order of those codes in DXF data. A file record starts with the kind's
// version; an angle is a double that DXF data gives as an angle; a flag is a
// bool in the file and 0 or 1 in DXF data.
struct OdDbDimKindFields
{
  // One field of a kind, held as a pointer into the dimension itself. A table of fields is
  // therefore valid only while that dimension, or a local it points to, still exists.
  struct Field
  {
    enum Kind
    {
      kPoint,
      kDouble,
      kAngle,
      kInt16,
      kFlag,
      kTypeBit  // a flag DXF keeps as a bit of the common type (group 70)
    };
    // The type of the pointer picks the kind of field, so a table entry cannot name a kind that
    // does not fit its member. Angles and type bits share the types double and bool with other
    // kinds and need the named functions below.
    Field(int c, const OdGePoint3d* p) : code(c), kind(kPoint), at(p) {}
    Field(int c, const double* p) : code(c), kind(kDouble), at(p) {}
    Field(int c, const OdInt16* p) : code(c), kind(kInt16), at(p) {}
    Field(int c, const bool* p) : code(c), kind(kFlag), at(p) {}
    static Field angle(int c, const double* p)
    {
      Field f(c, p);
      f.kind = kAngle;
      return f;
    }
    static Field typeBit(int c, OdInt16 bit, const bool* p)
    {
      Field f(c, p);
      f.kind = kTypeBit;
      f.bit = bit;
      return f;
    }
    // The kind's members are writable while it is being read.
    template <class T> T& member() const { return *const_cast<T*>(static_cast<const T*>(at)); }

    int code;
    Kind kind;
    // The type is lost here, so member<T>() must be called with the type that belongs to kind.
    const void* at;
    // Used for kTypeBit alone; it is the mask tested in the common type.
    OdInt16 bit = 0;
  };

  const OdChar* className;  // named by a refused version
  const OdChar* marker;     // the DXF subclass marker
  // This order is the layout of the DWG record. Changing it, or adding a field, needs a new
  // version number.
  std::vector<Field> fields;
  // Each code listed here must also be in fields, as dxfOut uses the result of withCode without a
  // null test.
  std::vector<int> dxfOrder;

  OdResult dwgIn(OdDbDwgFiler* pFiler) const
  {
    if (!OdDbAnnoFiling::readVersion(pFiler, kDimKindVersion, className))
      return pFiler->filerStatus();
    // Angles are filed as plain doubles and type bits as bools, so the DWG record holds the
    // complete state of the kind without help from the common data.
    for (const Field& f : fields)
      switch (f.kind)
      {
      case Field::kPoint: f.member<OdGePoint3d>() = pFiler->rdPoint3d(); break;
      case Field::kDouble:
      case Field::kAngle: f.member<double>() = pFiler->rdDouble(); break;
      case Field::kInt16: f.member<OdInt16>() = pFiler->rdInt16(); break;
      case Field::kFlag:
      case Field::kTypeBit: f.member<bool>() = pFiler->rdBool(); break;
      }
    return pFiler->filerStatus();
  }
  void dwgOut(OdDbDwgFiler* pFiler) const
  {
    pFiler->wrInt16(kDimKindVersion);
    for (const Field& f : fields)
      switch (f.kind)
      {
      case Field::kPoint: pFiler->wrPoint3d(f.member<OdGePoint3d>()); break;
      case Field::kDouble:
      case Field::kAngle: pFiler->wrDouble(f.member<double>()); break;
      case Field::kInt16: pFiler->wrInt16(f.member<OdInt16>()); break;
      case Field::kFlag:
      case Field::kTypeBit: pFiler->wrBool(f.member<bool>()); break;
      }
  }
  const Field* withCode(int code) const
  {
    // The first field with the code wins, so a code may stand for only one field of a table. The
    // pointer returned is into this table and does not outlive it.
    for (const Field& f : fields)
      if (f.code == code)
        return &f;
    return nullptr;
  }
  // The kind's section; the definition point and the type bits are in the
  // common data.
  void dxfOut(OdDbDxfFiler* pFiler) const
  {
    pFiler->wrSubclassMarker(marker);
    for (int code : dxfOrder)
    {
      const Field& f = *withCode(code);
      switch (f.kind)
      {
      case Field::kPoint:
        // An aligned dimension with the order 10, 13, 14, 52 thus writes only 13, 14 and 52 in its
        // own section.
        if (code != 10)
          pFiler->wrPoint3d(code, f.member<OdGePoint3d>());
        break;
      case Field::kDouble: pFiler->wrDouble(code, f.member<double>()); break;
      case Field::kAngle: pFiler->wrAngle(code, f.member<double>()); break;
      case Field::kInt16: pFiler->wrInt16(code, f.member<OdInt16>()); break;
      case Field::kFlag: pFiler->wrInt16(code, f.member<bool>() ? 1 : 0); break;
      case Field::kTypeBit: break;
      }
    }
  }
  // After the subclass marker: the kind's items up to the next subclass;
  // items of other programs this one does not keep are passed over.
  OdResult dxfIn(OdDbDxfFiler* pFiler) const
  {
    while (!pFiler->atEOF())
    {
      const int code = pFiler->nextItem();
      if (code == 100)
      {
        // The next subclass marker goes back to the filer, which lets a kind with a second
        // section, such as the rotated one, find it.
        pFiler->pushBackItem();
        return eOk;
      }
      const Field* f = withCode(code);
      if (!f)
        continue;
      switch (f->kind)
      {
      case Field::kPoint: pFiler->rdPoint3d(f->member<OdGePoint3d>()); break;
      case Field::kDouble: f->member<double>() = pFiler->rdDouble(); break;
      case Field::kAngle: f->member<double>() = pFiler->rdAngle(); break;
      case Field::kInt16: f->member<OdInt16>() = pFiler->rdInt16(); break;
      case Field::kFlag:
      case Field::kTypeBit: f->member<bool>() = pFiler->rdInt16() != 0; break;
      }
    }
    return eOk;
  }
  OdGePoint3d definitionPoint() const
  {
    const Field* f = withCode(10);
    return f ? f->member<OdGePoint3d>() : OdGePoint3d::kOrigin;
  }
  void setCommonData(const OdGePoint3d* pDefinitionPoint, const double* pOblique, OdInt16 typeFlags) const
  {
    // The type bits are always taken from typeFlags, while the point and the angle change only
    // when their pointers are set. For an ordinate field with bit 64, flags of 96 (32 + 64) give
    // true and flags of 32 give false.
    for (const Field& f : fields)
    {
      if (f.kind == Field::kTypeBit)
        f.member<bool>() = (typeFlags & f.bit) != 0;
      else if (f.code == 10 && f.kind == Field::kPoint && pDefinitionPoint)
        f.member<OdGePoint3d>() = *pDefinitionPoint;
      else if (f.code == 52 && f.kind == Field::kAngle && pOblique)
        f.member<double>() = *pOblique;
    }
  }
};

using DimField = OdDbDimKindFields::Field;

// The filing members of a kind whose own fields its kindFields() lists
// (all but dxfOutFields, which ODDB_DIM_KIND_FILING adds).
#define ODDB_DIM_KIND_FILING_BUT_DXF_OUT(Class)                                                    \
  OdResult Class::dwgInFields(OdDbDwgFiler* pFiler)                                                \
  {                                                                                                \
    const OdResult res = OdDbDimension::dwgInFields(pFiler);                                       \
    return res != eOk ? res : kindFields().dwgIn(pFiler);                                          \
  }                                                                                                \
  void Class::dwgOutFields(OdDbDwgFiler* pFiler) const                                             \
  {                                                                                                \
    OdDbDimension::dwgOutFields(pFiler);                                                           \
    kindFields().dwgOut(pFiler);                                                                   \
  }                                                                                                \
  OdResult Class::dxfInFields(OdDbDxfFiler* pFiler)                                                \
  {                                                                                                \
    const OdResult res = OdDbDimension::dxfInFields(pFiler);                                       \
    if (res != eOk)                                                                                \
      return res;                                                                                  \
    const OdDbDimKindFields kind = kindFields();                                                   \
    return pFiler->atSubclassData(kind.marker) ? kind.dxfIn(pFiler) : eBadSubclassMarker;          \
  }                                                                                                \
  OdGePoint3d Class::dxfDefinitionPoint() const                                                    \
  {                                                                                                \
    return kindFields().definitionPoint();                                                         \
  }                                                                                                \
  void Class::setDxfCommonData(const OdGePoint3d* pDefinitionPoint, const double* pOblique,        \
                               OdInt16 typeFlags)                                                  \
  {                                                                                                \
    kindFields().setCommonData(pDefinitionPoint, pOblique, typeFlags);                             \
  }
// For kinds whose DXF section is just their table. The common data must be written first, because
// dxfInFields reads the sections in that order.
#define ODDB_DIM_KIND_FILING(Class)                                                                \
  ODDB_DIM_KIND_FILING_BUT_DXF_OUT(Class)                                                          \
  void Class::dxfOutFields(OdDbDxfFiler* pFiler) const                                             \
  {                                                                                                \
    OdDbDimension::dxfOutFields(pFiler);                                                           \
    kindFields().dxfOut(pFiler);                                                                   \
  }

// ---- aligned ------------------------------------------------------------------

OdDbAlignedDimension::OdDbAlignedDimension() = default;
ODDB_DIM_POINT(OdDbAlignedDimension, xLine1Point, setXLine1Point, m_xLine1)
ODDB_DIM_POINT(OdDbAlignedDimension, xLine2Point, setXLine2Point, m_xLine2)
ODDB_DIM_POINT(OdDbAlignedDimension, dimLinePoint, setDimLinePoint, m_dimLine)
ODDB_DIM_VALUE(OdDbAlignedDimension, double, oblique, setOblique, m_oblique)

// The distance in the dimension's plane, where its lines are drawn: a point
// off the plane counts at its foot. Points in the plane (a height of rounding
// only, its square below the length's precision) give their distance to the
// last bit.
double OdDbAlignedDimension::computeMeasurement() const
{
  const OdGeVector3d v = m_xLine2 - m_xLine1;
  const double height = v.dotProduct(normal());
  // With the normal on Z, (0, 0, 0) to (3, 4, 0) has height 0 and gives sqrt(25) = 5. From (0, 0,
  // 0) to (3, 4, 12) the height of 12 is far above the limit; it is taken off and leaves (3, 4,
  // 0), again 5. Equal points pass the test with 0 <= 0 and give 0.
  if (std::fabs(height) <= 1e-6 * v.length())
    return std::sqrt(v.lengthSqrd() - height * height);
  return (v - normal() * height).length();
}
// The order fixes the grip indices: 0 and 1 are the measured points, 2 the dimension line, and the
// text follows as 3.
ODDB_DIM_KIND_POINTS(OdDbAlignedDimension, &m_xLine1, &m_xLine2, &m_dimLine)
OdDbDimKindFields OdDbAlignedDimension::kindFields() const
{
  return {OD_T("OdDbAlignedDimension"),
          OD_T("AcDbAlignedDimension"),
          {{13, &m_xLine1}, {14, &m_xLine2}, {10, &m_dimLine}, DimField::angle(52, &m_oblique)},
          {10, 13, 14, 52}};
}
ODDB_DIM_KIND_FILING_BUT_DXF_OUT(OdDbAlignedDimension)
// With the angle of the measured line (50), for readers that take every
// linear dimension along its angle; this one's reading passes it over.
void OdDbAlignedDimension::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbDimension::dxfOutFields(pFiler);
  // The table keeps a pointer to this local, so kind must not be used beyond this function.
  const double angle = planeAngle(m_xLine2 - m_xLine1);
  OdDbDimKindFields kind = kindFields();
  kind.fields.push_back(DimField::angle(50, &angle));
  kind.dxfOrder.push_back(50);
  kind.dxfOut(pFiler);
}

// ---- rotated -------------------------------------------------------------------

OdDbRotatedDimension::OdDbRotatedDimension() = default;
ODDB_DIM_VALUE(OdDbRotatedDimension, double, rotation, setRotation, m_rotation)
ODDB_DIM_POINT(OdDbRotatedDimension, jogSymbolPosition, setJogSymbolPosition, m_jogSymbol)

namespace
{
// Version 2 adds the jog symbol position.
const OdInt16 kRotatedDimVersion = 2;
}

double OdDbRotatedDimension::computeMeasurement() const
{
  // The span is projected on the measuring direction, and its sign is dropped so that the order of
  // the points does not matter. From (0, 0) to (3, 4), a rotation of 0 measures 3 and one of pi/2
  // measures 4.
  OdGeVector3d dir = planeXAxis();
  dir.rotateBy(m_rotation, normal());
  return std::fabs((m_xLine2 - m_xLine1).dotProduct(dir));
}
void OdDbRotatedDimension::transformKind(const OdGeMatrix3d& xform, const OdGeVector3d& oldNormal)
{
  // The measuring direction turns with the drawing.
  OdGeVector3d dir = OdGeVector3d::kXAxis;
  // planeXAxis() would not do here, because m_normal is already the new normal. The old direction
  // is rebuilt from oldNormal, carried through the matrix and measured again in the new plane: a
  // rotation of 0, turned by 90 degrees about Z, becomes pi/2.
  dir.transformBy(OdGeMatrix3d::planeToWorld(oldNormal));
  dir.rotateBy(m_rotation, oldNormal);
  dir.transformBy(xform);
  m_rotation = planeAngle(dir);
  // The jog symbol is not among the defining points, so the common transform does not reach it.
  m_jogSymbol.transformBy(xform);
}
OdResult OdDbRotatedDimension::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbAlignedDimension::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // This version is separate from those of the common data and of the aligned part, which have
  // both been read by now.
  OdInt16 version = 0;
  if (!OdDbAnnoFiling::readVersion(pFiler, kRotatedDimVersion, OD_T("OdDbRotatedDimension"), version))
    return pFiler->filerStatus();
  m_rotation = pFiler->rdDouble();
  // Version 1 ends after the rotation, so nothing more may be read; the origin stands for no jog
  // symbol.
  m_jogSymbol = version >= 2 ? pFiler->rdPoint3d() : OdGePoint3d::kOrigin;
  return pFiler->filerStatus();
}
void OdDbRotatedDimension::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbAlignedDimension::dwgOutFields(pFiler);
  pFiler->wrInt16(kRotatedDimVersion);
  pFiler->wrDouble(m_rotation);
  pFiler->wrPoint3d(m_jogSymbol);
}
// DXF keeps the rotation in the aligned section; the rotated section of
// other programs is empty, a jog symbol is written there when it is set.
void OdDbRotatedDimension::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  // The aligned class is passed over on purpose: its dxfOutFields would write the angle between
  // the measured points as group 50, where this kind needs its rotation.
  OdDbDimension::dxfOutFields(pFiler);
  OdDbDimKindFields kind = kindFields();
  kind.fields.push_back(DimField::angle(50, &m_rotation));
  kind.dxfOrder.push_back(50);
  kind.dxfOut(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbRotatedDimension"));
  if (m_jogSymbol != OdGePoint3d::kOrigin)
    pFiler->wrPoint3d(13, m_jogSymbol);
}
OdResult OdDbRotatedDimension::dxfInFields(OdDbDxfFiler* pFiler)
{
  // The common data is read directly, as the aligned reader would use up the aligned section and
  // skip group 50, losing the rotation.
  OdResult res = OdDbDimension::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  OdDbDimKindFields kind = kindFields();
  kind.fields.push_back(DimField::angle(50, &m_rotation));
  if (!pFiler->atSubclassData(kind.marker))
    return eBadSubclassMarker;
  res = kind.dxfIn(pFiler);
  // The rotated section is optional. When it is missing, the rotation read from the aligned
  // section stands and res is still eOk.
  if (res != eOk || !pFiler->atSubclassData(OD_T("AcDbRotatedDimension")))
    return res;
  // A table of its own is needed because group 13 is the jog symbol here but the first measured
  // point in the aligned section. The DXF order stays empty, since this table is only read with.
  OdDbDimKindFields own = {OD_T("OdDbRotatedDimension"),
                           OD_T("AcDbRotatedDimension"),
                           {DimField::angle(50, &m_rotation), {13, &m_jogSymbol}},
                           {}};
  return own.dxfIn(pFiler);
}

// ---- three-point angular -------------------------------------------------------------

OdDb3PointAngularDimension::OdDb3PointAngularDimension() = default;
ODDB_DIM_POINT(OdDb3PointAngularDimension, arcPoint, setArcPoint, m_arc)
ODDB_DIM_POINT(OdDb3PointAngularDimension, centerPoint, setCenterPoint, m_center)
ODDB_DIM_POINT(OdDb3PointAngularDimension, xLine1Point, setXLine1Point, m_xLine1)
ODDB_DIM_POINT(OdDb3PointAngularDimension, xLine2Point, setXLine2Point, m_xLine2)

namespace
{
// The angle at the centre from the direction a1 to a2 (plane angles) on the
// side of the arc point's direction aArc.
double angleOnArcSide(double a1, double a2, double aArc, bool hasArc)
{
  // With a1 = 0 and a2 = pi/2, an arc point at pi/4 lies inside the sweep and gives pi/2. One at
  // pi lies outside and gives the rest of the turn, 3pi/2. Without an arc point the smaller of the
  // two angles is taken.
  const double s = sweep(a1, a2);
  if (!hasArc)
    return s <= kPi ? s : kTwoPi - s;
  return sweep(a1, aArc) <= s ? s : kTwoPi - s;
}
} // namespace

double OdDb3PointAngularDimension::computeMeasurement() const
{
  // An arc point on the centre has no direction, so it is reported as missing and the smaller
  // angle is measured.
  return angleOnArcSide(planeAngle(m_xLine1 - m_center), planeAngle(m_xLine2 - m_center),
                        planeAngle(m_arc - m_center), !(m_arc - m_center).isZeroLength());
}
ODDB_DIM_KIND_POINTS(OdDb3PointAngularDimension, &m_center, &m_xLine1, &m_xLine2, &m_arc)
OdDbDimKindFields OdDb3PointAngularDimension::kindFields() const
{
  // The arc point is the definition point of this kind, so it is written as group 10 of the common
  // data and not in this section.
  return {OD_T("OdDb3PointAngularDimension"),
          OD_T("AcDb3PointAngularDimension"),
          {{10, &m_arc}, {15, &m_center}, {13, &m_xLine1}, {14, &m_xLine2}},
          {10, 13, 14, 15}};
}
ODDB_DIM_KIND_FILING(OdDb3PointAngularDimension)

// ---- two-line angular ----------------------------------------------------------------

OdDb2LineAngularDimension::OdDb2LineAngularDimension() = default;
ODDB_DIM_POINT(OdDb2LineAngularDimension, arcPoint, setArcPoint, m_arc)
ODDB_DIM_POINT(OdDb2LineAngularDimension, xLine1Start, setXLine1Start, m_line1Start)
ODDB_DIM_POINT(OdDb2LineAngularDimension, xLine1End, setXLine1End, m_line1End)
ODDB_DIM_POINT(OdDb2LineAngularDimension, xLine2Start, setXLine2Start, m_line2Start)
ODDB_DIM_POINT(OdDb2LineAngularDimension, xLine2End, setXLine2End, m_line2End)

double OdDb2LineAngularDimension::computeMeasurement() const
{
  // Lines in the dimension's plane: intersect them, then take the sector
  // between the rays that holds the arc point.
  const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToPlane(normal());
  OdGePoint3d a = m_line1Start, b = m_line1End, c = m_line2Start, d = m_line2End, p = m_arc;
  // In plane coordinates x and y are enough for the rest of the calculation; heights above the
  // plane are ignored.
  a.transformBy(toPlane);
  b.transformBy(toPlane);
  c.transformBy(toPlane);
  d.transformBy(toPlane);
  p.transformBy(toPlane);
  const double r1x = b.x - a.x, r1y = b.y - a.y, r2x = d.x - c.x, r2y = d.y - c.y;
  // The cross product of the two directions. Near zero the lines are parallel, or one has no
  // length, and there is no intersection to measure at.
  const double den = r1x * r2y - r1y * r2x;
  if (std::fabs(den) < 1e-12)
    return 0.0;
  // t places the intersection along the first line, which counts as endless, so t may lie outside
  // 0 to 1. For (0, 0)-(2, 0) and (1, -1)-(1, 1), den is 4 and t is 2 / 4 = 0.5, which gives (1,
  // 0).
  const double t = ((c.x - a.x) * r2y - (c.y - a.y) * r2x) / den;
  const double cx = a.x + t * r1x, cy = a.y + t * r1y;
  const double l1 = std::atan2(r1y, r1x), l2 = std::atan2(r2y, r2x);
  const double ap = std::atan2(p.y - cy, p.x - cx);
  // Each line runs both ways from the intersection, so adding 0 or pi to each angle gives the four
  // sectors. A sweep above pi is turned round to describe the sector from its other ray. With
  // lines at 0 and 60 degrees and the arc point at 120, the third try goes from 180 to 60, a sweep
  // of 240; swapped, it runs from 60 over 120 degrees, holds the point and returns 120 degrees.
  for (int s1 = 0; s1 < 2; ++s1)
    for (int s2 = 0; s2 < 2; ++s2)
    {
      double from = l1 + s1 * kPi, to = l2 + s2 * kPi;
      double s = sweep(from, to);
      if (s > kPi)
      {
        std::swap(from, to);
        s = kTwoPi - s;
      }
      // The small allowance accepts an arc point that lies on the second ray apart from rounding.
      if (sweep(from, ap) <= s + 1e-12)
        return s;
    }
  // The four sectors make up the whole turn, so this is left for a miss by rounding; it gives the
  // smaller angle between the lines as drawn.
  return sweep(l1, l2) <= kPi ? sweep(l1, l2) : kTwoPi - sweep(l1, l2);
}
ODDB_DIM_KIND_POINTS(OdDb2LineAngularDimension, &m_line1Start, &m_line1End, &m_line2Start, &m_line2End, &m_arc)
OdDbDimKindFields OdDb2LineAngularDimension::kindFields() const
{
  // The definition point of this kind is the end of the second line, not the arc point, which goes
  // out as group 16.
  return {OD_T("OdDb2LineAngularDimension"),
          OD_T("AcDb2LineAngularDimension"),
          {{16, &m_arc}, {13, &m_line1Start}, {14, &m_line1End}, {15, &m_line2Start}, {10, &m_line2End}},
          {13, 14, 15, 10, 16}};
}
ODDB_DIM_KIND_FILING(OdDb2LineAngularDimension)

// ---- arc length ------------------------------------------------------------------------

OdDbArcDimension::OdDbArcDimension() = default;
ODDB_DIM_POINT(OdDbArcDimension, arcPoint, setArcPoint, m_arc)
ODDB_DIM_POINT(OdDbArcDimension, centerPoint, setCenterPoint, m_center)
ODDB_DIM_POINT(OdDbArcDimension, xLine1Point, setXLine1Point, m_xLine1)
ODDB_DIM_POINT(OdDbArcDimension, xLine2Point, setXLine2Point, m_xLine2)
ODDB_DIM_POINT(OdDbArcDimension, leader1Point, setLeader1Point, m_leader1)
ODDB_DIM_POINT(OdDbArcDimension, leader2Point, setLeader2Point, m_leader2)
ODDB_DIM_VALUE(OdDbArcDimension, double, arcStartParam, setArcStartParam, m_startParam)
ODDB_DIM_VALUE(OdDbArcDimension, double, arcEndParam, setArcEndParam, m_endParam)
ODDB_DIM_VALUE(OdDbArcDimension, bool, isPartial, setIsPartial, m_partial)
ODDB_DIM_VALUE(OdDbArcDimension, bool, hasLeader, setHasLeader, m_hasLeader)
ODDB_DIM_VALUE(OdDbArcDimension, OdInt16, arcSymbolType, setArcSymbolType, m_symbol)

double OdDbArcDimension::computeMeasurement() const
{
  // Angle times radius, with the radius taken from the centre to the first point: a quarter turn
  // at radius 2 gives pi/2 * 2 = 3.14. The arc parameters and the partial flag do not enter into
  // it.
  const double angle = angleOnArcSide(planeAngle(m_xLine1 - m_center), planeAngle(m_xLine2 - m_center),
                                      planeAngle(m_arc - m_center), !(m_arc - m_center).isZeroLength());
  return angle * m_center.distanceTo(m_xLine1);
}
ODDB_DIM_KIND_POINTS(OdDbArcDimension, &m_center, &m_xLine1, &m_xLine2, &m_arc, &m_leader1, &m_leader2)
OdDbDimKindFields OdDbArcDimension::kindFields() const
{
  // The DWG record follows the field list and has 72 before 70 and 71, while DXF writes 70, 71,
  // 72. Groups 41, 70, 71 and 72 also occur in the common data with other meanings; the subclass
  // marker keeps the two apart.
  return {OD_T("OdDbArcDimension"),
          OD_T("AcDbArcDimension"),
          {{10, &m_arc},
           {15, &m_center},
           {13, &m_xLine1},
           {14, &m_xLine2},
           {16, &m_leader1},
           {17, &m_leader2},
           {40, &m_startParam},
           {41, &m_endParam},
           {72, &m_symbol},
           {70, &m_partial},
           {71, &m_hasLeader}},
          {10, 13, 14, 15, 16, 17, 40, 41, 70, 71, 72}};
}
ODDB_DIM_KIND_FILING(OdDbArcDimension)

// ---- diametric ---------------------------------------------------------------------------

OdDbDiametricDimension::OdDbDiametricDimension() = default;
ODDB_DIM_POINT(OdDbDiametricDimension, chordPoint, setChordPoint, m_chord)
ODDB_DIM_POINT(OdDbDiametricDimension, farChordPoint, setFarChordPoint, m_farChord)
ODDB_DIM_VALUE(OdDbDiametricDimension, double, leaderLength, setLeaderLength, m_leaderLength)

double OdDbDiametricDimension::computeMeasurement() const
{
  // The distance is taken in space, without projection into the dimension's plane.
  return m_chord.distanceTo(m_farChord);
}
ODDB_DIM_KIND_POINTS(OdDbDiametricDimension, &m_chord, &m_farChord)
void OdDbDiametricDimension::transformKind(const OdGeMatrix3d& xform, const OdGeVector3d&)
{
  // The common transform moves points only. A leader length is a plain number and has to be scaled
  // here: 3 becomes 6 when the drawing is doubled.
  m_leaderLength *= xform.scale();
}
OdDbDimKindFields OdDbDiametricDimension::kindFields() const
{
  // The far chord point is the definition point, so only groups 15 and 40 go into the kind's own
  // section.
  return {OD_T("OdDbDiametricDimension"),
          OD_T("AcDbDiametricDimension"),
          {{15, &m_chord}, {10, &m_farChord}, {40, &m_leaderLength}},
          {10, 15, 40}};
}
ODDB_DIM_KIND_FILING(OdDbDiametricDimension)

// ---- radial -------------------------------------------------------------------------------

OdDbRadialDimension::OdDbRadialDimension() = default;
ODDB_DIM_POINT(OdDbRadialDimension, center, setCenter, m_center)
ODDB_DIM_POINT(OdDbRadialDimension, chordPoint, setChordPoint, m_chord)
ODDB_DIM_VALUE(OdDbRadialDimension, double, leaderLength, setLeaderLength, m_leaderLength)

double OdDbRadialDimension::computeMeasurement() const
{
  return m_center.distanceTo(m_chord);
}
ODDB_DIM_KIND_POINTS(OdDbRadialDimension, &m_center, &m_chord)
void OdDbRadialDimension::transformKind(const OdGeMatrix3d& xform, const OdGeVector3d&)
{
  // As for the diametric kind, the length is not a point and would otherwise keep its old size.
  m_leaderLength *= xform.scale();
}
OdDbDimKindFields OdDbRadialDimension::kindFields() const
{
  return {OD_T("OdDbRadialDimension"),
          OD_T("AcDbRadialDimension"),
          {{10, &m_center}, {15, &m_chord}, {40, &m_leaderLength}},
          {10, 15, 40}};
}
ODDB_DIM_KIND_FILING(OdDbRadialDimension)

// ---- jogged radial ----------------------------------------------------------------------

OdDbRadialDimensionLarge::OdDbRadialDimensionLarge() = default;
ODDB_DIM_POINT(OdDbRadialDimensionLarge, center, setCenter, m_center)
ODDB_DIM_POINT(OdDbRadialDimensionLarge, chordPoint, setChordPoint, m_chord)
ODDB_DIM_POINT(OdDbRadialDimensionLarge, overrideCenter, setOverrideCenter, m_overrideCenter)
ODDB_DIM_POINT(OdDbRadialDimensionLarge, jogPoint, setJogPoint, m_jog)
ODDB_DIM_VALUE(OdDbRadialDimensionLarge, double, jogAngle, setJogAngle, m_jogAngle)

double OdDbRadialDimensionLarge::computeMeasurement() const
{
  // The radius is measured from the real centre; the override centre and the jog do not change the
  // value.
  return m_center.distanceTo(m_chord);
}
ODDB_DIM_KIND_POINTS(OdDbRadialDimensionLarge, &m_center, &m_chord, &m_overrideCenter, &m_jog)
OdDbDimKindFields OdDbRadialDimensionLarge::kindFields() const
{
  // Group 40 is an angle here, while in the diametric and radial kinds it is the leader length. It
  // is therefore declared with DimField::angle, so that DXF data converts it as one.
  return {OD_T("OdDbRadialDimensionLarge"),
          OD_T("AcDbRadialDimensionLarge"),
          {{10, &m_center}, {15, &m_chord}, {13, &m_overrideCenter}, {14, &m_jog}, DimField::angle(40, &m_jogAngle)},
          {10, 15, 13, 14, 40}};
}
ODDB_DIM_KIND_FILING(OdDbRadialDimensionLarge)

// ---- ordinate ------------------------------------------------------------------------------

OdDbOrdinateDimension::OdDbOrdinateDimension() = default;
ODDB_DIM_POINT(OdDbOrdinateDimension, definingPoint, setDefiningPoint, m_defining)
ODDB_DIM_POINT(OdDbOrdinateDimension, leaderEndPoint, setLeaderEndPoint, m_leaderEnd)
ODDB_DIM_POINT(OdDbOrdinateDimension, origin, setOrigin, m_origin)

ODDB_GET(OdDbOrdinateDimension, bool, isUsingXAxis, m_xAxis)
bool OdDbOrdinateDimension::isUsingYAxis() const
{
  return !isUsingXAxis();
}
void OdDbOrdinateDimension::useXAxis()
{
  setUsingXAxis(true);
}
void OdDbOrdinateDimension::useYAxis()
{
  setUsingXAxis(false);
}
ODDB_SET(OdDbOrdinateDimension, bool, setUsingXAxis, m_xAxis)
double OdDbOrdinateDimension::computeMeasurement() const
{
  // The normal crossed with the plane's X axis gives its Y axis. For an origin of (1, 1) and a
  // point at (4, 3), the X ordinate is 3 and the Y ordinate is 2. The sign is dropped, so a point
  // on the other side of the origin gives the same value.
  OdGeVector3d axis = planeXAxis();
  if (!m_xAxis)
    axis = normal().crossProduct(axis);
  return std::fabs((m_defining - m_origin).dotProduct(axis));
}
ODDB_DIM_KIND_POINTS(OdDbOrdinateDimension, &m_origin, &m_defining, &m_leaderEnd)
OdDbDimKindFields OdDbOrdinateDimension::kindFields() const
{
  // The axis choice is bit 64 of the common type. It is read through setDxfCommonData, and dxfOut
  // writes nothing for it, so it reaches a DXF file only through dimensionType(). The DWG record
  // holds it as a bool.
  return {OD_T("OdDbOrdinateDimension"),
          OD_T("AcDbOrdinateDimension"),
          {{13, &m_defining}, {14, &m_leaderEnd}, {10, &m_origin}, DimField::typeBit(70, 64, &m_xAxis)},
          {10, 13, 14, 70}};
}
ODDB_DIM_KIND_FILING(OdDbOrdinateDimension)
