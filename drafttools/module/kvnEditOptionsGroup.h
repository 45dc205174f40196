#ifndef KVN_EDIT_OPTIONS_GROUP_H
#define KVN_EDIT_OPTIONS_GROUP_H

// The edit-options group every edit command's tool panel starts with: a
// toolbar with the single/multiple insertion toggle and "Exit". The toggle is
// stored under the caller's group (a panel's key prefix) as
// "<group>/DUD_MultiInsert".
#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "OdPropSource.h"
#include "OdString.h"

class QSettings;

namespace kvn {
namespace drafttools {

// The application's settings; null without an application interface.
QSettings* applicationSettings();

// The category "FindEntityOptions" with its toolbar; the toggle only when a
// flag is given.
void addEditOptionsProperties(OdDbDatabase* pDb, OdPropContext& root, const bool* multiInsert);
// True when the path is one of the group's items and was handled: "Exit"
// ends the drawing's running command, the toggle flips the flag (action 12).
bool applyEditOptionsValue(OdDbDatabase* pDb, const OdString& path, const OdString& value,
                           OdPropSource::Action_t& action, bool* multiInsert);
// The flag from "<group>/DUD_MultiInsert", its current value the default.
// The drawing reference is released.
void loadEditOptionsSettings(OdDbDatabasePtr pDb, bool& multiInsert, const OdString& group);
void saveEditOptionsSettings(OdDbDatabase* pDb, bool multiInsert, const OdString& group);

} // namespace drafttools
} // namespace kvn

#endif
