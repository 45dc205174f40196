#ifndef KVN_PATIOS_COMMANDS_H
#define KVN_PATIOS_COMMANDS_H

// The commands of this subsystem as the module holds them. "Patio" and
// "Stair" draw patios and stairs with their tool panels; the attach and detach
// commands say they are not available yet.
#include "kvnPatioRecords.h"
#include "kvnSiteCommandOptions.h"
#include "kvnTerrainCommandSupport.h"

// The interfaces of the two commands' spline input: the first point's terrain
// height into the command's Elevation option.
class kvnPatioSplineEditInterface : public kvnFirstPointElevationInterface
{
public:
  explicit kvnPatioSplineEditInterface(OdDbDatabase* pDb);
};

class kvnStairSplineEditInterface : public kvnFirstPointElevationInterface
{
public:
  explicit kvnStairSplineEditInterface(OdDbDatabase* pDb);
};

// The options every run of a command shares, for the whole program run (the
// stair's are its parameters).
struct kvnPatioCommandOptions
{
  bool Constrained = true;
  double Elevation = 0.0;
  double AboveGround = 0.0;
  double HorizontalOffset = 0.0;
  double Thickness = 0.05;
  double BottomThickness = 0.2;
  int InsertMode = 1;
};

struct kvnStairCommandOptions : SStairParameters
{
  int InsertMode = 1;
};

class kvnPatioCommand : public kvnSiteOptionsPanelCommandOf<kvnPatioCommand, kvnPatioCommandOptions>
{
public:
  kvnPatioCommand();
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  static std::vector<kvnCommandOption> optionTable();

private:
  void storeOptions(OdDbDatabase* pDb);
};

class kvnDetachPatioCommand : public kvnSiteCommand
{
public:
  kvnDetachPatioCommand() : kvnSiteCommand(OD_T("Patio_Detach")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnAttachPatioCommand : public kvnSiteCommand
{
public:
  kvnAttachPatioCommand() : kvnSiteCommand(OD_T("Patio_Attach")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnStairCommand : public kvnSiteOptionsPanelCommandOf<kvnStairCommand, kvnStairCommandOptions>
{
public:
  kvnStairCommand();
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  static std::vector<kvnCommandOption> optionTable();
};

extern template class kvnSiteOptionsPanelCommandOf<kvnPatioCommand, kvnPatioCommandOptions>;
extern template class kvnSiteOptionsPanelCommandOf<kvnStairCommand, kvnStairCommandOptions>;

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddPatiosCommands(kvnSiteCommandSet& commands);

#endif
