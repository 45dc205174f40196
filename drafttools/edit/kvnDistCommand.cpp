// "dist": two points, then their distances on the console and in a dialog.
#include "kvnDistCommand.h"

#include "kvnDraftToolsCommands.h"
#include "kvnEditCommandFrame.h"
#include "kvnTransformKeys.h"

#include "IkvnMainWindow.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QObject>

namespace kvn {
namespace drafttools {
namespace dist {

namespace {

OdString number(OdDbDatabase* pDb, double value)
{
  return pDb ? pDb->formatter().formatLinear(value) : OdString::fromQString(QString::number(value));
}

OdPropContext addGrid(OdPropContext& root, Key key)
{
  OdPropContext grid = root.addProperty(dist::key(key).optionKey(), OdString(), OD_T("grid"));
  grid.attr(OD_T("VisibleName"), dist::key(key).keyName());
  return grid;
}

void addCell(OdPropContext& row, TableKey cell, int index, const OdString& text)
{
  row.addProperty(tableKey(cell).rowKey(index), text, OD_T("label"))
    .attr(OD_T("VisibleName"), tableKey(cell).label)
    .setEnabled(false);
}

// The grid's row of the index, current, with its coordinate system's name.
OdPropContext addRow(OdPropContext& grid, TableKey rowKey, TableKey csNameCell, int index, const OdString& csName)
{
  OdPropContext row = grid.addProperty(tableKey(rowKey).rowKey(index), OdString(), OD_T("row"));
  row.attr(OD_T("IsCurrent"), OD_T("true"));
  addCell(row, csNameCell, index, csName);
  return row;
}

} // namespace

DistShowDialog::DistShowDialog(const DistResults& results, OdDbDatabase* pDb) : m_results(results), m_pDb(pDb) {}

bool DistShowDialog::getPropertyValues(OdPropContext& root) const
{
  const OdString csNames[2] = {OD_T("3d"), OD_T("UCS")};
  {
    OdPropContext grid = addGrid(root, kLengthTable);
    const double lengths[2] = {m_results.length3d, m_results.lengthUcs};
    for (int i = 0; i < 2; ++i)
    {
      OdPropContext row = addRow(grid, kLengthTableRow, kLengthTableRowColCsName, i, csNames[i]);
      addCell(row, kLengthTableRowColDist, i, number(m_pDb, lengths[i]));
    }
  }
  {
    OdPropContext grid = addGrid(root, kDeltaTable);
    const OdGeVector3d deltas[2] = {m_results.delta3d, m_results.deltaUcs};
    for (int i = 0; i < 2; ++i)
    {
      OdPropContext row = addRow(grid, kDeltaTableRow, kDeltaTableRowColCsName, i, csNames[i]);
      addCell(row, kDeltaTableRowColX, i, number(m_pDb, deltas[i].x));
      addCell(row, kDeltaTableRowColY, i, number(m_pDb, deltas[i].y));
      addCell(row, kDeltaTableRowColZ, i, number(m_pDb, deltas[i].z));
    }
  }
  root.addButton(key(kCopyToClipboardButton).optionKey(), key(kCopyToClipboardButton).label.odText());
  return true;
}

bool DistShowDialog::setPropertyValue(const OdString& path, const OdString&, OdPropSource::Action_t&)
{
  if (!key(kCopyToClipboardButton).matches(utils::prop::parsePropertyKey(rootKey(), path)))
    return false;
  const DistResults results = m_results;
  OdDbDatabasePtr pDb = m_pDb;
  QMetaObject::invokeMethod(
    qApp, [results, pDb]() { copyDistResultsToClipboard(results, pDb.get()); }, Qt::QueuedConnection);
  return true;
}

} // namespace dist
} // namespace drafttools
} // namespace kvn

using namespace kvn::drafttools;

void _dist_func(OdEdCommandContext* pCmdCtx)
{
  runEditCommand(pCmdCtx, [&](const EditScope& scope) {
    const OdGePoint3d first = scope.io->getPoint(OdString::fromQString(QObject::tr("First point")), 0);
    const OdGePoint3d second = scope.io->getPoint(OdString::fromQString(QObject::tr("Second point")), 132);
    const DistResults results = computeDistResults(first, second, scope.db.get());
    // The console line is the whole result where no dialog is seen.
    scope.io->putString(distanceText(results, scope.db.get()));
    dist::DistShowDialog dialog(results, scope.db.get());
    IkvnMainWindow* application = kvnFindService<IkvnMainWindow>();
    if (!application)
      throw OdError(eNullPtr);
    dialog.show(OdString::fromQString(QObject::tr("Dist Results")), int(QDialogButtonBox::Close),
                std::weak_ptr<OdPropDialogButtonHandler>(), application->mainWindow());
  });
}
