#ifndef PDF_EXPORT_PARAMETERS_H
#define PDF_EXPORT_PARAMETERS_H

// The parameter record of the PDF export service: what to export (drawing,
// layouts, pages), where to (the output stream) and how (flags, resolutions,
// colour policy, document information, security). Copies share the output
// stream; the lists are copied on write.
#include "OdArray.h"
#include "OdDbDatabase.h"
#include "OdGeGbl.h"
#include "OdStreamBuf.h"
#include "OdString.h"

#include <cmath>

// One page: paper size and margins in millimetres, set as a whole.
class PdfPageParameters
{
public:
  PdfPageParameters() = default;

  double paperWidth() const { return m_paperWidth; }
  double paperHeight() const { return m_paperHeight; }
  double leftMargin() const { return m_leftMargin; }
  double rightMargin() const { return m_rightMargin; }
  double topMargin() const { return m_topMargin; }
  double bottomMargin() const { return m_bottomMargin; }

  // Whether a page of these six values is valid: a positive size that the
  // margins leave room on. Values that are not finite are never valid.
  static bool isValid(double width, double height, double left, double right, double top, double bottom)
  {
    for (double v : {width, height, left, right, top, bottom})
      if (!std::isfinite(v))
        return false;
    const double tol = OdGeContext::gTol.equalPoint();
    return width >= tol - 1e-10 && height >= tol - 1e-10 && left >= -1e-10 && right >= -1e-10 && top >= -1e-10 &&
           bottom >= -1e-10 && left + right < width - tol && top + bottom < height - tol;
  }

  // Takes the six values when they are valid; otherwise keeps the page.
  bool set(double width, double height, double left, double right, double top, double bottom)
  {
    if (!isValid(width, height, left, right, top, bottom))
      return false;
    m_paperWidth = width;
    m_paperHeight = height;
    m_leftMargin = left;
    m_rightMargin = right;
    m_topMargin = top;
    m_bottomMargin = bottom;
    return true;
  }

  bool operator==(const PdfPageParameters& o) const
  {
    return m_paperWidth == o.m_paperWidth && m_paperHeight == o.m_paperHeight && m_leftMargin == o.m_leftMargin &&
           m_rightMargin == o.m_rightMargin && m_topMargin == o.m_topMargin && m_bottomMargin == o.m_bottomMargin;
  }

private:
  double m_paperWidth = 210.0;
  double m_paperHeight = 297.0;
  double m_leftMargin = 0.0;
  double m_rightMargin = 0.0;
  double m_topMargin = 0.0;
  double m_bottomMargin = 0.0;
};

typedef OdArray<PdfPageParameters> PdfPageParametersArray;

struct PdfExportParameters
{
  // exportFlags
  enum ExportFlags : OdUInt32
  {
    kEmbededTTF = 1,
    kEmbededOptimizedTTF = 2,
    kTTFTextAsGeometry = 4,
    kSHXTextAsGeometry = 8,
    kSimpleGeomOptimization = 16,
    kEnableLayers = 32,
    kIncludeOffLayers = 64,
    kUseHLR = 128,
    kFlateCompression = 256,
    kASCIIHexEncoding = 512,
    kExportHyperlinks = 1024,
    kZoomToExtentsMode = 2048,
    kLinearized = 4096,
    kMergeLines = 8192,
    kMeasuring = 16384,
    kDefaultFlags = 2822
  };
  // accessPermissionFlags
  enum AccessPermissions : OdUInt32
  {
    kAllowExtract = 1,
    kAllowAssemble = 2,
    kAllowAnnotateAndForm = 4,
    kAllowFormFilling = 8,
    kAllowModifyOther = 16,
    kAllowPrintAll = 32,
    kAllowPrintLow = 64,
    kDefaultPermissions = 41
  };
  enum ColorPolicy : OdUInt32
  {
    kNoPolicy = 0,
    kMono = 1,
    kGrayscale = 2
  };
  enum MeasuringType : OdUInt32
  {
    kRectilinear = 0,
    kGeospatial = 1
  };

  OdDbDatabasePtr database;
  OdUInt32 version = 17;
  OdStreamBufPtr outputStream;
  OdStringArray layouts;
  PdfPageParametersArray pageParameters;
  OdUInt16 hatchDpi = 72;
  OdUInt16 geomDpi = 600;
  OdUInt16 colorImagesDpi = 400;
  OdUInt16 bwImagesDpi = 400;
  OdUInt32 exportFlags = kDefaultFlags;
  OdUInt32 colorPolicy = kNoPolicy;
  OdString title;
  OdString author;
  OdString subject;
  OdString keywords;
  OdString creator;
  OdString producer;
  OdUInt32 prcMode = 0;
  OdRxObjectPtr prcContext;
  OdUInt32 accessPermissionFlags = kDefaultPermissions;
  OdString userPassword;
  OdString ownerPassword;
  OdUInt32 measuringType = kRectilinear;

  // Writer settings without a meaning of their own here, carried as they are
  // set (A to F in record order).
  OdUInt32 fixedA = 0;
  OdUInt32 fixedB = 0;
  OdUInt32 fixedC = 0;
  bool fixedD = false;
  OdUInt32 fixedE = 0;
  bool fixedF = false;
};

#endif
