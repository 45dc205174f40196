/*
 * Implements single-line text and its two attribute kinds, from geometry and alignment to reading
 * and writing the DWG and DXF forms. The text keeps an insertion position and an alignment point;
 * the position is the origin for the extents and box corners, and adjustAlignment derives it from
 * the alignment point for most modes other than left/base. The setters only store values, so after
 * changing the string, size or modes a caller runs adjustAlignment to bring the position back in
 * line. Both attribute classes file the text part first and their own section after it, through
 * shared helpers in this unit. Reading must follow the same order as writing, item for item,
 * because the DWG fields carry no names.
 */
#include "OdDbText.h"

#include "OdDbAccessors.h"
#include "OdDbDatabase.h"
#include "OdDbDwgFields.h"
#include "OdDbGeometricEntities.h"
#include "OdGePlane.h"

#include <cmath>
#include <cwctype>

using namespace OdDbEntityFiling;

ODDB_DEFINE_STANDARD_CLASS(OdDbText, OdDbEntity, "TEXT");
ODDB_DEFINE_STANDARD_CLASS(OdDbAttributeDefinition, OdDbText, "ATTDEF");
ODDB_DEFINE_STANDARD_CLASS(OdDbAttribute, OdDbText, "ATTRIB");

namespace
{
// Attributes and definitions also write this number for a record without kept items, so raising it
// for the text's own fields would change their version numbers too.
const OdInt16 kTextVersion = 1;
// Attributes and definitions: 2 adds the kept DXF items (only when there are any).
const OdInt16 kAttributeVersion = 2;

// Copies the tag without its blanks and in upper case, so "part no" becomes "PARTNO". Only the
// space character is dropped; a tab stays. A tag made of blanks alone comes out empty, which
// setTag stores but the DXF reader rejects.
OdString normalizedTag(const OdString& tag)
{
  OdString result;
  for (int i = 0; i < tag.getLength(); ++i)
    if (tag[i] != L' ')
      result += OdChar(towupper(tag[i]));
  return result;
}
} // namespace

OdDbText::OdDbText() = default;

// Both points start at the same place, which is the state adjustAlignment keeps for left/base
// text.
OdDbText::OdDbText(const OdGePoint3d& position, const OdString& text, OdDbObjectId style, double height,
                   double rotation)
  : m_position(position), m_alignmentPoint(position), m_text(text), m_style(style)
{
  // A height of zero or less, including the default argument, leaves the member's initial 0.2 in
  // place, so the text never starts with an unusable size.
  if (height > 0.0)
    m_height = height;
  m_rotation = rotation;
}

ODDB_GET_SET_REF(OdDbText, OdGePoint3d, position, setPosition, m_position)
ODDB_GET_SET_REF(OdDbText, OdGePoint3d, alignmentPoint, setAlignmentPoint, m_alignmentPoint)

bool OdDbText::isDefaultAlignment() const
{
  assertReadEnabled();
  return m_horzMode == OdDb::kTextLeft && m_vertMode == OdDb::kTextBase;
}

ODDB_GET_SET_POSITIVE(OdDbText, height, setHeight, m_height, "The text height")

ODDB_GET_SET_POSITIVE(OdDbText, widthFactor, setWidthFactor, m_widthFactor, "The width factor")

ODDB_GET_SET(OdDbText, double, oblique, setOblique, m_oblique)
ODDB_GET_SET(OdDbText, double, rotation, setRotation, m_rotation)
ODDB_GET_SET_REF(OdDbText, OdString, textString, setTextString, m_text)
ODDB_GET_SET(OdDbText, OdDbObjectId, textStyle, setTextStyle, m_style)
OdDb::TextHorzMode OdDbText::horizontalMode() const { assertReadEnabled(); return OdDb::TextHorzMode(m_horzMode); }
// Changes the mode alone. The position still belongs to the old mode until adjustAlignment runs.
void OdDbText::setHorizontalMode(OdDb::TextHorzMode mode) { assertWriteEnabled(); m_horzMode = OdInt16(mode); }
OdDb::TextVertMode OdDbText::verticalMode() const { assertReadEnabled(); return OdDb::TextVertMode(m_vertMode); }
void OdDbText::setVerticalMode(OdDb::TextVertMode mode) { assertWriteEnabled(); m_vertMode = OdInt16(mode); }
// The generation value is a set of bits: 2 for X and 4 for Y, so 6 means both.
bool OdDbText::isMirroredInX() const { assertReadEnabled(); return (m_generation & 2) != 0; }
bool OdDbText::isMirroredInY() const { assertReadEnabled(); return (m_generation & 4) != 0; }

