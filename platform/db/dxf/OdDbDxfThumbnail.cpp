// The THUMBNAILIMAGE section: read into the drawing's preview, written from it.
#include "OdDbDxfThumbnail.h"

#include "OdDbDrawingPreview.h"
#include "OdDbDxfReader.h"
#include "OdDbDxfWriter.h"

namespace
{
const size_t kFileHeader = 14;
// The info headers of the bitmap versions (BITMAPINFOHEADER and its later forms).
const OdUInt32 kInfoHeaders[] = {40, 52, 56, 108, 124};
// With both sides at most 65535 and at most 32 bits a pixel, the row arithmetic in pixelsAt stays
// far below the 64-bit limit.
const OdInt64 kMaxSide = 65535;

// Copies rather than casts, since the offset may be unaligned for T. The caller must have checked
// that offset + sizeof(T) lies within the buffer.
template <class T> T at(const OdUInt8* p, size_t offset)
{
  T v;
  std::memcpy(&v, p + offset, sizeof(T));
  return v;
}

// The array must already be sized; nothing grows here.
template <class T> void put(OdBinaryData& out, size_t offset, T v)
{
  std::memcpy(out.asArrayPtr() + offset, &v, sizeof(T));
}

// Where the pixels begin in the bitmap; false with the reason when its
// header is no picture's or its colours and pixels pass its end.
bool pixelsAt(const OdUInt8* p, size_t n, size_t& pixels, OdString& why)
{
  // Fewer than 4 bytes give 0, which is in no list entry, so short or empty input is refused
  // without p being read.
  const OdUInt32 header = n >= 4 ? at<OdUInt32>(p, 0) : 0;
  // Having the whole header means at least 40 bytes, which covers the fixed offsets read below.
  if (std::find(std::begin(kInfoHeaders), std::end(kInfoHeaders), header) == std::end(kInfoHeaders) || n < header)
  {
    why = L"no bitmap info header";
    return false;
  }
  const OdInt64 width = at<OdInt32>(p, 4);
  // A negative height marks rows stored top down. It is widened before the sign is dropped because
  // -2147483648 has no positive 32-bit counterpart.
  const OdInt64 height = std::llabs(static_cast<long long>(at<OdInt32>(p, 8)));
  const OdUInt16 planes = at<OdUInt16>(p, 12);
  const OdUInt16 bits = at<OdUInt16>(p, 14);
  const OdUInt32 compression = at<OdUInt32>(p, 16);
  const OdUInt32 imageSize = at<OdUInt32>(p, 20);
  // A zero count means the full palette up to 8 bits (8 bits give 256 entries) and none above.
  const OdUInt64 colours = at<OdUInt32>(p, 32) ? at<OdUInt32>(p, 32) : bits <= 8 ? OdUInt64(1) << bits : 0;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
  {
    why = OdString().format(L"a picture of %lld x %lld pixels", (long long)width, (long long)height);
    return false;
  }
  const bool rle = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
  if (planes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
      !(compression == 0 || rle || (compression == 3 && (bits == 16 || bits == 32))))
  {
    why = OdString().format(L"a bitmap of %u bits a pixel, compression %u", unsigned(bits), unsigned(compression));
    return false;
  }
  // The colour masks follow the oldest info header; the later ones hold them.
  const OdUInt64 start = header + (header == 40 && compression == 3 ? 12 : 0) + 4 * colours;
  // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words, so
  // 32 bytes.
  const OdUInt64 rows = ((static_cast<OdUInt64>(width) * bits + 31) / 32) * 4 * static_cast<OdUInt64>(height);
  // The size of run-length data can't be worked out from the sides, so the header must state it.
  const OdUInt64 need = rle ? imageSize : rows;
  // start > n is tested first, as n - start would otherwise wrap around.
  if ((rle && !imageSize) || start > n || need > n - start)
  {
    why = OdString().format(L"its pixels need %llu bytes, it holds %llu", (unsigned long long)(start + need),
                            (unsigned long long)n);
    return false;
  }
  pixels = static_cast<size_t>(start);
  return true;
}
} // namespace

