// Layer, linetype, text style, dimension style, view and viewport records.
#include "OdAbstractViewPE.h"
#include "OdDbAccessors.h"
#include "OdDbBlockEntityWalk.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbDictionary.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDwgFields.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"
#include "OdDbLineWeightUtils.h"
#include "OdDbSymbolTableRecordDxf.h"
#include "OdDbViewport.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdDbTextStyleTable.h"
#include "OdDbViewTable.h"
#include "OdDbViewportTable.h"
#include "OdRxClass.h"

// The concrete records are registered with DBOBJECT_CONSTR and a DXF name.
// OdDbAbstractViewTableRecord has neither, as it is just the common base of views and viewports.
ODRX_DEFINE_MEMBERS_EX(OdDbLayerTableRecord, OdDbSymbolTableRecord, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("LAYER"), ODDB_STANDARD_APP_NAME)
ODRX_DEFINE_MEMBERS_EX(OdDbLinetypeTableRecord, OdDbSymbolTableRecord, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("LTYPE"), ODDB_STANDARD_APP_NAME)
ODRX_DEFINE_MEMBERS_EX(OdDbTextStyleTableRecord, OdDbSymbolTableRecord, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("STYLE"), ODDB_STANDARD_APP_NAME)
ODRX_DEFINE_MEMBERS_EX(OdDbDimStyleTableRecord, OdDbSymbolTableRecord, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("DIMSTYLE"), ODDB_STANDARD_APP_NAME)
ODRX_DEFINE_MEMBERS_EX(OdDbAbstractViewTableRecord, OdDbSymbolTableRecord, EMPTY_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OdString(), ODDB_STANDARD_APP_NAME)
ODRX_DEFINE_MEMBERS_EX(OdDbViewTableRecord, OdDbAbstractViewTableRecord, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("VIEW"), ODDB_STANDARD_APP_NAME)
ODRX_DEFINE_MEMBERS_EX(OdDbViewportTableRecord, OdDbAbstractViewTableRecord, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("VPORT"), ODDB_STANDARD_APP_NAME)


// ---------------------------------------------------------------------------
// Layers.
namespace
{
// A lineweight read from a file: one of the standard values, or the file is refused.
OdInt16 odDbCheckedLineWeight(OdInt16 value, const wchar_t* what)
{
  // Throws instead of returning a code, because it runs inside field readers that expect a value
  // back. It serves both the DWG and the DXF reader of layers.
  if (!oddbIsValidLineWeight(value))
    throw OdError(eInvalidDrawing, OdString().format(L"%ls %d is out of range", what, int(value)));
  return value;
}
}

OdDbLayerTableRecord::OdDbLayerTableRecord() : m_lineWeight(OdDb::kLnWtByLwDefault)
{
  // A new layer starts with colour index 7 and the default lineweight; its linetype, plot style
  // and material are set separately.
  m_color.setColorIndex(7);
}

// The states share one word, m_layerFlags, with one bit each. That word is written to DWG as it
// stands, so changing the value of a bit changes the meaning of files already written.
ODDB_FLAG(OdDbLayerTableRecord, isOff, setIsOff, m_layerFlags, kOff)
ODDB_FLAG(OdDbLayerTableRecord, isFrozen, setIsFrozen, m_layerFlags, kFrozen)
ODDB_FLAG(OdDbLayerTableRecord, isLocked, setIsLocked, m_layerFlags, kLocked)
ODDB_FLAG(OdDbLayerTableRecord, isHidden, setIsHidden, m_layerFlags, kHidden)
ODDB_FLAG(OdDbLayerTableRecord, isReconciled, setIsReconciled, m_layerFlags, kReconciled)
ODDB_FLAG(OdDbLayerTableRecord, VPDFLT, setVPDFLT, m_layerFlags, kVpDflt)

bool OdDbLayerTableRecord::isPlottable() const
{
  assertReadEnabled();
  // The bit is stored the other way round, as "no plot", so a layer whose flags are all clear is
  // plottable.
  return !(m_layerFlags & kNoPlot);
}

void OdDbLayerTableRecord::setIsPlottable(bool isPlottable)
{
  assertWriteEnabled();
  m_layerFlags = static_cast<OdUInt16>(isPlottable ? (m_layerFlags & ~kNoPlot) : (m_layerFlags | kNoPlot));
}

// One walk over the drawing's blocks: an entity on the layer, or a viewport
// that freezes it, answers.
bool OdDbLayerTableRecord::isInUse() const
{
  OdDbDatabase* pDb = database();
  // A layer outside a database cannot be referred to by entities, so it counts as unused.
  if (!pDb)
    return false;
  const OdDbObjectId self = objectId();
  // The current layer and layer "0" count as used even when nothing lies on them, which also saves
  // the walk over the blocks.
  if (self == pDb->getCLAYER() || self == pDb->getLayerZeroId())
    return true;
  return oddbAnyBlockEntity(pDb, [&](const OdDbEntity* pEnt) {
    if (pEnt->layerId() == self)
      return true;
    // A viewport that freezes the layer holds a reference to it although the viewport itself lies
    // on another layer.
    const OdDbViewport* pViewport = dynamic_cast<const OdDbViewport*>(pEnt);
    return pViewport && pViewport->isLayerFrozenInViewport(self);
  });
}

ODDB_GET(OdDbLayerTableRecord, OdCmColor, color, m_color)
ODDB_SET(OdDbLayerTableRecord, const OdCmColor&, setColor, m_color)

OdInt16 OdDbLayerTableRecord::colorIndex() const
{
  assertReadEnabled();
  return m_color.colorIndex();
}

void OdDbLayerTableRecord::setColorIndex(OdInt16 colorIndex)
{
  // Zero is refused because the sign carries the on/off state and zero has none; 256 and beyond
  // are no layer colours. The test comes before assertWriteEnabled, so a bad index changes
  // nothing.
  if (colorIndex == 0 || colorIndex < -255 || colorIndex > 255)
    throw OdError(eInvalidInput);
  assertWriteEnabled();
  // A negative index means "layer off".
  m_color.setColorIndex(static_cast<OdInt16>(colorIndex < 0 ? -colorIndex : colorIndex));
  // The state is set in both directions: -5 gives colour 5 and turns the layer off, while 5 gives
  // the same colour and turns it on again.
  setIsOff(colorIndex < 0);
}

OdCmEntityColor OdDbLayerTableRecord::entityColor() const
{
  assertReadEnabled();
  return m_color.entityColor();
}

ODDB_GET(OdDbLayerTableRecord, OdDbObjectId, linetypeObjectId, m_linetype)
// An id that names no linetype record leaves the layer as it was.
void OdDbLayerTableRecord::setLinetypeObjectId(const OdDbObjectId& id)
{
  // The linetype is opened with erased records allowed, so an erased linetype is still accepted.
  // The cast refuses an id that leads to an object of another kind.
  if (id.isNull() || OdDbLinetypeTableRecord::cast(id.openObject(OdDb::kForRead, true)).isNull())
    return;
  assertWriteEnabled();
  m_linetype = id;
}

OdDb::LineWeight OdDbLayerTableRecord::lineWeight() const
{
  assertReadEnabled();
  return static_cast<OdDb::LineWeight>(m_lineWeight);
}

void OdDbLayerTableRecord::setLineWeight(OdDb::LineWeight lineWeight)
{
  // A layer is what "by layer" refers to, so it must have a lineweight of its own. These two
  // throw, whereas other unusable values are passed over silently below.
  if (lineWeight == OdDb::kLnWtByLayer || lineWeight == OdDb::kLnWtByBlock)
    throw OdError(eInvalidInput);
  // A value that is no standard lineweight leaves the layer as it was.
  if (!oddbIsValidLineWeight(lineWeight))
    return;
  assertWriteEnabled();
  m_lineWeight = static_cast<OdInt16>(lineWeight);
}

