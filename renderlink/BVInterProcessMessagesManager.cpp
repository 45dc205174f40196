/*
 * Moves messages between two processes by pairing each shared segment with two events: the writer
 * waits for the acknowledgement event, fills the segment, stores a non-zero first word and signals
 * the data event; the reader copies the data out, stores zero and acknowledges. The constructor
 * settles which side is the creator, and that choice selects the segment and events of each path.
 * run starts a listener thread that checks incoming records and hands them to the observer, while
 * sendMessage works on the caller's thread under a mutex. Shutdown stops the listener before
 * closing the objects it uses.
 */
#include "BVInterProcessMessagesManager.h"

#include "OdIpcProcess.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>
#include <unistd.h>

// load64 and store64 copy the bytes as they lie in memory, without swapping, so the host order has
// to be the order of the segment.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the segments are little-endian");

namespace
{
// The order matters: removeStaleChannel takes entries 0 and 1 as the segments, and both clean-up
// functions take entry 3 as the object that holds the owner stamps.
const char* const kSuffixes[] = {"_Sender", "_Receiver", "_ReceiverData", "_SenderData", "_ReceiverDataReceived",
                                 "_SenderDataReceived"};

// Copies instead of casting the pointer, because records follow payloads of any length and so
// start unaligned: after a 5-byte payload the second record begins at 8 + 25 = 33.
int64_t load64(const char* p)
{
  int64_t value;
  std::memcpy(&value, p, sizeof(value));
  return value;
}

void store64(char* p, int64_t value)
{
  std::memcpy(p, &value, sizeof(value));
}
} // namespace

// What the listener keeps beyond the manager's life: a callback may destroy
// the manager, and the listener must then leave without touching it.
struct BVInterProcessMessagesManager::ListenerState
{
  std::atomic<bool> managerGone{false};
  std::unique_ptr<char[]> buffer;
  size_t capacity = 0;
  std::vector<SegmentRecord> records;

  // The receive buffer, filled by the copies alone and reused between
  // messages of similar size.
  char* bufferFor(size_t length)
  {
    // Replaces a buffer that is too small, or one whose half exceeds the need by more than 1 MiB,
    // so that one huge message does not pin its memory. With 4 MiB held, a message of 1,000,000
    // bytes reallocates (2,097,152 > 2,048,576), while one of 1,100,000 bytes keeps the buffer.
    if (!buffer || capacity < length || capacity / 2 > length + (size_t(1) << 20))
    {
      // The old block is freed first so that both are not held at once, and the capacity is zeroed
      // so that a throwing allocation leaves an empty, consistent state.
      buffer.reset();
      capacity = 0;
      buffer.reset(new char[std::max<size_t>(length, 1)]);
      capacity = std::max<size_t>(length, 1);
    }
    return buffer.get();
  }
};

bool SharedSegment::create(size_t size)
{
  // Cleared on each call, so that existed() speaks of the latest attempt and not of an earlier
  // one.
  m_existed = false;
  if (m_memory.isOpen())
  {
    m_memory.close();
    return false;
  }
  const OdIpcSharedMemory::Outcome outcome = m_memory.create(m_name, size);
  m_existed = outcome == OdIpcSharedMemory::Outcome::kExists;
  return outcome == OdIpcSharedMemory::Outcome::kDone;
}

bool SharedSegment::attach(size_t size)
{
  // A segment already held is not opened again; the call then just checks its size, which is how
  // the constructor uses it right after create.
  if (!m_memory.isOpen() && m_memory.open(m_name) != OdIpcSharedMemory::Outcome::kDone)
    return false;
  if (m_memory.size() != size)
  {
    // A segment of another size is not one of ours: reading it would pass its end.
    m_memory.close();
    return false;
  }
  return true;
}

bool SharedSegment::detach()
{
  if (!m_memory.isOpen())
    return false;
  m_memory.close();
  return true;
}

std::vector<std::string> BVInterProcessMessagesManager::channelObjectNames(int queueId)
{
  std::vector<std::string> names;
  for (const char* suffix : kSuffixes)
    names.push_back(std::to_string(queueId) + suffix);
  return names;
}

void BVLoggingMessagesObserver::onChannelConnected()
{
  qDebug() << m_side << "channel connected";
}

void BVLoggingMessagesObserver::onChannelDisconnected()
{
  qDebug() << m_side << "channel disconnected";
}

