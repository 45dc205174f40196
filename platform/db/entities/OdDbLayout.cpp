/*
 * Stores the plot settings of a sheet and the layout built on them, and files both in DWG and DXF.
 * In DWG one fileFields template per class serves reading and writing, so the two directions
 * cannot differ in order. In DXF the values go by group code, and the writing and reading methods
 * must be changed together. The layout files its plot settings first and then its own section. Its
 * viewport list goes to DWG but not to DXF, so after a DXF read getViewportArray finds the
 * viewports by walking the layout's block.
 */
#include "OdDbLayout.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbObjectIterator.h"
#include "OdDbViewport.h"
#include "OdDbDwgFields.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"
#include "OdDbTaggedFiler.h"

ODRX_DEFINE_MEMBERS_EX(OdDbPlotSettings, OdDbObject, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent,
                       0, OD_T("PLOTSETTINGS"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbLayout, OdDbPlotSettings, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent,
                       0, OD_T("LAYOUT"), ODDB_ANNO_APP)

namespace
{
// Both classes write this number ahead of their own fields, so a filed layout holds it twice.
// Raising it for a change in one class raises it for the other as well.
const OdInt16 kVersion = 1;

// Plot layout flags (DXF 70 of the plot settings).
enum
{
  // The bits are stored together in m_flags and filed as one number, so these values are part of
  // the file format. The constructor's default is 16 + 32 + 128 = 176. A bit with no name here,
  // such as 256, still passes through DXF because the whole word is read and written.
  kPlotViewportBorders = 1,
  kShowPlotStyles = 2,
  kPlotCentered = 4,
  kPlotHidden = 8,
  kUseStandardScale = 16,
  kPlotPlotStyles = 32,
  kScaleLineweights = 64,
  kPrintLineweights = 128,
  kDrawViewportsFirst = 512,
  kModelType = 1024
};

// Refuses an empty name and one holding any of the five characters below: "Plan 1" passes, "Plan*"
// does not. Both setLayoutName and the DXF read go through it.
bool isValidLayoutName(const OdString& name)
{
  if (name.isEmpty())
    return false;
  for (const OdChar* p = name.c_str(); *p; ++p)
    if (*p == L'|' || *p == L'*' || *p == L'?' || *p == L'<' || *p == L'>')
      return false;
  return true;
}
} // namespace

// ============================================================================
// OdDbPlotSettings

OdDbPlotSettings::OdDbPlotSettings() : m_flags(kUseStandardScale | kPlotPlotStyles | kPrintLineweights)
{
}

// These fix the class name, so that a row of the table below gives just the type, the two method
// names and the member.
#define ODDB_PS_VALUE(Type, Getter, Setter, member) ODDB_GET_SET(OdDbPlotSettings, Type, Getter, Setter, member)
// Adds the class scope to the enum's name. The members behind these rows are filed in DXF as
// 16-bit integers.
#define ODDB_PS_ENUM(Type, Getter, Setter, member)                                                 \
  ODDB_GET_SET_ENUM(OdDbPlotSettings, OdDbPlotSettings::Type, Getter, Setter, member)
// All the yes/no properties share m_flags, each row naming its own bit.
#define ODDB_PS_FLAG(Getter, Setter, bit) ODDB_FLAG(OdDbPlotSettings, Getter, Setter, m_flags, bit)

// A row here gives access to a member but does not file it. A new member must also go into
// fileFields and both DXF methods, or it is lost on saving; the partial copy in copyFrom depends
// on fileFields too.
ODDB_PS_VALUE(const OdString&, getPlotSettingsName, setPlotSettingsName, m_name)
ODDB_PS_VALUE(const OdString&, getPlotCfgName, setPlotCfgName, m_cfgName)
ODDB_PS_VALUE(const OdString&, getCanonicalMediaName, setCanonicalMediaName, m_mediaName)
ODDB_PS_VALUE(const OdString&, getPlotViewName, setPlotViewName, m_viewName)
ODDB_PS_VALUE(const OdString&, getCurrentStyleSheet, setCurrentStyleSheet, m_styleSheet)
ODDB_PS_VALUE(double, getStdScale, setStdScale, m_stdScale)
ODDB_PS_VALUE(OdInt16, shadePlotCustomDPI, setShadePlotCustomDPI, m_shadeDpi)
ODDB_PS_ENUM(PlotPaperUnits, plotPaperUnits, setPlotPaperUnits, m_paperUnits)
ODDB_PS_ENUM(PlotRotation, plotRotation, setPlotRotation, m_rotation)
ODDB_PS_ENUM(PlotType, plotType, setPlotType, m_plotType)
ODDB_PS_ENUM(StdScaleType, stdScaleType, setStdScaleType, m_stdScaleType)
ODDB_PS_ENUM(ShadePlotType, shadePlot, setShadePlot, m_shadePlot)
ODDB_PS_ENUM(ShadePlotResLevel, shadePlotResLevel, setShadePlotResLevel, m_shadeResLevel)
ODDB_PS_FLAG(plotViewportBorders, setPlotViewportBorders, kPlotViewportBorders)
ODDB_PS_FLAG(showPlotStyles, setShowPlotStyles, kShowPlotStyles)
ODDB_PS_FLAG(plotCentered, setPlotCentered, kPlotCentered)
ODDB_PS_FLAG(plotHidden, setPlotHidden, kPlotHidden)
ODDB_PS_FLAG(useStandardScale, setUseStandardScale, kUseStandardScale)
ODDB_PS_FLAG(plotPlotStyles, setPlotPlotStyles, kPlotPlotStyles)
ODDB_PS_FLAG(scaleLineweights, setScaleLineweights, kScaleLineweights)
ODDB_PS_FLAG(printLineweights, setPrintLineweights, kPrintLineweights)
ODDB_PS_FLAG(drawViewportsFirst, setDrawViewportsFirst, kDrawViewportsFirst)
ODDB_PS_FLAG(modelType, setModelType, kModelType)

// Getters and setters of two and of four doubles, in the order given.
#define ODDB_PS_DOUBLES2(Getter, Setter, m1, m2)                                                    \
  ODDB_GET_SET_PAIR(OdDbPlotSettings, double, double, double, double, Getter, Setter, m1, m2)
#define ODDB_PS_DOUBLES4(Getter, Setter, m1, m2, m3, m4)                                            \
  void OdDbPlotSettings::Getter(double& v1, double& v2, double& v3, double& v4) const              \
  {                                                                                                \
    assertReadEnabled();                                                                           \
    v1 = m1;                                                                                       \
    v2 = m2;                                                                                       \
    v3 = m3;                                                                                       \
    v4 = m4;                                                                                       \
  }                                                                                                \
  void OdDbPlotSettings::Setter(double v1, double v2, double v3, double v4)                        \
  {                                                                                                \
    assertWriteEnabled();                                                                          \
    m1 = v1;                                                                                       \
    m2 = v2;                                                                                       \
    m3 = v3;                                                                                       \
    m4 = v4;                                                                                       \
  }

ODDB_PS_DOUBLES2(getPlotPaperSize, setPlotPaperSize, m_paperWidth, m_paperHeight)
ODDB_PS_DOUBLES4(getPlotPaperMargins, setPlotPaperMargins, m_left, m_bottom, m_right, m_top)
ODDB_GET(OdDbPlotSettings, double, getLeftMargin, m_left)
ODDB_GET(OdDbPlotSettings, double, getBottomMargin, m_bottom)
ODDB_GET(OdDbPlotSettings, double, getRightMargin, m_right)
ODDB_GET(OdDbPlotSettings, double, getTopMargin, m_top)
ODDB_PS_DOUBLES2(getPlotOrigin, setPlotOrigin, m_originX, m_originY)
ODDB_PS_DOUBLES4(getPlotWindowArea, setPlotWindowArea, m_winXMin, m_winYMin, m_winXMax, m_winYMax)
ODDB_PS_DOUBLES2(getCustomPrintScale, setCustomPrintScale, m_scaleNumerator, m_scaleDenominator)

template <class Self, class Io>
void OdDbPlotSettings::fileFields(Self& self, const Io& io)
{
  // Self is const when writing, and io is either the reader or the writer. The order of this list
  // is the DWG format: a member added, moved or removed shifts the values after it for data
  // already filed, so such a change has to go with a new version and a way to read the old one.
  io(self.m_name, self.m_cfgName, self.m_mediaName, self.m_viewName, self.m_styleSheet, self.m_paperWidth,
     self.m_paperHeight, self.m_left, self.m_bottom, self.m_right, self.m_top, self.m_originX, self.m_originY,
     self.m_winXMin, self.m_winYMin, self.m_winXMax, self.m_winYMax, self.m_scaleNumerator, self.m_scaleDenominator,
     self.m_stdScale, self.m_paperUnits, self.m_rotation, self.m_plotType, self.m_stdScaleType, self.m_shadePlot,
     self.m_shadeResLevel, self.m_shadeDpi, self.m_flags);
}

// Reads in the order dwgOutFields writes: base data, version, fields. When readVersion refuses the
// number, the method ends before a field of this class is touched, and the caller gets the filer's
// own status.
OdResult OdDbPlotSettings::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbPlotSettings")))
    return pFiler->filerStatus();
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  return pFiler->filerStatus();
}

