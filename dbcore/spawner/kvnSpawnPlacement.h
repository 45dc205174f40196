#ifndef KVN_SPAWN_PLACEMENT_H
#define KVN_SPAWN_PLACEMENT_H

// Settings of the spawn placement loops.
namespace kvnSpawnPlacement {

// Threads of the placement loops; 0: the OpenMP default. For comparisons
// of one and many threads.
void setThreadCount(int threads);

} // namespace kvnSpawnPlacement

#endif
