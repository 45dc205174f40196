#ifndef KVN_PDF_INSERT_COMMAND_H
#define KVN_PDF_INSERT_COMMAND_H

// "pdfinsert": a page of a PDF file through the platform's "pdfin". The
// command asks for the file, shows the import options as its tool panel,
// asks for the centre point, copies the file into the project's Objects
// folder and hands "pdfin" a command text answering all its prompts. The
// password never stands in that text: it goes to "pdfin" in memory
// (OdEdSecretHandOver.h) and is forgotten after the run.
#include "ConfigurablePropBase.h"

#include "OdGePoint3d.h"

#include <QString>

class OdDbDatabase;

struct kvnPdfInsertOptions
{
  OdString PathFile;
  OdString Password;
  OdInt32 SelectedPageNum = 1;
  double Rotation = 0.0;  // radians
  double Scaling = 1.0;
  bool ImportVectorGeometry = true;
  bool ImportSolidFills = true;
  bool ImportTrueTypeText = true;
  bool ImportRasterImages = true;
  bool ImportGradientFills = true;
  bool ImportWidgets = true;
  bool ImportAsBlock = false;
  bool JoinLineAndArcSegments = false;
  bool ConvertSolidsToHatches = true;
  bool ApplyLineweight = true;
  bool ImportTrueTypeTextAsGeometry = true;
  bool UseGeometryOptimization = true;
  bool ImportType3AsTrueTypeText = true;
  bool ImportAsRgb = true;
  bool ImportInvalidTTTextAsGeometry = true;
  bool UseClipping = true;
  bool UsePageBorderClipping = true;
  bool CombineTextObjects = true;
  bool UsePdfTransparency = true;
};
kvnPdfInsertOptions& pdfInsertOptions();

// The text for "pdfin"; "*" stands for a password that is not empty.
QString pdfInsertCommandText(OdDbDatabase* pDb, const OdGePoint3d& centre);

// The tool panel's callbacks ("PDFINSERT_" and the option's name).
bool pdfInsertValues(OdPropContext& root, OdDbDatabase* pDb);
bool setPdfInsertValue(const OdString& name, const OdString& value, OdDbDatabase* pDb);

#endif
