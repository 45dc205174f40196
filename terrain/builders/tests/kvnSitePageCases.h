#ifndef KVN_SITE_PAGE_CASES_H
#define KVN_SITE_PAGE_CASES_H
// The pages of a site object's property source (each made by its class's
// createObject): each answers its id, its index and its title.
#include "OdPropBase.h"
#include "OdString.h"

#include <gtest/gtest.h>

#include <initializer_list>

struct kvnSitePageCase
{
  OdPropBasePtr page;
  int id, index;
  const char* title;
};

// Source is the object's main property source, the base of its pages.
template <class Source>
void kvnExpectSitePages(std::initializer_list<kvnSitePageCase> cases)
{
  for (const kvnSitePageCase& c : cases)
  {
    SCOPED_TRACE(c.title);
    Source* page = static_cast<Source*>(c.page.get());
    EXPECT_EQ(page->getPageId(), c.id);
    EXPECT_EQ(page->getPageIndex(), c.index);
    EXPECT_EQ(page->getDisplayName(), OdString(c.title));
  }
}

#endif
