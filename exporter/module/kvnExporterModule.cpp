/*
 * Starts and stops the exporter module. initApp takes hold of the drawing library, makes sure the
 * graphics base classes are there, registers the export device class, and then sets up Datasmith,
 * the commands and the exporter service. uninitApp withdraws the service and commands first and
 * lets go of the libraries last, because the registered objects depend on them.
 */
#include "kvnExporterModule.h"

#include "kvnExportGeometryDevice.h"
#include "kvnExportInterface.h"

#include "DatasmithExporterManager.h"
#include "kvnServices.h"
#include "kvnModulePrerequisites.h"

#include "OdError.h"
#include "OdRxDynamicLinker.h"

namespace {
QString serviceId() { return QString::fromLatin1(kvnIExporter::serviceId()); }
}

kvnExporter::kvnExporter() = default;
kvnExporter::~kvnExporter() = default;

void kvnExporter::initApp()
{
  OdRxModule* library = kvnHoldDrawingLibrary();
  // The device's base classes come with the graphics system's module.
  OdRxModulePtr graphics;
  // A null class descriptor means the graphics module is not loaded yet. Otherwise the pointer
  // stays null and there is nothing to release later.
  if (!OdGsBaseVectorizeDevice::desc())
    graphics = odrxDynamicLinker()->loadModule(OD_T("WinBitmap.txv"), true);
  try
  {
    registerExportDeviceClass();
  }
  catch (...)
  {
    library->release();  // a failed start keeps nothing
    throw;
  }
  // Kept only after the registration succeeded, so uninitApp cannot release a reference that the
  // catch block already gave back.
  m_drawingLibrary = library;
  m_graphicsModule = graphics;

  FDatasmithExporterManager::Initialize();

  OdEdCommandStackPtr stack = odedRegCmds();
  m_commandStack = stack;
  // The commands are members of the module, so they have to leave the stack before the module is
  // destroyed.
  OdEdCommand* const commands[] = {&m_exportDatasmith,    &m_exportIfcToPdf3d, &m_exportTestTable,
                                   &m_exportLayoutsToPdf, &m_exportPdf,        &m_exportPdf3d};
  for (OdEdCommand* command : commands)
    stack->addCommand(command);

  m_service.reset(new kvnExportInterface);
  if (IkvnServices* app = IkvnServices::instance())
    app->registerService(serviceId(), m_service.get());
  else
    qWarning("kvnExporter: no application interface, the exporter service is not registered");
}

void kvnExporter::uninitApp()
{
  if (m_service)
  {
    // The registry was given a plain pointer, so the service is withdrawn before reset destroys
    // it.
    if (IkvnServices* app = IkvnServices::instance())
      app->unregisterService(serviceId(), m_service.get());
    m_service.reset();
  }

  // From the stack kept at initApp: the module may go down with the run
  // time, when the registry no longer answers.
  OdEdCommandStackPtr stack = m_commandStack;
  m_commandStack.release();
  const OdEdCommand* const commands[] = {&m_exportPdf,        &m_exportPdf3d,      &m_exportLayoutsToPdf,
                                         &m_exportIfcToPdf3d, &m_exportDatasmith, &m_exportTestTable};
  if (!stack.isNull())
    for (const OdEdCommand* command : commands)
      stack->removeCmd(command->groupName(), command->globalName());

  FDatasmithExporterManager::Shutdown();
  unregisterExportDeviceClass();

  // Released after the device class is unregistered, as its base classes live in this module.
  m_graphicsModule.release();
  if (m_drawingLibrary)
    m_drawingLibrary->release();
  m_drawingLibrary = nullptr;
}

ODRX_DEFINE_DYNAMIC_MODULE(kvnExporter);
