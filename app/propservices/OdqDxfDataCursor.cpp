/*
 * Walks an object's result-buffer chain once to build a key index, then answers group-code lookups
 * from that index or by stepping along the chain. A class has to be selected first: the lookups
 * and edits give up while m_class is empty, and the relative ones also need a current item.
 * Successful searches leave the found item in m_current, which the value methods then read or
 * write as text. Additions and removals splice the chain and update the index in the same step,
 * because the index is not rebuilt once it has entries.
 */
#include "OdqDxfDataCursor.h"

#include "OdDbBaseDatabasePE.h"
#include "OdDbDatabase.h"
#include "OdDbDxfFiler.h"
#include "OdDbObject.h"
#include "OdqXmlUtils.h"

#include <QVariant>

#include <limits>

namespace {

const QString kContextOpen = QStringLiteral("CONTEXT_DATA{");
const QString kContextName = QStringLiteral("CONTEXT_DATA");

QString itemText(const OdResBuf* item)
{
  return item->dataKind() == OdResBuf::kStringValue ? item->getString().toQString() : item->valueText().toQString();
}

// These characters end a token in a group-code expression. The colon is not among them, so a class
// prefix stays attached to its code and is split off later.
bool isSpecial(QChar c)
{
  return c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('*') || c == QLatin1Char('+') ||
         c == QLatin1Char('?') || c == QLatin1Char(' ');
}

} // namespace

OdqDxfDataCursor::OdqDxfDataCursor(const OdResBufPtr& data, OdDbDatabase* pDb)
  : m_data(data)
  , m_pDb(pDb)
{
}

OdResBufPtr OdqDxfDataCursor::fetchObjectData(const OdDbObjectId& id)
{
  // The null test comes first, so baseDatabaseBy is not called for a null id.
  if (id.isNull() || !OdDbDatabase::cast(baseDatabaseBy(id)).get())
    return OdResBufPtr();
  if (id.openObject().isNull())
    return OdResBufPtr();
  return oddbEntGet(id, OdString());
}

void OdqDxfDataCursor::buildDataIndex()
{
  // A filled index is kept as it is, so code that changes the chain must also update the keys.
  if (!m_index.isEmpty())
    return;
  QString subclass;
  QString context;
  bool inContext = false;
  bool inEmbedded = false;
  for (OdResBuf* item = m_data.get(); item; item = item->nextPtr())
  {
    const int code = item->restype();
    // Items after a 101 marker stay out of the index until an item with code 0 or less ends the
    // embedded part. The marker's own text is still entered as a subclass.
    if (code == 101)
      inEmbedded = true;
    if (code == 100 || code == 101)
    {
      subclass = itemText(item);
      m_index.insert(subclass, item);
    }
    if (!inEmbedded)
    {
      // The opening and closing items of the block take this branch and the next one, so neither
      // becomes the section's last item nor gets a key by its number.
      if (!inContext && code == 300 && itemText(item) == kContextOpen)
      {
        inContext = true;
        context = kContextName;
        m_index.insert(subclass + QLatin1Char(':') + kContextName, item);
      }
      else if (inContext && code == 301 && itemText(item) == QLatin1String("}"))
      {
        inContext = false;
        context.clear();
      }
      else if (!subclass.isEmpty() && code > 0)
      {
        // Overwritten for each item, so it ends on the last one. The 100 marker passes through
        // here too, which is why a section holding nothing but its marker can still be selected.
        m_index.insert(subclass + QLatin1Char(':'), item);
        const QString key = inContext ? subclass + QLatin1Char(':') + context + QLatin1Char(':') + QString::number(code)
                                      : subclass + QLatin1Char(':') + QString::number(code);
        // The first item of a code keeps the key. If a subclass name occurs twice in the chain,
        // the marker and last-item keys come from the later section, while a code present in both
        // stays with the earlier one.
        if (!m_index.contains(key))
          m_index.insert(key, item);
      }
    }
    else if (code <= 0)
      inEmbedded = false;
  }
}

