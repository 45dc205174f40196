#ifndef OD_DB_LAYER_TABLE_H
#define OD_DB_LAYER_TABLE_H

// Layers: colour, linetype, lineweight, plot style, material, transparency,
// description and the on/off, frozen, locked, plottable and hidden states.
#include "OdCmColor.h"
#include "OdDbSymbolTable.h"

ODDB_DECLARE_SYMBOL_TABLE(OdDbLayerTable)

class OdDbLayerTableRecord : public OdDbSymbolTableRecord
{
public:
  ODDB_DECLARE_MEMBERS(OdDbLayerTableRecord);

  bool isOff() const;
  void setIsOff(bool isOff);
  bool isFrozen() const;
  void setIsFrozen(bool isFrozen);
  bool isLocked() const;
  void setIsLocked(bool isLocked);
  bool isPlottable() const;
  void setIsPlottable(bool isPlottable);
  bool isHidden() const;
  void setIsHidden(bool isHidden);
  bool isReconciled() const;
  void setIsReconciled(bool isReconciled = true);
  bool VPDFLT() const;
  void setVPDFLT(bool frozenInNewViewports);
  bool isInUse() const;

  OdCmColor color() const;
  void setColor(const OdCmColor& color);
  OdInt16 colorIndex() const;
  void setColorIndex(OdInt16 colorIndex);
  OdCmEntityColor entityColor() const;
  OdDbObjectId linetypeObjectId() const;
  void setLinetypeObjectId(const OdDbObjectId& id);
  OdDb::LineWeight lineWeight() const;
  void setLineWeight(OdDb::LineWeight lineWeight);
  OdString plotStyleName() const;
  OdDbObjectId plotStyleNameId() const;
  OdResult setPlotStyleName(const OdString& plotStyleName);
  void setPlotStyleName(const OdDbObjectId& id);
  OdDbObjectId materialId() const;
  OdResult setMaterialId(const OdDbObjectId& id);
  OdCmTransparency transparency() const;
  OdResult setTransparency(const OdCmTransparency& transparency);
  OdString description() const;
  void setDescription(const OdString& description);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbLayerTableRecord();

private:
  enum
  {
    kOff = 0x1,
    kFrozen = 0x2,
    kLocked = 0x4,
    kNoPlot = 0x8,
    kHidden = 0x10,
    kReconciled = 0x20,
    kVpDflt = 0x40
  };
  OdCmColor m_color;
  OdDbObjectId m_linetype;
  OdDbObjectId m_plotStyle;
  OdDbObjectId m_material;
  OdString m_description;
  OdCmTransparency m_transparency;
  OdInt16 m_lineWeight;
  OdUInt16 m_layerFlags = 0;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};
typedef OdSmartPtr<OdDbLayerTableRecord> OdDbLayerTableRecordPtr;

class OdDbDictionary;
// The extension dictionary of the drawing's layer table, where the layer
// states and filters are kept: with create, opened for write and made when
// missing; else opened for read, null when there is none (or no drawing).
OdSmartPtr<OdDbDictionary> oddbLayerTableExtension(OdDbDatabase* pDb, bool create);

#endif
