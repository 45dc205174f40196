/*
 * Rewrites binary FBX bytes, either closing node lists that lack their null record or patching
 * doubles in place. Closing a list lengthens the file, so Layout copies the records one by one,
 * works out their end offsets again and builds a footer for the new length. Both ways in, from
 * memory and from a file, go through closeNodeLists, which checks the header before a Layout reads
 * it. The patching functions search for the byte patterns of properties without walking the
 * records and keep the size, so no offset has to change.
 */
#include "kvnFbxBinaryLayout.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <cstdint>
#include <cstring>

namespace
{
const char kMagic[] = "Kaydara FBX Binary  ";
// The 20 characters of kMagic and their zero, the bytes 0x1a and 0, and a four-byte version: 21 +
// 2 + 4 = 27.
const qint64 kHeaderSize = 27;
const qint64 kFooterIdSize = 16;
const qint64 kFooterMarkSize = 16;
// Far deeper than any writer nests; a walk of a broken file stops there.
const int kMaxDepth = 64;

// One record's header as read, its offsets from the file's start.
struct Record
{
  uint64_t end = 0, propertyCount = 0;
  qint64 nameAt = 0, nameSize = 0, propertiesSize = 0;
  qint64 childrenAt() const { return nameAt + nameSize + propertiesSize; }
};

// The records are walked straight from the bytes, twice per level: once to
// size a record's new form (its end offset comes first), once to write it.
// Nothing per record is kept, so a file of any size costs only its bytes.
class Layout
{
public:
  // Needs at least kHeaderSize bytes, since the version is read from bytes 23 to 26 unchecked. It
  // sets the width of the three numbers that open a record: from 7500 on the record header takes 3
  // * 8 + 1 = 25 bytes, before that 3 * 4 + 1 = 13.
  Layout(const uchar* in, qint64 size) : m_in(in), m_size(size)
  {
    m_version = readUnsigned(23, 4);
    m_word = m_version >= 7500 ? 8 : 4;
    m_recordHeader = 3 * m_word + 1;
  }

  bool run(QIODevice& out, QString& error);

private:
  // Low byte first on any machine: 0x4C 0x1D 0 0 gives 0x1D4C = 7500. The caller keeps the range
  // inside the file.
  uint64_t readUnsigned(qint64 at, int bytes) const
  {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
      value = (value << 8) | m_in[at + i];
    return value;
  }
  // Also false when fewer bytes than a record header are left, so a loop on it needs its own test
  // for the end.
  bool isNullRecord(qint64 at, qint64 limit) const
  {
    if (limit - at < m_recordHeader)
      return false;
    for (qint64 i = 0; i < m_recordHeader; ++i)
      if (m_in[at + i] != 0)
        return false;
    return true;
  }
  bool read(qint64 at, qint64 limit, int depth, Record& record, QString& error) const;
  // The record's length once its lists are closed; its end in the file in `next`.
  bool measure(qint64 at, qint64 limit, int depth, uint64_t& length, qint64& next, QString& error) const;
  bool write(qint64 at, qint64 limit, int depth, QIODevice& out, qint64& next, QString& error) const;
  bool put(QIODevice& out, const void* data, qint64 size, QString& error) const
  {
    if (out.write(static_cast<const char*>(data), size) == size)
      return true;
    error = out.errorString();
    return false;
  }
  // Takes at most 128, the size of the block of zeros; the longest run asked for is 120.
  bool putZeros(QIODevice& out, qint64 size, QString& error) const
  {
    static const char zeros[128] = {};
    return put(out, zeros, size, error);
  }
  bool putUnsigned(QIODevice& out, uint64_t value, int bytes, QString& error) const
  {
    uchar data[8];
    for (int i = 0; i < bytes; ++i, value >>= 8)
      data[i] = uchar(value & 0xFF);
    return put(out, data, bytes, error);
  }

