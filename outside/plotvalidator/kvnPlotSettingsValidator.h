#ifndef KVN_PLOT_SETTINGS_VALIDATOR_H
#define KVN_PLOT_SETTINGS_VALIDATOR_H

// The module "kvnPlotSettingsValidator" (file kvnPlotSettingsValidator.tx):
// the plot settings validator on Qt's paper sizes and the system's printers.
//
// Getting the validator: the module object offers it. Load the module through
// the dynamic linker ("kvnPlotSettingsValidator", ".dll" and ".tx" spellings
// alike) and ask
//   odDbPlotSettingsValidatorOf(pModule)     // this module's validator
//   odDbLoadedPlotSettingsValidator()        // the one of any loaded module
// (platform/db/OdDbPlotSettingsValidator.h). Host services answer
// plotSettingsValidator() with the second. The validator lives from initApp
// to uninitApp; its protocol extension OdDbPlotSettingsValidatorPE is
// attached to the validator class for the same time.
//
// Plot style tables are looked for in the folders given to
// setPlotStyleFolders, else in those of DDPLOTSTYLEPATHS. The extension's
// list is always looked up afresh, the validator's own one only by
// refreshLists, so a caller sees when the folders changed.
//
// Every call is written to the call journal (module "kvnPlotSettingsValidator").
#include "OdDbPlotSettingsValidator.h"

class kvnPlotSettingsValidatorModule : public OdDbPlotSettingsValidatorModule
{
public:
  kvnPlotSettingsValidatorModule();
  ~kvnPlotSettingsValidatorModule() override;

  void initApp() override;
  void uninitApp() override;
  OdDbPlotSettingsValidator* plotSettingsValidator() override;

private:
  OdDbPlotSettingsValidatorPtr m_pValidator;
  OdRxObjectPtr m_pExtension;
};

#endif
