/*
 * Inserts a PDF page by collecting options in one shared structure and turning them into a single
 * command line for "pdfin". The tool panel reads that structure through pdfInsertValues and writes
 * it through setPdfInsertValue while the command waits for the centre point. Only after the point
 * is given is the file copied, the password handed over and the text built, so the text reflects
 * the last edits. Options other than the path and password last from one run to the next.
 */
#include "kvnPdfInsertCommand.h"

#include "IkvnAppSettings.h"
#include "IkvnConsole.h"
#include "OdPropContext.h"
#include "kvnInsertCommandSet.h"
#include "kvnImportCommands.h"
#include "kvnToolBarCommandManager.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdSecretHandOver.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <climits>
#include <cmath>
#include <memory>

namespace
{
QString trq(const char* text) { return QCoreApplication::translate("pdfinsert", text); }
OdString tr(const char* text) { return OdString::fromQString(trq(text)); }
OdString od(const QString& text) { return OdString::fromQString(text); }

const OdString kPrefix(OD_T("PDFINSERT_"));
const OdString kPasswordMask(OD_T("********"));
const QString kLastFolderKey = QStringLiteral("_pdfinsert_func_20230426/lastFolder");
const OdString kSecretKey(OD_T("PdfImportPassword"));

// Ties a panel key to an option through a pointer to member, so that reading and writing the panel
// share one table and a new yes/no option needs no branch of its own in either function.
struct BoolRow
{
  const OdChar* key;
  bool kvnPdfInsertOptions::*member;
  const char* visibleName;
};
// The order here is the order in which the options are added to the panel. It is independent of
// the order of answers in pdfInsertCommandText, which has to be changed separately.
const BoolRow kBoolRows[] = {
  {OD_T("ImportVectorGeometry"), &kvnPdfInsertOptions::ImportVectorGeometry, "Import Vector Geometry"},
  {OD_T("ImportSolidFills"), &kvnPdfInsertOptions::ImportSolidFills, "Import Solid Fills"},
  {OD_T("ImportTrueTypeText"), &kvnPdfInsertOptions::ImportTrueTypeText, "Import True TypeText"},
  {OD_T("ImportRasterImages"), &kvnPdfInsertOptions::ImportRasterImages, "Import Raster Images"},
  {OD_T("ImportGradientFills"), &kvnPdfInsertOptions::ImportGradientFills, "Import Gradient Fills"},
  {OD_T("ImportWidgets"), &kvnPdfInsertOptions::ImportWidgets, "Import Widgets"},
  {OD_T("ImportAsBlock"), &kvnPdfInsertOptions::ImportAsBlock, "Import As Block"},
  {OD_T("JoinLineAndArcSegments"), &kvnPdfInsertOptions::JoinLineAndArcSegments, "Join Line And Zid Segments"},
  {OD_T("ConvertSolidsToHatches"), &kvnPdfInsertOptions::ConvertSolidsToHatches, "Convert Solids To Hatches"},
  {OD_T("ApplyLineweight"), &kvnPdfInsertOptions::ApplyLineweight, "Apply Lineweight"},
  {OD_T("ImportTrueTypeTextAsGeometry"), &kvnPdfInsertOptions::ImportTrueTypeTextAsGeometry,
   "Import True Type Text As Geometry"},
  {OD_T("UseGeometryOptimization"), &kvnPdfInsertOptions::UseGeometryOptimization, "Use Geometry Optimization"},
  {OD_T("ImportType3AsTrueTypeText"), &kvnPdfInsertOptions::ImportType3AsTrueTypeText,
   "Import Type 3 As True Type Text"},
  {OD_T("ImportAsRgb"), &kvnPdfInsertOptions::ImportAsRgb, "Import As Rgb"},
  {OD_T("ImportInvalidTTTextAsGeometry"), &kvnPdfInsertOptions::ImportInvalidTTTextAsGeometry,
   "Import Invalid TTText As Geometry"},
  {OD_T("UseClipping"), &kvnPdfInsertOptions::UseClipping, "Use Clipping"},
  {OD_T("UsePageBorderClipping"), &kvnPdfInsertOptions::UsePageBorderClipping, "Use Page Border Clipping"},
  {OD_T("CombineTextObjects"), &kvnPdfInsertOptions::CombineTextObjects, "Combine Text Objects"},
  {OD_T("UsePdfTransparency"), &kvnPdfInsertOptions::UsePdfTransparency, "Use Pdf Transparency"},
};

// A word the console reads back as it stands (blanks and ';' kept).
QString quoted(const QString& word)
{
  // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b". In the other
  // order the enclosing quotes would be doubled too.
  QString w = word;
  w.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + w + QLatin1Char('"');
}

// Seventeen significant digits are enough to read a double back unchanged, which keeps the centre
// point exact through the text.
QString number(double v, int digits = 17) { return QString::number(v, 'g', digits); }
} // namespace