  const uchar* m_in;
  qint64 m_size;
  uint64_t m_version = 0;
  int m_word = 4;
  qint64 m_recordHeader = 13;
};

bool Layout::read(qint64 at, qint64 limit, int depth, Record& record, QString& error) const
{
  if (depth > kMaxDepth)
    return error = QStringLiteral("the node records nest deeper than %1").arg(kMaxDepth), false;
  if (limit - at < m_recordHeader)
    return error = QStringLiteral("a node record is cut short at %1").arg(at), false;
  record.end = readUnsigned(at, m_word);
  record.propertyCount = readUnsigned(at + m_word, m_word);
  const uint64_t propertiesSize = readUnsigned(at + 2 * m_word, m_word);
  record.nameSize = m_in[at + 3 * m_word];
  record.nameAt = at + m_recordHeader;
  // Each size is held to limit before the sum is made, so a huge propertiesSize cannot wrap it
  // round and pass. A record that passes ends past its own header, which keeps every walk along a
  // list moving forward.
  if (record.end > uint64_t(limit) || propertiesSize > uint64_t(limit) ||
      uint64_t(record.nameAt + record.nameSize) + propertiesSize > record.end)
    return error = QStringLiteral("the node record at %1 reaches out of its list").arg(at), false;
  record.propertiesSize = qint64(propertiesSize);
  return true;
}

bool Layout::measure(qint64 at, qint64 limit, int depth, uint64_t& length, qint64& next, QString& error) const
{
  Record record;
  if (!read(at, limit, depth, record, error))
    return false;
  length = uint64_t(m_recordHeader + record.nameSize + record.propertiesSize);
  const qint64 end = qint64(record.end);
  bool children = false;
  // A list may stop at end with or without a null record; both forms measure the same. The call
  // takes cursor by value as its start and sets it to the next sibling.
  for (qint64 cursor = record.childrenAt(); cursor < end;)
  {
    if (isNullRecord(cursor, end))
    {
      if (cursor + m_recordHeader != end)
        return error = QStringLiteral("the node list at %1 goes on after its null record").arg(at), false;
      break;
    }
    uint64_t child = 0;
    if (!measure(cursor, end, depth + 1, child, cursor, error))
      return false;
    length += child;
    children = true;
  }
  // With 13-byte headers, a 5-byte name and 10 bytes of properties make 28 without children; one
  // child of 28 makes it 28 + 28 + 13 = 69. A record with neither children nor properties gets a
  // null record too. write must keep the same condition, or its end offsets miss.
  if (children || record.propertiesSize == 0)
    length += uint64_t(m_recordHeader);
  next = end;
  return true;
}

bool Layout::write(qint64 at, qint64 limit, int depth, QIODevice& out, qint64& next, QString& error) const
{
  Record record;
  uint64_t length = 0;
  if (!read(at, limit, depth, record, error) || !measure(at, limit, depth, length, next, error))
    return false;
  // End offsets count from the start of the file, so out has to begin at position 0 with the file
  // header.
  const uint64_t newEnd = uint64_t(out.pos()) + length;
  if (m_word == 4 && newEnd > UINT32_MAX)
    return error = QStringLiteral("the file grows past the 4 GB its version can address"), false;
  if (!putUnsigned(out, newEnd, m_word, error) || !putUnsigned(out, record.propertyCount, m_word, error) ||
      !putUnsigned(out, uint64_t(record.propertiesSize), m_word, error) ||
      !putUnsigned(out, uint64_t(record.nameSize), 1, error) ||
      !put(out, m_in + record.nameAt, record.nameSize + record.propertiesSize, error))
    return false;
  const qint64 end = qint64(record.end);
  bool children = false;
  // The input's null record is skipped here and a new one written below, so a list already closed
  // is not closed twice. measure has made sure that nothing follows it.
  for (qint64 cursor = record.childrenAt(); cursor < end && !isNullRecord(cursor, end);)
  {
    if (!write(cursor, end, depth + 1, out, cursor, error))
      return false;
    children = true;
  }
  if ((children || record.propertiesSize == 0) && !putZeros(out, m_recordHeader, error))
    return false;
  return true;
}

bool Layout::run(QIODevice& out, QString& error)
{
  qint64 cursor = kHeaderSize;
  // Every record is checked before anything is written.
  while (!isNullRecord(cursor, m_size))
  {
    // Ends the loop at the last byte, where isNullRecord is false as well. If a few bytes are
    // left, measure reports the cut record.
    if (cursor >= m_size)
      return error = QStringLiteral("the top-level node list has no null record"), false;
    uint64_t length = 0;
    if (!measure(cursor, m_size, 0, length, cursor, error))
      return false;
  }
  // Two pieces of the old footer are kept: the id right after the null record and the mark in the
  // last 16 bytes. What lies between is built anew.
  const qint64 footer = cursor + m_recordHeader;
  if (m_size - footer < kFooterIdSize + kFooterMarkSize)
    return error = QStringLiteral("the footer is cut short"), false;

  if (!put(out, m_in, kHeaderSize, error))
    return false;
  for (cursor = kHeaderSize; !isNullRecord(cursor, m_size);)
    if (!write(cursor, m_size, 0, out, cursor, error))
      return false;
  // The padding depends on the new length: at position 100 it is 16 - 100 % 16 = 12 zeros, at a
  // multiple of 16 a full 16.
  return putZeros(out, m_recordHeader, error) && put(out, m_in + footer, kFooterIdSize, error) &&
         putZeros(out, 16 - out.pos() % 16, error) && putZeros(out, 4, error) &&
         putUnsigned(out, m_version, 4, error) && putZeros(out, 120, error) &&
         put(out, m_in + m_size - kFooterMarkSize, kFooterMarkSize, error);
}

bool closeNodeLists(const uchar* in, qint64 size, QIODevice& out, QString& error)
{
  error.clear();
  // The size test comes first because the other tests, and then Layout's constructor, read within
  // the first 27 bytes.
  if (size < kHeaderSize || std::memcmp(in, kMagic, sizeof kMagic) != 0 || in[21] != 0x1a || in[22] != 0)
    return error = QStringLiteral("not a binary FBX file"), false;
  Layout layout(in, size);
  return layout.run(out, error);
}
} // namespace

