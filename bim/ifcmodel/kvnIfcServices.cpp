/*
 * Starts and stops the run times that IFC work needs, and words the reasons for a failed
 * composition. The first ServicesManager has the current RunTime start everything and the last one
 * has it stop everything, with a shared counter between them. Each level notes whether it did the
 * starting and stops only that, in reverse order.
 */
#include "kvnIfcServices.h"

#include "OdGiContextForDbDatabase.h"
#include "OdGs.h"
#include "OdGsDevice.h"
#include "OdRxDynamicLinker.h"

#include <QStringList>

#include <memory>

namespace kvn
{
namespace ifc
{
namespace
{
// Starts only what is not running yet and stops only what it started: inside
// the program the run time and the graphics system belong to the program.
class PlatformRunTime : public ServicesManager::RunTime
{
public:
  void initialize(OdRxSystemServices* services) override
  {
    // Must be read before odrxInitialize, because afterwards the answer would be true in either
    // case.
    m_startedRx = !odrxIsInitialized();
    if (m_startedRx)
      odrxInitialize(services);
    m_run.reset(new kvnIfcRunTime(true));
  }
  void uninitialize() override
  {
    // The IFC run time and the graphics system rest on the Rx system, so they have to go before it
    // is shut down.
    m_run.reset();
    if (m_startedRx)
      odrxUninitialize();
    m_startedRx = false;
  }

private:
  bool m_startedRx = false;
  std::unique_ptr<kvnIfcRunTime> m_run;
};

PlatformRunTime g_platformRunTime;
ServicesManager::RunTime* g_runTime = &g_platformRunTime;
} // namespace

OdRxObjectPtr IfcHostServices::gsBitmapDevice()
{
  try
  {
    OdRxDynamicLinker* pLinker = odrxDynamicLinker();
    if (!pLinker)
      return OdRxObjectPtr();
    OdGsModulePtr pModule = OdGsModule::cast(pLinker->loadModule(OD_T("WinBitmap.txv"), true));
    if (pModule.isNull())
      return OdRxObjectPtr();
    return OdRxObjectPtr(pModule->createBitmapDevice().get());
  }
  catch (const OdError&)
  {
    return OdRxObjectPtr();
  }
}

const OdString IfcServices::product() { return OD_T("KVN SDK"); }
const OdString IfcServices::companyName() { return OD_T("Brovane International"); }

unsigned int ServicesManager::s_counter = 0;

ServicesManager::ServicesManager()
{
  if (s_counter == 0)
    g_runTime->initialize(this);
  // Counted only after the start has succeeded: if initialize throws, the counter stays 0 and the
  // next manager tries again.
  ++s_counter;
}

ServicesManager::~ServicesManager()
{
  if (s_counter == 1)
    g_runTime->uninitialize();
  --s_counter;
}

void ServicesManager::setRunTime(RunTime* runTime) { g_runTime = runTime ? runTime : &g_platformRunTime; }
} // namespace ifc
} // namespace kvn

kvnIfcRunTime::kvnIfcRunTime(bool graphics)
{
  // A registered class descriptor is the sign that the graphics system is already running.
  m_startedGs = graphics && !OdGiContextForDbDatabase::desc();
  if (m_startedGs)
    odgsInitialize();
  odIfcInitialize(false, true, 0);
}

kvnIfcRunTime::~kvnIfcRunTime()
{
  odIfcUninitialize();
  if (m_startedGs)
    odgsUninitialize();
}

const OdString kvnIfcServices::product() { return OD_T("ODA IFC SDK"); }
const OdString kvnIfcServices::companyName() { return OD_T("Open Design Alliance"); }

QString kvn::ifc::composeFailure(OdIfcFile* file, OdResult composed)
{
  if (composed == eNullPtr)
    return QStringLiteral("it holds no model");
  if (composed != eCopyFailed)
    return QString();
  QString why = QStringLiteral("no product of it has a shape that can be built");
  QStringList skipped;
  if (file)
    for (const auto& skip : file->composeSkips())
      if (skipped.size() < 3)
        skipped << QStringLiteral("%1: %2").arg(QString::fromStdString(skip.first)).arg(skip.second);
  if (!skipped.isEmpty())
    why += QStringLiteral(" (left out: %1)").arg(skipped.join(QStringLiteral(", ")));
  return why;
}
