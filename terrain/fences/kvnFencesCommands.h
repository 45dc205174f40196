#ifndef KVN_FENCES_COMMANDS_H
#define KVN_FENCES_COMMANDS_H

// The commands of this subsystem as the module holds them. "Fence" draws
// fences along splines the user draws; "FenceGate" adds gates to a fence.
#include "kvnFenceRecords.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSitePanelCommand.h"

#include "OdEdInputTracker.h"
#include "kvnTerrainCommandSupport.h"

class kvnFenceCommand : public kvnSitePanelCommand
{
public:
  kvnFenceCommand() : kvnSitePanelCommand(OD_T("Fence"), OD_T("FNC_")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  // The panel: the fence page on the shared parameters.
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  // What every run shares: the parameters of the next fence and the insert mode.
  static SFenceParameters& panelParameters();
  static kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode();
};

class kvnDbFence;
class FenceGateDrawable;

// The tracker of the gate command: it moves the preview along the fence.
class PlaceFenceGateTracker : public OdEdPointTracker
{
public:
  void setDrawable(FenceGateDrawable* drawable) { m_drawable = drawable; }
  FenceGateDrawable* drawable() const { return m_drawable; }
  void refresh();
  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;
  // Moves of 0.01 or less leave the preview where it is.
  void setValue(const OdGePoint3d& point) override;

private:
  OdGePoint3d m_lastPoint{ 1e300, 1e300, 1e300 };
  FenceGateDrawable* m_drawable = nullptr;
};

// "FenceGate": picks a fence, previews the panel's gate along it and adds it
// where the user picks; then runs again until cancelled.
class kvnFenceGateCommand : public kvnSitePrefixCommand
{
public:
  kvnFenceGateCommand() : kvnSitePrefixCommand(OD_T("FenceGate"), kPanel, OD_T("FGT_")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  // What every run shares: the gate about to be placed and the tracker.
  static SFenceGate& panelGate();
  static PlaceFenceGateTracker& tracker();
  // The gate snapped onto the fence at the point and appended; false, nothing added, off the fence.
  static bool placeGate(kvnDbFence* fence, SFenceGate& gate, const OdGePoint3d& point);
};

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddFencesCommands(kvnSiteCommandSet& commands);

#endif