void BVLoggingMessagesObserver::onError(int code, const char* text)
{
  qDebug().noquote().nospace() << "Error on " << QString::fromLatin1(m_side).toLower() << ": " << code << " - " << text;
}

BVInterProcessMessagesManager::BVInterProcessMessagesManager(BVInterProcessMessagesObserver* pObserver, int queueId,
                                                             int sendTimeoutSeconds)
  : sendTimeoutSeconds(sendTimeoutSeconds)
  , m_queueId(queueId ? queueId : int(::getpid()))
  , m_senderSegment(std::to_string(m_queueId) + "_Sender")
  , m_receiverSegment(std::to_string(m_queueId) + "_Receiver")
  , m_pObserver(pObserver)
  , m_pState(std::make_shared<ListenerState>())
{
  const std::string base = std::to_string(m_queueId);
  // The two clean-ups differ: this one covers every queue id but wants both owners ended, the next
  // covers this queue id and asks about its creator alone. Both must come before the objects below
  // are made, or this side would join leftovers.
  removeStaleChannels();
  removeStaleChannel();
  // The events are made before the segment that decides the roles, so a side that finds that
  // segment present also finds the events in place. The last argument is true for the two
  // acknowledgement events, which lets the first send on each side pass without waiting.
  m_receiverData.createOrOpen(base + "_ReceiverData", false);
  m_senderData.createOrOpen(base + "_SenderData", false);
  m_receiverDataReceived.createOrOpen(base + "_ReceiverDataReceived", true);
  m_senderDataReceived.createOrOpen(base + "_SenderDataReceived", true);
  const OdIpcProcessStamp self = odIpcCurrentProcess();
  OdIpcEvent* events[] = {&m_receiverData, &m_senderData, &m_receiverDataReceived, &m_senderDataReceived};
  // Making the "_Sender" segment settles the role: the side whose create succeeds is the creator,
  // and a side that finds the segment there becomes the opener.
  if (m_senderSegment.create(size_t(kSegmentSize)))
  {
    // The result is not tested here: attach below opens a segment that is already there, and
    // listenLoop reports a view that is missing.
    m_receiverSegment.create(size_t(kSegmentSize));
    m_senderSegment.attach(size_t(kSegmentSize));
    m_receiverSegment.attach(size_t(kSegmentSize));
    isCreator = true;
    m_removeNames = true;
    // Stamped on all four events; peerProcessId, the send wait and the stale checks later read the
    // stamps to tell whether the other process still runs.
    for (OdIpcEvent* pEvent : events)
      pEvent->setCreator(self);
  }
  else if (!m_senderSegment.existed())
    m_removeNames = true;  // it could not be made: nobody else will remove what this side made
  else
  {
    m_senderSegment.attach(size_t(kSegmentSize));
    m_receiverSegment.attach(size_t(kSegmentSize));
    for (OdIpcEvent* pEvent : events)
      pEvent->setOpener(self);
  }
}

// Objects left by a creator that no longer runs (a crash: POSIX names outlive
// their processes) would make this side an opener waiting for a dead peer.
void BVInterProcessMessagesManager::removeStaleChannel()
{
  const std::vector<std::string> names = channelObjectNames(m_queueId);
  const std::string& recordName = names[3];  // "_SenderData"
  bool stale = false;
  if (OdIpcSharedMemory::exists(recordName))
  {
    OdIpcProcessStamp creator;
    // Owners that cannot be read count as stale here, as this side is about to use the very same
    // names.
    stale = !OdIpcEvent::readOwners(recordName, &creator, nullptr) || !odIpcProcessRuns(creator);
  }
  else
    stale = OdIpcSharedMemory::exists(names[0]) || OdIpcSharedMemory::exists(names[1]);
  if (!stale)
    return;
  qDebug() << "Removing the stale channel" << m_queueId;
  for (const std::string& name : names)
    OdIpcSharedMemory::unlink(name);
}