OdString OdDbLayerTableRecord::plotStyleName() const
{
  assertReadEnabled();
  OdDbObject* pStyle = odDbObjectOf(m_plotStyle);
  // The layer keeps an id and no name. The name is the key under which the style is entered in the
  // dictionary that owns it; without a style or such an owner the answer is "Normal".
  OdDbDictionary* pDict = pStyle ? dynamic_cast<OdDbDictionary*>(odDbObjectOf(pStyle->ownerId())) : nullptr;
  return pDict ? pDict->nameAt(m_plotStyle) : OdString(L"Normal");
}

ODDB_GET(OdDbLayerTableRecord, OdDbObjectId, plotStyleNameId, m_plotStyle)

OdResult OdDbLayerTableRecord::setPlotStyleName(const OdString& plotStyleName)
{
  OdDbDatabase* pDb = database();
  if (!pDb)
    return eNoDatabase;
  // Colour-dependent plot styles have no names to give.
  if (pDb->getPSTYLEMODE())
    return eNotApplicable;
  // Looks the name up among the drawing's plot styles and hands the id to the overload that stores
  // it. An unknown name or a drawing without that dictionary gives eKeyNotFound and leaves the
  // layer as it was.
  OdDbDictionary* pDict = dynamic_cast<OdDbDictionary*>(odDbObjectOf(pDb->getPlotStyleNameDictionaryId(false)));
  OdDbObjectId id = pDict ? pDict->findEntry(plotStyleName) : OdDbObjectId();
  if (id.isNull())
    return eKeyNotFound;
  setPlotStyleName(id);
  return eOk;
}

ODDB_SET(OdDbLayerTableRecord, const OdDbObjectId&, setPlotStyleName, m_plotStyle)
ODDB_GET(OdDbLayerTableRecord, OdDbObjectId, materialId, m_material)

OdResult OdDbLayerTableRecord::setMaterialId(const OdDbObjectId& id)
{
  assertWriteEnabled();
  m_material = id;
  return eOk;
}

ODDB_GET(OdDbLayerTableRecord, OdCmTransparency, transparency, m_transparency)

OdResult OdDbLayerTableRecord::setTransparency(const OdCmTransparency& transparency)
{
  // Transparency taken from a layer or a block would have nothing to refer to on a layer, so an
  // explicit alpha value is required.
  if (!transparency.isByAlpha())
    return eInvalidInput;
  assertWriteEnabled();
  m_transparency = transparency;
  return eOk;
}

// Returns the layer table's extension dictionary, opened for write when create is set and for read
// otherwise. Without create, a missing dictionary gives a null pointer and the table is not
// changed.
OdDbDictionaryPtr oddbLayerTableExtension(OdDbDatabase* pDb, bool create)
{
  if (!pDb)
    return OdDbDictionaryPtr();
  const OdDb::OpenMode mode = create ? OdDb::kForWrite : OdDb::kForRead;
  OdDbObjectPtr pTable = pDb->getLayerTableId().openObject(mode);
  if (pTable.isNull())
    return OdDbDictionaryPtr();
  // An erased dictionary counts as missing: its id is still there, but it can no longer take
  // entries.
  if (pTable->extensionDictionary().isNull() || pTable->extensionDictionary().isErased())
  {
    if (!create)
      return OdDbDictionaryPtr();
    pTable->createExtensionDictionary();
  }
  return OdDbDictionary::cast(pTable->extensionDictionary().openObject(mode));
}

ODDB_GET(OdDbLayerTableRecord, OdString, description, m_description)
ODDB_SET(OdDbLayerTableRecord, const OdString&, setDescription, m_description)

template <class Self, class Io>
void OdDbLayerTableRecord::fileFields(Self& self, const Io& io)
{
  // The check is tied to the field in the list below, so a bad lineweight throws at the place
  // where it is read.
  auto checkedLineWeight = [](OdInt16 value) { return odDbCheckedLineWeight(value, L"the layer lineweight"); };
  // Writer and reader run through this one list, which keeps their order the same. The order is
  // the DWG layout of the record: a field inserted in the middle shifts everything after it for
  // files already written.
  io(self.m_layerFlags, self.m_color, self.m_linetype, self.m_plotStyle, self.m_material,
     odDbDwgChecked(self.m_lineWeight, checkedLineWeight), self.m_transparency, self.m_description);
}

void OdDbLayerTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbSymbolTableRecord::dwgOutFields(pFiler);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
}

OdResult OdDbLayerTableRecord::dwgInFields(OdDbDwgFiler* pFiler)
{
  return oddbReadOwnDwgFields(OdDbSymbolTableRecord::dwgInFields(pFiler), pFiler, [&] {
    fileFields(*this, OdDbDwgFieldsIn{pFiler});
  });
}

void OdDbLayerTableRecord::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbSymbolTableRecord::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(L"AcDbLayerTableRecord");
  pFiler->wrName(2, m_name);
  // The DXF bits are not the bits of m_layerFlags and are translated one by one. A layer that is
  // frozen and locked gives 1 | 4 = 5.
  OdInt16 flags = static_cast<OdInt16>(((m_layerFlags & kFrozen) ? 1 : 0) | ((m_layerFlags & kVpDflt) ? 2 : 0) |
                                       ((m_layerFlags & kLocked) ? 4 : 0));
  pFiler->wrInt16(70, flags);
  OdInt16 index = m_color.colorIndex();
  // The off state travels as the sign of the colour: index 3 on a layer that is off is written as
  // -3. The reader undoes this under group 62.
  pFiler->wrInt16(62, (m_layerFlags & kOff) ? static_cast<OdInt16>(-index) : index);
  // A true colour is written beside the index. The mask keeps the lower 24 bits, which hold red,
  // green and blue, and drops the byte above them.
  if (m_color.isByColor())
    pFiler->wrInt32(420, static_cast<OdInt32>(m_color.color() & 0xFFFFFF));
  // A layer made without a linetype draws continuous lines.
  pFiler->wrName(6, m_linetype.isNull() ? OdString(ODDB_LINETYPE_CONTINUOUS) : OdDbSymbolTable::recordName(m_linetype));
  pFiler->wrBool(290, isPlottable());
  pFiler->wrInt16(370, m_lineWeight);
  pFiler->wrObjectId(390, m_plotStyle);
  // The material is optional, and an unset one writes no group at all.
  if (!m_material.isNull())
    pFiler->wrObjectId(347, m_material);
}

