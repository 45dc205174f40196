#ifndef KVN_MAZE_EDGES_H
#define KVN_MAZE_EDGES_H

// The maze's passages as wall polylines: each passage comes once from each
// of its cells; the merge keeps one of the two and chains polylines that
// meet end to end (within 0.001, heights compared at the first point's) into
// longer ones, so that every passage lies in exactly one polyline.

#include "OdGePoint3d.h"
#include "OdGePoint3dArray.h"

#include <vector>

namespace kvn {
namespace siteobjects {

// Polylines of at least two points; in the order of the first polyline of each chain.
std::vector<OdGePoint3dArray> mergeConnectingEdges(const std::vector<OdGePoint3dArray>& polylines);

} // namespace siteobjects
} // namespace kvn

#endif