int BVInterProcessMessagesManager::removeStaleChannels()
{
  // "<queue id>_SenderData" holds the stamps of both sides.
  const std::string suffix = kSuffixes[3];
  int removed = 0;
  for (const std::string& name : OdIpcSharedMemory::names())
  {
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string id = name.substr(0, name.size() - suffix.size());
    char* end = nullptr;
    // The conversion is checked by writing the number back: "12x" stops before its end, "007"
    // comes back as "7", and a number too long for the type is clamped outside the int range. All
    // three are skipped, as channelObjectNames would build other names from them.
    const long long queueId = std::strtoll(id.c_str(), &end, 10);
    // Only a queue id as this side writes one.
    if (*end || queueId < INT_MIN || queueId > INT_MAX || std::to_string(queueId) != id)
      continue;
    OdIpcProcessStamp creator, opener;
    // Stricter than removeStaleChannel: a channel with unreadable owners or no creator stamp is
    // left alone, since a constructor in another process makes the events before it stamps them.
    // An opener pid of 0 means that no opener has joined, so the creator alone decides.
    if (!OdIpcEvent::readOwners(name, &creator, &opener) || !creator.pid || odIpcProcessRuns(creator) ||
        (opener.pid && odIpcProcessRuns(opener)))
      continue;
    for (const std::string& object : channelObjectNames(int(queueId)))
      OdIpcSharedMemory::unlink(object);
    ++removed;
  }
  if (removed)
    qDebug() << "Removed" << removed << "channels left by processes that ended";
  return removed;
}

BVInterProcessMessagesManager::~BVInterProcessMessagesManager()
{
  shutdown();
}

int BVInterProcessMessagesManager::peerProcessId() const
{
  // Each side looks up the other's stamp: the creator asks for the opener, the opener for the
  // creator.
  const OdIpcProcessStamp peer = isCreator ? m_senderData.opener() : m_senderData.creator();
  return odIpcProcessRuns(peer) ? peer.pid : 0;
}

void BVInterProcessMessagesManager::run()
{
  if (running)
    return;
  // Assigning to a std::thread that is still joinable ends the program, so the finished thread is
  // joined before a new one takes its place.
  if (m_listener.joinable())
    m_listener.join();  // a listener whose set-up failed has ended
  // Set before the thread starts, because listenLoop leaves as soon as it reads false; the handler
  // below takes it back when the thread cannot be started.
  running = true;
  try
  {
    m_listener = std::thread(&BVInterProcessMessagesManager::listen, this, m_pState);
  }
  catch (...)
  {
    running = false;
    throw;
  }
}

void BVInterProcessMessagesManager::shutdown()
{
  stopListener();
  closeChannel();
}

void BVInterProcessMessagesManager::stopListener()
{
  // Cleared before the wake-up signal below, so that the woken listener sees it and leaves.
  // Without that signal the join could last a whole kListenerWaitMs, which is three minutes.
  running = false;
  if (!m_listener.joinable())
    return;
  if (m_listener.get_id() == std::this_thread::get_id())
  {
    // Called from a callback: the listener leaves as soon as it returns.
    m_pState->managerGone = true;
    // A thread cannot join itself, and destroying a joinable std::thread ends the program. The
    // detached listener goes on with its own share of the ListenerState and returns once it sees
    // managerGone.
    m_listener.detach();
    return;
  }
  (isCreator ? m_receiverData : m_senderData).signal();
  m_listener.join();
}

void BVInterProcessMessagesManager::closeChannel()
{
  if (m_closed)
    return;
  m_closed = true;
  running = false;
  // The exchange yields the old value and clears it in one step, so a disconnect is reported only
  // for a channel whose listener had got as far as connected.
  const bool wasConnected = connected.exchange(false);
  // Read before m_senderData is closed, because the stamp is needed below to decide whether the
  // names are removed.
  const OdIpcProcessStamp creator = m_senderData.creator();
  m_receiverSegment.detach();
  m_senderSegment.detach();
  m_receiverData.close();
  m_senderData.close();
  m_receiverDataReceived.close();
  m_senderDataReceived.close();
  // The creator removes the names on every path; an opener does so when the
  // creator has gone, so that no channel is left behind.
  if (m_removeNames || (creator.pid && !odIpcProcessRuns(creator)))
  {
    for (const std::string& name : channelObjectNames(m_queueId))
      OdIpcSharedMemory::unlink(name);
  }
  if (wasConnected && m_pObserver)
    m_pObserver->onChannelDisconnected();
}

// ---------------------------------------------------------------------------
// Sending

