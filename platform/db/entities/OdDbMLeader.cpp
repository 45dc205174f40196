/*
 * Implements the multileader entity and its style: content that is text or a block, leader lines,
 * their look, and DWG and DXF filing. Leader lines live in two parallel arrays, m_lines for the
 * vertices and m_lineIndexes for the index callers use; line() turns such an index into a
 * position, and whatever adds, removes or reads lines must change both arrays alike. DWG fields
 * are listed once in templates that serve reading and writing, so the order cannot differ between
 * the two. DXF fields are matched by group code, so there a code must mean the same in the reader
 * and the writer of a class.
 */
#include "OdDbMLeader.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbDatabase.h"
#include "OdDbDwgFields.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"
#include "OdDbGeometricEntities.h"
#include "OdDbMText.h"
#include "OdError.h"

ODRX_DEFINE_MEMBERS_EX(OdDbMLeader, OdDbEntity, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("MULTILEADER"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbMLeaderStyle, OdDbObject, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent,
                       0, OD_T("MLEADERSTYLE"), ODDB_ANNO_APP)

namespace
{
// Written by both the entity and the style, so raising it affects the DWG records of both.
const OdInt16 kVersion = 1;
}

#define ODDB_ML_VALUE(Class, Type, Getter, Setter, member) ODDB_GET_SET(Class, Type, Getter, Setter, member)
#define ODDB_ML_REF(Class, Type, Getter, Setter, member) ODDB_GET_SET_REF(Class, Type, Getter, Setter, member)
// For members held as plain integers: the DXF readers assign rdInt16 results to them without a
// cast.
#define ODDB_ML_ENUM(Class, Type, Getter, Setter, member) ODDB_GET_SET_ENUM(Class, Type, Getter, Setter, member)
// The leader line accessors of ODDB_MLEADER_LINE_ACCESSORS, over the members both classes name alike.
#define ODDB_ML_LINE_ACCESSORS(Class)                                                              \
  ODDB_ML_ENUM(Class, OdDbMLeaderTypes::LeaderType, leaderLineType, setLeaderLineType, m_leaderType) \
  ODDB_ML_REF(Class, OdCmColor, leaderLineColor, setLeaderLineColor, m_lineColor)                  \
  ODDB_ML_REF(Class, OdDbObjectId, arrowSymbolId, setArrowSymbolId, m_arrow)                       \
  ODDB_ML_VALUE(Class, double, arrowSize, setArrowSize, m_arrowSize)                               \
  ODDB_ML_VALUE(Class, bool, enableLanding, setEnableLanding, m_landing)                           \
  ODDB_ML_VALUE(Class, bool, enableDogleg, setEnableDogleg, m_dogleg)                              \
  ODDB_ML_VALUE(Class, double, doglegLength, setDoglegLength, m_doglegLength)                      \
  ODDB_ML_VALUE(Class, double, landingGap, setLandingGap, m_landingGap)

// ============================================================================
// OdDbMLeader

OdDbMLeader::OdDbMLeader() = default;

// The macros expand to getter and setter pairs. Methods that do more than pass a value through are
// written out below.
ODDB_ML_ENUM(OdDbMLeader, OdDbMLeaderTypes::ContentType, contentType, setContentType, m_contentType)
ODDB_ML_REF(OdDbMLeader, OdGePoint3d, textLocation, setTextLocation, m_textLocation)
ODDB_ML_VALUE(OdDbMLeader, double, textHeight, setTextHeight, m_textHeight)
ODDB_ML_REF(OdDbMLeader, OdDbObjectId, textStyleId, setTextStyleId, m_textStyle)
ODDB_ML_VALUE(OdDbMLeader, double, textRotation, setTextRotation, m_textRotation)
ODDB_ML_VALUE(OdDbMLeader, OdInt16, textAttachment, setTextAttachment, m_attachment)
ODDB_ML_REF(OdDbMLeader, OdDbObjectId, blockContentId, setBlockContentId, m_block)
ODDB_ML_REF(OdDbMLeader, OdGePoint3d, blockPosition, setBlockPosition, m_blockPosition)
ODDB_ML_LINE_ACCESSORS(OdDbMLeader)
ODDB_ML_VALUE(OdDbMLeader, double, scale, setScale, m_scale)
ODDB_ML_VALUE(OdDbMLeader, bool, isAnnotative, setAnnotative, m_annotative)
ODDB_ML_REF(OdDbMLeader, OdDbObjectId, MLeaderStyle, setMLeaderStyle, m_style)

ODDB_GET(OdDbMLeader, OdString, contents, m_contents)
void OdDbMLeader::setContents(const OdString& contents)
{
  assertWriteEnabled();
  m_contents = contents;
  // Setting text turns any leader into a text leader. The block id and position stay as they are,
  // merely unused while the content is text.
  m_contentType = OdDbMLeaderTypes::kMTextContent;
}
OdString OdDbMLeader::text() const
{
  // Worked out from the contents at each call, so it needs no update when they change.
  return OdDbMText::plainTextOf(contents());
}
// Builds a new text object at each call. Changing that object does not change the leader; setMText
// copies values back.
OdDbMTextPtr OdDbMLeader::mtext() const
{
  assertReadEnabled();
  // A null pointer is returned for content other than text, and also while the OdDbMText class is
  // not registered, as createObject needs its descriptor.
  if (m_contentType != OdDbMLeaderTypes::kMTextContent || !OdDbMText::desc())
    return OdDbMTextPtr();
  OdDbMTextPtr pText = OdDbMText::createObject();
  pText->setContents(m_contents);
  pText->setLocation(m_textLocation);
  pText->setTextHeight(m_textHeight);
  pText->setTextStyle(m_textStyle);
  pText->setRotation(m_textRotation);
  pText->setNormal(m_normal);
  // The range test keeps the cast to a named attachment point. With a value outside the range the
  // new text keeps its default attachment.
  if (m_attachment >= OdDbMText::kTopLeft && m_attachment <= OdDbMText::kBottomRight)
    pText->setAttachment(static_cast<OdDbMText::AttachmentPoint>(m_attachment));
  return pText;
}
void OdDbMLeader::setMText(const OdDbMText* pMText)
{
  // Thrown before assertWriteEnabled, so a null argument leaves the leader untouched.
  if (!pMText)
    throw OdError(eNullObjectPointer);
  assertWriteEnabled();
  // The values are copied and no link to pMText is kept, so later edits to that object do not show
  // here.
  m_contents = pMText->contents();
  m_textLocation = pMText->location();
  m_textHeight = pMText->textHeight();
  m_textStyle = pMText->textStyle();
  m_textRotation = pMText->rotation();
  m_attachment = static_cast<OdInt16>(pMText->attachment());
  m_contentType = OdDbMLeaderTypes::kMTextContent;
}
ODDB_GET(OdDbMLeader, OdGeVector3d, normal, m_normal)

OdGePoint3dArray* OdDbMLeader::line(int leaderLineIndex)
{
  OdUInt32 at = 0;
  // Gives null for an unknown index. The pointer leads into m_lines, so it must not be held across
  // a call that adds or removes lines.
  return m_lineIndexes.find(leaderLineIndex, at) ? &m_lines[at] : nullptr;
}
const OdGePoint3dArray* OdDbMLeader::line(int leaderLineIndex) const
{
  OdUInt32 at = 0;
  return m_lineIndexes.find(leaderLineIndex, at) ? &m_lines[at] : nullptr;
}

OdResult OdDbMLeader::addLeaderLine(const OdGePoint3d& firstVertex, int& leaderLineIndex)
{
  assertWriteEnabled();
  OdGePoint3dArray vertices;
  vertices.append(firstVertex);
  m_lines.append(vertices);
  // The index comes from a counter, not from the position, so the index of a removed line is not
  // handed out again. With m_nextIndex at 5, the new line gets 5; after removing it, the next one
  // gets 6. The counter is filed in DWG, which keeps this true after a reload.
  leaderLineIndex = m_nextIndex++;
  // Appended in step with m_lines, so both entries have the same position.
  m_lineIndexes.append(leaderLineIndex);
  return eOk;
}
OdResult OdDbMLeader::removeLeaderLine(int leaderLineIndex)
{
  assertReadEnabled();
  OdUInt32 at = 0;
  // Looked up with read access only, so that a wrong index returns before write access is asked
  // for.
  if (!m_lineIndexes.find(leaderLineIndex, at))
    return eInvalidIndex;
  assertWriteEnabled();
  m_lines.removeAt(at);
  m_lineIndexes.removeAt(at);
  return eOk;
}
int OdDbMLeader::numLeaderLines() const
{
  assertReadEnabled();
  return static_cast<int>(m_lines.size());
}
ODDB_GET_INTO(OdDbMLeader, OdIntArray, getLeaderLineIndexes, m_lineIndexes)
OdResult OdDbMLeader::addFirstVertex(int leaderLineIndex, const OdGePoint3d& point)
{
  assertReadEnabled();
  // Checked before write access is asked for, which also makes the pointer used below non-null.
  if (!line(leaderLineIndex))
    return eInvalidIndex;
  assertWriteEnabled();
  // Inserting at 0 shifts the other vertices up by one, so vertex numbers a caller holds for this
  // line go out of date.
  line(leaderLineIndex)->insertAt(0, point);
  return eOk;
}
OdResult OdDbMLeader::addLastVertex(int leaderLineIndex, const OdGePoint3d& point)
{
  assertReadEnabled();
  if (!line(leaderLineIndex))
    return eInvalidIndex;
  assertWriteEnabled();
  line(leaderLineIndex)->append(point);
  return eOk;
}
OdResult OdDbMLeader::numVertices(int leaderLineIndex, int& count) const
{
  assertReadEnabled();
  const OdGePoint3dArray* p = line(leaderLineIndex);
  if (!p)
    return eInvalidIndex;
  count = static_cast<int>(p->size());
  return eOk;
}
OdResult OdDbMLeader::getVertex(int leaderLineIndex, int index, OdGePoint3d& point) const
{
  assertReadEnabled();
  const OdGePoint3dArray* p = line(leaderLineIndex);
  // The sign is tested before the cast to unsigned. A line without vertices fails for every index,
  // as 0 >= 0 already holds.
  if (!p || index < 0 || static_cast<OdUInt32>(index) >= p->size())
    return eInvalidIndex;
  point = (*p)[index];
  return eOk;
}
OdResult OdDbMLeader::setVertex(int leaderLineIndex, int index, const OdGePoint3d& point)
{
  assertReadEnabled();
  const OdGePoint3dArray* p = line(leaderLineIndex);
  // The const pointer serves for the checks alone; the write below goes through the line() that
  // gives a changeable array.
  if (!p || index < 0 || static_cast<OdUInt32>(index) >= p->size())
    return eInvalidIndex;
  assertWriteEnabled();
  (*line(leaderLineIndex))[index] = point;
  return eOk;
}
OdResult OdDbMLeader::getFirstVertex(int leaderLineIndex, OdGePoint3d& point) const
{
  return getVertex(leaderLineIndex, 0, point);
}
OdResult OdDbMLeader::getLastVertex(int leaderLineIndex, OdGePoint3d& point) const
{
  int n = 0;
  const OdResult res = numVertices(leaderLineIndex, n);
  // For a line without vertices n - 1 is -1, which getVertex refuses with eInvalidIndex, so no
  // test for an empty line is needed here.
  return res != eOk ? res : getVertex(leaderLineIndex, n - 1, point);
}

OdResult OdDbMLeader::subTransformBy(const OdGeMatrix3d& xform)
{
  // Text height, arrow size and the other lengths can follow only a single scale factor, so a
  // matrix that stretches or skews is refused before anything changes.
  if (!xform.isUniScaledOrtho())
    return eCannotScaleNonUniformly;
  assertWriteEnabled();
  const double s = xform.scale();
  for (OdUInt32 i = 0; i < m_lines.size(); ++i)
    for (OdUInt32 k = 0; k < m_lines[i].size(); ++k)
      m_lines[i][k].transformBy(xform);
  m_textLocation.transformBy(xform);
  m_blockPosition.transformBy(xform);
  m_normal.transformBy(xform);
  // A scaling matrix changes the length of the normal too, so it is brought back to unit length.
  m_normal.normalize();
  // Lengths are plain numbers that the matrix does not reach, so they take its factor: at scale 2
  // a text height of 2.5 becomes 5.
  m_textHeight *= s;
  m_arrowSize *= s;
  m_doglegLength *= s;
  m_landingGap *= s;
  return eOk;
}

OdResult OdDbMLeader::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  OdGePoint3dArray points;
  // The box is built from the grip points, that is the leader vertices and the content position. A
  // grip added there would widen the extents as well.
  subGetGripPoints(points);
  return OdDbAnnoGeom::extentsOf(points, extents);
}