// A source of this object's class, or of one derived from it, goes to the base copy. Plot settings
// copied into a layout are the other case: the source is not a kind of layout, so just the part
// both have in common is carried over through a filer, and the layout's own fields stay as they
// are.
void OdDbPlotSettings::copyFrom(const OdRxObject* pSource)
{
  // A null source, or one that is no plot settings, gives null here and is left to the base copy
  // as well.
  const OdDbPlotSettings* pSrc = dynamic_cast<const OdDbPlotSettings*>(pSource);
  if (!pSrc || pSrc->isKindOf(isA()))
  {
    OdDbObject::copyFrom(pSource);
    return;
  }
  assertWriteEnabled();
  OdDbTaggedFilerPtr pFiler = OdDbTaggedFiler::create(OdDb::kCopyFiler, pSrc->database());
  // Both calls name the class to get past the virtual overrides. On a layout, a virtual
  // dwgInFields would go on to read layout fields that the source never wrote.
  pSrc->OdDbPlotSettings::dwgOutFields(pFiler);
  // Writing leaves the filer after its last value; reading has to begin at the first.
  pFiler->rewind();
  const OdResult res = OdDbPlotSettings::dwgInFields(pFiler);
  // The method returns nothing, so a failed read can be told to the caller just by an exception.
  if (res != eOk)
    throw OdError(res);
}

