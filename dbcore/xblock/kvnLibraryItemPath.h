#ifndef KVN_LIBRARY_ITEM_PATH_H
#define KVN_LIBRARY_ITEM_PATH_H

// The file of an item "setob" hands back: the catalog keeps some items
// absolute and others relative to the content library folder.
#include "IkvnPhysicsMaterialsModule.h"

#include <QDir>
#include <QString>

// The item relative to the library folder when it is an absolute path inside
// it (cleaned), else the item as it is: an absolute one elsewhere stays
// absolute, for the caller to take or to refuse.
inline QString kvnLibraryRelativeItem(const QString& item)
{
  if (!QDir::isAbsolutePath(item))
    return item;
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  const QString root = materials ? QDir::cleanPath(materials->libraryContentsPath()) : QString();
  if (root.isEmpty())
    return item;
  const QString path = QDir::cleanPath(item);
  return path.startsWith(root + QLatin1Char('/')) ? path.mid(root.size() + 1) : item;
}

// The item's file: below the library folder for an item inside it, an
// absolute one elsewhere as it is; empty for an empty item, and for a
// relative one when no library module is there.
inline QString kvnLibraryItemPath(const QString& item)
{
  const QString relative = kvnLibraryRelativeItem(item);
  if (relative.isEmpty() || QDir::isAbsolutePath(relative))
    return relative;
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  return materials ? materials->libraryContentsPath() + QLatin1Char('/') + relative : QString();
}

#endif