OdResult OdDbMLeader::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  for (OdUInt32 i = 0; i < m_lines.size(); ++i)
    gripPoints.append(m_lines[i]);
  // The content adds one point after all the vertices, chosen by type, so an unused text or block
  // position has no effect. Content of another type adds none.
  if (m_contentType == OdDbMLeaderTypes::kMTextContent)
    gripPoints.append(m_textLocation);
  else if (m_contentType == OdDbMLeaderTypes::kBlockContent)
    gripPoints.append(m_blockPosition);
  return eOk;
}

// Self is the const object when writing and the changeable one when reading, while Io is the
// matching field writer or reader. The order of the arguments is the file layout, so moving or
// adding one makes existing records unreadable under the same version.
template <class Self, class Io>
void OdDbMLeader::fileContentFields(Self& self, const Io& io)
{
  io(self.m_contentType, self.m_contents, self.m_textLocation, self.m_textHeight, self.m_textRotation,
     self.m_textStyle,
     odDbDwgCheckedEnum(self.m_attachment, OdDbMText::kTopLeft, OdDbMText::kBottomRight, L"the attachment"),
     self.m_block, self.m_blockPosition);
}

// The second half of the record, filed after the leader lines. It includes m_nextIndex, so lines
// added after a reload continue the numbering.
template <class Self, class Io>
void OdDbMLeader::fileLeaderFields(Self& self, const Io& io)
{
  io(self.m_nextIndex, self.m_lineColor, self.m_arrow, self.m_style, self.m_normal, self.m_arrowSize,
     self.m_doglegLength, self.m_landingGap, self.m_scale, self.m_leaderType, self.m_landing, self.m_dogleg,
     self.m_annotative);
}

