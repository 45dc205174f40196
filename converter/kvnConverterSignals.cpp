#include "kvnConverterSignals.h"
#include "kvnSafeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

std::mutex& foldersMutex()
{
  static std::mutex mutex;
  return mutex;
}

QStringList& folders()
{
  static QStringList list;
  return list;
}

sigset_t endSignals()
{
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

} // namespace

void kvnConverterTakeEndSignals()
{
  static std::once_flag once;
  std::call_once(once, [] {
    const sigset_t set = endSignals();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
      return;
    std::thread([set] {
      int taken = 0;
      if (sigwait(&set, &taken) != 0)
        return;
      // Held to the end: no folder is added while the others go.
      foldersMutex().lock();
      // The folder, its lock and the project service's record of the run.
      // The run's other threads go on until the exit and may still write
      // into a folder: it is removed again until it stays gone (briefly).
      for (int pass = 0; pass < 50; ++pass)
      {
        bool left = false;
        for (const QString& folder : folders())
        {
          kvnRemoveFolderTree(folder);
          kvnRemoveFile(folder + QStringLiteral(".lock"));
          kvnRemoveFile(folder + QStringLiteral(".run"));
          left |= QFileInfo::exists(folder);
        }
        if (!left && pass > 0)
          break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      _exit(128 + taken);
    }).detach();
  });
}

void kvnConverterRemoveOnEndSignal(const QString& folder)
{
  if (folder.isEmpty())
    return;
  std::lock_guard<std::mutex> lock(foldersMutex());
  if (!folders().contains(folder))
    folders().append(folder);
}