OdResult OdDbLayerTableRecord::dxfInFields(OdDbDxfFiler* pFiler)
{
  // Everything is read into locals that start with the present values. A group that is absent
  // keeps its value, and a record refused half way, or refused for its name, is left as it was.
  OdUInt16 flags = m_layerFlags;
  OdCmColor color = m_color;
  OdInt16 fileIndex = 0;
  bool rgb = false;
  OdDbObjectId linetype = m_linetype, plotStyle = m_plotStyle, material = m_material;
  OdInt16 lineWeight = m_lineWeight;
  OdResult res = oddbReadRecordDxf(this, pFiler, L"AcDbLayerTableRecord", [&](int code) {
    switch (code)
    {
    case 70:
    {
      OdInt16 f = pFiler->rdInt16();
      // The three bits the file knows are replaced and the others are kept. The value 5 sets
      // frozen and locked and clears kVpDflt, while off and no-plot stay untouched.
      flags = static_cast<OdUInt16>((flags & ~(kFrozen | kVpDflt | kLocked)) | ((f & 1) ? kFrozen : 0) |
                                    ((f & 2) ? kVpDflt : 0) | ((f & 4) ? kLocked : 0));
      break;
    }
    case 62:
    {
      OdInt16 index = pFiler->rdInt16();
      // The same range as in setColorIndex, but here a bad value refuses the record with a result
      // code instead of an exception.
      if (index == 0 || index < -255 || index > 255)
        return eInvalidInput;
      fileIndex = static_cast<OdInt16>(index < 0 ? -index : index);
      // The true colour wins whichever of the groups 62 and 420 comes first: once 420 has been
      // read, the index is just remembered in fileIndex.
      if (!rgb)
        color.setColorIndex(fileIndex);
      // Group 62 decides the off state even when a true colour has been read.
      flags = static_cast<OdUInt16>(index < 0 ? (flags | kOff) : (flags & ~kOff));
      break;
    }
    case 420:
    {
      const OdInt32 value = pFiler->rdInt32();
      // The casts keep one byte each: 0x0A141E gives red 10, green 20 and blue 30.
      color.setRGB(static_cast<OdUInt8>(value >> 16), static_cast<OdUInt8>(value >> 8), static_cast<OdUInt8>(value));
      rgb = true;
      break;
    }
    case 6:
    {
      OdDbSymbolTable* pTable =
        database() ? dynamic_cast<OdDbSymbolTable*>(odDbObjectOf(database()->getLinetypeTableId())) : nullptr;
      // The linetype is looked up by name at once, so the linetype table must already hold it. A
      // name that is not found, or a missing database, refuses the layer.
      linetype = pTable ? pTable->findRecord(pFiler->rdString(), false) : OdDbObjectId();
      if (linetype.isNull())
        return eKeyNotFound;
      break;
    }
    case 290:
      // The group says "plottable" while the flag says "no plot", so true clears the bit.
      flags = static_cast<OdUInt16>(pFiler->rdBool() ? (flags & ~kNoPlot) : (flags | kNoPlot));
      break;
    case 370:
      lineWeight = odDbCheckedLineWeight(pFiler->rdInt16(), L"the layer lineweight");
      break;
    case 390:
      plotStyle = pFiler->rdObjectId();
      break;
    case 347:
      material = pFiler->rdObjectId();
      break;
    default:
      return eNotHandled;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  // Beside a true colour the file's index is kept for writing back.
  if (rgb)
    color.setKeptIndex(fileIndex);
  m_layerFlags = flags;
  m_color = color;
  m_linetype = linetype;
  m_plotStyle = plotStyle;
  m_material = material;
  m_lineWeight = lineWeight;
  return eOk;
}

// ---------------------------------------------------------------------------
// Linetypes.
OdDbLinetypeTableRecord::OdDbLinetypeTableRecord() {}

ODDB_GET(OdDbLinetypeTableRecord, OdString, comments, m_comments)
ODDB_SET(OdDbLinetypeTableRecord, const OdString&, setComments, m_comments)
ODDB_GET(OdDbLinetypeTableRecord, double, patternLength, m_patternLength)
ODDB_SET(OdDbLinetypeTableRecord, double, setPatternLength, m_patternLength)
ODDB_GET(OdDbLinetypeTableRecord, bool, isScaledToFit, m_scaledToFit)
ODDB_SET(OdDbLinetypeTableRecord, bool, setIsScaledToFit, m_scaledToFit)

int OdDbLinetypeTableRecord::numDashes() const
{
  assertReadEnabled();
  return static_cast<int>(m_dashes.size());
}

void OdDbLinetypeTableRecord::setNumDashes(int count)
{
  // Zero is allowed and removes the dashes; 12 is the largest pattern that can be set here. A
  // smaller count drops the dashes at the end, a larger one adds dashes with the defaults of Dash.
  if (count < 0 || count > 12)
    throw OdError(eInvalidInput);
  assertWriteEnabled();
  m_dashes.resize(static_cast<unsigned int>(count));
}

const OdDbLinetypeTableRecord::Dash& OdDbLinetypeTableRecord::dash(int index) const
{
  // The getters for single dashes below go through here, which gives them one index check and one
  // read check. The reference points into m_dashes and must not be kept over a change of the dash
  // count.
  assertReadEnabled();
  if (index < 0 || index >= static_cast<int>(m_dashes.size()))
    throw OdError_InvalidIndex();
  return m_dashes[static_cast<unsigned int>(index)];
}

// The counterpart for the setters. The index is checked before assertWriteEnabled, so a wrong
// index does not touch the record.
OdDbLinetypeTableRecord::Dash& OdDbLinetypeTableRecord::dashForWrite(int index)
{
  if (index < 0 || index >= static_cast<int>(m_dashes.size()))
    throw OdError_InvalidIndex();
  assertWriteEnabled();
  return m_dashes[static_cast<unsigned int>(index)];
}

double OdDbLinetypeTableRecord::dashLengthAt(int index) const { return dash(index).length; }
// The pattern length is a value of its own and is not recomputed here. Code that changes dash
// lengths sets it through setPatternLength.
void OdDbLinetypeTableRecord::setDashLengthAt(int index, double length) { dashForWrite(index).length = length; }
OdDbObjectId OdDbLinetypeTableRecord::shapeStyleAt(int index) const { return dash(index).shapeStyle; }
void OdDbLinetypeTableRecord::setShapeStyleAt(int index, OdDbObjectId styleId) { dashForWrite(index).shapeStyle = styleId; }
OdUInt16 OdDbLinetypeTableRecord::shapeNumberAt(int index) const { return dash(index).shapeNumber; }
void OdDbLinetypeTableRecord::setShapeNumberAt(int index, OdUInt16 shapeNumber)
{
  dashForWrite(index).shapeNumber = shapeNumber;
}
OdGeVector2d OdDbLinetypeTableRecord::shapeOffsetAt(int index) const { return dash(index).offset; }
void OdDbLinetypeTableRecord::setShapeOffsetAt(int index, const OdGeVector2d& offset)
{
  dashForWrite(index).offset = offset;
}
double OdDbLinetypeTableRecord::shapeScaleAt(int index) const { return dash(index).scale; }
void OdDbLinetypeTableRecord::setShapeScaleAt(int index, double scale) { dashForWrite(index).scale = scale; }
double OdDbLinetypeTableRecord::shapeRotationAt(int index) const { return dash(index).rotation; }
void OdDbLinetypeTableRecord::setShapeRotationAt(int index, double rotation)
{
  dashForWrite(index).rotation = rotation;
}
bool OdDbLinetypeTableRecord::shapeIsUcsOrientedAt(int index) const { return dash(index).ucsOriented; }
void OdDbLinetypeTableRecord::setShapeIsUcsOrientedAt(int index, bool isUcsOriented)
{
  dashForWrite(index).ucsOriented = isUcsOriented;
}
OdString OdDbLinetypeTableRecord::textAt(int index) const { return dash(index).text; }
void OdDbLinetypeTableRecord::setTextAt(int index, const OdString& text) { dashForWrite(index).text = text; }

namespace
{
// The fields of one dash, after the record's own and the dash count.
template <class D, class Io>
void fileDashFields(D& d, const Io& io)
{
  // Used for both directions, so the order given here is the layout of one dash in DWG data.
  io(d.length, d.shapeStyle, d.shapeNumber, d.offset, d.scale, d.rotation, d.ucsOriented, d.text);
}
} // namespace

template <class Self, class Io>
void OdDbLinetypeTableRecord::fileFields(Self& self, const Io& io)
{
  // Only the plain fields are listed. The dashes vary in number, so the callers file the count and
  // then the dashes themselves.
  io(self.m_comments, self.m_patternLength, self.m_scaledToFit);
}

void OdDbLinetypeTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbSymbolTableRecord::dwgOutFields(pFiler);
  const OdDbDwgFieldsOut out{pFiler};
  fileFields(*this, out);
  // The count goes ahead of the dashes because the reader sizes its array from it.
  pFiler->wrInt32(static_cast<OdInt32>(m_dashes.size()));
  for (const Dash& d : m_dashes)
    fileDashFields(d, out);
}

OdResult OdDbLinetypeTableRecord::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbSymbolTableRecord::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  const OdDbDwgFieldsIn in{pFiler};
  fileFields(*this, in);
  OdInt32 n = pFiler->rdInt32();
  // The count is tested before the array is sized from it, so damaged data cannot ask for a huge
  // or negative size.
  if (n < 0 || n > 1000)
    return eInvalidDrawing;
  OdArray<Dash> dashes;
  dashes.resize(static_cast<unsigned int>(n));
  for (Dash& d : dashes)
    fileDashFields(d, in);
  // The dashes are read into a separate array, so a refused count leaves the present dashes in
  // place.
  m_dashes = dashes;
  return pFiler->filerStatus();
}

void OdDbLinetypeTableRecord::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbSymbolTableRecord::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(L"AcDbLinetypeTableRecord");
  pFiler->wrName(2, m_name);
  pFiler->wrInt16(70, 0);
  pFiler->wrString(3, m_comments);
  pFiler->wrInt16(72, 65);
  // The reader passes over this count and goes by the number of 49 groups instead.
  pFiler->wrInt16(73, static_cast<OdInt16>(m_dashes.size()));
  pFiler->wrDouble(40, m_patternLength);
  for (const Dash& d : m_dashes)
  {
    pFiler->wrDouble(49, d.length);
    // Text takes precedence over a shape, so 2 and 4 do not occur together. The 1 is added for a
    // dash that is not UCS oriented: text gives 3 in that case and 2 otherwise, a shape gives 5 or
    // 4. A plain dash stays 0.
    OdInt16 type = 0;
    if (!d.text.isEmpty())
      type |= 2;
    else if (d.shapeNumber)
      type |= 4;
    if (!d.ucsOriented && type)
      type |= 1;
    pFiler->wrInt16(74, type);
    // The groups for shape and text follow just for a dash that carries one of them; a plain dash
    // ends with its 0.
    if (type)
    {
      pFiler->wrInt16(75, static_cast<OdInt16>(d.shapeNumber));
      pFiler->wrObjectId(340, d.shapeStyle);
      pFiler->wrDouble(46, d.scale);
      pFiler->wrAngle(50, d.rotation);
      pFiler->wrDouble(44, d.offset.x);
      pFiler->wrDouble(45, d.offset.y);
      if (!d.text.isEmpty())
        pFiler->wrString(9, d.text);
    }
  }
}

