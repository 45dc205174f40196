#ifndef OD_PDF_IMPORT_COMMAND_H
#define OD_PDF_IMPORT_COMMAND_H

// "pdfin": one page of a PDF file into the drawing (OdPdfImport.h). Its
// answers, in order: "File"; the file name; Enter (or Yes) to take it; the
// password (empty for none, "*" for the one handed over in memory under
// "PdfImportPassword", see OdEdSecretHandOver.h); the page number; the
// rotation in degrees (C locale); the scale; Yes; the layers ("ObjectLayers"
// or "CurrentLayer"); twenty Yes/No flags: ImportVectorGeometry,
// ImportSolidFills, ImportTrueTypeText, ImportRasterImages,
// ImportGradientFills, ImportWidgets, ImportAsBlock, JoinLineAndArcSegments,
// ConvertSolidsToHatches, ApplyLineweight, ImportTrueTypeTextAsGeometry,
// UseGeometryOptimization, ImportType3AsTrueTypeText, ImportAsRgb,
// ImportInvalidTTTextAsGeometry, UseClipping, UsePageBorderClipping,
// UseImageClipping, CombineTextObjects, UsePdfTransparency; the hyperlink
// mode ("ImportAsObjectsHyperlink" or "NoHyperlinks") and four Yes/No flags
// of it; the insertion point, where the page's centre goes.
//
// The flags for raster images, gradients, widgets, Type 3 fonts, joining,
// optimisation, transparency and the hyperlinks are read and have no effect:
// what they would bring is reported as not imported.
#include "OdEdCommand.h"

class OdPdfImportCommand : public OdEdCommand
{
public:
  OdString groupName() const override { return OD_T("PDFIMPORT"); }
  OdString globalName() const override { return OD_T("pdfin"); }
  void execute(OdEdCommandContext* pCmdCtx) override;
};

#endif
