// "exportpdf": the active layout of the drawing to one PDF file, with the
// settings of the PDF dialog. The page fitting and the print modes change
// the drawing inside a transaction that is aborted afterwards on every path,
// so only the file remains; the file is written beside its target and
// replaces it only when complete.
#include "kvnExportToPDF.h"
#include "kvnHeadless.h"
#include "kvnExporterCommands.h"
#include "kvnExportToPDFDialog.h"
#include "kvnPrintModes.h"

#include "IkvnConsole.h"
#include "kvnDrawingHelpers.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdEdCommandContext.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayout.h"
#include "OdDbPlotSettingsValidator.h"
#include "OdDbViewport.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdPdfExport.h"
#include "OdRxDynamicLinker.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnExporter", text); }

void say(OdEdCommandContext* pCmdCtx, const QString& text)
{
  if (OdEdUserIO* io = pCmdCtx->userIO())
    io->putString(OdString::fromQString(text));
}

// The module is unloaded when the command ends, whatever way it ends.
struct ModuleUnload
{
  ~ModuleUnload() { odrxDynamicLinker()->unloadModule(OD_T("TD_PdfExport")); }
};

// Whether the layout has anything to draw: an entity of its own besides a
// paper layout's overall viewport, or a viewport onto a model space that
// holds one.
bool hasContent(OdDbDatabase* pDb, const OdDbObjectId& blockId)
{
  OdDbBlockTableRecordPtr pBlock = blockId.safeOpenObject();
  if (blockId == pDb->getModelSpaceId())
    return !pBlock->newIterator()->done();
  const OdDbObjectId overall = OdDbLayoutPtr(pBlock->getLayoutId().safeOpenObject())->overallVportId();
  int modelHolds = -1;
  for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
  {
    if (it->objectId() == overall)
      continue;
    if (OdDbViewport::cast(it->entity()).isNull())
      return true;
    if (modelHolds < 0)
      modelHolds = OdDbBlockTableRecordPtr(pDb->getModelSpaceId().safeOpenObject())->newIterator()->done() ? 0 : 1;
    if (modelHolds > 0)
      return true;
  }
  return false;
}

} // namespace

OdString kvn::pdf::layoutLookupName(const OdDbLayout& layout)
{
  OdDbDatabase* pDb = layout.database();
  OdDbDictionaryPtr pLayouts =
    pDb ? OdDbDictionary::cast(pDb->getLayoutDictionaryId(false).openObject()) : OdDbDictionaryPtr();
  const OdString key = pLayouts.isNull() ? OdString() : pLayouts->nameAt(layout.objectId());
  return key.isEmpty() ? layout.getLayoutName() : key;
}

bool kvn::pdf::turnPageToSheet(PdfPageParameters& page, const OdDbLayout& layout)
{
  double sw = 0.0, sh = 0.0;
  layout.getPlotPaperSize(sw, sh);
  if (layout.plotRotation() == OdDbPlotSettings::k90degrees || layout.plotRotation() == OdDbPlotSettings::k270degrees)
    std::swap(sw, sh);
  const bool sheetLandscape = sw > sh + 1e-10, sheetPortrait = sh > sw + 1e-10;
  const bool pageLandscape = page.paperWidth() > page.paperHeight() + 1e-10,
             pagePortrait = page.paperHeight() > page.paperWidth() + 1e-10;
  if (!(sheetLandscape && pagePortrait) && !(sheetPortrait && pageLandscape))
    return false;
  // A quarter turn: each margin goes with its edge.
  return page.set(page.paperHeight(), page.paperWidth(), page.bottomMargin(), page.topMargin(), page.leftMargin(),
                  page.rightMargin());
}

