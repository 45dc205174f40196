#include "OdIpcProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <unistd.h>

uint64_t odIpcProcessStartTime(int32_t pid)
{
  if (pid <= 0)
    return 0;
  char path[64];
  std::snprintf(path, sizeof(path), "/proc/%d/stat", int(pid));
  FILE* file = std::fopen(path, "re");
  if (!file)
    return 0;
  char text[1024];
  const size_t got = std::fread(text, 1, sizeof(text) - 1, file);
  std::fclose(file);
  text[got] = 0;
  // The command name in parentheses may hold blanks and parentheses itself:
  // the fields that follow start after the last ')'.
  const char* p = std::strrchr(text, ')');
  if (!p)
    return 0;
  ++p;
  // Fields 3 to 21 come before the start time (field 22).
  for (int field = 3; field <= 22; ++field)
  {
    while (*p == ' ')
      ++p;
    if (!*p)
      return 0;
    if (field == 22)
      return std::strtoull(p, nullptr, 10);
    while (*p && *p != ' ')
      ++p;
  }
  return 0;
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
  const uint64_t now = odIpcProcessStartTime(stamp.pid);
  return now != 0 && now == stamp.startTime;
}
