/*
 * Turns the XML that a property source writes into a QDomDocument and looks up a Property element
 * by its Name attribute, so a test can check single properties rather than text.
 */
#ifndef KVN_PROP_DESCRIPTION_TESTING_H
#define KVN_PROP_DESCRIPTION_TESTING_H
// A source's description read as a document, and its elements by name.
#include "OdPropBase.h"

#include <QDomDocument>
#include <gtest/gtest.h>

inline QDomDocument describedPage(OdPropBase* source)
{
  OdString xml;
  // The null test comes first, so a null source fails the expectation without being called.
  EXPECT_TRUE(source && source->getPropertyValuesXml(xml));
  QDomDocument doc;
  EXPECT_TRUE(doc.setContent(wrapDescription(xml).toQString())) << xml.toQString().toStdString();
  return doc;
}

inline QDomElement findProperty(const QDomDocument& doc, const QString& name)
{
  const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
  for (int i = 0; i < all.size(); ++i)
    if (all.at(i).toElement().attribute(QStringLiteral("Name")) == name)
      return all.at(i).toElement();
  // No match gives a null element, which the caller can tell by isNull().
  return QDomElement();
}

#endif
