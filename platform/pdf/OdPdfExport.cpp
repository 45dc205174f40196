/*
 * Exports layouts of a drawing to PDF in two stages. Qt first paints one page per layout into
 * memory; qpdf then reads that file, adds document information, 3D annotations, security and
 * version, and the result goes to the caller's stream. The setup and drawing of a layout's views
 * are shared with odPdfPaintLayoutArea, which paints part of a layout onto a given painter. Export
 * problems come back as result codes, while ignored options and blank layouts are collected for
 * the caller to ask for afterwards. The module that creates the exporter has to be registered
 * before it can be loaded by name.
 */
#include "OdPdfExport.h"
#include "OdPdf3dAnnotation.h"
#include "OdPdfQpdfValues.h"
#include "PdfExportService.h"

#include "OdAbstractViewPE.h"
#include "OdCmColor.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLayout.h"
#include "OdError.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsLayoutHelper.h"
#include "OdGsPainterDevice.h"
#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <exception>
#include <vector>

ODRX_NO_CONS_DEFINE_MEMBERS(OdPdfExport, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdPdfExportModule, OdRxModule)
ODRX_NO_CONS_DEFINE_MEMBERS(PdfExportServiceInterface, OdRxObject)

PdfExportServiceInterfacePtr PdfExportServiceInterface::service()
{
  // Before the class is registered there is no description to look up an extension on, so the
  // answer is null.
  if (!desc())
    return PdfExportServiceInterfacePtr();
  // The implementation is looked up as an extension on this class's own description, so the class
  // must be registered before one can be attached.
  return PdfExportServiceInterface::cast(desc()->getX(desc()).get());
}

void odPdfInitExportService()
{
  // The check allows repeated calls, because registering a class twice is an error.
  if (!PdfExportServiceInterface::desc())
    PdfExportServiceInterface::rxInit();
}

// Codes outside the known set still get a text, so the caller need not check the code first.
OdString odPdfExportErrorText(OdUInt32 code)
{
  switch (code)
  {
  case OdPdfExport::kOk:
    return OD_T("No error.");
  case OdPdfExport::kNoLayout:
    return OD_T("No layout is named for the export.");
  case OdPdfExport::kUnknownLayout:
    return OD_T("The drawing has no layout of a name given.");
  case OdPdfExport::kNoOutputStream:
    return OD_T("There is no output stream, or it cannot be written.");
  case OdPdfExport::kWriterFailure:
    return OD_T("The PDF page could not be written: no drawing, no valid page size, or painting failed.");
  case OdPdfExport::kQpdfFailure:
    return OD_T("The PDF file could not be finished (document information, security or linearisation).");
  default:
    return OD_T("Unknown PDF export error.");
  }
}

// Returns the names of the options that are set in flags but have no effect on the export. The
// caller gets them in the order of the table, after the font entry.
OdStringArray odPdfIgnoredOptions(OdUInt32 flags)
{
  struct Option
  {
    OdUInt32 bit;
    const char* name;
  };
  static const Option options[] = {
    {PdfExportParameters::kSimpleGeomOptimization, "Simple geometry optimization"},
    {PdfExportParameters::kEnableLayers, "Enable layers"},
    {PdfExportParameters::kIncludeOffLayers, "Include off layers"},
    {PdfExportParameters::kUseHLR, "Use HLR"},
    {PdfExportParameters::kASCIIHexEncoding, "ASCII hex encoding"},
    {PdfExportParameters::kExportHyperlinks, "Export hyperlinks"},
    {PdfExportParameters::kMergeLines, "Merge lines"},
    {PdfExportParameters::kMeasuring, "Measuring"},
  };
  // Full font embedding is reported only when it was asked for without the optimised kind; with
  // both flags set nothing is reported.
  OdStringArray names;
  // Fonts are embedded as subsets only.
  if ((flags & PdfExportParameters::kEmbededTTF) && !(flags & PdfExportParameters::kEmbededOptimizedTTF))
    names.push_back(OD_T("Embedded TTF"));
  for (const Option& option : options)
    if (flags & option.bit)
      names.push_back(OdString(option.name));
  return names;
}

