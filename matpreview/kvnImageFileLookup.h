#ifndef KVN_IMAGE_FILE_LOOKUP_H
#define KVN_IMAGE_FILE_LOOKUP_H

// Finds the texture files a material names by paths from another machine
// or library: the path itself, then the search folders (the two material
// library variables, the program's folders, the folders beside the request's
// material file), first with the whole path, then with the file name, last
// by a walk of each folder's tree.
#include <QString>
#include <QStringList>

bool findImageFile(const QString& requested, QString& found);
// Depth first over an explicit stack: a folder's files before its
// sub-folders, those in reverse listing order; names compared ignoring
// case; links to folders not followed; a folder that cannot be listed ends the walk.
bool searchFileInTree(const QString& root, const QString& fileName, QString& found);
// The folders findImageFile tries, in their order.
QStringList imageSearchFolders();

#endif
