#include "OdqAppModule.h"

#include "IkvnAppProps.h"
#include "OdEdCommandStack.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"

namespace {
OdRxModule* g_appModule = nullptr;
}

OdInt32 OdqAppCommand::flags() const
{
  const OdInt32 base = OdEdCommand::flags();
  return addsNoUndoMarker() ? (base | OdEdCommand::kNoUndoMarker) : base;
}

OdqAppModule::OdqAppModule()
  : m_order{&m_cmd_Menu,
            &m_cmd_CuiLoad,
            &m_cmd_CuiUnload,
            &m_cmd_SetLargeToolbars,
            &m_cmd_SetUIDifficulty,
            &m_cmd_Print,
            &m_cmd_Plot,
            &m_cmd_PageSetup,
            &m_cmd_PlotPreview,
            &m_cmd_Layer,
            &m_cmd_ResetVars,
            &m_cmd_About,
            &m_cmd_Help,
            &m_cmd_Showhtml,
            &m_cmd_ShowhtmlExternal,
            &m_cmd_ContentDialog,
            &m_cmd_Units,
            &m_cmd_RunProcess,
            &m_cmd_LineTypesEdit,
            &m_cmd_LineTypesImport,
            &m_cmd_PatternsImport,
            &m_cmd_WebEngineWorkaround,
            &m_cmd_Reloadxrefs,
            &m_cmd_PurgeTemp,
            &m_cmd_RegenCatalog,
            &m_cmd_InvalidateRepresentationDependantObjects,
            &m_cmd_SetAutoHelplines,
            &m_cmd_TextStyle,
            &m_cmd_DocEdit,
            &m_cmd_DocEditModal}
{
  for (OdEdCommand* command : m_order)
    static_cast<OdqAppCommand*>(command)->setModule(this);
}

void OdqAppModule::initApp()
{
  if (OdRxDynamicLinker* linker = odrxDynamicLinker()) {
    try {
      linker->loadModule(OD_T("DbCryptModule"), true);
    } catch (const OdError&) {
      // Silent: a module that is not there stops nothing.
    }
  }
  OdEdCommandStackPtr stack = odedRegCmds();
  for (OdEdCommand* command : m_order)
    stack->addCommand(command);
}

void OdqAppModule::uninitApp()
{
  OdEdCommandStackPtr stack = odedRegCmds();
  for (OdEdCommand* command : m_order)
    stack->removeCmd(command->groupName(), command->globalName());
}

// "cuiload" is "menu" with its own context.
void OdqCmd_CuiLoad::execute(OdEdCommandContext* pCtx)
{
  OdqAppModule* module = dynamic_cast<OdqAppModule*>(getAppModule());
  if (module)
    module->m_cmd_Menu.execute(pCtx);
}

OdRxModule* getAppModule()
{
  return g_appModule;
}

bool createAppModule()
{
  if (g_appModule)
    return false;
  OdRxModule* module = new OdRxStaticModule<OdqAppModule>(OD_T("OdqAppModule"));
  try {
    module->initApp();
  } catch (...) {
    module->deleteModuleObject();
    throw;
  }
  g_appModule = module;
  return true;
}

void releaseAppModule()
{
  if (!g_appModule)
    return;
  OdRxModule* module = g_appModule;
  g_appModule = nullptr;
  module->uninitApp();
  module->deleteModuleObject();
}