namespace {

using OdPdfQpdf::setInfo;

// "1.7" for 17, "2.0" for 20; empty for a number that names no version.
std::string versionText(OdUInt32 version)
{
  // Values between the two ranges, 18 and 19, give an empty text, and finish then sets no minimum
  // version from them.
  if (version >= 10 && version <= 17)
    return "1." + std::to_string(version - 10);
  if (version == 20)
    return "2.0";
  return std::string();
}

// A painter device with the layout's views set up at w x h device pixels,
// white paper and the plot's palette; the view that shows the paper (the
// first layout view of a paper layout) in pView. Null when the layout has
// no view to draw.
struct LayoutDevice
{
  // The members belong together: the helper ties the context and its views to the device, so the
  // struct must live until drawing is over.
  OdSmartPtr<OdGsPainterDevice> pDevice;
  OdGiContextForDbDatabasePtr pContext;
  OdGsLayoutHelperPtr pHelper;
  // This and pPaper are plain pointers into what pHelper holds, so they are valid only as long as
  // it is.
  OdGsView* pView = nullptr;
  const OdGsPaperLayoutHelper* pPaper = nullptr;
};

// Fills out step by step and returns false if there is no helper or no view. The w and h are
// device pixels of the unturned layout, so a caller that rotates the page has to swap them first.
bool setUpLayoutDevice(OdDbDatabase* pDb, const OdDbObjectId& layoutId, long w, long h,
                       OdGsPainterDevice::ColorPolicy policy, bool textAsGeometry, int resolution, int colorDpi,
                       int bwDpi, LayoutDevice& out)
{
  out.pDevice = OdRxObjectImpl<OdGsPainterDevice>::createObject();
  out.pContext = OdGiContextForDbDatabase::createObject();
  out.pContext->setDatabase(pDb);
  out.pContext->setPlotGeneration(true);
  // Context, device and palette all get the same white, so that colours chosen against the
  // background suit the paper they are drawn on.
  out.pContext->setPaletteBackground(ODRGB(255, 255, 255));
  out.pDevice->setBackgroundColor(ODRGB(255, 255, 255));
  out.pDevice->setLogicalPalette(odcmAcadPalette(ODRGB(255, 255, 255)), 256);
  out.pDevice->setColorPolicy(policy);
  out.pDevice->setTextAsGeometry(textAsGeometry);
  out.pDevice->setImageResolution(resolution, colorDpi, bwDpi);

  out.pHelper = OdDbGsManager::setupLayoutViews(layoutId, out.pDevice, out.pContext);
  if (out.pHelper.isNull())
    return false;
  // Device y runs downwards, so the lower left corner is (0, h) and the upper right one (w, 0).
  out.pHelper->onSize(OdGsDCRect(OdGsDCPoint(0, h), OdGsDCPoint(w, 0)));
  out.pView = out.pHelper->activeView();
  // Null for a layout that is not a paper layout; paintLayout takes that as having no sheet to
  // scale to.
  out.pPaper = dynamic_cast<OdGsPaperLayoutHelper*>(out.pHelper.get());
  if (out.pPaper && !out.pPaper->layoutViews().empty())
    out.pView = out.pPaper->layoutViews().front();
  return out.pView != nullptr;
}

// The device has the painter only for the duration of the update. It is taken away again because
// the painter belongs to the caller and may end before the device does.
void drawLayoutDevice(LayoutDevice& device, QPainter& painter)
{
  device.pDevice->setPainter(&painter);
  device.pHelper->update();
  device.pDevice->setPainter(nullptr);
}

// The views of one layout onto the painter, fitted as the parameters ask;
// inked tells whether anything shows on the paper.
bool paintLayout(OdDbDatabase* pDb, const OdDbObjectId& layoutId, const PdfExportParameters& params,
                 QPdfWriter& writer, QPainter& painter, bool& inked)
{
  OdDbLayoutPtr pLayout = layoutId.safeOpenObject();
  // A rotation of 270 degrees sets both flags: it is carried out as a quarter turn plus a half
  // turn.
  const bool quarterTurn =
    pLayout->plotRotation() == OdDbPlotSettings::k90degrees || pLayout->plotRotation() == OdDbPlotSettings::k270degrees;
  const bool halfTurn =
    pLayout->plotRotation() == OdDbPlotSettings::k180degrees || pLayout->plotRotation() == OdDbPlotSettings::k270degrees;
  // These are the pixels of the printable area, inside the margins, at the writer's resolution.
  const int pageW = writer.width(), pageH = writer.height();
  if (pageW <= 0 || pageH <= 0)
    return false;
  // The layout is drawn upright on a device of its own orientation, then
  // turned onto the page.
  const long w = quarterTurn ? pageH : pageW, h = quarterTurn ? pageW : pageH;

  LayoutDevice device;
  // Either of the two text flags turns all text into geometry, because the device has a single
  // switch for both kinds of font.
  if (!setUpLayoutDevice(pDb, layoutId, w, h,
                         params.colorPolicy == PdfExportParameters::kMono        ? OdGsPainterDevice::kMono
                         : params.colorPolicy == PdfExportParameters::kGrayscale ? OdGsPainterDevice::kGrayscale
                                                                                  : OdGsPainterDevice::kColors,
                         params.exportFlags &
                           (PdfExportParameters::kTTFTextAsGeometry | PdfExportParameters::kSHXTextAsGeometry),
                         writer.resolution(), params.colorImagesDpi, params.bwImagesDpi, device))
    return false;
  OdGsView* pView = device.pView;
  const OdGsPaperLayoutHelper* pPaper = device.pPaper;
  // Without a paper sheet there is no scale of its own to keep, so such a layout is fitted to its
  // extents whatever the flags say.
  const bool extents = (params.exportFlags & PdfExportParameters::kZoomToExtentsMode) || !pPaper;
  if (extents)
  {
    // The drawing's own extents, as its entities give them for extents (a
    // view's models also hold what is drawn beyond them), make the field
    // exactly; the device fits the field into the page keeping its aspect.
    OdGeExtents3d world;
    // If the block gives no valid extents, as an empty one may not, the view's own extents are
    // zoomed to instead.
    OdDbBlockTableRecordPtr pSpace = OdDbBlockTableRecord::cast(pLayout->getBlockTableRecordId().openObject());
    if (!pSpace.isNull() && pSpace->getGeomExtents(world) == eOk && world.isValidExtents())
      pView->zoomExtents(world.minPoint(), world.maxPoint());
    else if (OdAbstractViewPEPtr pViewPE = OdAbstractViewPE::cast(pView))
      pViewPE->zoomExtents(pView, nullptr, 1.0);
  }
  else
  {
    // The sheet at its own scale: paper units are millimetres or inches.
    double pw = 0.0, ph = 0.0, left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
    pLayout->getPlotPaperSize(pw, ph);
    pLayout->getPlotPaperMargins(left, bottom, right, top);
    // The device was given swapped sides for a quarter turn, so the sheet must follow.
    if (quarterTurn)
      std::swap(pw, ph);
    // The sheet lies as the device does: media listed the other way round
    // still give the sheet upright.
    if ((pw > ph && h > w) || (ph > pw && w > h))
      std::swap(pw, ph);
    // The plot settings give the size in millimetres, but the view works in paper units: 297 mm
    // becomes about 11.69 inches.
    if (pLayout->plotPaperUnits() == OdDbPlotSettings::kInches)
    {
      pw /= 25.4;
      ph /= 25.4;
    }
    // Without a usable sheet size the view keeps the field it got when the layout was set up.
    if (pw > 0.0 && ph > 0.0)
    {
      // The view looks at the middle of the sheet, so that the field runs from the origin to (pw,
      // ph): for 420 by 297 the centre is (210, 148.5).
      const OdGePoint3d centre(pw / 2.0, ph / 2.0, 0.0);
      pView->setView(centre + OdGeVector3d::kZAxis, centre, OdGeVector3d::kYAxis, pw, ph);
    }
  }

  // The turns below must not carry over to the next page, which uses the same painter.
  painter.save();
  if (quarterTurn)
  {
    // Turning by 90 degrees takes (x, y) to (-y, x), left of the page; the shift by the page width
    // brings it back. The layout's corner (0, 0) thus lands at (pageW, 0), and (w, h) at (0,
    // pageH).
    painter.translate(pageW, 0.0);
    painter.rotate(90.0);
  }
  if (halfTurn)
  {
    // Qt applies the last transformation first, so the half turn happens within the layout's own w
    // by h area, before any quarter turn.
    painter.translate(double(w), double(h));
    painter.rotate(180.0);
  }
  drawLayoutDevice(device, painter);
  painter.restore();
  // Has meaning only after drawing, since the device notes ink while it paints.
  inked = device.pDevice->inked();
  return true;
}

// The painted file finished: document information, security, layout of the
// file and its version. False when qpdf refuses it.
bool finish(const QByteArray& painted, const PdfExportParameters& params, const std::vector<OdPdf3dContent>& content,
            QByteArray& result)
{
  // qpdf reports problems by exceptions derived from std::exception; they end here and become a
  // plain false.
  try
  {
    QPDF pdf;
    // qpdf reads from this memory without copying it, so painted has to stay unchanged until the
    // writing is done. The name serves only for messages.
    pdf.processMemoryFile("painted.pdf", painted.constData(), size_t(painted.size()));
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    // The information dictionary is optional in a PDF file, so one is added where it is missing.
    if (!info.isDictionary())
    {
      info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
      trailer.replaceKey("/Info", info);
    }
    setInfo(info, "/Title", params.title);
    setInfo(info, "/Author", params.author);
    setInfo(info, "/Subject", params.subject);
    setInfo(info, "/Keywords", params.keywords);
    setInfo(info, "/Creator", params.creator);
    setInfo(info, "/Producer", params.producer);

    // Each layout's 3D content over its page's printable area.
    bool has3d = false;
    // Page i belongs to layout i, because the painting stage makes one page per layout, blank ones
    // included.
    const std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    // The first page's parameters apply to all pages; exportPdf has already refused an empty list.
    const PdfPageParameters& page = params.pageParameters[0];
    const double mm = 72.0 / 25.4;
    for (size_t i = 0; i < content.size() && i < pages.size(); ++i)
    {
      if (content[i].prc.empty())
        continue;
      // PDF measures from the lower left in points, 72 to the inch. For A4 with margins of 10 mm
      // the rectangle is about 28.35, 28.35, 566.93, 813.54.
      const double rect[4] = {page.leftMargin() * mm, page.bottomMargin() * mm,
                              (page.paperWidth() - page.rightMargin()) * mm,
                              (page.paperHeight() - page.topMargin()) * mm};
      OdPdf3dAnnotationOptions options;
      // The layout names run parallel to the pages, so the same index serves both.
      options.name = params.layouts[unsigned(i)].toUtf8();
      odPdfAdd3dAnnotation(pdf, pages[i], rect, content[i].prc, content[i].views, options);
      has3d = true;
    }

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    const std::string version = versionText(params.version);
    if (!version.empty())
      writer.setMinimumPDFVersion(version);
    // qpdf keeps the higher of the minimum versions it is given, so this raises a lower requested
    // version and does not reduce a higher one.
    if (has3d)
      writer.setMinimumPDFVersion(odPdf3dMinimumVersion, odPdf3dExtensionLevel);
    // Switching compression off is not enough, because the painted streams arrive compressed; the
    // decode level makes qpdf unpack them as well.
    if (!(params.exportFlags & PdfExportParameters::kFlateCompression))
    {
      writer.setCompressStreams(false);
      writer.setDecodeLevel(qpdf_dl_generalized);
    }
    if (params.exportFlags & PdfExportParameters::kLinearized)
      writer.setLinearization(true);
    // One password is enough to encrypt; permissions have no effect when both are empty.
    if (!params.userPassword.isEmpty() || !params.ownerPassword.isEmpty())
    {
      const OdUInt32 p = params.accessPermissionFlags;
      // Full printing wins if both print flags are set.
      const qpdf_r3_print_e print = (p & PdfExportParameters::kAllowPrintAll)   ? qpdf_r3p_full
                                    : (p & PdfExportParameters::kAllowPrintLow) ? qpdf_r3p_low
                                                                                : qpdf_r3p_none;
      // Named strings, because the call below takes plain pointers into them.
      const std::string user = params.userPassword.toUtf8(), owner = params.ownerPassword.toUtf8();
      // The two fixed true values keep the content open to accessibility tools and encrypt the
      // metadata too.
      writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), true, p & PdfExportParameters::kAllowExtract,
                                       p & PdfExportParameters::kAllowAssemble,
                                       p & PdfExportParameters::kAllowAnnotateAndForm,
                                       p & PdfExportParameters::kAllowFormFilling,
                                       p & PdfExportParameters::kAllowModifyOther, print, true);
    }
    writer.write();
    // The buffer is available only after write has finished.
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    // Copies the bytes, so that result does not depend on the writer's buffer, which ends with
    // this block.
    result = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), int(buffer->getSize()));
    return true;
  }
  catch (const std::exception&)
  {
    return false;
  }
}

