#ifndef KVN_SITE_OBJECTS_COMMANDS_H
#define KVN_SITE_OBJECTS_COMMANDS_H

// The commands of this subsystem as the module holds them: curbs, hedges,
// waterfalls and the hedge maze (kvnMazeCommand.cpp), each with its tool panel.
#include "kvnBaseSplineEditInterface.h"
#include "kvnDbBorder.h"
#include "kvnSplineObjectCommand.h"

#include "OdDbEntity.h"
#include "OdGePoint3dArray.h"

#include <functional>
#include <memory>
#include <vector>

class kvnDbCurb;
class kvnDbHedge;
struct SCurbParameters;
struct SHedgeParameters;

// The spline command of a site object on the terrain: the terrain's vertex
// input, and each object placed goes on the border's update list.
template <class Entity, class Params>
using kvnTerrainSplineObjectCommand =
  kvnSplineObjectCommand<Entity, Params, kvnBaseSplineEditInterface, &kvnDbBorder::StaticAddToUpdateList>;

// A hedge command starts with an empty section and no corners.
template <>
SHedgeParameters& kvnSplineObjectParameters<SHedgeParameters>();

extern template class kvnSplineObjectCommand<kvnDbCurb, SCurbParameters, kvnBaseSplineEditInterface,
                                             &kvnDbBorder::StaticAddToUpdateList>;
extern template class kvnSplineObjectCommand<kvnDbHedge, SHedgeParameters, kvnBaseSplineEditInterface,
                                             &kvnDbBorder::StaticAddToUpdateList>;

// Curbs along splines the user draws or picks, with the panel's parameters and material.
class kvnBuildCurbCommand : public kvnTerrainSplineObjectCommand<kvnDbCurb, SCurbParameters>
{
public:
  kvnBuildCurbCommand() : kvnSplineObjectCommand(OD_T("Curb")) {}
};

// Hedges along splines the user draws or picks, with the panel's parameters and material.
class kvnBuildHedgeCommand : public kvnTerrainSplineObjectCommand<kvnDbHedge, SHedgeParameters>
{
public:
  kvnBuildHedgeCommand() : kvnSplineObjectCommand(OD_T("Hedge")) {}
};

class kvnDbWaterFallCommand : public kvnSitePanelCommand
{
public:
  kvnDbWaterFallCommand() : kvnSitePanelCommand(OD_T("waterfall"), OD_T("WFL_")) {}
  // Waterfalls from two points each, with the panel's values and material; multi insert goes on.
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
};

class kvnMazeCommand : public kvnSitePanelCommand
{
public:
  kvnMazeCommand() : kvnSitePanelCommand(OD_T("mazecreate"), OD_T("MAZ_")) {}
  // A hedge maze in a rectangle of two corners, regenerated at every panel
  // edit until its position is given.
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  // Regenerates the maze of the running placement; empty when none runs.
  const std::function<void()>& refreshCallback() const { return m_refreshCallback; }

private:
  // Erases the list's hedges and builds the maze's anew into it.
  void updateHedgeSpline(std::vector<OdDbEntityPtr>& hedges);
  static std::vector<OdGePoint3dArray> mergeConnectingEdges(const std::vector<OdGePoint3dArray>& polylines);

  std::function<void()> m_refreshCallback;
};

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddSiteObjectsCommands(kvnSiteCommandSet& commands);

#endif
