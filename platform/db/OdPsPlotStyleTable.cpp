#include "OdPsPlotStyleTable.h"

#include "OdError.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>
#include <zlib.h>

namespace
{
const char kMagic[8] = {'K', 'P', 'S', 'T', '\r', '\n', '\x1a', '\n'};
const char kEnd[4] = {'K', 'E', 'N', 'D'};
const OdUInt32 kVersion = 1;
const OdUInt32 kMinStyleBytes = 4 + 4 + 4 + 4 + 4 + 1 + 4 + 4 + 4 + 4;
const OdUInt32 kMaxTextBytes = 4096;
const qint64 kMaxFileBytes = 16 * 1024 * 1024;

void putU32(QByteArray& out, OdUInt32 v)
{
  char b[4];
  std::memcpy(b, &v, 4);
  out.append(b, 4);
}

void putText(QByteArray& out, const OdString& text)
{
  const QByteArray utf8 = text.toQString().toUtf8();
  putU32(out, OdUInt32(utf8.size()));
  out.append(utf8);
}

class Reader
{
public:
  Reader(const QByteArray& bytes, qint64 end) : m_bytes(bytes), m_end(end) {}
  bool u32(OdUInt32& v) { return take(&v, 4); }
  bool i32(OdInt32& v) { return take(&v, 4); }
  bool u8(OdUInt8& v) { return take(&v, 1); }
  bool text(OdString& s)
  {
    OdUInt32 n = 0;
    if (!u32(n) || n > kMaxTextBytes || m_pos + n > m_end)
      return false;
    s = OdString::fromQString(QString::fromUtf8(m_bytes.constData() + m_pos, int(n)));
    m_pos += n;
    return true;
  }
  qint64 left() const { return m_end - m_pos; }
  qint64 pos() const { return m_pos; }

private:
  bool take(void* out, qint64 n)
  {
    if (m_pos + n > m_end)
      return false;
    std::memcpy(out, m_bytes.constData() + m_pos, size_t(n));
    m_pos += n;
    return true;
  }
  const QByteArray& m_bytes;
  qint64 m_end;
  qint64 m_pos = 0;
};
} // namespace

bool OdPsPlotStyleData::operator==(const OdPsPlotStyleData& o) const
{
  return color == o.color && screening == o.screening && linetype == o.linetype &&
         adaptiveLinetype == o.adaptiveLinetype && lineweight == o.lineweight && endStyle == o.endStyle &&
         joinStyle == o.joinStyle && fillStyle == o.fillStyle;
}

OdPsPlotStyleTablePtr OdPsPlotStyleTable::createObject()
{
  return OdPsPlotStyleTablePtr(new OdRxObjectImpl<OdPsPlotStyleTable>(), kOdRxObjAttach);
}

OdStringArray OdPsPlotStyleTable::styleNames() const
{
  OdStringArray names;
  for (const OdPsPlotStyle& style : m_styles)
    names.append(style.name);
  return names;
}

OdPsPlotStyle& OdPsPlotStyleTable::addNewPlotStyle(const OdString& name)
{
  OdPsPlotStyle style;
  style.name = name;
  m_styles.push_back(style);
  return m_styles.back();
}

void OdPsPlotStyleTable::delPlotStyle(unsigned index)
{
  if (index < m_styles.size())
    m_styles.erase(m_styles.begin() + index);
}

OdPsPlotStyleTablePtr OdPsPlotStyleTable::cloneTable() const
{
  OdPsPlotStyleTablePtr pClone = createObject();
  pClone->copyFrom(this);
  return pClone;
}

void OdPsPlotStyleTable::copyFrom(const OdPsPlotStyleTable* pSource)
{
  if (!pSource || pSource == this)
    return;
  m_colorDependent = pSource->m_colorDependent;
  m_styles = pSource->m_styles;
}

QByteArray OdPsPlotStyleTable::toBytes() const
{
  QByteArray out(kMagic, 8);
  putU32(out, kVersion);
  putU32(out, m_colorDependent ? 1u : 0u);
  putU32(out, OdUInt32(m_styles.size()));
  for (const OdPsPlotStyle& s : m_styles)
  {
    putText(out, s.name);
    putText(out, s.description);
    putU32(out, s.data.color);
    putU32(out, OdUInt32(s.data.screening));
    putU32(out, OdUInt32(s.data.linetype));
    out.append(char(s.data.adaptiveLinetype ? 1 : 0));
    putU32(out, OdUInt32(s.data.lineweight));
    putU32(out, OdUInt32(s.data.endStyle));
    putU32(out, OdUInt32(s.data.joinStyle));
    putU32(out, OdUInt32(s.data.fillStyle));
  }
  putU32(out, OdUInt32(crc32(0, reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size()))));
  out.append(kEnd, 4);
  return out;
}

