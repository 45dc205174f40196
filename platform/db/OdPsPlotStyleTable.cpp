#include "OdPsPlotStyleTable.h"

#include "OdError.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace
{
const char kMagic[8] = {'K', 'P', 'S', 'T', '\r', '\n', '\x1a', '\n'};
const char kEnd[4] = {'K', 'E', 'N', 'D'};
const OdUInt32 kVersion = 2;
// The least bytes of a style of each version: its two texts' lengths and its fields.
const OdUInt32 kMinStyleBytes[3] = {0, 4 + 4 + 4 + 4 + 4 + 1 + 4 + 4 + 4 + 4, 4 + 4 + 4 + 2 + 1 + 7 * 2 + 8 + 8};
const OdUInt32 kMaxTextBytes = 4096;
const qint64 kMaxFileBytes = 16 * 1024 * 1024;

template <typename T> void put(QByteArray& out, T v)
{
  char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  out.append(b, int(sizeof(T)));
}

void putText(QByteArray& out, const OdString& text)
{
  const QByteArray utf8 = text.toQString().toUtf8();
  put(out, OdUInt32(utf8.size()));
  out.append(utf8);
}

class Reader
{
public:
  Reader(const QByteArray& bytes, qint64 end) : m_bytes(bytes), m_end(end) {}
  template <typename T> bool get(T& v) { return take(&v, qint64(sizeof(T))); }
  bool text(OdString& s)
  {
    OdUInt32 n = 0;
    if (!get(n) || n > kMaxTextBytes || m_pos + n > m_end)
      return false;
    s = OdString::fromQString(QString::fromUtf8(m_bytes.constData() + m_pos, int(n)));
    m_pos += n;
    return true;
  }
  qint64 left() const { return m_end - m_pos; }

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

bool inRange(OdInt32 v, OdInt32 low, OdInt32 high) { return v >= low && v <= high; }

// A style's fields in the landed form; false when damaged or out of range.
bool readStyleV1(Reader& r, OdPsPlotStyleData& d)
{
  OdUInt32 color = 0;
  OdUInt8 adaptive = 0;
  OdInt32 screening = 0, linetype = 0, lineweight = 0, endStyle = 0, joinStyle = 0, fillStyle = 0;
  if (!r.get(color) || !r.get(screening) || !r.get(linetype) || !r.get(adaptive) || !r.get(lineweight) ||
      !r.get(endStyle) || !r.get(joinStyle) || !r.get(fillStyle))
    return false;
  if (adaptive > 1 || !inRange(screening, 0, 100) || lineweight < 0 || lineweight > 10000 ||
      !inRange(endStyle, 0, 4) || !inRange(joinStyle, 0, 5) || !inRange(fillStyle, 64, 73) ||
      !inRange(linetype, 0, 31))
    return false;
  d = OdPsPlotStyleData();
  if (color != 0xFF000000u)
  {
    d.color = OdCmEntityColor(OdUInt8(color >> 16), OdUInt8(color >> 8), OdUInt8(color));
    if (!(d.color.red() == 255 && d.color.green() == 255 && d.color.blue() == 255))
      d.colorPolicy = OdPsPlotStyleData::kExplicitColor;
  }
  d.adaptiveLinetype = adaptive != 0;
  d.screening = OdInt16(screening);
  d.linetype = OdInt16(linetype);
  d.lineweight = lineweight;
  d.endStyle = OdInt16(endStyle);
  d.joinStyle = OdInt16(joinStyle);
  d.fillStyle = OdInt16(fillStyle);
  return true;
}

bool readStyleV2(Reader& r, OdPsPlotStyleData& d)
{
  OdUInt32 color = 0;
  OdUInt8 adaptive = 0;
  if (!r.get(color) || !r.get(d.colorPolicy) || !r.get(adaptive) || !r.get(d.screening) || !r.get(d.physicalPen) ||
      !r.get(d.virtualPen) || !r.get(d.linetype) || !r.get(d.fillStyle) || !r.get(d.endStyle) ||
      !r.get(d.joinStyle) || !r.get(d.extra) || !r.get(d.lineweight))
    return false;
  const OdUInt8 method = OdUInt8(color >> 24);
  if (method < OdCmEntityColor::kByLayer || method > OdCmEntityColor::kByDgnIndex)
    return false;
  d.color.setColor(color);
  d.adaptiveLinetype = adaptive != 0;
  return adaptive <= 1 && (d.colorPolicy & ~7u) == 0 && inRange(d.screening, 0, 100) &&
         inRange(d.physicalPen, -1, 32) && inRange(d.virtualPen, -1, 255) && inRange(d.linetype, 0, 31) &&
         inRange(d.fillStyle, 64, 73) && inRange(d.endStyle, 0, 4) && inRange(d.joinStyle, 0, 5) &&
         std::isfinite(d.extra) && std::isfinite(d.lineweight) && d.lineweight >= -3.0 && d.lineweight <= 10000.0;
}

bool nameLess(const OdPsPlotStyle& a, const OdPsPlotStyle& b) { return a.name < b.name; }
} // namespace

bool OdPsPlotStyleData::operator==(const OdPsPlotStyleData& o) const
{
  return color == o.color && colorPolicy == o.colorPolicy && adaptiveLinetype == o.adaptiveLinetype &&
         screening == o.screening && physicalPen == o.physicalPen && virtualPen == o.virtualPen &&
         linetype == o.linetype && fillStyle == o.fillStyle && endStyle == o.endStyle && joinStyle == o.joinStyle &&
         extra == o.extra && lineweight == o.lineweight;
}

OdPsPlotStyleTablePtr OdPsPlotStyleTable::createObject()
{
  return OdPsPlotStyleTablePtr(new OdRxObjectImpl<OdPsPlotStyleTable>(), kOdRxObjAttach);
}

void OdPsPlotStyleTable::setColorDependent(bool colorDependent)
{
  m_colorDependent = colorDependent;
  if (!colorDependent)
    std::stable_sort(m_styles.begin(), m_styles.end(), nameLess);
}

OdStringArray OdPsPlotStyleTable::styleNames() const
{
  OdStringArray names;
  for (const OdPsPlotStyle& style : m_styles)
    names.append(style.name);
  return names;
}

std::vector<OdPsPlotStyle>::iterator OdPsPlotStyleTable::lowerBound(const OdString& name)
{
  OdPsPlotStyle key;
  key.name = name;
  return std::lower_bound(m_styles.begin(), m_styles.end(), key, nameLess);
}

std::vector<OdPsPlotStyle>::const_iterator OdPsPlotStyleTable::find(const OdString& name) const
{
  if (m_colorDependent)
    return std::find_if(m_styles.begin(), m_styles.end(), [&](const OdPsPlotStyle& s) { return s.name == name; });
  OdPsPlotStyle key;
  key.name = name;
  auto it = std::lower_bound(m_styles.begin(), m_styles.end(), key, nameLess);
  return it != m_styles.end() && it->name == name ? it : m_styles.end();
}

const OdPsPlotStyle* OdPsPlotStyleTable::plotStyle(const OdString& name) const
{
  auto it = find(name);
  return it == m_styles.end() ? nullptr : &*it;
}

OdPsPlotStyle* OdPsPlotStyleTable::plotStyle(const OdString& name)
{
  return const_cast<OdPsPlotStyle*>(static_cast<const OdPsPlotStyleTable*>(this)->plotStyle(name));
}

OdPsPlotStyle& OdPsPlotStyleTable::addNewPlotStyle(const OdString& name)
{
  OdPsPlotStyle style;
  style.name = name;
  if (OdPsPlotStyle* pAdded = addPlotStyle(name, style))
    return *pAdded;
  return *plotStyle(name);
}

OdPsPlotStyle* OdPsPlotStyleTable::addPlotStyle(const OdString& name, const OdPsPlotStyle& style)
{
  OdPsPlotStyle copy = style;
  copy.name = name;
  if (m_colorDependent)
  {
    m_styles.push_back(copy);
    return &m_styles.back();
  }
  auto at = lowerBound(name);
  if (at != m_styles.end() && at->name == name)
    return nullptr;
  return &*m_styles.insert(at, copy);
}

void OdPsPlotStyleTable::delPlotStyle(unsigned index)
{
  if (index < m_styles.size())
    m_styles.erase(m_styles.begin() + index);
}

bool OdPsPlotStyleTable::removePlotStyle(const OdString& name)
{
  auto it = find(name);
  if (it == m_styles.end())
    return false;
  m_styles.erase(it);
  return true;
}

bool OdPsPlotStyleTable::renamePlotStyle(const OdString& oldName, const OdString& newName)
{
  auto it = find(oldName);
  if (it == m_styles.end() || newName.isEmpty() || plotStyle(newName))
    return false;
  const size_t from = size_t(it - m_styles.begin());
  if (m_colorDependent)
  {
    m_styles[from].name = newName;
    return true;
  }
  OdPsPlotStyle moved = m_styles[from];
  moved.name = newName;
  m_styles.erase(m_styles.begin() + long(from));
  m_styles.insert(lowerBound(newName), moved);
  return true;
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
  m_description = pSource->m_description;
  m_applyScaleFactor = pSource->m_applyScaleFactor;
  m_scaleFactor = pSource->m_scaleFactor;
  m_styles = pSource->m_styles;
}

QByteArray OdPsPlotStyleTable::toBytes() const
{
  QByteArray out(kMagic, 8);
  put(out, kVersion);
  put(out, OdUInt32(m_colorDependent ? 1u : 0u));
  putText(out, m_description);
  put(out, OdUInt8(m_applyScaleFactor ? 1 : 0));
  put(out, m_scaleFactor);
  put(out, OdUInt32(m_styles.size()));
  for (const OdPsPlotStyle& s : m_styles)
  {
    const OdPsPlotStyleData& d = s.data;
    putText(out, s.name);
    putText(out, s.description);
    put(out, d.color.color());
    put(out, d.colorPolicy);
    put(out, OdUInt8(d.adaptiveLinetype ? 1 : 0));
    for (OdInt16 v : {d.screening, d.physicalPen, d.virtualPen, d.linetype, d.fillStyle, d.endStyle, d.joinStyle})
      put(out, v);
    put(out, d.extra);
    put(out, d.lineweight);
  }
  put(out, OdUInt32(crc32(0, reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size()))));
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
    r.get(skip);  // the magic
  if (!r.get(version) || version == 0 || version > kVersion)
    return fail(L"the table has a format version this program does not read");
  if (!r.get(flags) || (flags & ~1u))
    return fail(L"the table's header is damaged");
  OdString description;
  OdUInt8 applyScale = 0;
  double scale = 1.0;
  if (version >= 2 && (!r.text(description) || !r.get(applyScale) || applyScale > 1 || !r.get(scale) ||
                       !std::isfinite(scale)))
    return fail(L"the table's header is damaged");
  if (!r.get(count) || qint64(count) > r.left() / kMinStyleBytes[version])
    return fail(L"the table's header is damaged");
  std::vector<OdPsPlotStyle> styles(count);
  for (OdPsPlotStyle& s : styles)
  {
    if (!r.text(s.name) || !r.text(s.description))
      return fail(L"a style of the table is damaged");
    if (!(version == 1 ? readStyleV1(r, s.data) : readStyleV2(r, s.data)))
      return fail(L"a style of the table is damaged or holds a value out of range");
  }
  if (r.left() != 0)
    return fail(L"the table has bytes after its styles");
  const bool colorDependent = (flags & 1u) != 0;
  if (!colorDependent)
  {
    std::stable_sort(styles.begin(), styles.end(), nameLess);
    for (size_t i = 0; i < styles.size(); ++i)
      if (styles[i].name.isEmpty() || (i > 0 && styles[i].name == styles[i - 1].name))
        return fail(L"a named table holds an empty or a repeated style name");
  }
  m_colorDependent = colorDependent;
  m_description = description;
  m_applyScaleFactor = applyScale != 0;
  m_scaleFactor = scale;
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
