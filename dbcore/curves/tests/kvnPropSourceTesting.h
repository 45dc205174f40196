#ifndef KVN_PROP_SOURCE_TESTING_H
#define KVN_PROP_SOURCE_TESTING_H
// The one source the property services make for an object under a class
// name, and the description helpers.
#include "OdPropServicesImpl.h"
#include "kvnPropDescriptionTesting.h"

#include <vector>

inline OdPropBasePtr onlySourceOf(const OdDbObjectId& id, const OdChar* className)
{
  std::vector<OdPropBasePtr> sources = propServices()->createSources(id, className);
  EXPECT_EQ(sources.size(), 1u);
  return sources.empty() ? OdPropBasePtr() : sources.front();
}

#endif
