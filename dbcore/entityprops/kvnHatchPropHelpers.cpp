/*
 * Converts hatch settings to and from the translated texts a palette shows, lists pattern names
 * with their pictures, and completes hatches that lack a pattern name, a gradient name or gradient
 * colours. The enum texts go through nameOf and valueOf, which count positions in the same name
 * lists. Pattern names and definition lines come from the drawing's pattern manager, with a
 * built-in name list behind it for predefined patterns. normalizeHatch builds on hatchPatternNames
 * and setHatchPattern, and asks for write access just before it changes something. The basic
 * colour names and the icon paths are kept in function statics.
 */
#include "kvnHatchPropHelpers.h"

#include "OdDbHostAppServices.h"

#include <QFile>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <mutex>

namespace {

OdString od(const QString& text) { return OdString::fromQString(text); }

// The position is the colour index minus one: red at 0 is index 1, white at 6 is index 7. The
// texts are translated on the first call and then kept, so a translator installed later has no
// effect on them.
const QStringList& baseColorNames()
{
  static QStringList names;
  static std::once_flag once;
  std::call_once(once, [] {
    names << QObject::tr("red") << QObject::tr("yellow") << QObject::tr("green") << QObject::tr("cyan")
          << QObject::tr("blue") << QObject::tr("magenta") << QObject::tr("white");
  });
  return names;
}

// The position in the list is the enum value, so 1 with KVN_TYPE_NAMES gives "Gradient". A
// negative value or one past the end matches no position and gives an empty string.
OdString nameOf(int value, std::initializer_list<const char*> names)
{
  int i = 0;
  for (const char* name : names)
  {
    if (i++ == value)
      return od(QObject::tr(name));
  }
  return OdString();
}

// Reverse of nameOf: compares the text with the translation of each name, not with the English
// source, and returns the first matching position. A text that matches none gives the fallback.
int valueOf(const OdString& text, std::initializer_list<const char*> names, int fallback)
{
  const QString t = text.toQString();
  int i = 0;
  for (const char* name : names)
  {
    if (QObject::tr(name) == t)
      return i;
    ++i;
  }
  return fallback;
}

// The order of the names is the mapping, because nameOf and valueOf count positions; a name
// inserted in the middle would shift the value of those after it. Each macro serves both
// directions, which keeps them in step.
#define KVN_STYLE_NAMES {"Normal", "Outer", "Ignore"}
#define KVN_TYPE_NAMES {"Pattern", "Gradient"}
#define KVN_PATTERN_TYPE_NAMES {"User Defined", "Predefined", "Custom"}
#define KVN_GRADIENT_TYPE_NAMES {"Predefined Gradient", "Custom Gradient"}

// Used when there is no manager or it lists nothing for the type. The first entry, ANSI31, is then
// also the name normalizeHatch gives to an unnamed predefined hatch.
const char* const kBuiltInPatterns[] = {
  "ANSI31", "ANSI32", "ANSI33", "ANSI34", "ANSI35", "ANSI36", "ANSI37", "ANSI38", "AR-B88", "AR-HBONE",
  "ACAD_ISO02W100", "ACAD_ISO03W100", "ACAD_ISO04W100", "ACAD_ISO05W100", "ACAD_ISO06W100", "ACAD_ISO07W100",
  "ACAD_ISO08W100", "AR-B816", "AR-BRSTD", "AR-SAND", "ACAD_ISO09W100", "ACAD_ISO010W100", "ACAD_ISO011W100",
  "ACAD_ISO012W100", "ACAD_ISO013W100", "ACAD_ISO014W100", "ACAD_ISO015W100", "AR-BRELM", "AR-CONC", "AR-PARQ1",
  "AR-RROOF", "AR-RSHKE", "ANGLE", "BRSTONE", "BOX", "BRASS", "BRICK", "CLAY", "CORK", "DASH", "DOLMIT", "DOTS",
  "EARTH", "ESCHER", "FLEX", "GRASS", "GRATE", "GRAVEL", "SOLID", "HEX", "HONEY", "HOUND", "INSUL", "LINE",
  "MUDST", "NET", "NET3", "PLAST", "PLASTI", "SACNCR", "SQUARE", "STARS", "STEEL", "SWAMP", "TRANS", "TRIANG",
  "ZIGZAG"};

// Builds the pattern in code, so it needs no pattern file. Angles are radians (1.57 and 0.785 are
// about 90 and 45 degrees). In a dash list a positive length is drawn and a negative one is a gap,
// so the horizontal family starts with a gap of 0.5 and the vertical one with a stroke.
OdHatchPattern triangles()
{
  struct Line
  {
    double angle, bx, by, ox, oy, d0, d1;
  };
  const Line lines[] = {{0.0, 0, 0, 0, 1, -0.5, 0.5}, {1.57, 0, 0, 0, 1, 0.5, -0.5},
                        {0.785, -0.5, 0, -0.5, 0.5, 0.5, -0.5}};
  OdHatchPattern pattern;
  for (const Line& l : lines)
  {
    OdHatchPatternLine line;
    line.m_dLineAngle = l.angle;
    line.m_basePoint = OdGePoint2d(l.bx, l.by);
    line.m_patternOffset = OdGeVector2d(l.ox, l.oy);
    line.m_dashes.append(l.d0);
    line.m_dashes.append(l.d1);
    pattern.append(line);
  }
  return pattern;
}

// Null when the database or its services are missing, so callers need this one test only.
OdHatchPatternManager* managerOf(OdDbDatabase* db)
{
  OdDbHostAppServices* services = db ? db->appServices() : nullptr;
  return services ? services->patternManager() : nullptr;
}

QHash<QString, QString>& iconCache()
{
  static QHash<QString, QString> cache;
  return cache;
}

// Only names whose picture exists enter the cache; a name without one is looked up again on each
// call and gives an empty string. ANSI31 becomes ":/HatchPatternIcons/ANSI31.jpg".
QString iconOf(const QString& name)
{
  QHash<QString, QString>& cache = iconCache();
  auto it = cache.constFind(name);
  if (it != cache.constEnd())
    return it.value();
  const QString path = QStringLiteral(":/HatchPatternIcons/") + name + QStringLiteral(".jpg");
  if (!QFile::exists(path))
    return QString();
  cache.insert(name, path);
  return path;
}

} // namespace

