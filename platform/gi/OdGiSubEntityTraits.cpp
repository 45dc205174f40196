/*
 * Supplies fallback behaviour for the optional traits, turns colours into indices and back,
 * compares whole sets of traits, and implements a traits object that stores its state in one plain
 * value. Each setter of that object writes to m_data and then calls onTraitsModified(), so an
 * override of the hook already reads the new state. The hook runs even when the value set equals
 * the old one. Getters read m_data directly, and color() derives its answer from the stored
 * colour.
 */
#include "OdRxClass.h"
#include "OdGiSubEntityTraits.h"

// The first two entries name the same parent as the C++ base class, so the runtime class tree
// matches the inheritance.
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiSubEntityTraits, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiDrawableTraits, OdGiSubEntityTraits)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiMaterialTraits, OdRxObject)

void OdGiSubEntityTraits::setPlotStyleName(OdDb::PlotStyleNameType, OdDbStub*) {}
// The base drops plot style and visual style, and its getters answer by layer and null. A class
// that stores them has to override setters and getters together, as OdGiTraitsDataTraits does.
void OdGiSubEntityTraits::setVisualStyle(OdDbStub*) {}
OdDb::PlotStyleNameType OdGiSubEntityTraits::plotStyleNameType() const { return OdDb::kPlotStyleNameByLayer; }
OdDbStub* OdGiSubEntityTraits::plotStyleNameId() const { return nullptr; }
OdDbStub* OdGiSubEntityTraits::visualStyle() const { return nullptr; }

// Inverse of indexColor() for 0 to 257: index 7 is stored as (kByACI << 24) | 7, and the mask
// below gives 7 back.
OdUInt16 OdGiTraitsData::colorIndex() const
{
  const OdUInt32 raw = trueColor.color();
  switch (trueColor.colorMethod())
  {
  case OdCmEntityColor::kByLayer: return OdCmEntityColor::kACIbyLayer;
  case OdCmEntityColor::kByBlock: return OdCmEntityColor::kACIbyBlock;
  case OdCmEntityColor::kByACI:
  // The method sits in the top byte, so the mask strips it and leaves the index.
  case OdCmEntityColor::kForeground: return static_cast<OdUInt16>(raw & 0xFFFF);
  case OdCmEntityColor::kNone: return 257;
  // This is also the by-block index, so a caller that must tell the two apart has to look at
  // trueColor().
  default: return 0;
  }
}

// Compares field by field, so a field added to the struct must be added here too, or states
// differing only in it count as equal. The doubles are compared exactly, without tolerance.
bool OdGiTraitsData::operator==(const OdGiTraitsData& o) const
{
  // Mappers match when both sets share one object, which includes both being null, or when their
  // contents are equal. The second test matters because setMapper() allocates a new copy each
  // time; one null mapper against a real one is unequal.
  return trueColor == o.trueColor && layer == o.layer && lineType == o.lineType &&
         selectionMarker == o.selectionMarker && fillType == o.fillType && lineWeight == o.lineWeight &&
         lineTypeScale == o.lineTypeScale && thickness == o.thickness &&
         plotStyleNameType == o.plotStyleNameType && plotStyleNameId == o.plotStyleNameId &&
         material == o.material && (mapper == o.mapper || (mapper && o.mapper && *mapper == *o.mapper)) &&
         visualStyle == o.visualStyle && transparency == o.transparency && drawFlags == o.drawFlags &&
         selectionGeom == o.selectionGeom && shadowFlags == o.shadowFlags &&
         sectionable == o.sectionable && selectionFlags == o.selectionFlags;
}

namespace {
// The raw value of an index colour: method kByACI (kByLayer/kByBlock for 256/0).
OdCmEntityColor indexColor(OdUInt16 index)
{
  OdUInt32 method = OdCmEntityColor::kByACI;
  if (index == OdCmEntityColor::kACIbyLayer)
    method = OdCmEntityColor::kByLayer;
  else if (index == OdCmEntityColor::kACIbyBlock)
    method = OdCmEntityColor::kByBlock;
  else if (index == 257)
    method = OdCmEntityColor::kNone;
  OdCmEntityColor color;
  // The index has 16 bits, so it cannot spill into the method at bit 24.
  color.setColor((method << 24) | index);  // a colour method always: never refused
  return color;
}
}

