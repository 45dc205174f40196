/*
 * Lets the real receiver and sender classes do their work while these subclasses catch what comes
 * out. A message given to the receiver ends in an overridden scene operation, which turns its
 * arguments into one line of text and appends it to a list. Anything either end sends lands in a
 * second list as a name and raw bytes. Each list has its own mutex and is read by copy, so a test
 * can look while another thread still adds. Both doubles close their base class in their own
 * destructor, before the lists go away.
 */
#ifndef RENDER_LINK_RECORDERS_H
#define RENDER_LINK_RECORDERS_H

// Both ends of the viewer protocol as recording doubles: every scene
// operation a receiver is handed, and every message a sender or receiver
// would send, kept as text. The tests and the fuzz target use them.
#include "RenderLinkReceiver.h"
#include "RenderLinkSender.h"

#include <QtGlobal>

#include <cstdio>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace kvnViewerRecord
{
inline std::string text(const char* value)
{
  // Null and empty stay distinct in a record: null gives "<null>", an empty string gives nothing
  // between the commas.
  return value ? std::string(value) : std::string("<null>");
}
inline std::string wide(const wchar_t* value)
{
  // The text must end in a zero character, as no length is passed. The result is UTF-8.
  return value ? QString::fromWCharArray(value).toStdString() : std::string("<null>");
}
inline std::string number(double value)
{
  char buffer[32];
  // %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 60 gives "60",
  // 1234567 gives "1.23457e+06". Expected texts in tests have to be written in that form. The
  // longest result is far below 32 characters.
  std::snprintf(buffer, sizeof(buffer), "%g", value);
  return buffer;
}
// Renders values as "[1 0 0.5]". The caller vouches that count elements can be read. A null
// pointer gives "null" whatever the count, while a count of zero or less gives "[]" without
// reading anything.
template <typename T> std::string array(const T* values, long long count)
{
  if (!values)
    return "null";
  std::string result = "[";
  // Each element passes through double, so floats, ints and bools share one format; true becomes
  // "1".
  for (long long i = 0; i < count; ++i)
    result += (i ? " " : "") + number(double(values[i]));
  return result + "]";
}
// Joins the parts as "name(a,b,c)".
inline std::string call(const std::string& name, const std::vector<std::string>& parts)
{
  // An operation without arguments still gets its brackets: "clearSession" with no parts gives
  // "clearSession()".
  std::string result = name + "(";
  for (size_t i = 0; i < parts.size(); ++i)
    result += (i ? "," : "") + parts[i];
  return result + ")";
}
inline std::string flag(bool value)
{
  return value ? "1" : "0";
}
} // namespace kvnViewerRecord

// One outgoing message: its protocol name and a private copy of its payload, which can be fed back
// into the other end's onMessage.
struct kvnSentMessage
{
  std::string name;
  std::vector<char> bytes;
};

// Keeps what would go out instead of sending it.
class kvnSentMessages
{
public:
  // Copies the payload, so the caller's buffer may be reused or freed as soon as this returns.
  void keep(const char* name, const void* data, int length)
  {
    std::lock_guard<std::mutex> lock(m_lock);
    const char* bytes = static_cast<const char*>(data);
    // A null pointer or a length of zero or less makes the range empty, so the message is still
    // kept, with no bytes.
    m_sent.push_back({name, std::vector<char>(bytes, bytes + (bytes && length > 0 ? length : 0))});
  }
  std::vector<kvnSentMessage> sent() const
  {
    // Returns a copy made under the lock. A reference would let the caller walk the vector while
    // another thread appends to it.
    std::lock_guard<std::mutex> lock(m_lock);
    return m_sent;
  }
  std::vector<std::string> sentNames() const
  {
    std::vector<std::string> names;
    // sent() takes the lock and hands over a copy. Locking here as well would deadlock, since
    // std::mutex can't be taken twice by one thread.
    for (const kvnSentMessage& message : sent())
      names.push_back(message.name);
    return names;
  }
  void clearSent()
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_sent.clear();
  }

private:
  mutable std::mutex m_lock;
  std::vector<kvnSentMessage> m_sent;
};

// A receiver whose scene is a list of texts. Parameter order in each record is the order of the
// C++ signature, so a swapped or misread field shows up as a different string.
class kvnRecordingReceiver : public RenderLinkReceiver, public kvnSentMessages
{
public:
  kvnRecordingReceiver(const wchar_t* sessionPath, int queueId) : RenderLinkReceiver(sessionPath, queueId)
  {
    // Called from this constructor's body, when the lists, the locks and the overrides below are
    // ready to take a call. The base constructor would be too early, as virtual calls made there
    // don't reach this class.
    acceptMessages();
  }
  // Closing has to happen here. Once this body ends the recorded lists are destroyed, and by the
  // time the base destructor runs a virtual call no longer reaches these overrides.
  ~kvnRecordingReceiver() override { closeReceiver(); }

