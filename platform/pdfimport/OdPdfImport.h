#ifndef OD_PDF_IMPORT_H
#define OD_PDF_IMPORT_H

// One page of a PDF file brought into a drawing, read with Poppler: the page
// is drawn through Poppler's painter output into a recording paint engine,
// and the recorded paths and the page's words become entities.
//
// What comes in:
//   - vector geometry: stroked paths made only of lines become lightweight
//     polylines, paths with Bezier pieces cubic splines (lines inside them
//     become straight cubic pieces); colour as RGB when asked, the line width
//     as the nearest lineweight when asked;
//   - solid fills: hatches of the SOLID pattern over the flattened outline,
//     or 2D solids for fills of three or four corners when hatches are off;
//   - texts: one text per word (per line with combineTextObjects) at the
//     lower left of its box, its height the box's; with textAsGeometry the
//     glyph outlines Poppler draws come in as fills instead;
//   - clipping: with usePageBorderClipping everything is cut to the page; with
//     useClipping also to the clipping paths (fills exactly, strokes and
//     words to the clipping path's bounding box);
//   - importAsBlock: everything in a new block "PDF_<file>_<page>", one
//     reference to it in the current space.
// What is left out and counted in the report: raster images, gradient and
// pattern fills and widgets (form fields and other annotations, not drawn).
// Type 3 glyphs come in as the paths their procedures draw.
//
// The page lands at its paper size in drawing units (1/72 inch per PDF
// unit) times the scale, turned by the rotation (degrees) about its centre,
// the centre at the insertion point.
//
// Bad input changes nothing: a file that is not a PDF (or damaged past
// Poppler's repair), a locked file with a wrong or missing password, a page
// outside the document and a page whose content Poppler reports as broken
// give false and the reason; the drawing is untouched. A path of more than
// kMaxPathPoints points and a page of more than kMaxPrimitives primitives
// are cut with a warning (the graphics-state nesting is Poppler's, bounded
// by it).
#include "OdDbDatabase.h"
#include "OdGePoint3d.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct OdPdfImportOptions
{
  QByteArray password;
  int page = 1;  // from 1
  OdGePoint3d insertionPoint;
  double scale = 1.0;
  double rotationDegrees = 0.0;
  bool importVectorGeometry = true;
  bool importSolidFills = true;
  bool importTrueTypeText = true;
  bool importAsBlock = false;
  bool convertSolidsToHatches = true;
  bool applyLineweight = true;
  bool textAsGeometry = false;
  bool importAsRgb = true;
  bool useClipping = true;
  bool usePageBorderClipping = true;
  bool combineTextObjects = true;
};

struct OdPdfImportReport
{
  QString error;  // why nothing was imported
  QStringList warnings;
  int polylines = 0, splines = 0, hatches = 0, solids = 0, texts = 0;
  int rasterImages = 0, gradients = 0, widgets = 0;
  OdDbObjectId blockId;
  // The console lines of the import: the counts and what was left out.
  QStringList summary() const;
};

static constexpr int kOdPdfMaxPathPoints = 200000;
static constexpr int kOdPdfMaxPrimitives = 1000000;

// The page of the file (or of the bytes) into the current space; false with
// report.error, and the drawing as it was, when it cannot be imported.
bool odPdfImportFile(OdDbDatabase* pDb, const QString& path, const OdPdfImportOptions& options,
                     OdPdfImportReport& report);
bool odPdfImportData(OdDbDatabase* pDb, const QByteArray& data, const OdPdfImportOptions& options,
                     OdPdfImportReport& report);

#endif
