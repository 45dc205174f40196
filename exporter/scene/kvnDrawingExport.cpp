#include "kvnDrawingExport.h"

#include "kvnDrawingCopy.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"

#include "OdEdUserIO.h"

bool exportDrawingWithResources(OdDbDatabasePtr database, const QString& outputPath)
{
  IkvnConsole* console = getConsole();
  if (!getApplication() || !console)
  {
    database.release();
    return false;
  }
  OdEdUserIO* io = console->messageSink();
  const kvnResourceReporter reporter = [io](const QString& text) {
    if (io)
      io->putError(OdString::fromQString(text));
  };
  const bool written = copyDrawingWithResources(database, outputPath, reporter);
  database.release();
  return written;
}
