#ifndef KVN_ZONE_PAGE_XML_H
#define KVN_ZONE_PAGE_XML_H

// What a page shows of the object, as the palette reads it.
#include "OdPropContext.h"

#include <gtest/gtest.h>

#include <string>

inline std::string kvnZonePageXml(OdPropBase* page, const OdDbObjectId& id)
{
  page->setObjectStub(id);
  OdPropContext::Buffer buffer(new OdString());
  {
    OdPropContext root(buffer, page, OD_T("Entity"), OdString(), 0, OD_T("Property"));
    EXPECT_TRUE(page->getPropertyValues(root));
  }
  return buffer->toUtf8();
}

#endif