namespace OdDbDxfThumbnail
{
bool bmpOfBitmap(const OdUInt8* p, size_t n, OdBinaryData& bmp, OdString& why)
{
  size_t pixels = 0;
  // The limit applies to the finished file, so the 14 bytes added below count too.
  if (n > static_cast<size_t>(kOdDbMaxPreviewBytes) - kFileHeader)
  {
    why = OdString().format(L"a picture of %llu bytes", (unsigned long long)n);
    return false;
  }
  if (!pixelsAt(p, n, pixels, why))
    return false;
  bmp.resize(static_cast<OdUInt32>(kFileHeader + n));
  put<OdUInt8>(bmp, 0, 'B');
  put<OdUInt8>(bmp, 1, 'M');
  put<OdUInt32>(bmp, 2, static_cast<OdUInt32>(kFileHeader + n));
  put<OdUInt32>(bmp, 6, 0);
  // Counted from the start of the file: a 40-byte header with 256 colours gives 14 + 40 + 1024 =
  // 1078.
  put<OdUInt32>(bmp, 10, static_cast<OdUInt32>(kFileHeader + pixels));
  std::memcpy(bmp.asArrayPtr() + kFileHeader, p, n);
  return true;
}

// On success p points into preview, without a copy, so it holds only while preview lives
// unchanged. On failure p and n are left as they were.
bool bitmapOfPreview(const OdBinaryData& preview, const OdUInt8*& p, size_t& n)
{
  size_t pixels = 0;
  OdString why;
  if (preview.size() <= kFileHeader || preview[0] != 'B' || preview[1] != 'M' ||
      !pixelsAt(preview.getPtr() + kFileHeader, preview.size() - kFileHeader, pixels, why))
    return false;
  p = preview.getPtr() + kFileHeader;
  n = preview.size() - kFileHeader;
  return true;
}

void write(OdDbDxfWriting::TextFiler& f, const OdBinaryData& preview)
{
  const OdUInt8* p = nullptr;
  size_t n = 0;
  // Checked before the section is begun, so a refused preview leaves no empty section.
  if (!bitmapOfPreview(preview, p, n))
    return;
  f.beginSection("THUMBNAILIMAGE");
  f.integer(90, static_cast<OdInt64>(n));
  f.binary(310, p, n);
  f.endSection();
}
} // namespace OdDbDxfThumbnail

namespace OdDbDxfReading
{
// The first fault found fills why, and each later step runs only while it is empty. A fault is
// reported once at the end and the drawing's preview is not assigned.
void DxfReader::thumbnail(const Tag* begin, const Tag* end)
{
  // The length the section gives bounds nothing: only the bytes it holds are taken.
  const Tag* declared = nullptr;
  size_t digits = 0;
  // The first group 90 counts; later ones are ignored.
  for (const Tag* t = begin; t < end; ++t)
    if (t->code() == 90 && !declared)
      declared = t;
    else if (t->code() == 310)
      digits += trimmed(t->value()).size();
  if (!declared && !digits)
    return;
  OdString why;
  OdBinaryData bitmap;
  OdInt64 length = -1;
  if (declared)
  {
    const std::string_view s = trimmed(declared->value());
    // The whole text must be a number: "12x", an empty value and one too large for 64 bits are all
    // refused.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), length);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || length < 0)
      why = L"its length (group 90) is no number";
  }
  if (why.isEmpty() && length == 0 && !digits)
    return;  // an empty picture: none
  // Two digits make a byte. Testing this before the reserve bounds the memory a file can ask for.
  if (why.isEmpty() && digits / 2 > static_cast<size_t>(kOdDbMaxPreviewBytes))
    why = OdString().format(L"a picture of %llu bytes", (unsigned long long)(digits / 2));
  if (why.isEmpty())
  {
    bitmap.reserve(static_cast<OdUInt32>(digits / 2));
    for (const Tag* t = begin; t < end && why.isEmpty(); ++t)
      if (t->code() == 310 && !appendHexBytes(trimmed(t->value()), bitmap))
        why = L"a group 310 holds no hexadecimal bytes";
  }
  if (why.isEmpty() && declared && static_cast<OdUInt64>(length) > bitmap.size())
    why = OdString().format(L"it gives %lld bytes and holds %u", (long long)length, unsigned(bitmap.size()));
  // Bytes beyond the given length are dropped: 1010 held with 1000 given uses the first 1000. A
  // length of 0 with data present is refused later, for want of an info header.
  const size_t n = declared ? static_cast<size_t>(std::max<OdInt64>(length, 0)) : bitmap.size();
  OdBinaryData bmp;
  if (why.isEmpty() && OdDbDxfThumbnail::bmpOfBitmap(bitmap.getPtr(), n, bmp, why))
  {
    m_pImpl->m_thumbnail = bmp;
    return;
  }
  // begin can be read here: without a group 90 there were digits, so the section has a tag.
  repaired((declared ? declared : begin)->line(), "preview pictures skipped", L"the preview picture (THUMBNAILIMAGE): " + why);
}
} // namespace OdDbDxfReading
