#ifndef KVN_ROADS_COMMANDS_H
#define KVN_ROADS_COMMANDS_H

// The commands of this subsystem as the module holds them. "Road" draws roads;
// "RoadJunction" places road junctions at picked points.
#include "kvnDbRoad.h"
#include "kvnDbRoadJunction.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSitePanelCommand.h"
#include "kvnTerrainCommandSupport.h"

#include "OdEdInputTracker.h"
#include "OdGiDrawable.h"
#include "OdStaticRxObject.h"

class kvnRoadCommand : public kvnSitePanelCommand
{
public:
  kvnRoadCommand() : kvnSitePanelCommand(OD_T("Road"), OD_T("ROAD_")) {}
  // Draws road axes: one road in single insert, roads until cancel in multi insert.
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  // The panel: section type, the section's blocks and the Materials tab.
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  // What every run shares while the module is loaded: the section type (-1
  // until the first run), its blocks and the insert mode.
  static ROAD_SECTION_TYPE& sectionType();
  static CRoadSectionManager& section();
  // The unit the shared section's lengths are in: metres as the presets are
  // made; the section is converted when a run or the panel is in another.
  static OdDb::UnitsValue& sectionUnit();
  static CRoadSectionManager& sectionIn(OdDbDatabase* db);
  static kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode();
};

// The preview of the junction being placed: its meshes, built at the origin,
// drawn moved to the cursor. It lives in the view only, never in the drawing.
class RoadJunctionDrawable : public OdGiDrawableImpl<>
{
public:
  static OdSmartPtr<RoadJunctionDrawable> createObject();
  void bind(OdDbDatabase* database, const kvnDbRoadJunctionPtr& junction);
  void setPosition(const OdGePoint3d& position) { m_position = position; }
  const OdGePoint3d& position() const { return m_position; }
  // Builds the junction from the command's record and materials.
  void update();
  bool isReady() const { return m_ready; }
  const kvnDbRoadJunctionPtr& junction() const { return m_junction; }
  // How many times the preview was built.
  int builds() const { return m_builds; }

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits* traits) const override;
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  void subViewportDraw(OdGiViewportDraw*) const override {}

private:
  OdDbDatabase* m_database = nullptr;
  kvnDbRoadJunctionPtr m_junction;
  OdGePoint3d m_position;
  bool m_ready = false;
  int m_builds = 0;
};
typedef OdSmartPtr<RoadJunctionDrawable> RoadJunctionDrawablePtr;

// Follows the cursor with the preview; moves of 0.01 or less are ignored.
class RoadJunctionTracker : public OdEdPointTracker
{
public:
  void setDrawable(RoadJunctionDrawable* drawable) { m_drawable = drawable; }
  RoadJunctionDrawable* drawable() const { return m_drawable; }
  void update();
  int addDrawables(OdGsView* view) override;
  void removeDrawables(OdGsView* view) override;
  void setValue(const OdGePoint3d& point) override;
  const OdGePoint3d& lastPoint() const { return m_lastPoint; }

private:
  RoadJunctionDrawable* m_drawable = nullptr;
  OdGePoint3d m_lastPoint;
};

class kvnDbRoadJunctionCommand : public kvnSitePanelCommand
{
public:
  kvnDbRoadJunctionCommand() : kvnSitePanelCommand(OD_T("RoadJunction"), OD_T("ROADJN_")) {}
  // One junction per picked point; in multi insert until cancel.
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  // The panel: "Parameters" with the record's properties, then the Materials tab.
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  // What every run shares while the module is loaded.
  static SRoadJunctionParams& commandParams();
  static kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode();
  static OdStaticRxObject<RoadJunctionTracker>& tracker();
};

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddRoadsCommands(kvnSiteCommandSet& commands);

#endif