void kvnExportToPDF::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context(pCmdCtx);
  OdDbDatabasePtr pDb(context->database());
  {
    const OdDbObjectId blockId = kvn::utilities::activeLayoutBlockId(pDb);
    if (!hasContent(pDb, blockId))
    {
      OdDbBlockTableRecordPtr pBlock = blockId.safeOpenObject();
      const OdDbLayoutPtr pLayout = pBlock->getLayoutId().safeOpenObject();
      say(pCmdCtx, tr("Nothing to export: the layout \"%1\" holds nothing to draw. No PDF file was written.")
                     .arg(pLayout->getLayoutName().toQString()));
      return;
    }
  }
  kvnExportToPDFDialog dialog(pDb.get(), nullptr, Qt::WindowFlags());
  IkvnConsole* console = getConsole();
  // A script (on a display too, while its lines are left) goes on without
  // the dialog, as the plot does: the stored settings, the file name typed.
  if (console && console->hasTextInput(pCmdCtx) &&
      (!kvnExportToPDFDialog::canBeAnswered() || (!kvnIsHeadless() && console->hasMoreTextInput())))
  {
    const OdString typed = pCmdCtx->userIO()->getFilePath(OdString::fromQString(tr("Enter the PDF file name")),
                                                          OdEd::kGfpForSave, OdString(), OD_T("pdf"), OdString(),
                                                          OD_T("PDF files (*.pdf)|*.pdf"));
    if (!dialog.takeTypedOutputFile(typed.toQString()))
    {
      say(pCmdCtx, tr("The PDF file \"%1\" cannot be written: nothing was exported.").arg(typed.toQString()));
      return;
    }
  }
  else if (kvnExportToPDFDialog::run(dialog) != QDialog::Accepted)
    return;
  const QString target = dialog.outputFilePath();
  if (target.isEmpty())
    return;

  odPdfRegisterExportModule();
  const ModuleUnload unload;
  OdPdfExportModulePtr pModule = OdPdfExportModule::cast(odrxDynamicLinker()->loadApp(OD_T("TD_PdfExport"), false));
  if (pModule.isNull())
  {
    say(pCmdCtx, tr("The PDF writer could not be loaded: nothing was exported."));
    return;
  }
  OdPdfExportPtr pExporter = pModule->create();
  PdfExportParameters params = dialog.exportParameters();

  // The active layout: model space on the model tab, else the current paper layout.
  const OdDbObjectId blockId = kvn::utilities::activeLayoutBlockId(pDb);
  OdDbObjectId layoutId;
  {
    OdDbBlockTableRecordPtr pBlock = blockId.safeOpenObject();
    layoutId = pBlock->getLayoutId();
    OdDbLayoutPtr pLayout = layoutId.safeOpenObject();
    params.layouts.push_back(kvn::pdf::layoutLookupName(*pLayout));
  }

  // Everything from here to the end of the export is taken back; the layout
  // is opened for write inside the transaction so that its changes are too.
  const kvnUnchangedDrawingScope unchanged(pDb.get());
  kvn::utils::DatabaseTransactionScope transaction(pDb, true);
  OdDbLayoutPtr pLayout = layoutId.safeOpenObject(OdDb::kForWrite);
  OdDbPlotSettingsValidator* pValidator = pDb->appServices() ? pDb->appServices()->plotSettingsValidator() : nullptr;
  if (!pValidator)
    throw OdError(eNullObjectPointer);
  PdfPageParameters page = params.pageParameters.empty() ? PdfPageParameters() : params.pageParameters[0];
  const bool paperLayout = blockId != pDb->getModelSpaceId();
  if (paperLayout && kvn::pdf::turnPageToSheet(page, *pLayout))
  {
    // The page takes the sheet's orientation: the layout is drawn upright on it.
    if (params.pageParameters.empty())
      params.pageParameters.push_back(page);
    else
      params.pageParameters[0] = page;
  }
  const double w = page.paperWidth(), h = page.paperHeight();
  // The file is a PDF whatever plotter the layout names: a plotter of
  // another program, or one without such a paper, gives way to the PDF
  // device for the export (taken back with the rest).
  // The model fitted to the page is printed as the PDF device prints it, within its sheet's border.
  if (!paperLayout)
    pValidator->setPlotCfgName(pLayout, OD_T("PDF"), OdString());
  OdResult media = pValidator->setClosestMediaName(pLayout, w, h, OdDbPlotSettings::kMillimeters, true);
  if (media != eOk && pValidator->setPlotCfgName(pLayout, OD_T("PDF"), OdString()) == eOk)
    media = pValidator->setClosestMediaName(pLayout, w, h, OdDbPlotSettings::kMillimeters, true);
  if (media != eOk)
  {
    say(pCmdCtx, tr("No paper of %1 x %2 mm can be set for the layout: nothing was exported.")
                   .arg(w, 0, 'f', 2)
                   .arg(h, 0, 'f', 2));
    return;
  }
  // The drawing stands upright on the page as the page lies.
  if (pLayout->plotRotation() != OdDbPlotSettings::k0degrees)
    pValidator->setPlotRotation(pLayout, OdDbPlotSettings::k0degrees);
  if (!paperLayout)
  {
    // The page keeps the sheet's border, as a plot of the model does.
    double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
    pLayout->getPlotPaperMargins(left, bottom, right, top);  // millimetres whatever the paper's units
    if (page.set(w, h, std::max(page.leftMargin(), left), std::max(page.rightMargin(), right),
                 std::max(page.topMargin(), top), std::max(page.bottomMargin(), bottom)))
    {
      if (params.pageParameters.empty())
        params.pageParameters.push_back(page);
      else
        params.pageParameters[0] = page;
    }
  }
  pLayout = nullptr;

  OdMemoryStreamPtr pStream = OdMemoryStream::createNew();
  params.outputStream = pStream;
  OdUInt32 code = 0;
  {
    const QTemporaryDir greyCopies;
    using namespace kvn::utilities;
    applyImagePrintMode(ImagePrintMode(dialog.imagePrintMode()), pDb, greyCopies.path());
    applyHatchPrintMode(HatchPrintMode(dialog.hatchPrintMode()), pDb);
    applyTextPrintMode(TextPrintMode(dialog.textPrintMode()), pDb);
    applyDimensionPrintMode(DimensionPrintMode(dialog.dimensionPrintMode()), pDb);
    code = pExporter->exportPdf(params);
  }
  params.outputStream = nullptr;
  transaction.abort();

  kvn::pdf::finishExport(pCmdCtx, *pExporter, code, *pStream, target);
}

