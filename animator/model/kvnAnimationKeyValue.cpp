/*
 * Turns keyframe values into bytes and back through QDataStream, with a checking pass in front of
 * the reading. kvnKeyframeValueFromBytes first walks the bytes with checkVariant, which moves one
 * shared position forward and builds nothing, and lets QDataStream decode them after the walk has
 * succeeded. Both directions use the same stream version, since the sizes that the walk expects
 * hold for that layout.
 */
#include "kvnAnimationKeyValue.h"

#include <QDataStream>
#include <QIODevice>

namespace
{
const QDataStream::Version kStreamVersion = QDataStream::Qt_5_15;

// Walks one variant of the allowed forms from pos; false when the bytes hold
// anything else or run short.
bool checkVariant(const QByteArray& bytes, qint64& pos, int depth);

bool take(const QByteArray& bytes, qint64& pos, qint64 count)
{
  // Subtracting from the size instead of adding to pos keeps the test free of overflow: with 10
  // bytes and pos 8, a count of 3 fails because 3 > 2.
  if (count < 0 || count > bytes.size() - pos)
    return false;
  pos += count;
  return true;
}

bool readUInt32(const QByteArray& bytes, qint64& pos, quint32& value)
{
  if (bytes.size() - pos < 4)
    return false;
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + pos);
  value = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
  pos += 4;
  return true;
}

bool checkString(const QByteArray& bytes, qint64& pos)
{
  quint32 length = 0;
  if (!readUInt32(bytes, pos, length))
    return false;
  // This length marks a null QString, which has no characters after it. Other lengths count bytes
  // of UTF-16, so an odd one is refused.
  if (length == 0xffffffffu)
    return true;
  return length % 2 == 0 && take(bytes, pos, length);
}

bool checkVariant(const QByteArray& bytes, qint64& pos, int depth)
{
  if (depth > kvnKeyValueDepthLimit)
    return false;
  quint32 type = 0;
  if (!readUInt32(bytes, pos, type) || !take(bytes, pos, 1))
    return false;
  switch (type)
  {
  case QMetaType::UnknownType:
    return true;
  case QMetaType::Bool:
    return take(bytes, pos, 1);
  case QMetaType::Int:
  case QMetaType::UInt:
    return take(bytes, pos, 4);
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Double:
    return take(bytes, pos, 8);
  case QMetaType::QString:
    return checkString(bytes, pos);
  case QMetaType::QStringList:
  case QMetaType::QVariantList:
  {
    quint32 count = 0;
    if (!readUInt32(bytes, pos, count))
      return false;
    // Every element takes at least four bytes.
    if (qint64(count) * 4 > bytes.size() - pos)
      return false;
    // Variants inside a list go one level deeper, which bounds the recursion.
    for (quint32 i = 0; i < count; ++i)
      if (!(type == QMetaType::QStringList ? checkString(bytes, pos) : checkVariant(bytes, pos, depth + 1)))
        return false;
    return true;
  }
  default:
    return false;
  }
}
} // namespace

QByteArray kvnKeyframeValueBytes(const QVariant& value)
{
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  stream.setVersion(kStreamVersion);
  stream << value;
  return bytes;
}

QVariant kvnKeyframeValueFromBytes(const QByteArray& bytes)
{
  qint64 pos = 0;
  if (!checkVariant(bytes, pos, 0))
    return QVariant();
  QDataStream stream(bytes);
  stream.setVersion(kStreamVersion);
  QVariant value;
  stream >> value;
  return stream.status() == QDataStream::Ok ? value : QVariant();
}
