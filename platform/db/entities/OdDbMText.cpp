/*
 * Implements two text entities: a block of multiline text whose contents carry inline format
 * codes, and a string laid along an arc. The multiline text stores one coded string; RTF is
 * converted into it, and the plain text, size estimates, bounding corners and extents are worked
 * out from it on request. Its placement rests on a location, a direction in the plane of a normal,
 * and an attachment number from 1 to 9. For DWG, writing and reading share one field list and so
 * one order; DXF reading gathers values in locals and assigns them only after its checks.
 */
#include "OdDbMText.h"

#include "OdDbAccessors.h"
#include "OdDbDatabase.h"
#include "OdDbDwgFields.h"
#include "OdDbGeometricEntities.h"
#include "OdGePlane.h"

#include <algorithm>
#include <cmath>

using namespace OdDbEntityFiling;

ODDB_DEFINE_STANDARD_CLASS(OdDbMText, OdDbEntity, "MTEXT");
ODDB_DEFINE_STANDARD_CLASS(OdDbArcAlignedText, OdDbEntity, "ARCALIGNEDTEXT");

namespace
{
// Version 2 files the defined height, 3 the kept items of a file.
const OdInt16 kMTextVersion = 3;
// Written by dwgOutFields ahead of the arc text's fields and handed to rdVersion when they are
// read back.
const OdInt16 kArcTextVersion = 1;
// Average character width as a share of the text height, used in place of font metrics: 10
// characters at height 2.5 are taken as 15 wide.
const double kCharWidthEstimate = 0.6;

// RTF control words consist of ASCII letters alone, so a digit, hyphen, space or accented letter
// ends the word.
bool isLetter(OdChar c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
} // namespace

// ---- format codes ----------------------------------------------------------------

OdString OdDbMText::plainTextOf(const OdString& contents)
{
  // One pass that drops grouping braces and formatting and keeps what would be read.
  // `{\H2.5;Big}\P1\~m` gives "Big", a line break, then "1 m": the braces vanish, \H is skipped
  // through its ';', \P becomes the break and \~ a space.
  OdString out;
  const int n = contents.getLength();
  for (int i = 0; i < n; ++i)
  {
    const OdChar c = contents[i];
    if (c == L'{' || c == L'}')
      continue;
    // A backslash that ends the contents has no code after it and is kept as an ordinary
    // character.
    if (c != L'\\' || i + 1 >= n)
    {
      out += c;
      continue;
    }
    const OdChar code = contents[++i];
    switch (code)
    {
    case L'P':
      out += L'\n';
      break;
    case L'~':
      out += L' ';
      break;
    case L'\\':
    case L'{':
    case L'}':
      out += code;
      break;
    // These codes take no argument. Left to the default branch, they would swallow the text after
    // them up to the next ';'.
    case L'L':
    case L'l':
    case L'O':
    case L'o':
    case L'K':
    case L'k':
    case L'N':
      break;
    case L'S':
    {
      // \Snum^den; or \Snum/den; or \Snum#den; : shown as num/den.
      ++i;
      // Stops on the ';', which the for loop's own step then passes over. A stack without a ';'
      // runs to the end of the contents.
      while (i < n && contents[i] != L';')
      {
        const OdChar s = contents[i++];
        out += (s == L'^' || s == L'#') ? OdChar(L'/') : s;
      }
      break;
    }
    // Looks one character ahead, so a code followed directly by ';' skips nothing else. With no
    // ';' left, everything to the end counts as the argument.
    default:
      // Codes with an argument up to ';' (\A, \C, \F, \H, \Q, \T, \W, \p, ...).
      while (i + 1 < n && contents[i + 1] != L';')
        ++i;
      if (i + 1 < n)
        ++i;
      break;
    }
  }
  return out;
}

// Turns an RTF document into multiline text contents, keeping characters, paragraph breaks and
// tabs and dropping character formatting. `{\rtf1 a\par b\{}` becomes `a\Pb\{`. Each branch leaves
// i on the last character it used, because the for loop adds one. setContentsRTF calls this only
// after checking that the groups close.
OdString OdDbMText::contentsOfRtf(const OdString& rtf)
{
  OdString out;
  const int n = rtf.getLength();
  // Groups whose content is not text: font and colour tables, {\* ...} destinations.
  int skipDepth = -1;
  int depth = 0;
  int fallbackChars = 1;
  for (int i = 0; i < n; ++i)
  {
    const OdChar c = rtf[i];
    if (c == L'{')
    {
      ++depth;
      // A group's kind is told by the control word right after its brace. Once a group is being
      // skipped, the groups nested in it are not tested, so they cannot overwrite skipDepth and
      // end the skipping early.
      if (skipDepth < 0 && i + 1 < n && rtf[i + 1] == L'\\')
      {
        int j = i + 2;
        OdString word;
        while (j < n && isLetter(rtf[j]))
          word += rtf[j++];
        if (word == OD_T("fonttbl") || word == OD_T("colortbl") || word == OD_T("stylesheet") ||
            word == OD_T("info") || (i + 2 < n && rtf[i + 2] == L'*'))
          skipDepth = depth;
      }
      continue;
    }
    if (c == L'}')
    {
      // Compared before depth is lowered, because skipDepth was recorded after the opening brace
      // had raised it.
      if (skipDepth == depth)
        skipDepth = -1;
      // What follows the document's own group is not part of it.
      if (--depth == 0)
        break;
      continue;
    }
    // Raw line breaks in RTF only lay out the source; real breaks arrive as \par or \line.
    if (c == L'\r' || c == L'\n')
      continue;
    if (c != L'\\')
    {
      if (skipDepth < 0)
        out += c;
      continue;
    }
    if (i + 1 >= n)
      break;
    const OdChar next = rtf[i + 1];
    // Backslash and braces are special in multiline text contents as well, so they stay escaped.
    // Without the backslash, plainTextOf would drop a literal brace as grouping.
    if (next == L'\\' || next == L'{' || next == L'}')
    {
      if (skipDepth < 0)
      {
        out += L'\\';
        out += next;
      }
      ++i;
      continue;
    }
    // `\'41` is a character given by two hex digits: 0x41 is appended as 'A'. Adding 3 puts i on
    // the second digit.
    if (next == L'\'' && i + 3 < n)
    {
      const OdString hex = rtf.mid(i + 2, 2);
      if (skipDepth < 0)
        out += OdChar(wcstol(hex.c_str(), nullptr, 16));
      i += 3;
      continue;
    }
    // A backslash before any other non-letter is a control symbol of two characters, and both are
    // dropped.
    if (!isLetter(next))
    {
      ++i;
      continue;
    }
    int j = i + 1;
    OdString word;
    while (j < n && isLetter(rtf[j]))
      word += rtf[j++];
    long parameter = 0;
    bool hasParameter = false;
    if (j < n && (rtf[j] == L'-' || (rtf[j] >= L'0' && rtf[j] <= L'9')))
    {
      const bool negative = rtf[j] == L'-';
      if (negative)
        ++j;
      while (j < n && rtf[j] >= L'0' && rtf[j] <= L'9')
      {
        // Further digits are passed over once the value reaches 100000000, so it never exceeds
        // 999999999 and fits a 32-bit long, also when negated.
        if (parameter < 100000000)
          parameter = parameter * 10 + (rtf[j] - L'0');
        hasParameter = true;
        ++j;
      }
      if (negative)
        parameter = -parameter;
    }
    // One space after a control word is its delimiter and not text; a second space would be kept.
    if (j < n && rtf[j] == L' ')
      ++j;
    if (word == OD_T("uc") && hasParameter)
      fallbackChars = int(std::max(0L, std::min(parameter, 8L)));
    if (skipDepth < 0)
    {
      if (word == OD_T("par") || word == OD_T("line"))
        out += OD_T("\\P");
      else if (word == OD_T("tab"))
        out += L'\t';
      else if (word == OD_T("u") && hasParameter)
      {
        const long unit = parameter < 0 ? parameter + 65536 : parameter;
        const int last = out.getLength() - 1;
        // A pair of surrogates is one character in wide text here.
        if (unit >= 0xDC00 && unit <= 0xDFFF && last >= 0 && out[last] >= 0xD800 && out[last] <= 0xDBFF)
        {
          const long high = long(out[last]);
          out = out.left(last);
          out += OdChar(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
        }
        else
          out += OdChar(unit);
      }
    }
    // A Unicode character is followed by its stand-ins for older readers.
    if (word == OD_T("u") && hasParameter)
      for (int skipped = 0; skipped < fallbackChars && j < n; ++skipped)
        j += rtf[j] == L'\\' && j + 1 < n && rtf[j + 1] == L'\'' ? 4 : 1;
    i = j - 1;
  }
  // A trailing paragraph mark of the last paragraph is not text.
  while (out.getLength() >= 2 && out.right(2) == OD_T("\\P"))
    out = out.left(out.getLength() - 2);
  return out;
}

// ---- OdDbMText ------------------------------------------------------------------------

OdDbMText::OdDbMText() = default;

ODDB_GET_SET_REF(OdDbMText, OdString, contents, setContents, m_contents)

OdResult OdDbMText::setContentsRTF(const OdString& rtf)
{
  // The trimmed copy serves to recognise RTF and to convert it. Input that does not begin with
  // `{\rtf` is stored as multiline text contents just as given, leading blanks included.
  OdString trimmed = rtf;
  trimmed.trimLeft();
  if (trimmed.left(5) != OD_T("{\\rtf"))
  {
    setContents(rtf);
    return eOk;
  }
  // The document's groups must close, each after it opened; escaped braces are text.
  int depth = 0;
  // Stepping over the character after a backslash keeps `\{` and `\}` out of the count. The loop
  // stops at the first brace that closes more than was opened, leaving depth at -1.
  for (int i = 0; i < trimmed.getLength(); ++i)
  {
    const OdChar c = trimmed[i];
    if (c == L'\\')
      ++i;
    else if (c == L'{')
      ++depth;
    else if (c == L'}' && --depth < 0)
      break;
  }
  // Catches both unclosed groups (positive) and a surplus closing brace (negative). The contents
  // have not been touched yet, so a refused document leaves the old text in place.
  if (depth != 0)
    return eInvalidInput;
  setContents(contentsOfRtf(trimmed));
  return eOk;
}

OdString OdDbMText::text() const { return plainTextOf(contents()); }
ODDB_GET_SET_REF(OdDbMText, OdGePoint3d, location, setLocation, m_location)
ODDB_GET_SET_POSITIVE(OdDbMText, textHeight, setTextHeight, m_height, "The text height")

double OdDbMText::width() const { assertReadEnabled(); return m_width; }

// Zero is allowed and means no reference width: actualWidth and getBoundingPoints then fall back
// on the estimated width.
void OdDbMText::setWidth(double width)
{
  if (width < 0.0)
    throw OdError(eInvalidInput, OD_T("The reference width cannot be negative"));
  assertWriteEnabled();
  m_width = width;
}

double OdDbMText::definedHeight() const { assertReadEnabled(); return m_definedHeight; }

OdResult OdDbMText::setDefinedHeight(double height)
{
  // Written as a negated comparison so that NaN is refused along with negative heights; zero is
  // accepted.
  if (!(height >= 0.0))
    return eInvalidInput;
  assertWriteEnabled();
  m_definedHeight = height;
  return eOk;
}

OdDbMText::AttachmentPoint OdDbMText::attachment() const { assertReadEnabled(); return AttachmentPoint(m_attachment); }

// The nine points are numbered row by row, 1 to 3 along the top, 4 to 6 in the middle and 7 to 9
// at the bottom. The mode accessors and getBoundingPoints split the number by 3 and depend on this
// range.
void OdDbMText::setAttachment(AttachmentPoint attachment)
{
  if (attachment < kTopLeft || attachment > kBottomRight)
    throw OdError(eInvalidInput, OD_T("Unknown attachment point"));
  assertWriteEnabled();
  m_attachment = OdInt16(attachment);
}

OdGeVector3d OdDbMText::direction() const { assertReadEnabled(); return m_direction; }

// Keeps the direction at unit length and at right angles to the normal by removing the part along
// the normal. With the normal on Z, (3, 0, 4) becomes (1, 0, 0), while (0, 0, 1) leaves nothing
// and throws.
void OdDbMText::setDirection(const OdGeVector3d& direction)
{
  const OdGeVector3d d = direction.orthoProject(m_normal);
  if (d.isZeroLength())
    throw OdError(eInvalidInput, OD_T("The text direction must lie in the text plane"));
  assertWriteEnabled();
  m_direction = d.normal();
}

// No angle is stored; it is derived from the direction, measured in the coordinate system that
// belongs to the normal.
double OdDbMText::rotation() const
{
  assertReadEnabled();
  return OdDbEntityGeom::ocsAngle(m_direction, m_normal);
}

void OdDbMText::setRotation(double angle)
{
  assertWriteEnabled();
  m_direction = OdDbEntityGeom::ocsDirection(angle, m_normal);
}

OdGeVector3d OdDbMText::normal() const { assertReadEnabled(); return m_normal; }

void OdDbMText::setNormal(const OdGeVector3d& normal)
{
  if (normal.isZeroLength())
    throw OdError(eInvalidInput, OD_T("The normal of a text cannot be a zero vector"));
  assertWriteEnabled();
  // The angle must be taken while the old normal is still in place. It is then applied to the new
  // normal, so rotation() is preserved while the direction vector turns with the plane.
  const double angle = OdDbEntityGeom::ocsAngle(m_direction, m_normal);
  m_normal = normal.normal();
  m_direction = OdDbEntityGeom::ocsDirection(angle, m_normal);
}

ODDB_GET_SET(OdDbMText, OdDbObjectId, textStyle, setTextStyle, m_style)
OdDb::FlowDirection OdDbMText::flowDirection() const { assertReadEnabled(); return OdDb::FlowDirection(m_flow); }
void OdDbMText::setFlowDirection(OdDb::FlowDirection direction) { assertWriteEnabled(); m_flow = OdInt16(direction); }
double OdDbMText::lineSpacingFactor() const { assertReadEnabled(); return m_lineSpacing; }

void OdDbMText::setLineSpacingFactor(double factor)
{
  if (factor < 0.25 || factor > 4.0)
    throw OdError(eInvalidInput, OD_T("The line spacing factor must be between 0.25 and 4"));
  assertWriteEnabled();
  m_lineSpacing = factor;
}

OdDb::LineSpacingStyle OdDbMText::lineSpacingStyle() const
{
  assertReadEnabled();
  return OdDb::LineSpacingStyle(m_lineSpacingStyle);
}

void OdDbMText::setLineSpacingStyle(OdDb::LineSpacingStyle style)
{
  assertWriteEnabled();
  m_lineSpacingStyle = OdInt16(style);
}

// An estimate from the line breaks in the plain text. The first line takes the text height and
// each further one 5/3 of it times the spacing factor: three lines of height 3 at factor 1 give 3
// + 2 * 5 = 13.
double OdDbMText::actualHeight() const
{
  const OdString plain = text();
  int lines = 1;
  for (int i = 0; i < plain.getLength(); ++i)
    if (plain[i] == L'\n')
      ++lines;
  return m_height + (lines - 1) * m_height * 5.0 / 3.0 * m_lineSpacing;
}

// Estimated from the longest line and capped by a positive reference width: 10 characters at
// height 2.5 give 15, or 12 when the reference width is 12. Empty contents give 0.
double OdDbMText::actualWidth() const
{
  const OdString plain = text();
  int longest = 0, current = 0;
  for (int i = 0; i < plain.getLength(); ++i)
  {
    if (plain[i] == L'\n')
      current = 0;
    else
      longest = std::max(longest, ++current);
  }
  const double estimate = longest * m_height * kCharWidthEstimate;
  return m_width > 0.0 ? std::min(m_width, estimate) : estimate;
}

OdResult OdDbMText::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  return OdDbEntityGeom::planeThrough(m_location, m_normal, plane, planarity);
}

OdResult OdDbMText::subTransformBy(const OdGeMatrix3d& xform)
{
  // One height and one width cannot express a scale that differs by axis, so such a transformation
  // is refused before anything changes.
  if (!OdDbEntityGeom::isUniform(xform))
    return eCannotScaleNonUniformly;
  assertWriteEnabled();
  OdGeVector3d n = xform * m_normal;
  OdGeVector3d d = xform * m_direction;
  m_location.transformBy(xform);
  // The line spacing is a factor of the height, so it stays as it is while the lengths scale.
  m_height *= xform.scale();
  m_width *= xform.scale();
  m_definedHeight *= xform.scale();
  m_normal = n.normalize();
  m_direction = d.normalize();
  // No paragraph text draws mirrored: the image of a mirror reads left to
  // right along the mirrored direction.
  if (xform.det() < 0.0)
    m_direction = OdDbEntityGeom::readingDirection(m_direction, m_normal);
  return eOk;
}

// The extents enclose the corners of the text box, so they share its estimated height and, without
// a reference width, its estimated width.
OdResult OdDbMText::subGetGeomExtents(OdGeExtents3d& extents) const
{
  OdGePoint3dArray corners;
  getBoundingPoints(corners);
  extents = OdGeExtents3d();
  for (const OdGePoint3d& p : corners)
    extents.addPoint(p);
  return eOk;
}

OdDb::TextHorzMode OdDbMText::horizontalMode() const
{
  assertReadEnabled();
  // The column within the row: attachment 6 gives (6 - 1) % 3 = 2, which is right.
  return OdDb::TextHorzMode((m_attachment - 1) % 3);
}

void OdDbMText::setHorizontalMode(OdDb::TextHorzMode mode)
{
  if (mode < OdDb::kTextLeft || mode > OdDb::kTextFit)
    throw OdError(eInvalidInput);
  // Aligned and fitted text are valid modes but have no column in the attachment grid, so they get
  // a different error from values out of range.
  if (mode == OdDb::kTextAlign || mode == OdDb::kTextFit)
    throw OdError(eNotApplicable);
  assertWriteEnabled();
  // Middle shares the centre column. The row is kept: attachment 5 set to right becomes 4 / 3 * 3
  // + 2 + 1 = 6.
  const int col = mode == OdDb::kTextMid ? 1 : int(mode);
  m_attachment = OdInt16((m_attachment - 1) / 3 * 3 + col + 1);
}

OdDb::TextVertMode OdDbMText::verticalMode() const
{
  assertReadEnabled();
  static const OdDb::TextVertMode rows[3] = {OdDb::kTextTop, OdDb::kTextVertMid, OdDb::kTextBottom};
  return rows[(m_attachment - 1) / 3];
}

void OdDbMText::setVerticalMode(OdDb::TextVertMode mode)
{
  if (mode < OdDb::kTextBase || mode > OdDb::kTextTop)
    throw OdError(eInvalidInput);
  assertWriteEnabled();
  // Baseline and bottom both map to the bottom row, so a text set to baseline reports bottom
  // afterwards. The column is kept: attachment 2 set to baseline becomes 2 * 3 + 1 + 1 = 8.
  const int row = mode == OdDb::kTextTop ? 0 : mode == OdDb::kTextVertMid ? 1 : 2;
  m_attachment = OdInt16(row * 3 + (m_attachment - 1) % 3 + 1);
}

OdResult OdDbMText::getBoundingPoints(OdGePoint3dArray& points) const
{
  assertReadEnabled();
  const double w = m_width > 0.0 ? m_width : actualWidth();
  const double h = actualHeight();
  // With unit vectors at right angles, the cross product points up the page in the text plane.
  const OdGeVector3d x = m_direction, y = m_normal.crossProduct(m_direction);
  // The attachment point's place in the box: column (0 left, 1 centre, 2 right), row (0 top ... 2 bottom).
  const int col = (m_attachment - 1) % 3, row = (m_attachment - 1) / 3;
  // Steps back from the attachment point to the top left corner. For attachment 5 at the origin,
  // direction X and normal Z, a box 10 by 4 has col and row 1, so the corner is (-5, 2).
  const OdGePoint3d topLeft = m_location - x * (w * col / 2.0) + y * (h * row / 2.0);
  points.clear();
  // The order is top left, top right, bottom left, bottom right, which is not a walk around the
  // outline.
  points.append(topLeft);
  points.append(topLeft + x * w);
  points.append(topLeft - y * h);
  points.append(topLeft + x * w - y * h);
  return eOk;
}

OdResult OdDbMText::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  gripPoints.append(location());
  return eOk;
}

