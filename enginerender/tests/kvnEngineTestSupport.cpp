/*
 * Defines two custom entities for the tests and how the shell draws itself, reports its extents
 * and notes the traits in force.
 */
#include "kvnEngineTestSupport.h"
#include "kvnUnrealRenderSimplifier.h"

#include "OdError.h"
#include "OdGiWorldDraw.h"

ODRX_DEFINE_MEMBERS_EX(kvnEngineTestShell, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent,
                       0, OD_T("KVNENGINETESTSHELL"), OD_T("kvnEngineRenderTests"));

ODRX_DEFINE_MEMBERS_EX(kvnEngineTestPlaceholder, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("KVNENGINETESTPLACEHOLDER"), OD_T("kvnEngineRenderTests"));

bool kvnEngineTestShell::subWorldDraw(OdGiWorldDraw* pWd) const
{
  if (fails)
    throw OdError(eInvalidInput);
  // Noted before any geometry goes out, and left unchanged when the shell is set to fail.
  colourSeen = currentEntity().colour;
  materialSeen = currentEntity().material;
  if (drawsLine)
  {
    const OdGePoint3d line[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(5, 5, 5)};
    pWd->geometry().polyline(2, line);
  }
  drawShell(pWd->geometry());
  return true;
}

OdResult kvnEngineTestShell::subGetGeomExtents(OdGeExtents3d& extents) const
{
  extents = OdGeExtents3d();
  for (const OdGePoint3d& p : vertices)
    extents.addPoint(p);
  // Fresh extents are invalid until a point is added, so a shell without vertices reports
  // eInvalidExtents.
  return extents.isValidExtents() ? eOk : eInvalidExtents;
}
