// "exportlayoutstopdf": every paper layout that holds something as one page
// of a published PDF, each camera view placeholder on it a 3D view of the
// drawing's IFC model; "exporttesttable": the publishing sample document.
#include "kvnExportLayoutsToPdf.h"
#include "kvnSafeRemoval.h"
#include "kvnExportToPDF.h"
#include "kvnExportToPDFDialog.h"
#include "kvnExporterCommands.h"
#include "kvnPrcSetup.h"

#include "kvnBimRepresentationTree.h"
#include "kvnDbCameraViewPlaceholder.h"
#include "kvnDbIfcProjectInstance.h"
#include "kvnDrawingHelpers.h"
#include "kvnIBimModule.h"
#include "IkvnDocuments.h"
#include "IkvnConsole.h"

#include "OdCmColor.h"
#include "OdDbBaseDatabasePE.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLayout.h"
#include "OdDbObjectIterator.h"
#include "OdDbPolyline.h"
#include "OdDbViewport.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdEdException.h"
#include "OdError.h"
#include "OdPrcExport.h"
#include "OdRxDynamicLinker.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>
#include <QStringList>
#include <QUuid>

#include <cmath>
#include <unordered_map>

using namespace OdPdfPublish;

namespace kvn {
namespace pdf {

namespace {

// The context has to be the one the view names are marked with in publishedViews, or their
// translations would not be found.
QString tr(const char* text) { return QCoreApplication::translate("kvnExporter", text); }

// Without a user IO in the context the message is dropped and the caller goes on.
void say(OdEdCommandContext* pCmdCtx, const QString& text)
{
  if (OdEdUserIO* io = pCmdCtx->userIO())
    io->putString(OdString::fromQString(text));
}

// Rounds halves upwards, also below zero: 2.5 gives 3 and -2.5 gives -2, since floor is -3 and the
// rest is 0.5.
long rnd(double v)
{
  const double f = std::floor(v);
  return long(v - f >= 0.5 ? f + 1.0 : f);
}

// One builder for the whole process, empty until setPublishingTreeBuilder fills it. While it is
// empty, publishingTreeOf uses the built-in way.
PublishingTreeBuilder& treeBuilder()
{
  static PublishingTreeBuilder builder;
  return builder;
}

// What a run changed outside its transaction, undone on every way out: the
// BIM panel's dock enabled again, the run's PRC files removed, the
// publishing modules unloaded.
struct RunCleanUp
{
  // Only borrowed from the BIM module; null when there is no dock to enable again.
  QDockWidget* dock = nullptr;
  // A path is entered before its file is written, so a file left half written by an error is
  // removed too.
  QStringList prcFiles;
  // Set before the publishing modules are loaded, so that a failure between the two still unloads
  // the first.
  bool modulesLoaded = false;

