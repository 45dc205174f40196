#include "kvnFbxBinaryLayout.h"

#include <QFile>
#include <QSaveFile>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
const char kMagic[] = "Kaydara FBX Binary  ";
const int kHeaderSize = 27;
const int kFooterIdSize = 16;
const int kFooterMarkSize = 16;
// Far deeper than any writer nests; a walk of a broken file stops there.
const int kMaxDepth = 64;

struct Record
{
  uint64_t propertyCount = 0;
  int nameAt = 0, nameSize = 0;
  qint64 propertiesAt = 0, propertiesSize = 0;
  std::vector<Record> children;
};

class Layout
{
public:
  explicit Layout(const QByteArray& in) : m_in(in)
  {
    m_version = readUnsigned(23, 4);
    m_wide = m_version >= 7500;
    m_recordHeader = m_wide ? 25 : 13;
  }

  bool run(QByteArray& out, QString& error);

private:
  uint64_t readUnsigned(qint64 at, int bytes) const
  {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
      value = (value << 8) | uint8_t(m_in[int(at + i)]);
    return value;
  }
  bool isNullRecord(qint64 at, qint64 limit) const
  {
    if (limit - at < m_recordHeader)
      return false;
    for (int i = 0; i < m_recordHeader; ++i)
      if (m_in[int(at + i)] != '\0')
        return false;
    return true;
  }
  // The record at `at`, ending at or before `limit`; its end in `next`.
  bool read(qint64 at, qint64 limit, int depth, Record& record, qint64& next, QString& error) const;
  void write(const Record& record, QByteArray& out) const;
  void putUnsigned(QByteArray& out, qint64 at, uint64_t value, int bytes) const
  {
    for (int i = 0; i < bytes; ++i, value >>= 8)
      out[int(at + i)] = char(value & 0xFF);
  }

  const QByteArray& m_in;
  uint64_t m_version = 0;
  bool m_wide = false;
  int m_recordHeader = 13;
};

bool Layout::read(qint64 at, qint64 limit, int depth, Record& record, qint64& next, QString& error) const
{
  if (depth > kMaxDepth)
    return error = QStringLiteral("the node records nest deeper than %1").arg(kMaxDepth), false;
  if (limit - at < m_recordHeader)
    return error = QStringLiteral("a node record is cut short at %1").arg(at), false;
  const int word = m_wide ? 8 : 4;
  const uint64_t end = readUnsigned(at, word);
  record.propertyCount = readUnsigned(at + word, word);
  const uint64_t propertiesSize = readUnsigned(at + 2 * word, word);
  record.nameSize = uint8_t(m_in[int(at + 3 * word)]);
  record.nameAt = int(at + m_recordHeader);
  const uint64_t propertiesAt = uint64_t(record.nameAt) + uint64_t(record.nameSize);
  if (end > uint64_t(limit) || propertiesSize > uint64_t(limit) || propertiesAt + propertiesSize > end)
    return error = QStringLiteral("the node record at %1 reaches out of its list").arg(at), false;
  record.propertiesAt = qint64(propertiesAt);
  record.propertiesSize = qint64(propertiesSize);
  qint64 cursor = record.propertiesAt + record.propertiesSize;
  while (cursor < qint64(end))
  {
    if (isNullRecord(cursor, qint64(end)))
    {
      if (cursor + m_recordHeader != qint64(end))
        return error = QStringLiteral("the node list at %1 goes on after its null record").arg(at), false;
      break;
    }
    record.children.emplace_back();
    if (!read(cursor, qint64(end), depth + 1, record.children.back(), cursor, error))
      return false;
  }
  next = qint64(end);
  return true;
}

void Layout::write(const Record& record, QByteArray& out) const
{
  const qint64 at = out.size();
  out.append(m_recordHeader, '\0');
  out.append(m_in.constData() + record.nameAt, record.nameSize);
  out.append(m_in.constData() + record.propertiesAt, int(record.propertiesSize));
  for (const Record& child : record.children)
    write(child, out);
  if (!record.children.empty() || record.propertiesSize == 0)
    out.append(m_recordHeader, '\0');
  const int word = m_wide ? 8 : 4;
  putUnsigned(out, at, uint64_t(out.size()), word);
  putUnsigned(out, at + word, record.propertyCount, word);
  putUnsigned(out, at + 2 * word, uint64_t(record.propertiesSize), word);
  out[int(at + 3 * word)] = char(record.nameSize);
}

bool Layout::run(QByteArray& out, QString& error)
{
  std::vector<Record> top;
  qint64 cursor = kHeaderSize;
  const qint64 size = m_in.size();
  while (!isNullRecord(cursor, size))
  {
    if (cursor >= size)
      return error = QStringLiteral("the top-level node list has no null record"), false;
    top.emplace_back();
    if (!read(cursor, size, 0, top.back(), cursor, error))
      return false;
  }
  cursor += m_recordHeader;
  if (size - cursor < kFooterIdSize + kFooterMarkSize)
    return error = QStringLiteral("the footer is cut short"), false;

  out.clear();
  out.reserve(m_in.size() + m_in.size() / 8);
  out.append(m_in.constData(), kHeaderSize);
  for (const Record& record : top)
    write(record, out);
  out.append(m_recordHeader, '\0');
  out.append(m_in.constData() + cursor, kFooterIdSize);
  out.append(16 - out.size() % 16, '\0');
  out.append(4, '\0');
  const qint64 versionAt = out.size();
  out.append(4, '\0');
  putUnsigned(out, versionAt, m_version, 4);
  out.append(120, '\0');
  out.append(m_in.constData() + size - kFooterMarkSize, kFooterMarkSize);
  if (!m_wide && uint64_t(out.size()) > UINT32_MAX)
    return error = QStringLiteral("the file grows past the 4 GB its version can address"), false;
  return true;
}
} // namespace

bool kvnFbxCloseNodeLists(const QByteArray& in, QByteArray& out, QString& error)
{
  error.clear();
  if (in.size() < kHeaderSize || std::memcmp(in.constData(), kMagic, sizeof kMagic) != 0 || in[21] != '\x1a' ||
      in[22] != '\0')
    return error = QStringLiteral("not a binary FBX file"), false;
  Layout layout(in);
  return layout.run(out, error);
}

bool kvnFbxCloseNodeListsInFile(const QString& path, QString& error)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return error = file.errorString(), false;
  const QByteArray in = file.readAll();
  file.close();
  QByteArray out;
  if (!kvnFbxCloseNodeLists(in, out, error))
    return false;
  QSaveFile save(path);
  if (!save.open(QIODevice::WriteOnly) || save.write(out) != out.size() || !save.commit())
    return error = save.errorString(), false;
  return true;
}
