// The size of PNG and JPEG pictures from their headers, reading no byte
// past the end.
#include "OdPrcFile.h"

#include <algorithm>
#include <cstring>

namespace {

const OdUInt32 kLargestSide = 16384;

OdUInt32 bigEndian(const OdUInt8* at, int bytes)
{
  OdUInt32 v = 0;
  for (int i = 0; i < bytes; ++i)
    v = v << 8 | at[i];
  return v;
}

bool pngSize(const OdUInt8* b, size_t size, OdUInt32& width, OdUInt32& height)
{
  static const OdUInt8 kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size < 24 || !std::equal(kSignature, kSignature + 8, b) || bigEndian(b + 8, 4) != 13 ||
      std::memcmp(b + 12, "IHDR", 4) != 0)
    return false;
  width = bigEndian(b + 16, 4);
  height = bigEndian(b + 20, 4);
  return true;
}

// The segments from the start of image to the first frame header: each a
// marker (after any fill bytes) and, but for the restart markers and TEM,
// a length counting itself. A scan or the end of image before any frame
// header, or a segment past the end, gives nothing.
bool jpegSize(const OdUInt8* b, size_t size, OdUInt32& width, OdUInt32& height)
{
  if (size < 4 || b[0] != 0xFF || b[1] != 0xD8)
    return false;
  size_t at = 2;
  while (at < size)
  {
    if (b[at] != 0xFF)
      return false;
    while (at < size && b[at] == 0xFF)
      ++at;
    if (at >= size)
      return false;
    const OdUInt8 marker = b[at++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
      continue;
    if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || marker == 0xDA || size - at < 2)
      return false;
    const size_t length = bigEndian(b + at, 2);
    if (length < 2 || length > size - at)
      return false;
    // SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
    {
      // Precision, lines, samples per line, components and three bytes a component.
      if (length < 8 || length < 8 + 3 * size_t(b[at + 7]) || b[at + 7] == 0)
        return false;
      height = bigEndian(b + at + 3, 2);
      width = bigEndian(b + at + 5, 2);
      return true;
    }
    at += length;
  }
  return false;
}

} // namespace

bool odPrcPictureOfFile(const OdUInt8* data, size_t size, OdPrcPicture& picture)
{
  if (!data)
    return false;
  OdUInt32 width = 0, height = 0;
  OdPrcPicture::Format format = OdPrcPicture::kPng;
  if (pngSize(data, size, width, height))
    format = OdPrcPicture::kPng;
  else if (jpegSize(data, size, width, height))
    format = OdPrcPicture::kJpeg;
  else
    return false;
  // A JPEG of no lines gives them later (DNL): its size is not known here.
  if (!width || !height || width > kLargestSide || height > kLargestSide)
    return false;
  picture.format = format;
  picture.width = width;
  picture.height = height;
  return true;
}