// Keeps the notes of the latest export only: both lists are set anew at the start of exportPdf, so
// they have to be read before the next call.
class PdfExporter : public OdPdfExport
{
public:
  // Checks the parameters, paints, adds 3D content, finishes and only then writes to the stream. A
  // failure in an earlier step therefore leaves the caller's stream without a single byte.
  OdUInt32 exportPdf(PdfExportParameters& params) override
  {
    m_ignored = odPdfIgnoredOptions(params.exportFlags);
    m_blank.clear();
    if (params.layouts.empty())
      return kNoLayout;
    if (params.outputStream.isNull())
      return kNoOutputStream;
    OdDbDatabase* pDb = params.database.get();
    if (!pDb || params.pageParameters.empty())
      return kWriterFailure;
    // Names are resolved before any painting, so one unknown name ends the export early.
    std::vector<OdDbObjectId> layouts;
    for (const OdString& name : params.layouts)
    {
      const OdDbObjectId id = pDb->findLayoutNamed(name);
      if (id.isNull())
        return kUnknownLayout;
      layouts.push_back(id);
    }
    const PdfPageParameters& page = params.pageParameters[0];
    if (!PdfPageParameters::isValid(page.paperWidth(), page.paperHeight(), page.leftMargin(), page.rightMargin(),
                                    page.topMargin(), page.bottomMargin()))
      return kWriterFailure;

    QByteArray painted;
    {
      // The block ends painter, writer and buffer, in that order, before painted is read; until
      // then the PDF may be incomplete.
      QBuffer buffer(&painted);
      if (!buffer.open(QIODevice::WriteOnly))
        return kWriterFailure;
      QPdfWriter writer(&buffer);
      // A resolution of zero or less selects 600.
      writer.setResolution(params.geomDpi > 0 ? params.geomDpi : 600);
      // Always portrait with the sides as given: a wide page has a width larger than its height,
      // and landscape would swap them again. The exact match keeps Qt from replacing the size with
      // a similar standard one.
      const QPageLayout layout(QPageSize(QSizeF(page.paperWidth(), page.paperHeight()), QPageSize::Millimeter,
                                         QString(), QPageSize::ExactMatch),
                               QPageLayout::Portrait,
                               QMarginsF(page.leftMargin(), page.topMargin(), page.rightMargin(), page.bottomMargin()),
                               QPageLayout::Millimeter);
      if (!writer.setPageLayout(layout))
        return kWriterFailure;
      QPainter painter;
      if (!painter.begin(&writer))
        return kWriterFailure;
      try
      {
        for (size_t i = 0; i < layouts.size(); ++i)
        {
          // The first page exists once the painter has begun, so new pages are needed from the
          // second layout on.
          if (i > 0 && !writer.newPage())
            throw OdError(eInvalidInput);
          bool inked = false;
          if (!paintLayout(pDb, layouts[i], params, writer, painter, inked))
            throw OdError(eInvalidInput);
          // A blank layout is no error: its page stays in the file and its name is noted.
          if (!inked)
            m_blank.push_back(params.layouts[unsigned(i)]);
        }
      }
      catch (const OdError&)
      {
        // The painter must end before the writer it paints on is destroyed.
        painter.end();
        return kWriterFailure;
      }
      if (!painter.end())
        return kWriterFailure;
    }
    std::vector<OdPdf3dContent> content;
    // In other modes content stays empty, and finish then adds no annotations.
    if (params.prcMode == 1)
      content = prcContent(params, pDb, layouts);
    QByteArray finished;
    if (!finish(painted, params, content, finished))
      return kQpdfFailure;
    try
    {
      // The only write to the caller's stream, made in one piece.
      params.outputStream->putBytes(finished.constData(), OdUInt32(finished.size()));
    }
    catch (const OdError&)
    {
      return kNoOutputStream;
    }
    return kOk;
  }

