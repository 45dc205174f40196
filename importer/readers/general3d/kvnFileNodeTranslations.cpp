/*
 * Finds named nodes in the raw text or bytes of a model file and returns their translations as
 * doubles. kvnFileNodeTranslations picks a reader by the suffix and hands it the content with a
 * Collect; the readers report through Collect::add, whose found table is the result. glTF is
 * parsed as JSON, the other text formats are scanned with regular expressions and binary FBX by
 * byte search. A node that does not fit the expected form is passed over, so a name missing from
 * the result means no answer, not a zero translation.
 */
#include "kvnFileNodeTranslations.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <cstring>

namespace
{
typedef QHash<QByteArray, std::array<double, 3>> Translations;

// Names met twice are left out: which node they place is not known.
struct Collect
{
  Translations found;
  QSet<QByteArray> twice;
  // The first meeting of a name stores it, the second moves it to twice, and a third stops at the
  // test of twice; without that set the third would be stored again as if the name were unique.
  // Nodes without a name have no key and are dropped.
  void add(const QByteArray& name, double x, double y, double z)
  {
    if (name.isEmpty() || twice.contains(name))
      return;
    if (found.contains(name))
    {
      found.remove(name);
      twice.insert(name);
      return;
    }
    found.insert(name, {{x, y, z}});
  }
};

QStringList numbers(const QString& text)
{
  static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
  return text.trimmed().split(separators, Qt::SkipEmptyParts);
}

void readGltf(const QByteArray& bytes, bool binary, Collect& c)
{
  QByteArray json = bytes;
  if (binary)
  {
    quint32 length = 0;
    if (bytes.size() < 20)
      return;
    // A GLB file starts with a 12-byte header and the 8-byte head of its first chunk, the JSON:
    // the chunk's length stands at byte 12 and its text at byte 20.
    std::memcpy(&length, bytes.constData() + 12, 4);
    json = bytes.mid(20, int(length));
  }
  for (const QJsonValue& value : QJsonDocument::fromJson(json).object().value(QStringLiteral("nodes")).toArray())
  {
    const QJsonObject node = value.toObject();
    const QJsonArray t = node.value(QStringLiteral("translation")).toArray();
    const QJsonArray m = node.value(QStringLiteral("matrix")).toArray();
    const QByteArray name = node.value(QStringLiteral("name")).toString().toUtf8();
    if (t.size() == 3)
      c.add(name, t[0].toDouble(), t[1].toDouble(), t[2].toDouble());
    else if (m.size() == 16)  // column-major
      c.add(name, m[12].toDouble(), m[13].toDouble(), m[14].toDouble());
  }
}

void readText(const QString& suffix, const QString& text, Collect& c)
{
  if (suffix == QLatin1String("dae"))
  {
    static const QRegularExpression node(
      QStringLiteral("<node\\b([^>]{0,4096})>\\s*<matrix[^>]{0,4096}>([^<]{0,4096})</matrix>"));
    static const QRegularExpression nameOf(QStringLiteral("\\bname=\"([^\"]*)\""));
    static const QRegularExpression idOf(QStringLiteral("\\bid=\"([^\"]*)\""));
    for (auto it = node.globalMatch(text); it.hasNext();)
    {
      const QRegularExpressionMatch m = it.next();
      const QRegularExpressionMatch named = nameOf.match(m.captured(1));
      const QString name = named.hasMatch() ? named.captured(1) : idOf.match(m.captured(1)).captured(1);
      const QStringList cells = numbers(m.captured(2));
      // Row-major, so the translation ends the first three rows: of 1 0 0 5 0 1 0 6 0 0 1 7 0 0 0
      // 1, cells 3, 7 and 11 give (5, 6, 7).
      if (cells.size() == 16)
        c.add(name.toUtf8(), cells[3].toDouble(), cells[7].toDouble(), cells[11].toDouble());
    }
  }
  else if (suffix == QLatin1String("x3d"))
  {
    static const QRegularExpression transform(QStringLiteral("<Transform\\b([^>]{0,4096})>"));
    static const QRegularExpression defOf(QStringLiteral("\\bDEF=['\"]([^'\"]*)['\"]"));
    static const QRegularExpression translationOf(QStringLiteral("\\btranslation=['\"]([^'\"]*)['\"]"));
    for (auto it = transform.globalMatch(text); it.hasNext();)
    {
      const QString attributes = it.next().captured(1);
      const QStringList cells = numbers(translationOf.match(attributes).captured(1));
      if (cells.size() == 3)
        c.add(defOf.match(attributes).captured(1).toUtf8(), cells[0].toDouble(), cells[1].toDouble(),
              cells[2].toDouble());
    }
  }
  else if (suffix == QLatin1String("x"))
  {
    // Row vectors, the translation last; the format's left hand turned
    // back as the library turns it.
    static const QRegularExpression frame(
      QStringLiteral("\\bFrame\\s+([^\\s{]{1,4096})\\s*\\{\\s*FrameTransformMatrix\\s*\\{([^;]{0,4096});;"));
    for (auto it = frame.globalMatch(text); it.hasNext();)
    {
      const QRegularExpressionMatch m = it.next();
      const QStringList cells = numbers(m.captured(2));
      if (cells.size() == 16)
        c.add(m.captured(1).toUtf8(), cells[12].toDouble(), cells[13].toDouble(), -cells[14].toDouble());
    }
  }
}

// Each model record (named "Model", an id, its name "<name>\0\1Model")
// with the three doubles of its "Lcl Translation" property before the next.
void readFbx(const QByteArray& bytes, Collect& c)
{
  if (!bytes.startsWith("Kaydara FBX Binary"))
    return;
  // The leading 5 is the length of the word Model, and L tags the 8-byte id behind it. Counted
  // from a match, the id fills bytes 7 to 14, the name's tag S stands at 15, its length at 16 and
  // its text at 20.
  const QByteArray model("\x05ModelL", 7);
  const QByteArray key("\x0f\0\0\0Lcl TranslationS\x0f\0\0\0Lcl TranslationS\0\0\0\0S\x01\0\0\0A", 50);
  // Each search goes on from the last: the walk stays linear in the file.
  int p = -2;
  for (int at = bytes.indexOf(model); at >= 0;)
  {
    const int next = bytes.indexOf(model, at + 1);
    quint32 length = 0;
    if (at + 20 > bytes.size() || bytes[at + 15] != 'S')
      break;
    std::memcpy(&length, bytes.constData() + at + 16, 4);
    const QByteArray name = bytes.mid(at + 20, int(std::min<quint32>(length, 4096))).split('\0').first();
    // p is -2 before the first search and -1 once no key is left, which ends the searching. A key
    // already found past this model is kept, as it may belong to a later one.
    if (p != -1 && p < at)
      p = bytes.indexOf(key, at);
    const int values = p + key.size();
    // A key beyond the next model belongs to that one. The three values take 27 bytes, a tag D and
    // an 8-byte double each, so the tags stand 0, 9 and 18 bytes after the key.
    if (p >= 0 && (next < 0 || p < next) && values + 27 <= bytes.size() && bytes[values] == 'D' &&
        bytes[values + 9] == 'D' && bytes[values + 18] == 'D')
    {
      double v[3];
      for (int a = 0; a < 3; ++a)
        std::memcpy(&v[a], bytes.constData() + values + 9 * a + 1, 8);
      c.add(name, v[0], v[1], v[2]);
    }
    at = next;
  }
}
} // namespace

QHash<QByteArray, std::array<double, 3>> kvnFileNodeTranslations(const QString& path)
{
  const QString suffix = QFileInfo(path).suffix().toLower();
  static const QStringList read = {QStringLiteral("gltf"), QStringLiteral("glb"), QStringLiteral("dae"),
                                   QStringLiteral("x3d"), QStringLiteral("x"), QStringLiteral("fbx")};
  QFile file(path);
  if (!read.contains(suffix) || file.size() > (qint64(256) << 20) || !file.open(QIODevice::ReadOnly))
    return Translations();
  const QByteArray bytes = file.readAll();
  Collect c;
  if (suffix.startsWith(QLatin1String("gl")))
    readGltf(bytes, suffix == QLatin1String("glb"), c);
  else if (suffix == QLatin1String("fbx"))
    readFbx(bytes, c);
  else
    readText(suffix, QString::fromUtf8(bytes), c);
  return c.found;
}
