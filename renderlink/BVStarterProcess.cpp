/*
 * Stamps the environment's starter and the current parent at construction, then fixes one starter
 * at the first processId call, under the lock; later calls only test whether that process still
 * runs.
 */
#include "BVStarterProcess.h"

#include <QString>
#include <QtGlobal>

#include <unistd.h>

BVStarterProcess::BVStarterProcess()
{
  bool ok = false;
  const int starter = qEnvironmentVariable("KVN_PARENT_PID").toInt(&ok);
  if (ok && starter > 0)
    m_fromEnvironment = odIpcProcessStamp(starter);
  m_parentAtStart = odIpcProcessStamp(int32_t(::getppid()));
}

uint32_t BVStarterProcess::processId(const OdIpcProcessStamp& channelCreator)
{
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_chosen)
  {
    // Set even when no candidate fits, so a channelCreator passed later is not considered.
    m_chosen = true;
    if (m_fromEnvironment.pid > 0)
      m_starter = m_fromEnvironment;
    else if (channelCreator.pid > 0 && channelCreator.pid != int32_t(::getpid()))
      m_starter = channelCreator;
    else if (m_parentAtStart.pid > 1)
      m_starter = m_parentAtStart;
  }
  return odIpcProcessRuns(m_starter) ? uint32_t(m_starter.pid) : 0;
}
