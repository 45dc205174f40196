/*
 * Lays a plot out on a printer page, aims a graphics view at the part of the drawing to plot, and
 * paints the rendered result through a QPainter. One OdqPlotGeometry carries the state between the
 * steps: the page step fills in margins and clip, the view step adds the field size, and the fit
 * step derives scale, plot rectangle and device rectangle, which rendering and painting then just
 * read. The order is fixed, because fitting divides by the field size and painting needs the
 * target size. Millimetres become pixels through the factor k.
 */
#include "OdqPlotRaster.h"

#include "OdAbstractViewPE.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbViewTable.h"
#include "OdDbViewport.h"
#include "OdDbViewportTable.h"
#include "OdError.h"
#include "OdGeBoundBlock3d.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGiRasterImage.h"
#include "OdGsLayoutHelper.h"
#include "OdGsPainterDevice.h"
#include "OdRxSystemServices.h"
#include "OdRxVariantValue.h"
#include "OdStreamBuf.h"

#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Rounds toward zero, so -2.7 becomes -2 where a floor would give -3.
double truncated(double value)
{
  return std::trunc(value);
}

QRectF transposed(const QRectF& r)
{
  return QRectF(r.y(), r.x(), r.height(), r.width());
}

// The finite test stops infinity, which would pass the comparison; NaN, zero and negative lengths
// fail as well.
bool usable(double length)
{
  return std::isfinite(length) && length > 0.0;
}

// Picks the object whose camera is plotted: a named view, the active model viewport, or the
// layout's overall viewport. An unknown view name throws, and so does safeOpenObject() on an id it
// cannot open.
OdRxObjectPtr plotViewObject(OdDbDatabase* pDb, OdDbLayout* pLayout, const OdDbPlotSettings* pSettings, bool model)
{
  if (pSettings->plotType() == OdDbPlotSettings::kView)
  {
    OdDbViewTablePtr pViews = pDb->getViewTableId().safeOpenObject();
    const OdDbObjectId id = pViews->getAt(pSettings->getPlotViewName());
    if (id.isNull())
      throw OdError(eKeyNotFound);
    return id.safeOpenObject();
  }
  if (model)
    return pDb->activeViewportId().safeOpenObject();
  return pLayout->overallVportId().safeOpenObject();
}

} // namespace