OdResult OdDbMLeader::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // The version comes first because the layout of all that follows depends on it.
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbMLeader")))
    return pFiler->filerStatus();
  fileContentFields(*this, OdDbDwgFieldsIn{pFiler});
  const OdInt32 n = OdDbAnnoFiling::readCount(pFiler);
  // A negative count means that it could not be accepted; the filer status tells why.
  if (n < 0)
    return pFiler->filerStatus();
  // Lines and indexes are gathered in locals and replace the members together at the end. A read
  // that breaks off midway therefore cannot leave the two arrays with different lengths.
  OdArray<OdGePoint3dArray> lines;
  OdIntArray indexes;
  // The status test ends the loop at the first read error, however large the count was.
  for (OdInt32 i = 0; i < n && pFiler->filerStatus() == eOk; ++i)
  {
    // Each line is filed as its index, its number of vertices and then the vertices, as
    // dwgOutFields writes them.
    indexes.append(pFiler->rdInt32());
    const OdInt32 m = OdDbAnnoFiling::readCount(pFiler);
    if (m < 0)
      return pFiler->filerStatus();
    OdGePoint3dArray vertices;
    for (OdInt32 k = 0; k < m; ++k)
      vertices.append(pFiler->rdPoint3d());
    lines.append(vertices);
  }
  fileLeaderFields(*this, OdDbDwgFieldsIn{pFiler});
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  // Reached only with a good filer status, so the old lines stay if the read failed.
  m_lines = lines;
  m_lineIndexes = indexes;
  return eOk;
}

