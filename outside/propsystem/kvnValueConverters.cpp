/*
 * Turns stored property values into the text a user sees and back again, through converters looked
 * up by upper-case name. The constructor fills a built-in table, and the register methods fill a
 * second one that is searched first. evaluateTemplate replaces each $(NAME,args) call it can
 * resolve with what displayText returns for it, working from the innermost call outwards. A null
 * string means that no converter understood the value, while an empty string is a valid answer,
 * and evaluate relies on that difference. Where a converter needs a drawing, a null database
 * stands for the console's current one.
 */
#include "kvnValueConverters.h"

#include "IkvnConsole.h"

#include "OdCmColor.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbHandle.h"
#include "OdDbObject.h"
#include "OdDbLineWeightUtils.h"
#include "OdDbSymbolTable.h"
#include "OdUnitsFormatter.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>

namespace {

// Nested template calls deeper than this are left as they are.
constexpr int kMaxNesting = 16;

// Without a drawing the formatter works from default unit settings, so lengths and angles can
// still be converted when no database is open.
OdDbUnitsFormatterPtr formatterOf(OdDbDatabase* pDb)
{
  return pDb ? oddbCreateDatabaseUnitsFormatter(pDb) : OdDbUnitsFormatter::createObject(OdDbUnitsSettings());
}

// 17 significant digits are enough for a double to read back as exactly the same value, so storing
// a number loses nothing; 0.1 becomes 0.10000000000000001.
QString numberText(double value) { return QString::number(value, 'g', 17); }

// "%i" as C reads it: decimal, "0x" hexadecimal, leading 0 octal; the whole
// text must be the number.
bool readCInteger(const QString& text, long& value)
{
  const QByteArray bytes = text.trimmed().toLatin1();
  if (bytes.isEmpty())
    return false;
  // strtol sets errno only on failure and never clears it, so an error left by an earlier call
  // would otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(bytes.constData(), &end, 0);
  // Rejects overflow, text without digits and trailing characters: "0x1F" gives 31 and "010" gives
  // 8, but "25mm" fails. The caller's value is untouched on failure, which lets callers preset a
  // default.
  if (errno != 0 || end == bytes.constData() || *end != '\0')
    return false;
  value = v;
  return true;
}

// ---- lengths and angles

// The stored text of a geometric call: leading words (x, y, z, angle, major,
// minor, ...) and then numbers.
struct Geometry
{
  QStringList words;
  QList<double> numbers;
};

// Splits the stored text at commas. Words are accepted only before the first number, and an empty
// token or a text without numbers fails: "x,1,2,3" gives the word x and three numbers, while "1,x"
// is refused. g may be partly filled when the result is false.
bool readGeometry(const QString& stored, Geometry& g)
{
  const QStringList tokens = stored.split(QLatin1Char(','));
  for (const QString& raw : tokens)
  {
    const QString token = raw.trimmed();
    bool ok = false;
    const double v = token.toDouble(&ok);
    if (ok)
      g.numbers.append(v);
    else if (g.numbers.isEmpty() && !token.isEmpty())
      g.words.append(token.toLower());
    else
      return false;
  }
  return !g.numbers.isEmpty();
}

// Index of the coordinate to show, 0 to 2, or -1 when none is asked for. The converter's own name
// wins over the words, so Y applied to "x,1,2,3" still selects 1.
int componentOf(const QString& name, const QStringList& words)
{
  if (name == QLatin1String("X"))
    return 0;
  if (name == QLatin1String("Y"))
    return 1;
  if (name == QLatin1String("Z"))
    return 2;
  for (const QString& w : words)
  {
    if (w == QLatin1String("x"))
      return 0;
    if (w == QLatin1String("y"))
      return 1;
    if (w == QLatin1String("z"))
      return 2;
  }
  return -1;
}

// Shows one number of the stored text in the drawing's units; null when the text cannot be read.
// The name or a leading word decides which number is taken and whether it is formatted as an
// angle, an area or a length.
QString geometryDisplay(const QString& name, const QString& stored, OdDbDatabase* pDb)
{
  Geometry g;
  if (!readGeometry(stored, g))
    return QString();
  OdDbUnitsFormatterPtr pFormat = formatterOf(pDb);
  if (name == QLatin1String("ANGLE") || name == QLatin1String("ANGULAR") || g.words.contains(QLatin1String("angle")))
    return pFormat->formatAngle(g.numbers.last()).toQString();
  if (name == QLatin1String("AREA"))
    return pFormat->formatArea(g.numbers.last()).toQString();
  // The last number is the default. A component is counted from the last three numbers, so with
  // "10,20,30" Y takes index 3 - 3 + 1 and shows 20; with fewer than three numbers the component
  // is ignored. LINEAR with exactly two numbers shows their product, so "4,2.5" is shown as the
  // length 10.
  const int component = componentOf(name, g.words);
  double value = g.numbers.last();
  if (component >= 0 && g.numbers.size() >= 3)
    value = g.numbers[g.numbers.size() - 3 + component];
  else if (name == QLatin1String("LINEAR") && g.numbers.size() == 2)
    value = g.numbers[0] * g.numbers[1];
  return pFormat->formatLinear(value).toQString();
}

// The reverse of geometryDisplay for a single number; coordinates that were not shown are not
// restored. Text that the formatter refuses by throwing OdError comes back as null.
QString geometryStored(const QString& name, const QString& shown, OdDbDatabase* pDb)
{
  OdDbUnitsFormatterPtr pFormat = formatterOf(pDb);
  try
  {
    if (name == QLatin1String("ANGLE") || name == QLatin1String("ANGULAR"))
      return numberText(pFormat->unformatAngle(OdString::fromQString(shown.trimmed())));
    if (name == QLatin1String("AREA"))
    {
      // "225.00 sq in (1.5625 sq ft)" and plain numbers: the leading number.
      bool ok = false;
      // Takes the text before the first space, so the unit words and the converted area in
      // parentheses are dropped.
      const double v = shown.trimmed().section(QLatin1Char(' '), 0, 0).toDouble(&ok);
      return ok ? numberText(v) : QString();
    }
    return numberText(pFormat->unformatLinear(OdString::fromQString(shown.trimmed())));
  }
  catch (const OdError&)
  {
    return QString();
  }
}

// ---- tables

QStringList symbolNames(OdDbDatabase* pDb, OdDbObjectId (OdDbDatabase::*tableId)() const)
{
  // The table is chosen by a pointer to a member function, so one routine serves layers, text
  // styles and linetypes. A missing drawing or table gives an empty list.
  QStringList names;
  if (!pDb)
    return names;
  OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast((pDb->*tableId)().openObject());
  if (pTable.isNull())
    return names;
  for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
    if (OdDbSymbolTableRecordPtr pRecord = it->getRecord())
      names.append(pRecord->getName().toQString());
  return names;
}

QStringList dictionaryNames(OdDbDatabase* pDb, OdDbObjectId dictionaryId)
{
  QStringList names;
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(dictionaryId.openObject());
  if (pDict.isNull())
    return names;
  // The sorted iterator lists the names in the dictionary's sort order instead of the order of its
  // entries.
  for (OdDbDictionaryIteratorPtr it = pDict->newIterator(OdRx::kDictSorted); !it->done(); it->next())
    names.append(it->name().toQString());
  return names;
}

// The object of a handle text ("1F"), or null.
OdDbObjectId idOfHandleText(OdDbDatabase* pDb, const QString& text)
{
  bool ok = false;
  const qulonglong handle = text.trimmed().toULongLong(&ok, 16);
  // Zero is not a valid handle, so it is refused along with text that is not hexadecimal and with
  // a missing drawing.
  if (!pDb || !ok || handle == 0)
    return OdDbObjectId();
  return pDb->getOdDbObjectId(OdDbHandle(static_cast<OdUInt64>(handle)));
}

// A name as the list spells it (names compare without regard to case).
QString listed(const QStringList& names, const QString& text)
{
  for (const QString& n : names)
    if (n.compare(text, Qt::CaseInsensitive) == 0)
      return n;
  return QString();
}

// Accepts a record's name or its handle and returns the name as the table spells it. Text that
// matches neither is returned trimmed, so an unknown name stays visible. The LAYER and STYLE
// converters use this in both directions.
QString symbolDisplay(const QString& stored, OdDbDatabase* pDb, OdDbObjectId (OdDbDatabase::*tableId)() const)
{
  const QString text = stored.trimmed();
  const QStringList names = symbolNames(pDb, tableId);
  // Names are tried before handles, because a name may look like hexadecimal: a layer called "1F"
  // is found by its name even if another object has handle 1F.
  const QString named = listed(names, text);
  if (!named.isEmpty())
    return named;
  const OdDbObjectId id = idOfHandleText(pDb, text);
  OdDbSymbolTableRecordPtr pRecord = OdDbSymbolTableRecord::cast(id.openObject());
  // The owner check keeps a handle from another table, such as that of a text style, from being
  // shown as a layer. The null test must come first: without a drawing the record is null, and pDb
  // is then not dereferenced.
  if (!pRecord.isNull() && pRecord->ownerId() == (pDb->*tableId)())
    return pRecord->getName().toQString();
  return text;
}

// The counterpart of symbolDisplay for dictionaries: name first, then handle, then the trimmed
// text unchanged. The has() test limits handles to entries of this dictionary.
QString dictionaryDisplay(const QString& stored, OdDbDatabase* pDb, OdDbObjectId dictionaryId)
{
  const QString text = stored.trimmed();
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(dictionaryId.openObject());
  if (pDict.isNull())
    return text;
  const QString named = listed(dictionaryNames(pDb, dictionaryId), text);
  if (!named.isEmpty())
    return named;
  const OdDbObjectId id = idOfHandleText(pDb, text);
  if (!id.isNull() && pDict->has(id))
    return pDict->nameAt(id).toQString();
  return text;
}

// Passing false asks for the existing dictionary only, so showing a value does not create one in
// the drawing.
OdDbObjectId materialsOf(OdDbDatabase* pDb) { return pDb ? pDb->getMaterialDictionaryId(false) : OdDbObjectId(); }
OdDbObjectId plotStylesOf(OdDbDatabase* pDb) { return pDb ? pDb->getPlotStyleNameDictionaryId(false) : OdDbObjectId(); }

// Accepts either a plain name or handle, or a pair "code,value". Code 380 selects a fixed name, so
// "380,1" shows ByBlock and "380,3" gives null; with another code the value is looked up as a name
// or handle. More than one comma also gives null.
QString plotStyleDisplay(const QString& stored, OdDbDatabase* pDb)
{
  const QStringList args = stored.split(QLatin1Char(','));
  if (args.size() == 2)
  {
    const QString code = args[0].trimmed();
    const QString value = args[1].trimmed();
    if (code == QLatin1String("380"))
    {
      long type = -1;
      if (!readCInteger(value, type))
        return QString();
      switch (type)
      {
      case 0: return QStringLiteral("ByLayer");
      case 1: return QStringLiteral("ByBlock");
      case 2: return QStringLiteral("Normal");
      default: return QString();
      }
    }
    return dictionaryDisplay(value, pDb, plotStylesOf(pDb));
  }
  return args.size() == 1 ? dictionaryDisplay(stored, pDb, plotStylesOf(pDb)) : QString();
}

// ---- lineweights and transparencies

QString lineweightDisplay(long value)
{
  switch (value)
  {
  case -3: return QStringLiteral("Default");
  case -2: return QStringLiteral("ByBlock");
  case -1: return QStringLiteral("ByLayer");
  default: break;
  }
  // The range is checked before the cast because long can be wider than int, and a large value
  // could otherwise be cut down to one that looks valid.
  if (value >= 0 && value <= INT_MAX && oddbIsValidLineWeight(int(value)))
    return oddbLineWeightText(static_cast<OdDb::LineWeight>(value)).toQString();
  return QStringLiteral("%1 mm").arg(double(value) / 100.0, 0, 'f', 2);
}

// The three named settings come first, followed by the library's lineweights in its own order.
QStringList lineweightList()
{
  QStringList values{QStringLiteral("ByLayer"), QStringLiteral("ByBlock"), QStringLiteral("Default")};
  for (int i = 0; i < oddbNumLineWeights(); ++i)
    values.append(oddbLineWeightText(oddbLineWeightAt(i)).toQString());
  return values;
}

QString transparencyDisplay(const QString& stored)
{
  long value = 0;
  // Text that is not an integer is treated as 0 and decoded like any other value.
  if (!readCInteger(stored, value))
    value = 0;
  OdCmTransparency t;
  t.serializeIn(static_cast<OdUInt32>(value));
  if (t.isInvalid())
    return QStringLiteral("ErrorValue");
  return t.getDescription().toQString();
}

// Accepts ByLayer, ByBlock in any case, or a whole percentage from 0 to 90 with or without "%".
// Other text, such as "95" or "12.5", produces the error value.
QString transparencyStored(const QString& shown)
{
  const QString text = shown.trimmed();
  OdCmTransparency t;
  if (text.compare(QLatin1String("ByLayer"), Qt::CaseInsensitive) == 0)
    t.setMethod(OdCmTransparency::kByLayer);
  else if (text.compare(QLatin1String("ByBlock"), Qt::CaseInsensitive) == 0)
    t.setMethod(OdCmTransparency::kByBlock);
  else
  {
    bool ok = false;
    const int percent = QString(text).remove(QLatin1Char('%')).trimmed().toInt(&ok);
    if (ok && percent >= 0 && percent <= 90)
      t.setAlphaPercent(1.0 - percent / 100.0);
    else
      t = OdCmTransparency(OdCmTransparency::kErrorValue);
  }
  const OdUInt32 value = t.serializeOut();
  // A value that uses only the low 24 bits is stored as an empty text. It is empty and not null,
  // so callers can tell it from a missing converter.
  return value > 0xFFFFFF ? QString::number(value) : QString(QLatin1String(""));
}

// Offers steps of ten, but transparencyStored also accepts the whole percentages between them.
QStringList transparencyList()
{
  QStringList values{QStringLiteral("ByLayer"), QStringLiteral("ByBlock")};
  for (int p = 0; p <= 90; p += 10)
    values.append(QString::number(p));
  return values;
}

// Empty, not null: the converter understood the text.
QString nonNull(const QString& text) { return text.isNull() ? QString(QLatin1String("")) : text; }

} // namespace

