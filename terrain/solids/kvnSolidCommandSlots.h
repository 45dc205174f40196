#ifndef KVN_SOLID_COMMAND_SLOTS_H
#define KVN_SOLID_COMMAND_SLOTS_H

// What the commands that place solids share: the material slots of the
// solids they place (one collector per drawing, given the kind's slots at its
// first run), the panel's frame (the command's rows under its expandable
// "Parameters" category, then the Materials tab of the slots), and the units
// their kept values may be converted from.
#include "kvnOdEdCommand.h"
#include "kvnSitePanelCommand.h"
#include "kvnTerrainCommandSupport.h"

#include <memory>

class kvnOCMaterialManager;

class kvnSolidCommandSlots : public kvnOdEdCommand, public kvnSiteCollectorMembers
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  bool implementPropertiesSource() override { return true; }
  // The command's rows and the slots' Materials tab; false outside a drawing.
  bool getPropertyValues(OdPropContext& root) const override;

  // A unit the unit helpers have a factor for.
  static bool knownUnit(int unit);

protected:
  // "Cone_Parameters": the panel's category.
  virtual const OdChar* panelCategory() const = 0;
  // The command's rows under the "Parameters" category.
  virtual void addPanelRows(OdPropContext& params) const = 0;
  virtual std::shared_ptr<kvnOCMaterialManager> newMaterialManager(OdDbDatabase* pDb) const = 0;

  // The collector of pDb, given the kind's slots when it has none yet.
  void renewSlots(OdDbDatabase* pDb);
  // The slots' materials into the settings, when there are slots.
  void saveSlots() const;
};

#endif