void OdDbText::mirrorInX(bool mirror)
{
  assertWriteEnabled();
  // Touches its own bit only, so clearing X on a value of 6 leaves 4 and the Y mirroring survives.
  m_generation = OdInt16(mirror ? (m_generation | 2) : (m_generation & ~2));
}

void OdDbText::mirrorInY(bool mirror)
{
  assertWriteEnabled();
  m_generation = OdInt16(mirror ? (m_generation | 4) : (m_generation & ~4));
}

OdGeVector3d OdDbText::normal() const { assertReadEnabled(); return m_normal; }

void OdDbText::setNormal(const OdGeVector3d& normal)
{
  // Checked before write access is asserted, so a bad argument leaves the text untouched.
  if (normal.isZeroLength())
    throw OdError(eInvalidInput, OD_T("The normal of a text cannot be a zero vector"));
  assertWriteEnabled();
  // The normal is stored at unit length because the up direction is computed as normal cross
  // baseline and then multiplied by the height. A longer normal would stretch the box.
  m_normal = normal.normal();
}

ODDB_GET_SET(OdDbText, double, thickness, setThickness, m_thickness)

OdResult OdDbText::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  return OdDbEntityGeom::planeThrough(m_position, m_normal, plane, planarity);
}

// Carries the text through a move, rotation, mirror or uniform scaling. The baseline direction is
// transformed as a vector and turned back into an angle in the new plane, since the stored
// rotation has a meaning only relative to the normal.
OdResult OdDbText::subTransformBy(const OdGeMatrix3d& xform)
{
  // Refused before anything is changed. OdDbAttribute::setAttributeFromBlock builds on this when
  // it falls back to moving the points alone.
  if (!OdDbEntityGeom::isUniform(xform))
    return eCannotScaleNonUniformly;
  assertWriteEnabled();
  // Must be taken while m_normal is still the old one, because the old rotation is measured in the
  // old plane.
  const OdGeVector3d dir = OdDbEntityGeom::ocsDirection(m_rotation, m_normal);
  OdGeVector3d n = xform * m_normal;
  n.normalize();
  OdGeVector3d newDir = xform * dir;
  // A mirror gives the mirror image: the text is marked backward (drawn
  // towards its baseline's reverse), its baseline reversed, so that its
  // glyphs run along the image of the old baseline and stand up the way
  // the image of the old up does.
  const bool mirror = xform.det() < 0.0;
  if (mirror)
    newDir = -newDir;
  m_position.transformBy(xform);
  m_alignmentPoint.transformBy(xform);
  // Height and thickness are lengths and follow the scale: a height of 2 under a scale of 3
  // becomes 6. The width factor is a ratio to the height and stays.
  m_height *= xform.scale();
  m_thickness *= xform.scale();
  m_normal = n;
  // Measured against the new normal, so m_normal has to be assigned first.
  m_rotation = OdDbEntityGeom::ocsAngle(newDir, m_normal);
  // Toggled rather than set, so a second mirror takes the mark away again. For example, flat text
  // at rotation 0 mirrored from x to -x has its direction turned to (-1,0,0) and negated back to
  // (1,0,0): the rotation stays 0 and the generation goes from 0 to 2.
  if (mirror)
    m_generation = OdInt16(m_generation ^ 2);
  return eOk;
}