OdResult OdDbLinetypeTableRecord::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdString comments = m_comments;
  double length = m_patternLength;
  // Starts empty and not from m_dashes, because the dashes in the file replace the present ones
  // and are not added to them.
  OdArray<Dash> dashes;
  bool sawDashes = false;
  OdResult res = oddbReadRecordDxf(this, pFiler, L"AcDbLinetypeTableRecord", [&](int code) {
    switch (code)
    {
    case 3:
      comments = pFiler->rdString();
      break;
    case 40:
      length = pFiler->rdDouble();
      break;
    case 49:
      // A 49 opens a new dash, and the groups after it fill the last one in the array. The cases
      // below test for an empty array because a file may bring such a group before any 49, when
      // there is no dash to fill.
      dashes.append(Dash());
      dashes.last().length = pFiler->rdDouble();
      sawDashes = true;
      break;
    case 74:
      if (!dashes.isEmpty())
        dashes.last().ucsOriented = (pFiler->rdInt16() & 1) == 0;
      break;
    case 75:
      if (!dashes.isEmpty())
        dashes.last().shapeNumber = static_cast<OdUInt16>(pFiler->rdInt16());
      break;
    case 340:
      if (!dashes.isEmpty())
        dashes.last().shapeStyle = pFiler->rdObjectId();
      break;
    case 46:
      if (!dashes.isEmpty())
        dashes.last().scale = pFiler->rdDouble();
      break;
    case 50:
      if (!dashes.isEmpty())
        dashes.last().rotation = pFiler->rdAngle();
      break;
    case 44:
      if (!dashes.isEmpty())
        dashes.last().offset.x = pFiler->rdDouble();
      break;
    case 45:
      if (!dashes.isEmpty())
        dashes.last().offset.y = pFiler->rdDouble();
      break;
    case 9:
      if (!dashes.isEmpty())
        dashes.last().text = pFiler->rdString();
      break;
    // These are known groups whose values are not needed. They must be accepted, as eNotHandled
    // would put the item back and end the section before the dashes.
    case 70:
    case 72:
    case 73:
      break;
    default:
      return eNotHandled;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  m_comments = comments;
  m_patternLength = length;
  // A section without any 49 leaves the present dashes alone.
  if (sawDashes)
    m_dashes = dashes;
  return eOk;
}

// ---------------------------------------------------------------------------
// Text styles.
OdDbTextStyleTableRecord::OdDbTextStyleTableRecord() {}

ODDB_GET(OdDbTextStyleTableRecord, bool, isShapeFile, m_shapeFile)
ODDB_SET(OdDbTextStyleTableRecord, bool, setIsShapeFile, m_shapeFile)
ODDB_GET(OdDbTextStyleTableRecord, bool, isVertical, m_vertical)
ODDB_SET(OdDbTextStyleTableRecord, bool, setIsVertical, m_vertical)
ODDB_GET(OdDbTextStyleTableRecord, double, textSize, m_textSize)
ODDB_GET(OdDbTextStyleTableRecord, double, xScale, m_xScale)
ODDB_GET(OdDbTextStyleTableRecord, double, obliquingAngle, m_obliquingAngle)
ODDB_SET(OdDbTextStyleTableRecord, double, setObliquingAngle, m_obliquingAngle)
ODDB_GET(OdDbTextStyleTableRecord, OdUInt8, flagBits, m_flagBits)
ODDB_SET(OdDbTextStyleTableRecord, OdUInt8, setFlagBits, m_flagBits)
ODDB_GET(OdDbTextStyleTableRecord, double, priorSize, m_priorSize)
ODDB_SET(OdDbTextStyleTableRecord, double, setPriorSize, m_priorSize)
ODDB_GET(OdDbTextStyleTableRecord, OdString, fileName, m_fileName)
ODDB_SET(OdDbTextStyleTableRecord, const OdString&, setFileName, m_fileName)
ODDB_GET(OdDbTextStyleTableRecord, OdString, bigFontFileName, m_bigFontFileName)
ODDB_SET(OdDbTextStyleTableRecord, const OdString&, setBigFontFileName, m_bigFontFileName)

void OdDbTextStyleTableRecord::setTextSize(double size)
{
  // Zero passes, a negative size throws. The test precedes the write, so the old size survives a
  // refusal.
  if (size < 0.0)
    throw OdError(eNegativeValueNotAllowed);
  assertWriteEnabled();
  m_textSize = size;
}

void OdDbTextStyleTableRecord::setXScale(double xScale)
{
  // Written as a negation so that NaN is refused as well; a test for xScale <= 0.0 would let it
  // through.
  if (!(xScale > 0.0))
    throw OdError(eInvalidInput);
  assertWriteEnabled();
  m_xScale = xScale;
}

void OdDbTextStyleTableRecord::setFont(const OdString& typeface, bool bold, bool italic, int charset,
                                       int pitchAndFamily)
{
  // The five values describe one font and are replaced together, so a caller who wants to change
  // one of them reads the others with font() first.
  assertWriteEnabled();
  m_typeface = typeface;
  m_bold = bold;
  m_italic = italic;
  m_charset = charset;
  m_pitchAndFamily = pitchAndFamily;
}

void OdDbTextStyleTableRecord::font(OdString& typeface, bool& bold, bool& italic, int& charset,
                                    int& pitchAndFamily) const
{
  assertReadEnabled();
  typeface = m_typeface;
  bold = m_bold;
  italic = m_italic;
  charset = m_charset;
  pitchAndFamily = m_pitchAndFamily;
}

template <class Self, class Io>
void OdDbTextStyleTableRecord::fileFields(Self& self, const Io& io)
{
  // This order is the DWG layout of the style for both writing and reading; it does not follow the
  // order of the DXF groups.
  io(self.m_fileName, self.m_bigFontFileName, self.m_typeface, self.m_textSize, self.m_xScale,
     self.m_obliquingAngle, self.m_priorSize, self.m_charset, self.m_pitchAndFamily, self.m_flagBits, self.m_bold,
     self.m_italic, self.m_shapeFile, self.m_vertical);
}

void OdDbTextStyleTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbSymbolTableRecord::dwgOutFields(pFiler);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
}

OdResult OdDbTextStyleTableRecord::dwgInFields(OdDbDwgFiler* pFiler)
{
  return oddbReadOwnDwgFields(OdDbSymbolTableRecord::dwgInFields(pFiler), pFiler, [&] {
    fileFields(*this, OdDbDwgFieldsIn{pFiler});
  });
}

void OdDbTextStyleTableRecord::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbSymbolTableRecord::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(L"AcDbTextStyleTableRecord");
  pFiler->wrName(2, m_name);
  // Bit 1 marks a shape file and bit 4 vertical text, so a vertical shape file gives 5. The reader
  // takes these two bits and ignores the rest.
  pFiler->wrInt16(70, static_cast<OdInt16>((m_shapeFile ? 1 : 0) | (m_vertical ? 4 : 0)));
  pFiler->wrDouble(40, m_textSize);
  pFiler->wrDouble(41, m_xScale);
  pFiler->wrAngle(50, m_obliquingAngle);
  pFiler->wrInt16(71, m_flagBits);
  pFiler->wrDouble(42, m_priorSize);
  pFiler->wrString(3, m_fileName);
  pFiler->wrString(4, m_bigFontFileName);
}

