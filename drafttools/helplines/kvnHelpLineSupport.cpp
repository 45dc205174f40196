#include "kvnHelpLineSupport.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbEntity.h"
#include "OdGsView.h"

#include <QString>

namespace kvn {
namespace helplines {

OdString lineweightText(int weight)
{
  IkvnConsole* console = getConsole();
  if (!console || !console->currentDatabase())
    return OdString();
  switch (weight)
  {
  case OdDb::kLnWtByLayer:
    return OD_T("ByLayer");
  case OdDb::kLnWtByBlock:
    return OD_T("ByBlock");
  case OdDb::kLnWtByLwDefault:
    return OD_T("Default");
  default:
    break;
  }
  // QString::number writes "." whatever the locale.
  return OdString::fromQString(QString::number(weight / 100.0, 'f', 2) + QStringLiteral(" mm"));
}

OdString lineweightText(OdDb::LineWeight weight) { return lineweightText(int(weight)); }

void appendToCurrentSpace(OdDbDatabasePtr db, OdDbObjectPtr entity)
{
  OdDbEntityPtr pEntity = OdDbEntity::cast(entity);
  if (db.isNull() || pEntity.isNull() || (pEntity->database() && !pEntity->ownerId().isNull()))
    return;
  OdDbObjectId target = db->currentSpaceId();
  if (target == db->getPaperSpaceId() && db->getCVPORT() > 1)
    target = db->getModelSpaceId();
  OdDbBlockTableRecordPtr space = target.safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(pEntity);
}

namespace {

IkvnView* viewOf(OdDbDatabase* db)
{
  IkvnViewSystem* views = getViewSystem();
  return views && db ? views->viewOfDatabase(db, 0, 0, false) : nullptr;
}

} // namespace

OdGeVector3d currentViewNormal(OdDbDatabasePtr db)
{
  OdGePlane plane;
  if (IkvnView* view = viewOf(db.get()))
    if (view->viewPlane(plane))
      return plane.normal();
  return OdGeVector3d::kZAxis;
}

double helpPointViewPlane(OdDbDatabasePtr db, const OdGePoint3d& point, OdGePlane& plane)
{
  IkvnView* view = viewOf(db.get());
  OdGePlane viewPlane;
  if (!view || !view->viewPlane(viewPlane))
    return 0.0;
  OdGePoint3d origin;
  OdGeVector3d u, v;
  viewPlane.getCoordSystem(origin, u, v);
  plane.set(point, u, v);
  double size = db->getPDSIZE();
  if (size > 0.0)
    return 2.0 * size;
  if (size == 0.0)
    size = -5.0;
  const OdGsView* gsView = view->graphicsView();
  const double height = gsView ? gsView->fieldHeight() : view->fieldHeight();
  return -size * height / 100.0;
}

} // namespace helplines
} // namespace kvn
