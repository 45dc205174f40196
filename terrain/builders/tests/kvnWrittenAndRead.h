#ifndef KVN_WRITTEN_AND_READ_H
#define KVN_WRITTEN_AND_READ_H
// The drawing written to a file of the name in the folder, then read back
// with the drawing's services; null when it does not read.
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"

#include <QDir>
#include <QTemporaryDir>

inline OdDbDatabasePtr kvnWrittenAndRead(OdDbDatabase* pDb, const QTemporaryDir& dir, const char* name)
{
  const OdString path = OdString::fromQString(QDir(dir.path()).filePath(QString::fromLatin1(name)));
  pDb->writeFile(path);
  return odDbReadDrawing(path, pDb->appServices());
}

#endif