kvnValueConverterRegistry::kvnValueConverterRegistry()
{
  // Keys must be given in upper case here, because find() looks up upper-cased names and this
  // helper does not convert them. The last member, the list with icons, stays empty for built-in
  // converters.
  auto add = [this](const char* name, DisplayText display, StoredText stored, PossibleValues possible) {
    m_builtIn.insert(QString::fromLatin1(name), Converter{display, stored, possible, {}});
  };
  auto none = [](OdRxObject*) { return QStringList(); };

  for (const char* name : {"LENGTH", "LINEAR", "RADIUS", "START", "END", "DELTA", "AXIS", "X", "Y", "Z", "ANGLE",
                           "ANGULAR", "AREA"})
  {
    // The lambdas keep their own copy of the name, since they run long after the loop has ended.
    // The name also selects the branch inside the geometry functions.
    const QString n = QString::fromLatin1(name);
    add(name, [n](const QString& s, OdRxObject* db) { return geometryDisplay(n, s, resolveDatabase(db)); },
        [n](const QString& s, OdRxObject* db) { return geometryStored(n, s, resolveDatabase(db)); }, none);
  }

  // An empty link gives null when shown, so a template keeps the call text; when stored, an empty
  // text is a valid value that clears the link.
  add("HYPERLINK", [](const QString& s, OdRxObject*) { return s.isEmpty() ? QString() : s; },
      [](const QString& s, OdRxObject*) { return nonNull(s); }, none);

  // Both directions use the same lookup, so a typed name is stored with the table's spelling:
  // "walls" becomes "Walls" if that layer exists. nonNull makes even an empty text count as an
  // answer.
  add("LAYER",
      [](const QString& s, OdRxObject* db) { return nonNull(symbolDisplay(s, resolveDatabase(db), &OdDbDatabase::getLayerTableId)); },
      [](const QString& s, OdRxObject* db) { return nonNull(symbolDisplay(s, resolveDatabase(db), &OdDbDatabase::getLayerTableId)); },
      [](OdRxObject* db) { return symbolNames(resolveDatabase(db), &OdDbDatabase::getLayerTableId); });
  add("STYLE",
      [](const QString& s, OdRxObject* db) { return nonNull(symbolDisplay(s, resolveDatabase(db), &OdDbDatabase::getTextStyleTableId)); },
      [](const QString& s, OdRxObject* db) { return nonNull(symbolDisplay(s, resolveDatabase(db), &OdDbDatabase::getTextStyleTableId)); },
      [](OdRxObject* db) { return symbolNames(resolveDatabase(db), &OdDbDatabase::getTextStyleTableId); });
  add("MATERIAL",
      [](const QString& s, OdRxObject* db) {
        OdDbDatabase* pDb = resolveDatabase(db);
        return nonNull(dictionaryDisplay(s, pDb, materialsOf(pDb)));
      },
      [](const QString& s, OdRxObject* db) {
        OdDbDatabase* pDb = resolveDatabase(db);
        return nonNull(dictionaryDisplay(s, pDb, materialsOf(pDb)));
      },
      [](OdRxObject* db) {
        OdDbDatabase* pDb = resolveDatabase(db);
        return dictionaryNames(pDb, materialsOf(pDb));
      });
  // Display is not wrapped in nonNull, so an unreadable pair leaves the template call as it was.
  // Storing yields a plain name without a code.
  add("PLOTSTYLE", [](const QString& s, OdRxObject* db) { return plotStyleDisplay(s, resolveDatabase(db)); },
      [](const QString& s, OdRxObject* db) {
        OdDbDatabase* pDb = resolveDatabase(db);
        return nonNull(dictionaryDisplay(s, pDb, plotStylesOf(pDb)));
      },
      [](OdRxObject* db) {
        OdDbDatabase* pDb = resolveDatabase(db);
        return QStringList{QStringLiteral("ByLayer"), QStringLiteral("ByBlock")} + dictionaryNames(pDb, plotStylesOf(pDb));
      });

  // Empty stands for no linetype, shown and stored as "ByLayer".
  add("LINETYPE", [](const QString& s, OdRxObject*) { return s.isEmpty() ? QStringLiteral("ByLayer") : s; },
      [](const QString& s, OdRxObject*) { return s.isEmpty() ? QStringLiteral("ByLayer") : s; },
      [](OdRxObject* db) { return symbolNames(resolveDatabase(db), &OdDbDatabase::getLinetypeTableId); });

  add("LINEWEIGHT",
      [](const QString& s, OdRxObject*) {
        // Unreadable text falls back to -1, which is shown as ByLayer.
        long value = -1;
        if (!readCInteger(s, value))
          value = -1;
        return lineweightDisplay(value);
      },
      [](const QString& s, OdRxObject*) {
        OdDb::LineWeight lw = OdDb::kLnWtByLayer;
        // Text the library cannot read as a lineweight is stored as -100.
        return QString::number(oddbLineWeightFromText(OdString::fromQString(s.trimmed()), lw) ? int(lw) : -100);
      },
      [](OdRxObject*) { return lineweightList(); });

  add("TRANSPARENCY", [](const QString& s, OdRxObject*) { return transparencyDisplay(s); },
      [](const QString& s, OdRxObject*) { return transparencyStored(s); }, [](OdRxObject*) { return transparencyList(); });

  add("YESNO",
      [](const QString& s, OdRxObject*) {
        const QString t = s.trimmed().toLower();
        return (t == QLatin1String("true") || t == QLatin1String("1")) ? QStringLiteral("Yes") : QStringLiteral("No");
      },
      [](const QString& s, OdRxObject*) {
        const QString t = s.trimmed().toLower();
        // Any beginning of "yes" counts, so "y" and "YE" store true and everything else stores
        // false. The test for empty text is needed because every string starts with the empty one.
        return (!t.isEmpty() && QStringLiteral("yes").startsWith(t)) ? QStringLiteral("true") : QStringLiteral("false");
      },
      [](OdRxObject*) { return QStringList{QStringLiteral("Yes"), QStringLiteral("No")}; });
}

