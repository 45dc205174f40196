#ifndef KVN_OBJECT_PACKAGE_SUMMARY_H
#define KVN_OBJECT_PACKAGE_SUMMARY_H

// What the catalog shows of an object package (".kvnObj", a zip archive of a
// block's content folder): a name, a description built from its descriptor
// "xBlockInfo.dat" and the picture "thumbnail.jpg".
#include <QImage>
#include <QString>

namespace kvnCatalog {

// An empty name becomes the package's base name, else the descriptor's block
// name; the description is set when the package holds a descriptor, the
// thumbnail when it holds a picture. False (nothing changed) for a package
// that is no readable zip; otherwise whether the name is not empty.
bool readObjectPackageSummary(const QString& packagePath, QString& name, QString& description, QImage& thumbnail);

} // namespace kvnCatalog

#endif