OdResult OdDbTextStyleTableRecord::dxfInFields(OdDbDxfFiler* pFiler)
{
  // The locals start with the present values, so groups that are absent change nothing. They are
  // copied back after the section and the name have been accepted.
  OdString file = m_fileName, bigFont = m_bigFontFileName;
  double size = m_textSize, xScale = m_xScale, oblique = m_obliquingAngle, prior = m_priorSize;
  OdUInt8 flagBits = m_flagBits;
  bool shape = m_shapeFile, vertical = m_vertical;
  OdResult res = oddbReadRecordDxf(this, pFiler, L"AcDbTextStyleTableRecord", [&](int code) {
    switch (code)
    {
    case 70:
    {
      OdInt16 f = pFiler->rdInt16();
      shape = (f & 1) != 0;
      vertical = (f & 4) != 0;
      break;
    }
    case 40:
      size = pFiler->rdDouble();
      break;
    case 41:
      xScale = pFiler->rdDouble();
      // The same rule as in setXScale, given as a result code; the style keeps its old factor
      // because nothing has been stored yet.
      if (!(xScale > 0.0))
        return eInvalidInput;
      break;
    case 50:
      oblique = pFiler->rdAngle();
      break;
    case 71:
      // The flags fill one byte, and higher bits of the group are cut off.
      flagBits = static_cast<OdUInt8>(pFiler->rdInt16());
      break;
    case 42:
      prior = pFiler->rdDouble();
      break;
    case 3:
      file = pFiler->rdString();
      break;
    case 4:
      bigFont = pFiler->rdString();
      break;
    default:
      return eNotHandled;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  m_fileName = file;
  m_bigFontFileName = bigFont;
  m_textSize = size;
  m_xScale = xScale;
  m_obliquingAngle = oblique;
  m_priorSize = prior;
  m_flagBits = flagBits;
  m_shapeFile = shape;
  m_vertical = vertical;
  return eOk;
}

// ---------------------------------------------------------------------------
// Dimension styles.
OdDbDimStyleTableRecord::OdDbDimStyleTableRecord() {}

ODDB_GET(OdDbDimStyleTableRecord, const OdDbDimVarValues&, dimVars, m_vars)

ODDB_SET(OdDbDimStyleTableRecord, const OdDbDimVarValues&, setDimVars, m_vars)

OdString OdDbDimStyleTableRecord::dimblkName() const { return OdDbSymbolTable::recordName(dimblk()); }
OdString OdDbDimStyleTableRecord::dimblk1Name() const { return OdDbSymbolTable::recordName(dimblk1()); }
OdString OdDbDimStyleTableRecord::dimblk2Name() const { return OdDbSymbolTable::recordName(dimblk2()); }
OdString OdDbDimStyleTableRecord::dimldrblkName() const { return OdDbSymbolTable::recordName(dimldrblk()); }

void OdDbDimStyleTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbSymbolTableRecord::dwgOutFields(pFiler);
  odDbDimVarsDwgOut(m_vars, pFiler);
}

OdResult OdDbDimStyleTableRecord::dwgInFields(OdDbDwgFiler* pFiler)
{
  return oddbReadOwnDwgFields(OdDbSymbolTableRecord::dwgInFields(pFiler), pFiler, [&] {
    // Reads into a fresh set and then replaces m_vars as a whole, so no value of the former style
    // stays behind.
    OdDbDimVarValues values;
    odDbDimVarsDwgIn(values, pFiler);
    m_vars = values;
  });
}

void OdDbDimStyleTableRecord::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbSymbolTableRecord::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(L"AcDbDimStyleTableRecord");
  pFiler->wrName(2, m_name);
// Expands to one call for each variable in ODDB_DIMVAR_LIST. The Kind column is pasted onto the
// name, so Kind Dbl calls dxfOutDbl. A new kind in the list needs a lambda here and a dxfIn
// function for the reader.
#define ODDB_DIMVAR_DXF_OUT(UPPER, lower, Cap, CType, Kind, code, defE, defM) dxfOut##Kind(pFiler, code, m_vars.lower);
  // Values kept under a code of another kind (the zero suppression factors
  // and suffixes) and unset references stay out of DXF.
  auto real = [](int c) { return OdDxfCode::isReal(OdDxfCode::_getType(c)); };
  // Decides by the group code and not by the C++ type of the variable: a code from an integer
  // range must not carry a real number, or a reader would misread the item.
  auto integer = [](int c) { return OdDxfCode::isInteger(OdDxfCode::_getType(c)); };
  auto dxfOutDbl = [&](OdDbDxfFiler* f, int c, double v) {
    if (real(c))
      f->wrDouble(c, v);
  };
  auto dxfOutI16 = [&](OdDbDxfFiler* f, int c, int v) {
    if (integer(c))
      f->wrInt16(c, static_cast<OdInt16>(v));
  };
  // DXF carries these switches as the integers 1 and 0; dxfInBool takes any value but 0 as true.
  auto dxfOutBool = [&](OdDbDxfFiler* f, int c, bool v) {
    if (integer(c))
      f->wrInt16(c, v ? 1 : 0);
  };
  auto dxfOutStr = [](OdDbDxfFiler* f, int c, const OdString& v) {
    if (OdDxfCode::isText(OdDxfCode::_getType(c)))
      f->wrString(c, v);
  };
  // Here the value is tested and not the code: a null reference writes nothing.
  auto dxfOutId = [](OdDbDxfFiler* f, int c, const OdDbObjectId& v) {
    if (!v.isNull())
      f->wrObjectId(c, v);
  };
  // The colour is written as its index alone.
  auto dxfOutClr = [&](OdDbDxfFiler* f, int c, const OdCmColor& v) {
    if (integer(c))
      f->wrInt16(c, v.colorIndex());
  };
  auto dxfOutLw = [&](OdDbDxfFiler* f, int c, OdDb::LineWeight v) {
    if (integer(c))
      f->wrInt16(c, static_cast<OdInt16>(v));
  };
  // The lambdas above must be declared before this point, as the expanded calls use them by name.
  ODDB_DIMVAR_LIST(ODDB_DIMVAR_DXF_OUT)
#undef ODDB_DIMVAR_DXF_OUT
}

namespace
{
// The readers are chosen by the Kind column in the same way as the writing lambdas, and each reads
// exactly one value from the current item.
void dxfInDbl(OdDbDxfFiler* f, double& v) { v = f->rdDouble(); }
// A template because the integer variables have different types; the value is cast to the type of
// the field.
template <class T>
void dxfInI16(OdDbDxfFiler* f, T& v)
{
  v = static_cast<T>(f->rdInt16());
}
void dxfInBool(OdDbDxfFiler* f, bool& v) { v = f->rdInt16() != 0; }
void dxfInStr(OdDbDxfFiler* f, OdString& v) { v = f->rdString(); }
void dxfInId(OdDbDxfFiler* f, OdDbObjectId& v) { v = f->rdObjectId(); }
void dxfInClr(OdDbDxfFiler* f, OdCmColor& v)
{
  // Starts from a new colour, so nothing of the previous one, such as a true colour, survives
  // beside the index.
  OdCmColor c;
  c.setColorIndex(f->rdInt16());
  v = c;
}
void dxfInLw(OdDbDxfFiler* f, OdDb::LineWeight& v)
{
  const OdInt16 value = f->rdInt16();
  // Checked before the cast, because a number outside the standard values would make an enum value
  // that the rest of the code does not know. The exception leaves the style unchanged, as the
  // reader works on a copy.
  if (!oddbIsValidLineWeight(value))
    throw OdError(eInvalidInput, OdString().format(L"%d is no lineweight", int(value)));
  v = static_cast<OdDb::LineWeight>(value);
}
}

OdResult OdDbDimStyleTableRecord::dxfInFields(OdDbDxfFiler* pFiler)
{
  // A copy of the present values: variables the file does not mention keep them, and m_vars is
  // replaced only after the whole record has been accepted.
  OdDbDimVarValues values = m_vars;
  OdResult res = oddbReadRecordDxf(this, pFiler, L"AcDbDimStyleTableRecord", [&](int gc) {
    switch (gc)
    {
// Turns each variable into a case label for its group code. Two variables with the same code would
// not compile, so codes in the list must be unique.
#define ODDB_DIMVAR_DXF_IN(UPPER, lower, Cap, CType, Kind, code, defE, defM)                       \
  case code:                                                                                       \
    dxfIn##Kind(pFiler, values.lower);                                                             \
    break;
      ODDB_DIMVAR_LIST(ODDB_DIMVAR_DXF_IN)
#undef ODDB_DIMVAR_DXF_IN
    default:
      // A code that belongs to no variable is put back by oddbReadRecordDxf and ends the section.
      return eNotHandled;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  m_vars = values;
  return eOk;
}

// ---------------------------------------------------------------------------
// Views.
OdDbAbstractViewTableRecord::OdDbAbstractViewTableRecord() {}

namespace
{
// Bits of m_viewFlags, which goes to DWG as it stands, so the values must not be renumbered. They
// differ from the DXF mode bits: front clipping at the eye is 0x8 here but 16 in group 71.
enum ViewFlags : OdUInt16
{
  kPerspective = 0x1,
  kFrontClip = 0x2,
  kBackClip = 0x4,
  kFrontClipAtEye = 0x8,
  kDefaultLighting = 0x10
};
}

ODDB_GET(OdDbAbstractViewTableRecord, OdGePoint2d, centerPoint, m_center)
ODDB_SET(OdDbAbstractViewTableRecord, const OdGePoint2d&, setCenterPoint, m_center)
ODDB_GET(OdDbAbstractViewTableRecord, double, height, m_height)
ODDB_SET(OdDbAbstractViewTableRecord, double, setHeight, m_height)
ODDB_GET(OdDbAbstractViewTableRecord, double, width, m_width)
ODDB_SET(OdDbAbstractViewTableRecord, double, setWidth, m_width)
ODDB_GET(OdDbAbstractViewTableRecord, OdGePoint3d, target, m_target)
ODDB_SET(OdDbAbstractViewTableRecord, const OdGePoint3d&, setTarget, m_target)
ODDB_GET(OdDbAbstractViewTableRecord, OdGeVector3d, viewDirection, m_direction)
ODDB_SET(OdDbAbstractViewTableRecord, const OdGeVector3d&, setViewDirection, m_direction)
ODDB_GET(OdDbAbstractViewTableRecord, double, viewTwist, m_twist)
ODDB_SET(OdDbAbstractViewTableRecord, double, setViewTwist, m_twist)
ODDB_GET(OdDbAbstractViewTableRecord, double, lensLength, m_lensLength)
ODDB_SET(OdDbAbstractViewTableRecord, double, setLensLength, m_lensLength)
ODDB_GET(OdDbAbstractViewTableRecord, double, frontClipDistance, m_frontClip)
ODDB_SET(OdDbAbstractViewTableRecord, double, setFrontClipDistance, m_frontClip)
ODDB_GET(OdDbAbstractViewTableRecord, double, backClipDistance, m_backClip)
ODDB_SET(OdDbAbstractViewTableRecord, double, setBackClipDistance, m_backClip)
ODDB_FLAG(OdDbAbstractViewTableRecord, perspectiveEnabled, setPerspectiveEnabled, m_viewFlags, kPerspective)
ODDB_FLAG(OdDbAbstractViewTableRecord, frontClipEnabled, setFrontClipEnabled, m_viewFlags, kFrontClip)
ODDB_FLAG(OdDbAbstractViewTableRecord, backClipEnabled, setBackClipEnabled, m_viewFlags, kBackClip)
ODDB_FLAG(OdDbAbstractViewTableRecord, frontClipAtEye, setFrontClipAtEye, m_viewFlags, kFrontClipAtEye)
ODDB_FLAG(OdDbAbstractViewTableRecord, isDefaultLightingOn, setDefaultLightingOn, m_viewFlags, kDefaultLighting)
ODDB_GET(OdDbAbstractViewTableRecord, OdInt16, renderMode, m_renderMode)
ODDB_SET(OdDbAbstractViewTableRecord, OdInt16, setRenderMode, m_renderMode)
ODDB_GET(OdDbAbstractViewTableRecord, double, elevation, m_elevation)
ODDB_SET(OdDbAbstractViewTableRecord, double, setElevation, m_elevation)
ODDB_GET(OdDbAbstractViewTableRecord, OdDbObjectId, visualStyle, m_visualStyle)
ODDB_SET(OdDbAbstractViewTableRecord, const OdDbObjectId&, setVisualStyle, m_visualStyle)
ODDB_GET(OdDbAbstractViewTableRecord, OdDbObjectId, background, m_background)
ODDB_SET(OdDbAbstractViewTableRecord, const OdDbObjectId&, setBackground, m_background)
ODDB_GET(OdDbAbstractViewTableRecord, double, brightness, m_brightness)
ODDB_SET(OdDbAbstractViewTableRecord, double, setBrightness, m_brightness)
ODDB_GET(OdDbAbstractViewTableRecord, double, contrast, m_contrast)
ODDB_SET(OdDbAbstractViewTableRecord, double, setContrast, m_contrast)

void OdDbAbstractViewTableRecord::getUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const
{
  assertReadEnabled();
  origin = m_ucsOrigin;
  xAxis = m_ucsXAxis;
  yAxis = m_ucsYAxis;
}

void OdDbAbstractViewTableRecord::setUcs(const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                                         const OdGeVector3d& yAxis)
{
  // Origin and axes are replaced together as one coordinate system. They are stored as given, with
  // no test of length or of a right angle between the axes.
  assertWriteEnabled();
  m_ucsOrigin = origin;
  m_ucsXAxis = xAxis;
  m_ucsYAxis = yAxis;
}

template <class Self, class Io>
void OdDbAbstractViewTableRecord::fileFields(Self& self, const Io& io)
{
  // A render mode that no view has is read as the default one.
  auto knownRenderMode = [](OdInt16 mode) {
    // A mode below the first or above the last known one becomes k2DOptimized, and modes in
    // between pass unchanged. An unknown mode therefore does not refuse the drawing, unlike a bad
    // lineweight of a layer.
    return mode < OdDb::k2DOptimized || mode > OdDb::kGouraudShadedWithWireframe ? OdInt16(OdDb::k2DOptimized)
                                                                                   : mode;
  };
  // The view data common to views and viewports, in their DWG order. The derived records file this
  // part first and their own fields after it.
  io(self.m_center, self.m_height, self.m_width, self.m_target, self.m_direction, self.m_twist, self.m_lensLength,
     self.m_frontClip, self.m_backClip, self.m_elevation, self.m_ucsOrigin, self.m_ucsXAxis, self.m_ucsYAxis,
     self.m_visualStyle, self.m_background, self.m_brightness, self.m_contrast,
     odDbDwgChecked(self.m_renderMode, knownRenderMode), self.m_viewFlags);
}

void OdDbAbstractViewTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbSymbolTableRecord::dwgOutFields(pFiler);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
}

OdResult OdDbAbstractViewTableRecord::dwgInFields(OdDbDwgFiler* pFiler)
{
  return oddbReadOwnDwgFields(OdDbSymbolTableRecord::dwgInFields(pFiler), pFiler, [&] {
    fileFields(*this, OdDbDwgFieldsIn{pFiler});
  });
}

void OdDbAbstractViewTableRecord::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  // Writes no view data, because views and viewports use different group codes for it. Each
  // derived class writes it after its own subclass marker through dxfOutViewData.
  OdDbSymbolTableRecord::dxfOutFields(pFiler);
}

OdResult OdDbAbstractViewTableRecord::dxfInFields(OdDbDxfFiler* pFiler)
{
  // The readers of views and viewports do not pass through here: oddbReadRecordDxf calls the
  // reader of OdDbSymbolTableRecord directly. Reading code added here would not run for them.
  return OdDbSymbolTableRecord::dxfInFields(pFiler);
}

OdDbViewTableRecord::OdDbViewTableRecord() {}

ODDB_GET(OdDbViewTableRecord, bool, isPaperspaceView, m_paperspace)
ODDB_SET(OdDbViewTableRecord, bool, setIsPaperspaceView, m_paperspace)
ODDB_GET(OdDbViewTableRecord, OdString, getCategoryName, m_category)
ODDB_SET(OdDbViewTableRecord, const OdString&, setCategoryName, m_category)
ODDB_GET(OdDbViewTableRecord, OdString, getLayerState, m_layerState)
ODDB_SET(OdDbViewTableRecord, const OdString&, setLayerState, m_layerState)
bool OdDbViewTableRecord::isViewAssociatedToViewport() const { return false; }

template <class Self, class Io>
void OdDbViewTableRecord::fileFields(Self& self, const Io& io)
{
  // Follows the fields of the abstract view in the DWG data. The base class has a fileFields of
  // its own, run by its own filing methods, so this one lists just what views add.
  io(self.m_category, self.m_layerState, self.m_paperspace);
}

void OdDbViewTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbAbstractViewTableRecord::dwgOutFields(pFiler);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
}

OdResult OdDbViewTableRecord::dwgInFields(OdDbDwgFiler* pFiler)
{
  return oddbReadOwnDwgFields(OdDbAbstractViewTableRecord::dwgInFields(pFiler), pFiler, [&] {
    fileFields(*this, OdDbDwgFieldsIn{pFiler});
  });
}

namespace
{
// Bits of m_vportFlags, a word separate from the view flags of the base class, so the same values
// can stand for other things. The word is filed to DWG as it is, which fixes these values.
enum VportFlags : OdUInt16
{
  kGrid = 0x1,
  kSnap = 0x2,
  kUcsFollow = 0x4,
  kIcon = 0x8,
  kIconAtOrigin = 0x10
};
}

OdDbViewportTableRecord::OdDbViewportTableRecord() {}

ODDB_GET(OdDbViewportTableRecord, OdGePoint2d, lowerLeftCorner, m_lowerLeft)
ODDB_SET(OdDbViewportTableRecord, const OdGePoint2d&, setLowerLeftCorner, m_lowerLeft)
ODDB_GET(OdDbViewportTableRecord, OdGePoint2d, upperRightCorner, m_upperRight)
ODDB_SET(OdDbViewportTableRecord, const OdGePoint2d&, setUpperRightCorner, m_upperRight)
ODDB_GET(OdDbViewportTableRecord, OdGePoint2d, gridIncrements, m_gridIncrements)
ODDB_SET(OdDbViewportTableRecord, const OdGePoint2d&, setGridIncrements, m_gridIncrements)
ODDB_GET(OdDbViewportTableRecord, OdGePoint2d, snapIncrements, m_snapIncrements)
ODDB_SET(OdDbViewportTableRecord, const OdGePoint2d&, setSnapIncrements, m_snapIncrements)
ODDB_GET(OdDbViewportTableRecord, OdGePoint2d, snapBase, m_snapBase)
ODDB_SET(OdDbViewportTableRecord, const OdGePoint2d&, setSnapBase, m_snapBase)
ODDB_GET(OdDbViewportTableRecord, double, snapAngle, m_snapAngle)
ODDB_SET(OdDbViewportTableRecord, double, setSnapAngle, m_snapAngle)
ODDB_GET(OdDbViewportTableRecord, OdInt16, circleSides, m_circleSides)
ODDB_SET(OdDbViewportTableRecord, OdInt16, setCircleSides, m_circleSides)
ODDB_FLAG(OdDbViewportTableRecord, gridEnabled, setGridEnabled, m_vportFlags, kGrid)
ODDB_FLAG(OdDbViewportTableRecord, snapEnabled, setSnapEnabled, m_vportFlags, kSnap)
ODDB_FLAG(OdDbViewportTableRecord, ucsFollowMode, setUcsFollowMode, m_vportFlags, kUcsFollow)
ODDB_FLAG(OdDbViewportTableRecord, iconEnabled, setIconEnabled, m_vportFlags, kIcon)
ODDB_FLAG(OdDbViewportTableRecord, iconAtOrigin, setIconAtOrigin, m_vportFlags, kIconAtOrigin)

template <class Self, class Io>
void OdDbViewportTableRecord::fileFields(Self& self, const Io& io)
{
  // Comes after the abstract view's fields in the DWG data; the order here is the file layout for
  // both directions.
  io(self.m_lowerLeft, self.m_upperRight, self.m_gridIncrements, self.m_snapIncrements, self.m_snapBase,
     self.m_snapAngle, self.m_circleSides, self.m_vportFlags);
}

void OdDbViewportTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbAbstractViewTableRecord::dwgOutFields(pFiler);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
}

