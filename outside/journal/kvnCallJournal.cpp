/*
 * Appends one compact JSON object per recorded call to the file that an environment variable
 * names, and records nothing while that variable is empty. The first query after the start or
 * after reload() reads the variable and opens the file; later queries read only an atomic state.
 * Opening, writing and closing share one mutex, so the descriptor can't be closed under a thread
 * that is writing. ScopedFile sets or removes the variable and then reloads.
 */
#include "kvnCallJournal.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace kvnCallJournal {
namespace {

enum State { kUnread, kDisabled, kEnabled };

// The mutex guards path and fd; state is atomic so that it can be read without the lock.
struct Journal
{
  std::mutex mutex;
  std::atomic<int> state{kUnread};
  QString path;
  int fd = -1;

  void closeFile()
  {
    if (fd >= 0)
      ::close(fd);
    fd = -1;
  }

  // Under the mutex.
  void open()
  {
    closeFile();
    path.clear();
    const QByteArray name = qgetenv(kEnvironmentVariable);
    if (name.isEmpty())
    {
      state = kDisabled;
      return;
    }
    // O_APPEND puts each write at the end, so earlier lines survive a reopening; O_CLOEXEC keeps
    // the descriptor from programs started by exec.
    fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
    {
      std::fprintf(stderr, "call journal: cannot open \"%s\": %s; no calls are recorded\n", name.constData(),
                   std::strerror(errno));
      state = kDisabled;
      return;
    }
    path = QFile::decodeName(name);
    state = kEnabled;
  }
};

// Never destroyed: calls made from static destructors still find it.
Journal& journal()
{
  static Journal* instance = new Journal;
  return *instance;
}

int currentState()
{
  Journal& j = journal();
  int s = j.state.load(std::memory_order_acquire);
  if (s == kUnread)
  {
    std::lock_guard<std::mutex> lock(j.mutex);
    // Another thread may have opened the file while this one waited for the lock.
    if (j.state == kUnread)
      j.open();
    s = j.state;
  }
  return s;
}

// ISO 8601 with milliseconds, UTC. Not QDateTime::toString: its calendar
// registry is built lazily without a lock, and two threads formatting their
// first date at once called a pure virtual.
QString utcNowIso()
{
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm parts{};
  ::gmtime_r(&now.tv_sec, &parts);
  char text[96];
  // tm_year counts from 1900 and tm_mon from 0; the division cuts off, so 987654321 ns gives 987.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(now.tv_nsec / 1000000));
  return QString::fromLatin1(text);
}

bool writeAll(int fd, const QByteArray& line)
{
  const char* p = line.constData();
  qsizetype left = line.size();
  while (left > 0)
  {
    // A write may take only part of the line; the loop goes on with the rest.
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    p += n;
    left -= n;
  }
  return true;
}

} // namespace

bool isEnabled() { return currentState() == kEnabled; }

void record(const QString& module, const QString& call, const QJsonObject& args, const QJsonValue& result)
{
  if (currentState() != kEnabled)
    return;
  QJsonObject entry;
  entry.insert(QStringLiteral("time"), utcNowIso());
  entry.insert(QStringLiteral("pid"), static_cast<qint64>(QCoreApplication::applicationPid()));
  entry.insert(QStringLiteral("module"), module);
  entry.insert(QStringLiteral("call"), call);
  entry.insert(QStringLiteral("args"), args);
  // Inserting an undefined value would remove the key, so null stands in for it.
  entry.insert(QStringLiteral("result"), result.isUndefined() ? QJsonValue() : result);
  QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact);
  line.append('\n');

  Journal& j = journal();
  std::lock_guard<std::mutex> lock(j.mutex);
  // A reload() or a failed write in another thread may have changed the state since the check
  // above.
  if (j.state != kEnabled)
    return;
  if (!writeAll(j.fd, line))
  {
    std::fprintf(stderr, "call journal: cannot write \"%s\": %s; no further calls are recorded\n",
                 qPrintable(j.path), std::strerror(errno));
    j.closeFile();
    j.state = kDisabled;
  }
}

// Opens nothing itself: the next query of the state does.
void reload()
{
  Journal& j = journal();
  std::lock_guard<std::mutex> lock(j.mutex);
  j.closeFile();
  j.path.clear();
  j.state = kUnread;
}

QString filePath()
{
  if (currentState() != kEnabled)
    return QString();
  Journal& j = journal();
  std::lock_guard<std::mutex> lock(j.mutex);
  return j.path;
}

ScopedFile::ScopedFile(const QString& path)
{
  qputenv(kEnvironmentVariable, QFile::encodeName(path));
  reload();
}

ScopedFile::~ScopedFile()
{
  qunsetenv(kEnvironmentVariable);
  reload();
}

} // namespace kvnCallJournal