kvnValueConverterRegistry::~kvnValueConverterRegistry() = default;

// This list is kept by hand, so a converter added to or removed from the constructor must be
// changed here too.
QStringList kvnValueConverterRegistry::builtInNames()
{
  return {QStringLiteral("ANGLE"),      QStringLiteral("ANGULAR"),   QStringLiteral("AREA"),
          QStringLiteral("AXIS"),       QStringLiteral("DELTA"),     QStringLiteral("END"),
          QStringLiteral("HYPERLINK"),  QStringLiteral("LAYER"),     QStringLiteral("LENGTH"),
          QStringLiteral("LINEAR"),     QStringLiteral("LINETYPE"),  QStringLiteral("LINEWEIGHT"),
          QStringLiteral("MATERIAL"),   QStringLiteral("PLOTSTYLE"), QStringLiteral("RADIUS"),
          QStringLiteral("START"),      QStringLiteral("STYLE"),     QStringLiteral("TRANSPARENCY"),
          QStringLiteral("X"),          QStringLiteral("Y"),         QStringLiteral("Z"),
          QStringLiteral("YESNO")};
}

// The result is a borrowed pointer; the caller must keep the database alive. It is null when there
// is neither a database nor a console with a current drawing, or when the object is not an
// OdDbDatabase, so converters have to cope with null.
OdDbDatabase* kvnValueConverterRegistry::resolveDatabase(OdRxObject* db)
{
  if (!db)
    if (IkvnConsole* console = getConsole())
      db = console->currentDatabase();
  return db ? OdDbDatabase::cast(db).get() : nullptr;
}

