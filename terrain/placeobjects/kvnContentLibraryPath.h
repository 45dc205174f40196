#ifndef KVN_CONTENT_LIBRARY_PATH_H
#define KVN_CONTENT_LIBRARY_PATH_H

// A path relative to the content library, made full: refused, with the reason,
// when it is absolute, has ".." or empty segments, a drive letter or a
// backslash, leads out of the library through a link, or when there is no
// library.
#include <QString>

bool kvnContentLibraryPath(const QString& relative, QString& full, QString& error);

#endif
