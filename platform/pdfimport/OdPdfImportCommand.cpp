/*
 * Asks the questions of one PDF page import in a fixed sequence, collects the answers in an
 * OdPdfImportOptions and passes it with the file name to odPdfImportFile, which does the import.
 * Scripts feed the answers by position, so the order of the prompts is part of the interface. An
 * unreadable rotation or scale ends the command before the drawing is touched. After the import
 * the report supplies either the error text or the summary lines.
 */
#include "OdPdfImportCommand.h"

#include "OdPdfImport.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdSecretHandOver.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"

#include <QLocale>

namespace
{
// Keyword 0 is Yes and also the default, so Enter counts as Yes. A call whose result is dropped
// still takes one answer from the input; without it the later answers would land on the wrong
// questions.
bool yes(OdEdUserIO* io, const char* name)
{
  return io->getKeyword(OdString::fromQString(QStringLiteral("%1 [Yes/No] <Yes>:").arg(QLatin1String(name))),
                        OD_T("Yes No"), 0) == 0;
}
} // namespace

void OdPdfImportCommand::execute(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* pDb = OdDbDatabase::cast(pCmdCtx->baseDatabase()).get();
  OdEdUserIO* io = pCmdCtx->userIO();
  if (!pDb || !io)
    throw OdError(eNoDatabase);
  io->getKeyword(OD_T("PDF import [File]:"), OD_T("File"), -1);
  const QString path = io->getString(OD_T("PDF file name:"), OdEd::kGstAllowSpaces).toQString();
  io->getKeyword(OD_T("Take this file [Yes/No] <Yes>:"), OD_T("Yes No"), 0);
  OdPdfImportOptions o;
  OdString password = io->getString(OD_T("Password (Enter for none):"), OdEd::kGstSecret);
  if (password == OD_T("*"))
    odedTakeSecret(OD_T("PdfImportPassword"), password);
  o.password = password.toQString().toUtf8();
  o.page = io->getInt(OD_T("Page number <1>:"), OdEd::kInpDefault, 1);
  bool ok = false;
  const QString rotation = io->getString(OD_T("Rotation in degrees <0>:")).toQString();
  // An empty answer means 0 degrees and leaves ok false, which is why the test below also asks
  // whether something was typed. The C locale reads 22.5 the same way whatever decimal sign the
  // system uses.
  o.rotationDegrees = rotation.isEmpty() ? 0.0 : QLocale::c().toDouble(rotation, &ok);
  if (!rotation.isEmpty() && !ok)
  {
    io->putError(OdString::fromQString(QStringLiteral("\"%1\" is no angle: nothing was imported.").arg(rotation)));
    return;
  }
  const OdString scale = io->getString(OD_T("Scale <1>:"));
  try
  {
    // The drawing's own formatter reads the scale and throws OdError on text it cannot read; the
    // catch turns that into a message, so the error does not leave the command.
    o.scale = scale.isEmpty() ? 1.0 : pDb->formatter().unformatLinear(scale);
  }
  catch (const OdError&)
  {
    io->putError(OdString::fromQString(QStringLiteral("\"%1\" is no scale: nothing was imported.").arg(scale.toQString())));
    return;
  }
  yes(io, "Import the page");
  io->getKeyword(OD_T("Layers [ObjectLayers/CurrentLayer] <ObjectLayers>:"), OD_T("ObjectLayers CurrentLayer"), 0);
  o.importVectorGeometry = yes(io, "ImportVectorGeometry");
  o.importSolidFills = yes(io, "ImportSolidFills");
  o.importTrueTypeText = yes(io, "ImportTrueTypeText");
  yes(io, "ImportRasterImages");
  yes(io, "ImportGradientFills");
  yes(io, "ImportWidgets");
  o.importAsBlock = yes(io, "ImportAsBlock");
  yes(io, "JoinLineAndArcSegments");
  o.convertSolidsToHatches = yes(io, "ConvertSolidsToHatches");
  o.applyLineweight = yes(io, "ApplyLineweight");
  o.textAsGeometry = yes(io, "ImportTrueTypeTextAsGeometry");
  yes(io, "UseGeometryOptimization");
  yes(io, "ImportType3AsTrueTypeText");
  o.importAsRgb = yes(io, "ImportAsRgb");
  yes(io, "ImportInvalidTTTextAsGeometry");
  o.useClipping = yes(io, "UseClipping");
  o.usePageBorderClipping = yes(io, "UsePageBorderClipping");
  yes(io, "UseImageClipping");
  o.combineTextObjects = yes(io, "CombineTextObjects");
  yes(io, "UsePdfTransparency");
  io->getKeyword(OD_T("Hyperlinks [ImportAsObjectsHyperlink/NoHyperlinks] <ImportAsObjectsHyperlink>:"),
                 OD_T("ImportAsObjectsHyperlink NoHyperlinks"), 0);
  for (const char* name : {"ImportHyperlinkTargets", "ImportHyperlinkAreas", "KeepHyperlinkLayers", "KeepHyperlinkTexts"})
    yes(io, name);
  o.insertionPoint = io->getPoint(OD_T("Insertion point (the page's centre):"));
  OdPdfImportReport report;
  if (!odPdfImportFile(pDb, path, o, report))
  {
    io->putError(OdString::fromQString(report.error + QStringLiteral(": nothing was imported.")));
    return;
  }
  for (const QString& line : report.summary())
    io->putString(OdString::fromQString(line));
}
