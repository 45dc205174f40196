#ifndef OD_IPC_PROCESS_H
#define OD_IPC_PROCESS_H

// Processes named by id and start time: an id alone is reused once its
// process has ended, the pair names one process for as long as it runs.
#include <cstdint>

struct OdIpcProcessStamp
{
  int32_t pid = 0;
  uint64_t startTime = 0;  // clock ticks after boot, from the process's stat record
};

// The start time of a running process; 0 when there is no such process.
uint64_t odIpcProcessStartTime(int32_t pid);
// This process's id and start time.
OdIpcProcessStamp odIpcCurrentProcess();
// The id and start time of a process that runs now (start time 0 when none runs).
OdIpcProcessStamp odIpcProcessStamp(int32_t pid);
// True while the process of that id and start time runs.
bool odIpcProcessRuns(const OdIpcProcessStamp& stamp);

#endif
