#ifndef KVN_POOLS_COMMANDS_H
#define KVN_POOLS_COMMANDS_H

// The commands of this subsystem as the module holds them. Their runs and tool
// panels come with the subsystem: until then a run says so and ends.
#include "kvnSitePanelCommand.h"
#include "kvnTerrainCommandSupport.h"
#include "PlaceSwimPoolEdgeTracker.h"
#include "kvnSiteCommandOptions.h"
#include "kvnSwimPoolRecords.h"

#include "OdDbCurve.h"

class OdEdUserIO;

class kvnPoolDeckCommand : public kvnSitePrefixCommand
{
public:
  kvnPoolDeckCommand() : kvnSitePrefixCommand(OD_T("Pool-Deck"), kPanel, OD_T("PDK_")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

// "Swimpool": a pool from a drawn closed outline at once, or in a second run
// from a picked curve or from the shape "Shape2d" adds.
class kvnSwimPoolCommand : public kvnSitePanelCommand
{
public:
  kvnSwimPoolCommand() : kvnSitePanelCommand(OD_T("Swimpool"), OD_T("BSP_")) {}
  // What the runs of the command share for the whole program run.
  struct State
  {
    SSwimPoolParameters params;
    int InsertMode = 1;
    bool buildPending = false;
    bool shapeMode = false;
    OdDbObjectId storedEntity;
  };
  static State& state();

  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;


private:
  void firstPhase(OdEdCommandContext* pCmdCtx, OdDbDatabase* pDb);
  void secondPhase(OdDbDatabase* pDb);
  // The pool over the curve, with its traits; the curve leaves the drawing.
  // False, nothing made, for a curve a pool cannot have (its message on the console).
  bool createFromCurve(OdDbDatabase* pDb, OdSmartPtr<OdDbCurve> curve);
};

// The outline input's interface: the terrain height under the first point
// becomes the command's Elevation.
class kvnSwinPoolSplineEditInterface : public kvnFirstPointElevationInterface
{
public:
  explicit kvnSwinPoolSplineEditInterface(OdDbDatabase* pDb);
};

// "SwimpoolHopper": a picked pool gets a drawn outline as its hopper, at the
// panel's depth (1.1 times the pool's depth when the pool is picked).
class kvnSwimPoolHopperCommand : public kvnSitePrefixCommand
{
public:
  // What the runs share for the life of the process; never stored.
  struct State
  {
    double HopperDepth = 0.0;
    int InsertMode = 1;
  };
  static State& state();

  kvnSwimPoolHopperCommand() : kvnSitePrefixCommand(OD_T("SwimpoolHopper"), kPanel, OD_T("BSH_")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const override { return false; }
};

// "SwimpoolEdge": one stretch of a pool's outline gets an edge record of its
// own. The user picks the pool and the stretch; the panel holds the edge's
// type and parameters, "Preview" writes it into the pool, "Apply" keeps it
// and ends, and every other way out withdraws what a preview wrote.
class kvnSwimPoolEdgeCommand : public kvnSitePrefixCommand
{
public:
  // What the runs share for the life of the process; never stored.
  struct State
  {
    bool initialised = false;
    SSwimPoolEdge edge;
    double EdgeStart = 0.2;
    double EdgeEnd = 0.5;
    double AbsEdgeStart = 0.2;
    double AbsEdgeEnd = 1.0;
    int lastPreviewIndex = -1;
    OdString panelRootName = OD_T("EdgeSwimPool_Parameters");
    QString objectsCategory;
  };
  static State& state();
  // The type a "Path:" keyword names; "No Top" for any other text.
  static SWIMPOOL_EDGE_TYPE edgeTypeFromKeyword(const QString& keyword);

  kvnSwimPoolEdgeCommand() : kvnSitePrefixCommand(OD_T("SwimpoolEdge"), kPanel, OD_T("SWE_")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  PlaceSwimPoolEdgeTracker* edgeTracker() const { return m_pEdgeTracker.get(); }

protected:
  // The answer of the "Pick range:" prompt.
  virtual OdGePoint3d pickRange(OdEdUserIO* io);

private:
  // The kept record with the range into the previewed pool, in place of the
  // last preview's; false, and the pool unchanged, for an end that does not
  // lie beyond its start or without a pool.
  bool applyEdge();
  void withdrawPreviewEdge();
  void showProgress(OdDbDatabase* pDb);

  OdSmartPtr<PlaceSwimPoolEdgeTracker> m_pEdgeTracker = PlaceSwimPoolEdgeTracker::create();
};

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddPoolsCommands(kvnSiteCommandSet& commands);

#endif
