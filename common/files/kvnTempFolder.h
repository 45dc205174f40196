#ifndef KVN_TEMP_FOLDER_H
#define KVN_TEMP_FOLDER_H

// The temporary folder of a run. When no temporary folder can be made in the
// one TMPDIR names (missing, a plain file, read-only, another user's), the
// run's temporary files go to a private folder of the user's instead: a
// folder of the XDG runtime folder, else of the user's cache folder, each
// mode 0700 and this user's own. TMPDIR is set to it, so that every part of
// the run and the programs it starts take it.
#include <QString>

struct kvnTempFolderChoice
{
  QString folder;   // the temporary folder of the run; empty when there is none
  QString message;  // what the user is told; empty when TMPDIR serves
};

// Settles the run's temporary folder (name: the folder made in the runtime
// or cache folder).
kvnTempFolderChoice kvnSettleTempFolder(const QString& name);

// Why no temporary folder can be made in folder; empty when one can.
QString kvnTempFolderRefusal(const QString& folder);

// The template of a temporary folder of this process, for QTemporaryDir:
// "<temp>/<application>-<process id>-XXXXXX", so that a folder a killed run
// leaves is known by the process it was made for.
QString kvnRunTemporaryTemplate();
// Removes the empty folders of that form in the temporary folder that are
// this user's own and whose process no longer runs (never one with anything
// in it, a link, or another user's); the number removed.
int kvnRemoveStaleRunFolders();

#endif
