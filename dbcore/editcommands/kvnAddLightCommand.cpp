// "addlight": a new target light, its position and then its target picked
// while the light follows the cursor onto the surface under it or onto the
// view's drawing plane.
#include "kvnCommandTrackers.h"
#include "kvnEditCommandSet.h"
#include "kvnDbCoreDrawing.h"

#include "IkvnViewSystem.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdStaticRxObject.h"

#include <QCoreApplication>

namespace {

OdString trOd(const char* text) { return OdString::fromQString(QCoreApplication::translate("kvnAddLightCommand", text)); }

// The plane of the drawing's UCS, where there is no view to give it.
OdGePlane ucsPlane(OdDbDatabase* db)
{
  return OdGePlane(db->getUCSORG(), kvnDbCoreDrawing::ucsNormal(db));
}

} // namespace

void _addlight_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr ctx = kvnDbCommandContextOf(pCmdCtx);
  OdDbDatabase* db = ctx->database();
  OdDbUserIO* io = ctx->dbUserIO();
  if (!db || !io)
    throw OdEdCancel();
  OdDbLightPtr light = OdDbLight::createObject();
  light->setName(OD_T("New Light"));
  light->setOn(true);
  light->setDatabaseDefaults(db);
  OdGiShadowParameters shadow = light->shadowParameters();
  shadow.extendedLightLength = shadow.extendedLightWidth = shadow.extendedLightRadius = 0.15;
  light->setShadowParameters(shadow);
  light->setHasTarget(true);

  OdGsView* gsView = nullptr;
  OdGePlane plane = ucsPlane(db);
  if (IkvnViewSystem* views = getViewSystem())
    if (IkvnView* view = views->viewOfDatabase(db, 0, 0, false))
    {
      gsView = view->graphicsView();
      if (!view->workingPlane(plane))
        plane = ucsPlane(db);
    }
  OdStaticRxObject<kvnDbLightTracker> tracker(light.get(), db, gsView, plane);
  try
  {
    // A typed or clicked answer places the light as a hover there would.
    tracker.setValue(io->getPoint(trOd("Set Light Position"), 3, nullptr, OdString::kEmpty, &tracker));
    tracker.setTargetMode(true);
    tracker.setValue(io->getPoint(trOd("Set Light Target"), 3, nullptr, OdString::kEmpty, &tracker));
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  OdDbBlockTableRecordPtr space = kvnDbCoreDrawing::activeBlockTableRecord(db).safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(light);
}