// Works in three cases: left/base copies the position to the alignment point, aligned and fit
// change the rotation and size between two fixed points, and the other modes compute the position
// from the alignment point.
void OdDbText::adjustAlignment(const OdDbDatabase* pDb, bool)
{
  assertWriteEnabled();
  if (isDefaultAlignment())
  {
    m_alignmentPoint = m_position;
    return;
  }
  if (m_horzMode == OdDb::kTextAlign || m_horzMode == OdDb::kTextFit)
  {
    const OdGeVector3d span = m_alignmentPoint - m_position;
    const double length = span.length();
    // Coinciding points give no direction to divide by. Written as a negated comparison, the test
    // also stops on a NaN length, and the text is left as it was.
    if (!(length > 1e-10))
      return;
    m_rotation = OdDbEntityGeom::ocsAngle(span / length, m_normal);
    const double width = odDbTextWidth(pDb ? pDb : database(), m_style, m_text, m_height, m_widthFactor);
    // A text with no measurable width, such as an empty string, cannot be stretched. It keeps the
    // rotation just set but not a new size.
    if (!(width > 1e-10))
      return;
    // The width grows in proportion to both the height and the width factor, so one multiplication
    // is enough. With the points 12 apart and a measured width of 8, an aligned height of 2
    // becomes 3, or a fit factor of 1 becomes 1.5. Running it again gives a ratio of 1 and changes
    // nothing more.
    if (m_horzMode == OdDb::kTextAlign)
      m_height *= length / width;
    else
      m_widthFactor *= length / width;
    return;
  }
  // The offsets are taken along the text's own baseline and up directions, so they hold for
  // rotated text and for text in any plane.
  const OdGeVector3d x = OdDbEntityGeom::ocsDirection(m_rotation, m_normal);
  const OdGeVector3d y = m_normal.crossProduct(x);
  const double width = odDbTextWidth(pDb ? pDb : database(), m_style, m_text, m_height, m_widthFactor);
  const double dx = m_horzMode == OdDb::kTextCenter || m_horzMode == OdDb::kTextMid ? -width / 2.0
                    : m_horzMode == OdDb::kTextRight                                ? -width
                                                                                    : 0.0;
  const double dy = m_horzMode == OdDb::kTextMid || m_vertMode == OdDb::kTextVertMid ? -m_height / 2.0
                    : m_vertMode == OdDb::kTextTop                                   ? -m_height
                                                                                     : 0.0;
  // With the alignment point at (20,5), rotation 0, width 10 and height 2, centred text on the
  // baseline starts at (15,5), and middle text at (15,4).
  m_position = m_alignmentPoint + x * dx + y * dy;
}

// Builds the box from the stored position, so for other than left/base text the result is right
// only once adjustAlignment has placed that position. At (1,2) with rotation 0, width 6 and height
// 2, the extents run from (1,2) to (7,4).
OdResult OdDbText::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  const OdGeVector3d x = OdDbEntityGeom::ocsDirection(m_rotation, m_normal);
  const OdGeVector3d y = m_normal.crossProduct(x);
  const double width = odDbTextWidth(database(), m_style, m_text, m_height, m_widthFactor);
  extents = OdGeExtents3d();
  extents.addPoint(m_position);
  extents.addPoint(m_position + x * width);
  extents.addPoint(m_position + y * m_height);
  extents.addPoint(m_position + x * width + y * m_height);
  return eOk;
}

OdResult OdDbText::getBoundingPoints(OdGePoint3dArray& points) const
{
  assertReadEnabled();
  const OdGeVector3d x = OdDbEntityGeom::ocsDirection(m_rotation, m_normal);
  const OdGeVector3d y = m_normal.crossProduct(x);
  const double width = odDbTextWidth(database(), m_style, m_text, m_height, m_widthFactor);
  // The array is replaced, unlike in the grip and snap methods, which append to what the caller
  // already has. Callers rely on the corner order, top pair before bottom pair.
  points.clear();
  points.append(m_position + y * m_height);
  points.append(m_position + x * width + y * m_height);
  points.append(m_position);
  points.append(m_position + x * width);
  return eOk;
}

OdResult OdDbText::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  // The position comes first and the alignment point second, and the second is left out for
  // left/base text, where it only follows the position.
  gripPoints.append(m_position);
  if (!isDefaultAlignment())
    gripPoints.append(m_alignmentPoint);
  return eOk;
}

OdResult OdDbText::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                     const OdGeMatrix3d&, OdGePoint3dArray& snapPoints) const
{
  assertReadEnabled();
  // The insertion snap is the point the user aligned the text by, not the derived position. Other
  // snap modes add nothing and still succeed.
  if (osnapMode == OdDb::kOsModeIns)
    snapPoints.append(isDefaultAlignment() ? m_position : m_alignmentPoint);
  return eOk;
}