void kvnValueConverterRegistry::registerConverter(const QString& name, DisplayText displayText,
                                                  StoredText storedText, PossibleValues possibleValues)
{
  // Names are stored trimmed and in upper case, which makes lookup independent of case.
  // Registering a name again replaces its earlier entry, and a name equal to a built-in one hides
  // that converter until it is unregistered.
  const QString key = name.trimmed().toUpper();
  if (key.isEmpty())
    return;
  m_registered.insert(key, Converter{displayText, storedText, possibleValues, nullptr});
}

void kvnValueConverterRegistry::registerListConverter(const QString& name, DisplayText displayText,
                                                      StoredText storedText, ValueList valueList)
{
  const QString key = name.trimmed().toUpper();
  if (key.isEmpty())
    return;
  Converter c{displayText, storedText, nullptr, valueList};
  // Wraps the list function so that the simple possibleValues overload also works for this
  // converter; the icons and the function's result are dropped there.
  if (valueList)
    c.possibleValues = [valueList](OdRxObject* db) {
      QStringList values, icons;
      valueList(values, icons, db);
      return values;
    };
  m_registered.insert(key, c);
}

void kvnValueConverterRegistry::unregisterConverter(const QString& name)
{
  // Only registered entries are removed, so a built-in converter hidden under this name takes
  // effect again.
  m_registered.remove(name.trimmed().toUpper());
}

