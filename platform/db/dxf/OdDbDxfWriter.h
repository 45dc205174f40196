#ifndef OD_DB_DXF_WRITER_H
#define OD_DB_DXF_WRITER_H

// What the DXF writer (OdDbDxfWrite.cpp) writes with: the ASCII filer that
// makes each item a group code line and a value line, and the proxy entity
// graphics of what an entity draws.
#include "OdDbDxfFile.h"

#include "OdDbDxfFiledFields.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDrawingFormat.h"
#include "OdDbEntity.h"
#include "OdDbObjectImpl.h"
#include "OdDbObjectIterator.h"
#include "OdDbProxyObject.h"
#include "OdDbSymbolTable.h"
#include "OdGiFaceListScan.h"
#include "OdGiRecorder.h"
#include "OdGiTessellation.h"
#include "OdLargeAlloc.h"
#include "OdLargePrefault.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"
#include "entities/OdDb2dPolyline.h"
#include "entities/OdDbBlockReference.h"
#include "entities/OdDbDimension.h"
#include "entities/OdDbPolyFaceMesh.h"

#include <QTextCodec>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace OdDbDxfWriting
{
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Text as it is written: blocks of room one after another, each twice the
// one before up to 64 MB, so that a full one is never copied; the large ones
// are faulted in on a helper thread ahead of the writer.
class TextOut
{
public:
  TextOut() = default;
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;
  ~TextOut()
  {
    m_prefault.end();
    for (const Block& b : m_blocks)
      odrxFreeLarge(b.p, b.room);
  }

  void push_back(char c)
  {
    if (m_at == m_end)
      next(1);
    *m_at++ = c;
  }
  void append(const char* p, size_t n)
  {
    if (n > static_cast<size_t>(m_end - m_at))
    {
      const size_t first = static_cast<size_t>(m_end - m_at);
      if (first)
        std::memcpy(m_at, p, first);
      m_at += first;
      p += first;
      n -= first;
      next(n);
    }
    if (n)
      std::memcpy(m_at, p, n);
    m_at += n;
  }
  // Room for n bytes at the end, written up to what advance is given.
  char* room(size_t n)
  {
    if (n > static_cast<size_t>(m_end - m_at))
      next(n);
    return m_at;
  }
  void advance(char* end) { m_at = end; }
  void append(const char* s) { append(s, std::strlen(s)); }
  void append(const std::string& s) { append(s.data(), s.size()); }

  // Each piece of the text in order.
  template <class Put>
  void forEachPiece(Put&& put) const
  {
    for (size_t i = 0; i < m_blocks.size(); ++i)
    {
      const Block& b = m_blocks[i];
      const size_t used = i + 1 == m_blocks.size() ? static_cast<size_t>(m_at - b.p) : b.used;
      if (used)
        put(b.p, used);
    }
  }

private:
  static constexpr size_t kFirst = size_t(64) << 10;
  static constexpr size_t kLargest = size_t(64) << 20;

  // A new block with room for at least n bytes.
  void next(size_t n)
  {
    if (!m_blocks.empty())
      m_blocks.back().used = static_cast<size_t>(m_at - m_blocks.back().p);
    const size_t room = std::max(n, m_blocks.empty() ? kFirst : std::min(kLargest, 2 * m_blocks.back().room));
    m_blocks.reserve(m_blocks.size() + 1);
    char* p = static_cast<char*>(odrxAllocLarge(room));
    m_blocks.push_back(Block{p, room, 0});
    m_at = p;
    m_end = p + room;
    m_prefault.add(p, room);
    m_prefault.start();
  }

  struct Block
  {
    char* p;
    size_t room;
    size_t used;
  };
  std::vector<Block> m_blocks;
  char* m_at = nullptr;
  char* m_end = nullptr;
  OdLargePrefault m_prefault;
};

// The ASCII DXF filer: each item becomes a group code line and a value line.
class TextFiler : public OdDbDxfFiler
{
public:

  void setUp(OdDbDatabase* pDb, bool ac1015, TextOut* pOut)
  {
    m_pDb = pDb;
    m_ac1015 = ac1015;
    m_pOut = pOut;
    // The older version's texts in the code page of the file the drawing
    // came from, where it has the character.
    const OdCodePageId codePage = pDb->impl()->m_dxfCodePage;
    m_pCodec = ac1015 && codePage != CP_UNDEFINED ? QTextCodec::codecForName(odCodePageName(codePage)) : nullptr;
  }
  void setOut(TextOut* pOut) { m_pOut = pOut; }
  TextOut& out() { return *m_pOut; }
  bool ac1015() const { return m_ac1015; }
  // The next "AcDbEntity" marker is followed by 67 1 (a paper-space entity).
  void setPaperSpace(bool paper) { m_paperSpace = paper; }
  // The next group 2 names this block (a dimension's block made for the file).
  void setNextBlockName(const OdString& name) { m_nextBlockName = name; }

  OdDb::FilerType filerType() const override { return OdDb::kFileFiler; }
  // Optional items at their defaults stay out, as readers expect.
  bool includesDefaultValues() const override { return false; }
  OdDbDatabase* database() const override { return m_pDb; }
  OdDb::DwgVersion dwgVersion(OdDb::MaintReleaseVer* pMaint = nullptr) const override
  {
    if (pMaint)
      *pMaint = OdDb::kMReleaseCurrent;
    return m_ac1015 ? OdDb::kDHL_1015 : OdDb::kDHL_1027;
  }

  // ---- lines ----
  // A group code line at p (room for kCodeRoom), padded as the format
  // shows them; returns its end.
  static constexpr size_t kCodeRoom = 16;
  static char* codeAt(char* p, int groupCode)
  {
    if (groupCode >= 0 && groupCode < 10)
    {
      *p++ = ' ';
      *p++ = ' ';
    }
    else if (groupCode >= 10 && groupCode < 100)
      *p++ = ' ';
    p = std::to_chars(p, p + kCodeRoom - 3, groupCode).ptr;
    *p++ = '\n';
    return p;
  }
  void code(int groupCode) { m_pOut->advance(codeAt(m_pOut->room(kCodeRoom), groupCode)); }
  void line(const char* p, size_t n)
  {
    m_pOut->append(p, n);
    m_pOut->push_back('\n');
  }
  // A section's head (SECTION and its name) and its end.
  void beginSection(const char* name)
  {
    code(0);
    line("SECTION", 7);
    code(2);
    line(name, std::strlen(name));
  }
  void endSection()
  {
    code(0);
    line("ENDSEC", 6);
  }
  // An item as a file spelled it, on one line: control characters (a binary
  // file's strings may hold line breaks) in caret form in text, left out of
  // other values.
  void spelled(int groupCode, const std::string& value)
  {
    code(groupCode);
    const bool plain = std::none_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    const bool ascii = std::none_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (plain && (ascii || !m_ac1015))
    {
      line(value.data(), value.size());
      return;
    }
    if (!ascii && m_ac1015)
    {
      // Kept text is UTF-8: the older version's in its code page.
      const OdString s = OdString(value.c_str(), static_cast<int>(value.size()), CP_UTF_8);
      for (int i = 0; i < s.getLength(); ++i)
      {
        const OdUInt32 c = static_cast<OdUInt32>(s.c_str()[i]);
        if (c >= 0x20 && c < 0x80)
          m_pOut->push_back(static_cast<char>(c));
        else if (c >= 0x80)
          nonAscii(c);
        else if (isTextCode(groupCode))
        {
          m_pOut->push_back('^');
          m_pOut->push_back(static_cast<char>(c + 0x40));
        }
      }
      m_pOut->push_back('\n');
      return;
    }
    const bool isText = isTextCode(groupCode);
    for (char c : value)
    {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u >= 0x20)
        m_pOut->push_back(c);
      else if (isText)
      {
        m_pOut->push_back('^');
        m_pOut->push_back(static_cast<char>(u + 0x40));
      }
    }
    m_pOut->push_back('\n');
  }
  void integer(int groupCode, OdInt64 v)
  {
    char* p = codeAt(m_pOut->room(kCodeRoom + 24), groupCode);
    p = std::to_chars(p, p + 23, v).ptr;
    *p++ = '\n';
    m_pOut->advance(p);
  }
  void real(int groupCode, double v, int digits = 0)
  {
    if (!std::isfinite(v))
      v = 0.0;
    char* const start = codeAt(m_pOut->room(kCodeRoom + 40), groupCode);
    char* p;
    // A small whole number as its digits, which both forms give it (fixed
    // is the shorter below 100000); -0 keeps its sign through to_chars.
    if (v > -100000.0 && v < 100000.0 && v == static_cast<double>(static_cast<int>(v)) && (v != 0.0 || !std::signbit(v)))
      p = std::to_chars(start, start + 38, static_cast<int>(v)).ptr;
    else
      p = digits ? std::to_chars(start, start + 38, v, std::chars_format::general, digits).ptr
                 : std::to_chars(start, start + 38, v).ptr;
    // Always a decimal point: some readers take "1" for an integer.
    bool point = false;
    for (const char* q = start; q < p && !point; ++q)
      point = *q == '.' || *q == 'e';
    if (!point)
    {
      *p++ = '.';
      *p++ = '0';
    }
    *p++ = '\n';
    m_pOut->advance(p);
  }
  void hex(int groupCode, OdUInt64 v)
  {
    char* const start = codeAt(m_pOut->room(kCodeRoom + 24), groupCode);
    char* p = std::to_chars(start, start + 23, v, 16).ptr;
    for (char* q = start; q < p; ++q)
      if (*q >= 'a' && *q <= 'f')
        *q = static_cast<char>(*q - 'a' + 'A');
    *p++ = '\n';
    m_pOut->advance(p);
  }
  // Text: UTF-8 from AC1021 on, \U+XXXX for what is not ASCII before;
  // control characters in caret form ("^J"), a caret that would read as one
  // as "^ " (a caret and a space as they are, unless a space or a code
  // letter follows them).
  static bool caretReadsOtherwise(const OdChar* s, int i, int n)
  {
    // What follows as a code letter (a control character is written with a caret first).
    auto code = [](OdChar c) { return (c > 0x40 && c < 0x60) || c < 0x20; };
    return s[i] == '^' && i + 1 < n && (code(s[i + 1]) || (s[i + 1] == ' ' && i + 2 < n && (s[i + 2] == ' ' || code(s[i + 2]))));
  }
  void text(int groupCode, const OdString& value)
  {
    code(groupCode);
    const OdChar* s = value.c_str();
    const int n = value.getLength();
    bool plain = true;
    for (int i = 0; i < n && plain; ++i)
      plain = s[i] >= 0x20 && s[i] < 0x7F && !caretReadsOtherwise(s, i, n);
    if (plain)
    {
      char* p = m_pOut->room(static_cast<size_t>(n) + 1);
      for (int i = 0; i < n; ++i)
        *p++ = static_cast<char>(s[i]);
      *p++ = '\n';
      m_pOut->advance(p);
      return;
    }
    for (int i = 0; i < n; ++i)
    {
      const OdUInt32 c = static_cast<OdUInt32>(s[i]);
      if (c < 0x20)
      {
        m_pOut->push_back('^');
        m_pOut->push_back(static_cast<char>(c + 0x40));
      }
      else if (caretReadsOtherwise(s, i, n))
        m_pOut->append("^ ");
      else if (c < 0x80)
        m_pOut->push_back(static_cast<char>(c));
      else if (m_ac1015)
        nonAscii(c);
      else
      {
        const std::string u = OdString(s + i, 1).toUtf8();
        m_pOut->append(u);
      }
    }
    m_pOut->push_back('\n');
  }
  static bool isTextCode(int groupCode)
  {
    const OdDxfCode::Type type = OdDxfCode::_getType(groupCode);
    return type == OdDxfCode::Name || type == OdDxfCode::String || type == OdDxfCode::LayerName ||
           type == OdDxfCode::Unknown;
  }
  // A character past ASCII in an older version's file: in the code page
  // where it has the character, else as \U+XXXX.
  void nonAscii(OdUInt32 c)
  {
    if (m_pCodec && c <= 0xFFFF && m_pCodec->canEncode(QChar(static_cast<char16_t>(c))))
      m_pOut->append(m_pCodec->fromUnicode(QString(QChar(static_cast<char16_t>(c)))).toStdString());
    else
    {
      char buf[16];
      std::snprintf(buf, sizeof(buf), "\\U+%04X", c > 0xFFFF ? 0xFFFDu : c);
      m_pOut->append(buf);
    }
  }

  // ---- the filer's writes ----
  void wrItem(const OdResBuf* pItem) override
  {
    if (!pItem)
      return;
    const int gc = pItem->restype();
    switch (pItem->dataKind())
    {
    case OdResBuf::kStringValue:
      text(gc, pItem->getString());
      break;
    case OdResBuf::kBoolValue:
    case OdResBuf::kInt8Value:
    case OdResBuf::kInt16Value:
    case OdResBuf::kInt32Value:
    case OdResBuf::kInt64Value:
      if (OdDxfCode::_getType(gc) == OdDxfCode::Handle)
        hex(gc, static_cast<OdUInt64>(pItem->getInt64()));
      else
        integer(gc, pItem->getInt64());
      break;
    case OdResBuf::kDoubleValue:
      real(gc, pItem->getDouble());
      break;
    case OdResBuf::kPointValue:
    {
      const OdGePoint3d& p = pItem->getPoint3d();
      point(gc, p.x, p.y, &p.z);
      break;
    }
    case OdResBuf::kBinaryValue:
      binary(gc, pItem->getBinaryChunk().getPtr(), pItem->getBinaryChunk().size());
      break;
    case OdResBuf::kObjectIdValue:
      hex(gc, pItem->getHandle().value());
      break;
    case OdResBuf::kNoValue:
      if (OdDxfCode::_getType(gc) == OdDxfCode::Handle || OdDxfCode::isObjectId(OdDxfCode::_getType(gc)))
        hex(gc, pItem->getHandle().value());
      else
        text(gc, OdString());
      break;
    }
  }
  void point(int gc, double x, double y, const double* z)
  {
    real(gc, x);
    real(gc + 10, y);
    if (z)
      real(gc + 20, *z);
  }
  void binary(int gc, const OdUInt8* p, size_t n)
  {
    static const char digits[] = "0123456789ABCDEF";
    // At most 127 bytes a line.
    do
    {
      const size_t take = n < 127 ? n : 127;
      code(gc);
      for (size_t i = 0; i < take; ++i)
      {
        m_pOut->push_back(digits[p[i] >> 4]);
        m_pOut->push_back(digits[p[i] & 15]);
      }
      m_pOut->push_back('\n');
      p += take;
      n -= take;
    } while (n);
  }

  // Proxy graphics of the next entity: written at the end of its AcDbEntity
  // section (before the next subclass marker, or at the end of the object).
  void setGraphics(std::vector<OdUInt8>* pGraphics)
  {
    m_pGraphics = pGraphics && !pGraphics->empty() ? pGraphics : nullptr;
    m_inEntitySection = false;
  }
  void flushGraphics()
  {
    if (!m_pGraphics)
      return;
    integer(92, static_cast<OdInt64>(m_pGraphics->size()));
    binary(310, m_pGraphics->data(), m_pGraphics->size());
    m_pGraphics = nullptr;
    m_inEntitySection = false;
  }

  void wrName(int gc, const OdString& value) override { text(gc, value); }
  void wrString(int gc, const OdString& value) override
  {
    if (gc == 2 && !m_nextBlockName.isEmpty())
    {
      text(gc, m_nextBlockName);
      m_nextBlockName = OdString();
      return;
    }
    if (gc == 100 && m_inEntitySection)
      flushGraphics();
    text(gc, value);
    if (gc == 100 && value == L"AcDbEntity")
    {
      m_inEntitySection = m_pGraphics != nullptr;
      if (m_paperSpace)
      {
        m_paperSpace = false;
        integer(67, 1);
      }
    }
  }
  void wrBool(int gc, bool value) override { integer(gc, value ? 1 : 0); }
  void wrInt8(int gc, OdInt8 value) override { integer(gc, value); }
  void wrUInt8(int gc, OdUInt8 value) override { integer(gc, value); }
  void wrInt16(int gc, OdInt16 value) override { integer(gc, value); }
  void wrUInt16(int gc, OdUInt16 value) override { integer(gc, value); }
  void wrInt32(int gc, OdInt32 value) override { integer(gc, value); }
  void wrUInt32(int gc, OdUInt32 value) override { integer(gc, value); }
  void wrInt64(int gc, OdInt64 value) override { integer(gc, value); }
  void wrUInt64(int gc, OdUInt64 value) override { integer(gc, static_cast<OdInt64>(value)); }
  void wrHandle(int gc, OdDbHandle value) override { hex(gc, value.value()); }
  void wrObjectId(int gc, OdDbObjectId value) override { hex(gc, value.isNull() ? 0 : value.getHandle().value()); }
  // Degrees to 15 digits where they read back as the same angle (a right
  // angle comes back as 90, not 90.00000000000001), else to every digit
  // they need (17 at most), as coordinates are.
  void wrAngle(int gc, double value, int) override
  {
    const double degrees = value * kRadToDeg;
    char text[40];
    const auto r = std::to_chars(text, text + sizeof text, degrees, std::chars_format::general, 15);
    double back = 0.0;
    std::from_chars(text, r.ptr, back);
    real(gc, degrees, back * (3.14159265358979323846 / 180.0) == value ? 15 : 0);
  }
  void wrDouble(int gc, double value, int) override { real(gc, value); }
  void wrPoint2d(int gc, const OdGePoint2d& v, int) override { point(gc, v.x, v.y, nullptr); }
  void wrPoint3d(int gc, const OdGePoint3d& v, int) override { point(gc, v.x, v.y, &v.z); }
  void wrVector2d(int gc, const OdGeVector2d& v, int) override { point(gc, v.x, v.y, nullptr); }
  void wrVector3d(int gc, const OdGeVector3d& v, int) override { point(gc, v.x, v.y, &v.z); }
  void wrScale3d(int gc, const OdGeScale3d& v, int) override { point(gc, v.sx, v.sy, &v.sz); }
  void wrBinaryChunk(int gc, const OdBinaryData& value) override { binary(gc, value.getPtr(), value.size()); }
  void wrBinaryChunk(int gc, const OdUInt8* p, OdUInt32 n) override { binary(gc, p, n); }

private:
  OdDbDatabase* m_pDb = nullptr;
  bool m_ac1015 = false;
  QTextCodec* m_pCodec = nullptr;
  bool m_paperSpace = false;
  std::vector<OdUInt8>* m_pGraphics = nullptr;
  bool m_inEntitySection = false;
  TextOut* m_pOut = nullptr;
  OdString m_nextBlockName;
};