OdqPlotGeometry odqPlotPageArea(const OdDbPlotSettings* pSettings, const QRectF& pageRect, const QRectF& paperRect,
                                double dpi, bool painterHasClip)
{
  OdqPlotGeometry g;
  const int rotation = pSettings->plotRotation();
  // 90 and 270 degrees share one transposed layout; the difference between them comes from the
  // painter's rotation later.
  g.quarterTurn = rotation == OdDbPlotSettings::k90degrees || rotation == OdDbPlotSettings::k270degrees;
  g.halfTurn = rotation == OdDbPlotSettings::k180degrees;
  g.page = g.quarterTurn ? transposed(pageRect) : pageRect;
  g.paper = g.quarterTurn ? transposed(paperRect) : paperRect;
  // An inch is 25.4 mm, so 300 DPI gives about 11.81 pixels per millimetre.
  g.k = dpi / 25.4;
  g.model = pSettings->modelType();
  g.scaleToFit = pSettings->useStandardScale() && pSettings->stdScaleType() == OdDbPlotSettings::kScaleToFit;
  g.centred = pSettings->plotCentered();
  g.metric = pSettings->plotPaperUnits() != OdDbPlotSettings::kInches;
  g.plotType = pSettings->plotType();
  pSettings->getPlotOrigin(g.ox, g.oy);
  // The paper image origin is not kept apart from the plot origin here.
  g.pioX = g.pioY = 0.0;
  double L = 0.0, R = 0.0, T = 0.0, B = 0.0;
  pSettings->getPlotPaperMargins(L, B, R, T);

  if (g.quarterTurn)
  {
    // The margins and the origin move with the transposed page. Left 5, bottom 10, right 15, top
    // 20 become left 10, bottom 5, right 20, top 15.
    std::swap(T, R);
    std::swap(B, L);
    std::swap(g.ox, g.oy);
  }
  else if (g.halfTurn)
  {
    std::swap(L, R);
    g.ox = -g.ox;
    g.oy = -g.oy;
  }

  double numerator = 1.0, denominator = 1.0;
  pSettings->getCustomPrintScale(numerator, denominator);
  // Paper length per drawing unit: a custom scale of 1 to 50 gives 0.02. For scale-to-fit this
  // value is replaced in odqFitPlot().
  g.factor = pSettings->useStandardScale() ? pSettings->getStdScale() : numerator / denominator;

  const double k = g.k;
  const double Pw = g.page.width(), Ph = g.page.height();
  const double Qx = g.paper.x(), Qy = g.paper.y(), Qw = g.paper.width(), Qh = g.paper.height();
  // The larger of the printer's inset and the settings' margin applies. The gaps and edges are
  // then measured from the paper rectangle's corner, in millimetres. With k = 10, a page 2100
  // wide, an inset of 50 and margins of 7: left is 7, leftGap 2, rightEdge 205 - 7 = 198 and
  // drawableWidth 196.
  g.left = std::max(Qx / k, L);
  g.top = std::max(Qy / k, T);
  g.leftGap = g.left - Qx / k;
  g.topGap = g.top - Qy / k;
  g.rightEdge = (Pw - Qx) / k - R;
  g.bottomEdge = (Ph - Qy) / k - B;
  g.drawableWidth = g.rightEdge - g.leftGap;
  g.drawableHeight = g.bottomEdge - g.topGap;

  if (!painterHasClip)
  {
    const double x = g.left * k - Qx, y = g.top * k - Qy;
    const double right = x + Pw - g.left * k - R * k, bottom = y + Ph - g.top * k - B * k;
    // Here the clip is in whole device pixels from the paper rectangle's corner. The numbers above
    // give x from 20 to 1980, which is 196 mm at 10 pixels each.
    g.clip = QRectF(QPointF(truncated(x), truncated(y)), QPointF(truncated(right), truncated(bottom)));
    g.sx = g.sy = 1.0;
  }
  else
  {
    // With a clipping painter the rectangle is expressed in fractions of the paper rectangle, and
    // sx and sy convert pixels to those fractions in odqFitPlot() too.
    g.sx = 1.0 / Qw;
    g.sy = 1.0 / Qh;
    const double left = g.sx * (g.left * k - Qx);
    const double bottom = 1.0 - (B * k - (Ph - Qh - Qy)) * g.sy;
    const double right = left + (Pw - g.left * k - R * k) * g.sx;
    const double top = bottom - (Ph - g.top * k - B * k) * g.sy;
    g.clip = QRectF(QPointF(left, top), QPointF(right, bottom));
  }
  g.plotRect = g.clip;
  return g;
}

bool odqLoadPlotStyleTable(OdDbDatabase* pDb, const OdDbPlotSettings* pSettings, OdGiContextForDbDatabase* pContext)
{
  if (!pDb || !pSettings || !pContext || pContext->plotStyleType() != OdGiContext::kPsNone)
    return false;
  // The flag consulted depends on the context: one that generates a plot follows the plotting
  // option, another the display option.
  if (!(pContext->isPlotGeneration() ? pSettings->plotPlotStyles() : pSettings->showPlotStyles()))
    return false;
  const OdString name = pSettings->getCurrentStyleSheet();
  if (name.isEmpty() || !pDb->appServices())
    return false;
  const OdString path = pDb->appServices()->findFile(name);
  if (path.isEmpty())
    return false;
  // A file that cannot be opened or parsed raises OdError; catching it here lets the plot go on
  // without a table.
  try
  {
    OdStreamBufPtr pFile =
      odrxSystemServices()->createFile(path, Oda::kFileRead, Oda::kShareDenyNo, Oda::kOpenExisting);
    return !pFile.isNull() && pContext->loadPlotStyleTable(pFile.get());
  }
  catch (const OdError&)
  {
    return false;
  }
}