  ~RunCleanUp()
  {
    for (const QString& file : prcFiles)
      kvnRemoveFile(file);
    if (dock)
      dock->setEnabled(true);
    if (modulesLoaded)
    {
      odrxDynamicLinker()->unloadApp(OD_T("OdPrcModule"));
      odrxDynamicLinker()->unloadApp(OD_T("PdfPublish"));
    }
  }
};

// The visibility of every node of a tree, to start each placeholder from.
class VisibilitySnapshot
{
public:
  // The states are keyed by node address. Holding the shared tree keeps it alive, and with it the
  // addresses; a null tree leaves the snapshot empty and restore does nothing.
  explicit VisibilitySnapshot(const std::shared_ptr<kvnIBimRepresentationTree>& tree)
  {
    if (tree)
      walk(tree->getRoot(), [this](kvnIBimRepresentationNode& n) { m_states.emplace(&n, n.isVisible()); });
    m_tree = tree;
  }
  void restore() const
  {
    if (m_tree)
      walk(m_tree->getRoot(), [this](kvnIBimRepresentationNode& n) {
        // A node that was not there when the snapshot was taken is left as it is, and setVisible
        // is called just for nodes whose state differs.
        const auto found = m_states.find(&n);
        if (found != m_states.end() && n.isVisible() != found->second)
          n.setVisible(found->second);
      });
  }

private:
  // Visits a parent before its children, with a stack of its own, so a deep tree does not use up
  // the call stack. The last child comes first: a root with A and B is visited as root, B, A. Null
  // nodes are skipped.
  template <class F>
  static void walk(const std::shared_ptr<kvnIBimRepresentationNode>& root, F f)
  {
    std::vector<std::shared_ptr<kvnIBimRepresentationNode>> stack{root};
    while (!stack.empty())
    {
      const std::shared_ptr<kvnIBimRepresentationNode> node = stack.back();
      stack.pop_back();
      if (!node)
        continue;
      f(*node);
      for (const auto& child : node->getChildren())
        stack.push_back(child);
    }
  }
  std::shared_ptr<kvnIBimRepresentationTree> m_tree;
  // The full check state is kept and not a bool, so a partly checked node is not flattened to on
  // or off.
  std::unordered_map<const kvnIBimRepresentationNode*, Qt::CheckState> m_states;
};

// The entity must be open for write.
void setTrueColor(OdDbEntity* pEntity, OdUInt8 r, OdUInt8 g, OdUInt8 b)
{
  OdCmColor color;
  color.setRGB(r, g, b);
  pEntity->setColor(color, true);
}

// The white frame of a page, drawn into its layout's block.
void addPageFrame(OdDbDatabase* pDb, OdDbBlockTableRecord* pBlock, const PublishedPage& geometry)
{
  OdDbPolylinePtr pFrame = OdDbPolyline::createObject();
  pFrame->setDatabaseDefaults(pDb);
  setTrueColor(pFrame, 255, 255, 255);
  const double x = geometry.frameCorner.x, y = geometry.frameCorner.y;
  // The frame starts half a unit left of the origin. A landscape sheet of 297 by 210 with margins
  // of 10 has the frame corner (277, 190.5), so the frame runs from (-0.5, 0) to there.
  const OdGePoint2d corners[] = {OdGePoint2d(-0.5, 0), OdGePoint2d(x, 0), OdGePoint2d(x, y), OdGePoint2d(-0.5, y)};
  for (unsigned i = 0; i < 4; ++i)
    pFrame->addVertexAt(i, corners[i], 0.0, -1.0, -1.0);
  pFrame->setClosed(true);
  // The caller has the block open for read; it is raised to write just for this append. The frame
  // is added after the layouts were collected, so it cannot make an empty layout count as filled.
  pBlock->upgradeOpen();
  pBlock->appendOdDbEntity(pFrame);
  pBlock->downgradeOpen();
}

// The 3D views of the layout's camera view placeholders: each one's model
// written with its own visibility, an annotation on the page with its views.
void addPlaceholderViews(OdDbDatabase* pDb, IkvnBimModule* bim, OdDbBlockTableRecord* pBlock, OdPage* pPage,
                         const PublishedPage& geometry, const QString& prcBase, RunCleanUp& cleanUp,
                         std::vector<OdDbObjectId>& placeholders)
{
  // Built anew for each layout. The snapshot is taken right after, before any placeholder's
  // configuration has touched the nodes.
  const PublishingTree tree = publishingTreeOf(pDb, *bim);
  const VisibilitySnapshot asBuilt(tree.tree);
  for (OdDbObjectIteratorPtr it = pBlock->newIterator(true, true, false); !it->done(); it->step(true, true))
  {
    OdDbEntityPtr pEntity = it->entity(OdDb::kForRead);
    kvnDbCameraViewPlaceholderPtr pPlaceholder = kvnDbCameraViewPlaceholder::cast(pEntity);
    if (pPlaceholder.isNull())
      continue;
    // A fresh UUID per placeholder keeps the files apart: the base "/out/plan_" gives
    // "/out/plan_{...}.prc".
    const QString prcPath = prcBase + QUuid::createUuid().toString() + QStringLiteral(".prc");
    cleanUp.prcFiles.append(prcPath);
    placeholders.push_back(it->objectId());
    // Position, size and configuration are all read now, while the placeholder is still open.
    const OdGsDCRect rect = placeholderRectOf(geometry, pPlaceholder->getPosition(), pPlaceholder->getWidth(),
                                              pPlaceholder->getHeight());
    const OdString configuration = pPlaceholder->getIfcVisibilityConf();
    // Both pointers are let go before the visibility is changed, so that this open for read does
    // not stand in the way when an entity has to be opened for write.
    pPlaceholder = nullptr;
    pEntity = nullptr;
    OdGeExtents3d extents;
    {
      // Each placeholder starts from the tree as built, then takes its own
      // configuration; what that changes in the drawing (the entities'
      // visibility) is taken back once its model is written.
      kvn::utils::DatabaseTransactionScope visibility(pDb, true);
      // Run inside the transaction, so that whatever the restoring changes in the drawing is taken
      // back as well. The nodes still carry the previous placeholder's configuration, which would
      // otherwise mix with this one.
      asBuilt.restore();
      bim->setVisibilityConf(pDb, configuration, true, tree.tree, tree.defaultProject);
      // The model has to be written before the abort, while the configuration is in force. The
      // extents it returns decide below whether there are views.
      extents = writePublishingPrc(tree.tree, OdString::fromQString(prcPath), pDb);
      visibility.abort();
    }

    // The model refers to the PRC file by its path. The files stay until cleanUp is destroyed,
    // which is after exportPdf has run.
    OdCADModelPtr pModel = OdCADModel::createObject();
    pModel->setSource(OdString::fromQString(prcPath));
    OdAnnotationPtr pAnnotation = OdAnnotation::createObject();
    pAnnotation->setSource(pModel);
    pAnnotation->setTransparentBackground(false);
    pAnnotation->setBorderWidth(2);
    pAnnotation->setName(OD_T("Test 3D Annotation"));
    pAnnotation->setModelTreeVisibility(true);
    pAnnotation->setToolbarVisibility(true);
    pPage->addAnnotation(pAnnotation, rect);
    const OdGePoint3d minPoint = extents.minPoint(), maxPoint = extents.maxPoint();
    // Extents that were never filled have their minimum above their maximum, so an empty model
    // gets its annotation but no views. Equal values pass: a model flat in z still gets them.
    if (maxPoint.x >= minPoint.x && maxPoint.y >= minPoint.y && maxPoint.z >= minPoint.z)
    {
      OdArtworkPtr pArtwork = OdArtwork::createObject();
      for (const PublishedView& view : publishedViews())
      {
        const OdString name = OdString::fromQString(tr(view.name));
        // The camera stands one direction vector away from the origin and looks at it: "Front"
        // looks from (0, -1, 0) with z up. The extents go along with each view.
        addArtworkView(pArtwork, OdGePoint3d::kOrigin + view.direction, OdGePoint3d::kOrigin, view.up, name, name,
                       extents);
      }
      pAnnotation->setArtwork(pArtwork);
    }
  }
}

// Asks for the file only when there is something to publish, then builds all pages on the live
// drawing inside one transaction, exports, and takes the drawing's changes back. Errors leave as
// exceptions for executeCommand to report.
void publish(OdEdCommandContext* pCmdCtx, OdDbDatabase* pDb)
{
  const OdDbObjectIdArray layouts = collectPaperLayouts(pDb);
  if (layouts.empty())
  {
    say(pCmdCtx, tr("No paper layout holds anything: there is nothing to publish."));
    // Ends the command as cancelled: executeCommand catches this and tells the console.
    throw OdEdCancel();
  }
  const QString chosen = kvnExportToPDFDialog::askPdfFile(pCmdCtx, tr("Save layouts as PDF"), layoutsToPdfLastFolderKey());
  // A cancelled dialog just returns. Nothing has been loaded or changed yet, so there is nothing
  // to clean up.
  if (chosen.isEmpty())
    return;
  const QString pdfPath = chosen;
  // Cuts the last four characters, so the name has to end in a suffix such as ".pdf":
  // "/out/plan.pdf" gives "/out/plan_".
  const QString prcBase = QFileInfo(chosen.left(chosen.size() - 4)).absoluteFilePath() + QStringLiteral("_");

  // Declared before the file, the document and the transaction, and so destroyed after them: the
  // publishing objects are gone before their modules are unloaded. Keep it above them.
  RunCleanUp cleanUp;
  // The modules have to be registered before the linker is asked for them by name.
  odPrcRegisterModules();
  odPdfPublishRegisterModule();
  if (odrxDynamicLinker()->loadModule(OD_T("OdDwg2PrcExport"), true).isNull())
    throw OdError(eNullPtr, OD_T("The module OdDwg2PrcExport cannot be loaded"));
  cleanUp.modulesLoaded = true;
  if (odrxDynamicLinker()->loadApp(OD_T("PdfPublish"), false).isNull() ||
      odrxDynamicLinker()->loadApp(OD_T("OdPrcModule"), false).isNull())
    throw OdError(eFileNotFound, OD_T("The publishing modules cannot be loaded"));

  OdFilePtr pFile = OdFile::createObject();
  if (pFile.isNull())
    throw OdError(eNullObjectPointer, OD_T("The publishing file cannot be made"));
  OdDocumentPtr pDocument = OdDocument::createObject();
  pDocument->setInformation(OD_T("KVN Pdf Publish Controls Sample Document"), OD_T("KVN Publisher"),
                            OD_T("Pdf3D Test"), OD_T("KVN Pdf Publish"));
  if (IkvnDocuments* app = kvnFindService<IkvnDocuments>())
    pDocument->setHostServices(app->hostAppServices());

  IkvnBimModule* bim = getBimModule();
  if (bim)
  {
    // Kept in cleanUp first, so that the dock is enabled again on an error too. While it is
    // disabled, nobody can click in the panel as the code below switches the nodes.
    cleanUp.dock = bim->getBimVisDockWidget();
    if (cleanUp.dock)
      cleanUp.dock->setEnabled(false);
  }
  else
    say(pCmdCtx, tr("The 3D views of the placeholders need the BIM module: the pages are published without them."));

  // The frames and the white placeholders are taken back with the transaction.
  kvn::utils::DatabaseTransactionScope transaction(pDb, true);
  // Collected over all layouts and coloured after the loop, when the iterators over the blocks are
  // gone.
  std::vector<OdDbObjectId> placeholders;
  for (const OdDbObjectId& layoutId : layouts)
  {
    OdDbLayoutPtr pLayout = layoutId.safeOpenObject();
    double w = 0.0, h = 0.0;
    pLayout->getPlotPaperSize(w, h);
    // 0 is inches, 1 millimetres and 2 pixels, as toPagePoints and placeholderRectOf take them.
    const int units = int(pLayout->plotPaperUnits());
    const PublishedPage geometry = publishedPageOf(units, w, h, pLayout->getLeftMargin(), pLayout->getBottomMargin());
    OdPagePtr pPage = OdPage::createObject();
    pPage->setPaperSize(Page::PaperUnits(units), geometry.paperWidth, geometry.paperHeight);
    pPage->setOrientation(geometry.orientation);
    pDocument->addPage(pPage);

    OdDbBlockTableRecordPtr pBlock = pLayout->getBlockTableRecordId().safeOpenObject();
    // The layout's viewport is opened when it has one: layouts here need not
    // list their viewports, and one without still shows its own drawing.
    OdDbObjectId viewportId = pLayout->overallVportId();
    // Stops at the first viewport, because the loop runs only as long as the id is null. With an
    // overall viewport it does not run at all.
    for (OdDbObjectIteratorPtr it = pBlock->newIterator(); viewportId.isNull() && !it->done(); it->step())
      if (OdDbViewport::cast(it->entity(OdDb::kForRead)).get())
        viewportId = it->objectId();
    if (!viewportId.isNull())
      viewportId.safeOpenObject();

    OdCADDefinitionPtr pDefinition = OdCADDefinition::createObject();
    // The definition points at the live database and picks the layout by name. It holds no copy of
    // the page made here.
    pDefinition->setDatabase(pDb);
    pDefinition->setLayoutName(kvn::pdf::layoutLookupName(*pLayout));
    pDefinition->setTrueTypeFontAsGeometry(false);
    pDefinition->setMediaSize(Page::PaperUnits(units), geometry.mediaWidth, geometry.mediaHeight);
    OdCADReferencePtr pReference = OdCADReference::createObject();
    pReference->setCADDefinition(pDefinition);

    addPageFrame(pDb, pBlock, geometry);
    pPage->addCADReference(pReference, geometry.cadRect);
    if (bim)
      addPlaceholderViews(pDb, bim, pBlock, pPage, geometry, prcBase, cleanUp, placeholders);
  }

  for (const OdDbObjectId& id : placeholders)
  {
    // White for the export only; the abort gives each placeholder its own colour back.
    OdDbEntityPtr pPlaceholder = id.safeOpenObject(OdDb::kForWrite);
    setTrueColor(pPlaceholder, 255, 255, 255);
  }
  // Has to come before the abort: the frames and white placeholders exist only inside the
  // transaction.
  const OdUInt32 code = pFile->exportPdf(pDocument, OdString::fromQString(pdfPath));
  transaction.abort();
  // A failed export is told to the user with its code in hexadecimal, 16 as 0x10, but not thrown,
  // so the command ends without being marked as aborted.
  if (code != OdFile::kOk)
    say(pCmdCtx, tr("exportPdf error returned : 0x%1. %2").arg(code, 0, 16).arg(odPdfPublishErrorText(code).toQString()));
}

// Without a console there is nobody to tell and nothing happens.
void aborted(OdDbDatabase* pDb)
{
  if (IkvnConsole* console = getConsole())
    console->commandAborted(pDb);
}

} // namespace

// Builds a table 12 columns wide, with three head rows and five body rows, all cells empty.
QByteArray sampleDocumentHtml()
{
  QList<QByteArray> lines;
  const QByteArray cell = "    <td class=\"tg-0lax\"></td>";
  const QByteArray head = "    <th class=\"tg-0lax\"></th>";
  lines << "<table class=\"tg\">" << "<thead>";
  for (int row = 0; row < 3; ++row)
  {
    lines << "  <tr>";
    // This one cell covers three columns and all three head rows. So every head row adds just nine
    // cells of its own: 3 + 9 = 12, as many as a body row has.
    if (row == 0)
      lines << "    <th class=\"tg-0lax\" colspan=\"3\" rowspan=\"3\"></th>";
    for (int i = 0; i < 9; ++i)
      lines << head;
    lines << "  </tr>";
  }
  lines << "</thead>" << "<tbody>";
  for (int row = 0; row < 5; ++row)
  {
    lines << "  <tr>";
    for (int i = 0; i < 12; ++i)
      lines << cell;
    lines << "  </tr>";
  }
  lines << "</tbody>" << "</table>";
  QByteArray html;
  // Line breaks go between the lines only, so the text does not end with one.
  for (int i = 0; i < lines.size(); ++i)
    html += (i ? "\n" : "") + lines[i];
  return html;
}

namespace {

// The page less 32 points on each side. A page of 595 by 842 points gives the rectangle from (32,
// 32) to (563, 810); fractions are cut off.
OdGsDCRect contentRect(const OdPage& page)
{
  double w = 0.0, h = 0.0;
  page.getPaperSize(Page::kPoints, w, h);
  return OdGsDCRect(OdGsDCPoint(32, 32), OdGsDCPoint(long(w - 32.0), long(h - 32.0)));
}

// The page already belongs to the document when it is returned; the caller fills the same object
// through the shared pointer.
OdPagePtr samplePage(const OdDocumentPtr& pDocument)
{
  OdPagePtr pPage = OdPage::createObject();
  pPage->setFormat(Page::kA4);
  pPage->setOrientation(Page::kPortrait);
  pDocument->addPage(pPage);
  return pPage;
}

OdTextPtr sampleText(const OdChar* text, double size)
{
  OdTextPtr pText = OdText::createObject();
  pText->setText(text);
  pText->setSize(size);
  return pText;
}

// A cancelled choice ends in silence, and a missing PRC export module or publishing file with a
// message. Other failures are thrown and reported by executeCommand.
void writeSample(OdEdCommandContext* pCmdCtx)
{
  const QString chosen = kvnExportToPDFDialog::askPdfFile(pCmdCtx, tr("Save PDF"), testTableLastFolderKey());
  if (chosen.isEmpty())
    return;

  // As in publish, declared before the publishing objects so that they are released before the
  // modules go.
  RunCleanUp cleanUp;
  odPrcRegisterModules();
  odPdfPublishRegisterModule();
  if (odrxDynamicLinker()->loadModule(OD_T("OdDwg2PrcExport"), true).isNull())
  {
    say(pCmdCtx, tr("The sample document was not written: the module OdDwg2PrcExport cannot be loaded."));
    return;
  }
  // Set only now: the early return above leaves before either application was loaded.
  cleanUp.modulesLoaded = true;
  if (odrxDynamicLinker()->loadApp(OD_T("PdfPublish"), false).isNull())
    throw OdError(eFileNotFound, OD_T("The module PdfPublish cannot be loaded"));
  OdFilePtr pFile = OdFile::createObject();
  if (pFile.isNull())
  {
    say(pCmdCtx, tr("The sample document was not written: the publishing file cannot be made."));
    return;
  }
  OdDocumentPtr pDocument = OdDocument::createObject();
  pDocument->setInformation(OD_T("KVN Pdf Publish Controls Sample Document"), OD_T("KVN Publisher"),
                            OD_T("Pdf3D Test"), OD_T("KVN Pdf Publish"));
  if (IkvnDocuments* app = kvnFindService<IkvnDocuments>())
    pDocument->setHostServices(app->hostAppServices());

  OdPagePtr pFirst = samplePage(pDocument);
  OdTableCreatorPtr pCreator = OdTableCreator::createObject();
  // Rows and columns count from 0, so the cells run from (0, 0) to (9, 2). The sizes come first,
  // as the settings below refer to single rows and columns.
  pCreator->setRowCount(10);
  pCreator->setColumnCount(3);
  pCreator->setParticularColumnWidth(1, 245);
  pCreator->setParticularRowHeight(0, 70);
  pCreator->setParticularRowHeight(4, 50);
  for (OdUInt32 column = 0; column < 3; ++column)
    pCreator->setCellFillColor(0, column, 0x009600);
  pCreator->setCellFillColor(3, 2, 0x0000FF);
  pCreator->setCellBorderThickness(3, 2, Border::kMedium);
  pCreator->setCellBorderColor(3, 2, 0xFF0000);
  // Sizes, fills and borders are set on the creator before this call; text, field, button and link
  // then go into the table it returns.
  OdTablePtr pTable = pCreator->createTable();
  pTable->setText(0, 1, sampleText(OD_T("Header"), 20), 0.0, Text::kCenter);
  OdTextPtr pCell = sampleText(OD_T("Cell"), 14);
  pCell->setColor(0xFF0000);
  pCell->setFont(Text::kHelveticaOblique);
  pTable->setText(3, 1, pCell, 0.0, Text::kCenter);
  OdTextFieldPtr pField = OdTextField::createObject();
  pField->setName(OD_T("field1"));
  pField->setDefaultValue(OD_T("TestField1"));
  pField->setBorder(false);
  pTable->setTextField(5, 1, pField);
  OdButtonPtr pButton = OdButton::createObject();
  pButton->setName(OD_T("Button1"));
  pButton->setLabel(OD_T("Button1"));
  pTable->setButton(1, 0, pButton);
  OdLinkPtr pLink = OdLink::createObject();
  pLink->setBorderColor(0xC80000);
  pLink->setBorderWidth(2);
  pTable->setLink(4, 0, pLink);
  pFirst->addTable(pTable, contentRect(*pFirst));

  OdPagePtr pSecond = samplePage(pDocument);
  OdSlideTablePtr pSlide = OdSlideTable::createObject();
  OdArray<double> widths;
  for (int i = 0; i < 10; ++i)
    widths.push_back(0.1);
  pSlide->setDimensions(widths, 30);
  // The HTML is plain ASCII, so reading it as Latin-1 changes nothing.
  pSlide->setHTML(OdString::fromQString(QString::fromLatin1(sampleDocumentHtml())));
  pSlide->setButtons(OD_T("Prev"), OD_T("Next"));
  pSecond->addSlideTable(pSlide, contentRect(*pSecond));

  const OdUInt32 code = pFile->exportPdf(pDocument, OdString::fromQString(chosen));
  if (code != OdFile::kOk)
    say(pCmdCtx, tr("exportPdf error returned : 0x%1. %2").arg(code, 0, 16).arg(odPdfPublishErrorText(code).toQString()));
}

} // namespace

// The key under which the last folder is kept. Another text would lose the folder users have
// stored, and sharing it with testTableLastFolderKey would mix the two commands' folders.
QString layoutsToPdfLastFolderKey()
{
  return QStringLiteral("kvnExportLayoutsToPdf_20230419/") + QStringLiteral("lastFolder");
}

QString testTableLastFolderKey()
{
  return QStringLiteral("kvnExportIfcToPDF3D_20230328/") + QStringLiteral("lastFolder");
}

// Gives an empty array for a null database or one without the layout protocol extension, which
// publish treats as nothing to publish.
OdDbObjectIdArray collectPaperLayouts(OdDbDatabase* pDb)
{
  OdDbObjectIdArray found;
  if (!pDb)
    return found;
  OdDbBaseDatabasePEPtr pDbPE = OdDbBaseDatabasePE::cast(pDb);
  if (pDbPE.isNull())
    return found;
  for (OdRxIteratorPtr it = pDbPE->layouts(pDb); !it->done(); it->next())
  {
    const OdRxObjectPtr pObject = it->object();
    OdDbBaseLayoutPEPtr pLayoutPE = OdDbBaseLayoutPE::cast(pObject);
    OdDbLayoutPtr pLayout = OdDbLayout::cast(pObject);
    // Model space is left out here, as is anything that is not a layout of a drawing database.
    if (pLayoutPE.isNull() || pLayout.isNull() || pLayoutPE->isModelLayout(pObject))
      continue;
    // openObject and not safeOpenObject: a layout whose block cannot be opened is passed over
    // instead of ending the search with an exception.
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(pLayout->getBlockTableRecordId().openObject());
    if (pBlock.isNull())
      continue;
    // Erased entities are skipped. One entity of whatever class is enough for the layout to count.
    OdDbObjectIteratorPtr entities = pBlock->newIterator(true, true, false);
    if (!entities->done())
      found.append(pLayout->objectId());
  }
  return found;
}

// Inches and millimetres become whole points, rounded: 297 mm gives 841.89 and so 842, 210 mm
// gives 595. Any other unit is taken as it is with its fraction cut, 10.9 as 10.
long toPagePoints(int units, double x)
{
  switch (units)
  {
  case 0:
    return rnd(x * 72.0);
  case 1:
    return rnd(x * 72.0 / 25.4);
  default:
    return long(x);
  }
}

PublishedPage publishedPageOf(int units, double w, double h, double left, double bottom)
{
  PublishedPage p;
  p.units = units;
  // A square sheet, or one that differs by less than the tolerance, counts as landscape.
  p.upright = w < h - 1e-10;
  // Width and height change places for both orientations, unlike the media size below, where they
  // change only for an upright sheet.
  p.paperWidth = h;
  p.paperHeight = w;
  p.orientation = p.upright ? Page::kPortrait : Page::kLandscape;
  p.mediaWidth = p.upright ? h - 2.0 * bottom : w - 2.0 * left;
  p.mediaHeight = p.upright ? w - 2.0 * left : h - 2.0 * bottom;
  p.frameCorner = p.upright ? OdGePoint2d(h - 2.0 * bottom, w - 2.0 * left)
                            : OdGePoint2d(w - 2.0 * left, h - 2.0 * bottom + 0.5);
  p.wp = toPagePoints(units, w);
  p.hp = toPagePoints(units, h);
  p.lp = toPagePoints(units, left);
  p.bp = toPagePoints(units, bottom);
  // Margins are taken off in whole points. A landscape sheet of 297 by 210 mm with margins of 10
  // gives 842, 595 and 28, and the rectangle from (28, 28) to (814, 567). Upright, the axes and
  // their margins are swapped together.
  p.cadRect = p.upright ? OdGsDCRect(OdGsDCPoint(p.bp, p.lp), OdGsDCPoint(p.hp - p.bp, p.wp - p.lp))
                        : OdGsDCRect(OdGsDCPoint(p.lp, p.bp), OdGsDCPoint(p.wp - p.lp, p.hp - p.bp));
  return p;
}

OdGsDCRect placeholderRectOf(const PublishedPage& page, const OdGePoint2d& position, double width, double height)
{
  // Cut to whole paper units before the conversion, so 50.7 mm counts as 50.
  const long x0 = long(position.x), y0 = long(position.y), w = long(width), h = long(height);
  // Thrown out of publish before exportPdf is reached, so one such placeholder stops the whole
  // publication.
  if (page.units == 2)
    throw OdError(eInvalidInput, OD_T("A camera view placeholder cannot be published on a layout in pixels"));
  const long x0p = toPagePoints(page.units, double(x0)), y0p = toPagePoints(page.units, double(y0));
  const long wp = toPagePoints(page.units, double(w)), hp = toPagePoints(page.units, double(h));
  // Moves from the printable area to the sheet by adding the margin, the bottom one on x when
  // upright, to match cadRect. On the landscape sheet above, x = 50 mm gives 142 + 28 = 170, and a
  // width of 100 mm ends at 170 + 283 = 453.
  const long x = page.upright ? x0p + page.bp : x0p + page.lp;
  const long y = page.upright ? y0p + page.lp : y0p + page.bp;
  return OdGsDCRect(OdGsDCPoint(x, y), OdGsDCPoint(x + wp, y + hp));
}

// An empty builder brings back the built-in tree. Not guarded against use from several threads.
void setPublishingTreeBuilder(const PublishingTreeBuilder& builder) { treeBuilder() = builder; }

PublishingTree publishingTreeOf(OdDbDatabase* pDb, IkvnBimModule& module)
{
  return treeBuilder() ? treeBuilder()(pDb, module) : buildPublishingTree(pDb, module);
}

const std::vector<PublishedView>& publishedViews()
{
  // Made once, with the names only marked for translation; the translating happens at each use. A
  // direction points from the target to the camera, and each up vector is perpendicular to it. The
  // views are added in this order.
  static const std::vector<PublishedView> views = {
    {QT_TRANSLATE_NOOP("kvnExporter", "Front"), OdGeVector3d(0, -1, 0), OdGeVector3d(0, 0, 1)},
    {QT_TRANSLATE_NOOP("kvnExporter", "Back"), OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, 1)},
    {QT_TRANSLATE_NOOP("kvnExporter", "Top"), OdGeVector3d(0, 0, 1), OdGeVector3d(0, 1, 0)},
    {QT_TRANSLATE_NOOP("kvnExporter", "Bottom"), OdGeVector3d(0, 0, -1), OdGeVector3d(0, -1, 0)},
    {QT_TRANSLATE_NOOP("kvnExporter", "Right"), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1)},
    {QT_TRANSLATE_NOOP("kvnExporter", "Left"), OdGeVector3d(-1, 0, 0), OdGeVector3d(0, 0, 1)},
    {QT_TRANSLATE_NOOP("kvnExporter", "Default"),
     OdGeVector3d(-0.9061268174850141, -0.3753290882162658, 0.1950955308899371),
     OdGeVector3d(0.1802448331954261, 0.07465966969910483, 0.9807842442794306)},
  };
  return views;
}

} // namespace pdf
} // namespace kvn

