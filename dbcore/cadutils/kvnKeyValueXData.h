#ifndef KVN_KEY_VALUE_XDATA_H
#define KVN_KEY_VALUE_XDATA_H

// A dictionary of named values kept in an object's extended data under the
// application "KVN": each entry a 1000 key item and its value items (1071
// integers and booleans, 1040 reals, 1000 texts, lists between 1002 "{" and
// "}"). Reading also takes the sections of "DFKVN", which the outside
// landscape program writes.
#include "OdDbObject.h"
#include "OdResBuf.h"

#include <QMap>
#include <QString>
#include <QVariant>

using kvnKeyValueDictionary = QMap<QString, QVariant>;

// Whether the value has an encoding: a boolean, an integer, a double, a text
// or a list (whose elements without one are left out).
bool kvnXDataEncodes(const QVariant& value);
// Appends one entry to a chain under construction. An empty chain starts with
// the 1001 "KVN" item, the application registered in the object's drawing
// first; without an object in a drawing an empty chain stays empty. A value
// of a type that has no encoding is left out with its key.
void appendKeyValueXData(OdDbObject* object, const QString& key, const QVariant& value, OdResBufPtr& chain);
// Appends the items of a value at the chain's end (starting an empty chain).
// Booleans and integers are 1071 items, doubles 1040, texts 1000; a list is
// 1002 "{", its elements of those types, 1002 "}" (an empty one too). Any
// other value writes nothing.
void appendXDataValue(OdResBufPtr& chain, const QVariant& value);
// The entries of the object's "KVN" and "DFKVN" sections; empty without them.
kvnKeyValueDictionary readKeyValueXData(const OdDbObject* object);
// The value of one item by its group code; an unknown code gives the text
// "PrpType:" and the code, no item an invalid value.
QVariant xdataItemToVariant(const OdResBuf* item);

#endif