// Indices 1 to 7 have names; other indices appear as their number, so 1 is "red" and 8 is "8".
QString aciColorName(unsigned index)
{
  if (index >= 1 && index <= 7)
    return baseColorNames().at(int(index) - 1);
  return QString::number(index);
}

// hatchColorFromText reads these texts back, so the two change together: a true colour is
// "255,128,0", an indexed one its name or number.
OdString hatchColorText(const OdCmColor& color)
{
  QString text;
  switch (color.colorMethod())
  {
  case OdCmEntityColor::kByLayer: text = QObject::tr("ByLayer"); break;
  case OdCmEntityColor::kByBlock: text = QObject::tr("ByBlock"); break;
  case OdCmEntityColor::kForeground: text = QObject::tr("Foreground"); break;
  case OdCmEntityColor::kNone: text = QObject::tr("None"); break;
  case OdCmEntityColor::kByACI: text = aciColorName(color.colorIndex()); break;
  case OdCmEntityColor::kByColor:
    text = QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
    break;
  default: break;
  }
  // Reached by colour methods without a case above. This text does not read back:
  // hatchColorFromText reports it as not ok.
  if (text.isEmpty())
    text = QObject::tr("Custom...");
  return od(text);
}

// Tries red,green,blue first, then a number, then the basic colour names, then the named methods.
// ok may be null; it is set to false at the start and to true only on a match. An empty or varying
// text returns a default colour, an unknown one a colour of method kNone, so only the flag tells
// "None" from a text that was not understood.
OdCmColor hatchColorFromText(const QString& text, bool* ok)
{
  bool dummy = false;
  bool& flag = ok ? *ok : dummy;
  flag = false;
  OdCmColor color;
  if (text.isEmpty() || text == QObject::tr("*VARIES*"))
    return color;
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() == 3)
  {
    bool r = false, g = false, b = false;
    const uint red = parts[0].toUInt(&r), green = parts[1].toUInt(&g), blue = parts[2].toUInt(&b);
    if (r && g && b)
    {
      color.setRGB(OdUInt8(red & 0xFF), OdUInt8(green & 0xFF), OdUInt8(blue & 0xFF));
      flag = true;
      return color;
    }
  }
  // Three parts that are not all numbers also fall through to here. "12" becomes colour index 12.
  bool number = false;
  const int index = text.toInt(&number);
  if (number)
  {
    color.setColorMethod(OdCmEntityColor::kByACI);
    color.setColorIndex(OdInt16(index));
    flag = true;
    return color;
  }
  // Compares with the same kept list aciColorName returns from, so its names are recognised even
  // if the translation has changed since.
  for (int i = 0; i < 7; ++i)
    if (baseColorNames().at(i) == text)
    {
      color.setColorMethod(OdCmEntityColor::kByACI);
      color.setColorIndex(OdInt16(i + 1));
      flag = true;
      return color;
    }
  const std::pair<const char*, OdCmEntityColor::ColorMethod> named[] = {
    {"ByLayer", OdCmEntityColor::kByLayer}, {"ByBlock", OdCmEntityColor::kByBlock},
    {"Foreground", OdCmEntityColor::kForeground}, {"None", OdCmEntityColor::kNone}};
  for (const auto& n : named)
    if (QObject::tr(n.first) == text)
    {
      color.setColorMethod(n.second);
      flag = true;
      return color;
    }
  color.setColorMethod(OdCmEntityColor::kNone);
  return color;
}

