#ifndef KVN_NEW_FILE_NAMES_H
#define KVN_NEW_FILE_NAMES_H

// Names the backstage proposes for what it creates.
#include <QString>
#include <QStringList>

// The first free "<pattern with %1 = 1, 2, ...>" in the folder (empty: the
// application's documents folder), as an absolute path with native
// separators. For ".dwg" patterns the file of a drawing that is open but not
// saved yet counts as taken too.
QString nextFreeFileName(const QString& folder, const QString& pattern);
// The name itself when neither the folder nor the extra list holds it;
// otherwise the name with a number after an underscore counted up
// ("Plan.dwg" -> "Plan_1.dwg", "Plan_7.dwg" -> "Plan_8.dwg", "Site_A.dwg" -> "Site_A_1.dwg").
QString uniqueFileName(const QString& fileName, const QString& folder, const QStringList& taken = QStringList());

#endif
