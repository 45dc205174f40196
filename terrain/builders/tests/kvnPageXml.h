#ifndef KVN_PAGE_XML_H
#define KVN_PAGE_XML_H
// The property values of a page as its XML, the page answering them.
#include "OdPropBase.h"

#include <QString>

#include <gtest/gtest.h>

inline QString kvnPageXml(OdPropBase* source)
{
  OdString xml;
  EXPECT_TRUE(source->getPropertyValuesXml(xml));
  return xml.toQString();
}

#endif
