#include "kvnTerrainCommandSupport.h"

#include "IkvnApplication.h"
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
  action = 12;
  return true;
}

namespace {

bool readDrawingNumber(OdDbDatabase* pDb, const OdString& text, bool angle, double& value)
{
  if (!pDb)
    return false;
  try
  {
    const double v = angle ? pDb->formatter().unformatAngle(text) : pDb->formatter().unformatLinear(text);
    if (!std::isfinite(v))
      return false;
    value = v;
    return true;
  }
  catch (const OdError&)
  {
    return false;
  }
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
