#ifndef KVN_PATH_VARIABLES_H
#define KVN_PATH_VARIABLES_H

// The path variables of settings texts and default paths, one expansion for
// the whole program. The application interface's expandPathVariables calls it.
#include <QString>

// Replaces, without regard to letter case, "%UserProfile%", "%Public%",
// "%Documents%", "%Video%", "%Pictures%", "%Movies%", "%Download%",
// "{UserProfile}", "{User}", "{Public}", "{PublicDocuments}", "{Documents}",
// "{Video}", "{Pictures}", "{Movies}", "{Download}", "{Desktop}" in that
// order, then "{Project}" when the text holds it spelt so; then "\" becomes
// "/" and one pass turns "//" into "/".
//
// The user folders are the first existing folder of their standard location
// followed by "/" (empty when none exists); "%Documents%" is the home folder
// like "%UserProfile%". "%Public%" is the application's folder under the
// user's data location, "{PublicDocuments}" its "Documents" folder.
// "{Project}" is the open project's root, else the documents location.
QString kvnExpandPathVariables(const QString& text);

// The display name of the documents location ("Documents"), "/sdcard" when
// that name has at most one character.
QString kvnDocumentsDisplayName();

#endif