OdResult OdDbViewportTableRecord::dwgInFields(OdDbDwgFiler* pFiler)
{
  return oddbReadOwnDwgFields(OdDbAbstractViewTableRecord::dwgInFields(pFiler), pFiler, [&] {
    fileFields(*this, OdDbDwgFieldsIn{pFiler});
  });
}

// ---- DXF of views and viewport configurations -------------------------------
namespace
{
// The view data both share, in the groups of the view records.
void dxfOutViewData(const OdDbAbstractViewTableRecord* pView, OdDbDxfFiler* pFiler, bool viewport)
{
  // The same data goes under different codes: a viewport needs 10 and 11 for its corners and 50
  // for its snap angle, so centre, direction and twist move to 12, 16 and 51.
  if (viewport)
  {
    pFiler->wrPoint2d(12, pView->centerPoint());
    pFiler->wrVector3d(16, pView->viewDirection());
    pFiler->wrPoint3d(17, pView->target());
    pFiler->wrDouble(40, pView->height());
    // A viewport stores the ratio of width to height in place of the width: 300 by 200 is written
    // as 1.5. A height of zero would divide by zero, so 1.0 is written in that case.
    pFiler->wrDouble(41, pView->height() > 0.0 ? pView->width() / pView->height() : 1.0);
  }
  else
  {
    pFiler->wrDouble(40, pView->height());
    pFiler->wrPoint2d(10, pView->centerPoint());
    // In a view the same group 41 holds the width itself.
    pFiler->wrDouble(41, pView->width());
    pFiler->wrVector3d(11, pView->viewDirection());
    pFiler->wrPoint3d(12, pView->target());
  }
  pFiler->wrDouble(42, pView->lensLength());
  pFiler->wrDouble(43, pView->frontClipDistance());
  pFiler->wrDouble(44, pView->backClipDistance());
  // The twist uses 51 in a viewport because 50 is taken there by the snap angle.
  pFiler->wrAngle(viewport ? 51 : 50, pView->viewTwist());
  // Built from the single flags, as the bits differ from those in memory: perspective with front
  // clipping at the eye gives 1 | 16 = 17.
  pFiler->wrInt16(71, OdInt16((pView->perspectiveEnabled() ? 1 : 0) | (pView->frontClipEnabled() ? 2 : 0) |
                              (pView->backClipEnabled() ? 4 : 0) | (pView->frontClipAtEye() ? 16 : 0)));
}

// One item of the view data; eNotHandled for the others.
OdResult dxfInViewData(OdDbAbstractViewTableRecord* pView, OdDbDxfFiler* pFiler, int code, bool viewport,
                       double& aspect)
{
  // Values go straight to the view through its setters as they are read, so items read before a
  // failure stay in the record. The viewport argument selects the meaning of the codes the two
  // records use differently.
  switch (code)
  {
  case 12:
    // In a viewport 12 is the centre, a 2D point; in a view it is the target, a 3D point.
    if (viewport)
    {
      OdGePoint2d c;
      pFiler->rdPoint2d(c);
      pView->setCenterPoint(c);
    }
    else
      pView->setTarget(pFiler->rdPoint3d());
    return eOk;
  case 10:
    if (viewport)
      return eNotHandled;
    {
      OdGePoint2d c;
      pFiler->rdPoint2d(c);
      pView->setCenterPoint(c);
    }
    return eOk;
  case 16:
  case 11:
    // Lets 16 through for a viewport and 11 for a view, and refuses the other pairing. The 11 of a
    // viewport is its upper right corner, which its own reader takes before calling here.
    if ((code == 16) != viewport)
      return eNotHandled;
    {
      const OdGeVector3d d = pFiler->rdVector3d();
      // A zero vector gives no direction to look in, so it is dropped and the present direction
      // stays.
      if (!d.isZeroLength())
        pView->setViewDirection(d);
    }
    return eOk;
  case 17:
    if (!viewport)
      return eNotHandled;
    pView->setTarget(pFiler->rdPoint3d());
    return eOk;
  case 40:
  {
    const double h = pFiler->rdDouble();
    // A height that is not positive is ignored, which also keeps the ratio in dxfOutViewData
    // defined.
    if (h > 0.0)
      pView->setHeight(h);
    return eOk;
  }
  case 41:
  {
    const double v = pFiler->rdDouble();
    // The ratio is handed back and not applied, because the height in group 40 may not have been
    // read yet. The viewport reader works out the width at the end.
    if (viewport)
      aspect = v;
    else if (v > 0.0)
      pView->setWidth(v);
    return eOk;
  }
  case 42: pView->setLensLength(pFiler->rdDouble()); return eOk;
  case 43: pView->setFrontClipDistance(pFiler->rdDouble()); return eOk;
  case 44: pView->setBackClipDistance(pFiler->rdDouble()); return eOk;
  case 50:
  case 51:
    // Takes 51 for a viewport and 50 for a view. A 51 in a view is accepted without being used.
    if ((code == 51) != viewport)
      return viewport ? eNotHandled : eOk;
    pView->setViewTwist(pFiler->rdAngle());
    return eOk;
  case 71:
  {
    const OdInt16 mode = pFiler->rdInt16();
    // Each flag is set from its bit, on or off, so 17 turns on perspective and clipping at the eye
    // and turns the other two off. The default lighting flag is not part of this group.
    pView->setPerspectiveEnabled((mode & 1) != 0);
    pView->setFrontClipEnabled((mode & 2) != 0);
    pView->setBackClipEnabled((mode & 4) != 0);
    pView->setFrontClipAtEye((mode & 16) != 0);
    return eOk;
  }
  default:
    return eNotHandled;
  }
}
} // namespace

