/*
 * Exports the drawing's active layout to a PDF with 3D content, using the PDF and PRC export
 * modules. The command asks for the target, registers and loads the modules, fills the parameters
 * and lets the exporter write into a memory stream, which finishExport then saves. The other
 * functions mostly serve the PRC context, which receives three of them as callbacks: a texture
 * finder, a colour finder and a PNG converter. Both finders read the same material record, so a
 * constant diffuse colour yields a colour and no texture.
 */
#include "kvnExportToPDF3D.h"
#include "kvnExportToPDF.h"
#include "kvnExportToPDFDialog.h"
#include "kvnExporterCommands.h"

#include "kvnPrintModes.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLayout.h"
#include "OdEdCommandContext.h"
#include "OdError.h"
#include "OdPdfExport.h"
#include "OdPrcExport.h"
#include "kvnRecordedDiffuse.h"
#include "OdRxClass.h"
#include "OdRxDictionary.h"
#include "OdRxDynamicLinker.h"

#include "kvnBoundedImage.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnExporter", text); }

// Loads a module by name; a missing one raises the linker's error.
OdRxModulePtr load(const OdChar* name)
{
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(name, false);
  if (pModule.isNull())
    throw OdError(eFileNotFound);
  return pModule;
}

} // namespace

QString kvn::pdf::pdf3dLastFolderKey()
{
  return QStringLiteral("kvnExportToPDF3D_20230207/") + QStringLiteral("lastFolder");
}

// Null when the class dictionary has no such entry, which the command accepts by exporting without
// a context; an entry that is not a class throws instead.
OdRxObjectPtr kvn::pdf::createSingleViewPrcContext()
{
  const OdRxObjectPtr pEntry = odrxClassDictionary()->getAt(OD_T("OdPrcContextForPdfExport_AllInSingleView"));
  if (pEntry.isNull())
    return OdRxObjectPtr();
  OdRxClass* pClass = dynamic_cast<OdRxClass*>(pEntry.get());
  if (!pClass)
    throw OdError(eNotThatKindOfClass);
  return pClass->create();
}

// The picture of a material's diffuse colour as the scene exports take it: its
// record's texture where the record gives one, else the map's file; empty
// when that file is not there.
OdString kvn::pdf::diffuseTextureFile(const OdDbObjectId& material, const OdString& mapFile)
{
  const kvnRecordedDiffuse recorded = kvnRecordedDiffuseOf(material);
  QString file = mapFile.toQString();
  // The resolved path wins over the texture name as recorded. A constant colour clears the map's
  // file too, leaving the material to diffuseRecordColour; any other kind keeps the map's file.
  if (recorded.kind == kvnRecordedDiffuse::kTexture)
    file = recorded.resolved.isEmpty() ? recorded.texture : recorded.resolved;
  else if (recorded.kind == kvnRecordedDiffuse::kConstant)
    file.clear();
  // An empty name is not a file, so the cleared case also ends as an empty string. A relative name
  // is tested against the current directory.
  return QFileInfo(file).isFile() ? OdString::fromQString(QFileInfo(file).absoluteFilePath()) : OdString();
}

bool kvn::pdf::diffuseRecordColour(const OdDbObjectId& material, OdCmEntityColor& colour)
{
  const kvnRecordedDiffuse recorded = kvnRecordedDiffuseOf(material);
  // On false the caller's colour is left untouched.
  if (recorded.kind != kvnRecordedDiffuse::kConstant)
    return false;
  // Clamping comes before scaling, since a value outside 0 to 1 would not fit the byte: 0.5 gives
  // 127.5 and rounds to 128, 1.2 gives 255, -0.1 gives 0.
  const auto byte = [](float v) { return OdUInt8(std::lround(255.0 * std::min(1.0f, std::max(0.0f, v)))); };
  colour.setRGB(byte(recorded.colour.x()), byte(recorded.colour.y()), byte(recorded.colour.z()));
  return true;
}

bool kvn::pdf::pictureAsPng(const OdString& path, std::vector<OdUInt8>& png)
{
  const QImage picture = kvnReadBoundedImage(path.toQString(), 16384, nullptr, kvnMaxDecodedImagePixels);
  if (picture.isNull())
    return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
    return false;
  // Assigned only after encoding succeeds, so a failed call leaves the caller's bytes as they
  // were.
  png.assign(bytes.begin(), bytes.end());
  return true;
}

void kvnExportToPDF3D::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context(pCmdCtx);
  OdDbDatabasePtr pDb(context->database());
  const QString target = kvnExportToPDFDialog::askPdfFile(pCmdCtx, tr("Save 3D PDF"), kvn::pdf::pdf3dLastFolderKey());
  if (target.isEmpty())
    return;

  odPdfRegisterExportModule();
  odPrcRegisterModules();
  OdPdfExportModulePtr pModule = OdPdfExportModule::cast(load(OD_T("TD_PdfExport")));
  if (pModule.isNull())
    throw OdError(eNotThatKindOfClass);
  load(OD_T("OdPrcModule"));
  load(OD_T("OdDwg2PrcExport"));
  OdPdfExportPtr pExporter = pModule->create();

  // The output goes to memory first: the chosen file is replaced only by a complete export.
  OdMemoryStreamPtr pStream = OdMemoryStream::createNew();
  PdfExportParameters params;
  params.database = pDb;
  params.outputStream = pStream;
  params.exportFlags = PdfExportParameters::kEmbededOptimizedTTF | PdfExportParameters::kTTFTextAsGeometry |
                       PdfExportParameters::kFlateCompression | PdfExportParameters::kASCIIHexEncoding |
                       PdfExportParameters::kZoomToExtentsMode;
  params.title = OD_T("Batch PDF File");
  params.author = OD_T("Brovane");
  params.creator = OD_T("KVN");
  params.exportFlags &= ~OdUInt32(PdfExportParameters::kUseHLR);
  params.version = 17;
  params.prcMode = 1;

  OdRxObjectPtr pContext = kvn::pdf::createSingleViewPrcContext();
  if (!pContext.isNull())
  {
    if (OdPrcContextForPdfExport::cast(pContext).isNull())
      throw OdError(eNotThatKindOfClass);
    // A context of another class is still passed to the exporter, only without the callbacks.
    if (auto* pSingleView = dynamic_cast<OdPrcContextForPdfExport_AllInSingleView*>(pContext.get()))
    {
      pSingleView->setTextureFinder(&kvn::pdf::diffuseTextureFile);
      pSingleView->setColourFinder(&kvn::pdf::diffuseRecordColour);
      pSingleView->setPictureConverter(&kvn::pdf::pictureAsPng);
    }
    params.prcContext = pContext;
  }

  {
    // The block and layout pointers are released at the end of this scope, before the export runs.
    OdDbBlockTableRecordPtr pBlock = kvn::utilities::activeLayoutBlockId(pDb).safeOpenObject();
    OdDbLayoutPtr pLayout = pBlock->getLayoutId().safeOpenObject();
    params.layouts.push_back(kvn::pdf::layoutLookupName(*pLayout));
  }
  PdfPageParameters page;
  // A portrait page without margins, whatever the layout's orientation; turnPageToSheet is not
  // applied here.
  page.set(210.0, 297.0, 0.0, 0.0, 0.0, 0.0);
  params.pageParameters.clear();
  params.pageParameters.push_back(page);

  const OdUInt32 code = pExporter->exportPdf(params);
  // The parameters drop their references, while pStream keeps the written bytes alive for
  // finishExport.
  params.outputStream = nullptr;
  params.prcContext = nullptr;
  kvn::pdf::finishExport(pCmdCtx, *pExporter, code, *pStream, target);
}