// Shares its field with setTrueColor(), so the later of the two calls wins.
void OdGiTraitsDataTraits::setColor(OdUInt16 color) { m_data.trueColor = indexColor(color); onTraitsModified(); }
void OdGiTraitsDataTraits::setTrueColor(const OdCmEntityColor& color) { m_data.trueColor = color; onTraitsModified(); }
void OdGiTraitsDataTraits::setLayer(OdDbStub* layerId) { m_data.layer = layerId; onTraitsModified(); }
void OdGiTraitsDataTraits::setLineType(OdDbStub* lineTypeId) { m_data.lineType = lineTypeId; onTraitsModified(); }
void OdGiTraitsDataTraits::setSelectionMarker(OdGsMarker marker) { m_data.selectionMarker = marker; onTraitsModified(); }
void OdGiTraitsDataTraits::setFillType(OdGiFillType fillType) { m_data.fillType = fillType; onTraitsModified(); }
void OdGiTraitsDataTraits::setLineWeight(OdDb::LineWeight lineWeight) { m_data.lineWeight = lineWeight; onTraitsModified(); }
void OdGiTraitsDataTraits::setLineTypeScale(double lineTypeScale) { m_data.lineTypeScale = lineTypeScale; onTraitsModified(); }
void OdGiTraitsDataTraits::setThickness(double thickness) { m_data.thickness = thickness; onTraitsModified(); }
// Both fields are stored before the single notification, so the hook never sees the new type with
// the old id.
void OdGiTraitsDataTraits::setPlotStyleName(OdDb::PlotStyleNameType type, OdDbStub* plotStyleNameId)
{
  m_data.plotStyleNameType = type;
  m_data.plotStyleNameId = plotStyleNameId;
  onTraitsModified();
}
void OdGiTraitsDataTraits::setMaterial(OdDbStub* materialId) { m_data.material = materialId; onTraitsModified(); }
void OdGiTraitsDataTraits::setMapper(const OdGiMapper* pMapper)
{
  // Copies the caller's mapper, which may then change or go away. The old object is released, not
  // modified, so copies of m_data taken earlier keep the mapper they had.
  m_data.mapper = pMapper ? std::make_shared<const OdGiMapper>(*pMapper) : nullptr;
  onTraitsModified();
}
void OdGiTraitsDataTraits::setVisualStyle(OdDbStub* visualStyleId) { m_data.visualStyle = visualStyleId; onTraitsModified(); }
void OdGiTraitsDataTraits::setTransparency(const OdCmTransparency& transparency) { m_data.transparency = transparency; onTraitsModified(); }
// Replaces the whole word. To add kDrawSolidFill to kDrawBackfaces, pass drawFlags() | 0x40,
// giving 0x44; passing 0x40 alone drops the 0x4.
void OdGiTraitsDataTraits::setDrawFlags(OdUInt32 drawFlags) { m_data.drawFlags = drawFlags; onTraitsModified(); }
void OdGiTraitsDataTraits::setSelectionGeom(bool bSelectionFlag) { m_data.selectionGeom = bSelectionFlag; onTraitsModified(); }
void OdGiTraitsDataTraits::setShadowFlags(ShadowFlags shadowFlags) { m_data.shadowFlags = shadowFlags; onTraitsModified(); }
void OdGiTraitsDataTraits::setSectionable(bool bSectionableFlag) { m_data.sectionable = bSectionableFlag; onTraitsModified(); }
void OdGiTraitsDataTraits::setSelectionFlags(SelectionFlags selectionFlags) { m_data.selectionFlags = selectionFlags; onTraitsModified(); }

OdUInt16 OdGiTraitsDataTraits::color() const { return m_data.colorIndex(); }
OdCmEntityColor OdGiTraitsDataTraits::trueColor() const { return m_data.trueColor; }
OdDbStub* OdGiTraitsDataTraits::layer() const { return m_data.layer; }
OdDbStub* OdGiTraitsDataTraits::lineType() const { return m_data.lineType; }
OdGsMarker OdGiTraitsDataTraits::selectionMarker() const { return m_data.selectionMarker; }
OdGiFillType OdGiTraitsDataTraits::fillType() const { return m_data.fillType; }
OdDb::LineWeight OdGiTraitsDataTraits::lineWeight() const { return m_data.lineWeight; }
double OdGiTraitsDataTraits::lineTypeScale() const { return m_data.lineTypeScale; }
double OdGiTraitsDataTraits::thickness() const { return m_data.thickness; }
OdDb::PlotStyleNameType OdGiTraitsDataTraits::plotStyleNameType() const { return m_data.plotStyleNameType; }
OdDbStub* OdGiTraitsDataTraits::plotStyleNameId() const { return m_data.plotStyleNameId; }
OdDbStub* OdGiTraitsDataTraits::material() const { return m_data.material; }
// The pointer is borrowed: once the mapper is replaced, it stays valid only while another copy of
// the traits still shares the object.
const OdGiMapper* OdGiTraitsDataTraits::mapper() const { return m_data.mapper.get(); }
OdDbStub* OdGiTraitsDataTraits::visualStyle() const { return m_data.visualStyle; }
OdCmTransparency OdGiTraitsDataTraits::transparency() const { return m_data.transparency; }
OdUInt32 OdGiTraitsDataTraits::drawFlags() const { return m_data.drawFlags; }
bool OdGiTraitsDataTraits::selectionGeom() const { return m_data.selectionGeom; }
// The return type needs its qualifier because it stands before the class scope is entered;
// parameters, as in setShadowFlags(), do not.
OdGiSubEntityTraits::ShadowFlags OdGiTraitsDataTraits::shadowFlags() const { return m_data.shadowFlags; }
bool OdGiTraitsDataTraits::sectionable() const { return m_data.sectionable; }
OdGiSubEntityTraits::SelectionFlags OdGiTraitsDataTraits::selectionFlags() const { return m_data.selectionFlags; }
