/*
 * Holds a section plane's vertices, directions and heights, builds one from points, transforms it
 * and files it. The viewing and vertical directions are kept at unit length: the setters,
 * createObject, the transform and the DXF reader each normalize them. DWG filing shares one field
 * list between reading and writing, with the name, state, vertices and plane offset handled around
 * it, so the order in the two methods must match. DXF filing goes by group code instead.
 */
#include "OdDbSection.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbDwgFields.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"

ODRX_DEFINE_MEMBERS_EX(OdDbSection, OdDbEntity, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("SECTIONOBJECT"), ODDB_ANNO_APP)

namespace
{
// 2: the section plane offset.
const OdInt16 kVersion = 2;
}

// A unit direction's getter and setter: a zero vector is refused (eInvalidInput).
#define ODDB_SECTION_DIRECTION(getter, setter, member)                                             \
  ODDB_GET(OdDbSection, OdGeVector3d, getter, member)                                              \
  OdResult OdDbSection::setter(const OdGeVector3d& direction)                                      \
  {                                                                                                \
    if (direction.isZeroLength())                                                                  \
      return eInvalidInput;                                                                        \
    assertWriteEnabled();                                                                          \
    member = direction.normal();                                                                   \
    return eOk;                                                                                    \
  }

OdDbSection::OdDbSection()
{
  // The member's initializer chooses only the colour method; the index itself, 1 for red, is set
  // here.
  m_fillColor.setColorIndex(1);
}

ODDB_GET_SET_ENUM(OdDbSection, OdDbSection::State, state, setState, m_state)
ODDB_GET_SET_REF(OdDbSection, OdString, getName, setName, m_name)
ODDB_SECTION_DIRECTION(viewingDirection, setViewingDirection, m_viewing)
ODDB_SECTION_DIRECTION(verticalDirection, setVerticalDirection, m_vertical)
ODDB_GET_SET(OdDbSection, double, sectionPlaneOffset, setSectionPlaneOffset, m_planeOffset)

OdDbSectionPtr OdDbSection::createObject(const OdGePoint3dArray& points, const OdGeVector3d& verticalDir)
{
  if (points.size() < 2 || verticalDir.isZeroLength())
    throw OdError(eInvalidInput);
  // With a unit vector, the dot product in the loop is the height of d along the vertical, and
  // subtracting up times that height leaves the part of d square to it.
  const OdGeVector3d up = verticalDir.normal();
  OdGeVector3d along;
  // Looks for the first point that is not straight above or below points[0]. With points (0,0,0),
  // (0,0,5), (10,0,0) and vertical (0,0,2), the second point leaves nothing after the projection,
  // the third gives along = (10,0,0), and the viewing direction becomes (0,1,0).
  for (OdUInt32 i = 1; i < points.size() && along.isZeroLength(); ++i)
  {
    const OdGeVector3d d = points[i] - points[0];
    along = d - up * d.dotProduct(up);
    // A rounding residue is cleared to an exact zero so that the loop goes on to the next point
    // and does not take noise for a direction.
    if (along.length() <= 1e-12)
      along = OdGeVector3d();
  }
  // Reached when the points coincide or all stand on one vertical line, where no viewing direction
  // can be derived.
  if (along.isZeroLength())
    throw OdError(eInvalidInput);
  OdDbSectionPtr section = createObject();
  section->m_vertices = points;
  section->m_vertical = up;
  // The order of the product decides the side: listing the same points in the opposite direction
  // turns the view round.
  section->m_viewing = up.crossProduct(along).normal();
  return section;
}

// The plane's normal is the viewing direction itself, so it follows setViewingDirection and has no
// setter of its own.
ODDB_GET(OdDbSection, OdGeVector3d, normal, m_viewing)
OdResult OdDbSection::setVertices(const OdGePoint3dArray& vertices)
{
  if (vertices.size() < 2)
    return eInvalidInput;
  assertWriteEnabled();
  m_vertices = vertices;
  return eOk;
}
void OdDbSection::getVertices(OdGePoint3dArray& vertices) const
{
  assertReadEnabled();
  vertices = m_vertices;
}
int OdDbSection::numVertices() const
{
  assertReadEnabled();
  return static_cast<int>(m_vertices.size());
}
ODDB_GET(OdDbSection, double, topPlane, m_top)
OdResult OdDbSection::setTopPlane(double height)
{
  // Zero is a valid height; only negative values are refused, before the object is touched.
  if (height < 0.0)
    return eInvalidInput;
  assertWriteEnabled();
  m_top = height;
  return eOk;
}
ODDB_GET(OdDbSection, double, bottomPlane, m_bottom)
OdResult OdDbSection::setBottomPlane(double height)
{
  if (height < 0.0)
    return eInvalidInput;
  assertWriteEnabled();
  m_bottom = height;
  return eOk;
}
ODDB_GET_SET(OdDbSection, double, elevation, setElevation, m_elevation)
ODDB_GET_SET(OdDbSection, bool, isLiveSectionEnabled, enableLiveSection, m_live)
ODDB_GET_SET_REF(OdDbSection, OdCmColor, indicatorFillColor, setIndicatorFillColor, m_fillColor)
ODDB_GET_SET(OdDbSection, int, indicatorTransparency, setIndicatorTransparency, m_transparency)
ODDB_GET_SET_REF(OdDbSection, OdDbObjectId, getSettings, setSettings, m_settings)