// in and out must be different arrays: out is cleared before in is read. After a failure out may
// hold the part already written.
bool kvnFbxCloseNodeLists(const QByteArray& in, QByteArray& out, QString& error)
{
  out.clear();
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  return closeNodeLists(reinterpret_cast<const uchar*>(in.constData()), in.size(), buffer, error);
}

bool kvnFbxCloseNodeListsInFile(const QString& path, QString& error)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return error = file.errorString(), false;
  const qint64 size = file.size();
  const uchar* in = size > 0 ? file.map(0, size) : nullptr;
  if (!in)
    return error = size > 0 ? file.errorString() : QStringLiteral("not a binary FBX file"), false;
  // The new file replaces the old one only when complete; the mapping keeps
  // the old bytes until then.
  QSaveFile save(path);
  if (!save.open(QIODevice::WriteOnly))
    return error = save.errorString(), false;
  if (!closeNodeLists(in, size, save, error))
  {
    save.cancelWriting();
    return false;
  }
  if (!save.commit())
    return error = save.errorString(), false;
  return true;
}

namespace
{
// A string property: 'S', its length (uint32), its bytes.
QByteArray stringProperty(const QByteArray& text)
{
  QByteArray key(1, 'S');
  for (int i = 0; i < 4; ++i)
    key.append(char((text.size() >> (8 * i)) & 0xFF));
  return key.append(text);
}

// Overwrites eight bytes that must already be there, low byte first.
void putDouble(QByteArray& bytes, int at, double value)
{
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  for (int i = 0; i < 8; ++i)
    bytes[at + i] = char((bits >> (8 * i)) & 0xFF);
}
} // namespace

