#ifndef OD_DB_LAYER_STATE_MANAGER_H
#define OD_DB_LAYER_STATE_MANAGER_H

// Named layer states of a drawing. A state records, per layer, the
// properties its mask names; restoring applies only those and leaves layers
// the state does not know. States live in the drawing (the dictionary
// "ACAD_LAYERSTATES" of the layer table's extension dictionary, one record
// per state), so they are saved, read, undone and copied with it.
//
//   OdDbLayerStateManagerPtr pStates = pDb->getLayerStateManager();
//   pStates->saveLayerState(OD_T("Sheet 1"), OdDbLayerStateManager::kAll);
//   ...
//   pStates->restoreLayerState(OD_T("Sheet 1"));
#include "OdArray.h"
#include "OdDbObjectId.h"
#include "OdRxObject.h"
#include "OdString.h"

class OdDbDatabase;

class OdDbLayerStateManager : public OdRxObject
{
public:
  enum LayerStateMask
  {
    kNone = 0,
    kOn = 0x1,
    kFrozen = 0x2,
    kLocked = 0x4,
    kPlot = 0x8,
    kNewViewport = 0x10,
    kColor = 0x20,
    kLineType = 0x40,
    kLineWeight = 0x80,
    kPlotStyle = 0x100,
    kCurrentViewport = 0x200,
    kTransparency = 0x400,
    kAll = 0x7FF
  };

  static OdSmartPtr<OdDbLayerStateManager> create(OdDbDatabase* pDb);

  OdDbDatabase* database() const { return m_pDb; }

  // Records (or records again) the state of every layer; eInvalidInput for a
  // name a dictionary key may not be, eNotInDatabase without a drawing.
  OdResult saveLayerState(const OdString& name, int mask);
  // eKeyNotFound for an unknown state.
  OdResult restoreLayerState(const OdString& name);
  OdResult deleteLayerState(const OdString& name);
  OdResult removeLayerState(const OdString& name) { return deleteLayerState(name); }
  bool hasLayerState(const OdString& name) const;
  // The names in the order of the dictionary (collated). Hidden and
  // external-reference states are never made here; the flags are kept for callers.
  OdResult getLayerStateNames(OdArray<OdString>& names, bool includeHidden = true, bool includeXref = true) const;
  // The mask a state was recorded with; 0 for an unknown one.
  int layerStateMask(const OdString& name) const;
  // The dictionary of the states; null when none was made yet (create makes it).
  OdDbObjectId layerStatesDictionaryId(bool create = false) const;

protected:
  OdDbLayerStateManager() = default;

private:
  OdDbDatabase* m_pDb = nullptr;
};
typedef OdSmartPtr<OdDbLayerStateManager> OdDbLayerStateManagerPtr;

#endif
