#ifndef IKVN_DRAWING_FILES_H
#define IKVN_DRAWING_FILES_H

// What the program is told of the files of its open drawings when another
// part of it moves them (the project browser's rename). The console is the
// provider (kvnFindService<IkvnDrawingFiles>()).
#include "OdRxObject.h"

#include <QString>
#include <QtPlugin>

class IkvnDrawingFiles
{
public:
  virtual ~IkvnDrawingFiles() = default;

  static constexpr const char* serviceId() { return "kvn.IDrawingFiles"; }

  // The file of an open drawing was moved to path (renamed beside it): the
  // drawing is saved there from now on and its windows take the new name.
  // False when the drawing is not open or another open drawing has that file.
  virtual bool fileOfDatabaseMoved(OdRxObject* db, const QString& path) = 0;
};

Q_DECLARE_INTERFACE(IkvnDrawingFiles, "kvn.IDrawingFiles")

#endif