  std::vector<std::string> calls() const
  {
    std::lock_guard<std::mutex> lock(m_callLock);
    return m_calls;
  }
  std::string lastCall() const
  {
    // One snapshot serves both the empty test and back(), so a clearCalls() on another thread
    // can't come between them. With nothing recorded the result is an empty string.
    const std::vector<std::string> all = calls();
    return all.empty() ? std::string() : all.back();
  }
  void clearCalls()
  {
    std::lock_guard<std::mutex> lock(m_callLock);
    m_calls.clear();
  }
  // What getWindowHandle() answers; null until a test sets it. No lock covers it, so set it before
  // a message can ask for it.
  void* windowHandle = nullptr;
  void setChannelRunning(bool value) { running = value; }

  void sendMessage(const char* name, const void* data, int length) override { keep(name, data, length); }

  void onMaterialMapReady(const char* material, const wchar_t* path, int kind) override
  {
    add("onMaterialMapReady", {R::text(material), R::wide(path), std::to_string(kind)});
  }
  void setCamera(float p1, float p2, float p3, float p4, float p5, float p6, float p7, float p8, float p9, bool f1,
                 bool f2, float q1, float q2, float q3, float q4, const char* text) override
  {
    // Builds sixteen parts: nine numbers, two flags, four numbers and the text. The braced lists
    // fix the order, so a new parameter must be added at its place in the signature.
    std::vector<std::string> parts;
    for (float p : {p1, p2, p3, p4, p5, p6, p7, p8, p9})
      parts.push_back(R::number(p));
    parts.push_back(R::flag(f1));
    parts.push_back(R::flag(f2));
    for (float q : {q1, q2, q3, q4})
      parts.push_back(R::number(q));
    parts.push_back(R::text(text));
    add("setCamera", parts);
  }
  void setSunByPos(int north, float azimuth, float elevation) override
  {
    add("setSunByPos", {std::to_string(north), R::number(azimuth), R::number(elevation)});
  }
  void setSunByTime(float latitude, float longitude, float north, int time) override
  {
    add("setSunByTime", {R::number(latitude), R::number(longitude), R::number(north), std::to_string(time)});
  }
  void setToneMapper(float a, float b, float c, bool d, float e) override
  {
    add("setToneMapper", {R::number(a), R::number(b), R::number(c), R::flag(d), R::number(e)});
  }
  void removeEntity(const char* id, const char* parent, bool first, bool second) override
  {
    add("removeEntity", {R::text(id), R::text(parent), R::flag(first), R::flag(second)});
  }
  void removeEntityMeshes(const char* id) override { add("removeEntityMeshes", {R::text(id)}); }
  void clearSession() override { add("clearSession", {}); }
  void addMesh(const char* id, const char* parent, const char* third, const float* positions, const float* normals,
               const float* uv0, const float* uv1, const bool* flags, const int* faceCorners, int faceCount,
               int vertexCount, const char* material, const char* second) override
  {
    // Array lengths follow from vertexCount: with 4 vertices, 12 values each for positions and
    // normals, 8 for each uv set and 4 flags. faceCount is the number of entries read from
    // faceCorners, not multiplied by anything.
    add("addMesh", {R::text(id), R::text(parent), R::text(third), R::array(positions, 3 * vertexCount),
                    R::array(normals, 3 * vertexCount), R::array(uv0, 2 * vertexCount),
                    R::array(uv1, 2 * vertexCount), R::array(flags, vertexCount), R::array(faceCorners, faceCount),
                    std::to_string(faceCount), std::to_string(vertexCount), R::text(material), R::text(second)});
  }
  void addGroup(const char* id, const char* parent, const char* third, const float* transform,
                const char* key) override
  {
    // A transform is read as 16 floats; a null one is recorded as "null".
    add("addGroup", {R::text(id), R::text(parent), R::text(third), R::array(transform, 16), R::text(key)});
  }
  void addInstance(const char* id, const char* parent, const char* component, const char* asset,
                   const float* transform, const char* key) override
  {
    add("addInstance", {R::text(id), R::text(parent), R::text(component), R::text(asset), R::array(transform, 16),
                        R::text(key)});
  }
  void spawnInstances(const char* id, const char* parent, const char* component, const char* asset, int count,
                      const float* transforms, const char* key) override
  {
    // The transforms lie one after another, 16 floats each, so a count of 3 reads 48. The LL makes
    // the product 64-bit, so a large count can't overflow int.
    add("spawnInstances", {R::text(id), R::text(parent), R::text(component), R::text(asset), std::to_string(count),
                           R::array(transforms, 16LL * count), R::text(key)});
  }
  void addComponentDef(const char* id, const char* second, bool flag, const char* fourth) override
  {
    add("addComponentDef", {R::text(id), R::text(second), R::flag(flag), R::text(fourth)});
  }
  void addMaterial(const char* id, const char* second, const char* third, int colour, float opacity,
                   const char* sixth, const char* seventh) override
  {
    add("addMaterial", {R::text(id), R::text(second), R::text(third), std::to_string(colour), R::number(opacity),
                        R::text(sixth), R::text(seventh)});
  }
  void addLight(const char* id, const char* parent, float a, int b, LightType type, float c, float d, float e,
                float f, bool g, float h, const wchar_t* text, const float* transform, bool k) override
  {
    // The light type is recorded as its enum number, so reordering the enum changes the expected
    // text.
    add("addLight", {R::text(id), R::text(parent), R::number(a), std::to_string(b), std::to_string(int(type)),
                     R::number(c), R::number(d), R::number(e), R::number(f), R::flag(g), R::number(h), R::wide(text),
                     R::array(transform, 16), R::flag(k)});
  }
  void onBeginTransaction(const char* name) override
  {
    // The base version still runs, and runs first: any operation it calls on this object is
    // recorded ahead of the transaction line. The lock is not held meanwhile, since add() takes it
    // only afterwards.
    RenderLinkReceiver::onBeginTransaction(name);
    add("onBeginTransaction", {R::text(name)});
  }
  void onEndTransaction(bool abort) override
  {
    RenderLinkReceiver::onEndTransaction(abort);
    add("onEndTransaction", {R::flag(abort)});
  }
  void onExitRequest() override { add("onExitRequest", {}); }
  void onSaveRequest() override { add("onSaveRequest", {}); }
  void addFile(const wchar_t* path, bool first, bool second, const char* requestId) override
  {
    add("addFile", {R::wide(path), R::flag(first), R::flag(second), R::text(requestId)});
  }
  void setFileTransform(const char* id, const float* transform) override
  {
    add("setFileTransform", {R::text(id), R::array(transform, 16)});
  }
  void setFileVisible(const char* id, bool visible) override { add("setFileVisible", {R::text(id), R::flag(visible)}); }
  void setNavigationType(int type) override { add("setNavigationType", {std::to_string(type)}); }
  void setRenderPaused(bool paused) override { add("setRenderPaused", {R::flag(paused)}); }
  void setNavigationSpeed(int speed) override { add("setNavigationSpeed", {std::to_string(speed)}); }
  // Reads four words through the pointer, so the event must not be null.
  void sendInputEvent(const BVInputEvent* event) override { add("sendInputEvent", {R::array(event->words, 4)}); }
  void takePicture(const wchar_t* path, int first, int second) override
  {
    add("takePicture", {R::wide(path), std::to_string(first), std::to_string(second)});
  }
  void enableVR(bool enable) override { add("enableVR", {R::flag(enable)}); }
  void* getWindowHandle() override
  {
    // The request is recorded as well as answered, so a test can check both that it arrived and
    // what went back.
    add("getWindowHandle", {});
    return windowHandle;
  }
  void mountExternalPak(const wchar_t* path) override { add("mountExternalPak", {R::wide(path)}); }
  void enumExternalContents() override { add("enumExternalContents", {}); }
  void sendConsoleCommand(const char* command) override { add("sendConsoleCommand", {R::text(command)}); }
  void assureEntityConnected(const char* child, const char* parent) override
  {
    add("assureEntityConnected", {R::text(child), R::text(parent)});
  }

private:
  void add(const std::string& name, const std::vector<std::string>& parts)
  {
    // Every recorded operation passes through here. The lock is held just for the append, and
    // arguments are already text by then, so no pointer from a message is kept.
    std::lock_guard<std::mutex> lock(m_callLock);
    m_calls.push_back(kvnViewerRecord::call(name, parts));
  }
  mutable std::mutex m_callLock;
  std::vector<std::string> m_calls;
  // Short names for the formatting helpers. The struct can stand below its users because method
  // bodies are compiled as if the whole class were already known.
  struct R
  {
    static std::string text(const char* value) { return kvnViewerRecord::text(value); }
    static std::string wide(const wchar_t* value) { return kvnViewerRecord::wide(value); }
    static std::string number(double value) { return kvnViewerRecord::number(value); }
    static std::string flag(bool value) { return kvnViewerRecord::flag(value); }
    template <typename T> static std::string array(const T* values, long long count)
    {
      return kvnViewerRecord::array(values, count);
    }
  };
};

// A sender that keeps its messages; the viewer is started and ended by
// handing it the viewer's "INIT" and "EXIT".
class kvnRecordingSender : public RenderLinkSender, public kvnSentMessages
{
public:
  using RenderLinkSender::RenderLinkSender;
  // Closes while sendMessage() still leads to keep(); after this body the message list is
  // destroyed, ahead of the sender base.
  ~kvnRecordingSender() override { closeSender(); }
  void sendMessage(const char* name, const void* data, int length) override { keep(name, data, length); }
  // Runs the handler on the calling thread with an empty payload, so the started state can be
  // relied on when this returns.
  void startViewer() { onMessage(RenderLinkMessages::kInit, "", 0); }
  void endViewer() { onMessage(RenderLinkMessages::kExit, "", 0); }
  // Sets the base class's flag directly, which lets a test play a stopped channel without taking
  // down a real one.
  void setChannelRunning(bool value) { running = value; }
};

#endif