bool kvn::pdf::finishExport(OdEdCommandContext* pCmdCtx, const OdPdfExport& exporter, OdUInt32 code,
                            OdMemoryStream& stream, const QString& target)
{
  if (code != 0)
  {
    const OdString text = exporter.exportPdfErrorCode(code);
    std::printf("\nexportPdf error returned : 0x%x. \n%s", unsigned(code), text.toQString().toUtf8().constData());
    std::fflush(stdout);
    say(pCmdCtx, tr("exportPdf error returned : 0x%1. %2").arg(code, 0, 16).arg(text.toQString()));
    return false;
  }
  QSaveFile file(target);
  const bool written =
    file.open(QIODevice::WriteOnly) &&
    file.write(reinterpret_cast<const char*>(stream.data()), qint64(stream.length())) == qint64(stream.length()) &&
    file.commit();
  if (!written)
  {
    say(pCmdCtx, tr("The PDF file \"%1\" could not be written: %2").arg(target, file.errorString()));
    return false;
  }
  const OdStringArray ignored = exporter.ignoredOptions();
  if (!ignored.empty())
  {
    QStringList names;
    for (const OdString& name : ignored)
      names.append(name.toQString());
    say(pCmdCtx, tr("Options the PDF writer does not support were left out: %1").arg(names.join(QStringLiteral(", "))));
  }
  for (const OdString& name : exporter.blankLayouts())
    say(pCmdCtx, tr("The page of the layout \"%1\" shows nothing: what it holds is hidden, off the page or in the "
                    "paper's colour.")
                   .arg(name.toQString()));
  return true;
}