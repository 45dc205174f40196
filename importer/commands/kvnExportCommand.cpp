#include "kvnExportCommand.h"

#include "kvnDrawingCopy.h"

#include "OdEdUserIO.h"
#include "OdError.h"

namespace
{
void print(OdEdUserIO* io, const QString& text)
{
  if (io)
    io->putString(OdString::fromQString(text));
}
} // namespace

bool exportCurrentDrawing(OdDbDatabasePtr pDb, OdEdUserIO* io)
{
  if (pDb.isNull())
  {
    print(io, QStringLiteral("Input file not found!"));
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
    print(io, QStringLiteral("Output file cannot be created!"));
    return false;
  }
  // Saved in place first, so the copy holds what the view shows; a drawing
  // never saved has no file to copy.
  if (pDb->getFilename().isEmpty())
  {
    io->putError(OD_T("Input file not found! The drawing was never saved: save it first."));
    return false;
  }
  try
  {
    pDb->save();
  }
  catch (const OdError&)
  {
    print(io, QStringLiteral("The current drawing cannot be saved!"));
    return false;
  }
  const kvnResourceReporter reporter = [io](const QString& text) { print(io, text); };
  return copyDrawingWithResources(pDb, output, reporter);
}