template <class Self, class Io>
void OdDbText::fileFields(Self& self, const Io& io)
{
  // The order here is the record layout. Reordering or inserting a field changes both directions
  // together but breaks records already written, so such a change needs a new kTextVersion.
  io(self.m_position, self.m_alignmentPoint, self.m_height, self.m_widthFactor, self.m_oblique, self.m_rotation,
     self.m_text, self.m_style,
     odDbDwgCheckedEnum(self.m_horzMode, OdDb::kTextLeft, OdDb::kTextFit, L"the horizontal mode"),
     odDbDwgCheckedEnum(self.m_vertMode, OdDb::kTextBase, OdDb::kTextTop, L"the vertical mode"), self.m_generation,
     odDbDwgExtrusion(self.m_normal), odDbDwgThickness(self.m_thickness));
}

void OdDbText::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kTextVersion);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
}

OdResult OdDbText::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // The version stands between the entity's data and the text's fields, so it is checked before
  // any of those fields is read. On refusal the filer's status tells the caller why.
  if (!rdVersion(pFiler, kTextVersion, OD_T("OdDbText")))
    return status(pFiler);
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  return status(pFiler);
}

// Writes the text section with its points in the coordinate system of the normal, the form
// readTextDxf converts back. The caller chooses whether a second section with the vertical mode
// follows: plain text needs it, while attributes write that mode in their own section as item 74.
void OdDbText::writeTextDxf(OdDbDxfFiler* pFiler, bool secondMarker) const
{
  pFiler->wrSubclassMarker(OD_T("AcDbText"));
  pFiler->wrDouble(39, m_thickness);
  pFiler->wrPoint3d(10, OdDbEntityGeom::toOcs(m_position, m_normal));
  pFiler->wrDouble(40, m_height);
  pFiler->wrString(1, m_text);
  pFiler->wrAngle(50, m_rotation);
  pFiler->wrDouble(41, m_widthFactor);
  pFiler->wrAngle(51, m_oblique);
  if (!m_style.isNull())
    pFiler->wrString(7, recordName(m_style));
  pFiler->wrInt16(71, m_generation);
  pFiler->wrInt16(72, m_horzMode);
  pFiler->wrPoint3d(11, OdDbEntityGeom::toOcs(m_alignmentPoint, m_normal));
  pFiler->wrVector3d(210, m_normal);
  if (secondMarker)
  {
    pFiler->wrSubclassMarker(OD_T("AcDbText"));
    pFiler->wrInt16(73, m_vertMode);
  }
}

// Reads into local copies and assigns the members only after every check has passed, so a failed
// read leaves the text's own fields unchanged. The copies start from the current values, which
// therefore stand for items the file leaves out.
OdResult OdDbText::readTextDxf(OdDbDxfFiler* pFiler)
{
  // Current points are expressed in the old plane first, because the final conversion treats the
  // values as plane coordinates whether or not the file gave them.
  OdGePoint3d pos = OdDbEntityGeom::toOcs(m_position, m_normal);
  OdGePoint3d align = OdDbEntityGeom::toOcs(m_alignmentPoint, m_normal);
  double height = m_height, width = m_widthFactor, oblique = m_oblique, rotation = m_rotation,
         thickness = m_thickness;
  OdString text = m_text, styleName;
  // Tells a missing style item apart from one that was given with an empty name.
  bool styleGiven = false;
  OdInt16 generation = m_generation, horz = m_horzMode, vert = m_vertMode;
  OdGeVector3d normal = m_normal;
  auto onItem = [&](int code) {
    switch (code)
    {
    case 10: pFiler->rdPoint3d(pos); break;
    case 11: pFiler->rdPoint3d(align); break;
    case 39: thickness = pFiler->rdDouble(); break;
    case 40: height = pFiler->rdDouble(); break;
    case 41: width = pFiler->rdDouble(); break;
    case 50: rotation = pFiler->rdAngle(); break;
    case 51: oblique = pFiler->rdAngle(); break;
    case 1: text = pFiler->rdString(); break;
    case 7: styleName = pFiler->rdString(); styleGiven = true; break;
    case 71: generation = pFiler->rdInt16(); break;
    case 72: horz = pFiler->rdInt16(); break;
    case 73: vert = pFiler->rdInt16(); break;
    case 210: pFiler->rdVector3d(normal); break;
    default: break;
    }
    return eOk;
  };
  OdResult res = rdDxfSection(pFiler, OD_T("AcDbText"), onItem);
  if (res != eOk)
    return res;
  // The second section (vertical mode) is optional.
  res = rdDxfSection(pFiler, OD_T("AcDbText"), onItem);
  // A marker mismatch here only means there is no second section, as for attributes, whose own
  // section comes next. Other errors still end the read.
  if (res != eOk && res != eBadSubclassMarker)
    return res;
  // The negated comparisons reject NaN as well as zero and negative sizes. The modes must fit the
  // enumerations, 0 to 5 across and 0 to 3 up, because they are later cast to them unchecked.
  if (!(height > 0.0) || !(width > 0.0) || normal.isZeroLength() || horz < 0 || horz > 5 || vert < 0 || vert > 3)
    return eInvalidInput;
  OdDbObjectId style = m_style;
  res = textStyleByName(pFiler, this, styleGiven, styleName, style);
  if (res != eOk)
    return res;
  // The normal may come after the points in the section, so the conversion to world coordinates
  // waits until here and uses the normalized value.
  m_normal = normal.normal();
  m_position = OdDbEntityGeom::toWcs(pos, m_normal);
  m_alignmentPoint = OdDbEntityGeom::toWcs(align, m_normal);
  m_height = height;
  m_widthFactor = width;
  m_oblique = oblique;
  m_rotation = rotation;
  m_thickness = thickness;
  m_text = text;
  m_style = style;
  m_generation = generation;
  m_horzMode = horz;
  m_vertMode = vert;
  return eOk;
}