// The version goes before the fields so that the reader can judge it before it takes any of them.
void OdDbPlotSettings::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
}

// Group codes count only within their subclass section: 1 is the settings' name here and the
// layout's name in the section OdDbLayout adds. Each code must have the same member in
// dxfInFields; the order of the lines does not matter to that method.
void OdDbPlotSettings::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbPlotSettings"));
  pFiler->wrString(1, m_name);
  pFiler->wrString(2, m_cfgName);
  pFiler->wrString(4, m_mediaName);
  pFiler->wrString(6, m_viewName);
  pFiler->wrDouble(40, m_left);
  pFiler->wrDouble(41, m_bottom);
  pFiler->wrDouble(42, m_right);
  pFiler->wrDouble(43, m_top);
  pFiler->wrDouble(44, m_paperWidth);
  pFiler->wrDouble(45, m_paperHeight);
  pFiler->wrDouble(46, m_originX);
  pFiler->wrDouble(47, m_originY);
  // The window is split over two code ranges: its minimum corner is in 48 and 49, its maximum in
  // 140 and 141.
  pFiler->wrDouble(48, m_winXMin);
  pFiler->wrDouble(49, m_winYMin);
  pFiler->wrDouble(140, m_winXMax);
  pFiler->wrDouble(141, m_winYMax);
  pFiler->wrDouble(142, m_scaleNumerator);
  pFiler->wrDouble(143, m_scaleDenominator);
  pFiler->wrInt16(70, static_cast<OdInt16>(m_flags));
  pFiler->wrInt16(72, m_paperUnits);
  pFiler->wrInt16(73, m_rotation);
  pFiler->wrInt16(74, m_plotType);
  pFiler->wrString(7, m_styleSheet);
  pFiler->wrInt16(75, m_stdScaleType);
  pFiler->wrInt16(76, m_shadePlot);
  pFiler->wrInt16(77, m_shadeResLevel);
  pFiler->wrInt16(78, m_shadeDpi);
  pFiler->wrDouble(147, m_stdScale);
}

