#ifndef OD_GI_SUB_ENTITY_TRAITS_H
#define OD_GI_SUB_ENTITY_TRAITS_H

// The traits in force while a drawable draws: colour, layer, linetype,
// lineweight, transparency, material, selection marker, fill and flags.
// Whatever is drawn after a setter carries the new value.
#include "OdGi.h"
#include "OdGiColor.h"
#include "OdGiMaterial.h"
#include "OdRxObject.h"

#include <memory>

class OdGiSubEntityTraits : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGiSubEntityTraits);

  // Which traits a drawable changes (for setAttributes of nested drawables).
  enum SubEntityTraitsFlags
  {
    kNoChanges = 0x0000,
    kColorChanged = 0x0001,
    kLayerChanged = 0x0002,
    kLineTypeChanged = 0x0004,
    kFillTypeChanged = 0x0008,
    kLineWeightChanged = 0x0010,
    kLineTypeScaleChanged = 0x0020,
    kThicknessChanged = 0x0040,
    kPlotStyleChanged = 0x0080,
    kMaterialChanged = 0x0100,
    kMapperChanged = 0x0200,
    kVisualStyleChanged = 0x0400,
    kTransparencyChanged = 0x0800,
    kDrawFlagsChanged = 0x1000,
    kSelectionGeomChanged = 0x2000,
    kShadowFlagsChanged = 0x4000,
    kSectionableChanged = 0x8000,
    kSelectabilityChanged = 0x10000,
    kAllChanges = 0x1FFFF
  };

  enum DrawFlags
  {
    kNoDrawFlags = 0x0,
    kDrawNoLineWeight = 0x1,
    kDrawNoPlotstyle = 0x2,
    kDrawBackfaces = 0x4,
    kDrawHatchGroup = 0x8,
    kDrawFrontfacesOnly = 0x10,
    kDrawGradientFill = 0x20,
    kDrawSolidFill = 0x40,
    kDrawNoLineWeightCache = 0x80,
    kDrawContourFill = 0x100,
    kDrawFillTextBoundaryStart = 0x200,
    kDrawFillTextBoundaryEnd = 0x400,
    kDrawFillSelectOnly = 0x800,
    kDrawNoForceByLayer = 0x1000,
    kDrawUnderlayReference = 0x2000,
    kDrawNoImageFrame = 0x4000,
    kDrawIsInvisible = 0x8000  // the geometry is there for picking and extents only
  };

  enum ShadowFlags
  {
    kShadowsCastAndReceive = 0,
    kShadowsDoesNotCast = 1,
    kShadowsDoesNotReceive = 2,
    kShadowsIgnore = kShadowsDoesNotCast | kShadowsDoesNotReceive
  };

  enum SelectionFlags
  {
    kNoSelectionFlags = 0,
    kSelectionIgnore = 1,
    kHighlightingGeometry = 2
  };

  // An index colour (0 by block, 1..255, 256 by layer).
  virtual void setColor(OdUInt16 color) = 0;
  virtual void setTrueColor(const OdCmEntityColor& color) = 0;
  virtual void setLayer(OdDbStub* layerId) = 0;
  virtual void setLineType(OdDbStub* lineTypeId) = 0;
  virtual void setSelectionMarker(OdGsMarker marker) = 0;
  virtual void setFillType(OdGiFillType fillType) = 0;
  virtual void setLineWeight(OdDb::LineWeight lineWeight) = 0;
  virtual void setLineTypeScale(double lineTypeScale = 1.0) = 0;
  virtual void setThickness(double thickness) = 0;
  virtual void setPlotStyleName(OdDb::PlotStyleNameType type, OdDbStub* plotStyleNameId = nullptr);
  virtual void setMaterial(OdDbStub* materialId) = 0;
  // A null mapper removes the override.
  virtual void setMapper(const OdGiMapper* pMapper) = 0;
  virtual void setVisualStyle(OdDbStub* visualStyleId);
  virtual void setTransparency(const OdCmTransparency& transparency) = 0;
  virtual void setDrawFlags(OdUInt32 drawFlags) = 0;
  virtual void setSelectionGeom(bool bSelectionFlag) = 0;
  virtual void setShadowFlags(ShadowFlags shadowFlags) = 0;
  virtual void setSectionable(bool bSectionableFlag) = 0;
  virtual void setSelectionFlags(SelectionFlags selectionFlags) = 0;

  virtual OdUInt16 color() const = 0;
  virtual OdCmEntityColor trueColor() const = 0;
  virtual OdDbStub* layer() const = 0;
  virtual OdDbStub* lineType() const = 0;
  virtual OdGsMarker selectionMarker() const = 0;
  virtual OdGiFillType fillType() const = 0;
  virtual OdDb::LineWeight lineWeight() const = 0;
  virtual double lineTypeScale() const = 0;
  virtual double thickness() const = 0;
  virtual OdDb::PlotStyleNameType plotStyleNameType() const;
  virtual OdDbStub* plotStyleNameId() const;
  virtual OdDbStub* material() const = 0;
  virtual const OdGiMapper* mapper() const = 0;
  virtual OdDbStub* visualStyle() const;
  virtual OdCmTransparency transparency() const = 0;
  virtual OdUInt32 drawFlags() const = 0;
  virtual bool selectionGeom() const = 0;
  virtual ShadowFlags shadowFlags() const = 0;
  virtual bool sectionable() const = 0;
  virtual SelectionFlags selectionFlags() const = 0;
};
typedef OdSmartPtr<OdGiSubEntityTraits> OdGiSubEntityTraitsPtr;

