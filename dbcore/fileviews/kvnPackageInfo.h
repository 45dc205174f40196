#ifndef KVN_PACKAGE_INFO_H
#define KVN_PACKAGE_INFO_H

// What the backstage shows of project archives without opening them.
#include "OdArray.h"
#include "OdGUID.h"
#include "OdString.h"
#include "OdGeVector3d.h"

#include <QImage>
#include <QString>

class QDataStream;

// The name and description of the archive's "ProjectInfo.json" and its
// "preview.jpg". Outputs not found keep what they held; true when a name was
// read. Archives are read through the shared safe reader (every member
// bounded), and a damaged archive or document gives nothing.
bool readProjectArchiveInfo(const QString& archivePath, QString& name, QString& description, QImage& image);

// The block name of the package's "xBlockInfo.dat", an info text of the
// name with the creator and collection ids, and its "thumbnail.jpg". Read
// like a project archive: outputs not found keep what they held; true when
// a name was read.
bool readBlockPackageInfo(const QString& packagePath, QString& name, QString& info, QImage& image);

// The block information stream of a package, read by the block module's
// reader; the three per-representation arrays sized to five by the caller.
// False when the stream is refused (then the outputs may be partly read).
bool readBlockInfoStream(QDataStream& stream, OdArray<OdString>& subObjectPaths, OdArray<double>& scales,
                         OdString& name, OdArray<OdString>& subObjectAnimations, OdGeVector3d& footprint,
                         OdGUID& creatorID, OdGUID& collectionID, OdString& animationAssetsSelection);

// A thumbnail width pixels wide (128 for 0): the image scaled, with a black
// frame when asked; a null image gives a white square saying "No Image", framed.
QImage composeThumbnail(const QImage& image, bool frame, int width);

#endif