bool odqSetupPlotView(OdDbDatabase* pDb, OdDbLayout* pLayout, const OdDbPlotSettings* pSettings,
                      OdGsLayoutHelper* pHelper, OdqPlotGeometry& g)
{
  // A paper layout plots through its overall view.
  OdGsView* pView = pHelper ? pHelper->activeView() : nullptr;
  // The cast gives null for a model layout helper or a null pointer, and the active view chosen
  // above then stays.
  if (OdGsPaperLayoutHelper* pPaper = dynamic_cast<OdGsPaperLayoutHelper*>(pHelper))
    if (!pPaper->layoutViews().empty())
      pView = pPaper->layoutViews().front();
  if (!pDb || !pView)
    throw OdError(eNullObjectPointer);
  // Lineweights count hundredths of a millimetre, so k * 0.01 is pixels per unit: at 300 DPI a
  // 0.25 mm line, stored as 25, is about 3 pixels wide.
  if ((pSettings->printLineweights() || pSettings->showPlotStyles()) && g.model && pHelper->numViews() > 0)
    pHelper->viewAt(0)->setLineweightToDcScale(g.k * 0.01);

  OdRxObjectPtr pViewObject = plotViewObject(pDb, pLayout, pSettings, g.model);
  // The protocol extension reads a named view, a model viewport and a layout viewport through one
  // interface, so the code below need not tell them apart.
  OdAbstractViewPEPtr pPE = OdAbstractViewPE::cast(pViewObject);
  if (pPE.isNull())
    throw OdError_NotThatKindOfClass(pViewObject->isA(), OdAbstractViewPE::desc());
  const OdGePoint3d centre = pPE->target(pViewObject);
  const bool perspective = pPE->isPerspective(pViewObject);
  double fh = pPE->fieldHeight(pViewObject), fw = pPE->fieldWidth(pViewObject);
  const OdGeVector3d direction = pPE->direction(pViewObject);
  const OdGeVector3d up = pPE->upVector(pViewObject);
  const OdGeMatrix3d eyeToWorld = pPE->eyeToWorld(pViewObject);
  const OdGeMatrix3d worldToEye = pPE->worldToEye(pViewObject);
  const bool plan = direction.normal().isEqualTo(OdGeVector3d::kZAxis);
  const OdGePoint3d planePoint = centre;
  OdGePoint3d target = centre;

  switch (g.plotType)
  {
  case OdDbPlotSettings::kDisplay:
    target = centre;
    break;
  case OdDbPlotSettings::kExtents:
  case OdDbPlotSettings::kLimits:
    // Limits describe a rectangle in plan, so a tilted view plots its extents instead.
    if (g.plotType == OdDbPlotSettings::kExtents || !plan)
    {
      OdGeBoundBlock3d box;
      if (pPE->viewExtents(pViewObject, box))
      {
        // The box arrives in eye coordinates. It goes to world space to give the target point,
        // then back to eye space, where its x and y sizes are the field. If there are no extents,
        // the view's own target and field stay.
        box.transformBy(eyeToWorld);
        target = box.center();
        box.transformBy(worldToEye);
        fw = std::fabs(box.maxPoint().x - box.minPoint().x);
        fh = std::fabs(box.maxPoint().y - box.minPoint().y);
      }
      break;
    }
    // A plan view plots the limits.
    [[fallthrough]];
  case OdDbPlotSettings::kWindow:
  {
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    if (g.plotType == OdDbPlotSettings::kWindow)
      pSettings->getPlotWindowArea(xmin, ymin, xmax, ymax);
    else
    {
      // Model space takes the drawing's limits; a paper layout replaces them with its own.
      OdGePoint2d low = pDb->getLIMMIN(), high = pDb->getLIMMAX();
      if (!g.model)
        pLayout->getLimits(low, high);
      xmin = low.x;
      ymin = low.y;
      xmax = high.x;
      ymax = high.y;
    }
    // Corners given in reverse order make these negative, and usable() below then refuses the
    // plot. A window from (0, 0) to (100, 50) gives a field of 100 by 50 around (50, 25).
    fw = xmax - xmin;
    fh = ymax - ymin;
    const OdGeVector3d shift = centre - target;
    target = OdGePoint3d((xmin + xmax) / 2.0, (ymin + ymax) / 2.0, 0.0).transformBy(eyeToWorld) - shift;
    break;
  }
  case OdDbPlotSettings::kView:
    target = centre;
    break;
  case OdDbPlotSettings::kLayout:
  {
    // A layout plot shows the whole drawable area, so the field is that area divided by the scale:
    // 196 mm at a factor of 0.5 shows 392 units. For inch settings, 254 mm at a factor of 1
    // becomes 10 units.
    fw = g.drawableWidth / g.factor;
    fh = g.drawableHeight / g.factor;
    target = OdGePoint3d(fw / 2.0 - g.pioX - g.ox / g.factor, fh / 2.0 - g.pioY - g.oy / g.factor, 0.0);
    if (!g.metric)
    {
      target.x /= 25.4;
      target.y /= 25.4;
      fw /= 25.4;
      fh /= 25.4;
    }
    // The origin is already part of the target, and the field already fills the area. Left set,
    // these values would be applied a second time by odqFitPlot().
    g.pioX = g.pioY = g.ox = g.oy = 0.0;
    g.scaleToFit = g.centred = false;
    break;
  }
  default:
    break;
  }
  if (g.plotType != OdDbPlotSettings::kView)
  {
    const OdGeVector3d normal = direction.normal();
    // Slides the target along the view direction onto the plane through the view's original
    // target, so that the depth does not change. In plan, with that plane at z = 5, a window
    // centre at z = 0 has a dot product of -5 and moves to z = 5.
    target -= normal * (target - planePoint).dotProduct(normal);
  }
  if (!usable(fw) || !usable(fh))
    return false;
  g.fw = fw;
  g.fh = fh;
  // The camera stands one direction vector away from the target.
  pView->setView(target + direction, target, up, fw, fh, perspective ? OdGsView::kPerspective : OdGsView::kParallel);
  pView->setViewport(OdGePoint2d(0.0, 0.0), OdGePoint2d(1.0, 1.0));
  return true;
}