// The wait for the segment to be free, cut short when a peer that was there has ended.
OdIpcEvent::Wait BVInterProcessMessagesManager::waitForAcknowledgement(OdIpcEvent& received, int timeoutMs)
{
  constexpr int kSliceMs = 1000;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;)
  {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // Waits in slices of at most a second so that a dead peer is noticed early. A timeout of 2500
    // ms gives slices of about 1000, 1000 and 500 ms; a timeout of 0 polls once.
    const int slice = int(std::max<int64_t>(0, std::min<int64_t>(left.count(), kSliceMs)));
    const OdIpcEvent::Wait answer = received.wait(slice);
    // A slice shorter than kSliceMs was the last of the allowed time, so its timeout is the final
    // answer.
    if (answer != OdIpcEvent::Wait::kTimedOut || slice < kSliceMs)
      return answer;
    const OdIpcProcessStamp peer = isCreator ? m_senderData.opener() : m_senderData.creator();
    // A pid of 0 means that no peer has joined yet; then the full timeout is waited out, as one
    // may still come.
    if (peer.pid && !odIpcProcessRuns(peer))
      return OdIpcEvent::Wait::kTimedOut;
  }
}

// Holds the send mutex for the whole message, so that the pieces of a split message cannot mix
// with records from another thread. A negative length or a missing view returns without sending; a
// timeout throws std::runtime_error, and a split message may then be partly sent.
void BVInterProcessMessagesManager::sendMessage(const char* name, const void* data, int length)
{
  if (length < 0)
  {
    qDebug() << "A message of negative length is not sent:" << name;
    return;
  }
  if (!data)
    length = 0;
  // Sends of this process are serialised here; the acknowledgement event
  // serialises them against nothing else but the peer's consumption.
  std::lock_guard<std::mutex> lock(m_sendMutex);
  SharedSegment& segment = isCreator ? m_senderSegment : m_receiverSegment;
  OdIpcEvent& dataEvent = isCreator ? m_senderData : m_receiverData;
  OdIpcEvent& received = isCreator ? m_senderDataReceived : m_receiverDataReceived;
  // Clamped before the milliseconds can overflow an int: 2,147,483 seconds is the largest value
  // that is multiplied, anything above becomes INT_MAX, and a negative value becomes 0.
  const int timeoutMs = sendTimeoutSeconds > INT_MAX / 1000 ? INT_MAX : std::max(0, sendTimeoutSeconds) * 1000;
  const char* bytes = static_cast<const char*>(data);
  for (;;)
  {
    char* view = segment.view();
    if (!view)
      return;
    if (waitForAcknowledgement(received, timeoutMs) == OdIpcEvent::Wait::kTimedOut)
      throw std::runtime_error("Timeout sending message to server");
    // Records still in the segment; the peer can write here too, so a walk
    // that leaves the segment starts it afresh.
    int64_t count = load64(view);
    // The walk finds the end of the records by adding up their sizes. One record with a 10-byte
    // payload has size 30, which moves the offset from 8 to 38, where the new record goes.
    int64_t offset = 8;
    for (int64_t i = 0; i < count; ++i)
    {
      // The size is read only when its eight bytes lie inside the segment; otherwise -1 fails the
      // test below and the walk starts afresh.
      const int64_t size = offset <= kSegmentSize - 8 ? load64(view + offset) : -1;
      if (size < kRecordHeaderSize || size > kSegmentSize - offset)
      {
        count = 0;
        offset = 8;
        break;
      }
      offset += size;
    }
    if (count < 0)
    {
      count = 0;
      offset = 8;
    }
    const int64_t freeBytes = kSegmentSize - offset;
    // The acknowledgement was used up by the wait above, so the next round waits for the listener
    // to signal again after it has emptied the segment.
    if (freeBytes < 37)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    char* record = view + offset;
    store64(record, int64_t(length) + kRecordHeaderSize);
    char nameBytes[kNameSize] = {};
    // strnlen stops at 12, so a longer name is cut, and a name of exactly 12 bytes is stored
    // without a terminator; readRecords adds one on arrival.
    if (name)
      std::memcpy(nameBytes, name, strnlen(name, kNameSize));
    std::memcpy(record + 8, nameBytes, kNameSize);
    // In an empty segment 67,108,864 - 8 - 20 = 67,108,836 payload bytes fit. A payload one byte
    // longer is split, with a single byte left for the first piece.
    const int64_t first = std::min<int64_t>(length, freeBytes - kRecordHeaderSize);
    if (first > 0)
      std::memcpy(record + kRecordHeaderSize, bytes, size_t(first));
    const bool split = first < length;
    sendingPieces = split;
    // The count is raised only after the record is complete, and the signal follows the count,
    // because the listener ignores a wake-up while the count is 0.
    store64(view, count + 1);
    dataEvent.signal();
    if (!split)
      return;

    // Clears sendingPieces on every way out of the piece loop, including the exception thrown on a
    // timeout.
    struct PiecesDone
    {
      std::atomic<bool>& flag;
      ~PiecesDone() { flag = false; }
    } piecesDone{sendingPieces};
    int64_t position = first;
    int64_t rest = int64_t(length) - first;
    // joinPieces computes the same number, and the two must stay alike. A rest that is an exact
    // multiple of kPieceSize gives one more, empty piece: 67,108,856 bytes make two pieces, the
    // second of size 0.
    const int64_t pieces = rest / kPieceSize + 1;
    for (int64_t piece = 0; piece < pieces; ++piece)
    {
      for (;;)
      {
        // Bounded like the first record: a peer that died mid-message must not hang the sender.
        if (waitForAcknowledgement(received, timeoutMs) != OdIpcEvent::Wait::kSignalled)
          throw std::runtime_error("Timeout in splitted messages");
        // A signal alone is not enough: the piece is written over the segment only once the reader
        // has stored 0 there, otherwise unread data would be lost.
        if (load64(view) <= 0)
          break;
      }
      const int64_t size = std::min(rest, kPieceSize);
      if (size > 0)
        std::memcpy(view + 8, bytes + position, size_t(size));
      position += size;
      rest -= size;
      // Stored after the bytes are in place, so that a reader who sees the marker finds the whole
      // piece behind it.
      store64(view, 1);
      dataEvent.signal();
      if (!running)
        break;
    }
    return;
  }
}