kvnPdfInsertOptions& pdfInsertOptions()
{
  // One set for the whole process, created on first use. The panel callbacks and the command text
  // therefore see the same values, whichever drawing is current.
  static kvnPdfInsertOptions options;
  return options;
}

QString pdfInsertCommandText(OdDbDatabase* pDb, const OdGePoint3d& centre)
{
  const kvnPdfInsertOptions& o = pdfInsertOptions();
  const auto yesNo = [](bool b) { return b ? QStringLiteral(" Yes") : QStringLiteral(" No"); };
  QString text = QStringLiteral("pdfin File ") + quoted(o.PathFile.toQString()) + QLatin1Char('\n');
  // An empty password is answered with a bare line end, any other with the mark "*". The answers
  // are positional, so one of the two has to be there or all later answers would move up by one
  // prompt.
  text += o.Password.isEmpty() ? QStringLiteral("\n") : QStringLiteral(" *");
  text += QStringLiteral(" %1").arg(o.SelectedPageNum);
  // The option is in radians and the text in degrees: pi/2 is written as 90. Fifteen digits drop
  // the rounding noise that the conversion can leave in the last places.
  text += QLatin1Char(' ') + number(o.Rotation * 180.0 / M_PI, 15);
  text += QLatin1Char(' ') + pDb->formatter().formatLinear(o.Scaling).toQString();
  text += QStringLiteral(" Yes ObjectLayers");
  // Answers in the order of the prompts, so entries must not be sorted or merged. There are 20 for
  // 19 options because UseClipping is given twice. Two depend on another option: with UseClipping
  // off, UsePageBorderClipping is sent as No even when it is set, and solid fills likewise need
  // vector geometry.
  const bool flags[20] = {o.ImportVectorGeometry,
                          o.ImportVectorGeometry && o.ImportSolidFills,
                          o.ImportTrueTypeText,
                          o.ImportRasterImages,
                          o.ImportGradientFills,
                          o.ImportWidgets,
                          o.ImportAsBlock,
                          o.JoinLineAndArcSegments,
                          o.ConvertSolidsToHatches,
                          o.ApplyLineweight,
                          o.ImportTrueTypeTextAsGeometry,
                          o.UseGeometryOptimization,
                          o.ImportType3AsTrueTypeText,
                          o.ImportAsRgb,
                          o.ImportInvalidTTTextAsGeometry,
                          o.UseClipping,
                          o.UsePageBorderClipping && o.UseClipping,
                          o.UseClipping,
                          o.CombineTextObjects,
                          o.UsePdfTransparency};
  for (bool f : flags)
    text += yesNo(f);
  text += QStringLiteral(" ImportAsObjectsHyperlink No No Yes Yes");
  text += QLatin1Char(' ') + number(centre.x) + QLatin1Char(',') + number(centre.y) + QLatin1Char(',') + number(centre.z);
  return text;
}

bool pdfInsertValues(OdPropContext& root, OdDbDatabase* pDb)
{
  const kvnPdfInsertOptions& o = pdfInsertOptions();
  root.addProperty(kPrefix + OD_T("PathFile"), o.PathFile, OD_T("filedialog"))
    .attr(OD_T("filters"), OD_T("*.pdf"))
    .setEnabled(true)
    .setVisibleName(tr("File"));
  // The password's text never stands in the description.
  root.addProperty(kPrefix + OD_T("Password"), o.Password.isEmpty() ? OdString() : kPasswordMask, OD_T("string"))
    .setVisibleName(tr("Password"));
  root.addProperty(kPrefix + OD_T("SelectedPageNum"), od(QString::number(OdInt16(o.SelectedPageNum))), OD_T("int"))
    .setVisibleName(tr("Selected Page Num"));
  // Shown in the drawing's own angle format; setPdfInsertValue reads it back with the matching
  // unformat call, so the stored value stays in radians.
  root.addProperty(kPrefix + OD_T("Rotation"), pDb->formatter().formatAngle(o.Rotation), OD_T("double"))
    .setVisibleName(tr("Rotation"));
  root.addProperty(kPrefix + OD_T("Scaling"), pDb->formatter().formatLinear(o.Scaling), OD_T("double"))
    .setVisibleName(tr("Scaling"));
  for (const BoolRow& row : kBoolRows)
    root.addProperty(kPrefix + row.key, (o.*row.member) ? OD_T("true") : OD_T("false"), OD_T("bool"))
      .setVisibleName(tr(row.visibleName));
  return true;
}

