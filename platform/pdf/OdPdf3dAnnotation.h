#ifndef OD_PDF_3D_ANNOTATION_H
#define OD_PDF_3D_ANNOTATION_H

// 3D annotations (3D artwork with a PRC stream) on qpdf pages: the
// annotation over a rectangle, its 3D stream holding the PRC bytes, its
// views with their cameras, the default view, activation when the page
// opens, and an empty appearance so that a reader without 3D shows the page
// beneath. A file holding one must be written as PDF 1.7 of extension
// level 3 at least (odPdf3dMinimumVersion).
#include "OdPdfPublish.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>

struct OdPdf3dAnnotationOptions
{
  std::string name = "3D Model";
  double borderWidth = 0.0;
  bool transparentBackground = false;
  bool showToolbar = true;
  bool showModelTree = true;
};

// rect: llx, lly, urx, ury in the page's default user space. Throws
// std::exception (qpdf's) when the page is not a page dictionary.
QPDFObjectHandle odPdfAdd3dAnnotation(QPDF& pdf, QPDFObjectHandle page, const double rect[4], const std::string& prc,
                                      const OdPdfPublish::OdViewPtrArray& views,
                                      const OdPdf3dAnnotationOptions& options = OdPdf3dAnnotationOptions());

// The version and extension level a file of 3D annotations is written in.
const char* const odPdf3dMinimumVersion = "1.7";
const int odPdf3dExtensionLevel = 3;

#endif
