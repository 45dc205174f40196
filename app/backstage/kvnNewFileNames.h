#ifndef KVN_NEW_FILE_NAMES_H
#define KVN_NEW_FILE_NAMES_H

// Names the backstage proposes for what it creates.
#include "kvnFileNames.h"

#include <QString>
#include <QStringList>

// The first free "<pattern with %1 = 1, 2, ...>" in the folder (empty: the
// application's documents folder), as an absolute path with native
// separators. For ".dwg" patterns the file of a drawing that is open but not
// saved yet counts as taken too.
QString nextFreeFileName(const QString& folder, const QString& pattern);

#endif