  OdString exportPdfErrorCode(OdUInt32 code) const override { return odPdfExportErrorText(code); }

  // The 3D content of each layout from the PRC modules; what cannot be made
  // is noted with the unhonoured options and the page stays 2D.
  std::vector<OdPdf3dContent> prcContent(const PdfExportParameters& params, OdDbDatabase* pDb,
                                         const std::vector<OdDbObjectId>& layouts)
  {
    // One entry per layout from the start, so that a layout without 3D content does not shift
    // those after it.
    std::vector<OdPdf3dContent> content(layouts.size());
    const PdfExportServiceInterfacePtr pService = PdfExportServiceInterface::service();
    // A missing context or service concerns all layouts alike, so it is noted once and the export
    // goes on in 2D.
    if (params.prcContext.isNull() || pService.isNull())
    {
      m_ignored.push_back(OD_T("3D content (no PRC context)"));
      return content;
    }
    for (size_t i = 0; i < layouts.size(); ++i)
    {
      bool made = false;
      try
      {
        // Success needs both a true result and some bytes, since an empty stream would make an
        // annotation with nothing to show.
        made = pService->exportPrc(params.prcContext.get(), pDb, layouts[i], content[i]) && !content[i].prc.empty();
      }
      catch (const OdError& e)
      {
        // Throws away whatever was filled in before the error, so finish sees an empty entry; the
        // other layouts are still tried.
        content[i] = OdPdf3dContent();
        m_ignored.push_back(OD_T("3D content (") + e.description() + OD_T(")"));
        continue;
      }
      if (!made)
      {
        content[i] = OdPdf3dContent();
        m_ignored.push_back(OD_T("3D content (the model yields no triangles)"));
      }
    }
    return content;
  }
  OdStringArray ignoredOptions() const override { return m_ignored; }
  OdStringArray blankLayouts() const override { return m_blank; }

private:
  OdStringArray m_ignored;
  OdStringArray m_blank;
};

