#ifndef KVN_PAGE_XML_H
#define KVN_PAGE_XML_H
// The property values of a page as its XML, the page answering them, or
// as it gives them.
#include "OdPropBase.h"

#include <QString>

#include <gtest/gtest.h>

inline QString kvnPageXml(OdPropBase* source)
{
  OdString xml;
  EXPECT_TRUE(source->getPropertyValuesXml(xml));
  return xml.toQString();
}

// The same where the page may refuse: what it left in the text then.
inline QString kvnPageXmlAsGiven(OdPropBase* source)
{
  OdString xml;
  source->getPropertyValuesXml(xml);
  return xml.toQString();
}

#endif
