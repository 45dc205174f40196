#ifndef KVN_SCRATCH_FOLDER_H
#define KVN_SCRATCH_FOLDER_H

// The running process's own scratch folder, laid out as a working folder:
// <temp>/<application name>/<32 hex digits>, with "<digits>.lock" beside it
// held by the process. It goes when the process ends normally; after a run
// that was killed, the start-up purge of working folders takes it (its lock
// is stale). Made on first use; empty when it cannot be made.
#include <QString>

QString kvnProcessScratchFolder();
// A folder of that name inside it, made on demand; empty when it cannot be.
QString kvnProcessScratchFolder(const QString& name);

#endif
