#ifndef KVN_RENDER_LINK_TESTING_H
#define KVN_RENDER_LINK_TESTING_H

// Test doubles of the render link's tests: an observer that records what
// reaches it, queue ids of this test process, the helper programs.
#include "BVInterProcessMessagesManager.h"
#include "kvnRenderLinkTestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

// Generous bounds: they only end a test that went wrong.
constexpr int kLinkTestWaitMs = 60000;

struct kvnRecordedMessage
{
  std::string name;
  std::vector<char> bytes;
};

// What a test double records, under a lock, with a wait for a condition.
class kvnRecorder
{
public:
  // Waits until the condition holds (checked under the lock); false on the bound.
  bool waitFor(const std::function<bool()>& condition)
  {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(kLinkTestWaitMs), condition);
  }
  template <typename T> T locked(const std::function<T()>& read)
  {
    std::lock_guard<std::mutex> lock(m_lock);
    return read();
  }

protected:
  // Changes what is recorded and wakes the waits.
  void record(const std::function<void()>& change)
  {
    std::lock_guard<std::mutex> lock(m_lock);
    change();
    m_changed.notify_all();
  }

private:
  std::mutex m_lock;
  std::condition_variable m_changed;
};

class kvnRecordingObserver : public BVInterProcessMessagesObserver, public kvnRecorder
{
public:
  void onMessage(const char* name, const char* data, int length) override
  {
    record([&] { messages.push_back({name, std::vector<char>(data, data + length)}); });
    if (onEachMessage)
      onEachMessage(name);
  }
  void onChannelConnected() override { record([&] { ++connects; }); }
  void onChannelDisconnected() override { record([&] { ++disconnects; }); }
  void onError(int code, const char* text) override
  {
    if (onEachError)
      onEachError();
    record([&] { errors.push_back({code, text}); });
  }

  std::vector<kvnRecordedMessage> messages;
  std::vector<std::pair<int, std::string>> errors;
  int connects = 0;
  int disconnects = 0;
  std::function<void(const char*)> onEachMessage;
  std::function<void()> onEachError;  // called before the error is recorded
};

// A manager whose flags and helpers a test may see.
class kvnTestManager : public BVInterProcessMessagesManager
{
public:
  using BVInterProcessMessagesManager::BVInterProcessMessagesManager;
  ~kvnTestManager() { shutdown(); }
  bool creator() const { return isCreator; }
  bool isRunning() const { return running; }
  bool isConnected() const { return connected; }
  using BVInterProcessMessagesManager::appendString;
  using BVInterProcessMessagesManager::appendStringW;
  using BVInterProcessMessagesManager::popSize;
  using BVInterProcessMessagesManager::popString;
  using BVInterProcessMessagesManager::popStringW;
  using BVInterProcessMessagesManager::readSize;
  using BVInterProcessMessagesManager::readString;
  using BVInterProcessMessagesManager::readStringW;
  using BVInterProcessMessagesManager::writeSize;
  using BVInterProcessMessagesManager::writeString;
  using BVInterProcessMessagesManager::writeStringW;
};

// Queue ids of this test process that no other process uses; every test
// checks that the channels it used left nothing behind.
class kvnLinkTest : public ::testing::Test
{
protected:
  int queueId()
  {
    const int id = -(int(::getpid()) * 16 + int(m_ids.size()) + 1);
    m_ids.push_back(id);
    clear(id);
    return id;
  }
  void useQueueId(int id)
  {
    m_ids.push_back(id);
    clear(id);
  }
  static bool anyObjectOf(int id)
  {
    for (const std::string& name : BVInterProcessMessagesManager::channelObjectNames(id))
      if (OdIpcSharedMemory::exists(name))
        return true;
    return false;
  }
  static void clear(int id)
  {
    for (const std::string& name : BVInterProcessMessagesManager::channelObjectNames(id))
      OdIpcSharedMemory::unlink(name);
  }
  void TearDown() override
  {
    for (int id : m_ids)
    {
      EXPECT_FALSE(anyObjectOf(id)) << "objects of queue id " << id << " left behind";
      clear(id);
    }
  }
  std::vector<int> m_ids;
};

inline QString kvnTestProgram(const char* name)
{
  return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// A helper program and the lines it prints.
class kvnLinkProcess
{
public:
  kvnLinkProcess() { m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel); }
  ~kvnLinkProcess()
  {
    if (m_process.state() != QProcess::NotRunning)
    {
      m_process.kill();
      m_process.waitForFinished(kLinkTestWaitMs);
    }
  }
  bool start(const char* program, const QStringList& arguments)
  {
    m_process.start(kvnTestProgram(program), arguments);
    return m_process.waitForStarted(kLinkTestWaitMs);
  }
  // Waits for a line that starts with the prefix; answers it (empty on the bound).
  QString waitForLine(const QString& prefix)
  {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLinkTestWaitMs);
    for (;;)
    {
      while (m_next < m_lines.size())
      {
        const QString line = m_lines[m_next++];
        if (line.startsWith(prefix))
          return line;
      }
      if (std::chrono::steady_clock::now() > until)
        return QString();
      if (!readMore(100) && m_process.state() == QProcess::NotRunning && !m_process.bytesAvailable())
        return QString();
    }
  }
  // Every line so far (reads what is there without waiting for more).
  QStringList lines()
  {
    readMore(0);
    return m_lines;
  }
  bool finish()
  {
    const bool done = m_process.waitForFinished(kLinkTestWaitMs);
    readMore(0);
    return done && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
  }
  void kill()
  {
    m_process.kill();
    m_process.waitForFinished(kLinkTestWaitMs);
  }
  qint64 pid() const { return m_process.processId(); }
  QProcess& process() { return m_process; }

private:
  bool readMore(int waitMs)
  {
    if (waitMs > 0 && !m_process.bytesAvailable())
      m_process.waitForReadyRead(waitMs);
    bool any = false;
    while (m_process.canReadLine())
    {
      m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
      any = true;
    }
    return any;
  }
  QProcess m_process;
  QStringList m_lines;
  int m_next = 0;
};

#endif