// Clears class and position before looking, so a failed call leaves nothing selected. The name
// must be complete, since the AcDb prefix is not added here. On success the position is the
// section's last indexed item, not its first: locateNextGroupCode called right afterwards searches
// behind that item and, with create, adds there.
bool OdqDxfDataCursor::selectClass(const QString& className)
{
  m_class.clear();
  m_current = nullptr;
  if (className.isEmpty())
    return false;
  buildDataIndex();
  auto it = m_index.constFind(className + QLatin1Char(':'));
  if (it == m_index.constEnd())
    return false;
  m_current = it.value();
  m_class = className;
  return true;
}

// Cuts the first token off expression and leaves the remainder there for the next call. From
// "Circle:10 39" it returns "10", sets className to "AcDbCircle" and leaves "39". Without a colon
// className keeps the caller's value, so callers preset it with their default.
QString OdqDxfDataCursor::nextGroupToken(QString& expression, QString& className)
{
  expression = expression.trimmed();
  int pos = -1;
  for (int i = 0; i < expression.size(); ++i)
    if (isSpecial(expression.at(i)))
    {
      pos = i;
      break;
    }
  QString token;
  if (pos < 0)
  {
    token = expression;
    expression.clear();
  }
  else
  {
    // A special character in front is a token by itself: "[380 390]" gives "[", then "380", "390"
    // and "]". It cannot be a space, as the text was trimmed.
    token = expression.left(pos == 0 ? 1 : pos);
    expression = expression.mid(token.size()).trimmed();
  }
  const int colon = token.indexOf(QLatin1Char(':'));
  if (colon >= 0)
  {
    className = token.left(colon);
    if (!className.contains(QLatin1String("AcDb")))
      className.prepend(QLatin1String("AcDb"));
    token = token.mid(colon + 1).trimmed();
  }
  return token;
}

// Code 100 is refused because it separates the sections; finding, adding or removing one as a
// value would break the section limits the searches rely on.
bool OdqDxfDataCursor::codeOf(const QString& token, int& code)
{
  bool ok = false;
  code = token.toInt(&ok, 10);
  return ok && code != 100;
}

// Starts behind from, so from itself is never the result, and stops before the next 100 marker. To
// search a whole section, pass its marker. pPredecessor is written only on a match; removal needs
// it because the chain is followed forwards only.
OdResBuf* OdqDxfDataCursor::findInSection(OdResBuf* from, int code, bool onlyNext, OdResBuf** pPredecessor) const
{
  if (!from)
    return nullptr;
  OdResBuf* predecessor = from;
  for (OdResBuf* item = from->nextPtr(); item && item->restype() != 100; item = item->nextPtr())
  {
    if (item->restype() == code)
    {
      if (pPredecessor)
        *pPredecessor = predecessor;
      return item;
    }
    if (onlyNext)
      break;
    predecessor = item;
  }
  return nullptr;
}

// Links a new item directly behind the given one and points the code's key at it. No value is set
// here; that is left to a later write.
OdResBuf* OdqDxfDataCursor::addAfter(OdResBuf* item, int code, const QString& className)
{
  OdResBufPtr pNew = OdResBuf::newRb(code);
  item->insert(pNew);
  m_index.insert(className + QLatin1Char(':') + QString::number(code), pNew);
  return pNew.get();
}

OdResBuf* OdqDxfDataCursor::predecessorOf(const OdResBuf* item) const
{
  for (OdResBuf* p = m_data.get(); p; p = p->nextPtr())
    if (p->nextPtr() == item)
      return p;
  return nullptr;
}

void OdqDxfDataCursor::unlinkAfter(OdResBuf* predecessor, const QString& className, int code)
{
  // Smart pointers hold both the removed item and the remainder, so neither is released while the
  // links between them are being changed.
  OdResBufPtr item = predecessor->next();
  OdResBufPtr rest = item->next();
  predecessor->setNext(rest.get());
  // Without this the removed item would still lead into the live chain for anyone who holds it.
  item->setNext(nullptr);
  m_index.remove(className + QLatin1Char(':') + QString::number(code));
  // The section's last item must stay in the chain.
  const QString lastKey = className + QLatin1Char(':');
  if (m_index.value(lastKey) == item)
    m_index.insert(lastKey, predecessor);
}