// Self is const when writing and not when reading, so one list fixes the order for both.
// Reordering it changes the record's layout and makes drawings already saved unreadable in the
// right places.
template <class Self, class Io>
void OdDbMText::fileFields(Self& self, const Io& io)
{
  io(self.m_contents, self.m_location, self.m_height, self.m_width,
     odDbDwgCheckedEnum(self.m_attachment, kTopLeft, kBottomRight, L"the attachment"), self.m_direction,
     odDbDwgExtrusion(self.m_normal), self.m_style,
     odDbDwgCheckedEnum(self.m_flow, OdDb::kLtoR, OdDb::kByStyle, L"the flow direction"), self.m_lineSpacing);
}

void OdDbMText::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  // A text without a file's items keeps the record it had before them.
  pFiler->wrInt16(m_otherItems.empty() ? OdInt16(2) : kMTextVersion);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
  // From here on the writer and dwgInFields each spell out the order themselves, so a change to
  // one must be matched in the other.
  pFiler->wrInt16(m_lineSpacingStyle);
  pFiler->wrDouble(m_definedHeight);
  if (!m_otherItems.empty())
    m_otherItems.dwgOut(pFiler);
}

OdResult OdDbMText::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 version = 0;
  if (!rdVersion(pFiler, kMTextVersion, OD_T("OdDbMText"), version))
    return status(pFiler);
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  m_lineSpacingStyle =
      OdInt16(odDbCheckedEnum(pFiler->rdInt16(), OdDb::kAtLeast, OdDb::kExactly, L"the line spacing style"));
  // A version 1 record ends before the defined height; reading one anyway would consume data that
  // follows. Zero stands in for it.
  const double defined = version >= 2 ? pFiler->rdDouble() : 0.0;
  if (!(defined >= 0.0))
  {
    pFiler->setError(eInvalidDrawing, OD_T("A text's defined height that is negative"));
    return status(pFiler);
  }
  m_definedHeight = defined;
  // Items from an earlier read must go even when the record carries none, or they would be written
  // out again with this text.
  m_otherItems.clear();
  if (version >= 3)
    m_otherItems.dwgIn(pFiler);
  return status(pFiler);
}

