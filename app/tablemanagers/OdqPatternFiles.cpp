/*
 * Turns the bytes of linetype and hatch pattern files into lines and patterns, and draws preview
 * pictures of patterns. Bytes pass a size cap, are decoded, split into lines and then parsed into
 * an OdqPatternFile, whose lists are matched by position. The pattern readers parse the file anew
 * on each call and hand out parts of that result. Parsing records why a pattern cannot be drawn
 * but keeps it; readPatternByName is where it is refused. The preview goes through that check,
 * hatches a scratch drawing and keeps the picture on disk, the one thing that lasts between calls.
 */
#include "OdqPatternFiles.h"

#include "kvnBlockPreview.h"

#include "IkvnDocuments.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include <QFileInfo>
#include <QImage>

#include <QCoreApplication>
#include <QFile>
#include <QTextCodec>

#include <cmath>

namespace {

QString tr(const char* text)
{
  return QCoreApplication::translate("OdqPatternFiles", text);
}

// The size is checked twice, because a file can grow after the first test or report no true size.
// Reading one byte beyond the cap is enough to reveal that, without loading the rest.
bool readCapped(const QString& path, QByteArray& bytes)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kOdqPatternFileMaxBytes)
    return false;
  bytes = file.read(kOdqPatternFileMaxBytes + 1);
  return bytes.size() <= kOdqPatternFileMaxBytes;
}

// Puts the bytes together from the most significant down. The bytes 41 00 in little-endian order
// give p[1] shifted by 8, which is 0, then p[0], so the value is 0x41.
quint32 unit(const uchar* p, int size, bool bigEndian)
{
  quint32 value = 0;
  for (int i = 0; i < size; ++i)
    value |= quint32(p[bigEndian ? i : size - 1 - i]) << (8 * (size - 1 - i));
  return value;
}

// Surrogate pairs need no care here, as QString holds UTF-16 itself. An odd byte at the end is
// dropped.
QString decodeUtf16(const uchar* p, int count, bool bigEndian)
{
  QString text;
  text.reserve(count / 2);
  for (int i = 0; i + 1 < count; i += 2)
    text.append(QChar(ushort(unit(p + i, 2, bigEndian))));
  return text;
}

QString decodeUtf32(const uchar* p, int count, bool bigEndian)
{
  QString text;
  text.reserve(count / 4);
  for (int i = 0; i + 3 < count; i += 4) {
    const quint32 code = unit(p + i, 4, bigEndian);
    // A code above 0xFFFF takes two QChars: 0x1F600 becomes D83D and DE00. Codes beyond 0x10FFFF
    // are not Unicode and become the replacement character.
    if (code >= 0x10000 && code <= 0x10FFFF) {
      text.append(QChar(QChar::highSurrogate(code)));
      text.append(QChar(QChar::lowSurrogate(code)));
    } else if (code < 0x10000) {
      text.append(QChar(ushort(code)));
    } else {
      text.append(QChar(QChar::ReplacementCharacter));
    }
  }
  return text;
}

QString decodeText(const QByteArray& bytes)
{
  const uchar* p = reinterpret_cast<const uchar*>(bytes.constData());
  const int n = bytes.size();
  // The length test comes first, so a text shorter than the mark is never read past its end.
  auto starts = [&](std::initializer_list<uchar> bom) {
    if (n < int(bom.size()))
      return false;
    int i = 0;
    for (uchar b : bom)
      if (p[i++] != b)
        return false;
    return true;
  };
  if (starts({0xEF, 0xBB, 0xBF}))
    return QString::fromUtf8(bytes.constData() + 3, n - 3);
  // The UTF-32 marks must be tried before the UTF-16 ones: FF FE 00 00 also begins with FF FE and
  // would otherwise be taken for UTF-16.
  if (starts({0xFF, 0xFE, 0x00, 0x00}))
    return decodeUtf32(p + 4, n - 4, false);
  if (starts({0x00, 0x00, 0xFE, 0xFF}))
    return decodeUtf32(p + 4, n - 4, true);
  if (starts({0xFF, 0xFE}))
    return decodeUtf16(p + 2, n - 2, false);
  if (starts({0xFE, 0xFF}))
    return decodeUtf16(p + 2, n - 2, true);
  // The state counts what does not fit UTF-8: invalidChars for wrong bytes, remainingChars for a
  // sequence cut off at the end. A Windows-1252 "é" is the single byte E9, which fails before a
  // plain letter, so the whole text is decoded again as Windows-1252.
  QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
  const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), n, &state);
  if (state.invalidChars == 0 && state.remainingChars == 0)
    return utf8;
  return QTextCodec::codecForName("windows-1252")->toUnicode(bytes);
}

// A field as a number; an empty one is 0. pBad is set for text that is no
// finite number.
double number(const QString& field, bool* pBad = nullptr)
{
  const QString text = field.trimmed();
  if (text.isEmpty())
    return 0.0;
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (ok && std::isfinite(value))
    return value;
  // The flag is set but never cleared, so one variable can collect the result of a whole line of
  // fields.
  if (pBad)
    *pBad = true;
  return 0.0;
}

} // namespace

