// A render-link segment written by the other process: the bytes as a
// received segment image (and as a following piece) through the segment
// reader, and each payload through the readers of the material preview
// messages.
#include "kvnFuzzBodies.h"

#include "BVInterProcessMessagesManager.h"
#include "BVRemoteMatMessages.h"

#include <cstring>
#include <vector>

namespace
{
// A payload a reader accepted is written back and read again to the same bytes.
template <typename Message> void readPayload(const char* data, int length)
{
  Message message;
  if (!BVRemoteMatMessages::read(data, length, message))
    return;
  const std::vector<char> written = BVRemoteMatMessages::write(message);
  Message again;
  if (!BVRemoteMatMessages::read(written.data(), int(written.size()), again))
    kvnFuzzFail("a message written from an accepted one is refused");
  if (BVRemoteMatMessages::write(again) != written)
    kvnFuzzFail("a message does not read back as written");
}

void readPayloads(const char* data, int length)
{
  readPayload<BVThumbnailRequest>(data, length);
  readPayload<BVThumbnailReply>(data, length);
  readPayload<BVMapsRequest>(data, length);
  readPayload<BVMapsReply>(data, length);
  readPayload<BVPreviewFrame>(data, length);
}
} // namespace

int kvnFuzzRenderLinkSegment(const uint8_t* data, size_t size)
{
  using M = BVInterProcessMessagesManager;
  // The segment as the listener holds it: its own copy of the bytes.
  const std::vector<char> segment(data, data + size);
  std::vector<M::SegmentRecord> records;
  const int check = M::readSegmentRecords(segment.data(), int64_t(segment.size()), records);
  if (check == 0)
  {
    int64_t end = 8;
    for (size_t i = 0; i < records.size(); ++i)
    {
      const M::SegmentRecord& record = records[i];
      if (record.payloadOffset != end + M::kRecordHeaderSize || record.bytesInSegment < 0 ||
          record.payloadOffset + record.bytesInSegment > int64_t(size))
        kvnFuzzFail("a record reaches outside the segment");
      if (record.bytesInSegment < record.payloadLength && i + 1 != records.size())
        kvnFuzzFail("a record other than the last goes on in pieces");
      if (record.payloadLength > 0x7fffffff)
        kvnFuzzFail("a message longer than the 32-bit limit was accepted");
      if (std::strlen(record.name) > size_t(M::kNameSize))
        kvnFuzzFail("a name longer than 12 bytes");
      const std::vector<char> payload(segment.begin() + record.payloadOffset,
                                      segment.begin() + record.payloadOffset + record.bytesInSegment);
      if (record.bytesInSegment == record.payloadLength)
        readPayloads(payload.data(), int(payload.size()));
      end = record.payloadOffset + record.bytesInSegment;
    }
  }
  else if (!records.empty())
    kvnFuzzFail("a refused segment left records to deliver");
  if (size >= 8)
  {
    const int marker = M::readPieceMarker(segment.data());
    if (marker != 0 && marker != 1 && marker != -1)
      kvnFuzzFail("a piece marker read as something else");
  }
  // The whole input as one message's payload.
  readPayloads(segment.data(), int(std::min<size_t>(size, 0x7fffffff)));
  return 0;
}
