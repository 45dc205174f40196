/*
 * Runs the resource copy as an export: one reporter sends each message to the console's sink and
 * keeps the first as the caller's failure text.
 */
#include "kvnDrawingExport.h"

#include "kvnDrawingCopy.h"

#include "kvnServices.h"
#include "IkvnConsole.h"

#include "OdEdUserIO.h"
#include "OdError.h"

bool exportDrawingWithResources(OdDbDatabasePtr database, const QString& outputPath, QString* failure)
{
  IkvnConsole* console = getConsole();
  if (!IkvnServices::instance() || !console)
  {
    database.release();
    if (failure)
      *failure = QStringLiteral("there is no application or no console to export with");
    return false;
  }
  OdEdUserIO* io = console->messageSink();
  QString first;
  const kvnResourceReporter reporter = [io, &first](const QString& text) {
    // A later message, even the caught error's, does not replace the first.
    if (first.isEmpty())
      first = text;
    if (io)
      io->putError(OdString::fromQString(text));
  };
  kvnDrawingCopyOptions options;
  options.overwrite = true;
  bool written = false;
  try
  {
    written = copyDrawingWithResources(database, outputPath, reporter, options);
  }
  catch (const OdError& e)
  {
    // A write the platform refused, with its reason.
    reporter(e.description().toQString());
  }
  // Messages from a copy that succeeded went to the sink alone; failure is left untouched.
  if (!written && failure)
    *failure = first;
  database.release();
  return written;
}