bool kvnValueConverterRegistry::hasConverter(const QString& name) const { return find(name) != nullptr; }

// The pointer refers to an entry inside one of the hashes, so it must not be kept across a call
// that registers or unregisters a converter.
const kvnValueConverterRegistry::Converter* kvnValueConverterRegistry::find(const QString& name) const
{
  const QString key = name.trimmed().toUpper();
  auto it = m_registered.constFind(key);
  if (it != m_registered.constEnd())
    return &it.value();
  it = m_builtIn.constFind(key);
  return it != m_builtIn.constEnd() ? &it.value() : nullptr;
}

QString kvnValueConverterRegistry::displayText(const QString& name, const QString& stored, OdRxObject* db) const
{
  const Converter* c = find(name);
  // Null covers an unknown name, a converter without this function and a value the converter
  // refused; the caller cannot tell these apart.
  return c && c->displayText ? c->displayText(stored, db) : QString();
}

QString kvnValueConverterRegistry::storedText(const QString& name, const QString& shown, OdRxObject* db) const
{
  const Converter* c = find(name);
  return c && c->storedText ? c->storedText(shown, db) : QString();
}

QStringList kvnValueConverterRegistry::possibleValues(const QString& name, OdRxObject* db) const
{
  const Converter* c = find(name);
  return c && c->possibleValues ? c->possibleValues(db) : QStringList();
}