void kvnExportLayoutsToPdf::executeCommand(OdEdCommandContext* pCmdCtx)
{
  // Throws for a context that is not a database one. It stands outside the try, so that error goes
  // to the caller and is not reported here.
  OdDbCommandContextPtr context(pCmdCtx);
  OdDbDatabasePtr pDb(context->database());
  // Cancel and keyword are themselves kinds of OdError, so their handlers have to stand before the
  // general one, or a cancel would be reported as a failure.
  try
  {
    kvn::pdf::publish(pCmdCtx, pDb);
  }
  catch (const OdEdKeyword&)
  {
    kvn::pdf::aborted(pDb);
  }
  catch (const OdEdCancel&)
  {
    kvn::pdf::aborted(pDb);
  }
  catch (const OdError& error)
  {
    // By now publish has been unwound: its transaction has ended, the PRC files are removed and
    // the dock is enabled again.
    kvn::pdf::say(pCmdCtx, kvn::pdf::tr("The layouts were not published: %1 (%2)").arg(error.description().toQString()).arg(int(error.code())));
    kvn::pdf::aborted(pDb);
  }
}

void kvnExportTestTable::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context(pCmdCtx);
  OdDbDatabasePtr pDb(context->database());
  try
  {
    // Works on a document of its own and changes nothing in the drawing, so there is no
    // transaction to undo and an error is only reported, without telling the console of an abort.
    kvn::pdf::writeSample(pCmdCtx);
  }
  catch (const OdError& error)
  {
    kvn::pdf::say(pCmdCtx,
                  kvn::pdf::tr("The sample document was not written: %1 (%2)")
                                .arg(error.description().toQString())
                                .arg(int(error.code())));
  }
}
