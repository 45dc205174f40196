/*
 * Turns the channel's requests and replies into flat byte payloads and back. Each write sizes a
 * buffer, appends the fields through a moving pointer and returns the bytes; the matching read
 * pops the same fields in the same order. The payload holds no field names or tags, so a change of
 * order or width in one of the pair has to be made in the other as well.
 */
#include "BVRemoteMatMessages.h"

#include <cstring>

const char* const BVRemoteMatMessages::kInit = "INIT";
const char* const BVRemoteMatMessages::kExit = "EXIT";
const char* const BVRemoteMatMessages::kThumbnail = "THUMBGEN";
const char* const BVRemoteMatMessages::kMapsRequest = "MAPSGEN";
const char* const BVRemoteMatMessages::kMapsReply = "MATMAPS";
const char* const BVRemoteMatMessages::kFrame = "MATFRAME";

namespace
{
// Room for one wide string: its 8-byte count and 2 bytes for each UTF-16 unit. A text of 4 units
// takes 8 + 2 * 4 = 16 bytes.
size_t wideBytes(const std::u16string& text)
{
  return 8 + 2 * text.size();
}
} // namespace

std::vector<char> BVRemoteMatMessages::write(const BVThumbnailRequest& r)
{
  // The 64 is 8 for the handle, 24 for six 4-byte values and 32 for four string lengths. The room
  // has to be right before the first append, as p carries no end to check against.
  std::vector<char> bytes(64 + r.materialName.size() + r.materialFile.size() + r.previewGeometry.size() +
                          r.outputImagePath.size());
  char* p = bytes.data();
  appendValue(p, r.windowHandle);
  appendValue(p, r.width);
  appendValue(p, r.height);
  appendValue(p, r.renderSeconds);
  appendValue(p, r.lightIntensity);
  appendValue(p, int32_t(r.busyPolicy));
  appendValue(p, r.textureScale);
  appendString(p, r.materialName.c_str());
  appendString(p, r.materialFile.c_str());
  appendString(p, r.previewGeometry.c_str());
  appendString(p, r.outputImagePath.c_str());
  bytes.resize(size_t(p - bytes.data()));  // a text with a zero byte is cut there
  return bytes;
}

std::vector<char> BVRemoteMatMessages::write(const BVThumbnailReply& r)
{
  std::vector<char> bytes(8 + r.materialName.size() + wideBytes(r.imagePath));
  char* p = bytes.data();
  appendString(p, r.materialName.c_str());
  appendStringW(p, r.imagePath.c_str());
  bytes.resize(size_t(p - bytes.data()));
  return bytes;
}

std::vector<char> BVRemoteMatMessages::write(const BVMapsRequest& r)
{
  // The 54 is 28 for seven 4-byte values, 24 for three string lengths and 2 for the flags.
  std::vector<char> bytes(54 + r.materialName.size() + r.materialFile.size() + r.outputFolder.size());
  char* p = bytes.data();
  for (const int32_t setting : r.settings)
    appendValue(p, setting);
  appendValue(p, r.floatSetting);
  appendValue(p, int32_t(r.quality));
  appendValue(p, int32_t(r.format));
  appendString(p, r.materialName.c_str());
  appendString(p, r.materialFile.c_str());
  appendString(p, r.outputFolder.c_str());
  appendValue(p, uint8_t(r.firstFlag ? 1 : 0));
  appendValue(p, uint8_t(r.secondFlag ? 1 : 0));
  bytes.resize(size_t(p - bytes.data()));
  return bytes;
}

std::vector<char> BVRemoteMatMessages::write(const BVMapsReply& r)
{
  // An empty path still takes its count: a name of 3 bytes and seven empty paths come to 8 + 3 + 1
  // + 7 * 8 = 68 bytes.
  size_t length = 8 + r.materialName.size() + 1;
  for (const std::u16string& path : r.paths)
    length += wideBytes(path);
  std::vector<char> bytes(length);
  char* p = bytes.data();
  appendString(p, r.materialName.c_str());
  appendValue(p, uint8_t(r.success ? 1 : 0));
  for (const std::u16string& path : r.paths)
    appendStringW(p, path.c_str());
  bytes.resize(size_t(p - bytes.data()));
  return bytes;
}

