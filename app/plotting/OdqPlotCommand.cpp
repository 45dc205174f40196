#include "OdqPlotCommand.h"
#include "kvnSafeRemoval.h"
#include "OdqPlotDialog.h"
#include "OdqPlotRaster.h"
#include "OdqPropertyDialog.h"

#include "IkvnAppProps.h"
#include "IkvnDocuments.h"
#include "IkvnEventLoop.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "IkvnViewSystem.h"
#include "OdAbstractViewPE.h"
#include "OdCmEntityColor.h"
#include "OdDbAbstractViewportData.h"
#include "OdDbBaseDatabasePE.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayout.h"
#include "OdDbViewport.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsDevice.h"
#include "OdGsLayoutHelper.h"
#include "OdGsPainterDevice.h"
#include "OdRxObjectImpl.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

QString tr(const char* text)
{
  return QCoreApplication::translate("OdqPlotCommand", text);
}

void say(OdEdCommandContext* pCtx, const QString& text)
{
  if (OdEdUserIO* io = pCtx->userIO())
    io->putString(OdString::fromQString(text));
}

void status(const QString& text, int timeout)
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
  {
    app->showStatusMessage(text, timeout);
    kvnFindService<IkvnEventLoop>()->processPendingEvents();
  }
}

// Empties the active printer however the plot ends.
struct ActivePrinterRelease
{
  ~ActivePrinterRelease() { odqActivePlotPrinter() = OdSharedPtr<QPrinter>(); }
};

// Lets the user pick the plot window in the drawing; errors and cancels bring the dialog back.
void pickPlotWindow(OdEdCommandContext* pCtx, OdDbDatabase* pDb, IkvnViewSystem* views, OdqPlotDialog& dialog)
{
  IkvnView* view = views->viewOfDatabase(pDb, 0, 0, false);
  OdDbPlotSettingsValidator* pValidator = dialog.plotSettingsValidator();
  OdDbUserIO* io = dynamic_cast<OdDbUserIO*>(pCtx->userIO());
  if (!view || !pValidator || !io)
    return;
  const QCursor cursor = view->viewCursor();
  view->setViewCursor(QCursor(Qt::CrossCursor));
  try
  {
    OdGePoint3d first = io->getPoint(OD_T("Specify first corner:"), 66);
    OdGePoint3d second = io->getPoint(OD_T("Specify opposite corner:"), 74);
    OdDbObjectPtr pViewport = view->activeViewportObject().safeOpenObject();
    OdAbstractViewPEPtr pPE = OdAbstractViewPE::cast(pViewport);
    if (pPE.isNull())
      throw OdError_NotThatKindOfClass(pViewport->isA(), OdAbstractViewPE::desc());
    const OdGeMatrix3d worldToEye = pPE->worldToEye(pViewport);
    first.transformBy(worldToEye);
    second.transformBy(worldToEye);
    OdDbPlotSettingsPtr pSettings = dialog.plotSettings();
    // Corners picked in any order make the same window; the window goes
    // first, since a window plot needs one.
    pValidator->setPlotWindowArea(pSettings, std::min(first.x, second.x), std::min(first.y, second.y),
                                  std::max(first.x, second.x), std::max(first.y, second.y));
    pValidator->setPlotType(pSettings, OdDbPlotSettings::kWindow);
    dialog.fillPlotArea();
    dialog.fillPlotOffset();
    dialog.fillPlotScale();
  }
  catch (const OdEdCancel&)
  {
  }
  catch (const OdError&)
  {
  }
  view->setViewCursor(cursor);
}

// The viewport the screen shows: the model's active one, or in a layout the
// viewport of the current viewport number (the overall one when none has it).
OdDbObjectId activeViewportOf(OdDbDatabase* pDb, OdDbLayout* pLayout)
{
  if (pDb->getTILEMODE())
    return pDb->activeViewportId();
  const OdDbObjectIdArray viewports = pLayout->getViewportArray();
  for (const OdDbObjectId& id : viewports)
  {
    OdDbViewportPtr pViewport = OdDbViewport::cast(id.openObject());
    if (!pViewport.isNull() && pViewport->number() == pDb->getCVPORT())
      return id;
  }
  return pLayout->overallVportId();
}