bool odqDecodeTextLines(const QByteArray& bytes, QStringList& lines)
{
  lines.clear();
  if (bytes.size() < 4)
    return false;
  const QString text = decodeText(bytes);
  int start = 0;
  // The loop runs one step past the last character so that a final line without a line end is
  // taken. With "A\r\nB" the CR adds "A", the LF finds an empty run and adds nothing, and the end
  // adds "B".
  for (int i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n')) {
      if (i > start)
        lines.append(text.mid(start, i - start));
      start = i + 1;
    }
  }
  return true;
}

bool readTextFileLines(const OdString& path, OdStringArray& lines)
{
  lines.clear();
  QByteArray bytes;
  QStringList decoded;
  if (!readCapped(path.toQString(), bytes) || !odqDecodeTextLines(bytes, decoded))
    return false;
  for (const QString& line : decoded)
    lines.append(OdString::fromQString(line));
  return true;
}

OdString splitHeaderLine(const OdString& header, OdString* pName, OdString* pDescription, bool wantDescription)
{
  const QString text = header.toQString();
  QString name, description;
  // A line that does not start with "*" leaves both name and description empty.
  if (text.startsWith(QLatin1Char('*'))) {
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma < 0) {
      name = text.mid(1);
    } else {
      // In "*BRICK,Wall, red" the comma is at 6, so five characters from position 1 give "BRICK".
      // The description keeps its later commas, while odqParsePatternFile ends it at the second
      // one.
      name = text.mid(1, comma - 1);
      description = text.mid(comma + 1);
    }
  }
  if (pName)
    *pName = OdString::fromQString(name);
  if (pDescription)
    *pDescription = OdString::fromQString(description);
  return OdString::fromQString(wantDescription ? description : name);
}

bool odqParsePatternFile(const QByteArray& bytes, OdqPatternFile& file)
{
  file = OdqPatternFile();
  QStringList lines;
  // The result needs no check: a text that is too short leaves no lines, so no name is found and
  // the function returns false.
  odqDecodeTextLines(bytes, lines);
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1Char('*'))) {
      // Each header adds one entry to all five lists, which keeps their positions equal. A
      // repeated name gets an entry of its own, and lookups by name find the first.
      const QStringList parts = line.mid(1).trimmed().split(QLatin1Char(','));
      file.names.append(parts.at(0).toUpper());
      file.descriptions.append(parts.size() > 1 ? parts.at(1) : QString());
      file.patterns.append(OdHatchPattern());
      file.faults.append(QString());
      file.undescribed.append(parts.size() > 1 ? QString() : parts.at(0));
      continue;
    }
    // Lines before the first header are skipped, since last() below needs a pattern to add to.
    if (line.startsWith(QLatin1Char(';')) || !line.contains(QLatin1Char(',')) || file.patterns.isEmpty())
      continue;
    const QStringList fields = line.trimmed().split(QLatin1Char(','));
    if (fields.size() <= 4)
      continue;
    OdHatchPatternLine patternLine;
    bool bad = false;
    // Degrees become radians: 45 is stored as about 0.7854.
    patternLine.m_dLineAngle = number(fields.at(0), &bad) * M_PI / 180.0;
    patternLine.m_basePoint.set(number(fields.at(1), &bad), number(fields.at(2), &bad));
    patternLine.m_patternOffset.set(number(fields.at(3), &bad), fields.size() > 4 ? number(fields.at(4), &bad) : 0.0);
    // Dashes start at field 5, after the angle, the base point and the offset.
    for (int i = 5; i < fields.size() && i - 5 < kOdqPatternMaxDashes; ++i)
      patternLine.m_dashes.append(number(fields.at(i), &bad));
    // Only the first fault of a pattern is kept. Bad numbers are tested first because they were
    // read as 0 and could pass for a zero distance between lines. The line is added even so, so
    // the pattern does not look empty.
    QString& fault = file.faults.last();
    if (fault.isEmpty() && bad)
      fault = tr("a number is not finite");
    else if (fault.isEmpty() && fields.size() - 5 > kOdqPatternMaxDashes)
      fault = tr("a line has more than %1 dashes").arg(kOdqPatternMaxDashes);
    else if (fault.isEmpty() && patternLine.m_patternOffset.y == 0.0 && !patternLine.m_dashes.isEmpty())
      fault = tr("dashed lines are no distance apart");
    file.patterns.last().append(patternLine);
  }
  return !file.names.isEmpty();
}

namespace {

bool parsePatternPath(const QString& path, OdqPatternFile& file)
{
  QByteArray bytes;
  file = OdqPatternFile();
  return readCapped(path, bytes) && odqParsePatternFile(bytes, file);
}

} // namespace