// Appends to values instead of replacing them. A list converter receives the object itself and
// supplies its own result; a plain converter gets a database and leaves icons untouched. False is
// returned for an unknown name or one without a list.
bool kvnValueConverterRegistry::possibleValues(const QString& name, QStringList& values, QStringList& icons,
                                               OdRxObject* object) const
{
  const Converter* c = find(name);
  if (!c)
    return false;
  if (c->valueList)
    return c->valueList(values, icons, object);
  if (!c->possibleValues)
    return false;
  OdRxObject* db = object;
  // Plain converters expect a database, so an object of a drawing is replaced by the drawing it
  // belongs to; anything else is passed on as it is.
  if (OdDbObject* pObj = OdDbObject::cast(object).get())
    db = pObj->database();
  values += c->possibleValues(db);
  return true;
}

QString kvnValueConverterRegistry::evaluateTemplate(const QString& text, OdRxObject* db) const
{
  return evaluate(text, db, 0);
}

// Copies plain text through and replaces each call in turn. For "$(X,1,2,3)" the call spans
// positions 0 to 9, inner is "X,1,2,3", the name is X and the arguments are "1,2,3". Replaced text
// is not scanned again at the same level.
QString kvnValueConverterRegistry::evaluate(const QString& text, OdRxObject* db, int depth) const
{
  QString result;
  int pos = 0;
  while (pos < text.size())
  {
    const int start = text.indexOf(QLatin1String("$("), pos);
    if (start < 0)
      break;
    // The closing parenthesis of this call, counting nested ones.
    int level = 0;
    int end = -1;
    // Scanning starts at the call's own opening parenthesis, so level becomes 1 at once and
    // returns to 0 only at its partner.
    for (int i = start + 1; i < text.size(); ++i)
    {
      if (text[i] == QLatin1Char('('))
        ++level;
      else if (text[i] == QLatin1Char(')') && --level == 0)
      {
        end = i;
        break;
      }
    }
    if (end < 0)
      break;  // unclosed: the rest stays as it is
    result += text.midRef(pos, start - pos);
    const QString call = text.mid(start, end - start + 1);
    QString inner = text.mid(start + 2, end - start - 2);
    // Nested calls are resolved before the split at the first comma, so a nested call can supply
    // the name as well as the arguments.
    if (depth < kMaxNesting)
      inner = evaluate(inner, db, depth + 1);
    const int comma = inner.indexOf(QLatin1Char(','));
    const QString name = (comma < 0 ? inner : inner.left(comma)).trimmed();
    const QString args = comma < 0 ? QString(QLatin1String("")) : inner.mid(comma + 1);
    QString value;
    if (!name.isEmpty() && depth < kMaxNesting)
    {
      // A converter that throws one of these exceptions counts as not understanding the value, so
      // one bad call does not spoil the rest of the text.
      try
      {
        value = displayText(name, args, db);
      }
      catch (const OdError&)
      {
        value = QString();
      }
      catch (const std::exception&)
      {
        value = QString();
      }
    }
    // Null puts back the call exactly as written, including nested calls that had already been
    // resolved; an empty value removes the call from the text.
    result += value.isNull() ? call : value;
    pos = end + 1;
  }
  // Appends what follows the last finished call, or the whole text if there was none.
  result += text.midRef(pos);
  return result;
}