// What an entity draws, as the proxy entity graphics of DXF: the byte count
// and command count, then commands of [size, type, data], all little-endian.
// Curves go as polylines of their points, filled outlines as polygons,
// shells and meshes as they are; texts and images are left out.
class ProxyGraphics
{
public:
  void make(const OdDbEntity* pEnt, std::vector<OdUInt8>& out)
  {
    out.clear();
    const OdGiRecordedGeometry rec = odgiRecordDrawable(pEnt, nullptr);
    if (rec.isEmpty())
      return;
    m_out = &out;
    u32(0);
    u32(0);
    OdUInt32 commands = 0;
    OdInt32 color = -1;
    for (const OdGiRecord r : rec.records())
    {
      if (r.deviceCoords)
        continue;
      const OdGiTraitsData& traits = rec.traitsOf(r);
      const OdInt32 index = traits.colorIndex();
      if (index != color)
      {
        color = index;
        begin(14);
        u32(static_cast<OdUInt32>(index));
        end();
        ++commands;
      }
      switch (r.kind)
      {
      case OdGiRecord::kPolyline:
      case OdGiRecord::kCircle:
      case OdGiRecord::kCircularArc:
      case OdGiRecord::kEllipArc:
      case OdGiRecord::kNurbs:
      case OdGiRecord::kPolygon:
      {
        const OdUInt32 n = r.points.size();
        if (n < 2)
          continue;
        begin(r.kind == OdGiRecord::kPolygon ? 7 : 6);
        u32(n);
        for (OdUInt32 i = 0; i < n; ++i)
          point(r.points[i]);
        end();
        ++commands;
        break;
      }
      case OdGiRecord::kShell:
      {
        const OdGiRecordedMesh& m = *r.mesh;
        begin(9);
        u32(m.vertices.size());
        for (const OdGePoint3d& p : m.vertices)
          point(p);
        u32(m.faceList.size());
        for (OdInt32 v : m.faceList)
          u32(static_cast<OdUInt32>(v));
        u32(0);  // no edge, face or vertex data
        u32(0);
        u32(0);
        end();
        ++commands;
        break;
      }
      case OdGiRecord::kMesh:
      {
        const OdGiRecordedMesh& m = *r.mesh;
        begin(8);
        u32(static_cast<OdUInt32>(m.rows));
        u32(static_cast<OdUInt32>(m.columns));
        for (const OdGePoint3d& p : m.vertices)
          point(p);
        u32(0);
        u32(0);
        u32(0);
        end();
        ++commands;
        break;
      }
      default:
        break;
      }
    }
    if (!commands)
    {
      out.clear();
      return;
    }
    patch(0, static_cast<OdUInt32>(out.size()));
    patch(4, commands);
  }

private:
  void u32(OdUInt32 v)
  {
    OdUInt8 b[4] = {OdUInt8(v), OdUInt8(v >> 8), OdUInt8(v >> 16), OdUInt8(v >> 24)};
    m_out->insert(m_out->end(), b, b + 4);
  }
  void real(double v)
  {
    OdUInt64 bits;
    std::memcpy(&bits, &v, 8);
    u32(OdUInt32(bits));
    u32(OdUInt32(bits >> 32));
  }
  void point(const OdGePoint3d& p)
  {
    real(p.x);
    real(p.y);
    real(p.z);
  }
  void patch(size_t at, OdUInt32 v)
  {
    for (int i = 0; i < 4; ++i)
      (*m_out)[at + i] = OdUInt8(v >> (8 * i));
  }
  void begin(OdUInt32 type)
  {
    m_commandAt = m_out->size();
    u32(0);
    u32(type);
  }
  void end() { patch(m_commandAt, static_cast<OdUInt32>(m_out->size() - m_commandAt)); }

  std::vector<OdUInt8>* m_out = nullptr;
  size_t m_commandAt = 0;
};

} // namespace OdDbDxfWriting

#endif