OdResult OdPsPlotStyleTable::fromBytes(const QByteArray& bytes, OdString* pReason)
{
  auto fail = [&](const wchar_t* reason) {
    if (pReason)
      *pReason = reason;
    return eInvalidInput;
  };
  if (bytes.size() < 8 + 12 + 8 || std::memcmp(bytes.constData(), kMagic, 8) != 0)
    return fail(L"not a plot style table of this program");
  if (std::memcmp(bytes.constData() + bytes.size() - 4, kEnd, 4) != 0)
    return fail(L"the table is cut off");
  OdUInt32 storedCrc = 0;
  std::memcpy(&storedCrc, bytes.constData() + bytes.size() - 8, 4);
  const qint64 body = bytes.size() - 8;
  if (OdUInt32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(body))) != storedCrc)
    return fail(L"checksum mismatch: the table is damaged");
  Reader r(bytes, body);
  OdUInt32 skip = 0, version = 0, flags = 0, count = 0;
  for (int i = 0; i < 2; ++i)
    r.u32(skip);  // the magic
  if (!r.u32(version) || version == 0 || version > kVersion)
    return fail(L"the table has a format version this program does not read");
  if (!r.u32(flags) || (flags & ~1u) || !r.u32(count) || qint64(count) > r.left() / kMinStyleBytes)
    return fail(L"the table's header is damaged");
  std::vector<OdPsPlotStyle> styles(count);
  for (OdPsPlotStyle& s : styles)
  {
    OdUInt8 adaptive = 0;
    OdUInt32 color = 0;
    if (!r.text(s.name) || !r.text(s.description) || !r.u32(color) || !r.i32(s.data.screening) ||
        !r.i32(s.data.linetype) || !r.u8(adaptive) || !r.i32(s.data.lineweight) || !r.i32(s.data.endStyle) ||
        !r.i32(s.data.joinStyle) || !r.i32(s.data.fillStyle))
      return fail(L"a style of the table is damaged");
    s.data.color = color;
    s.data.adaptiveLinetype = adaptive != 0;
    if (adaptive > 1 || s.data.screening < 0 || s.data.screening > 100 || s.data.lineweight < 0 ||
        s.data.endStyle < 0 || s.data.endStyle > 4 || s.data.joinStyle < 0 || s.data.joinStyle > 5 ||
        s.data.fillStyle < 64 || s.data.fillStyle > 73 || s.data.linetype < 0 || s.data.linetype > 31)
      return fail(L"a style of the table holds a value out of range");
  }
  if (r.left() != 0)
    return fail(L"the table has bytes after its styles");
  m_colorDependent = (flags & 1u) != 0;
  m_styles.swap(styles);
  return eOk;
}

OdPsPlotStyleTablePtr OdPsPlotStyleServices::createPlotStyleTable(bool colorDependent)
{
  OdPsPlotStyleTablePtr pTable = OdPsPlotStyleTable::createObject();
  pTable->setColorDependent(colorDependent);
  if (colorDependent)
    for (int i = 1; i <= 255; ++i)
      pTable->addNewPlotStyle(OdString().format(L"Color_%d", i));
  else
    pTable->addNewPlotStyle(OD_T("Normal"));
  return pTable;
}

OdPsPlotStyleTablePtr OdPsPlotStyleServices::loadPlotStyleTable(const OdString& fileName)
{
  QFile file(fileName.toQString());
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
    throw OdError(eCantOpenFile, fileName);
  const QByteArray bytes = file.readAll();
  OdPsPlotStyleTablePtr pTable = OdPsPlotStyleTable::createObject();
  OdString reason;
  if (pTable->fromBytes(bytes, &reason) != eOk)
    throw OdError(eInvalidInput, fileName + L": " + reason);
  return pTable;
}

void OdPsPlotStyleServices::savePlotStyleTable(const OdString& fileName, const OdPsPlotStyleTable* pTable)
{
  if (!pTable)
    throw OdError(eNullObjectPointer);
  QSaveFile file(fileName.toQString());
  const QByteArray bytes = pTable->toBytes();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw OdError(eFileWriteError, fileName);
}