bool odqFitPlot(OdqPlotGeometry& g, int frameBufferLimit)
{
  double fw = g.fw, fh = g.fh;
  // The drawable area is in millimetres, so an inch field is converted before the two are
  // compared.
  if (!g.metric)
  {
    fw *= 25.4;
    fh *= 25.4;
  }
  // The smaller ratio keeps both sides inside: a 100 by 200 field on 196 by 280 mm gives min(1.96,
  // 1.4) = 1.4.
  if (g.scaleToFit)
    g.factor = std::min(g.drawableWidth / fw, g.drawableHeight / fh);
  if (!usable(g.factor) || !usable(g.k))
    return false;
  if (g.centred)
  {
    // Half of the unused space goes to each side. In the example above the plot is 140 mm wide, so
    // ox = (196 - 140) / 2 = 28 and oy = 0.
    g.ox = (g.drawableWidth - fw * g.factor) / 2.0;
    g.oy = (g.drawableHeight - fh * g.factor) / 2.0;
    if (g.halfTurn)
    {
      g.ox = -g.ox;
      g.oy = -g.oy;
    }
  }
  // A plot is anchored at the lower left of the drawable area. With a half turn it is anchored at
  // the upper right, which the rotation later brings to the lower left.
  if (g.halfTurn)
  {
    g.leftGap = g.rightEdge - fw * g.factor;
    g.bottomEdge = g.topGap + fh * g.factor;
  }
  else
  {
    g.rightEdge = g.leftGap + fw * g.factor;
    g.topGap = g.bottomEdge - fh * g.factor;
  }

  if (g.plotType != OdDbPlotSettings::kLayout)
  {
    QRectF& r = g.plotRect;
    const double width = (g.rightEdge - g.leftGap) * g.k * g.sx;
    const double height = (g.bottomEdge - g.topGap) * g.k * g.sy;
    if (g.halfTurn)
    {
      // moveLeft() shifts the rectangle without resizing it; the intersection with the clip below
      // trims what sticks out on the right.
      r.moveLeft(r.right() - width);
      r.setHeight(height);
    }
    else
    {
      r.setWidth(width);
      r.moveTop(r.bottom() - height);
    }
    // The vertical sign flips because the plot origin grows upward and page coordinates grow
    // downward.
    r.translate(g.ox * g.k * g.sx, -g.oy * g.k * g.sy);
  }
  g.plotRect = g.clip.intersected(g.plotRect);

  const double left = g.plotRect.left(), top = g.plotRect.top();
  // The device rectangle is relative to the visible plot's corner, so a part cut off at the left
  // makes x1 negative. With k = 10, leftGap 2, ox -5 and a clip starting at 20, the plot starts at
  // -30 and x1 = -50.
  g.x1 = int(truncated(truncated((g.leftGap + g.ox) * g.k) - left));
  g.y1 = int(truncated(truncated((g.bottomEdge - g.oy) * g.k) - top));
  g.x2 = int(truncated(truncated((g.rightEdge + g.ox) * g.k) - left));
  g.y2 = int(truncated(truncated((g.topGap - g.oy) * g.k) - top));
  g.targetSize = QSize(std::abs(g.x2 - g.x1), std::abs(g.y1 - g.y2));
  g.renderSize = g.targetSize;
  if (g.targetSize.isEmpty())
    return false;

  if (frameBufferLimit > 0)
  {
    // The longer side is halved until it fits, and the whole rectangle is divided by the same
    // power of two. At a limit of 3385, 10000 by 7000 gives f = 4 and a render of 2500 by 1750.
    // The target size stays, and painting scales the image up to it.
    int s = std::max(g.targetSize.width(), g.targetSize.height());
    if (frameBufferLimit < s)
    {
      int f = 1;
      while (frameBufferLimit < s)
      {
        f *= 2;
        s /= 2;
      }
      g.x1 /= f;
      g.y1 /= f;
      g.x2 /= f;
      g.y2 /= f;
      g.renderSize = QSize(std::abs(g.x2 - g.x1), std::abs(g.y1 - g.y2));
    }
  }
  // The integer division can reduce a very thin plot to nothing: 3 pixels divided by 4 is 0.
  return !g.renderSize.isEmpty();
}