void OdDbText::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  writeTextDxf(pFiler, true);
}

OdResult OdDbText::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  return res != eOk ? res : readTextDxf(pFiler);
}

// ---- attribute definitions ---------------------------------------------------

OdDbAttributeDefinition::OdDbAttributeDefinition() = default;

ODDB_GET_SET_REF(OdDbAttributeDefinition, OdString, prompt, setPrompt, m_prompt)
OdString OdDbAttributeDefinition::tag() const { assertReadEnabled(); return m_tag; }
void OdDbAttributeDefinition::setTag(const OdString& tag) { assertWriteEnabled(); m_tag = normalizedTag(tag); }
// The qualified call is needed: without it the method would call itself. The attribute class does
// the same.
bool OdDbAttributeDefinition::isInvisible() const { assertReadEnabled(); return OdDbAttributeFields::isInvisible(); }
// The flag bits are 1 invisible, 2 constant, 4 verifiable and 8 preset. Switching one off keeps
// the others, so flags of 5 become 4 here.
void OdDbAttributeDefinition::setInvisible(bool on) { assertWriteEnabled(); setFlag(1, on); }
bool OdDbAttributeDefinition::isConstant() const { assertReadEnabled(); return OdDbAttributeFields::isConstant(); }
void OdDbAttributeDefinition::setConstant(bool on) { assertWriteEnabled(); setFlag(2, on); }
bool OdDbAttributeDefinition::isVerifiable() const { assertReadEnabled(); return OdDbAttributeFields::isVerifiable(); }
void OdDbAttributeDefinition::setVerifiable(bool on) { assertWriteEnabled(); setFlag(4, on); }
bool OdDbAttributeDefinition::isPreset() const { assertReadEnabled(); return OdDbAttributeFields::isPreset(); }
void OdDbAttributeDefinition::setPreset(bool on) { assertWriteEnabled(); setFlag(8, on); }
void OdDbAttributeDefinition::setFieldLength(OdInt16 length) { assertWriteEnabled(); m_attFieldLength = length; }
void OdDbAttributeDefinition::setLockPositionInBlock(bool on) { assertWriteEnabled(); m_lockPosition = on; }

