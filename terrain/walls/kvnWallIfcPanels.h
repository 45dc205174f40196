#ifndef KVN_WALL_IFC_PANELS_H
#define KVN_WALL_IFC_PANELS_H

// The BIM data panels of one part of a garden wall (0 the body, 1 the
// coping): the attributes (kind 0) and the enabled property sets with their
// values (kind 1), each a read-only tree in a vertical layout that the page
// embeds with addLayoutProperty. The property-set panel carries the
// "Configure PSets" button, whose dialog refreshes the panel at each switch.
#include "kvnDbWallIfcData.h"
#include "kvnBimVisDataTreeModel.h"

#include "OdDbObjectId.h"

#include <QPointer>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

struct kvnWallIfcPanels
{
  ~kvnWallIfcPanels();

  QPointer<QVBoxLayout> attributesLayout;
  QPointer<QVBoxLayout> propertySetsLayout;
  std::unique_ptr<kvnBimVisDataTreeModelHelper> attributesModel;
  std::unique_ptr<kvnBimVisDataTreeModelHelper> propertySetsModel;
  QPointer<QTreeView> propertySetsView;
};

// Builds the panel of the kind into the record's panels: the old layout of
// that kind goes with its widgets, a new one takes its place; the other
// kind's layout is left as it is (a page embeds both of a part).
void buildIfcDataPanel(const kvnDbWallIfcData& record, const OdDbObjectId& wallId, int part, int kind);
// The property-set tree of the part as the panel shows it: the group node of
// the sets (with "as wall", "as element" and "as product") under the root.
std::shared_ptr<kvn::ifc::AttribDataNode> wallPropertySetsTree(const OdDbObjectId& wallId, int part);
// What the panel's button runs: the modal dialog over the record, refreshing the panel.
void runWallPSetsDialog(const kvnDbWallIfcData& record, const OdDbObjectId& wallId, int part);

#endif
