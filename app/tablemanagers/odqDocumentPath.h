#ifndef ODQ_DOCUMENT_PATH_H
#define ODQ_DOCUMENT_PATH_H

// The file a typed document name means: the text itself when it is a file,
// else a path relative to the open project, else the first file of that
// name anywhere in the project (a walk that follows no link), else one
// relative to the program folder; otherwise the text unchanged ("..." and
// an empty text always unchanged).
#include "OdString.h"

OdString resolveDocumentPath(const OdString& text);

#endif