void OdDbViewTableRecord::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbAbstractViewTableRecord::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(L"AcDbViewTableRecord");
  pFiler->wrName(2, getName());
  pFiler->wrInt16(70, m_paperspace ? 1 : 0);
  // The false selects the group codes of a view, with the width in 41 and the direction in 11.
  dxfOutViewData(this, pFiler, false);
}

OdResult OdDbViewTableRecord::dxfInFields(OdDbDxfFiler* pFiler)
{
  // Needed just as an argument: for a view, group 41 goes directly into the width and this stays
  // 0.
  double aspect = 0.0;
  return oddbReadRecordDxf(this, pFiler, L"AcDbViewTableRecord", [&](int code) {
    if (code == 70)
    {
      // Bit 1 marks a paper space view; the other bits of the group are not kept.
      m_paperspace = (pFiler->rdInt16() & 1) != 0;
      return eOk;
    }
    const OdResult res = dxfInViewData(this, pFiler, code, false, aspect);
    // Since unknown codes are answered with eOk, they do not end the section as they do for the
    // other records. Reading goes on until the filer reports the end.
    return res == eNotHandled ? eOk : res;  // items of other versions are passed over
  });
}

void OdDbViewportTableRecord::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbAbstractViewTableRecord::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(L"AcDbViewportTableRecord");
  pFiler->wrName(2, getName());
  pFiler->wrInt16(70, 0);
  // Groups 10 to 15 hold the viewport's own points, except for 12, which dxfOutViewData writes for
  // the centre.
  pFiler->wrPoint2d(10, m_lowerLeft);
  pFiler->wrPoint2d(11, m_upperRight);
  pFiler->wrPoint2d(13, m_snapBase);
  pFiler->wrPoint2d(14, m_snapIncrements);
  pFiler->wrPoint2d(15, m_gridIncrements);
  dxfOutViewData(this, pFiler, true);
  // Group 50 is the snap angle here; the twist of the view has gone out as 51.
  pFiler->wrAngle(50, m_snapAngle);
  pFiler->wrInt16(72, m_circleSides);
  pFiler->wrInt16(75, snapEnabled() ? 1 : 0);
  pFiler->wrInt16(76, gridEnabled() ? 1 : 0);
}

