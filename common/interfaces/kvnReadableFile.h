#ifndef KVN_READABLE_FILE_H
#define KVN_READABLE_FILE_H

// The check of a file a user named before it is opened for reading.
#include <QString>

// Whether the file may be opened for reading: it is a regular file (after
// links). A FIFO, a device or a socket would block the open or the read for
// good, and a folder reads as nothing; each is refused before it is opened,
// as is a file that is missing or that the user may not read (a file in
// another user's private folder is denied, not missing). error (when given)
// then says why, for a message naming the path; missing (when given) whether
// no such file is there.
bool kvnIsReadableFile(const QString& path, QString* error = nullptr, bool* missing = nullptr);

#endif
