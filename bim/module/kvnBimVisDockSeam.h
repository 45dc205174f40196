#ifndef KVN_BIM_VIS_DOCK_SEAM_H
#define KVN_BIM_VIS_DOCK_SEAM_H

// What the BIM module asks of the Bim Browser dock when it shows a drawing's
// IFC projects. The dock installs itself on the module (kvnBimKit::setVisDock);
// without one the module keeps its lists and shows nothing.
#include <memory>

class kvnDbIfcProjectInstance;
class kvnIBimRepresentationNode;
class kvnIBimRepresentationTree;

class kvnBimVisDockSeam
{
public:
  virtual ~kvnBimVisDockSeam() = default;
  // The instance's trees merged into the dock's models (made over the
  // current drawing on first use, the tool bar enabled and "Hierarchy"
  // checked); false when no tree can be set up.
  virtual bool showProjectInstance(kvnDbIfcProjectInstance* instance) = 0;
  // The models, the data model and the trees of the drawing shown before dropped.
  virtual void dropModels() = 0;
  virtual std::shared_ptr<kvnIBimRepresentationTree> representationTree() = 0;
  virtual bool hasRepresentationModel() const = 0;
  // The node's row updates the states above it; with reveal its branch is
  // expanded, the row made current and its data shown. False when the node
  // has no row.
  virtual bool nodeSelectionChanged(kvnIBimRepresentationNode* node, bool reveal) = 0;
  // Every view of the representation model repaints it.
  virtual void repaintRepresentation() = 0;
};

#endif
