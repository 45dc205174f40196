#include "kvnExportCommand.h"

#include "kvnDrawingCopy.h"

#include "OdEdUserIO.h"
#include "OdError.h"

namespace
{
// A refused export is a failed command: its reason goes out as an error.
void refuse(OdEdUserIO* io, const QString& text)
{
  if (io)
    io->putError(OdString::fromQString(text));
}
} // namespace

bool exportCurrentDrawing(OdDbDatabasePtr pDb, OdEdUserIO* io)
{
  if (pDb.isNull())
  {
    refuse(io, QStringLiteral("Input file not found!"));
    return false;
  }
  if (!io)
    return false;
  // The file is asked first, whatever follows: a script's next line is this
  // answer, never a command of its own.
  const QString output = io->getFilePath(OD_T("Enter the drawing file to export to (.dwg, or .dxf for other programs)"),
                                         9217, OdString(), OdString(), OdString(),
                                         OD_T("Drawing files (*.dwg)|*.dwg|DXF for other programs (*.dxf)|*.dxf||"))
                           .toQString();
  if (output.trimmed().isEmpty())
  {
    refuse(io, QStringLiteral("Output file cannot be created!"));
    return false;
  }
  // The copy is made from the drawing in memory; its file names where the
  // drawing's resources are found, and is never written here.
  if (pDb->getFilename().isEmpty())
  {
    refuse(io, QStringLiteral("The drawing was never saved: save it first (qsave or saveas), then export it."));
    return false;
  }
  const kvnResourceReporter reporter = [io](const QString& text) { refuse(io, text); };
  return copyDrawingWithResources(pDb, output, reporter);
}