bool readPatternFile(const QString& path, QStringList& names, QStringList& descriptions,
                     QList<OdHatchPattern>& patterns)
{
  OdqPatternFile file;
  // On failure the outputs are still assigned, so lists from an earlier call do not survive.
  const bool ok = parsePatternPath(path, file);
  names = file.names;
  descriptions = file.descriptions;
  patterns = file.patterns;
  return ok;
}

bool readPatternByName(const QString& path, const QString& name, OdHatchPattern& pattern, QString* error)
{
  OdqPatternFile file;
  const bool read = parsePatternPath(path, file);
  const QStringList& names = file.names;
  const QList<OdHatchPattern>& patterns = file.patterns;
  if (!read) {
    if (error)
      *error = tr("\"%1\" is not a pattern file that can be read").arg(path);
    return false;
  }
  // Names were upper-cased by the parser and this search is case-sensitive: "brick" does not find
  // "BRICK".
  const int at = names.indexOf(name);
  if (at < 0) {
    if (error)
      *error = tr("the pattern \"%1\" is not in \"%2\"").arg(name, path);
    return false;
  }
  if (patterns.at(at).isEmpty()) {
    if (error)
      *error = tr("the pattern \"%1\" of \"%2\" has no lines").arg(name, path);
    return false;
  }
  if (!file.faults.at(at).isEmpty()) {
    if (error)
      *error = tr("the pattern \"%1\" of \"%2\" cannot be drawn: %3").arg(name, path, file.faults.at(at));
    return false;
  }
  // The output is written only on success; each failure above leaves the caller's pattern as it
  // was.
  pattern = patterns.at(at);
  return true;
}

bool readPatternNames(const QString& path, QStringList& names, QStringList& descriptions)
{
  OdqPatternFile file;
  const bool ok = parsePatternPath(path, file);
  names = file.names;
  descriptions = file.descriptions;
  // "*Brick" gives the name "BRICK" and the description "Brick". With "*Brick," the comma counts
  // as a description, so that one stays empty.
  for (int i = 0; i < descriptions.size(); ++i)
    if (!file.undescribed.at(i).isEmpty())
      descriptions[i] = file.undescribed.at(i);
  return ok;
}

// ---- Previews ----------------------------------------------------------------------


QPixmap renderDrawingImage(OdDbDatabase* pDb, int size)
{
  if (!pDb || size <= 0)
    return QPixmap();
  OdqDataSource source;
  const QImage image = kvnRasterImageToQImage(source.renderDatabaseToRaster(pDb, unsigned(size)));
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QString patternPreviewImage(const QString& patternFile, const QString& patternName, int size)
{
  // The name is part of the cache file's name: none that could lead elsewhere.
  for (const QChar c : patternName)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
      return QString();
  if (patternName.contains(QLatin1String("..")) || patternName.isEmpty())
    return QString();
  // For a file "my.pat", the name "BRICK" and size 64 this is "my.pat_[BRICK]_64.jpg".
  const QString preview = QStringLiteral("%1_[%2]_%3.jpg").arg(patternFile, patternName).arg(size);
  const QImage cached(preview);
  // A missing or unreadable picture loads as a null image and is drawn again. A kept one is judged
  // by its width alone.
  if (!cached.isNull() && cached.width() == size)
    return preview;
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  OdDbHostAppServices* pServices = app ? app->hostAppServices() : nullptr;
  if (!pServices)
    return QString();
  OdDbDatabasePtr pDb = pServices->createDatabase(true, OdDb::kEnglish);
  if (pDb.isNull())
    return QString();
  OdHatchPattern pattern;
  // Stops here for a pattern that is absent, has no lines or cannot be drawn, before any hatch is
  // made.
  if (!readPatternByName(patternFile, patternName, pattern))
    return QString();
  // The hatch takes the lines themselves: registering them would answer a
  // later import that the pattern is known, and replace another of its name.
  OdDbHatchPtr pHatch = OdDbHatch::createObject();
  pHatch->setDatabaseDefaults(pDb);
  pHatch->setAssociative(false);
  pHatch->setHatchObjectType(OdDbHatch::kHatchObject);
  pHatch->setHatchStyle(OdDbHatch::kNormal);
  pHatch->setPattern(OdDbHatch::kCustomDefined, OdString::fromQString(patternName), pattern);
  OdGePoint2dArray corners;
  // A square with sides of 8 units. The empty bulge array passed with the corners makes all its
  // edges straight.
  for (const OdGePoint2d& p : {OdGePoint2d(2, -2), OdGePoint2d(10, -2), OdGePoint2d(10, -10), OdGePoint2d(2, -10)})
    corners.push_back(p);
  pHatch->appendLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, corners, OdGeDoubleArray());
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  pSpace->appendOdDbEntity(pHatch);
  const QPixmap picture = renderDrawingImage(pDb, size);
  if (picture.isNull())
    return QString();
  // A picture that could not be kept is no preview: no path to nothing.
  if (!picture.save(preview))
    return QString();
  return preview;
}