void OdDbMText::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbMText"));
  pFiler->wrPoint3d(10, m_location);
  pFiler->wrDouble(40, m_height);
  pFiler->wrDouble(41, m_width);
  pFiler->wrDouble(46, m_definedHeight);
  pFiler->wrInt16(71, m_attachment);
  pFiler->wrInt16(72, m_flow);
  // Long contents go in 250-character pieces: 3 for all but the last, 1 for the last.
  const int n = m_contents.getLength();
  int pos = 0;
  // 600 characters go as 250 and 250 under code 3 and 100 under code 1. Exactly 250 stay in one
  // piece under code 1, and empty contents still write an empty one.
  while (n - pos > 250)
  {
    pFiler->wrString(3, m_contents.mid(pos, 250));
    pos += 250;
  }
  pFiler->wrString(1, m_contents.mid(pos));
  if (!m_style.isNull())
    pFiler->wrString(7, recordName(m_style));
  pFiler->wrVector3d(210, m_normal);
  pFiler->wrVector3d(11, m_direction);
  // The angle, in the plane of the normal, only where it is the direction's
  // angle also to readers that leave the normal out.
  if (m_normal.isCodirectionalTo(OdGeVector3d::kZAxis))
    pFiler->wrAngle(50, rotation());
  pFiler->wrInt16(73, m_lineSpacingStyle);
  pFiler->wrDouble(44, m_lineSpacing);
  m_otherItems.dxfOut(pFiler);
}