// The plot file: the host's file dialog for a user at the window, the
// "Plot to file" prompt for typed input and scripts. A name without a
// folder lands in kvnOutputFolder, with the suffix added; empty when none is given.
QString askPlotFile(OdEdCommandContext* pCtx, OdDbDatabase* pDb, const QString& layoutName, const char* suffix)
{
  const QString folder = kvnOutputFolder(pDb);
  const OdString extension = OdString(suffix);
  const OdString filter = OdString::fromQString(QString::fromLatin1(qstrcmp(suffix, "png") == 0
                                                                       ? "PNG image (*.png)|*.png||"
                                                                       : "PDF file (*.pdf)|*.pdf||"));
  IkvnConsole* console = getConsole();
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  QString answer;
  if (console && !console->hasTextInput(pCtx) && app && app->hostAppServices())
  {
    const QString proposed = QDir(folder).filePath(layoutName + QLatin1Char('.') + QLatin1String(suffix));
    answer = app->hostAppServices()
               ->fileDialog(1, OD_T("Browse for plot file"), extension, OdString::fromQString(proposed), filter)
               .toQString();
  }
  else if (OdEdUserIO* io = pCtx->userIO())
    for (;;)
    {
      answer = io->getFilePath(OD_T("Plot to file"), OdEd::kGfpForSave, OD_T("Browse for plot file"), extension,
                               OdString::fromQString(layoutName), filter)
                 .toQString();
      // The plot dialog's buttons, typed where it would have been: OK takes
      // its settings and the file comes next; Cancel ends the plot. The
      // prompt may have given the word the file's suffix.
      QString word = answer.trimmed();
      if (word.endsWith(QLatin1Char('.') + QLatin1String(suffix), Qt::CaseInsensitive))
        word.chop(int(qstrlen(suffix)) + 1);
      if (word.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0)
        throw OdEdCancel();
      if (word.compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0)
        break;
    }
  if (answer.isEmpty())
    return QString();
  if (QFileInfo(answer).suffix().isEmpty())
    answer += QLatin1Char('.') + QLatin1String(suffix);
  return QDir::cleanPath(QDir(folder).absoluteFilePath(answer));
}

enum class PlotOutput
{
  Printer,
  Pdf,
  Png
};

} // namespace

OdSharedPtr<QPrinter>& odqActivePlotPrinter()
{
  static OdSharedPtr<QPrinter> s_printer;
  return s_printer;
}