// ---------------------------------------------------------------------------
// Receiving

static int readRecords(const char* segment, int64_t segmentSize,
                       std::vector<BVInterProcessMessagesManager::SegmentRecord>& records)
{
  // On an error the records checked so far stay in the vector; readSegmentRecords empties it
  // before its caller sees it.
  records.clear();
  if (!segment || segmentSize < 8)
    return BVInterProcessMessagesManager::kBadRecordCount;
  const int64_t count = load64(segment);
  // Each record takes at least its 20-byte header, so a 64 MiB segment holds at most 3,355,442 of
  // them. The bound keeps a bad count from driving the loop.
  if (count < 0 || count > (segmentSize - 8) / BVInterProcessMessagesManager::kRecordHeaderSize)
    return BVInterProcessMessagesManager::kBadRecordCount;
  int64_t offset = 8;
  for (int64_t i = 0; i < count; ++i)
  {
    // Written as a subtraction from the segment size, so that no sum with a size from the peer can
    // overflow.
    if (segmentSize - offset < BVInterProcessMessagesManager::kRecordHeaderSize)
      return BVInterProcessMessagesManager::kBadRecordSize;
    const int64_t size = load64(segment + offset);
    if (size < BVInterProcessMessagesManager::kRecordHeaderSize)
      return BVInterProcessMessagesManager::kBadRecordSize;
    BVInterProcessMessagesManager::SegmentRecord record;
    std::memcpy(record.name, segment + offset + 8, BVInterProcessMessagesManager::kNameSize);
    record.name[BVInterProcessMessagesManager::kNameSize] = 0;
    record.payloadOffset = offset + BVInterProcessMessagesManager::kRecordHeaderSize;
    record.payloadLength = size - BVInterProcessMessagesManager::kRecordHeaderSize;
    const int64_t available = segmentSize - record.payloadOffset;
    // For a payload of 100,000,000 bytes in a record at offset 8, available is 67,108,836; that
    // part is taken from the segment and the other 32,891,164 bytes come as pieces.
    record.bytesInSegment = std::min(record.payloadLength, available);
    if (record.payloadLength > available)
    {
      // Only the last record may go on in pieces, and no message passes the 32-bit length.
      if (i != count - 1)
        return BVInterProcessMessagesManager::kBadRecordSize;
      if (record.payloadLength > std::numeric_limits<int32_t>::max())
        return BVInterProcessMessagesManager::kBadSplitLength;
    }
    records.push_back(record);
    offset = record.payloadOffset + record.bytesInSegment;
  }
  return 0;
}

int BVInterProcessMessagesManager::readSegmentRecords(const char* segment, int64_t segmentSize,
                                                      std::vector<SegmentRecord>& records)
{
  const int check = readRecords(segment, segmentSize, records);
  if (check)
    records.clear();
  return check;
}

