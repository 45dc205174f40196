#ifndef KVN_POOLS_COMMANDS_H
#define KVN_POOLS_COMMANDS_H

// The commands of this subsystem as the module holds them. Their runs and tool
// panels come with the subsystem: until then a run says so and ends.
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"
#include "PlaceSwimPoolEdgeTracker.h"
#include "kvnPatiosCommandOptions.h"
#include "kvnSwimPoolRecords.h"

#include "OdDbCurve.h"

class kvnPoolDeckCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("Pool-Deck"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }

private:
  OdString m_prefix = OD_T("PDK_");
};

// "Swimpool": a pool from a drawn closed outline at once, or in a second run
// from a picked curve or from the shape "Shape2d" adds.
class kvnSwimPoolCommand : public kvnOdEdCommand
{
public:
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

  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("Swimpool"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  const OdString& prefix() const { return m_prefix; }
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

private:
  void firstPhase(OdEdCommandContext* pCmdCtx, OdDbDatabase* pDb);
  void secondPhase(OdDbDatabase* pDb);
  // The pool over the curve, with its traits; the curve leaves the drawing.
  // False, nothing made, for a curve a pool cannot have (its message on the console).
  bool createFromCurve(OdDbDatabase* pDb, OdSmartPtr<OdDbCurve> curve);

  OdString m_prefix = OD_T("BSP_");
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

// The outline input's interface: the terrain height under the first point
// becomes the command's Elevation.
class kvnSwinPoolSplineEditInterface : public kvnFirstPointElevationInterface
{
public:
  explicit kvnSwinPoolSplineEditInterface(OdDbDatabase* pDb);
};

class kvnSwimPoolHopperCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("SwimpoolHopper"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }

private:
  OdString m_prefix = OD_T("BSH_");
};

class kvnSwimPoolEdgeCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("SwimpoolEdge"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }
  PlaceSwimPoolEdgeTracker* edgeTracker() const { return m_pEdgeTracker.get(); }

private:
  OdString m_prefix = OD_T("SWE_");
  OdSmartPtr<PlaceSwimPoolEdgeTracker> m_pEdgeTracker = PlaceSwimPoolEdgeTracker::create();
};

#endif