namespace {

// The printer of the plot: for a plot device the dialog's, made the active one.
OdSharedPtr<QPrinter> plotPrinter(OdqPlotDialog& dialog, const QString& device)
{
  if (!device.isEmpty())
  {
    OdSharedPtr<QPrinter> printer = dialog.printer();
    if (printer.get() != odqActivePlotPrinter().get())
      odqActivePlotPrinter() = printer;
  }
  return odqActivePlotPrinter();
}

// A paper layout plotted unturned into a PDF file whose paper lies the other
// way round than the layout's sheet: the page is turned to the sheet, so that
// the whole sheet is on it upright.
bool pageTurnedToSheet(PlotOutput output, const OdDbPlotSettings& settings, const OdDbLayout& layout,
                       double paperWidth, double paperHeight)
{
  const OdDbPlotSettings::PlotRotation rotation = settings.plotRotation();
  if (output != PlotOutput::Pdf || settings.modelType() ||
      (rotation != OdDbPlotSettings::k0degrees && rotation != OdDbPlotSettings::k180degrees))
    return false;
  OdGePoint2d limMin, limMax;
  layout.getLimits(limMin, limMax);
  const double sw = limMax.x - limMin.x, sh = limMax.y - limMin.y;
  if (!(sw > 0.0 && sh > 0.0 && std::isfinite(sw) && std::isfinite(sh)))
    return false;
  return (sw > sh && paperHeight > paperWidth) || (sh > sw && paperWidth > paperHeight);
}

// The page: for a picture a white raster of the paper's pixels, else the
// printer's paper (turned to a paper layout's sheet for a PDF file);
// plotDpi raised by a custom resolution of 100 or more. False, said, when
// the raster cannot be made.
bool preparePage(OdEdCommandContext* pCtx, PlotOutput output, const OdDbPlotSettingsPtr& pSettings,
                 const OdDbLayout& layout, QPrinter* printer, QImage& raster, double& plotDpi)
{
  double paperWidth = 0.0, paperHeight = 0.0;
  pSettings->getPlotPaperSize(paperWidth, paperHeight);
  if (output == PlotOutput::Png)
  {
    // The raster media's size is in pixels.
    raster = QImage(int(paperWidth), int(paperHeight), QImage::Format_RGB32);
    if (raster.isNull())
    {
      say(pCtx, tr("Error: an image of %1 x %2 pixels cannot be made.").arg(int(paperWidth)).arg(int(paperHeight)));
      return false;
    }
    raster.fill(Qt::white);
  }
  else
  {
    printer->setPageSize(QPageSize(QSizeF(paperWidth, paperHeight), QPageSize::Millimeter));
    printer->setPageOrientation(pageTurnedToSheet(output, *pSettings, layout, paperWidth, paperHeight)
                                  ? QPageLayout::Landscape
                                  : QPageLayout::Portrait);
  }
  plotDpi = output == PlotOutput::Png ? 96.0 : printer->resolution();
  const int customDpi = pSettings->shadePlotCustomDPI();
  if (customDpi >= 100)
  {
    if (output == PlotOutput::Png)
      plotDpi = customDpi;
    else
    {
      printer->setResolution(customDpi);
      plotDpi = printer->resolution();
    }
  }
  return true;
}

// The plot file of a plot to file, a PDF written to partFile first; false
// when none is given.
bool choosePlotFile(OdEdCommandContext* pCtx, OdDbDatabase* pDb, const QString& layoutName, PlotOutput output,
                    QPrinter* printer, QString& fileName, QString& partFile)
{
  const bool png = output == PlotOutput::Png;
  fileName = askPlotFile(pCtx, pDb, layoutName, png ? "png" : "pdf");
  if (fileName.isEmpty())
    return false;
  if (!png)
  {
    // The PDF is written beside the file and replaces it only when complete.
    partFile = QFileInfo(fileName).absoluteFilePath() + QStringLiteral(".part");
    printer->setFullPage(true);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(partFile);
  }
  return true;
}

// The plot shows what the screen shows: while it lives the viewport the plot
// draws holds the screen's view, and then its own again, as upkeep (no undo,
// nothing for a save).
class ScreenViewForPlot
{
public:
  ScreenViewForPlot(OdDbDatabase* pDb, OdDbLayout* pLayout, IkvnViewSystem* views) : m_pDb(pDb)
  {
    IkvnView* view = views ? views->viewOfDatabase(pDb, 0, 0, false) : nullptr;
    OdGsView* pScreen = view ? view->graphicsView() : nullptr;
    const OdDbObjectId viewportId = pScreen ? activeViewportOf(pDb, pLayout) : OdDbObjectId();
    if (viewportId.isNull())
      return;
    const OdDbUpkeepScope upkeep(pDb);
    OdDbObjectPtr pViewport = viewportId.safeOpenObject(OdDb::kForWrite);
    OdDbAbstractViewportDataPtr pData = OdDbAbstractViewportData::cast(pViewport);
    m_saved = OdDbObject::cast(pViewport->clone());
    if (pData.isNull() || m_saved.isNull())
      return;
    m_viewportId = viewportId;
    pData->setView(pViewport, pScreen);
  }
  ~ScreenViewForPlot()
  {
    if (m_viewportId.isNull())
      return;
    const OdDbUpkeepScope upkeep(m_pDb);
    // Every field as it was, bit for bit.
    OdDbObjectPtr pViewport = m_viewportId.openObject(OdDb::kForWrite);
    if (!pViewport.isNull())
      pViewport->copyFrom(m_saved);
  }
  ScreenViewForPlot(const ScreenViewForPlot&) = delete;
  ScreenViewForPlot& operator=(const ScreenViewForPlot&) = delete;

private:
  OdDbDatabase* m_pDb;
  OdDbObjectId m_viewportId;
  OdDbObjectPtr m_saved;
};

// The plot's drawing context and views: the white paper's palette and the
// plot style table.
OdGsLayoutHelperPtr setupPlotContext(const OdDbDatabasePtr& pDb, const OdDbPlotSettingsPtr& pSettings,
                                     const OdGsDevicePtr& pDevice, const OdGiContextForDbDatabasePtr& pContext)
{
  pContext->setDatabase(pDb);
  IkvnAppProps* props = getAppProps();
  pContext->enableGsModel(props ? props->boolValue(OD_T("Vars/dwggscache"), true) : true);
  pContext->setPlotGeneration(true);
  OdGsLayoutHelperPtr pHelper = OdDbGsManager::setupActiveLayoutViews(pDevice, pContext);
  if (pHelper.isNull())
    throw OdError(eNullObjectPointer);
  // The plot is paper: white whatever the screen's background, the
  // drawing's colours as they are on white paper.
  const ODCOLORREF backgroundColor = ODRGB(255, 255, 255);
  pHelper->setLogicalPalette(odcmAcadPalette(backgroundColor), 256);
  pHelper->setBackgroundColor(backgroundColor);
  pContext->setPaletteBackground(pHelper->getBackgroundColor());
  odqLoadPlotStyleTable(pDb, pSettings, pContext);
  return pHelper;
}

// Renders the plot and paints it on the page, drawn by pVectors where given;
// false, said, with the painter ended and the part file removed, when there
// is nothing to plot or no image.
bool paintPlot(OdEdCommandContext* pCtx, PlotOutput output, QImage& raster, QPrinter* printer, const QString& partFile,
               const OdDbDatabasePtr& pDb, const OdDbLayoutPtr& pLayout, const OdDbPlotSettingsPtr& pSettings,
               const OdGsLayoutHelperPtr& pHelper, const OdGiContextForDbDatabasePtr& pContext, double plotDpi,
               OdGsPainterDevice* pVectors)
{
  QPainter painter;
  const bool begun = output == PlotOutput::Png ? painter.begin(&raster) : painter.begin(printer);
  if (!begun)
    throw OdEdCancel();
  const auto abandon = [&] {
    painter.end();
    if (!partFile.isEmpty())
      kvnRemoveFile(partFile);
  };
  const QRectF page = output == PlotOutput::Png ? QRectF(raster.rect()) : printer->pageRect(QPrinter::DevicePixel);
  const QRectF paper = output == PlotOutput::Png ? QRectF(raster.rect()) : printer->paperRect(QPrinter::DevicePixel);
  const bool clipped = !painter.clipBoundingRect().isEmpty();
  painter.setClipping(false);

  OdqPlotGeometry geometry = odqPlotPageArea(pSettings, page, paper, plotDpi, clipped);
  bool plottable = false;
  try
  {
    plottable = odqSetupPlotView(pDb, pLayout, pSettings, pHelper, geometry) &&
                odqFitPlot(geometry, pVectors ? 0 : odqFrameBufferLimit(pHelper));
  }
  catch (...)
  {
    abandon();
    throw;
  }
  if (!plottable)
  {
    abandon();
    say(pCtx, tr("Nothing to plot: the plot area has no width or no height."));
    pContext->setPlotGeneration(false);
    return false;
  }

  if (pVectors)
  {
    status(tr("Please wait - printing..."), 0);
    try
    {
      odqPaintPlotVectors(painter, pHelper, *pVectors, geometry, pSettings->plotRotation(), page.topLeft());
    }
    catch (...)
    {
      abandon();
      throw;
    }
    painter.end();
    return true;
  }
  status(tr("Please wait - image preparing..."), 0);
  QImage image;
  try
  {
    image = odqRenderPlot(pHelper, geometry);
  }
  catch (...)
  {
    abandon();
    throw;
  }
  if (image.isNull())
  {
    abandon();
    pContext->setPlotGeneration(false);
    say(pCtx, tr("Error: the plot image of %1 x %2 pixels could not be made.")
                .arg(geometry.renderSize.width())
                .arg(geometry.renderSize.height()));
    return false;
  }
  status(tr("Please wait - printing..."), 0);
  OdRxDictionaryPtr pProps = pHelper->properties();
  const bool band = !pProps.isNull() && pProps->has(OD_T("OpenRLContextsCount"));
  odqPaintPlotImage(painter, image, geometry, pSettings->plotRotation(), page.topLeft(), band);
  painter.end();
  return true;
}

// Whether paper gets the plot as vectors: the painter device paints without
// a depth buffer, so hidden and shaded plots (set so, or as a shaded screen
// shows them) keep the bitmap device's raster.
bool plotsAsVectors(const OdDbPlotSettings& settings, IkvnViewSystem* views, OdDbDatabase* pDb)
{
  switch (settings.shadePlot())
  {
  case OdDbPlotSettings::kAsDisplayed:
    break;
  case OdDbPlotSettings::kWireframe:
    return true;
  default:
    return false;
  }
  IkvnView* view = views ? views->viewOfDatabase(pDb, 0, 0, false) : nullptr;
  OdGsView* pScreen = view ? view->graphicsView() : nullptr;
  return !pScreen || pScreen->mode() == OdGsView::k2DOptimized || pScreen->mode() == OdGsView::kWireframe;
}

// The picture saved, or the PDF's part file put in the plot file's place.
bool writePlotFile(PlotOutput output, const QImage& raster, const QString& fileName, const QString& partFile)
{
  bool written = true;
  if (output == PlotOutput::Png)
  {
    QSaveFile file(fileName);
    written = file.open(QIODevice::WriteOnly) && raster.save(&file, "PNG") && file.commit();
  }
  else if (!partFile.isEmpty())
  {
    // One rename replaces the old file: it stays until the new one is there.
    written = std::rename(QFile::encodeName(partFile).constData(), QFile::encodeName(fileName).constData()) == 0;
    if (!written)
      kvnRemoveFile(partFile);
  }
  return written;
}

} // namespace

