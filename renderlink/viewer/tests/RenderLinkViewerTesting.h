/*
 * One static slot names the live capture and one static mutex guards both the slot and its lines,
 * so messages may arrive from other threads while a test reads. Payloads grow by chained calls
 * that append raw bytes in the machine's own byte order, each sequence led by its element count as
 * an int64.
 */
#ifndef RENDER_LINK_VIEWER_TESTING_H
#define RENDER_LINK_VIEWER_TESTING_H

// What the viewer protocol's tests share: the recording ends, a capture of
// the Qt debug output, payloads written by hand.
#include "RenderLinkRecorders.h"
#include "kvnRenderLinkTesting.h"

#include <QString>
#include <QStringList>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// Collects the debug lines written while it lives.
class kvnLogCapture
{
public:
  kvnLogCapture()
  {
    // Captures must not overlap: there is one slot, and the destructor sets it to null, not back
    // to an earlier capture.
    std::lock_guard<std::mutex> lock(mutex());
    active() = this;
    m_previous = qInstallMessageHandler(&kvnLogCapture::handle);
  }
  ~kvnLogCapture()
  {
    std::lock_guard<std::mutex> lock(mutex());
    qInstallMessageHandler(m_previous);
    active() = nullptr;
  }
  QStringList lines() const
  {
    std::lock_guard<std::mutex> lock(mutex());
    return m_lines;
  }
  int count(const QString& part) const
  {
    int n = 0;
    // lines() locks and returns a copy; holding the non-recursive mutex here as well would
    // deadlock. A line with several matches counts once.
    for (const QString& line : lines())
      n += line.contains(part) ? 1 : 0;
    return n;
  }

private:
  static void handle(QtMsgType, const QMessageLogContext&, const QString& text)
  {
    std::lock_guard<std::mutex> lock(mutex());
    if (active())
      active()->m_lines << text;
  }
  static std::mutex& mutex()
  {
    static std::mutex m;
    return m;
  }
  static kvnLogCapture*& active()
  {
    static kvnLogCapture* capture = nullptr;
    return capture;
  }
  QtMessageHandler m_previous = nullptr;
  QStringList m_lines;
};

// Payload bytes put together field by field, for messages no operation writes.
class kvnPayload
{
public:
  template <typename T> kvnPayload& value(T v)
  {
    // Copies the object's bytes as they lie in memory, so T must be trivially copyable.
    const char* p = reinterpret_cast<const char*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof(T));
    return *this;
  }
  kvnPayload& count(int64_t n) { return value(n); }
  kvnPayload& text(const std::string& t)
  {
    // "ab" becomes ten bytes: the count 2 in eight, then two characters without a terminator.
    count(int64_t(t.size()));
    bytes.insert(bytes.end(), t.begin(), t.end());
    return *this;
  }
  kvnPayload& floats(const std::vector<float>& values)
  {
    count(int64_t(values.size()));
    for (float v : values)
      value(v);
    return *this;
  }
  kvnPayload& ints(const std::vector<int32_t>& values)
  {
    count(int64_t(values.size()));
    for (int32_t v : values)
      value(v);
    return *this;
  }
  kvnPayload& bools(size_t n)
  {
    count(int64_t(n));
    bytes.insert(bytes.end(), n, char(1));
    return *this;
  }
  const char* data() const { return bytes.data(); }
  int size() const { return int(bytes.size()); }
  std::vector<char> bytes;
};

inline std::vector<float> kvnIdentity()
{
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

#endif