OdResult OdDbMText::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // The locals start from the present values, so a code absent from the file leaves its field as
  // it was. Members of this class are assigned only at the end, after each check has passed.
  OdGePoint3d location = m_location;
  double height = m_height, width = m_width, spacing = m_lineSpacing, rotation = 0.0, defined = m_definedHeight;
  OdInt16 attachment = m_attachment, flow = m_flow, spacingStyle = m_lineSpacingStyle;
  OdString pieces, last = m_contents, styleName;
  bool styleGiven = false, directionGiven = false, rotationGiven = false;
  OdGeVector3d normal = m_normal, direction = m_direction;
  OdDbKeptDxfItems others;
  res = rdDxfSection(pFiler, OD_T("AcDbMText"), [&](int code) {
    switch (code)
    {
    case 10: pFiler->rdPoint3d(location); break;
    case 40: height = pFiler->rdDouble(); break;
    case 41: width = pFiler->rdDouble(); break;
    case 46: defined = pFiler->rdDouble(); break;
    case 71: attachment = pFiler->rdInt16(); break;
    case 72: flow = pFiler->rdInt16(); break;
    // Pieces are joined in file order and put before the code 1 string on assignment, reversing
    // the split made by dxfOutFields.
    case 3: pieces += pFiler->rdString(); break;
    case 1: last = pFiler->rdString(); break;
    case 7: styleName = pFiler->rdString(); styleGiven = true; break;
    case 210: pFiler->rdVector3d(normal); break;
    case 11: pFiler->rdVector3d(direction); directionGiven = true; break;
    case 50: rotation = pFiler->rdAngle(); rotationGiven = true; break;
    case 73: spacingStyle = pFiler->rdInt16(); break;
    case 44: spacing = pFiler->rdDouble(); break;
    case 42:
    case 43: break;  // the extents of the text as another program laid it out
    // Codes not handled here are kept, and dxfOutFields writes them back after the text's own.
    default: others.keep(pFiler); break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  // The negated comparisons on height and defined height also turn away NaN.
  if (!(height > 0.0) || width < 0.0 || !(defined >= 0.0) || attachment < 1 || attachment > 9 || normal.isZeroLength() ||
      flow < OdDb::kLtoR || flow > OdDb::kByStyle || spacingStyle < OdDb::kAtLeast || spacingStyle > OdDb::kExactly)
    return eInvalidInput;
  // The angle can only be turned into a direction once the normal is known, and codes may come in
  // any order, so this waits until the section is read. A direction vector takes precedence over
  // an angle wherever each stood.
  normal.normalize();
  if (!directionGiven && rotationGiven)
    direction = OdDbEntityGeom::ocsDirection(rotation, normal);
  // A direction from the file may lean out of the text plane; only its part in the plane is used,
  // and one parallel to the normal is refused.
  direction = direction.orthoProject(normal);
  if (direction.isZeroLength())
    return eInvalidInput;
  OdDbObjectId style = m_style;
  // Looking up the style can fail, so it comes before the first assignment.
  res = textStyleByName(pFiler, this, styleGiven, styleName, style);
  if (res != eOk)
    return res;
  m_location = location;
  m_height = height;
  m_width = width;
  m_attachment = attachment;
  m_flow = flow;
  m_contents = pieces + last;
  m_style = style;
  m_normal = normal;
  m_direction = direction.normal();
  m_lineSpacingStyle = spacingStyle;
  m_lineSpacing = spacing;
  m_definedHeight = defined;
  m_otherItems = others;
  return eOk;
}

// ---- OdDbArcAlignedText ---------------------------------------------------------------

OdDbArcAlignedText::OdDbArcAlignedText() = default;

ODDB_GET_SET_REF(OdDbArcAlignedText, OdString, textString, setTextString, m_text)
ODDB_GET_SET(OdDbArcAlignedText, OdDbObjectId, arcId, setArcId, m_arcId)
ODDB_GET_SET_REF(OdDbArcAlignedText, OdGePoint3d, center, setCenter, m_center)
ODDB_GET_SET(OdDbArcAlignedText, double, radius, setRadius, m_radius)
ODDB_GET_SET(OdDbArcAlignedText, double, startAngle, setStartAngle, m_startAngle)
ODDB_GET_SET(OdDbArcAlignedText, double, endAngle, setEndAngle, m_endAngle)
OdGeVector3d OdDbArcAlignedText::normal() const { assertReadEnabled(); return m_normal; }
void OdDbArcAlignedText::setNormal(const OdGeVector3d& n) { assertWriteEnabled(); m_normal = n.normal(); }
ODDB_GET_SET(OdDbArcAlignedText, double, textSize, setTextSize, m_textSize)
ODDB_GET_SET(OdDbArcAlignedText, double, xScale, setXScale, m_xScale)
ODDB_GET_SET(OdDbArcAlignedText, double, charSpacing, setCharSpacing, m_charSpacing)
ODDB_GET_SET(OdDbArcAlignedText, double, offsetFromArc, setOffsetFromArc, m_offsetFromArc)
ODDB_GET_SET(OdDbArcAlignedText, double, rightOffset, setRightOffset, m_rightOffset)
ODDB_GET_SET(OdDbArcAlignedText, double, leftOffset, setLeftOffset, m_leftOffset)
ODDB_GET_SET(OdDbArcAlignedText, OdDbObjectId, textStyle, setTextStyle, m_style)
ODDB_GET_SET(OdDbArcAlignedText, bool, isReversedCharOrder, reverseCharOrder, m_reversed)
ODDB_GET_SET(OdDbArcAlignedText, OdInt16, alignment, setAlignment, m_alignment)
ODDB_GET_SET(OdDbArcAlignedText, bool, isTextOnConvexSide, setTextOnConvexSide, m_convex)

OdResult OdDbArcAlignedText::subTransformBy(const OdGeMatrix3d& xform)
{
  if (!OdDbEntityGeom::isUniform(xform))
    return eCannotScaleNonUniformly;
  assertWriteEnabled();
  // The end points of the arc are computed first, because they need the centre, radius, normal and
  // angles from before the transformation.
  const OdGePoint3d s = m_center + OdDbEntityGeom::ocsDirection(m_startAngle, m_normal) * m_radius;
  const OdGePoint3d e = m_center + OdDbEntityGeom::ocsDirection(m_endAngle, m_normal) * m_radius;
  const double scale = xform.scale();
  OdGeVector3d n = xform * m_normal;
  m_normal = n.normalize();
  m_center.transformBy(xform);
  m_radius *= scale;
  m_textSize *= scale;
  m_charSpacing *= scale;
  m_offsetFromArc *= scale;
  m_rightOffset *= scale;
  m_leftOffset *= scale;
  // Angles run counterclockwise about the normal, and a mirror reverses that sense, so the ends
  // trade places. Mirroring x with the normal on Z takes an arc from 0 to 90 degrees to points at
  // 180 and 90; swapped, it runs from 90 to 180.
  OdGePoint3d ns = xform * s, ne = xform * e;
  if (xform.det() < 0.0)
    std::swap(ns, ne);
  m_startAngle = OdDbEntityGeom::ocsAngle(ns - m_center, m_normal);
  m_endAngle = OdDbEntityGeom::ocsAngle(ne - m_center, m_normal);
  return eOk;
}

OdResult OdDbArcAlignedText::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  OdGeVector3d x, y;
  OdGeMatrix3d::arbitraryAxes(m_normal, x, y);
  // The sweep in (0, 2pi] taken at once: whole turns added one by one never
  // reach a start of 1e18.
  const double kTwoPi = 6.28318530717958647692;
  // From 350 to 10 degrees the remainder is -340, which becomes a sweep of 20 and an end of 370.
  // Equal angles give a full turn.
  double sweep = std::fmod(m_endAngle - m_startAngle, kTwoPi);
  if (!(sweep > 0.0))
    sweep += kTwoPi;
  const double end = m_startAngle + sweep;
  extents = OdGeExtents3d();
  // A band one text size to each side of the arc is covered, so the result is the same whichever
  // side the text is on. The inner radius stops at 0 when the text is larger than the radius.
  const double outer = m_radius + m_textSize, inner = std::max(0.0, m_radius - m_textSize);
  OdDbEntityGeom::addArcExtents(extents, m_center, x * outer, y * outer, m_startAngle, end);
  OdDbEntityGeom::addArcExtents(extents, m_center, x * inner, y * inner, m_startAngle, end);
  return eOk;
}

// The order of the DWG record for both directions. The arc is filed as a soft pointer, a reference
// that neither owns the arc nor keeps it from being purged.
template <class Self, class Io>
void OdDbArcAlignedText::fileFields(Self& self, const Io& io)
{
  io(self.m_text, odDbDwgSoftPointer(self.m_arcId), self.m_center, self.m_radius, self.m_startAngle, self.m_endAngle,
     self.m_normal, self.m_textSize, self.m_xScale, self.m_charSpacing, self.m_offsetFromArc, self.m_rightOffset,
     self.m_leftOffset, self.m_style, self.m_reversed, self.m_alignment, self.m_convex);
}

void OdDbArcAlignedText::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kArcTextVersion);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
}