// Answers the number of records changed, not of names found: models that share a name each get its
// translation.
size_t kvnFbxSetModelTranslations(QByteArray& bytes, const std::unordered_map<QByteArray, std::array<double, 3>>& byName)
{
  // A model record: its name "Model", its id (L), its name property
  // "<name>\0\1Model" (S); its P record "Lcl Translation",
  // "Lcl Translation", "", "A" and three doubles comes before the next model.
  const QByteArray modelRecord("\x05ModelL", 7);
  const QByteArray key = stringProperty("Lcl Translation") + stringProperty("Lcl Translation") + stringProperty("") +
                         stringProperty("A");
  size_t set = 0;
  for (int model = bytes.indexOf(modelRecord); model >= 0;)
  {
    // The 7-byte match is followed by the 8-byte id, then the name's 'S', four bytes of length
    // and, at nameAt + 5, the text.
    const int nameAt = model + modelRecord.size() + 8;
    const int next = bytes.indexOf(modelRecord, model + 1);
    if (nameAt + 5 > bytes.size() || bytes[nameAt] != 'S')
      break;
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
      length = (length << 8) | uchar(bytes[nameAt + 1 + i]);
    const QByteArray name = bytes.mid(nameAt + 5, int(length));
    // The name is cut at the bytes 0 and 1, so "Wall\0\1Model" is looked up as "Wall".
    const auto found = byName.find(name.left(name.indexOf(QByteArray("\0\1", 2))));
    const int at = found == byName.end() ? -1 : bytes.indexOf(key, nameAt);
    // A hit past next lies in a later model, so this one is left as it is. Each double takes 9
    // bytes, a 'D' and its value: the tags stand 0, 9 and 18 past the key, 27 bytes in all.
    if (at >= 0 && (next < 0 || at < next) && at + key.size() + 27 <= bytes.size() && bytes[at + key.size()] == 'D' &&
        bytes[at + key.size() + 9] == 'D' && bytes[at + key.size() + 18] == 'D')
    {
      for (int a = 0; a < 3; ++a)
        putDouble(bytes, at + key.size() + 1 + 9 * a, found->second[size_t(a)]);
      ++set;
    }
    model = next;
  }
  return set;
}

bool kvnFbxSetUnitScaleFactor(QByteArray& bytes, double centimetresPerUnit)
{
  // A P record's properties: the name, "double", "Number", "" (strings of
  // type S with a uint32 length) and the value (type D, eight bytes).
  QByteArray tail;
  for (const char* text : {"double", "Number", ""})
  {
    const int length = int(std::strlen(text));
    // One length byte and three zeros make the uint32 for texts this short: "double" becomes 'S',
    // 6, 0, 0, 0 and its letters.
    tail.append('S').append(char(length)).append(3, '\0').append(text);
  }
  tail.append('D');
  int changed = 0;
  for (const char* name : {"UnitScaleFactor", "OriginalUnitScaleFactor"})
  {
    QByteArray key(1, char('S'));
    const int length = int(std::strlen(name));
    for (int i = 0; i < 4; ++i)
      key.append(char((length >> (8 * i)) & 0xFF));
    key.append(name).append(tail);
    // The length in the key keeps "UnitScaleFactor" (15) from matching inside
    // "OriginalUnitScaleFactor" (23). The first hit of each name is changed; the key ends with the
    // 'D', so the value starts right after it.
    const int at = bytes.indexOf(key);
    if (at < 0 || at + key.size() + 8 > bytes.size())
      continue;
    uint64_t bits = 0;
    std::memcpy(&bits, &centimetresPerUnit, sizeof(bits));
    for (int i = 0; i < 8; ++i)
      bytes[at + key.size() + i] = char((bits >> (8 * i)) & 0xFF);
    ++changed;
  }
  return changed > 0;
}