OdResult OdDbSection::subTransformBy(const OdGeMatrix3d& xform)
{
  // Each height is a single number and can take only one scale factor, so other transforms are
  // refused before any member changes.
  if (!xform.isUniScaledOrtho())
    return eCannotScaleNonUniformly;
  assertWriteEnabled();
  for (OdUInt32 i = 0; i < m_vertices.size(); ++i)
    m_vertices[i].transformBy(xform);
  m_viewing.transformBy(xform);
  // The transform scales the directions too, and normalizing brings them back to unit length.
  m_viewing.normalize();
  m_vertical.transformBy(xform);
  m_vertical.normalize();
  const double s = xform.scale();
  m_top *= s;
  m_bottom *= s;
  return eOk;
}

OdResult OdDbSection::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  return OdDbAnnoGeom::extentsOf(m_vertices, extents);
}

// Self is const when writing and non-const when reading. Adding, removing or moving a member here
// changes the DWG record in both directions, so such a change needs a new kVersion and a version
// test on reading.
template <class Self, class Io>
void OdDbSection::fileFields(Self& self, const Io& io)
{
  io(self.m_viewing, self.m_vertical, self.m_top, self.m_bottom, self.m_elevation, self.m_live, self.m_fillColor,
     self.m_transparency, self.m_settings);
}

OdResult OdDbSection::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 version = 0;
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbSection"), version))
    return pFiler->filerStatus();
  m_name = pFiler->rdString();
  m_state = OdInt16(odDbCheckedEnumOf(pFiler->rdInt16(), {kPlane, kBoundary, kVolume}, L"the section state"));
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  const OdInt32 n = OdDbAnnoFiling::readCount(pFiler);
  if (n < 0)
    return pFiler->filerStatus();
  // Collected apart from m_vertices, which is replaced only once the filer reports that the points
  // and the offset were read without error.
  OdGePoint3dArray vertices;
  for (OdInt32 i = 0; i < n; ++i)
    vertices.append(pFiler->rdPoint3d());
  // Version 1 records end after the vertices; reading a double there would run past the section's
  // data, so the offset becomes 0.
  const double planeOffset = version >= 2 ? pFiler->rdDouble() : 0.0;
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  m_vertices = vertices;
  m_planeOffset = planeOffset;
  return eOk;
}

void OdDbSection::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
  pFiler->wrString(m_name);
  pFiler->wrInt16(m_state);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
  pFiler->wrInt32(static_cast<OdInt32>(m_vertices.size()));
  for (OdUInt32 i = 0; i < m_vertices.size(); ++i)
    pFiler->wrPoint3d(m_vertices[i]);
  pFiler->wrDouble(m_planeOffset);
}

void OdDbSection::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbSection"));
  pFiler->wrInt32(90, m_state);
  pFiler->wrString(1, m_name);
  pFiler->wrVector3d(10, m_viewing);
  pFiler->wrVector3d(11, m_vertical);
  pFiler->wrDouble(40, m_top);
  pFiler->wrDouble(41, m_bottom);
  pFiler->wrDouble(42, m_elevation);
  pFiler->wrInt16(70, static_cast<OdInt16>(m_transparency));
  pFiler->wrBool(290, m_live);
  pFiler->wrInt32(92, static_cast<OdInt32>(m_vertices.size()));
  // Code 11 is taken by the vertical direction, so each vertex gets its own group 12.
  for (OdUInt32 i = 0; i < m_vertices.size(); ++i)
    pFiler->wrPoint3d(11 + 1, m_vertices[i]);
  pFiler->wrObjectId(360, m_settings);
}

OdResult OdDbSection::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  if (!pFiler->atSubclassData(OD_T("AcDbSection")))
    return eBadSubclassMarker;
  OdGePoint3dArray vertices;
  // The directions start from the current values, so a missing 10 or 11 keeps them, while the
  // vertex list starts empty and must come from the record.
  OdGeVector3d viewing = m_viewing, vertical = m_vertical;
  while (!pFiler->atEOF())
  {
    switch (pFiler->nextItem())
    {
    case 90:
      m_state = OdInt16(odDbCheckedEnumOf(pFiler->rdInt32(), {kPlane, kBoundary, kVolume}, L"the section state"));
      break;
    case 1: m_name = pFiler->rdString(); break;
    case 10: pFiler->rdVector3d(viewing); break;
    case 11: pFiler->rdVector3d(vertical); break;
    case 40: m_top = pFiler->rdDouble(); break;
    case 41: m_bottom = pFiler->rdDouble(); break;
    case 42: m_elevation = pFiler->rdDouble(); break;
    case 70: m_transparency = pFiler->rdInt16(); break;
    case 290: m_live = pFiler->rdBool(); break;
    // The count is read only to step past it; the list grows with each group 12.
    case 92: pFiler->rdInt32(); break;
    case 12: vertices.append(pFiler->rdPoint3d()); break;
    case 360: m_settings = pFiler->rdObjectId(); break;
    // The first unknown code ends the section's data and is handed back for the next reader. The
    // goto is needed because a break would leave only the switch.
    default: pFiler->pushBackItem(); goto done;
    }
  }
done:
  // The zero test must come before normal() below, since a zero vector has no direction to
  // normalize.
  if (vertices.size() < 2 || viewing.isZeroLength() || vertical.isZeroLength())
    return eInvalidInput;
  m_vertices = vertices;
  m_viewing = viewing.normal();
  m_vertical = vertical.normal();
  return eOk;
}