// Takes items in whatever order they come, up to the next subclass marker or the end. A code that
// is absent leaves its member as it was, and for a repeated code the last value stays.
OdResult OdDbPlotSettings::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbObject::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // Without the marker the codes could belong to another section, so the read stops before a
  // member changes.
  if (!pFiler->atSubclassData(OD_T("AcDbPlotSettings")))
    return eBadSubclassMarker;
  while (!pFiler->atEOF())
  {
    switch (pFiler->nextItem())
    {
    case 1: m_name = pFiler->rdString(); break;
    case 2: m_cfgName = pFiler->rdString(); break;
    case 4: m_mediaName = pFiler->rdString(); break;
    // 306 and 307 in this program's first DXF files.
    case 6: case 306: m_viewName = pFiler->rdString(); break;
    case 7: case 307: m_styleSheet = pFiler->rdString(); break;
    case 40: m_left = pFiler->rdDouble(); break;
    case 41: m_bottom = pFiler->rdDouble(); break;
    case 42: m_right = pFiler->rdDouble(); break;
    case 43: m_top = pFiler->rdDouble(); break;
    case 44: m_paperWidth = pFiler->rdDouble(); break;
    case 45: m_paperHeight = pFiler->rdDouble(); break;
    case 46: m_originX = pFiler->rdDouble(); break;
    case 47: m_originY = pFiler->rdDouble(); break;
    case 48: m_winXMin = pFiler->rdDouble(); break;
    case 49: m_winYMin = pFiler->rdDouble(); break;
    case 140: m_winXMax = pFiler->rdDouble(); break;
    case 141: m_winYMax = pFiler->rdDouble(); break;
    case 142: m_scaleNumerator = pFiler->rdDouble(); break;
    case 143: m_scaleDenominator = pFiler->rdDouble(); break;
    // Going through the unsigned type keeps the top bit from spreading when the value is widened:
    // 0x8000 is written as -32768 and comes back as 0x8000.
    case 70: m_flags = static_cast<OdUInt16>(pFiler->rdInt16()); break;
    case 72: m_paperUnits = pFiler->rdInt16(); break;
    case 73: m_rotation = pFiler->rdInt16(); break;
    case 74: m_plotType = pFiler->rdInt16(); break;
    case 75: m_stdScaleType = pFiler->rdInt16(); break;
    case 76: m_shadePlot = pFiler->rdInt16(); break;
    case 77: m_shadeResLevel = pFiler->rdInt16(); break;
    case 78: m_shadeDpi = pFiler->rdInt16(); break;
    case 147: m_stdScale = pFiler->rdDouble(); break;
    // The marker opens the next section. It is put back because OdDbLayout::dxfInFields, which
    // calls this method first, has to find it with atSubclassData.
    case 100: pFiler->pushBackItem(); return eOk;
    default: break;  // what this program does not keep (the paper image origin, the shade plot)
    }
  }
  return eOk;
}

// ============================================================================
// OdDbLayout

OdDbLayout::OdDbLayout() = default;

