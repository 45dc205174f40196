#ifndef KVN_SITE_PROP_PATH_H
#define KVN_SITE_PROP_PATH_H

// A property path names its category first: "<category>/<rest>".
#include "OdString.h"

// The category: the path before its first '/', the whole path without one.
inline OdString kvnPropPathCategory(const OdString& path)
{
  const int slash = path.find(L'/');
  return slash < 0 ? path : path.left(slash);
}

// What follows the category: the path after its first '/', empty without one.
inline OdString kvnPropPathRest(const OdString& path)
{
  const int slash = path.find(L'/');
  return slash < 0 ? OdString() : path.mid(slash + 1);
}

#endif
