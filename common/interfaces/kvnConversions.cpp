/*
 * Converts strings and variants between the platform's types and Qt's, and works on texts: XML
 * entities, environment variables, file-dialog filters and image suffixes. The two variant
 * conversions switch on the type tag of their input; variant lists go on to listToOdVariant(),
 * which picks one array type for the whole list. The directions are not exact inverses: a list of
 * true and false becomes an integer array and comes back as 1 and 0.
 * kvnExpandEnvironmentVariables() changes its argument in place, while the others return new
 * values.
 */
#include "kvnConversions.h"

#include <QByteArray>
#include <QStringList>

#include <iterator>

OdString kvnToOdString(const QString& text)
{
  return text.isEmpty() ? OdString() : OdString::fromQString(text);
}

QString kvnToQString(const OdString& text)
{
  return text.isEmpty() ? QString() : text.toQString();
}

namespace {

OdVariant listToOdVariant(const QVariantList& list)
{
  if (list.isEmpty())
    return OdVariant();
  // The first element settles the array type and the rest are converted to it: the integer 5
  // followed by the text "x" gives 5 and 0, because QVariant turns text that is no number into 0.
  switch (static_cast<QMetaType::Type>(list.first().userType()))
  {
  case QMetaType::Bool:
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Char:
  case QMetaType::UChar:
  case QMetaType::QChar:
  {
    const int kind = list.first().userType();
    OdInt32Array values;
    for (const QVariant& v : list)
    {
      // Going through unsigned char keeps codes above 127 positive: 0xE9 gives 233, not -23.
      // Characters outside Latin-1 give 0.
      if (kind == QMetaType::Char || kind == QMetaType::QChar)
        values.append(static_cast<OdInt32>(static_cast<unsigned char>(v.toChar().toLatin1())));
      else if (kind == QMetaType::UInt)
        values.append(static_cast<OdInt32>(v.toUInt()));
      else if (kind == QMetaType::Bool)
        values.append(v.toBool() ? 1 : 0);
      else
        values.append(v.toInt());
    }
    return OdVariant(values);
  }
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Double:
  {
    // A double holds every whole number exactly only up to 2^53, so 9007199254740993 arrives as
    // 9007199254740992.
    OdDoubleArray values;
    for (const QVariant& v : list)
      values.append(v.toDouble());
    return OdVariant(values);
  }
  case QMetaType::QString:
  {
    OdStringArray values;
    for (const QVariant& v : list)
      values.append(kvnToOdString(v.toString()));
    return OdVariant(values);
  }
  default:
    return OdVariant();
  }
}

} // namespace

OdVariant kvnToOdVariant(const QVariant& value)
{
  switch (static_cast<QMetaType::Type>(value.userType()))
  {
  case QMetaType::Bool:
    return OdVariant(value.toBool());
  case QMetaType::Int:
    return OdVariant(static_cast<OdInt32>(value.toInt()));
  case QMetaType::UInt:
    // Widened to 64 bits, 4294967295 stays positive here, while inside a list it becomes -1.
    return OdVariant(static_cast<OdInt64>(value.toUInt()));
  case QMetaType::LongLong:
    return OdVariant(static_cast<OdInt64>(value.toLongLong()));
  case QMetaType::ULongLong:
    // Values from 2^63 up turn negative: 18446744073709551615 becomes -1.
    return OdVariant(static_cast<OdInt64>(value.toULongLong()));
  case QMetaType::Double:
    return OdVariant(value.toDouble());
  case QMetaType::Char:
  case QMetaType::QChar:
    return OdVariant(static_cast<OdInt8>(value.toChar().toLatin1()));
  case QMetaType::QString:
    return OdVariant(kvnToOdString(value.toString()));
  case QMetaType::QStringList:
  {
    OdStringArray values;
    for (const QString& s : value.toStringList())
      values.append(kvnToOdString(s));
    return OdVariant(values);
  }
  case QMetaType::QByteArray:
  {
    OdInt32Array values;
    for (char c : value.toByteArray())
      values.append(static_cast<OdInt32>(static_cast<unsigned char>(c)));
    return OdVariant(values);
  }
  case QMetaType::QVariantList:
    return listToOdVariant(value.toList());
  default:
    return OdVariant();
  }
}

