#ifndef ODQ_PURGE_TEMP_H
#define ODQ_PURGE_TEMP_H

// The program's working folders: one per running project, named by 32
// hexadecimal digits, directly under the user's own working-folders folder
// (kvnWorkingFoldersFolder). A running instance holds "<name>.lock" beside its
// folder (QLockFile) while it works there.
#include <QString>
#include <QStringList>

// kvnWorkingFoldersFolder of the application name.
QString odqWorkingFoldersRoot();
// The project manager's working folder of the open project; empty without one.
QString odqCurrentWorkingFolder();
// Deletes the leftover working folders under root: only folders (never links)
// named as working folders, never current, never one whose lock another
// running instance holds, never one kept with a "<name>.kept" record beside
// it (work an ended run could not pack back) or with its run's "<name>.run"
// record (a run that died; the project module keeps or removes those at the
// next start). The names deleted.
QStringList odqPurgeWorkingFolders(const QString& root, const QString& current);

#endif