void odqRunPlotCommand(OdEdCommandContext* pCtx)
{
  if (!odqActivePlotPrinter().isNull())
    return;
  OdRxObject* pBase = pCtx->baseDatabase();
  if (!pBase)
    throw OdError(eNoDatabase);
  OdDbDatabasePtr pDb = OdDbDatabase::cast(pBase);
  if (pDb.isNull())
    throw OdError(eNotImplementedYet);
  IkvnViewSystem* views = getViewSystem();
  if (!views)
    throw OdError(eNotApplicable);
  OdDbBaseLayoutPEPtr pLayoutPE;
  OdRxObjectPtr pCurrent = OdqPlotDialog::currentLayout(pDb, pLayoutPE);
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();

  // No drawing-format module of another kind claims a drawing here: the
  // graphics module makes the device itself.
  OdGsModule* pModule = views->graphicsModule(pDb);
  OdGsDevicePtr pDevice = pModule ? pModule->createBitmapDevice() : OdGsDevicePtr();
  if (pDevice.isNull())
  {
    const QString name = pModule ? pModule->moduleName().toQString() : QString();
    say(pCtx, tr("Error: Txv-Module %1 cannot create bitmap device.").arg(name));
    return;
  }
  OdDbLayoutPtr pLayout = OdDbLayout::cast(pCurrent);
  if (pLayout.isNull())
    throw OdError_NotThatKindOfClass(pCurrent->isA(), OdDbLayout::desc());

  QWidget* parent = nullptr;
  if (app && app->mainWindow() && app->mainWindow()->inherits("OdqMainWindow"))
    parent = app->mainWindow();
  OdqPlotDialog dialog(pDb.get(), parent, Qt::WindowFlags(), odqActivePlotPrinter());
  // Typed input (a script, on a display too) goes on without the dialog: its
  // file name comes from the "Plot to file" prompt. Only a test's handler
  // answers the dialog of a headless run.
  IkvnConsole* console = getConsole();
  if (console && console->hasTextInput(pCtx) &&
      !(OdqPropertyDialog::isHeadless() && OdqPropertyDialog::canBeAnswered()))
    dialog.takeScriptedPlot();
  else
  {
    dialog.readyToPlot();
    for (;;)
    {
      const int result = execDialog(&dialog);
      if (result == 1)
        break;
      if (result != 2)
        throw OdEdCancel();
      pickPlotWindow(pCtx, pDb, views, dialog);
    }
  }

  const ActivePrinterRelease release;
  // The plot itself changes nothing of the drawing's.
  const kvnUnchangedDrawingScope unchanged(pDb.get());
  OdDbPlotSettingsPtr pSettings = dialog.plotSettings();
  const QString device =
    pSettings->getPlotCfgName() == OD_T("None") ? QString() : pSettings->getPlotCfgName().toQString();
  OdSharedPtr<QPrinter> printer = plotPrinter(dialog, device);
  if (printer.isNull())
  {
    say(pCtx, device.isEmpty() ? tr("No plotter is assigned.")
                               : tr("This printer configuraion \"%1\" cannot be used.").arg(device));
    return;
  }
  const PlotOutput output =
    !dialog.isPlotToFile() ? PlotOutput::Printer : (device == QLatin1String("PNG") ? PlotOutput::Png : PlotOutput::Pdf);

  QImage raster;
  double plotDpi = 0.0;
  if (!preparePage(pCtx, output, pSettings, *pLayout, printer.get(), raster, plotDpi))
    return;

  QString fileName, partFile;
  if (output != PlotOutput::Printer &&
      !choosePlotFile(pCtx, pDb, pLayoutPE->name(pCurrent).toQString(), output, printer.get(), fileName, partFile))
    return;
  if (output != PlotOutput::Png)
    printer->setCopyCount(dialog.numberOfCopies());

  // Paper gets vectors where it can: a painter device draws onto the page;
  // a picture is the bitmap device's raster.
  OdSmartPtr<OdGsPainterDevice> pVectors;
  if (output != PlotOutput::Png && plotsAsVectors(*pSettings, views, pDb))
  {
    pVectors = OdRxObjectImpl<OdGsPainterDevice>::createObject();
    pVectors->setImageResolution(plotDpi, 0.0, 0.0);
    pDevice = pVectors;
  }
  OdGiContextForDbDatabasePtr pContext = OdGiContextForDbDatabase::createObject();
  const ScreenViewForPlot screenView(pDb, pLayout, views);
  OdGsLayoutHelperPtr pHelper = setupPlotContext(pDb, pSettings, pDevice, pContext);
  if (!paintPlot(pCtx, output, raster, printer.get(), partFile, pDb, pLayout, pSettings, pHelper, pContext, plotDpi,
                 pVectors.get()))
    return;

  const bool written = writePlotFile(output, raster, fileName, partFile);
  pContext->setPlotGeneration(false);
  pHelper = nullptr;
  pDevice = nullptr;
  if (!written)
  {
    say(pCtx, tr("Error: the plot file \"%1\" could not be written.").arg(fileName));
    return;
  }
  status(tr("Done"), 100);
  views->refreshViews(pDb);
  views->redrawViews(pDb);
}