bool setPdfInsertValue(const OdString& name, const OdString& value, OdDbDatabase* pDb)
{
  kvnPdfInsertOptions& o = pdfInsertOptions();
  if (name == kPrefix + OD_T("PathFile"))
    o.PathFile = value;
  else if (name == kPrefix + OD_T("Password"))
  {
    // The panel shows the mask in place of a password, so the mask coming back means "unchanged"
    // and must not overwrite the real text. An empty value does clear the password.
    if (value != kPasswordMask)
      o.Password = value;
  }
  else if (name == kPrefix + OD_T("SelectedPageNum"))
  {
    bool ok = false;
    const qlonglong n = value.toQString().trimmed().toLongLong(&ok);
    // Parsed as 64 bits so that a number too large for the option is noticed and not cut down:
    // 3000000000 parses but is dropped. The old page number stays, and the function still returns
    // true because the name was known.
    if (ok && n >= INT_MIN && n <= INT_MAX)
      o.SelectedPageNum = OdInt32(n);
  }
  else if (name == kPrefix + OD_T("Rotation") || name == kPrefix + OD_T("Scaling"))
  {
    const bool angle = name == kPrefix + OD_T("Rotation");
    // Text that the formatter cannot read as an angle or length raises an OdError. It is swallowed
    // here, and the previous value stays in force.
    try
    {
      const double v = angle ? pDb->formatter().unformatAngle(value) : pDb->formatter().unformatLinear(value);
      if (std::isfinite(v))
        (angle ? o.Rotation : o.Scaling) = v;
    }
    catch (const OdError&)
    {
    }
  }
  else
  {
    for (const BoolRow& row : kBoolRows)
      if (name == kPrefix + row.key)
      {
        // The comparison ignores case, so both "true" and "True" switch the option on; any other
        // text switches it off.
        o.*row.member = value.toQString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        return true;
      }
    return false;
  }
  return true;
}

void _pdfinsert_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* pCtx = kvnDrawingCommandContext(pCmdCtx);
  OdDbDatabasePtr pDb = pCtx->database();
  OdDbDatabase* db = pDb.get();
  OdEdUserIO* io = pCtx->userIO();
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  const QString lastFolder = app ? app->settings().value(kLastFolderKey, QString()).toString() : QString();
  const QString chosen =
    kvnImportFileChooser()(trq("Select PDF File"), lastFolder, trq("Portable Document Format  (*.pdf)"));
  // A cancelled choice ends the command before the stored folder or the options are touched.
  if (chosen.isEmpty())
    return;
  if (app)
    app->settings().setValue(kLastFolderKey, QFileInfo(chosen).absolutePath());
  kvnPdfInsertOptions& o = pdfInsertOptions();
  o.PathFile = od(chosen);
  IkvnConsole* console = getConsole();
  // Declared before the panel, which receives it as a bare pointer. Locals are destroyed in
  // reverse order, so the panel goes first and the source outlives it.
  ConfigurablePropBasePtr source = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  source->setPageSize(100);
  source->setCallbacks([db](OdPropContext& root) { return pdfInsertValues(root, db); },
                       [db](const OdString& name, const OdString& value, OdPropSource::Action_t&) {
                         return setPdfInsertValue(name, value, db);
                       },
                       [](const OdString&, OdStringArray&, OdStringArray&) { return false; });
  static kvnOdDbSplineStaticEx::ToolBarInsertMode mode = kvnOdDbSplineStaticEx::InsertNone;
  std::unique_ptr<ConsoleTrackerScope> panel;
  std::unique_ptr<kvnToolBarCommandManager> toolbar;
  if (console)
  {
    panel.reset(new ConsoleTrackerScope(source.get(), db));
    toolbar.reset(new kvnToolBarCommandManager(pCmdCtx, nullptr, mode, false));
    console->refreshToolPanels();
  }
  // The password serves this run only.
  struct ForgetPassword
  {
    // Runs on each way out from here on, including a cancelled point, a failed copy and an
    // exception. Besides clearing the option it takes the secret out of the hand-over store, so
    // that one left there does not reach a later run.
    ~ForgetPassword()
    {
      pdfInsertOptions().Password = OdString();
      OdString left;
      odedTakeSecret(kSecretKey, left);
    }
  } forget;
  OdGePoint3d centre;
  try
  {
    // The options can be edited in the panel while this prompt waits. The code below therefore
    // takes the path from the options and not from the file chosen at the start.
    centre = io->getPoint(tr("Pick center point:"), 0, nullptr, OdString(), nullptr);
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  QString copy, error;
  // Comes after the point prompt, so cancelling there leaves no copy in the project.
  if (!kvnCopyIntoProject(o.PathFile.toQString(), 2, db, copy, error))
  {
    io->putError(od(error));
    return;
  }
  // The command text is built from this option, so "pdfin" is pointed at the project's copy and
  // not at the user's original.
  o.PathFile = od(copy);
  if (!console)
  {
    io->putError(tr("The console is not there to run the PDF import."));
    return;
  }
  // Has to come before the macro: its text holds only "*" for the password, and the real one is
  // fetched from this store.
  if (!o.Password.isEmpty())
    odedHandOverSecret(kSecretKey, o.Password);
  console->runMacro(pdfInsertCommandText(db, centre), true, nullptr, false);
  console->executeCommand(QStringLiteral("audit yes"), false, nullptr);
  console->executeCommand(QStringLiteral("view top"), false, nullptr);
}