// The traits a drawable sets in setAttributes (the same setters).
class OdGiDrawableTraits : public OdGiSubEntityTraits
{
public:
  ODRX_DECLARE_MEMBERS(OdGiDrawableTraits);
};
typedef OdSmartPtr<OdGiDrawableTraits> OdGiDrawableTraitsPtr;

// A complete set of trait values; the recorder keeps one per distinct state.
struct OdGiTraitsData
{
  OdCmEntityColor trueColor;  // ByLayer
  OdDbStub* layer = nullptr;
  OdDbStub* lineType = nullptr;
  OdGsMarker selectionMarker = kNullSubentIndex;
  OdGiFillType fillType = kOdGiFillNever;
  OdDb::LineWeight lineWeight = OdDb::kLnWtByLayer;
  double lineTypeScale = 1.0;
  double thickness = 0.0;
  OdDb::PlotStyleNameType plotStyleNameType = OdDb::kPlotStyleNameByLayer;
  OdDbStub* plotStyleNameId = nullptr;
  OdDbStub* material = nullptr;
  // Shared, not copied: a set of traits is copied for every drawable drawn.
  std::shared_ptr<const OdGiMapper> mapper;
  OdDbStub* visualStyle = nullptr;
  OdCmTransparency transparency;  // ByLayer
  OdUInt32 drawFlags = 0;
  bool selectionGeom = false;
  OdGiSubEntityTraits::ShadowFlags shadowFlags = OdGiSubEntityTraits::kShadowsCastAndReceive;
  bool sectionable = false;
  OdGiSubEntityTraits::SelectionFlags selectionFlags = OdGiSubEntityTraits::kNoSelectionFlags;

  // The index of the colour: 256 by layer, 0 by block, the index of an index
  // colour; true colours answer 0 (no palette lookup below the database).
  OdUInt16 colorIndex() const;
  bool operator==(const OdGiTraitsData& other) const;
  bool operator!=(const OdGiTraitsData& other) const { return !(*this == other); }
};

// Traits over an OdGiTraitsData value; the base of the recorder's traits and
// usable on its own where a caller only needs to collect what was set.
class OdGiTraitsDataTraits : public OdGiDrawableTraits
{
public:
  void setColor(OdUInt16 color) override;
  void setTrueColor(const OdCmEntityColor& color) override;
  void setLayer(OdDbStub* layerId) override;
  void setLineType(OdDbStub* lineTypeId) override;
  void setSelectionMarker(OdGsMarker marker) override;
  void setFillType(OdGiFillType fillType) override;
  void setLineWeight(OdDb::LineWeight lineWeight) override;
  void setLineTypeScale(double lineTypeScale = 1.0) override;
  void setThickness(double thickness) override;
  void setPlotStyleName(OdDb::PlotStyleNameType type, OdDbStub* plotStyleNameId = nullptr) override;
  void setMaterial(OdDbStub* materialId) override;
  void setMapper(const OdGiMapper* pMapper) override;
  void setVisualStyle(OdDbStub* visualStyleId) override;
  void setTransparency(const OdCmTransparency& transparency) override;
  void setDrawFlags(OdUInt32 drawFlags) override;
  void setSelectionGeom(bool bSelectionFlag) override;
  void setShadowFlags(ShadowFlags shadowFlags) override;
  void setSectionable(bool bSectionableFlag) override;
  void setSelectionFlags(SelectionFlags selectionFlags) override;

  OdUInt16 color() const override;
  OdCmEntityColor trueColor() const override;
  OdDbStub* layer() const override;
  OdDbStub* lineType() const override;
  OdGsMarker selectionMarker() const override;
  OdGiFillType fillType() const override;
  OdDb::LineWeight lineWeight() const override;
  double lineTypeScale() const override;
  double thickness() const override;
  OdDb::PlotStyleNameType plotStyleNameType() const override;
  OdDbStub* plotStyleNameId() const override;
  OdDbStub* material() const override;
  const OdGiMapper* mapper() const override;
  OdDbStub* visualStyle() const override;
  OdCmTransparency transparency() const override;
  OdUInt32 drawFlags() const override;
  bool selectionGeom() const override;
  ShadowFlags shadowFlags() const override;
  bool sectionable() const override;
  SelectionFlags selectionFlags() const override;

  const OdGiTraitsData& traitsData() const { return m_data; }
  void setTraitsData(const OdGiTraitsData& data) { m_data = data; onTraitsModified(); }

protected:
  // Called after every change.
  virtual void onTraitsModified() {}
  OdGiTraitsData m_data;
};

#endif
