#ifndef KVN_MODIFY_SETTINGS_H
#define KVN_MODIFY_SETTINGS_H

// The application settings the modify commands keep their options in, for
// the tests that set them as a panel would and clear them after.
#include "kvnModifyKeys.h"

#include "IkvnAppSettings.h"
#include "kvnServices.h"

#include <QSettings>

inline QSettings& kvnModifySettings() { return kvnFindService<IkvnAppSettings>()->settings(); }

inline void kvnClearModifySettings()
{
  for (const OdString& root : {kvn::drafttools::chamfer::rootKey(), kvn::drafttools::fillet::rootKey(),
                               kvn::drafttools::trim::rootKey()})
    kvnModifySettings().remove(root.toQString());
}

#endif