int odqFrameBufferLimit(OdGsLayoutHelper* pHelper)
{
  OdRxDictionaryPtr pProps = pHelper ? pHelper->properties() : OdRxDictionaryPtr();
  if (pProps.isNull() || !pProps->has(OD_T("FBLimit")))
    return 0;
  OdRxVariantValue value(pProps->getAt(OD_T("FBLimit")));
  // An entry that exists but holds no value counts as 0 and so gets the default as well; just a
  // missing entry means no limit.
  const int limit = value.isNull() ? 0 : int(value->getInt32());
  return limit < 100 ? 3385 : limit;
}

// Gets the pixels in one of two ways: a device with a QImageFrame property is handed the address
// of the local image before the update, and another device is asked for its RasterImage
// afterwards.
QImage odqRenderPlot(OdGsLayoutHelper* pHelper, const OdqPlotGeometry& g)
{
  QImage image;
  OdRxDictionaryPtr pProps = pHelper->properties();
  const bool frame = !pProps.isNull() && pProps->has(OD_T("QImageFrame"));
  if (frame)
    pProps->putAt(OD_T("QImageFrame"), OdRxVariantValue(OdInt64(reinterpret_cast<OdIntPtr>(&image))));
  // The size must be set before the update. y1 is the lower edge and larger than y2, which tells
  // the device which way is up.
  pHelper->onSize(OdGsDCRect(OdGsDCPoint(g.x1, g.y1), OdGsDCPoint(g.x2, g.y2)));
  pHelper->update();
  if (frame)
  {
    // The device must not keep the address of a local image.
    pProps->putAt(OD_T("QImageFrame"), OdRxVariantValue(OdInt64(0)));
    return image;
  }
  if (!pProps.isNull() && pProps->has(OD_T("RasterImage")))
  {
    OdGiRasterImagePtr pRaster = OdGiRasterImage::cast(pProps->getAt(OD_T("RasterImage")));
    if (!pRaster.isNull())
      image = odgiRasterImageToQImage(pRaster);
  }
  return image;
}

namespace {

// The page rectangle the image goes to. A quarter turn laid the plot out on
// the transposed page: its corner and size are transposed back.
QRectF plotDestination(const OdqPlotGeometry& g, const QPointF& pageOrigin)
{
  if (g.quarterTurn)
    return QRectF(QPointF(g.plotRect.top() + pageOrigin.x(), g.plotRect.left() + pageOrigin.y()),
                  QSizeF(g.targetSize.height(), g.targetSize.width()));
  return QRectF(QPointF(g.plotRect.left() + pageOrigin.x(), g.plotRect.top() + pageOrigin.y()), QSizeF(g.targetSize));
}

// The band is a quarter of the render's missing width, in target pixels.
QRectF bandRect(const OdqPlotGeometry& g)
{
  // With a target 1000 wide and x1 = -50, the band runs from 900 to 1000. Callers test that x1 is
  // negative first, since otherwise the width would not be positive.
  return QRectF(g.targetSize.width() + 2 * g.x1, 0, -2 * g.x1, g.targetSize.height());
}

} // namespace

