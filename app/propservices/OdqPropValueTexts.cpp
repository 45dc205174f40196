/*
 * Converts colours, lineweights, transparencies and symbol names to the texts shown to the user,
 * reads several of them back, and fills the choice lists from the same conversions. Many of the
 * words are translated, and colours and lineweights are read back by comparing with the translated
 * words, so writing and reading must happen under the same language. The list functions append to
 * what the caller passes in and do not clear it. Nothing is kept between calls; layer and linetype
 * names are read from the drawing each time.
 */
#include "OdqPropValueTexts.h"

#include "OdDbDatabase.h"
#include "OdDbLinetypeTable.h"
#include "OdDbLinetypeTableRecord.h"
#include "OdDbLayerTable.h"
#include "OdDbSymbolTable.h"
#include "OdError.h"

#include <QCoreApplication>

namespace OdqPropValueTexts {

namespace {

// Translations are looked up under the "QObject" context, so that is where these texts must be
// listed.
QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }

// Widths in hundredths of a millimetre; the position in the table is the lineweight index, so the
// order must not change.
const int kLineweights[24] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140,
                              158, 200, 211};

OdDbDatabase* drawing(OdRxObject* db) { return OdDbDatabase::cast(db).get(); }

// Reads an unsigned decimal of one colour part; false above 255.
bool readPart(const QString& text, OdUInt8& part)
{
  bool ok = false;
  const uint value = text.toUInt(&ok, 10);
  if (!ok || value > 255)
    return false;
  part = static_cast<OdUInt8>(value);
  return true;
}

// Passes the id of each record the table's iterator delivers to fn. If the table cannot be opened
// or is of another type, fn is not called at all.
template <class Fn>
void forEachRecord(const OdDbObjectId& tableId, Fn fn)
{
  OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(tableId.openObject());
  if (pTable.isNull())
    return;
  for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
    fn(it->getRecordId());
}

} // namespace

QStringList indexColorNames()
{
  return {tr("red"), tr("yellow"), tr("green"), tr("cyan"), tr("blue"), tr("magenta"), tr("white")};
}

// Indexes 1 to 7 have names, so 3 gives "green"; others, including 0, are shown as numbers.
QString colorIndexText(int index)
{
  if (index >= 1 && index <= 7)
    return indexColorNames().at(index - 1);
  return QString::number(index);
}

QString entityColorToText(const OdCmEntityColor& color)
{
  // Tested before the method switch, because index 257 also counts as no colour and would
  // otherwise be shown as a number.
  if (color.isNone() || (color.isByACI() && color.colorIndex() == 257))
    return tr("None");
  switch (color.colorMethod())
  {
  case OdCmEntityColor::kByLayer: return tr("ByLayer");
  case OdCmEntityColor::kByBlock: return tr("ByBlock");
  case OdCmEntityColor::kForeground: return tr("Foreground");
  case OdCmEntityColor::kByColor:
    return QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
  case OdCmEntityColor::kByACI: return colorIndexText(color.colorIndex());
  default: return tr("Custom...");
  }
}

// A colour from a colour book becomes "book$name$colour", the form colorFromText splits again.
QString colorToText(const OdCmColor& color)
{
  const QString text = entityColorToText(color.entityColor());
  if (color.hasColorName() && color.hasBookName())
    return color.bookName().toQString() + QLatin1Char('$') + color.colorName().toQString() + QLatin1Char('$') +
           text;
  return text;
}

// Tries an RGB triple, then an index, then the seven colour names, then the method words. The
// returned colour alone does not show failure: empty text gives black with ok set to false, so
// callers that care must pass ok and check it.
OdCmEntityColor entityColorFromText(const QString& text, bool* ok)
{
  if (ok)
    *ok = false;
  if (text.isEmpty() || text == tr("*VARIES*"))
    return OdCmEntityColor(0, 0, 0);
  QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() == 3)
  {
    // The optional prefix is accepted only in front of the first part, as in "RGB:255,128,0".
    if (parts[0].startsWith(QLatin1String("RGB:")))
      parts[0] = parts[0].mid(4);
    OdUInt8 r = 0, g = 0, b = 0;
    if (readPart(parts[0], r) && readPart(parts[1], g) && readPart(parts[2], b))
    {
      if (ok)
        *ok = true;
      return OdCmEntityColor(r, g, b);
    }
    // Three parts that are not all within 0 to 255 end the attempt; the text is not tried as a
    // name.
    return OdCmEntityColor(OdCmEntityColor::kNone);
  }
  bool isNumber = false;
  const int index = text.toInt(&isNumber, 10);
  if (isNumber)
  {
    if (index < 0 || index > 257)
      return OdCmEntityColor(OdCmEntityColor::kNone);
    OdCmEntityColor color;
    color.setColorIndex(static_cast<OdInt16>(index));
    if (ok)
      *ok = true;
    return color;
  }
  const QStringList names = indexColorNames();
  for (int i = 0; i < names.size(); ++i)
    if (text == names[i])
    {
      OdCmEntityColor color;
      color.setColorIndex(static_cast<OdInt16>(i + 1));
      if (ok)
        *ok = true;
      return color;
    }
  const std::pair<QString, OdCmEntityColor::ColorMethod> methods[] = {
    {tr("ByLayer"), OdCmEntityColor::kByLayer},
    {tr("ByBlock"), OdCmEntityColor::kByBlock},
    {tr("Foreground"), OdCmEntityColor::kForeground}};
  for (const auto& m : methods)
    if (text == m.first)
    {
      if (ok)
        *ok = true;
      return OdCmEntityColor(m.second);
    }
  // The words "None" and "Custom..." also arrive here, so they give kNone with ok still false.
  return OdCmEntityColor(OdCmEntityColor::kNone);
}

