/*
 * Turns named values into a chain of result buffers and reads them back from an object's extended
 * data. The writing side only adds at the chain's end, key item first and value items after it.
 * The reading side walks the items once and remembers three things between them: whether it is in
 * a known section, whether it is in a list, and which key still waits for its value. Booleans and
 * integers share one group code, so a boolean true comes back as the integer 1.
 */
#include "kvnKeyValueXData.h"

#include "OdDbDatabase.h"
#include "OdDbRegAppTable.h"

#include <QVector2D>
#include <QVector3D>

namespace
{
const OdChar* const kApplication = OD_T("KVN");

void append(OdResBufPtr& chain, const OdResBufPtr& item)
{
  // The chain variable keeps pointing at the head; it changes only when the first item is put into
  // an empty chain.
  if (chain.isNull())
    chain = item;
  else
    chain->last()->setNext(item);
}

OdString od(const QString& text) { return OdString::fromQString(text); }

// The items of a plain value; false for a type that has none.
bool appendPlain(OdResBufPtr& chain, const QVariant& value)
{
  switch (int(value.type()))
  {
  case QMetaType::Bool:
    append(chain, OdResBuf::newRb(1071, OdInt32(value.toBool() ? 1 : 0)));
    return true;
  case QMetaType::Int:
    append(chain, OdResBuf::newRb(1071, OdInt32(value.toInt())));
    return true;
  case QMetaType::UInt:
    append(chain, OdResBuf::newRb(1071, OdInt32(value.toUInt())));
    return true;
  case QMetaType::Double:
    append(chain, OdResBuf::newRb(1040, value.toDouble()));
    return true;
  case QMetaType::QString:
    append(chain, OdResBuf::newRb(1000, od(value.toString())));
    return true;
  default:
    return false;
  }
}

bool isList(const QVariant& value)
{
  const int type = int(value.type());
  return type == QMetaType::QVariantList || type == QMetaType::QStringList;
}
} // namespace

// Must accept exactly the types appendPlain writes, plus lists. A type accepted here but not
// written there would leave a key without a value, and the next key would be read as that value.
bool kvnXDataEncodes(const QVariant& value)
{
  switch (int(value.type()))
  {
  case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::Double: case QMetaType::QString:
    return true;
  default:
    return isList(value);
  }
}

void appendXDataValue(OdResBufPtr& chain, const QVariant& value)
{
  // The test does the work for plain values: appendPlain has already added the item when it
  // answers true, so only lists go on from here.
  if (appendPlain(chain, value) || !isList(value))
    return;
  const QVariantList list = value.toList();
  // An empty list is written as "{" "}": its key alone would take the next key as its value.
  append(chain, OdResBuf::newRb(1002, OD_T("{")));
  // Nested lists and other types are left out.
  for (const QVariant& element : list)
    appendPlain(chain, element);
  append(chain, OdResBuf::newRb(1002, OD_T("}")));
}

void appendKeyValueXData(OdDbObject* object, const QString& key, const QVariant& value, OdResBufPtr& chain)
{
  // A value without an encoding is left out with its key, so that no later
  // pair shifts on reading.
  if (!kvnXDataEncodes(value))
    return;
  // Only an empty chain needs the drawing: the application item must come first, because the
  // reader ignores items until it has met an application it knows. A chain already begun is
  // extended without a look at the object.
  if (chain.isNull())
  {
    OdDbDatabase* pDb = object ? object->database() : nullptr;
    if (!pDb)
      return;
    OdDbRegAppTablePtr table = pDb->getRegAppTableId().safeOpenObject();
    if (!table->has(kApplication))
      pDb->newRegApp(kApplication);
    chain = OdResBuf::newRb(1001, kApplication);
  }
  // A key "width" with 2.5 becomes 1000 "width", 1040 2.5. A text value gives two 1000 items in a
  // row, which only their order tells apart.
  append(chain, OdResBuf::newRb(1000, od(key)));
  appendXDataValue(chain, value);
}

QVariant xdataItemToVariant(const OdResBuf* item)
{
  if (!item)
    return QVariant();
  const int code = item->restype();
  // Takes more codes than are written here, since the sections may come from another program.
  switch (code)
  {
  case 1: case 300: case 1000: case 5005:
    return item->getString().toQString();
  case 70: case 170: case 270: case 400: case 1070:
    return int(item->getInt16());
  case 90: case 1071: case 5010:
    return int(item->getInt32());
  case 40: case 140: case 1040:
    return item->getDouble();
  case 5002: {
    const OdGePoint2d p = item->getPoint2d();
    // These vectors hold floats, so coordinates come back with about seven significant digits.
    return QVector2D(float(p.x), float(p.y));
  }
  case 5009: {
    const OdGePoint3d& p = item->getPoint3d();
    return QVector3D(float(p.x), float(p.y), float(p.z));
  }
  case 5023:
    // A nested chain: the platform's buffers hold none, so its list is empty.
    return QVariantList();
  default:
    return QStringLiteral("PrpType:%1").arg(code);
  }
}

kvnKeyValueDictionary readKeyValueXData(const OdDbObject* object)
{
  kvnKeyValueDictionary dictionary;
  if (!object)
    return dictionary;
  // An empty pending text means that the next 1000 item is a key. A key met twice keeps its later
  // value, as insert replaces the earlier one.
  bool inSection = false, inList = false;
  QString pending;
  QVariantList list;
  for (OdResBufPtr item = object->xData(OdString()); !item.isNull(); item = item->next())
  {
    const int code = item->restype();
    // A value of a kind its code does not hold reads as nothing rather than
    // stopping the walk.
    auto value = [&item]() {
      try
      {
        return xdataItemToVariant(item.get());
      }
      catch (const OdError&)
      {
        return QVariant();
      }
    };
    auto text = [&item]() {
      try
      {
        return item->getString().toQString();
      }
      catch (const OdError&)
      {
        return QString();
      }
    };
    if (inSection && inList)
    {
      if (code == 1002)
      {
        // The first "}" closes the list; other 1002 items inside it are skipped. A list that had
        // no key before it is dropped.
        if (text() == QLatin1String("}"))
        {
          inList = false;
          if (!pending.isEmpty())
          {
            dictionary.insert(pending, list);
            pending.clear();
          }
        }
      }
      else if (code != 1001)
        list.append(value());
    }
    else if (inSection)
    {
      if (code == 1000)
      {
        // Texts alternate between key and value: 1000 "a", 1000 "b" stores "b" under "a" and
        // leaves pending empty for the next key.
        if (pending.isEmpty())
          pending = text();
        else
        {
          dictionary.insert(pending, text());
          pending.clear();
        }
      }
      else if (code == 1002)
      {
        if (text() == QLatin1String("{"))
        {
          // The key stays pending until the closing brace, when the whole list is stored under it.
          inList = true;
          list.clear();
        }
      }
      else if (code != 1001 && !pending.isEmpty())
      {
        dictionary.insert(pending, value());
        pending.clear();
      }
    }
    // Tested after the branches above, so the item that opens a section is not itself taken as an
    // entry. An application of another name is passed over before the first known section and ends
    // the walk after it.
    if (code == 1001)
    {
      const QString application = text();
      if (application == QLatin1String("KVN") || application == QLatin1String("DFKVN"))
        inSection = true;
      else if (inSection)
        break;
    }
  }
  return dictionary;
}
