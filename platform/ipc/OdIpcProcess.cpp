#include "OdIpcProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <unistd.h>

namespace
{
// The state letter (field 3) and the start time (field 22) of the process's stat record.
bool readStat(int32_t pid, char* pState, uint64_t* pStartTime)
{
  if (pid <= 0)
    return false;
  char path[64];
  std::snprintf(path, sizeof(path), "/proc/%d/stat", int(pid));
  FILE* file = std::fopen(path, "re");
  if (!file)
    return false;
  char text[1024];
  const size_t got = std::fread(text, 1, sizeof(text) - 1, file);
  std::fclose(file);
  text[got] = 0;
  // The command name in parentheses may hold blanks and parentheses itself:
  // the fields that follow start after the last ')'.
  const char* p = std::strrchr(text, ')');
  if (!p)
    return false;
  ++p;
  for (int field = 3; field <= 22; ++field)
  {
    while (*p == ' ')
      ++p;
    if (!*p)
      return false;
    if (field == 3)
      *pState = *p;
    if (field == 22)
    {
      *pStartTime = std::strtoull(p, nullptr, 10);
      return true;
    }
    while (*p && *p != ' ')
      ++p;
  }
  return false;
}
} // namespace

uint64_t odIpcProcessStartTime(int32_t pid)
{
  char state = 0;
  uint64_t startTime = 0;
  return readStat(pid, &state, &startTime) ? startTime : 0;
}

OdIpcProcessStamp odIpcCurrentProcess()
{
  return odIpcProcessStamp(int32_t(::getpid()));
}

OdIpcProcessStamp odIpcProcessStamp(int32_t pid)
{
  OdIpcProcessStamp stamp;
  stamp.pid = pid;
  stamp.startTime = odIpcProcessStartTime(pid);
  return stamp;
}

bool odIpcProcessRuns(const OdIpcProcessStamp& stamp)
{
  if (stamp.pid <= 0)
    return false;
  if (::kill(pid_t(stamp.pid), 0) != 0 && errno != EPERM)
    return false;
  // A process that has ended but was not yet reaped does not run.
  char state = 0;
  uint64_t now = 0;
  return readStat(stamp.pid, &state, &now) && now == stamp.startTime && state != 'Z' && state != 'X';
}
