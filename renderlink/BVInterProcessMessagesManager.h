#ifndef BV_INTER_PROCESS_MESSAGES_MANAGER_H
#define BV_INTER_PROCESS_MESSAGES_MANAGER_H

// Named binary messages between two processes over two shared-memory
// segments (one per direction) and four auto-reset events.
//
// Objects of a channel, named by the decimal queue id and a suffix:
// "_Sender" and "_Receiver" segments of 64 MiB (written by the creating and by
// the opening side), "_SenderData" / "_ReceiverData" (something to read) and
// "_SenderDataReceived" / "_ReceiverDataReceived" (the segment is free again,
// initially signalled).
//
// Segment: record count (int64, 0 = free), then the records one after the
// other: size (int64, payload length + 20), 12 name bytes (zero padded, no
// terminator at 12), the payload. A payload that does not fit is split: the
// first record fills the segment, the rest follows in pieces of up to
// 64 MiB - 8 bytes behind a piece marker (int64, 1 = waiting, 0 = consumed).
// Everything is packed little-endian. A segment is written by the peer, so
// every count and size read from it is checked before use.
#include "OdIpcEvent.h"
#include "OdIpcSharedMemory.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class BVInterProcessMessagesObserver
{
public:
  virtual ~BVInterProcessMessagesObserver() = default;
  // One complete message; the data is valid during the call only.
  virtual void onMessage(const char* name, const char* data, int length) = 0;
  virtual void onChannelConnected() = 0;
  virtual void onChannelDisconnected() = 0;
  virtual void onError(int code, const char* text) = 0;
};

// An observer that writes its channel's connection, loss and errors to the
// debug log under the name of its side ("Sender", "Receiver").
class BVLoggingMessagesObserver : public BVInterProcessMessagesObserver
{
public:
  explicit BVLoggingMessagesObserver(const char* side) : m_side(side) {}
  void onChannelConnected() override;
  void onChannelDisconnected() override;
  void onError(int code, const char* text) override;

private:
  const char* m_side;
};

// One segment of a channel: its name, whether this side holds it, its view.
class SharedSegment
{
public:
  explicit SharedSegment(std::string name) : m_name(std::move(name)) {}
  // True only when this call made the object (it is then held and mapped).
  bool create(size_t size);
  // Opens (when not held) and maps the object; it must have the expected size.
  bool attach(size_t size);
  bool detach();
  char* view() const { return static_cast<char*>(m_memory.data()); }
  const std::string& name() const { return m_name; }
  // The last create found the object there (rather than failing to make it).
  bool existed() const { return m_existed; }

private:
  std::string m_name;
  OdIpcSharedMemory m_memory;
  bool m_existed = false;
};

class BVInterProcessMessagesManager
{
public:
  static constexpr int64_t kSegmentSize = 67108864;
  static constexpr int64_t kRecordHeaderSize = 20;
  static constexpr int64_t kPieceSize = kSegmentSize - 8;
  // The largest payload that travels in one record of an empty segment.
  static constexpr int64_t kLargestSingleRecord = kSegmentSize - 8 - kRecordHeaderSize;
  static constexpr int kNameSize = 12;
  static constexpr int kListenerWaitMs = 180000;

  // Codes given to onError.
  enum ErrorCode
  {
    kSetUpFailed = -1,
    kBadRecordCount = -2,
    kBadRecordSize = -3,
    kBadPieceMarker = -4,
    kBadSplitLength = -5,
    kSplitCutShort = -6,
    kListenerFault = -7,
    kOutOfMemory = -8,
  };

  BVInterProcessMessagesManager(BVInterProcessMessagesObserver* pObserver, int queueId, int sendTimeoutSeconds);
  ~BVInterProcessMessagesManager();
  BVInterProcessMessagesManager(const BVInterProcessMessagesManager&) = delete;
  BVInterProcessMessagesManager& operator=(const BVInterProcessMessagesManager&) = delete;

  void run();
  virtual void sendMessage(const char* name, const void* data, int length);
  int queueId() const { return m_queueId; }
  // The peer's process id while that process runs; 0 while unknown or gone.
  int peerProcessId() const;