// Looks up a single code through the index and hands anything longer to matchGroupExpression. The
// position is cleared first, so the search covers the whole section rather than what follows the
// previous item.
bool OdqDxfDataCursor::locateGroupCode(const QString& expression, bool create, const QString& wanted)
{
  if (m_class.isEmpty() || expression.isEmpty())
    return false;
  m_current = nullptr;
  QString rest = expression;
  QString className = m_class;
  const QString token = nextGroupToken(rest, className);
  if (!rest.isEmpty())
  {
    // Matching consumes its text, so it gets a copy that starts again from the first token.
    QString whole = expression;
    matchGroupExpression(kSequence, whole, 0, false, create, wanted);
    return !m_current.isNull();
  }
  int code = 0;
  if (!codeOf(token, code))
    return false;
  const QString key = className + QLatin1Char(':') + token;
  auto it = m_index.constFind(key);
  if (it != m_index.constEnd())
  {
    m_current = it.value();
    return true;
  }
  if (!create || code < 0)
    return false;
  // An item is added only to a section that is already indexed; no new subclass section is
  // created.
  auto last = m_index.constFind(className + QLatin1Char(':'));
  if (last == m_index.constEnd())
    return false;
  OdResBuf* item = last.value().get();
  // The indexed last item can lie before the real end, because a context block's closing item and
  // items added later do not move that key. Stepping on to the next marker puts the new item at
  // the true end.
  while (item->nextPtr() && item->nextPtr()->restype() != 100)
    item = item->nextPtr();
  m_current = addAfter(item, code, className);
  // addAfter files the item under the plain number; this also files it under the token as written,
  // so "039" is found again.
  m_index.insert(key, m_current);
  return true;
}

// Handles one bracket level per call; nested calls share expression and so consume it up to their
// closing bracket. A sequence starts out true and fails at its first missing code, while
// alternatives start out false and succeed at the first one present. Once found is set the outcome
// is decided, and the remaining tokens are read only to reach the end of the group.
bool OdqDxfDataCursor::matchGroupExpression(Mode mode, QString& expression, int depth, bool found, bool create,
                                            const QString& wanted)
{
  if (m_class.isEmpty() || depth > 16)
    return false;
  bool result = mode == kSequence;
  OdResBufPtr start = m_current;
  bool wantedIsAlternative = false;
  QStringList others;
  for (;;)
  {
    if (expression.trimmed().isEmpty())
      return result;
    QString className = m_class;
    const QString token = nextGroupToken(expression, className);
    if (token == QLatin1String("*") || token == QLatin1String("+") || token == QLatin1String("?"))
      return false;
    if (token == QLatin1String("["))
    {
      // A group inside a decided or failed part is still parsed, to get past its text, but its
      // codes are not looked up.
      const bool nestedFound = found || (mode == kSequence && !result);
      const bool nested = matchGroupExpression(kAlternatives, expression, depth + 1, nestedFound, create, wanted);
      if (!nestedFound)
      {
        if (mode == kSequence && !nested && result)
        {
          result = false;
          found = true;
        }
        else if (mode == kAlternatives && nested && !result)
        {
          result = true;
          found = true;
        }
      }
      continue;
    }
    if (token == QLatin1String("]"))
    {
      if (mode == kSequence)
        return false;
      // Exchanging alternatives happens only for a bracket that ends the expression and only with
      // a wanted code; otherwise the plain result stands.
      if (wanted.isEmpty() || !expression.trimmed().isEmpty())
        return result;
      if (result && m_current && QString::number(m_current->restype()) == wanted)
        return result;
      OdResBuf* position = start.get();
      // Example: "[380 390]" with wanted "390", create set and only 380 present. 380 was collected
      // in others, so it is unlinked here and position becomes the item before it. No 390 follows,
      // so a new one is added at that position and takes the place of 380.
      if (wantedIsAlternative)
        for (const QString& other : others)
        {
          int code = 0;
          if (!codeOf(other, code))
            continue;
          // With no starting item the search begins at the class marker, which covers the section
          // from its first item.
          OdResBuf* from = start.get() ? start.get() : m_index.value(m_class).get();
          OdResBuf* predecessor = nullptr;
          if (findInSection(from, code, false, &predecessor))
          {
            unlinkAfter(predecessor, m_class, code);
            position = predecessor;
          }
        }
      m_current = position;
      int wantedCode = 0;
      if (!codeOf(wanted, wantedCode))
        return false;
      if (position)
      {
        if (OdResBuf* item = findInSection(position, wantedCode, false))
        {
          m_current = item;
          return true;
        }
        if (create)
        {
          m_current = addAfter(position, wantedCode, m_class);
          return true;
        }
        return false;
      }
      // Nothing was removed and there was no starting item, so there is no place to continue from;
      // an ordinary lookup of the wanted code decides.
      return locateGroupCode(wanted, create, QString());
    }
    if (found)
      continue;
    int code = 0;
    const bool isCode = codeOf(token, code);
    if (mode == kSequence)
    {
      bool ok = false;
      // Only the first code of a sequence can be anywhere in the section. Later ones must follow
      // the current item, and a missing one is added right behind it, which keeps the expression's
      // order in the chain.
      if (!m_current)
        ok = locateGroupCode(token, create, QString());
      else if (isCode)
      {
        if (OdResBuf* item = findInSection(m_current.get(), code, false))
        {
          m_current = item;
          ok = true;
        }
        else if (create)
        {
          m_current = addAfter(m_current.get(), code, m_class);
          ok = true;
        }
      }
      if (result && !ok)
      {
        result = false;
        found = true;
      }
    }
    else
    {
      // Set only when adding is allowed, so a plain lookup never removes the other alternatives.
      if (create && !wantedIsAlternative && token == wanted)
        wantedIsAlternative = true;
      bool ok = false;
      if (!m_current)
        ok = locateGroupCode(token, false, QString());
      else if (isCode)
        if (OdResBuf* item = findInSection(m_current.get(), code, false))
        {
          m_current = item;
          ok = true;
        }
      if (ok)
      {
        result = true;
        // Without a wanted code the first alternative present settles the group. With one, the
        // search goes on and remembers the others for the exchange at the closing bracket.
        if (wanted.isEmpty() || token == wanted)
          found = true;
        else
          others.append(token);
      }
    }
  }
}