// Appends without clearing: 11 entries, or 9 without ByLayer and ByBlock. The result is true in
// both cases.
bool hatchColorChoices(bool withoutByLayerAndByBlock, OdStringArray& choices)
{
  if (!withoutByLayerAndByBlock)
  {
    choices.append(od(QObject::tr("ByLayer")));
    choices.append(od(QObject::tr("ByBlock")));
  }
  for (unsigned i = 1; i <= 7; ++i)
    choices.append(od(aciColorName(i)));
  choices.append(od(QObject::tr("None")));
  choices.append(od(QObject::tr("Custom...")));
  return true;
}

OdString hatchStyleName(int value) { return nameOf(value, KVN_STYLE_NAMES); }
OdString hatchTypeName(int value) { return nameOf(value, KVN_TYPE_NAMES); }
OdString patternTypeName(int value) { return nameOf(value, KVN_PATTERN_TYPE_NAMES); }
OdString gradientTypeName(int value) { return nameOf(value, KVN_GRADIENT_TYPE_NAMES); }
int hatchStyleFromName(const OdString& name) { return valueOf(name, KVN_STYLE_NAMES, 0); }
int hatchTypeFromName(const OdString& name) { return valueOf(name, KVN_TYPE_NAMES, 0); }
// An unknown text falls back to 1, "Predefined", where the other three enumerations fall back to
// 0.
int patternTypeFromName(const OdString& name) { return valueOf(name, KVN_PATTERN_TYPE_NAMES, 1); }
int gradientTypeFromName(const OdString& name) { return valueOf(name, KVN_GRADIENT_TYPE_NAMES, 0); }
OdString morePatternsText() { return od(QObject::tr("...More...")); }

// A user-defined hatch has the one name "_USER". Custom names come only from the manager, so the
// list is empty without one; for the remaining types the built-in list fills in.
OdStringArray hatchPatternNames(OdDbDatabasePtr database, int patternType)
{
  OdStringArray names;
  if (patternType == OdDbHatch::kUserDefined)
  {
    names.append(OD_T("_USER"));
    return names;
  }
  OdHatchPatternManager* manager = managerOf(database.get());
  const OdDb::MeasurementValue measurement = database.isNull() ? OdDb::kEnglish : database->getMEASUREMENT();
  if (patternType == OdDbHatch::kCustomDefined)
  {
    if (!manager)
      return names;
    // With no custom pattern known, CM_TRIANGLES is added to the manager and the list is read
    // again. Asking for names can therefore change the manager.
    names = manager->patternNames(OdDbHatch::kCustomDefined, measurement);
    if (names.isEmpty())
    {
      // Under the drawing's measurement: the manager keeps the two systems apart.
      manager->appendPattern(OdDbHatch::kCustomDefined, OD_T("CM_TRIANGLES"), measurement, triangles());
      names = manager->patternNames(OdDbHatch::kCustomDefined, measurement);
    }
    return names;
  }
  if (manager)
    names = manager->patternNames(OdDbHatch::HatchPatternType(patternType), measurement);
  if (names.isEmpty())
    for (const char* name : kBuiltInPatterns)
      names.append(OdString(name));
  return names;
}

// The result can be shorter than names, so positions in the two arrays need not match.
// patternIconName gives one result per name instead.
void hatchPatternIcons(int, const OdStringArray& names, OdStringArray& icons)
{
  for (const OdString& name : names)
  {
    const QString path = iconOf(name.toQString());
    if (!path.isEmpty())
      icons.append(od(path));
  }
}

OdString patternIconName(const OdString& name) { return od(iconOf(name.toQString())); }

