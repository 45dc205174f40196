#ifndef KVN_PATIOS_COMMANDS_H
#define KVN_PATIOS_COMMANDS_H

// The commands of this subsystem as the module holds them. "Patio" and
// "Stair" draw patios and stairs with their tool panels; the attach and detach
// commands say they are not available yet.
#include "kvnPatioRecords.h"
#include "kvnPatiosCommandOptions.h"
#include "kvnSitePanelCommand.h"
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

// A command with a tool panel: its option table under its category, keyed
// with its prefix, and the material tab of its material collector; no choice
// lists.
class kvnPatiosPanelCommand : public kvnSitePanelCommand
{
public:
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

protected:
  kvnPatiosPanelCommand(const OdString& globalName, const char* category, const OdString& prefix)
    : kvnSitePanelCommand(globalName, prefix), m_category(category)
  {
  }
  virtual std::vector<kvnCommandOption> panelOptions() const = 0;

private:
  const char* m_category;
};

// A panel command Self whose options are one Options record for the whole
// program run, its panel Self::optionTable() over them (explicitly
// instantiated in each command's source).
template <class Self, class Options>
class kvnPatiosPanelCommandOf : public kvnPatiosPanelCommand
{
public:
  static Options& options()
  {
    static Options held;
    return held;
  }

protected:
  using kvnPatiosPanelCommand::kvnPatiosPanelCommand;
  std::vector<kvnCommandOption> panelOptions() const override { return Self::optionTable(); }
};

class kvnPatioCommand : public kvnPatiosPanelCommandOf<kvnPatioCommand, kvnPatioCommandOptions>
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

class kvnStairCommand : public kvnPatiosPanelCommandOf<kvnStairCommand, kvnStairCommandOptions>
{
public:
  kvnStairCommand();
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  static std::vector<kvnCommandOption> optionTable();
};

extern template class kvnPatiosPanelCommandOf<kvnPatioCommand, kvnPatioCommandOptions>;
extern template class kvnPatiosPanelCommandOf<kvnStairCommand, kvnStairCommandOptions>;

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddPatiosCommands(kvnSiteCommandSet& commands);

#endif