// Accepts a bare code without class prefix. A failed search leaves the position where it was. With
// onlyNext and create, a matching item further on does not count, and a new one is put directly
// behind the current item.
bool OdqDxfDataCursor::locateNextGroupCode(const QString& code, bool create, bool onlyNext)
{
  int n = 0;
  if (m_class.isEmpty() || !m_current || !codeOf(code, n))
    return false;
  if (OdResBuf* item = findInSection(m_current.get(), n, onlyNext))
  {
    m_current = item;
    return true;
  }
  if (!create)
    return false;
  m_current = addAfter(m_current.get(), n, m_class);
  return true;
}

// The current item stays current and cannot be the one removed, since the search begins behind it.
bool OdqDxfDataCursor::removeNextGroupCode(const QString& code, bool onlyNext, OdResBuf** pPredecessor)
{
  int n = 0;
  if (m_class.isEmpty() || !m_current || !codeOf(code, n))
    return false;
  OdResBuf* predecessor = nullptr;
  if (!findInSection(m_current.get(), n, onlyNext, &predecessor))
    return false;
  unlinkAfter(predecessor, m_class, n);
  if (pPredecessor)
    *pPredecessor = predecessor;
  return true;
}

bool OdqDxfDataCursor::currentIntegerRange(qint64& min, qint64& max) const
{
  if (!m_current)
    return false;
  switch (m_current->dxfType())
  {
  case OdDxfCode::Integer8: min = std::numeric_limits<OdInt8>::min(); max = std::numeric_limits<OdInt8>::max(); return true;
  case OdDxfCode::Integer16: min = std::numeric_limits<OdInt16>::min(); max = std::numeric_limits<OdInt16>::max(); return true;
  case OdDxfCode::Integer32: min = std::numeric_limits<OdInt32>::min(); max = std::numeric_limits<OdInt32>::max(); return true;
  case OdDxfCode::Integer64: min = std::numeric_limits<OdInt64>::min(); max = std::numeric_limits<OdInt64>::max(); return true;
  default: return false;
  }
}

