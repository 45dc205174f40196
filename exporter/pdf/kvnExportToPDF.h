#ifndef KVN_EXPORT_TO_PDF_H
#define KVN_EXPORT_TO_PDF_H

// What "exportpdf" decides for the layout it exports.
#include "OdDbLayout.h"
#include "OdPdfExport.h"

#include <QString>

class OdEdCommandContext;
class OdMemoryStream;

namespace kvn {
namespace pdf {

// The name the drawing's layout dictionary holds the layout under, which
// the PDF writers find layouts by: another program's file may give a layout
// another name of its own.
OdString layoutLookupName(const OdDbLayout& layout);

// A paper layout's page takes the orientation of the layout's sheet (its paper
// as plotted): a portrait page for a landscape sheet is turned a quarter, its
// margins going with their edges, and the other way round. True when turned.
bool turnPageToSheet(PdfPageParameters& page, const OdDbLayout& layout);

// The end of a PDF command's export: an error code printed on the standard
// output and the console; else the file written beside the target and
// renamed over it when complete, and the options the writer left out said.
// False when nothing was written.
bool finishExport(OdEdCommandContext* pCmdCtx, const OdPdfExport& exporter, OdUInt32 code,
                  OdMemoryStream& stream, const QString& target);

} // namespace pdf
} // namespace kvn

#endif
