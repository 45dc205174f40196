/*
 * Small free functions that a command calls around its own work: they renew its material
 * collector, find its settings, copy traits between entities, read typed numbers through the
 * drawing's formatter and start the interactive spline. Nothing is stored here; the collector, the
 * drawing it was made for and the fallback settings live in variables the caller owns and passes
 * by reference. Both number readers share one helper, and the closed spline goes through the
 * general one.
 */
#include "kvnTerrainCommandSupport.h"
#include "kvnDbXSpline.h"

#include "IkvnAppSettings.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"

#include <cmath>

#include <QObject>
#include <QSettings>

void kvnRenewMaterialCollector(std::shared_ptr<kvnMaterialUICollector>& collector, OdDbDatabase*& collectorDb,
                               OdDbDatabase* runningDb)
{
  // Both tests are needed: a collector made for another drawing is replaced, and so is a null one
  // whose drawing still matches. Drawings are compared by address only.
  if (collector && collectorDb == runningDb)
    return;
  collector = std::make_shared<kvnMaterialUICollector>();
  collectorDb = runningDb;
}

void kvnReportCommandNotAvailable(OdEdCommandContext* pCmdCtx, const OdString& commandName)
{
  const QString text = QObject::tr("The command \"%1\" is not available yet.").arg(commandName.toQString());
  OdEdUserIO* io = pCmdCtx ? pCmdCtx->userIO() : nullptr;
  if (io)
    io->putString(OdString::fromQString(text));
  else
    qWarning("%s", qPrintable(text));
}

QSettings& kvnCommandSettings(std::unique_ptr<QSettings>& local)
{
  // With an application service, local is left untouched. Otherwise each call replaces the object
  // in local, which ends the life of a reference returned earlier from the same pointer.
  if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
    return app->settings();
  local.reset(new QSettings);
  return *local;
}

void kvnCopyEntityTraits(OdDbEntity* to, const OdDbEntity* from)
{
  if (!to || !from)
    return;
  to->setColor(from->color());
  to->setLayer(from->layerId());
  to->setLinetype(from->linetypeId());
  to->setLineWeight(from->lineWeight());
}

bool kvnSetCommandMaterialProperty(const std::shared_ptr<kvnMaterialUICollector>& collector, OdDbDatabase* db,
                                   const OdString& path, const OdString& value, int& action)
{
  if (!collector || !collector->hasMaterialManager())
    return false;
  int slot = -1;
  if (!collector->setMaterialTabProperty(db, path, value, slot))
    return false;
  // Written only on success, so after a refusal action still holds the caller's value.
  action = 12;
  return true;
}

namespace {

bool readDrawingNumber(OdDbDatabase* pDb, const OdString& text, bool angle, double& value)
{
  if (!pDb)
    return false;
  return angle ? OdUnitsFormatter::tryUnformatAngle(&pDb->formatter(), text, value)
               : OdUnitsFormatter::tryUnformatLinear(&pDb->formatter(), text, value);
}

} // namespace

bool kvnReadDrawingLength(OdDbDatabase* pDb, const OdString& text, double& value)
{
  return readDrawingNumber(pDb, text, false, value);
}

bool kvnReadDrawingAngle(OdDbDatabase* pDb, const OdString& text, double& value)
{
  return readDrawingNumber(pDb, text, true, value);
}

OdDbEntityPtr kvnCreateXSpline(OdEdCommandContext* pCmdCtx,
                               kvnOdDbSplineStaticEx::ToolBarInsertMode& mode, bool a, bool b,
                               kvnOdDbSplineStaticEx::PointTangentsMode tangents, bool c, bool d,
                               bool e, bool f,
                               kvnOdDbSplineStaticEx::CreateSplineFirstPointAction* firstPointAction,
                               IkvnSplineVertexInterface* vertexInterface)
{
  const OdString key(OD_T("SplineObject"));
  // The context is used without a null test, so the caller must supply one. The smart pointer
  // keeps the object alive after the context's entry is cleared below.
  OdRxObjectPtr stored = pCmdCtx->arbitraryData(key);
  // Taken out before it is checked, so a wrong object does not wait for the next run.
  pCmdCtx->setArbitraryData(key, nullptr);
  kvnDbXSplinePtr spline;
  if (!stored.isNull())
  {
    spline = kvnDbXSpline::cast(stored.get());
    if (spline.isNull())
      throw OdError_NotThatKindOfClass(stored->isA(), kvnDbXSpline::desc());
  }
  // The first two flags go in swapped.
  return kvnOdDbSplineStaticEx::createSplineInteractiveEx(pCmdCtx, mode, b, a, c, tangents, spline, d, e, f,
                                                          firstPointAction, vertexInterface);
}

OdDbEntityPtr kvnCreateClosedXSpline(OdEdCommandContext* pCmdCtx, bool flag)
{
  kvnOdDbSplineStaticEx::ToolBarInsertMode mode = static_cast<kvnOdDbSplineStaticEx::ToolBarInsertMode>(0);
  // With flag false the interactive routine receives true and then false, since kvnCreateXSpline
  // swaps its first two flags. The local mode is dropped on return.
  return kvnCreateXSpline(pCmdCtx, mode, flag, true, static_cast<kvnOdDbSplineStaticEx::PointTangentsMode>(1), false,
                          true, false, false, nullptr, nullptr);
}