// The item's group-code type, not the look of the text, decides how the text is read. Values are
// parsed completely before the item is touched, so a refused text leaves the old value in place.
OdqDxfDataCursor::WriteResult OdqDxfDataCursor::writeCurrentValueText(const QString& text)
{
  OdResBuf* item = m_current.get();
  if (!item)
    return kNoItem;
  const OdDxfCode::Type type = item->dxfType();
  if (OdDxfCode::isText(type))
  {
    item->setString(OdString::fromQString(text));
    return kWritten;
  }
  if (type == OdDxfCode::Bool)
  {
    item->setBool(variantToBool(QVariant(text)));
    return kWritten;
  }
  if (OdDxfCode::isInteger(type))
  {
    // The empty text is 0 (a transparency converter stores by-layer so); other non-numbers are refused.
    bool ok = true;
    const QString trimmed = text.trimmed();
    const qint64 value = trimmed.isEmpty() ? 0 : trimmed.toLongLong(&ok, 10);
    if (!ok)
      return kNotReadable;
    qint64 min = 0, max = 0;
    // Checking before the casts below keeps a large number from being cut down: 40000 for a 16-bit
    // item is refused, as its limit is 32767.
    currentIntegerRange(min, max);
    if (value < min || value > max)
      return kOutOfRange;
    switch (type)
    {
    case OdDxfCode::Integer8: item->setInt8(static_cast<OdInt8>(value)); break;
    case OdDxfCode::Integer16: item->setInt16(static_cast<OdInt16>(value)); break;
    case OdDxfCode::Integer32: item->setInt32(static_cast<OdInt32>(value)); break;
    default: item->setInt64(value); break;
    }
    return kWritten;
  }
  if (OdDxfCode::isReal(type))
  {
    // Unlike for integers, empty text is refused here. The decimal separator is a point whatever
    // the user's locale.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
      return kNotReadable;
    item->setDouble(value);
    return kWritten;
  }
  if (type == OdDxfCode::Point)
  {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() > 3)
      return kNotReadable;
    // Begins with the present point so that empty parts keep their coordinate: ",5," written over
    // 1,2,3 gives 1,5,3. Text with only empty parts is refused.
    OdGePoint3d point = item->dataKind() == OdResBuf::kPointValue ? item->getPoint3d() : OdGePoint3d();
    bool any = false;
    for (int i = 0; i < parts.size(); ++i)
    {
      const QString part = parts[i].trimmed();
      if (part.isEmpty())
        continue;
      bool ok = false;
      const double value = part.toDouble(&ok);
      if (!ok)
        return kNotReadable;
      (i == 0 ? point.x : i == 1 ? point.y : point.z) = value;
      any = true;
    }
    if (!any)
      return kNotReadable;
    item->setPoint3d(point);
    return kWritten;
  }
  if (OdDxfCode::isObjectId(type))
  {
    bool ok = false;
    const qulonglong handle = text.trimmed().toULongLong(&ok, 16);
    if (!ok)
      return kNotReadable;
    // Handles are hexadecimal. Zero, or a cursor without a database, gives a null id and so ends
    // as kUnknownHandle.
    const OdDbObjectId id = m_pDb && handle ? m_pDb->getOdDbObjectId(OdDbHandle(static_cast<OdUInt64>(handle)))
                                            : OdDbObjectId();
    if (id.isNull() || id.isErased())
      return kUnknownHandle;
    item->setObjectId(id);
    return kWritten;
  }
  return kUnsupported;
}

// Uses the text forms that writeCurrentValueText reads, such as "x,y,z" for points and hexadecimal
// for handles. Empty text can mean no item, no value or a kind without a text form.
QString OdqDxfDataCursor::currentValueText() const
{
  const OdResBuf* item = m_current.get();
  if (!item || item->dataKind() == OdResBuf::kNoValue)
    return QString();
  const OdDxfCode::Type type = item->dxfType();
  if (OdDxfCode::isText(type))
    return itemText(item);
  if (type == OdDxfCode::Bool)
    return item->getBool() ? QStringLiteral("true") : QStringLiteral("false");
  if (OdDxfCode::isInteger(type))
    return QString::number(item->getInt64());
  if (OdDxfCode::isReal(type))
    return QVariant(item->getDouble()).toString();
  if (type == OdDxfCode::Point)
  {
    const OdGePoint3d p = item->getPoint3d();
    return QStringLiteral("%1,%2,%3").arg(p.x).arg(p.y).arg(p.z);
  }
  if (OdDxfCode::isObjectId(type))
    return QString::number(static_cast<qulonglong>(item->getHandle().value()), 16).toUpper();
  return QString();
}