ODDB_GET(OdDbLayout, OdString, getLayoutName, m_layoutName)
OdResult OdDbLayout::setLayoutName(const OdString& name)
{
  // Checked before write access is asserted, so a refused name leaves the object untouched.
  if (!isValidLayoutName(name))
    return eInvalidInput;
  assertWriteEnabled();
  m_layoutName = name;
  return eOk;
}
ODDB_GET_SET(OdDbLayout, int, getTabOrder, setTabOrder, m_tabOrder)
ODDB_GET_SET(OdDbLayout, bool, getTabSelected, setTabSelected, m_tabSelected)
ODDB_GET_SET_REF(OdDbLayout, OdDbObjectId, getBlockTableRecordId, setBlockTableRecordId, m_block)
void OdDbLayout::getLimits(OdGePoint2d& minPoint, OdGePoint2d& maxPoint) const
{
  assertReadEnabled();
  minPoint = m_limMin;
  maxPoint = m_limMax;
}
// The corners are stored as given, without sorting, so the caller passes the minimum first. The
// same holds for setExtents.
void OdDbLayout::setLimits(const OdGePoint2d& minPoint, const OdGePoint2d& maxPoint)
{
  assertWriteEnabled();
  m_limMin = minPoint;
  m_limMax = maxPoint;
}
void OdDbLayout::getExtents(OdGePoint3d& minPoint, OdGePoint3d& maxPoint) const
{
  assertReadEnabled();
  minPoint = m_extMin;
  maxPoint = m_extMax;
}
void OdDbLayout::setExtents(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint)
{
  assertWriteEnabled();
  m_extMin = minPoint;
  m_extMax = maxPoint;
}
ODDB_GET_SET_REF(OdDbLayout, OdGePoint3d, getInsertionBase, setInsertionBase, m_insBase)
ODDB_GET_SET(OdDbLayout, double, getElevation, setElevation, m_elevation)
void OdDbLayout::getUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const
{
  assertReadEnabled();
  origin = m_ucsOrigin;
  xAxis = m_ucsX;
  yAxis = m_ucsY;
}
// The axes are stored as given; making them perpendicular and of unit length is up to the caller.
void OdDbLayout::setUcs(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis)
{
  assertWriteEnabled();
  m_ucsOrigin = origin;
  m_ucsX = xAxis;
  m_ucsY = yAxis;
}
// Gives the stored viewports in their order, leaving out null and erased ids, and falls back on
// the block when none remain. What the walk finds is not put into m_viewports, so it is repeated
// on each call until a list is set or read.
OdDbObjectIdArray OdDbLayout::getViewportArray() const
{
  assertReadEnabled();
  OdDbObjectIdArray ids;
  for (OdUInt32 i = 0; i < m_viewports.size(); ++i)
    if (!m_viewports[i].isNull() && !m_viewports[i].isErased())
      ids.append(m_viewports[i]);
  // Tests the filtered list, so a stored list with nothing but erased viewports leads to the block
  // too.
  if (!ids.isEmpty())
    return ids;
  // A layout that lists none (one read from DXF, which does not list them)
  // has the viewports of its block, the sheet's own (number 1) first.
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(m_block.openObject());
  // With no block to walk, the answer is an empty array and not an error.
  if (pBlock.isNull())
    return ids;
  for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
  {
    OdDbViewportPtr pViewport = OdDbViewport::cast(it->entity());
    if (pViewport.isNull())
      continue;
    // Number 1 may come anywhere in the block: viewports met as 3, 1, 2 are returned as 1, 3, 2.
    // overallVportId needs this, since it takes the first id.
    if (pViewport->number() == 1)
      ids.insertAt(0, it->objectId());
    else
      ids.append(it->objectId());
  }
  return ids;
}
ODDB_SET(OdDbLayout, const OdDbObjectIdArray&, setViewportArray, m_viewports)
OdDbObjectId OdDbLayout::overallVportId() const
{
  // After a block walk the first id is the sheet's own viewport if the block has one. With a
  // stored list it is whichever usable id comes first, so whoever sets the list must put the
  // sheet's viewport at its head. No viewports give a null id.
  const OdDbObjectIdArray ids = getViewportArray();
  return ids.isEmpty() ? OdDbObjectId() : ids[0];
}
ODDB_GET_SET(OdDbLayout, bool, annoAllVisible, setAnnoAllVisible, m_annoAllVisible)