void OdDbMLeader::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
  fileContentFields(*this, OdDbDwgFieldsOut{pFiler});
  // The count goes ahead of the lines so that the reader knows when to stop. A single line with
  // index 3 and two vertices is written as 1, 3, 2 and two points.
  pFiler->wrInt32(static_cast<OdInt32>(m_lines.size()));
  for (OdUInt32 i = 0; i < m_lines.size(); ++i)
  {
    pFiler->wrInt32(m_lineIndexes[i]);
    pFiler->wrInt32(static_cast<OdInt32>(m_lines[i].size()));
    for (OdUInt32 k = 0; k < m_lines[i].size(); ++k)
      pFiler->wrPoint3d(m_lines[i][k]);
  }
  fileLeaderFields(*this, OdDbDwgFieldsOut{pFiler});
}

// Each group code here must have its case in dxfInFields with the matching read call, for instance
// wrAngle with rdAngle. A code without a case would end the reading there.
void OdDbMLeader::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbMLeader"));
  pFiler->wrObjectId(340, m_style);
  pFiler->wrDouble(40, m_scale);
  pFiler->wrBool(293, m_annotative);
  pFiler->wrInt16(170, m_leaderType);
  pFiler->wrInt16(172, m_contentType);
  pFiler->wrDouble(41, m_doglegLength);
  pFiler->wrDouble(42, m_arrowSize);
  pFiler->wrDouble(43, m_landingGap);
  pFiler->wrDouble(44, m_textHeight);
  pFiler->wrAngle(52, m_textRotation);
  pFiler->wrBool(290, m_landing);
  pFiler->wrBool(291, m_dogleg);
  pFiler->wrInt16(171, m_attachment);
  pFiler->wrString(304, m_contents);
  pFiler->wrPoint3d(12, m_textLocation);
  pFiler->wrPoint3d(15, m_blockPosition);
  pFiler->wrVector3d(210, m_normal);
}

