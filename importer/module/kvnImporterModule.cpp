#include "kvnImporterModule.h"

#include "MultiImporter.h"
#include "kvnImporterReaders.h"

#include "kvnServices.h"
#include "kvnImporterInterfaces.h"
#include "kvnModulePrerequisites.h"

#include "OdEdCommandStack.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"

#include <memory>

namespace
{
const char* const kServiceIds[] = {KVN_ISKPIMPORTER_IID, KVN_ZURUZEZUVED_IID,  KVN_IASSIMPIMPORTER_IID,
                                   KVN_IMULTIIMPORTER_IID, KVN_IPTFIMPORTER_IID, KVN_IREVITIMPORTER_IID};
enum Slot { Skp, Legacy, Assimp, Multi, Ptf, Revit };

// The module-wide references: each keeps its service from initApp until
// uninitApp, since the registry holds only guarded pointers.
std::shared_ptr<QObject> g_services[kvnImporter::serviceCount];

QObject* make(int slot)
{
  const kvnImporterReaderMakers& makers = kvnImporterReaders();
  const kvnImporterReaderMakers::Maker* maker = nullptr;
  switch (slot)
  {
  case Skp: maker = &makers.skp; break;
  case Legacy: maker = &makers.legacy; break;
  case Assimp: maker = &makers.assimp; break;
  case Multi: return new MultiImporter;
  case Ptf: maker = &makers.ptf; break;
  default: maker = &makers.revit; break;
  }
  return *maker ? (*maker)() : nullptr;
}

QString id(const char* text) { return QString::fromLatin1(text); }
} // namespace

const char* const* kvnImporter::serviceIds() { return kServiceIds; }

void kvnImporter::initApp()
{
  m_drawingLibrary = kvnHoldDrawingLibrary();

  IkvnServices* app = IkvnServices::instance();
  for (int slot = 0; slot < serviceCount; ++slot)
  {
    QObject* object = make(slot);
    g_services[slot].reset(object);
    if (!object || !app)
      continue;
    app->registerService(id(kServiceIds[slot]), object);
    if (slot == Legacy)
      app->registerService(id(KVN_QLNIMPORTER_IID), object);  // the readers' own id for it
  }

  OdEdCommandStackPtr stack = odedRegCmds();
  m_commandStack = stack;
  stack->addCommand(&m_import);
  stack->addCommand(&m_export);
  stack->addCommand(&m_checkUpdated);
  stack->addCommand(&m_reimport);
}

void kvnImporter::uninitApp()
{
  // From the stack kept at initApp: the module may go down with the run
  // time, when the registry no longer answers.
  OdEdCommandStackPtr stack = m_commandStack;
  m_commandStack.release();
  const OdEdCommand* const commands[] = {&m_import, &m_export, &m_checkUpdated, &m_reimport};
  if (!stack.isNull())
    for (const OdEdCommand* command : commands)
      stack->removeCmd(command->groupName(), command->globalName());

  if (IkvnServices* app = IkvnServices::instance())
    for (int slot : {Revit, Ptf, Multi, Legacy, Skp, Assimp})
      if (QObject* object = g_services[slot].get())
      {
        if (slot == Legacy)
          app->unregisterService(id(KVN_QLNIMPORTER_IID), object);
        app->unregisterService(id(kServiceIds[slot]), object);
      }
  // The readers end with the module, while the drawing library they may
  // still hold drawings of is loaded.
  for (std::shared_ptr<QObject>& service : g_services)
    service.reset();

  if (m_drawingLibrary)
    m_drawingLibrary->release();
  m_drawingLibrary = nullptr;
}

ODRX_DEFINE_DYNAMIC_MODULE(kvnImporter);
