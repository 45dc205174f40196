#include "kvnBorderCommands.h"

#include "OdDbSpline.h"

void kvnCreateContourLineCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnCreateConstrainCurveCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

int kvnCreateBorderCommand::getNumBasicEditablePoints(const OdDbSpline* spline)
{
  return spline ? (spline->numControlPoints() + 2) / 3 : 0;
}

bool kvnCreateBorderCommand::pointsEqual(const OdGePoint3d& a, const OdGePoint3d& b, double tolerance)
{
  const double d[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
  for (double v : d)
    if (!(v >= -tolerance && v <= tolerance))
      return false;
  return true;
}

void kvnCreateBorderCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnImportBorderCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnRefineBorderLineCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnTriangleInfoCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnExtractSectionCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnBuildTerrainCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}
