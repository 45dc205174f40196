// "importmoasure": a spline through the measured points of a CSV file.
#include "kvnCSVPointsImport.h"
#include "kvnCommandUtilities.h"
#include "kvnInsertCommandSet.h"
#include "kvnImportCommands.h"

#include "OdEdCommandContext.h"

#include <QCoreApplication>

namespace
{
OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("importmoasure", text)); }
OdString od(const QString& text) { return OdString::fromQString(text); }
// Refused rows named one by one up to this count; the rest only counted.
constexpr int kListedRefusals = 10;
} // namespace

// Goes on in strict steps, and each early return leaves the drawing unchanged, since nothing is
// added before addToDataBase() near the end.
void _importmoasure_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* pCtx = kvnDrawingCommandContext(pCmdCtx);
  OdDbDatabasePtr pDb = pCtx->database();
  OdEdUserIO* io = pCtx->userIO();
  const QString path = kvnImportFileChooser()(QCoreApplication::translate("importmoasure", "Import CSV"), QString(),
                                              QCoreApplication::translate("importmoasure", "CSV File (*.csv)"));
  if (path.isEmpty())
    return;
  kvnCSVPointsImport csv(path, ',');
  const bool read = csv.WICFileImport(pDb);
  if (io)
  {
    // The refused rows are reported before the result of the read is looked at, so the user also
    // sees them when the whole import fails.
    const QStringList& skipped = csv.skippedLines();
    for (int i = 0; i < skipped.size() && i < kListedRefusals; ++i)
      io->putString(od(skipped.at(i)));
    // The total includes the rows already listed: with 14 refused rows, ten are printed and then
    // "14 row(s) skipped." follows.
    if (!skipped.isEmpty())
      io->putString(od(QCoreApplication::translate("importmoasure", "%n row(s) skipped.", nullptr, skipped.size())));
  }
  if (!read)
  {
    if (io)
      io->putError(od(csv.lastError()));
    return;
  }
  // A null spline is the sign of too few points, so it has to be tested before the defaults are
  // set on it.
  OdSmartPtr<kvnDbXSpline> spline = csv.createXSplineFromPoints(0.0, false);
  if (spline.isNull())
  {
    if (io)
      io->putError(tr("Fewer than two points were read: no curve was drawn."));
    return;
  }
  spline->setDatabaseDefaults(pDb);
  kvnCommandUtilities::addToDataBase(pDb, spline);
  if (io)
    io->putString(od(QCoreApplication::translate("importmoasure", "A curve through %n point(s).", nullptr, csv.nbRows())));
}