OdResult OdDbMLeader::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // The marker must come next, as the group codes below have their meaning only within this
  // subclass.
  if (!pFiler->atSubclassData(OD_T("AcDbMLeader")))
    return eBadSubclassMarker;
  // Held in a local because it is checked after the loop; a refused value never reaches m_scale.
  double scale = m_scale;
  while (!pFiler->atEOF())
  {
    switch (pFiler->nextItem())
    {
    case 340: m_style = pFiler->rdObjectId(); break;
    case 40: scale = pFiler->rdDouble(); break;
    case 293: m_annotative = pFiler->rdBool(); break;
    case 170: m_leaderType = pFiler->rdInt16(); break;
    case 172: m_contentType = pFiler->rdInt16(); break;
    case 41: m_doglegLength = pFiler->rdDouble(); break;
    case 42: m_arrowSize = pFiler->rdDouble(); break;
    case 43: m_landingGap = pFiler->rdDouble(); break;
    case 44: m_textHeight = pFiler->rdDouble(); break;
    case 52: m_textRotation = pFiler->rdAngle(); break;
    case 290: m_landing = pFiler->rdBool(); break;
    case 291: m_dogleg = pFiler->rdBool(); break;
    case 171:
      // The number from the file must lie between kTopLeft and kBottomRight, the same range that
      // the DWG fields check.
      m_attachment = OdInt16(odDbCheckedEnum(pFiler->rdInt16(), OdDbMText::kTopLeft, OdDbMText::kBottomRight,
                                             L"the attachment"));
      break;
    case 304: m_contents = pFiler->rdString(); break;
    case 12: pFiler->rdPoint3d(m_textLocation); break;
    case 15: pFiler->rdPoint3d(m_blockPosition); break;
    case 210: pFiler->rdVector3d(m_normal); break;
    // An unknown code ends this section. The item is pushed back so that the next reader gets it,
    // and the goto is needed because a break would leave only the switch.
    default: pFiler->pushBackItem(); goto done;
    }
  }
done:
  // Zero passes; only a negative scale is refused.
  if (scale < 0.0)
    return eInvalidInput;
  m_scale = scale;
  return eOk;
}

// ============================================================================
// OdDbMLeaderStyle

OdDbMLeaderStyle::OdDbMLeaderStyle() = default;

ODDB_ML_ENUM(OdDbMLeaderStyle, OdDbMLeaderTypes::ContentType, contentType, setContentType, m_contentType)
ODDB_ML_REF(OdDbMLeaderStyle, OdCmColor, textColor, setTextColor, m_textColor)
ODDB_ML_REF(OdDbMLeaderStyle, OdDbObjectId, textStyleId, setTextStyleId, m_textStyle)
ODDB_ML_LINE_ACCESSORS(OdDbMLeaderStyle)
ODDB_ML_VALUE(OdDbMLeaderStyle, double, textHeight, setTextHeight, m_textHeight)
ODDB_ML_VALUE(OdDbMLeaderStyle, double, scale, setScale, m_scale)
ODDB_ML_VALUE(OdDbMLeaderStyle, bool, annotative, setAnnotative, m_annotative)