QVariant kvnToQVariant(const OdVariant& value)
{
  switch (value.varType())
  {
  case OdVariant::kVoid:
    // This QVariant is valid and holds a null pointer; isValid() tells it from the invalid one
    // returned at the end for types without a case.
    return QVariant::fromValue<void*>(nullptr);
  case OdVariant::kString:
    return kvnToQString(value.getString());
  case OdVariant::kAnsiString:
  {
    OdString text;
    text = value.getAnsiString();
    return text.toQString();
  }
  case OdVariant::kBool:
    return value.getBool();
  case OdVariant::kInt8:
    return QVariant::fromValue<signed char>(value.getInt8());
  case OdVariant::kInt16:
    return QVariant::fromValue<short>(value.getInt16());
  case OdVariant::kInt32:
    // The width of long depends on the platform, 32 bits on Windows and 64 on 64-bit Linux. Either
    // holds the value, but the QVariant's type id is that of long, not of int.
    return QVariant::fromValue<long>(value.getInt32());
  case OdVariant::kInt64:
    return QVariant::fromValue<qlonglong>(value.getInt64());
  case OdVariant::kDouble:
    return value.getDouble();
  case OdVariant::kInt32Array:
  {
    QVariantList list;
    for (OdInt32 v : value.getInt32Array())
      list.append(static_cast<int>(v));
    return list;
  }
  case OdVariant::kDoubleArray:
  {
    QVariantList list;
    for (double v : value.getDoubleArray())
      list.append(v);
    return list;
  }
  case OdVariant::kStringArray:
  {
    QStringList list;
    for (const OdString& v : value.getStringArray())
      list.append(kvnToQString(v));
    return list;
  }
  }
  return QVariant();
}

namespace {

// The characters XML text escapes and their entities, the ampersand first:
// escaping runs down the table and unescaping up it, so that an ampersand is
// escaped before the others bring new ones and unescaped after them.
struct XmlEntity
{
  QChar character;
  const char* entity;
};
const XmlEntity kXmlEntities[] = {
  {QLatin1Char('&'), "&amp;"}, {QLatin1Char('"'), "&quot;"}, {QLatin1Char('<'), "&lt;"},
  {QLatin1Char('>'), "&gt;"},  {QLatin1Char('\''), "&apos;"},
};

} // namespace

QString kvnEscapeXmlText(const QString& text)
{
  QString result = text;
  for (const XmlEntity& e : kXmlEntities)
    result.replace(e.character, QLatin1String(e.entity));
  return result;
}

QString kvnUnescapeXmlText(const QString& text)
{
  QString result = text;
  // Read up the table, "&amp;lt;" ends as the text "&lt;"; with the ampersand first it would go on
  // to become "<". Numeric references such as "&#10;" are not in the table and stay as they are.
  for (auto e = std::rbegin(kXmlEntities); e != std::rend(kXmlEntities); ++e)
    result.replace(QLatin1String(e->entity), QString(e->character));
  return result;
}

QString& kvnExpandEnvironmentVariables(QString& text)
{
  const int maxRounds = 32;
  int from = 0;
  // Only replacements count as rounds, since a skipped "%" moves the search forward and so comes
  // to an end by itself. The limit stops a variable whose value contains its own placeholder.
  for (int round = 0; round < maxRounds;)
  {
    const int open = text.indexOf(QLatin1Char('%'), from);
    if (open < 0)
      break;
    const int close = text.indexOf(QLatin1Char('%'), open + 1);
    if (close < 0)
      break;
    const QString name = text.mid(open + 1, close - open - 1);
    bool plain = !name.isEmpty();
    for (QChar c : name)
      if (c.isSpace())
        plain = false;
    // In "50% to 70%TEMP%" the pair around " to 70" is skipped, and its second "%" then opens
    // TEMP. The empty name in "%%" is skipped the same way.
    if (!plain)
    {
      // Not a name: the closing "%" may open the next one.
      from = close;
      continue;
    }
    const QString value = QString::fromLocal8Bit(qgetenv(name.toLatin1().constData()));
    text.replace(QLatin1Char('%') + name + QLatin1Char('%'), value);
    // The inserted value may itself hold placeholders, so the search cannot simply go on behind
    // it.
    from = 0;
    ++round;
  }
  return text;
}

QString kvnFilterExtensions(const QString& filter, const QString& separator)
{
  QString result;
  int from = 0;
  for (;;)
  {
    const int at = filter.indexOf(QLatin1String("*."), from);
    if (at < 0)
      break;
    from = at + 2;
    int end = from;
    // A dot ends the word, so "*.tar.gz" gives "tar".
    while (end < filter.size() && (filter.at(end).isLetterOrNumber() || filter.at(end) == QLatin1Char('_')))
      ++end;
    // A pattern without a word, such as "*.*", adds nothing: "Images (*.png *.jpg);;All (*.*)"
    // with the separator ";" gives "png;jpg".
    if (end == from)
      continue;
    if (!result.isEmpty())
      result += separator;
    result += filter.mid(from, end - from);
    if (separator.isEmpty())
      break;
  }
  return result;
}

bool kvnIsImageFileName(const QString& fileName)
{
  // Only the end of the name is compared and no file is opened, so "a.png.txt" fails and the name
  // of a file that does not exist can pass.
  for (const char* suffix : {".png", ".jpg", ".jpeg", ".bmp", ".tif", ".tiff", ".tga", ".hdr"})
    if (fileName.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
      return true;
  return false;
}
