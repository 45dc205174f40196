#ifndef OD_PDF_EXPORT_H
#define OD_PDF_EXPORT_H

// The PDF export service of the module "TD_PdfExport": the named layouts of
// a drawing, one page each, painted as vectors at the size and margins of the
// first page parameters, then finished with qpdf (document information,
// encryption and permissions, linearisation, stream compression, version).
//
//   odPdfRegisterExportModule();
//   OdPdfExportModulePtr pModule = odrxDynamicLinker()->loadApp(OD_T("TD_PdfExport"), false);
//   OdPdfExportPtr pExporter = pModule->create();
//   const OdUInt32 code = pExporter->exportPdf(params);  // 0: written to params.outputStream
//   if (code) message(pExporter->exportPdfErrorCode(code));
#include "OdRxModule.h"
#include "PdfExportParameters.h"

class QPainter;
class QRect;

class OdPdfExport : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdPdfExport);

  enum Result : OdUInt32
  {
    kOk = 0,
    kNoLayout = 1,          // no layout named
    kUnknownLayout = 2,     // a name the drawing has no layout of
    kNoOutputStream = 3,    // no stream, or one that cannot be written
    kWriterFailure = 4,     // no drawing, no valid page, or the page could not be painted
    kQpdfFailure = 5        // the finishing step refused the painted file
  };

  // Writes the whole file to the output stream, or nothing at all.
  virtual OdUInt32 exportPdf(PdfExportParameters& params) = 0;
  virtual OdString exportPdfErrorCode(OdUInt32 code) const = 0;
  // The options set for the last export that it could not honour, by the
  // names the settings dialog gives them.
  virtual OdStringArray ignoredOptions() const = 0;
  // The layouts of the last export whose page shows nothing on the paper.
  virtual OdStringArray blankLayouts() const { return OdStringArray(); }
};
typedef OdSmartPtr<OdPdfExport> OdPdfExportPtr;

class OdPdfExportModule : public OdRxModule
{
public:
  ODRX_DECLARE_MEMBERS(OdPdfExportModule);
  virtual OdPdfExportPtr create() = 0;
};
typedef OdSmartPtr<OdPdfExportModule> OdPdfExportModulePtr;

// Enters the module's creator in the built-in module table under
// "TD_PdfExport", in place of the empty module standing there, and the
// service's classes in the class dictionary; for a running platform.
void odPdfRegisterExportModule();

// The class of the PRC modules' service (PdfExportService.h), once.
void odPdfInitExportService();

// The layout's paper from (0, 0) to (fieldWidth, fieldHeight), in its paper
// units, drawn through the painter device into target (painter device
// pixels at resolution dots per inch, y down), the field fitted keeping its
// aspect and clipped to target. False without a drawing, a layout view, a
// target or a field.
bool odPdfPaintLayoutArea(OdDbDatabase* pDb, const OdDbObjectId& layoutId, QPainter& painter, const QRect& target,
                          double fieldWidth, double fieldHeight, bool textAsGeometry, int resolution);

// The text of a result code; the codes' table.
OdString odPdfExportErrorText(OdUInt32 code);

// The names of the options set in exportFlags that the writer cannot honour.
OdStringArray odPdfIgnoredOptions(OdUInt32 exportFlags);

#endif