namespace
{
// Shared by both attribute classes. readAttributeFields must take the same four values in the same
// order.
void writeAttributeFields(OdDbDwgFiler* pFiler, const OdString& tag, OdInt16 flags, OdInt16 fieldLength, bool lock)
{
  pFiler->wrString(tag);
  pFiler->wrInt16(flags);
  pFiler->wrInt16(fieldLength);
  pFiler->wrBool(lock);
}

void readAttributeFields(OdDbDwgFiler* pFiler, OdString& tag, OdInt16& flags, OdInt16& fieldLength, bool& lock)
{
  tag = pFiler->rdString();
  flags = pFiler->rdInt16();
  fieldLength = pFiler->rdInt16();
  lock = pFiler->rdBool();
}

// The attribute section after the text's: 280 version (files of 2010 on),
// 3 prompt (definitions), 2 tag, 70 flags, 73 field length, 74 vertical mode,
// 280 lock; other items and a multi-line attribute's embedded MTEXT (101
// and its items) kept as the file gave them.
void writeAttributeDxf(OdDbDxfFiler* pFiler, const OdChar* marker, const OdString* pPrompt, const OdString& tag,
                       OdInt16 flags, OdInt16 fieldLength, OdInt16 verticalMode, bool lock,
                       const OdDbKeptDxfItems& others)
{
  // The version item has to be the first after the marker, since the reader tells it from the
  // lock, which has the same code, by position alone. Older formats begin with the prompt or tag
  // instead, so the lock written near the end is not mistaken for it.
  pFiler->wrSubclassMarker(marker);
  if (pFiler->dwgVersion() >= OdDb::kDHL_1024)
    pFiler->wrInt16(280, 0);
  if (pPrompt)
    pFiler->wrString(3, *pPrompt);
  pFiler->wrString(2, tag);
  pFiler->wrInt16(70, flags);
  pFiler->wrInt16(73, fieldLength);
  pFiler->wrInt16(74, verticalMode);
  pFiler->wrInt16(280, OdInt16(lock ? 1 : 0));
  others.dxfOut(pFiler);
}

// Reads the attribute section into the fields, all of them or (on an error,
// an empty tag or a vertical mode out of range) none.
OdResult readAttributeDxf(OdDbDxfFiler* pFiler, const OdChar* marker, OdString& tag, OdString* pPrompt,
                          OdInt16& flags, OdInt16& fieldLength, OdInt16& verticalMode, bool& lock,
                          OdDbKeptDxfItems& kept)
{
  OdString newTag = tag, prompt = pPrompt ? *pPrompt : OdString();
  OdInt16 newFlags = flags, length = fieldLength, vertical = verticalMode;
  bool newLock = lock, first = true;
  OdDbKeptDxfItems others;
  const OdResult res = rdDxfSection(pFiler, marker, [&](int code) {
    // Given the items 280, 2, 280, the first is skipped as the version and the last sets the lock.
    const bool version = first && code == 280;
    first = false;
    if (version)
    {
      pFiler->rdInt16();
      return eOk;
    }
    switch (code)
    {
    case 2: newTag = normalizedTag(pFiler->rdString()); break;
    case 3:
      if (pPrompt)
        prompt = pFiler->rdString();
      break;
    // Only the four known bits are kept, so a file value of 17 is stored as 1.
    case 70: newFlags = OdInt16(pFiler->rdInt16() & 0xF); break;
    case 73: length = pFiler->rdInt16(); break;
    case 74: vertical = pFiler->rdInt16(); break;
    case 280: newLock = pFiler->rdInt16() != 0; break;
    // Items without a field, including a prompt's siblings unknown to this class, are collected
    // for writing back instead of being lost.
    default: others.keep(pFiler); break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  // A multi-line attribute's embedded text object, up to the extended data.
  if (!pFiler->atEOF() && pFiler->nextItem() == 101)
  {
    // The 101 itself is kept too. It starts the embedded object when written back, and
    // hasEmbeddedMText looks for it.
    others.keep(pFiler);
    while (!pFiler->atEOF())
    {
      const int code = pFiler->nextItem();
      // Another marker, another embedded object or the extended data belongs to a later reader, so
      // the item is handed back and the collecting stops.
      if (code == 100 || code == 101 || code == -3 || code == 1001)
      {
        pFiler->pushBackItem();
        break;
      }
      others.keep(pFiler);
    }
  }
  else if (!pFiler->atEOF())
    pFiler->pushBackItem();
  // Catches a failed value read that the loops above did not report, before anything is handed to
  // the caller.
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  // The tag may be empty because the file gave only blanks, or gave none to an object that had
  // none before.
  if (newTag.isEmpty() || vertical < OdDb::kTextBase || vertical > OdDb::kTextTop)
    return eInvalidInput;
  tag = newTag;
  if (pPrompt)
    *pPrompt = prompt;
  flags = newFlags;
  fieldLength = length;
  verticalMode = vertical;
  lock = newLock;
  kept = others;
  return eOk;
}
} // namespace

void OdDbAttributeDefinition::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbText::dwgOutFields(pFiler);
  // A definition without a file's items keeps the record it had before them.
  pFiler->wrInt16(m_otherItems.empty() ? kTextVersion : kAttributeVersion);
  // The order after the version is the shared fields, the prompt, then the kept items, which are
  // present only under version 2.
  writeAttributeFields(pFiler, m_tag, m_attFlags, m_attFieldLength, m_lockPosition);
  pFiler->wrString(m_prompt);
  if (!m_otherItems.empty())
    m_otherItems.dwgOut(pFiler);
}

OdResult OdDbAttributeDefinition::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbText::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 version = 0;
  if (!rdVersion(pFiler, kAttributeVersion, OD_T("OdDbAttributeDefinition"), version))
    return status(pFiler);
  readAttributeFields(pFiler, m_tag, m_attFlags, m_attFieldLength, m_lockPosition);
  m_prompt = pFiler->rdString();
  // Cleared even for a version 1 record, so that an object read again does not hold on to items
  // from its earlier contents.
  m_otherItems.clear();
  if (version >= 2)
    m_otherItems.dwgIn(pFiler);
  return status(pFiler);
}

void OdDbAttributeDefinition::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  // Calls the entity's method and writeTextDxf directly, because OdDbText::dxfOutFields would add
  // the second text section that attributes do not have.
  OdDbEntity::dxfOutFields(pFiler);
  writeTextDxf(pFiler, false);
  writeAttributeDxf(pFiler, OD_T("AcDbAttributeDefinition"), &m_prompt, m_tag, m_attFlags, m_attFieldLength,
                    OdInt16(verticalMode()), m_lockPosition, m_otherItems);
}