bool BVRemoteMatMessages::read(const char* data, int length, BVThumbnailRequest& r)
{
  if (!data || length < 0)
    return false;
  const char* p = data;
  const char* end = data + length;
  r.windowHandle = popValue<uint64_t>(p, end);
  r.width = popValue<int32_t>(p, end);
  r.height = popValue<int32_t>(p, end);
  r.renderSeconds = popValue<int32_t>(p, end);
  r.lightIntensity = popValue<float>(p, end);
  r.busyPolicy = PreviewOnRenderBusyPolicy(popValue<int32_t>(p, end));
  r.textureScale = popValue<float>(p, end);
  r.materialName = popString(p, end);
  r.materialFile = popString(p, end);
  r.previewGeometry = popString(p, end);
  r.outputImagePath = popString(p, end);
  // The pops are not tested one by one: a null p marks a payload that ran out, and this one test
  // covers them all. On false, r may already be partly overwritten, so a caller must not use it.
  // Bytes left after the last field are no error.
  return p != nullptr;
}

bool BVRemoteMatMessages::read(const char* data, int length, BVThumbnailReply& r)
{
  if (!data || length < 0)
    return false;
  const char* p = data;
  const char* end = data + length;
  r.materialName = popString(p, end);
  r.imagePath = popStringW(p, end);
  return p != nullptr;
}

bool BVRemoteMatMessages::read(const char* data, int length, BVMapsRequest& r)
{
  if (!data || length < 0)
    return false;
  const char* p = data;
  const char* end = data + length;
  for (int32_t& setting : r.settings)
    setting = popValue<int32_t>(p, end);
  r.floatSetting = popValue<float>(p, end);
  r.quality = MaterialQualityType(popValue<int32_t>(p, end));
  r.format = MaterialImageFormat(popValue<int32_t>(p, end));
  r.materialName = popString(p, end);
  r.materialFile = popString(p, end);
  r.outputFolder = popString(p, end);
  r.firstFlag = popValue<uint8_t>(p, end) != 0;
  r.secondFlag = popValue<uint8_t>(p, end) != 0;
  return p != nullptr;
}

bool BVRemoteMatMessages::read(const char* data, int length, BVMapsReply& r)
{
  if (!data || length < 0)
    return false;
  const char* p = data;
  const char* end = data + length;
  r.materialName = popString(p, end);
  r.success = popValue<uint8_t>(p, end) != 0;
  for (std::u16string& path : r.paths)
    path = popStringW(p, end);
  return p != nullptr;
}

std::vector<char> BVRemoteMatMessages::write(const BVPreviewFrame& f)
{
  std::vector<char> bytes(28 + f.pixels.size());
  char* p = bytes.data();
  appendValue(p, f.windowHandle);
  appendValue(p, f.width);
  appendValue(p, f.height);
  appendValue(p, f.stride);
  // The count comes from the pixels, not from stride * height; the reader refuses a frame where
  // the two differ.
  appendValue(p, int64_t(f.pixels.size()));
  if (!f.pixels.empty())
    std::memcpy(p, f.pixels.data(), f.pixels.size());
  return bytes;
}

bool BVRemoteMatMessages::read(const char* data, int length, BVPreviewFrame& f)
{
  if (!data || length < 0)
    return false;
  const char* p = data;
  const char* end = data + length;
  f.windowHandle = popValue<uint64_t>(p, end);
  f.width = popValue<int32_t>(p, end);
  f.height = popValue<int32_t>(p, end);
  f.stride = popValue<int32_t>(p, end);
  const int64_t count = popValue<int64_t>(p, end);
  // Width is held to its limit before it is multiplied by 4, and stride * height is taken in 64
  // bits, so neither overflows. A width of 100 allows strides from 400 to 464; with stride 400 and
  // height 50, count must be 20000, and that many bytes must still follow p.
  if (!p || f.width <= 0 || f.height <= 0 || f.width > BVPreviewFrame::kLargestSide ||
      f.height > BVPreviewFrame::kLargestSide || f.stride < f.width * 4 || f.stride > f.width * 4 + 64 ||
      count != int64_t(f.stride) * f.height || count > end - p)
    return false;
  f.pixels.assign(p, p + count);
  return true;
}