int BVInterProcessMessagesManager::readPieceMarker(const char* segment)
{
  const int64_t marker = load64(segment);
  return marker == 0 || marker == 1 ? int(marker) : -1;
}

// Runs a callback so that its exceptions are reported through onError instead of ending the
// listener thread. The result is false once the callback, or that report, has destroyed the
// manager; the caller must then return without touching a member.
template <typename Call> bool BVInterProcessMessagesManager::callObserver(ListenerState& state, Call call)
{
  try
  {
    call();
  }
  catch (const std::exception& error)
  {
    if (!state.managerGone)
      report(state, kListenerFault, error.what());
  }
  catch (...)
  {
    if (!state.managerGone)
      report(state, kListenerFault, "unknown exception");
  }
  return !state.managerGone;
}

void BVInterProcessMessagesManager::report(ListenerState& state, int code, const char* text)
{
  // Tested here because this can run while an exception is being handled; an exception from
  // onError itself is swallowed below, so it cannot leave the thread.
  if (!m_pObserver)
    return;
  try
  {
    m_pObserver->onError(code, text);
  }
  catch (...)
  {
    if (!state.managerGone)
      qDebug() << "onError threw on error" << code << text;
  }
}

// Takes the shared pointer by value, which keeps the state alive for this thread after the manager
// and its own pointer are gone.
void BVInterProcessMessagesManager::listen(std::shared_ptr<ListenerState> pState)
{
  ListenerState& state = *pState;
  try
  {
    if (!listenLoop(state))
      return;
  }
  catch (const std::exception& error)
  {
    if (state.managerGone)
      return;
    report(state, kListenerFault, error.what());
  }
  catch (...)
  {
    if (state.managerGone)
      return;
    report(state, kListenerFault, "unknown exception");
  }
}

// Returns false only when a callback destroyed the manager; a stop or a failed set-up returns
// true.
bool BVInterProcessMessagesManager::listenLoop(ListenerState& state)
{
  const bool eventsThere = m_receiverData.isOpen() && m_senderData.isOpen() && m_receiverDataReceived.isOpen() &&
                           m_senderDataReceived.isOpen();
  const bool viewsThere = m_senderSegment.view() && m_receiverSegment.view();
  if (!eventsThere || !viewsThere)
  {
    // Cleared before the reports, so that an observer sees the state they describe.
    connected = false;
    running = false;
    if (!eventsThere && !callObserver(state, [&] {
          m_pObserver->onError(kSetUpFailed, "Unable to create all synchronization handles.");
        }))
      return false;
    if (!viewsThere && !callObserver(state, [&] {
          m_pObserver->onError(kSetUpFailed, "Unable to attach interprocess sharedd memory segment.");
        }))
      return false;
    return true;
  }
  connected = true;
  if (!callObserver(state, [&] { m_pObserver->onChannelConnected(); }))
    return false;
  OdIpcEvent& incoming = isCreator ? m_receiverData : m_senderData;
  while (running)
  {
    // A timeout is no error: the loop tests running again and waits on. A new message or
    // stopListener wakes it at once.
    const OdIpcEvent::Wait answer = incoming.wait(kListenerWaitMs);
    if (answer == OdIpcEvent::Wait::kFailed)
    {
      report(state, kSetUpFailed, "Unable to wait for incoming messages.");
      running = false;
      break;
    }
    if (answer == OdIpcEvent::Wait::kSignalled && running && !receivingPieces && !onIncomingMessage(state))
      return false;
  }
  return true;
}

bool BVInterProcessMessagesManager::reject(ListenerState& state, int code, const char* text)
{
  // The segment is freed and acknowledged before the observer is told, since the callback may
  // destroy the manager together with its view and events. All records still in the segment are
  // dropped with the bad one.
  char* view = (isCreator ? m_receiverSegment : m_senderSegment).view();
  store64(view, 0);
  (isCreator ? m_receiverDataReceived : m_senderDataReceived).signal();
  return callObserver(state, [&] { m_pObserver->onError(code, text); });
}