bool odqPaintPlotImage(QPainter& painter, const QImage& image, const OdqPlotGeometry& g, int rotation,
                       const QPointF& pageOrigin, bool band)
{
  if (image.isNull() || g.targetSize.isEmpty())
    return false;
  const QRectF destination = plotDestination(g, pageOrigin);
  painter.save();
  // Turning about the destination's centre lets the unturned target rectangle land exactly on it:
  // a 400 by 300 target turned by 90 degrees covers the 300 by 400 destination.
  painter.translate(destination.center());
  painter.rotate(rotation * 90.0);
  const QRectF target(-g.targetSize.width() / 2.0, -g.targetSize.height() / 2.0, g.targetSize.width(),
                      g.targetSize.height());
  painter.drawImage(target, image);
  // Filled under the same transform, so the band turns with the image and stays on the plot's own
  // right side.
  if (band && g.x1 < 0)
    painter.fillRect(bandRect(g).translated(target.topLeft()), Qt::white);
  painter.restore();
  return true;
}

bool odqPaintPlotVectors(QPainter& painter, OdGsLayoutHelper* pHelper, OdGsPainterDevice& device,
                         const OdqPlotGeometry& g, int rotation, const QPointF& pageOrigin)
{
  if (!pHelper || g.targetSize.isEmpty())
    return false;
  pHelper->onSize(OdGsDCRect(OdGsDCPoint(g.x1, g.y1), OdGsDCPoint(g.x2, g.y2)));
  const QRectF destination = plotDestination(g, pageOrigin);
  // The device rectangle runs upward, so its corners are sorted here to get a positive size.
  const QRectF drawn(std::min(g.x1, g.x2), std::min(g.y1, g.y2), std::abs(g.x2 - g.x1), std::abs(g.y1 - g.y2));
  painter.save();
  // The device's rectangle onto the target, as the image would lie.
  painter.translate(destination.center());
  painter.rotate(rotation * 90.0);
  // Painter transforms act on a point in reverse order of the calls: the drawn corner moves to the
  // origin, is scaled to the target and centred, and is then turned and placed on the page.
  painter.translate(-g.targetSize.width() / 2.0, -g.targetSize.height() / 2.0);
  painter.scale(g.targetSize.width() / drawn.width(), g.targetSize.height() / drawn.height());
  painter.translate(-drawn.topLeft());
  painter.setClipRect(drawn);
  // The views draw during update(), so the painter is attached just around that call and the
  // device does not hold on to it afterwards.
  device.setPainter(&painter);
  pHelper->update();
  device.setPainter(nullptr);
  painter.restore();
  return true;
}

bool odqPaintPlotPixmap(QPainter& painter, const QImage& image, const OdqPlotGeometry& g, int rotation,
                        const QPointF& pageOrigin, bool band)
{
  QPixmap pixmap = QPixmap::fromImage(image);
  if (pixmap.isNull())
    return false;
  if (QSize(g.renderSize) != g.targetSize)
    pixmap = pixmap.scaled(g.targetSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (pixmap.isNull())
    return false;
  if (band && g.x1 < 0)
  {
    // The band is measured in target pixels, so it is filled after the scaling and before the
    // turn. The inner scope ends this painter before the pixmap is transformed.
    QPainter bandPainter(&pixmap);
    bandPainter.fillRect(bandRect(g), Qt::white);
  }
  if (rotation > 0)
    pixmap = pixmap.transformed(QTransform().rotate(rotation * 90.0), Qt::FastTransformation);
  if (pixmap.isNull())
    return false;
  // The destination has the size of the turned pixmap, so the tiling comes to a single copy.
  painter.drawTiledPixmap(plotDestination(g, pageOrigin), pixmap, QPointF(0, 0));
  return true;
}