OdResult OdDbArcAlignedText::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!rdVersion(pFiler, kArcTextVersion, OD_T("OdDbArcAlignedText")))
    return status(pFiler);
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  return status(pFiler);
}

void OdDbArcAlignedText::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbArcAlignedText"));
  pFiler->wrString(1, m_text);
  // The style is written by name, and a null style writes no code 7 at all.
  if (!m_style.isNull())
    pFiler->wrString(7, recordName(m_style));
  pFiler->wrPoint3d(10, m_center);
  pFiler->wrDouble(40, m_radius);
  pFiler->wrDouble(41, m_xScale);
  pFiler->wrDouble(42, m_textSize);
  pFiler->wrDouble(43, m_charSpacing);
  pFiler->wrDouble(44, m_offsetFromArc);
  pFiler->wrDouble(45, m_rightOffset);
  pFiler->wrDouble(46, m_leftOffset);
  pFiler->wrAngle(50, m_startAngle);
  pFiler->wrAngle(51, m_endAngle);
  pFiler->wrInt16(70, OdInt16(m_reversed ? 1 : 0));
  pFiler->wrInt16(72, m_alignment);
  pFiler->wrInt16(74, OdInt16(m_convex ? 1 : 0));
  pFiler->wrVector3d(210, m_normal);
  pFiler->wrObjectId(330, m_arcId);
}