bool BVInterProcessMessagesManager::onIncomingMessage(ListenerState& state)
{
  const char* view = (isCreator ? m_receiverSegment : m_senderSegment).view();
  // A first word of 0 means that there is nothing to read, as when stopListener signals or the
  // data was already taken.
  if (!view || load64(view) == 0)
    return true;
  const int check = readSegmentRecords(view, kSegmentSize, state.records);
  if (check == kBadRecordCount)
    return reject(state, check, "Bad record count in the incoming segment.");
  if (check == kBadRecordSize)
    return reject(state, check, "Bad record size in the incoming segment.");
  if (check == kBadSplitLength)
    return reject(state, check, "A split message is longer than a message can be.");
  // The checked records are kept apart from the segment, which the peer may still write.
  const std::vector<SegmentRecord> records = state.records;
  // Each payload is copied out before its callback, but the segment is released only after the
  // last one. The peer's next send waits that long, so slow callbacks use up its timeout.
  for (const SegmentRecord& record : records)
  {
    char* buffer = nullptr;
    try
    {
      buffer = state.bufferFor(size_t(record.payloadLength));
    }
    catch (const std::bad_alloc&)
    {
      return reject(state, kOutOfMemory, "No memory for an incoming message.");
    }
    if (record.bytesInSegment > 0)
      std::memcpy(buffer, view + record.payloadOffset, size_t(record.bytesInSegment));
    // A split record is the last one, which readRecords has made sure of, so returning from inside
    // the loop skips nothing. Freeing the segment here lets the waiting sender place its first
    // piece.
    if (record.bytesInSegment < record.payloadLength)
    {
      receivingPieces = true;
      char* writable = (isCreator ? m_receiverSegment : m_senderSegment).view();
      store64(writable, 0);
      (isCreator ? m_receiverDataReceived : m_senderDataReceived).signal();
      return joinPieces(state, record);
    }
    // The cast loses nothing: a payload that fits is smaller than the segment, and a split one was
    // limited to the 32-bit range.
    const int length = int(record.payloadLength);
    if (!callObserver(state, [&] { m_pObserver->onMessage(record.name, length ? buffer : "", length); }))
      return false;
  }
  char* writable = (isCreator ? m_receiverSegment : m_senderSegment).view();
  store64(writable, 0);
  (isCreator ? m_receiverDataReceived : m_senderDataReceived).signal();
  return true;
}

bool BVInterProcessMessagesManager::joinPieces(ListenerState& state, const SegmentRecord& record)
{
  char* view = (isCreator ? m_receiverSegment : m_senderSegment).view();
  OdIpcEvent& incoming = isCreator ? m_receiverData : m_senderData;
  OdIpcEvent& received = isCreator ? m_receiverDataReceived : m_senderDataReceived;
  // bufferFor has already made room for the whole payload, not just its first part, so the pieces
  // are appended without growing it.
  char* buffer = state.buffer.get();
  int64_t position = record.bytesInSegment;
  int64_t rest = record.payloadLength - position;
  // Must match the count in sendMessage, including the empty last piece; otherwise one side would
  // wait for a piece or an acknowledgement that does not come.
  const int64_t pieces = rest / kPieceSize + 1;
  for (int64_t piece = 0; piece < pieces && running; ++piece)
  {
    bool arrived = false;
    while (running && !arrived)
    {
      if (incoming.wait(kListenerWaitMs) != OdIpcEvent::Wait::kSignalled || !running)
        continue;
      const int marker = readPieceMarker(view);
      // A wake-up without a waiting piece is ignored, and the wait starts again.
      if (marker == 0)
        continue;
      if (marker < 0)
      {
        receivingPieces = false;
        return reject(state, kBadPieceMarker, "Bad piece marker in the incoming segment.");
      }
      arrived = true;
    }
    if (!arrived)
      break;
    const int64_t size = std::min(rest, kPieceSize);
    if (size > 0)
      std::memcpy(buffer + position, view + 8, size_t(size));
    position += size;
    rest -= size;
    // Zero goes in before the acknowledgement, because the sender checks the word once it is woken
    // and would otherwise wait for another signal.
    store64(view, 0);
    received.signal();
  }
  receivingPieces = false;
  // Reached with bytes missing, or with running cleared, when the channel is stopped in the
  // middle; the observer then gets an error instead of a partial message.
  if (rest > 0 || position < record.payloadLength || !running)
  {
    // Cut short: a message with holes is no message.
    return callObserver(state, [&] { m_pObserver->onError(kSplitCutShort, "A split message was cut short."); });
  }
  const int length = int(record.payloadLength);
  return callObserver(state, [&] { m_pObserver->onMessage(record.name, buffer, length); });
}