OdResult OdDbAttributeDefinition::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  res = readTextDxf(pFiler);
  if (res != eOk)
    return res;
  // A local stands in because the mode is private to the text class. It starts from the current
  // mode, so a section without item 74 leaves it as it was.
  OdInt16 vertical = OdInt16(verticalMode());
  res = readAttributeDxf(pFiler, OD_T("AcDbAttributeDefinition"), m_tag, &m_prompt, m_attFlags, m_attFieldLength,
                       vertical, m_lockPosition, m_otherItems);
  if (res == eOk)
    setVerticalMode(OdDb::TextVertMode(vertical));
  return res;
}

// ---- attributes ----------------------------------------------------------------

OdDbAttribute::OdDbAttribute() = default;

OdString OdDbAttribute::tag() const { assertReadEnabled(); return m_tag; }
void OdDbAttribute::setTag(const OdString& tag) { assertWriteEnabled(); m_tag = normalizedTag(tag); }
bool OdDbAttribute::isInvisible() const { assertReadEnabled(); return OdDbAttributeFields::isInvisible(); }
void OdDbAttribute::setInvisible(bool on) { assertWriteEnabled(); setFlag(1, on); }
bool OdDbAttribute::isConstant() const { assertReadEnabled(); return OdDbAttributeFields::isConstant(); }
bool OdDbAttribute::isVerifiable() const { assertReadEnabled(); return OdDbAttributeFields::isVerifiable(); }
bool OdDbAttribute::isPreset() const { assertReadEnabled(); return OdDbAttributeFields::isPreset(); }
void OdDbAttribute::setFieldLength(OdInt16 length) { assertWriteEnabled(); m_attFieldLength = length; }
void OdDbAttribute::setLockPositionInBlock(bool on) { assertWriteEnabled(); m_lockPosition = on; }