OdResult OdDbArcAlignedText::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // As with the multiline text, values wait in locals until the checks and the style lookup
  // succeed. Codes have their meaning only within this section: 41 is the x scale and 42 the text
  // size here, whereas 41 is the width in a multiline text.
  OdString text = m_text, styleName;
  bool styleGiven = false;
  OdGePoint3d center = m_center;
  double r = m_radius, xs = m_xScale, size = m_textSize, sp = m_charSpacing, off = m_offsetFromArc,
         ro = m_rightOffset, lo = m_leftOffset, sa = m_startAngle, ea = m_endAngle;
  OdInt16 reversed = m_reversed ? 1 : 0, align = m_alignment, convex = m_convex ? 1 : 0;
  OdGeVector3d normal = m_normal;
  OdDbObjectId arc = m_arcId;
  res = rdDxfSection(pFiler, OD_T("AcDbArcAlignedText"), [&](int code) {
    switch (code)
    {
    case 1: text = pFiler->rdString(); break;
    case 7: styleName = pFiler->rdString(); styleGiven = true; break;
    case 10: pFiler->rdPoint3d(center); break;
    case 40: r = pFiler->rdDouble(); break;
    case 41: xs = pFiler->rdDouble(); break;
    case 42: size = pFiler->rdDouble(); break;
    case 43: sp = pFiler->rdDouble(); break;
    case 44: off = pFiler->rdDouble(); break;
    case 45: ro = pFiler->rdDouble(); break;
    case 46: lo = pFiler->rdDouble(); break;
    case 50: sa = pFiler->rdAngle(); break;
    case 51: ea = pFiler->rdAngle(); break;
    case 70: reversed = pFiler->rdInt16(); break;
    case 72: align = pFiler->rdInt16(); break;
    case 74: convex = pFiler->rdInt16(); break;
    case 210: pFiler->rdVector3d(normal); break;
    case 330: arc = pFiler->rdObjectId(); break;
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  // The radius and text size must be positive, and the normal needs a length because it is
  // normalised on assignment.
  if (normal.isZeroLength() || !(r > 0.0) || !(size > 0.0))
    return eInvalidInput;
  OdDbObjectId style = m_style;
  res = textStyleByName(pFiler, this, styleGiven, styleName, style);
  if (res != eOk)
    return res;
  m_text = text;
  m_style = style;
  m_center = center;
  m_radius = r;
  m_xScale = xs;
  m_textSize = size;
  m_charSpacing = sp;
  m_offsetFromArc = off;
  m_rightOffset = ro;
  m_leftOffset = lo;
  m_startAngle = sa;
  m_endAngle = ea;
  m_reversed = reversed != 0;
  m_alignment = align;
  m_convex = convex != 0;
  m_normal = normal.normal();
  m_arcId = arc;
  return eOk;
}

void OdDbMText::subSetDatabaseDefaults(OdDbDatabase* pDb)
{
  // Fills in the database's current text style only where none is set, so a style chosen
  // beforehand survives; without a database the style stays null.
  if (m_style.isNull() && pDb)
    m_style = pDb->getTEXTSTYLE();
}