// Without a database, and for user-defined patterns, only the name is set. Otherwise the
// definition lines are fetched and set together with the name.
void setHatchPattern(OdDbHatch* hatch, OdDbDatabase* database, int patternType, const OdString& name)
{
  if (!database)
  {
    hatch->setPattern(OdDbHatch::HatchPatternType(patternType), name);
    return;
  }
  OdHatchPattern pattern;
  if (patternType == OdDbHatch::kUserDefined)
  {
    hatch->setPattern(OdDbHatch::kUserDefined, name);
    return;
  }
  if (OdHatchPatternManager* manager = managerOf(database))
  {
    const OdDbHatch::HatchPatternType type = OdDbHatch::HatchPatternType(patternType);
    // A pattern not found under the drawing's measurement is looked up once more under the English
    // one.
    if (manager->retrievePattern(type, name, database->getMEASUREMENT(), pattern) != eOk)
      manager->retrievePattern(type, name, OdDb::kEnglish, pattern);
  }
  hatch->setPattern(OdDbHatch::HatchPatternType(patternType), name, pattern);
}

void normalizeHatch(OdDbHatchPtr hatch) { normalizeHatch(hatch, hatch.isNull() ? nullptr : hatch->database()); }

namespace {

bool gradientLacksColours(const OdDbHatch* hatch)
{
  unsigned int count = 0;
  OdCmColorArray colors;
  OdGeDoubleArray values;
  hatch->getGradientColors(count, colors, values);
  return colors.size() < 2;
}

} // namespace

// Tests without changing the hatch, so it can stay open for reading. The conditions repeat those
// of normalizeHatch and have to change with them; the manager counts because an unnamed pattern is
// left alone without one.
bool hatchNeedsNormalizing(const OdDbHatch* hatch)
{
  if (!hatch)
    return false;
  if (hatch->hatchObjectType() == OdDbHatch::kGradientObject)
    return gradientLacksColours(hatch) || hatch->gradientName().isEmpty();
  return hatch->hatchObjectType() == OdDbHatch::kHatchObject && hatch->patternName().isEmpty() &&
         managerOf(hatch->database());
}

void normalizeHatch(OdDbHatchPtr hatch, OdDbDatabase* database)
{
  if (hatch.isNull())
    return;
  // Upgrades only a hatch that belongs to a database and is not yet open for writing. It is called
  // right before each change, so a hatch already in order is not upgraded.
  auto forWrite = [&hatch]() {
    if (hatch->objectId().isValid() && !hatch->isWriteEnabled())
      hatch->upgradeOpen();
  };
  if (hatch->hatchObjectType() == OdDbHatch::kGradientObject)
  {
    unsigned int count = 0;
    OdCmColorArray colors;
    OdGeDoubleArray values;
    hatch->getGradientColors(count, colors, values);
    if (colors.size() < 2)
    {
      // Existing colours stay and the missing ones are added. From an empty list, i = 0 adds index
      // 1 at value 0.0 and i = 1 adds index 2 at (1 + 1) * 0.5 = 1.0. With one colour present only
      // the second step runs. values is resized along, since setGradientColors reads both arrays
      // with one count.
      while (colors.size() < 2)
      {
        const unsigned i = colors.size();
        OdCmColor c;
        c.setColorMethod(OdCmEntityColor::kByACI);
        c.setColorIndex(OdInt16(i + 1));
        colors.append(c);
        values.resize(colors.size(), 0.0);
        values[i] = i == 0 ? 0.0 : (i + 1) * 0.5;
      }
      forWrite();
      hatch->setGradientColors(colors.size(), colors.asArrayPtr(), values.asArrayPtr());
    }
    if (hatch->gradientName().isEmpty())
    {
      forWrite();
      // The present gradient type is passed back in, so only the name changes.
      hatch->setGradient(hatch->gradientType(), OD_T("LINEAR"));
    }
    return;
  }
  if (hatch->hatchObjectType() != OdDbHatch::kHatchObject)
    return;
  // A named pattern is kept with its own definition lines, whether or not the
  // manager lists the name (another program's pattern, one of a file read).
  if (!hatch->patternName().isEmpty())
    return;
  OdDbDatabasePtr db(database);
  if (!managerOf(db.get()))
    return;
  // Needed for custom hatches too, although only the default case reads names: the call registers
  // CM_TRIANGLES when the manager has no custom pattern, and setHatchPattern then finds its lines.
  const OdStringArray names = hatchPatternNames(db, hatch->patternType());
  forWrite();
  switch (hatch->patternType())
  {
  case OdDbHatch::kCustomDefined: setHatchPattern(hatch, database, OdDbHatch::kCustomDefined, OD_T("CM_TRIANGLES")); break;
  case OdDbHatch::kUserDefined: setHatchPattern(hatch, database, OdDbHatch::kUserDefined, OD_T("_USER")); break;
  default: setHatchPattern(hatch, database, hatch->patternType(), names.isEmpty() ? OdString() : names.first()); break;
  }
}