class PdfExportModuleImpl : public OdPdfExportModule
{
public:
  void initApp() override {}
  void uninitApp() override {}
  // Each call makes a new exporter, so the notes of one export are not mixed with those of
  // another.
  OdPdfExportPtr create() override { return OdPdfExportPtr(OdRxObjectImpl<PdfExporter, OdPdfExport>::createObject()); }
};

OdRxModule* createPdfExportModule(const OdString& moduleName)
{
  return OdRxStaticModule<PdfExportModuleImpl>::createModule(moduleName);
}

} // namespace

// Paints the area from the layout's origin to (fieldWidth, fieldHeight), in layout units, into
// target. Returns false without touching the painter if the arguments are unusable or the layout
// has no view.
bool odPdfPaintLayoutArea(OdDbDatabase* pDb, const OdDbObjectId& layoutId, QPainter& painter, const QRect& target,
                          double fieldWidth, double fieldHeight, bool textAsGeometry, int resolution)
{
  // Written as a negated comparison so that a NaN is refused too.
  if (!pDb || target.width() <= 0 || target.height() <= 0 || !(fieldWidth > 0.0) || !(fieldHeight > 0.0))
    return false;
  LayoutDevice device;
  if (!setUpLayoutDevice(pDb, layoutId, target.width(), target.height(), OdGsPainterDevice::kColors, textAsGeometry,
                         resolution, 400, 400, device))
    return false;
  // Centring at half the field puts its lower left corner at the layout's origin.
  const OdGePoint3d centre(fieldWidth / 2.0, fieldHeight / 2.0, 0.0);
  device.pView->setView(centre + OdGeVector3d::kZAxis, centre, OdGeVector3d::kYAxis, fieldWidth, fieldHeight);
  painter.save();
  // The clip is set before the shift, because target is given in the painter's own coordinates
  // while the device draws from (0, 0).
  painter.setClipRect(target);
  painter.translate(target.topLeft());
  drawLayoutDevice(device, painter);
  painter.restore();
  return true;
}

void odPdfRegisterExportModule()
{
  // The service's classes, for casts to them.
  if (!OdPdfExport::desc())
    OdPdfExport::rxInit();
  if (!OdPdfExportModule::desc())
    OdPdfExportModule::rxInit();
  odPdfInitExportService();
  odrxRegisterBuiltInModule(OD_T("TD_PdfExport"), &createPdfExportModule);
  // The program loads every platform module by name at start, before the
  // layer that needs this one registers it: the empty module it got then
  // gives way, so that the next load makes the service.
  if (OdRxDynamicLinker* pLinker = odrxDynamicLinker())
  {
    OdRxModulePtr pLoaded = pLinker->getModule(OD_T("TD_PdfExport"));
    // The failed cast tells the empty module from the real one, so calling this again leaves a
    // working export module loaded.
    if (!pLoaded.isNull() && OdPdfExportModule::cast(pLoaded).isNull())
    {
      // Gives up this reference first, so that it does not keep the module object in use while it
      // is being unloaded.
      pLoaded = nullptr;
      pLinker->unloadApp(OD_T("TD_PdfExport"));
    }
  }
}