  // The names of the six objects of a queue id (segments first).
  static std::vector<std::string> channelObjectNames(int queueId);
  // Removes the objects of every channel whose creator and opener have both
  // ended (a crash or a kill leaves them); each manager does so as it starts.
  // The number of channels removed.
  static int removeStaleChannels();

  // What the listener makes of a received segment image.
  struct SegmentRecord
  {
    char name[kNameSize + 1];
    int64_t payloadOffset;   // from the start of the segment
    int64_t payloadLength;   // announced
    int64_t bytesInSegment;  // of the payload, the rest follows in pieces
  };
  // Checks the records of a segment of the size; 0 when all are sound, else
  // the error code (the records are then not to be used).
  static int readSegmentRecords(const char* segment, int64_t segmentSize, std::vector<SegmentRecord>& records);
  // A following piece: 1 waiting, 0 consumed, anything else refused (-1).
  static int readPieceMarker(const char* segment);

protected:
  // Stops and joins the listener, then closes the channel; a second call does
  // nothing. Endpoints call it first in their destructor, so that
  // onChannelDisconnected reaches a whole object.
  void shutdown();
  // The two halves of shutdown, for endpoints that finish work in between.
  void stopListener();
  void closeChannel();

  // Payload helpers. A cursor is moved past what was written or read; a null
  // cursor makes the writers do nothing and the readers answer empty values.
  static void appendString(char*& cursor, const char* text);
  static void appendStringW(char*& cursor, const char16_t* text);
  static void writeSize(char* position, int64_t value);
  static void writeString(char* position, const char* text);
  static void writeStringW(char* position, const char16_t* text);
  static int64_t readSize(const char* position);
  static std::string readString(const char* position);
  static std::u16string readStringW(const char* position);
  static int64_t popSize(const char*& cursor);
  static std::string popString(const char*& cursor);
  static std::u16string popStringW(const char*& cursor);
  // Bounded forms: a read that would pass the end answers an empty value and
  // leaves the cursor null (spent).
  static int64_t popSize(const char*& cursor, const char* end);
  static std::string popString(const char*& cursor, const char* end);
  static std::u16string popStringW(const char*& cursor, const char* end);
  template <typename T> static T popValue(const char*& cursor, const char* end)
  {
    T value{};
    if (!cursor || end - cursor < std::ptrdiff_t(sizeof(T)))
    {
      cursor = nullptr;
      return value;
    }
    std::memcpy(&value, cursor, sizeof(T));
    cursor += sizeof(T);
    return value;
  }
  template <typename T> static void appendValue(char*& cursor, T value)
  {
    if (!cursor)
      return;
    std::memcpy(cursor, &value, sizeof(T));
    cursor += sizeof(T);
  }

  int sendTimeoutSeconds;
  int m_queueId;
  SharedSegment m_senderSegment;
  SharedSegment m_receiverSegment;
  OdIpcEvent m_receiverData;
  OdIpcEvent m_senderData;
  OdIpcEvent m_receiverDataReceived;
  OdIpcEvent m_senderDataReceived;
  BVInterProcessMessagesObserver* m_pObserver;
  std::atomic<bool> isCreator{false};
  std::atomic<bool> running{false};
  std::atomic<bool> connected{false};
  std::atomic<bool> receivingPieces{false};
  std::atomic<bool> sendingPieces{false};

private:
  struct ListenerState;
  void listen(std::shared_ptr<ListenerState> pState);
  bool listenLoop(ListenerState& state);
  // False when the manager was destroyed from inside a callback.
  bool onIncomingMessage(ListenerState& state);
  bool joinPieces(ListenerState& state, const SegmentRecord& record);
  bool reject(ListenerState& state, int code, const char* text);
  template <typename Call> bool callObserver(ListenerState& state, Call call);
  void report(ListenerState& state, int code, const char* text);
  void removeStaleChannel();
  OdIpcEvent::Wait waitForAcknowledgement(OdIpcEvent& received, int timeoutMs);

  std::shared_ptr<ListenerState> m_pState;
  std::thread m_listener;
  std::mutex m_sendMutex;
  bool m_closed = false;
  bool m_removeNames = false;  // this side made the channel, or failed to make it
};

#endif
