/*
 * Builds tagged property names and finds them again in a path, both through one shared source
 * name, so a name made under one source is looked up with that same source set.
 */
#include "kvnEncodedPropertyNames.h"

#include <QString>

namespace {

OdString& currentSource()
{
  static OdString name;
  return name;
}

OdString marker(OdChar kind)
{
  OdString m(OD_T("##"));
  m += kind;
  m += currentSource();
  return m;
}

} // namespace

void setCurrentPropertySourceName(OdString name) { currentSource() = name; }

OdString encodePropertyName(const OdString& item, OdChar kind) { return marker(kind) + item; }

OdString encodeIndexedPropertyName(const OdString& item, OdChar kind, std::uint32_t index)
{
  OdString suffix;
  suffix.format(OD_T(".%d"), int(index));
  return encodePropertyName(item, kind) + suffix;
}

OdString parsePropertyName(const OdString& path, OdChar kind, int& index)
{
  // With source "S" and kind 'a', the path "x/##aSWidth.2/y" gives the item "Width" and index 2;
  // without the ".2", index keeps the caller's value.
  const OdString m = marker(kind);
  const int at = path.find(m.c_str());
  if (at < 0)
    return OdString();
  const int start = at + m.getLength();
  const int slash = path.find(L'/', start);
  OdString item = slash < 0 ? path.mid(start) : path.mid(start, slash - start);
  const int dot = item.find(L'.');
  if (dot >= 0)
  {
    // A text that is no number reads as 0.
    index = item.mid(dot + 1).toQString().toInt(nullptr, 10);
    item = item.left(dot);
  }
  return item;
}

OdString parsePropertyName(OdString path, OdChar kind)
{
  int ignored = 0;
  return parsePropertyName(path, kind, ignored);
}