// Copies the definition's state first and then moves the whole attribute by the block's transform,
// so later changes to the definition do not reach the attribute. The prompt stays with the
// definition.
void OdDbAttribute::setAttributeFromBlock(const OdDbAttributeDefinition* pDefinition,
                                          const OdGeMatrix3d& blockTransform)
{
  if (!pDefinition)
    throw OdError(eNullEntityPointer);
  assertWriteEnabled();
  setPropertiesFrom(pDefinition);
  setPosition(pDefinition->position());
  setAlignmentPoint(pDefinition->alignmentPoint());
  setHeight(pDefinition->height());
  setWidthFactor(pDefinition->widthFactor());
  setOblique(pDefinition->oblique());
  setRotation(pDefinition->rotation());
  setTextString(pDefinition->textString());
  setTextStyle(pDefinition->textStyle());
  setHorizontalMode(pDefinition->horizontalMode());
  setVerticalMode(pDefinition->verticalMode());
  setNormal(pDefinition->normal());
  setThickness(pDefinition->thickness());
  mirrorInX(pDefinition->isMirroredInX());
  mirrorInY(pDefinition->isMirroredInY());
  m_tag = pDefinition->tag();
  // Rebuilt through the public getters, as the definition's flag field is protected. An invisible,
  // preset definition gives 1 | 8 = 9.
  m_attFlags = OdInt16((pDefinition->isInvisible() ? 1 : 0) | (pDefinition->isConstant() ? 2 : 0) |
                    (pDefinition->isVerifiable() ? 4 : 0) | (pDefinition->isPreset() ? 8 : 0));
  m_attFieldLength = pDefinition->fieldLength();
  m_lockPosition = pDefinition->lockPositionInBlock();
  // An identity transform needs no work. When the transform is refused, the text still has the
  // definition's size and rotation, and only its two points are placed through the block.
  if (!blockTransform.isIdentity() && transformBy(blockTransform) != eOk)
  {
    // Non-uniform placements keep the definition's size and only move the text.
    OdGePoint3d p = pDefinition->position();
    setPosition(blockTransform * p);
    setAlignmentPoint(blockTransform * pDefinition->alignmentPoint());
  }
}

OdResult OdDbAttribute::subTransformBy(const OdGeMatrix3d& xform)
{
  const OdResult res = OdDbText::subTransformBy(xform);
  // The embedded text object moves only if the text itself accepted the transform, so the two
  // cannot drift apart.
  if (res == eOk)
    m_otherItems.transformEmbedded(xform);
  return res;
}

OdResult OdDbAttributeDefinition::subTransformBy(const OdGeMatrix3d& xform)
{
  const OdResult res = OdDbText::subTransformBy(xform);
  if (res == eOk)
    m_otherItems.transformEmbedded(xform);
  return res;
}

void OdDbAttribute::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbText::dwgOutFields(pFiler);
  // Same layout as the definition's record but without the prompt, so the two records cannot be
  // read by each other's reader.
  pFiler->wrInt16(m_otherItems.empty() ? kTextVersion : kAttributeVersion);
  writeAttributeFields(pFiler, m_tag, m_attFlags, m_attFieldLength, m_lockPosition);
  if (!m_otherItems.empty())
    m_otherItems.dwgOut(pFiler);
}

OdResult OdDbAttribute::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbText::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 version = 0;
  if (!rdVersion(pFiler, kAttributeVersion, OD_T("OdDbAttribute"), version))
    return status(pFiler);
  readAttributeFields(pFiler, m_tag, m_attFlags, m_attFieldLength, m_lockPosition);
  m_otherItems.clear();
  if (version >= 2)
    m_otherItems.dwgIn(pFiler);
  return status(pFiler);
}

void OdDbAttribute::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  writeTextDxf(pFiler, false);
  writeAttributeDxf(pFiler, OD_T("AcDbAttribute"), nullptr, m_tag, m_attFlags, m_attFieldLength,
                    OdInt16(verticalMode()), m_lockPosition, m_otherItems);
}

OdResult OdDbAttribute::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  res = readTextDxf(pFiler);
  if (res != eOk)
    return res;
  OdInt16 vertical = OdInt16(verticalMode());
  // The null prompt makes the reader ignore item 3, which has no place in an attribute.
  res = readAttributeDxf(pFiler, OD_T("AcDbAttribute"), m_tag, nullptr, m_attFlags, m_attFieldLength,
                       vertical, m_lockPosition, m_otherItems);
  if (res == eOk)
    setVerticalMode(OdDb::TextVertMode(vertical));
  return res;
}

void OdDbText::subSetDatabaseDefaults(OdDbDatabase* pDb)
{
  // A style that was already chosen is kept, and without a drawing the style stays null.
  if (m_style.isNull() && pDb)
    m_style = pDb->getTEXTSTYLE();
}
