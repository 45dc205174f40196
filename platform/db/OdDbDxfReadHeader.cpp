// Reading a DXF file: the HEADER section, the variables the drawing takes,
// and the preview picture of THUMBNAILIMAGE.
#include "OdDbDxfReader.h"

#include "OdDbDrawingPreview.h"

#include <QTextCodec>

namespace OdDbDxfReading
{
// ---- HEADER and CLASSES ----
void DxfReader::header(const Section& s)
{
  std::string codePage;
  for (const Record& r : s.records)
    for (const Tag* t = r.begin; t < r.end; ++t)
    {
      if (t->code() != 9)
        continue;
      const std::string_view var = trimmed(t->value());
      const Tag* v = t + 1 < r.end ? t + 1 : nullptr;
      if (!v)
        break;
      try
      {
        if (var == "$ACADVER")
          m_version = std::string(trimmed(v->value()));
        else if (var == "$DWGCODEPAGE")
          codePage = std::string(trimmed(v->value()));
        else if (var == "$INSUNITS" && v->code() == 70)
          m_insUnits = static_cast<int>(integer(*v));
        else if (var == "$MEASUREMENT" && v->code() == 70)
          m_measurement = static_cast<int>(integer(*v));
        else if (var == "$LTSCALE" && v->code() == 40)
          m_ltScale = real(*v);
        else if (var == "$TEXTSIZE" && v->code() == 40)
          m_textSize = real(*v);
        else if ((var == "$EXTMIN" || var == "$EXTMAX") && v->code() == 10)
        {
          const Tag* next = v + 1;
          while (next < r.end && next->code() != 9)
            ++next;
          OdGePoint3d p;
          if (pointAt(v, next, p))
          {
            (var == "$EXTMIN" ? m_extMin : m_extMax) = p;
            m_hasExtents = true;
          }
        }
        else if (var.size() > 1 && var[0] == '$')
          headerValue(t->line(), var.substr(1), v, r.end);
      }
      catch (const OdError& e)
      {
        // The drawing keeps its own value of it.
        repaired(t->line(), "header variables left out", OdString(std::string(var).c_str()) + L": " + faultOf(e));
      }
    }
  m_utf8 = m_version >= "AC1021";
  // Older files' texts are in the code page they name (ANSI_1252, the
  // common one, is read as Latin-1 without a converter).
  m_codec = nullptr;
  if (!m_utf8 && codePage.size() > 5 && (codePage.compare(0, 5, "ANSI_") == 0 || codePage.compare(0, 5, "ansi_") == 0) &&
      codePage.substr(5) != "1252")
    m_codec = QTextCodec::codecForName(("windows-" + codePage.substr(5)).c_str());
  else if (!m_utf8 && (codePage.compare(0, 4, "DOS8") == 0 || codePage.compare(0, 4, "dos8") == 0))
    m_codec = QTextCodec::codecForName(("IBM" + codePage.substr(3)).c_str());
}

namespace
{
// The variables read by the drawing itself (the version, the units and the
// like above), those naming records or choosing the current layout, which
// are not taken from the file.
bool isTakenFromTheFile(const std::string_view& name)
{
  static const char* const passed[] = {"ACADVER", "ACADMAINTVER", "DWGCODEPAGE", "HANDSEED", "INSUNITS",
                                       "MEASUREMENT", "LTSCALE", "TEXTSIZE", "EXTMIN", "EXTMAX", "TILEMODE",
                                       "CLAYER", "CELTYPE", "CMATERIAL", "TEXTSTYLE", "DIMSTYLE", "DIMTXSTY",
                                       "DIMBLK", "DIMBLK1", "DIMBLK2", "DIMLDRBLK", "DIMLTYPE", "DIMLTEX1",
                                       "DIMLTEX2", "CETRANSPARENCY", "CPLOTSTYLE"};
  for (const char* p : passed)
    if (name == p)
      return false;
  return true;
}
} // namespace

// A header variable of the drawing's own (its header and dimension
// variables) as the file gives it, to be set once the file is read.
void DxfReader::headerValue(OdUInt32 line, std::string_view name, const Tag* v, const Tag* end)
{
  if (!isTakenFromTheFile(name) || m_headerValues.size() >= 4096)
    return;
  const OdString key(std::string(name).c_str());
  try
  {
    m_pDb->getSysVar(key);
  }
  catch (const OdError&)
  {
    return;  // a variable the drawing does not have
  }
  OdResBufPtr value;
  const int code = v->code();
  if (code == 10)
  {
    const Tag* next = v + 1;
    while (next < end && next->code() != 9)
      ++next;
    OdGePoint3d p;
    if (!pointAt(v, next, p))
      return;
    value = OdResBuf::newRb(OdResBuf::kRt3dPoint, p);
  }
  else if (code == 40 || code == 50)
    value = OdResBuf::newRb(OdResBuf::kRtDouble, real(*v));
  else if (code == 70 || code == 62 || code == 280 || code == 290 || code == 370 || code == 380)
    value = OdResBuf::newRb(OdResBuf::kRtInt16, static_cast<OdInt16>(integer(*v)));
  else if (code == 1)
    value = OdResBuf::newRb(OdResBuf::kRtString, OdString(std::string(trimmed(v->value())).c_str()));
  else
    return;
  m_headerValues.push_back(HeaderValue{line, key, value});
}

void DxfReader::applyHeader()
{
  for (const HeaderValue& h : m_headerValues)
    try
    {
      m_pDb->setSysVar(h.name, h.value.get());
    }
    catch (const OdError& e)
    {
      // The drawing keeps its own value of it.
      repaired(h.line, "header variables left out", h.name + L": " + faultOf(e));
    }
  if (m_insUnits >= OdDb::kUnitsUndefined && m_insUnits <= OdDb::kUnitsMax)
    m_pDb->setINSUNITS(static_cast<OdDb::UnitsValue>(m_insUnits));
  if (m_ltScale > 0.0)
    m_pDb->setLTSCALE(m_ltScale);
  if (m_textSize > 0.0)
    m_pDb->setTEXTSIZE(m_textSize);
  if (m_measurement == 0 || m_measurement == 1)
    m_pDb->setMEASUREMENT(static_cast<OdDb::MeasurementValue>(m_measurement));
}
// ---- THUMBNAILIMAGE ----
// The file's preview: a BMP without its file head (the DIB, its info head
// first), given as its byte count (90) and in hex (310). It becomes the
// drawing's preview with the file head made; one that does not hold
// together is left out and told.
void DxfReader::thumbnail(const Section& s)
{
  if (s.records.empty() || s.records.front().begin == s.records.front().end)
    return;
  const Record& r = s.records.front();
  const OdUInt32 line = r.begin->line();
  try
  {
    OdInt64 count = -1;
    std::vector<OdUInt8> dib;
    for (const Tag* t = r.begin; t < r.end; ++t)
      if (t->code() == 90)
        count = integer(*t);
      else if (t->code() == 310)
      {
        const OdResBufPtr chunk = typedValue(*t, false);
        const OdBinaryData& data = chunk->getBinaryChunk();
        if (dib.size() + data.size() > static_cast<size_t>(kOdDbMaxPreviewBytes))
          fail(t->line(), L"a preview larger than 32 MiB");
        dib.insert(dib.end(), data.begin(), data.end());
      }
    if (count != static_cast<OdInt64>(dib.size()))
      fail(line, OdString().format(L"a preview of %llu bytes that says it has %lld", (unsigned long long)dib.size(),
                                   (long long)count));
    auto u32 = [&dib](size_t at) {
      return OdUInt32(dib[at]) | OdUInt32(dib[at + 1]) << 8 | OdUInt32(dib[at + 2]) << 16 | OdUInt32(dib[at + 3]) << 24;
    };
    auto u16 = [&dib](size_t at) { return OdUInt32(dib[at]) | OdUInt32(dib[at + 1]) << 8; };
    // The info head: its size, width, height, planes, bits a pixel, ..., colours used.
    const OdUInt32 head = dib.size() >= 40 ? u32(0) : 0;
    const OdUInt32 bits = head ? u16(14) : 0;
    if (head < 40 || head > dib.size() || u16(12) != 1 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
      fail(line, L"a preview that is no BMP picture");
    const OdUInt32 used = u32(32);
    const OdUInt64 colours = bits <= 8 ? (used ? used : (1u << bits)) : used;
    const OdUInt64 pixelsAt = 14 + OdUInt64(head) + 4 * colours;
    if (pixelsAt > 14 + OdUInt64(dib.size()))
      fail(line, L"a preview whose colour table is cut off");
    const OdUInt64 size = 14 + OdUInt64(dib.size());
    const OdUInt8 fileHead[14] = {'B', 'M', OdUInt8(size), OdUInt8(size >> 8), OdUInt8(size >> 16), OdUInt8(size >> 24),
                                  0, 0, 0, 0, OdUInt8(pixelsAt), OdUInt8(pixelsAt >> 8), OdUInt8(pixelsAt >> 16),
                                  OdUInt8(pixelsAt >> 24)};
    OdBinaryData& preview = m_pImpl->m_thumbnail;
    preview.resize(static_cast<OdUInt32>(size));
    std::memcpy(preview.asArrayPtr(), fileHead, 14);
    std::memcpy(preview.asArrayPtr() + 14, dib.data(), dib.size());
  }
  catch (const OdError& e)
  {
    repaired(line, "previews left out", faultOf(e));
  }
}
} // namespace OdDbDxfReading
