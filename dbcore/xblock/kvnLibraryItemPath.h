#ifndef KVN_LIBRARY_ITEM_PATH_H
#define KVN_LIBRARY_ITEM_PATH_H

// The file of an item "setob" hands back: the catalog keeps some items
// absolute and others relative to the content library folder.
#include "IkvnPhysicsMaterialsModule.h"

#include <QDir>
#include <QString>

// The item as it is when absolute, else below the library folder; empty for
// an empty item, and for a relative one when no library module is there.
inline QString kvnLibraryItemPath(const QString& item)
{
  if (item.isEmpty() || QDir::isAbsolutePath(item))
    return item;
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  return materials ? materials->libraryContentsPath() + QLatin1Char('/') + item : QString();
}

#endif
