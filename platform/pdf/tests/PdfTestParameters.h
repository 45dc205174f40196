#ifndef PDF_TEST_PARAMETERS_H
#define PDF_TEST_PARAMETERS_H

// The export parameters tests start from: the drawing's model layout on one
// page of the size and margins given (millimetres, as PdfPageParameters::set).
#include "PdfExportParameters.h"

inline PdfExportParameters modelLayoutParameters(const OdDbDatabasePtr& pDb, double width, double height, double left,
                                                 double right, double top, double bottom)
{
  PdfExportParameters params;
  params.database = pDb;
  params.layouts.push_back(OD_T("Model"));
  PdfPageParameters page;
  page.set(width, height, left, right, top, bottom);
  params.pageParameters.push_back(page);
  return params;
}

#endif