ODDB_GET(OdDbMLeaderStyle, OdString, getName, m_name)
OdResult OdDbMLeaderStyle::setName(const OdString& name)
{
  // An empty name is refused before write access is asked for, so the old name stays.
  if (name.isEmpty())
    return eInvalidInput;
  assertWriteEnabled();
  m_name = name;
  return eOk;
}
ODDB_GET_SET_REF(OdDbMLeaderStyle, OdString, description, setDescription, m_description)

template <class Self, class Io>
void OdDbMLeaderStyle::fileFields(Self& self, const Io& io)
{
  // One list for both directions, with its order as the DWG layout. m_name comes first, followed
  // by the description, the colours and ids, the sizes and the flags.
  io(self.m_name, self.m_description, self.m_lineColor, self.m_textColor, self.m_arrow, self.m_textStyle,
     self.m_arrowSize, self.m_doglegLength, self.m_landingGap, self.m_textHeight, self.m_scale, self.m_contentType,
     self.m_leaderType, self.m_landing, self.m_dogleg, self.m_annotative);
}

OdResult OdDbMLeaderStyle::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbMLeaderStyle")))
    return pFiler->filerStatus();
  // Fields are read straight into the members, so after an error the style may be partly changed;
  // the returned status tells the caller.
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  return pFiler->filerStatus();
}

void OdDbMLeaderStyle::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
}

// The codes differ from those of OdDbMLeader: 40 is the dogleg length here but the scale there, 42
// the landing gap here but the arrow size there, and 44 the arrow size here but the text height
// there. The two tables cannot be merged.
void OdDbMLeaderStyle::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbMLeaderStyle"));
  pFiler->wrString(3, m_description);
  pFiler->wrInt16(170, m_contentType);
  pFiler->wrInt16(173, m_leaderType);
  pFiler->wrDouble(40, m_doglegLength);
  pFiler->wrDouble(42, m_landingGap);
  pFiler->wrDouble(44, m_arrowSize);
  pFiler->wrDouble(45, m_textHeight);
  pFiler->wrDouble(142, m_scale);
  pFiler->wrBool(290, m_landing);
  pFiler->wrBool(291, m_dogleg);
  pFiler->wrBool(296, m_annotative);
  pFiler->wrObjectId(341, m_arrow);
  // A style without a text style of its own has the drawing's standard one:
  // DXF readers take no text style number 0.
  OdDbObjectId textStyle = m_textStyle;
  // An erased style counts as none. A style outside a database has no standard one to turn to, so
  // its id is written as it is. Only the local copy changes, and m_textStyle keeps its value.
  if ((textStyle.isNull() || textStyle.isErased()) && database())
    textStyle = database()->getTextStyleStandardId();
  pFiler->wrObjectId(342, textStyle);
}

OdResult OdDbMLeaderStyle::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbObject::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  if (!pFiler->atSubclassData(OD_T("AcDbMLeaderStyle")))
    return eBadSubclassMarker;
  // Codes may come in any order, and a field the file leaves out keeps the value it had.
  while (!pFiler->atEOF())
  {
    switch (pFiler->nextItem())
    {
    case 3: m_description = pFiler->rdString(); break;
    case 170: m_contentType = pFiler->rdInt16(); break;
    case 173: m_leaderType = pFiler->rdInt16(); break;
    case 40: m_doglegLength = pFiler->rdDouble(); break;
    case 42: m_landingGap = pFiler->rdDouble(); break;
    case 44: m_arrowSize = pFiler->rdDouble(); break;
    case 45: m_textHeight = pFiler->rdDouble(); break;
    case 142: m_scale = pFiler->rdDouble(); break;
    case 290: m_landing = pFiler->rdBool(); break;
    case 291: m_dogleg = pFiler->rdBool(); break;
    case 296: m_annotative = pFiler->rdBool(); break;
    case 341: m_arrow = pFiler->rdObjectId(); break;
    case 342: m_textStyle = pFiler->rdObjectId(); break;
    // The first unknown code belongs to whatever follows this section, so it is handed back and
    // the read counts as complete.
    default: pFiler->pushBackItem(); return eOk;
    }
  }
  return eOk;
}