OdCmColor colorFromText(const QString& text, bool* ok)
{
  QString colorText = text;
  QString book, name;
  const bool named = text.contains(QLatin1Char('$'));
  if (named)
  {
    QStringList parts = text.split(QLatin1Char('$'));
    // Padding makes the three reads below valid for shorter texts. "Book$Name" then has an empty
    // colour part, which leaves ok false while the names are still set.
    while (parts.size() < 3)
      parts.append(QString());
    book = parts[0];
    name = parts[1];
    colorText = parts[2];
  }
  OdCmColor color(entityColorFromText(colorText, ok));
  // The colour name goes first here, although the book comes first in the text.
  if (named)
    color.setNames(OdString::fromQString(name), OdString::fromQString(book));
  return color;
}

// Only true colours and indexes 0 to 255 have a colour of their own here; ByLayer, ByBlock and
// other methods are shown white.
QColor colorFromEntityColor(const OdCmEntityColor& color)
{
  if (color.isByColor())
    return QColor(color.red(), color.green(), color.blue());
  // The upper limit matters because of the cast to eight bits: 256 would wrap round to 0.
  if (color.isByACI() && color.colorIndex() >= 0 && color.colorIndex() <= 255)
  {
    const OdUInt32 rgb = OdCmEntityColor::lookUpRGB(static_cast<OdUInt8>(color.colorIndex()));
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  return QColor(Qt::white);
}

// Besides the 24 widths, index 30 means ByBlock (-2) and 31 the default (-3). Any other index,
// such as 24 or 29, falls back to ByLayer (-1).
int lineweightFromIndex(int index)
{
  if (index >= 0 && index < 24)
    return kLineweights[index];
  if (index == 30)
    return -2;
  if (index == 31)
    return -3;
  return -1;
}

// With byIndex, value is an index of which only the low byte counts: 7 becomes 25 and is shown as
// "0.25 mm". Otherwise value is already a width in hundredths or one of the negative codes.
QString lineweightToText(int value, bool byIndex)
{
  if (byIndex)
    value = lineweightFromIndex(value & 0xFF);
  switch (value)
  {
  case -3: return tr("Default");
  case -2: return tr("ByBlock");
  case -1: return tr("ByLayer");
  default: return tr("%1 mm").arg(value / 100.0, 4, 'f', 2);
  }
}

// Formats each index and compares, so the text must match exactly, unit included. The answer -100
// means no match, as -1 to -3 are real values.
int lineweightFromName(const QString& text)
{
  for (int index = 0; index < 32; ++index)
    if (text == lineweightToText(lineweightFromIndex(index)))
      return lineweightFromIndex(index);
  return -100;
}

// "0.25 mm" becomes "025", giving ":/LineWeightIcons/025.png".
QString lineweightIconPath(const QString& text)
{
  QString name = text;
  name.remove(QLatin1String(" mm"));
  name.remove(QLatin1Char('.'));
  return QStringLiteral(":/LineWeightIcons/") + name.trimmed() + QStringLiteral(".png");
}

QString transparencyToText(const OdCmTransparency& transparency)
{
  // The top byte of the serialized value holds the method and the lowest byte the alpha, where 255
  // is opaque.
  const OdUInt32 raw = transparency.serializeOut();
  const OdUInt32 method = raw >> 24;
  if (method == 0)
    return tr("ByLayer");
  if (method == 1)
    return tr("ByBlock");
  if (method == 3)
    return tr("ErrorValue");
  const int alpha = method == 2 ? int(raw & 0xFF) : 255;
  // Transparency is the reverse of alpha, and the extra 0.5 rounds the result. This undoes the
  // truncation in transparencyFromText: 50% is stored as alpha 127, about 49.8 percent opaque, and
  // is shown as 50% again.
  return QString::number(int(100.5 - alpha / 255.0 * 100.0)) + QLatin1Char('%');
}

OdCmTransparency transparencyFromText(const QString& text)
{
  if (text.compare(QLatin1String("bylayer"), Qt::CaseInsensitive) == 0)
    return OdCmTransparency(OdCmTransparency::kByLayer);
  if (text.compare(QLatin1String("byblock"), Qt::CaseInsensitive) == 0)
    return OdCmTransparency(OdCmTransparency::kByBlock);
  bool ok = false;
  uint n = text.toUInt(&ok, 10);
  // A second attempt without the last character reads texts with a percent sign, such as "50%".
  if (!ok)
    n = text.left(text.size() - 1).toUInt(&ok, 10);
  if (!ok || n > 100)
    return OdCmTransparency(OdCmTransparency::kErrorValue);
  double fraction = (100.0 - n) / 100.0;
  fraction = qBound(0.0, fraction, 1.0);
  return OdCmTransparency(static_cast<OdUInt8>(int(fraction * 255.0)));
}

QString symbolRecordName(const OdDbObjectId& id)
{
  // The true argument lets erased records be opened too, so their names can still be shown.
  OdDbSymbolTableRecordPtr pRec = OdDbSymbolTableRecord::cast(id.openObject(OdDb::kForRead, true));
  return pRec.isNull() ? QString() : pRec->getName().toQString();
}

// A record without a readable name is shown as ByLayer.
QString linetypeDisplayName(const OdDbObjectId& id)
{
  const QString name = symbolRecordName(id);
  return name.isEmpty() ? QStringLiteral("ByLayer") : name;
}

OdDbObjectId linetypeIdByName(OdRxObject* db, const QString& name)
{
  OdDbDatabase* pDb = drawing(db);
  if (!pDb)
    return OdDbObjectId();
  OdDbObjectId found;
  forEachRecord(pDb->getLinetypeTableId(), [&](const OdDbObjectId& id) {
    // Compares display names, case included, and keeps the first match.
    if (found.isNull() && linetypeDisplayName(id) == name)
      found = id;
  });
  return found;
}

bool fillLayerList(OdRxObject* db, QStringList& values)
{
  if (OdDbDatabase* pDb = drawing(db))
    forEachRecord(pDb->getLayerTableId(), [&](const OdDbObjectId& id) { values.append(symbolRecordName(id)); });
  // Added even without a drawing, so the list has at least this entry.
  values.append(tr("Add..."));
  return true;
}

bool fillLinetypeList(OdRxObject* db, QStringList& values, QStringList& icons, bool excludeByBlockAndByLayer)
{
  (void)icons;
  if (OdDbDatabase* pDb = drawing(db))
    forEachRecord(pDb->getLinetypeTableId(), [&](const OdDbObjectId& id) {
      // Compares ids rather than names, so the filter does not depend on spelling.
      if (excludeByBlockAndByLayer && (id == pDb->getLinetypeByBlockId() || id == pDb->getLinetypeByLayerId()))
        return;
      values.append(linetypeDisplayName(id));
    });
  values.append(tr("Add..."));
  return true;
}

bool fillLineweightList(QStringList& values, QStringList& icons, bool withoutByLayerAndByBlock)
{
  if (!withoutByLayerAndByBlock)
    values << lineweightToText(-1) << lineweightToText(-2);
  values << lineweightToText(-3);
  for (int index = 0; index < 24; ++index)
    values << lineweightToText(lineweightFromIndex(index));
  // Fills icons from its present length, so that each icon has the position of its text. Icons
  // already there are kept, which requires both lists to match on entry.
  while (icons.size() < values.size())
    icons.append(lineweightIconPath(values.at(icons.size())));
  return true;
}

bool fillColorList(QStringList& values, bool withoutByLayerAndByBlock)
{
  if (!withoutByLayerAndByBlock)
    values << tr("ByLayer") << tr("ByBlock");
  values << indexColorNames() << tr("Custom...");
  return true;
}

bool fillTransparencyList(QStringList& values, bool withoutByLayerAndByBlock)
{
  if (!withoutByLayerAndByBlock)
    values << tr("ByLayer") << tr("ByBlock");
  // Each step goes through a real transparency value, so the entries match what transparencyToText
  // shows for stored ones: 10 gives alpha 229 and the text "10%".
  for (int p = 0; p <= 100; p += 10)
    values << transparencyToText(OdCmTransparency(static_cast<OdUInt8>(int(255 * (100 - p) / 100))));
  return true;
}

} // namespace OdqPropValueTexts
