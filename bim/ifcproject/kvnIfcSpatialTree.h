#ifndef KVN_IFC_SPATIAL_TREE_H
#define KVN_IFC_SPATIAL_TREE_H

// The spatial structure of a loaded IFC model as a representation tree: the
// project, its sites, buildings and storeys, what they contain and the parts
// those aggregate, with children of one type gathered under a group node.
#include "kvnBimRepresentationTree.h"

#include "OdIfcFile.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace kvn
{
namespace ifc
{
namespace project
{
typedef std::unordered_map<OdDbStub*, std::shared_ptr<model::RepresentationNode>> NodeMap;

struct SpatialTreeSource
{
  OdIfcFile* file = nullptr;
  OdDAI::Model* model = nullptr;
  OdString uuid;                   // the project node's dictionary uuid
  OdDbObjectId projectInstanceId;  // carried by every node but units and groups
};

// The "Body" contexts of the file's default selection, else that selection,
// else every context of the file; set on the file. OdError 418 when a
// context does not open.
void selectRepresentationContexts(OdIfcFile* file);

// Builds the tree into `tree` and refills `nodes` (emptied first). Each
// instance gets one node and one parent: a node named again by another
// relation, or under its own descendant, stays where it was first linked.
// `inOrder`, when given, receives the nodes of the map in the order they were made;
// `linkSteps` the steps the check against linking under a descendant took
// (in all, near the number of relations however deep the structure).
void buildSpatialTree(const SpatialTreeSource& source, model::RepresentationTree& tree, NodeMap& nodes,
                      bool selectContexts, bool withUnits,
                      std::vector<std::shared_ptr<model::RepresentationNode>>* inOrder = nullptr,
                      size_t* linkSteps = nullptr);
} // namespace project
} // namespace ifc
} // namespace kvn

#endif
