#ifndef KVN_PROP_PAGE_TESTING_H
#define KVN_PROP_PAGE_TESTING_H
// A source's description read as a document, and its elements by name.
#include "kvnPropDescriptionTesting.h"

#include <QDomDocument>
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

// The names of the elements that are no categories, in order.
inline QStringList propertyNames(const QDomDocument& doc)
{
  QStringList out;
  const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
  for (int i = 0; i < all.size(); ++i)
  {
    const QDomElement e = all.at(i).toElement();
    if (e.attribute(QStringLiteral("Type")) != QStringLiteral("category"))
      out << e.attribute(QStringLiteral("Name"));
  }
  return out;
}

// Element name -> Value of a source's page; empty when it writes none.
inline QMap<QString, QString> pageValues(OdPropSource* source)
{
  QMap<QString, QString> values;
  OdString xml;
  if (!source || !source->getPropertyValuesXml(xml))
    return values;
  QDomDocument doc;
  doc.setContent(wrapDescription(xml).toQString());
  const QDomNodeList nodes = doc.elementsByTagName(QStringLiteral("Property"));
  for (int i = 0; i < nodes.size(); ++i)
  {
    const QDomElement e = nodes.at(i).toElement();
    values[e.attribute(QStringLiteral("Name"))] = e.attribute(QStringLiteral("Value"));
  }
  return values;
}

#endif
