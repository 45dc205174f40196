#ifndef ODQ_PLOT_RASTER_H
#define ODQ_PLOT_RASTER_H

// Where on the printer page the drawing goes, the layout view fitted to it,
// the raster the bitmap device renders, and that raster painted onto the
// page (a picture), or the views drawn there as vectors (a PDF, a printer). Lengths of the plot settings are millimetres, page rectangles device
// pixels.
//
//   OdqPlotGeometry g = odqPlotPageArea(pSettings, pageRect, paperRect, dpi, false);
//   if (odqSetupPlotView(pDb, pLayout, pSettings, pHelper, g) && odqFitPlot(g, fbLimit)) {
//     QImage image = odqRenderPlot(pHelper, g);
//     odqPaintPlotImage(painter, image, g, rotation, pageRect.topLeft(), band);
//   }
#include "OdDbLayout.h"
#include "OdGeVector3d.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>

class OdDbDatabase;
class OdGiContextForDbDatabase;
class OdGsLayoutHelper;
class OdGsPainterDevice;
class QPainter;

struct OdqPlotGeometry
{
  QRectF page, paper;  // after the quarter-turn transposition
  double k = 1.0;      // pixels per millimetre
  bool quarterTurn = false, halfTurn = false;
  bool model = false, scaleToFit = false, centred = false, metric = true;
  int plotType = 0;
  double ox = 0.0, oy = 0.0;
  double pioX = 0.0, pioY = 0.0;
  double left = 0.0, top = 0.0;  // the drawable area's corner, mm
  double leftGap = 0.0, topGap = 0.0, rightEdge = 0.0, bottomEdge = 0.0;
  double drawableWidth = 0.0, drawableHeight = 0.0;
  double factor = 1.0;
  double fw = 0.0, fh = 0.0;
  double sx = 1.0, sy = 1.0;
  QRectF clip, plotRect;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the device rectangle; (x1, y1) lower left
  QSize targetSize, renderSize;
};

// The page and drawable area of the settings on a page of the printer (its
// page and paper rectangles in device pixels) at the plot DPI.
OdqPlotGeometry odqPlotPageArea(const OdDbPlotSettings* pSettings, const QRectF& pageRect, const QRectF& paperRect,
                                double dpi, bool painterHasClip);

// Sets the layout helper's view to what the settings plot. False, with the
// view unchanged, when the field has no width or height or is not finite:
// there is nothing to plot. Errors of missing views reach the caller.
bool odqSetupPlotView(OdDbDatabase* pDb, OdDbLayout* pLayout, const OdDbPlotSettings* pSettings,
                      OdGsLayoutHelper* pHelper, OdqPlotGeometry& g);

// Loads the settings' current plot style table into a context that has none,
// when the settings plot with plot styles (show them, outside a plot): the
// file found through the drawing's host services and read through the system
// services. A name not found or a file that does not read leaves the context
// without a table; true when a table was loaded.
bool odqLoadPlotStyleTable(OdDbDatabase* pDb, const OdDbPlotSettings* pSettings, OdGiContextForDbDatabase* pContext);

// The scale, the plot rectangle, the device rectangle and, under a frame
// buffer limit (0: none), the render size. False when the target comes out empty.
bool odqFitPlot(OdqPlotGeometry& g, int frameBufferLimit);

// The frame buffer limit a device's properties declare: 0 without one, 3385
// for values below 100.
int odqFrameBufferLimit(OdGsLayoutHelper* pHelper);

// Renders the helper's views at the render size; a null image when the
// device gave none.
QImage odqRenderPlot(OdGsLayoutHelper* pHelper, const OdqPlotGeometry& g);

// Paints the rendered image once through the painter's transform: at the
// plot rectangle (moved by the page origin), scaled to the target size and
// turned by the plot rotation. band: the white band a multi-context device
// leaves on the right is painted over. False when there was nothing to paint.
bool odqPaintPlotImage(QPainter& painter, const QImage& image, const OdqPlotGeometry& g, int rotation,
                       const QPointF& pageOrigin, bool band);

// The helper's views drawn by a painter device straight onto the painter,
// as vectors, where odqPaintPlotImage puts the image of the same geometry
// (without a frame buffer limit). False when there is nothing to draw.
bool odqPaintPlotVectors(QPainter& painter, OdGsLayoutHelper* pHelper, OdGsPainterDevice& device,
                         const OdqPlotGeometry& g, int rotation, const QPointF& pageOrigin);

// The same result through a full-size pixmap scaled, turned and tiled;
// kept to compare the two. False when the pixmap could not be made.
bool odqPaintPlotPixmap(QPainter& painter, const QImage& image, const OdqPlotGeometry& g, int rotation,
                        const QPointF& pageOrigin, bool band);

#endif