template <class Self, class Io>
void OdDbLayout::fileFields(Self& self, const Io& io)
{
  // The block is filed as a soft pointer, a reference that does not make the layout its owner. The
  // viewport ids are missing from this list because readIds and writeIds handle them after it.
  io(self.m_layoutName, self.m_tabOrder, self.m_tabSelected, self.m_annoAllVisible, odDbDwgSoftPointer(self.m_block),
     self.m_limMin, self.m_limMax, self.m_extMin, self.m_extMax, self.m_insBase, self.m_ucsOrigin, self.m_ucsX,
     self.m_ucsY, self.m_elevation);
}

// The plot settings come first in the data, with their own version; the layout's version follows
// them and is checked separately.
OdResult OdDbLayout::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbPlotSettings::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbLayout")))
    return pFiler->filerStatus();
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  // Read into a local list, so a failure part way leaves the present viewports as they were.
  OdDbObjectIdArray viewports;
  if (!OdDbAnnoFiling::readIds(pFiler, viewports))
    return pFiler->filerStatus();
  m_viewports = viewports;
  return pFiler->filerStatus();
}

void OdDbLayout::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbPlotSettings::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
  // Writes the stored list and not the result of getViewportArray, so viewports found by walking
  // the block are not filed here.
  OdDbAnnoFiling::writeIds(pFiler, m_viewports);
}

void OdDbLayout::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbPlotSettings::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbLayout"));
  pFiler->wrString(1, m_layoutName);
  pFiler->wrInt16(71, static_cast<OdInt16>(m_tabOrder));
  pFiler->wrPoint2d(10, m_limMin);
  pFiler->wrPoint2d(11, m_limMax);
  pFiler->wrPoint3d(12, m_insBase);
  pFiler->wrPoint3d(14, m_extMin);
  pFiler->wrPoint3d(15, m_extMax);
  pFiler->wrDouble(146, m_elevation);
  pFiler->wrPoint3d(13, m_ucsOrigin);
  pFiler->wrVector3d(16, m_ucsX);
  pFiler->wrVector3d(17, m_ucsY);
  // Codes 330 to 339 are soft pointers in DXF, which agrees with the way fileFields files the
  // block.
  pFiler->wrObjectId(330, m_block);
}

// The base call has read the plot settings and stopped at the marker it put back, which is where
// this section starts.
OdResult OdDbLayout::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbPlotSettings::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  if (!pFiler->atSubclassData(OD_T("AcDbLayout")))
    return eBadSubclassMarker;
  // The name is held apart until it has been checked, while the other items go straight to their
  // members. It starts as the present name, so a section without group 1 keeps that one, and fails
  // if it is empty.
  OdString name = m_layoutName;
  while (!pFiler->atEOF())
  {
    switch (pFiler->nextItem())
    {
    case 1: name = pFiler->rdString(); break;
    case 71: m_tabOrder = pFiler->rdInt16(); break;
    case 10: pFiler->rdPoint2d(m_limMin); break;
    case 11: pFiler->rdPoint2d(m_limMax); break;
    case 12: pFiler->rdPoint3d(m_insBase); break;
    case 14: pFiler->rdPoint3d(m_extMin); break;
    case 15: pFiler->rdPoint3d(m_extMax); break;
    case 146: m_elevation = pFiler->rdDouble(); break;
    case 13: pFiler->rdPoint3d(m_ucsOrigin); break;
    case 16: pFiler->rdVector3d(m_ucsX); break;
    case 17: pFiler->rdVector3d(m_ucsY); break;
    case 330: m_block = pFiler->rdObjectId(); break;
    // A break would leave just the switch, and the loop would then take the same marker again
    // without end. A return would skip the name check below.
    case 100: pFiler->pushBackItem(); goto done;
    default: break;  // what this program does not keep (the layout flags, the UCS records)
    }
  }
done:
  if (!isValidLayoutName(name))
    return eInvalidInput;
  m_layoutName = name;
  return eOk;
}
