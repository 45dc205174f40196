#ifndef KVN_GROUP_OPTIONS_H
#define KVN_GROUP_OPTIONS_H

// The options of "group_create", kept between runs in the application
// settings under "#_group_create_func_20221215_1048#/<name>".
#include "OdString.h"

class QSettings;

namespace kvn {
namespace groups {

// "#_group_create_func_20221215_1048#", the panel's key root.
OdString groupCreateKeyRoot();

struct GroupCreateOptions
{
  int doCreateBy = 1; // 1 unnamed, 0 named
  OdString name;        // "Group"
  OdString description; // "None"

  GroupCreateOptions();
  // Each key with the field as its default; a stored method other than 0
  // and 1 becomes unnamed, an empty stored name the default name. False
  // without settings.
  bool load(QSettings* settings);
  bool save(QSettings* settings) const;
};

} // namespace groups

namespace drafttools {
namespace create {
using Options = groups::GroupCreateOptions;
} // namespace create
} // namespace drafttools
} // namespace kvn

#endif
