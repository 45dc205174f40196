/*
 * Stateless helpers for commands, where settings and drawing units come from the application
 * instance when one exists and otherwise from a local fallback.
 */
#include "kvnTerrainCommandSupport.h"

#include "IkvnApplication.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"

#include <QObject>
#include <QSettings>

void kvnRenewMaterialCollector(std::shared_ptr<kvnMaterialUICollector>& collector, OdDbDatabase*& collectorDb,
                               OdDbDatabase* runningDb)
{
  // A change of drawing replaces the collector, so the manager, owner id and expanded slot of the
  // old drawing are not carried over.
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
  if (IkvnApplication* app = IkvnApplication::instance())
    return app->settings();
  // Resetting destroys the QSettings made by an earlier call with the same pointer, so a reference
  // from that call must not be kept.
  local.reset(new QSettings);
  return *local;
}

OdDb::UnitsValue kvnDrawingUnitOf(OdDbDatabase* pDb)
{
  if (IkvnApplication* app = IkvnApplication::instance())
    return app->drawingUnits(pDb);
  // Without an application, a null drawing counts as metres.
  return pDb ? pDb->getINSUNITS() : OdDb::kUnitsMeters;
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
  // Written only on success; after a false return the caller's action still has its old value.
  action = 12;
  return true;
}
