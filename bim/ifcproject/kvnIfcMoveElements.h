#ifndef KVN_IFC_MOVE_ELEMENTS_H
#define KVN_IFC_MOVE_ELEMENTS_H

// Moving elements of an IFC model under another site or building: the
// unselected containers on each path are copied, every path entry leaves the
// aggregation and containment that held it, and new relations tie the
// entries, in path order, under the target. kvnDbIfcProjectInstance::
// moveElementsToBuiling checks every path first and changes nothing when an
// entry has no node or does not open.
#include "kvnIfcSpatialTree.h"

#include "OdDAIModel.h"

namespace kvn
{
namespace ifc
{
namespace project
{
typedef OdArray<OdArray<OdDAIObjectId>> ElementPaths;
typedef std::unordered_map<OdDbStub*, OdDAIObjectId> CloneMap;

// A copy of the instance with a new GlobalId and every other set attribute
// but "representation"; no relation is copied. Null when it cannot be made.
OdDAIObjectId cloneEntityInstance(const OdDAIObjectId& id, OdDAI::Model* model);
// Unchecked entries become copies, one per source for all paths; false when
// an entry has no node or a copy cannot be made.
bool cloneUnselectedNodesInPaths(ElementPaths& paths, const NodeMap& nodes, OdDAI::Model* model, CloneMap& clones);
// Every entry leaves the aggregations where it is a part and the containment where it is contained.
void detachPathElements(const ElementPaths& paths, OdDAI::Model* model);
// The id leaves the parts of those relations where it is not the whole; an emptied relation is deleted.
void detachFromAggregations(const OdDAIObjectIds& relations, const OdDAIObjectId& id, OdDAI::Model* model);
// Links each path under the target: aggregation between two spatial
// structure elements or two elements of the kind, containment of an element
// in a spatial structure element. True when the inverses recalculate.
bool linkPathsUnder(const ElementPaths& paths, const OdDAIObjectId& target, const char* elementKind,
                    OdDAI::Model* model);
} // namespace project
} // namespace ifc
} // namespace kvn

#endif
