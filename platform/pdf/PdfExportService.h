#ifndef PDF_EXPORT_SERVICE_H
#define PDF_EXPORT_SERVICE_H

// What the PDF export asks of the PRC modules for 3D content: the service is
// the protocol extension of its own class, registered by the module that
// provides it ("OdDwg2PrcExport") and absent otherwise.
//
//   PdfExportServiceInterfacePtr pService = PdfExportServiceInterface::service();
//   OdPdf3dContent content;
//   if (pService.get() && pService->exportPrc(params.prcContext, pDb, layoutId, content)) ...
#include "OdDbDatabase.h"
#include "OdPdfPublish.h"
#include "OdRxObject.h"

#include <string>

// The PRC model of a drawing and the views that show it.
struct OdPdf3dContent
{
  std::string prc;
  OdPdfPublish::OdViewPtrArray views;
};

class PdfExportServiceInterface : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(PdfExportServiceInterface);

  // Fills the content from the drawing of the layout as the PRC context
  // groups it; false when the context is not one of the module's or the
  // drawing yields no 3D content.
  virtual bool exportPrc(OdRxObject* pPrcContext, OdDbDatabase* pDb, const OdDbObjectId& layoutId,
                         OdPdf3dContent& content) = 0;
  // A new PRC export context for the drawing.
  virtual OdRxObjectPtr createPrcExportContext(OdDbDatabase* pDb) = 0;

  // The registered service, or null.
  static OdSmartPtr<PdfExportServiceInterface> service();
};
typedef OdSmartPtr<PdfExportServiceInterface> PdfExportServiceInterfacePtr;

#endif