// ---------------------------------------------------------------------------
// Payload helpers

void BVInterProcessMessagesManager::appendString(char*& cursor, const char* text)
{
  if (!cursor)
    return;
  const int64_t length = text ? int64_t(std::strlen(text)) : 0;
  store64(cursor, length);
  if (length)
    std::memcpy(cursor + 8, text, size_t(length));
  cursor += 8 + length;
}

void BVInterProcessMessagesManager::appendStringW(char*& cursor, const char16_t* text)
{
  if (!cursor)
    return;
  int64_t units = 0;
  while (text && text[units])
    ++units;
  // The prefix counts bytes, not units: two characters store 4 and move the cursor by 12.
  store64(cursor, units * 2);
  if (units)
    std::memcpy(cursor + 8, text, size_t(units * 2));
  cursor += 8 + units * 2;
}

void BVInterProcessMessagesManager::writeSize(char* position, int64_t value)
{
  if (position)
    store64(position, value);
}

void BVInterProcessMessagesManager::writeString(char* position, const char* text)
{
  // The pointer was passed by value, so the caller's own position stays where it was, unlike with
  // appendString.
  appendString(position, text);
}

void BVInterProcessMessagesManager::writeStringW(char* position, const char16_t* text)
{
  appendStringW(position, text);
}

int64_t BVInterProcessMessagesManager::readSize(const char* position)
{
  return position ? load64(position) : 0;
}

std::string BVInterProcessMessagesManager::readString(const char* position)
{
  return popString(position);
}

std::u16string BVInterProcessMessagesManager::readStringW(const char* position)
{
  return popStringW(position);
}

int64_t BVInterProcessMessagesManager::popSize(const char*& cursor)
{
  if (!cursor)
    return 0;
  const int64_t value = load64(cursor);
  cursor += 8;
  return value;
}

// Relies on the stored length, so the caller must know that this many bytes follow; the overload
// with an end checks that first.
std::string BVInterProcessMessagesManager::popString(const char*& cursor)
{
  if (!cursor)
    return std::string();
  const int64_t length = load64(cursor);
  if (length < 0)
    throw std::length_error("negative string length");
  // Up to the first zero byte, as a zero-terminated copy would read.
  const char* text = cursor + 8;
  const std::string result(text, std::find(text, text + length, '\0'));
  // Skips the full stored length even when the text ended early: a length of 5 over "ab", a zero
  // byte and "cd" returns "ab" and moves the cursor by 13, to the next value.
  cursor += 8 + length;
  return result;
}

std::u16string BVInterProcessMessagesManager::popStringW(const char*& cursor)
{
  if (!cursor)
    return std::u16string();
  const int64_t bytes = load64(cursor);
  if (bytes < 0)
    throw std::length_error("negative string length");
  std::u16string result;
  // Takes whole units only, so with an odd length of 5 two units are read; the cursor still moves
  // past all five bytes.
  for (int64_t i = 0; i + 1 < bytes; i += 2)
  {
    char16_t unit;
    std::memcpy(&unit, cursor + 8 + i, 2);
    if (!unit)
      break;
    result.push_back(unit);
  }
  cursor += 8 + bytes;
  return result;
}

int64_t BVInterProcessMessagesManager::popSize(const char*& cursor, const char* end)
{
  return popValue<int64_t>(cursor, end);
}

std::string BVInterProcessMessagesManager::popString(const char*& cursor, const char* end)
{
  // The check runs on a copy, so that the cursor still stands at the length when the unbounded
  // overload reads it again. With 20 bytes left, a length of 12 passes and 13 is refused, as the
  // prefix takes 8.
  const char* start = cursor;
  const int64_t length = popValue<int64_t>(start, end);
  if (!start || length < 0 || length > end - start)
  {
    cursor = nullptr;
    return std::string();
  }
  return popString(cursor);
}

std::u16string BVInterProcessMessagesManager::popStringW(const char*& cursor, const char* end)
{
  const char* start = cursor;
  const int64_t bytes = popValue<int64_t>(start, end);
  // Also refuses an odd byte count, which the unbounded overload would accept; start is null when
  // not even the length fitted.
  if (!start || bytes < 0 || bytes % 2 || bytes > end - start)
  {
    cursor = nullptr;
    return std::u16string();
  }
  return popStringW(cursor);
}