OdResult OdDbViewportTableRecord::dxfInFields(OdDbDxfFiler* pFiler)
{
  // Stays 0 unless the file brings a ratio, and 0 means that the width is left alone.
  double aspect = 0.0;
  OdResult res = oddbReadRecordDxf(this, pFiler, L"AcDbViewportTableRecord", [&](int code) {
    OdGePoint2d p;
    switch (code)
    {
    // The viewport's own codes are tried first, and what is left goes to dxfInViewData. The order
    // matters for 10, 11 and 50, which have another meaning in a view.
    case 10: pFiler->rdPoint2d(p); m_lowerLeft = p; return eOk;
    case 11: pFiler->rdPoint2d(p); m_upperRight = p; return eOk;
    case 13: pFiler->rdPoint2d(p); m_snapBase = p; return eOk;
    case 14: pFiler->rdPoint2d(p); m_snapIncrements = p; return eOk;
    case 15: pFiler->rdPoint2d(p); m_gridIncrements = p; return eOk;
    case 72:
    {
      const OdInt16 sides = pFiler->rdInt16();
      // A circle needs a positive number of sides, so zero or a negative count leaves the present
      // value.
      if (sides > 0)
        m_circleSides = sides;
      return eOk;
    }
    case 50:
      m_snapAngle = pFiler->rdAngle();
      return eOk;
    default:
      break;
    }
    const OdResult r = dxfInViewData(this, pFiler, code, true, aspect);
    return r == eNotHandled ? eOk : r;  // items of other versions are passed over
  });
  // Done after the loop, when the final height is known whatever the order of the groups: a height
  // of 200 and a ratio of 1.5 give a width of 300. A failed read or a ratio that is not positive
  // leaves the width unchanged.
  if (res == eOk && aspect > 0.0)
    setWidth(height() * aspect);
  return res;
}
