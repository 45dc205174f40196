// A frame message of the real-time viewer ("FRAME") as the application's end
// decodes it: a picture is made only when its sizes match the payload, and a
// decoded picture written again gives the same rows.
#include "kvnFuzzBodies.h"

#include "RenderLinkMessages.h"

#include <cstring>
#include <string>

int kvnFuzzViewerFrame(const uint8_t* data, size_t size)
{
  using M = RenderLinkMessages;
  if (size > size_t(64) << 20)
    return 0;
  std::string reason;
  const QImage frame = M::readFrame(reinterpret_cast<const char*>(data), int(size), &reason);
  if (frame.isNull())
  {
    if (reason.empty())
      kvnFuzzFail("a refused frame gave no reason");
    return 0;
  }
  if (size < 12)
    kvnFuzzFail("a frame was made from a payload shorter than its sizes");
  int32_t width, height, stride;
  std::memcpy(&width, data, 4);
  std::memcpy(&height, data + 4, 4);
  std::memcpy(&stride, data + 8, 4);
  if (frame.width() != width || frame.height() != height || frame.format() != QImage::Format_RGBA8888)
    kvnFuzzFail("the picture's size is not the message's");
  if (int64_t(size) != 12 + int64_t(stride) * height || int64_t(stride) < int64_t(width) * 4)
    kvnFuzzFail("a frame was made from rows that do not fill the payload");
  const std::vector<char> again = M::framePayload(frame.width(), frame.height(), frame.bytesPerLine(), frame.constBits());
  const QImage reread = M::readFrame(again.data(), int(again.size()));
  if (reread != frame)
    kvnFuzzFail("a frame written again reads back differently");
  for (int y = 0; y < height; ++y)
    if (std::memcmp(frame.constScanLine(y), data + 12 + int64_t(y) * stride, size_t(width) * 4) != 0)
      kvnFuzzFail("a row differs from the message's");
  return 0;
}
