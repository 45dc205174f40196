#ifndef ODQ_APP_MODULE_H
#define ODQ_APP_MODULE_H

// The main program's own command module "OdqAppModule". The main window's
// construction creates it once the console is loaded; its 30 commands join the
// command stack in initApp in member order and leave it in uninitApp in the
// same order.
#include "OdEdCommand.h"
#include "OdRxModule.h"
#include "OdStaticRxObject.h"

// getAppProps (the application properties service) comes from here.
#include "IkvnAppProps.h"

// The common members of the program's commands: the group, the local name
// that is the global name, the owning module and the flags (the base's with
// the no-undo-mark bit, unless a command keeps the base's).
class OdqAppCommand : public OdEdCommand
{
public:
  OdString groupName() const override { return OD_T("OdqAppModule"); }
  OdString localName() const override { return globalName(); }
  OdRxModule* module() const override { return m_module; }
  OdInt32 flags() const override;

  void setModule(OdRxModule* module) { m_module = module; }

protected:
  // False for the three commands that keep the base's flags.
  virtual bool addsNoUndoMarker() const { return true; }

private:
  OdRxModule* m_module = nullptr;
};

#define ODQ_APP_COMMAND_WITH(Class, Name, Extra)                         \
  class Class : public OdqAppCommand                                     \
  {                                                                      \
  public:                                                                \
    OdString globalName() const override { return OD_T(Name); }          \
    void execute(OdEdCommandContext* pCtx) override;                     \
    Extra                                                                \
  };
#define ODQ_APP_COMMAND(Class, Name) ODQ_APP_COMMAND_WITH(Class, Name, )
#define ODQ_APP_COMMAND_BASE_FLAGS(Class, Name) \
  ODQ_APP_COMMAND_WITH(Class, Name, protected: bool addsNoUndoMarker() const override { return false; })

ODQ_APP_COMMAND(OdqCmd_Menu, "menu")
ODQ_APP_COMMAND(OdqCmd_CuiLoad, "cuiload")
ODQ_APP_COMMAND(OdqCmd_CuiUnload, "cuiunload")
ODQ_APP_COMMAND(OdqCmd_SetLargeToolbars, "setlargetoolbars")
ODQ_APP_COMMAND(OdqCmd_SetUIDifficulty, "setuidifficulty")
ODQ_APP_COMMAND_BASE_FLAGS(OdqCmd_Print, "print")
ODQ_APP_COMMAND_BASE_FLAGS(OdqCmd_Plot, "plot")
ODQ_APP_COMMAND(OdqCmd_PageSetup, "pagesetup")
ODQ_APP_COMMAND(OdqCmd_PlotPreview, "preview")
ODQ_APP_COMMAND_BASE_FLAGS(OdqCmd_Layer, "layer")
ODQ_APP_COMMAND(OdqCmd_ResetVars, "resetvars")
ODQ_APP_COMMAND(OdqCmd_About, "about")
ODQ_APP_COMMAND(OdqCmd_Help, "help")
ODQ_APP_COMMAND(OdqCmd_Showhtml, "showhtml")
ODQ_APP_COMMAND(OdqCmd_ShowhtmlExternal, "showhtmlex")
ODQ_APP_COMMAND(OdqCmd_ContentDialog, "setob")
ODQ_APP_COMMAND(OdqCmd_Units, "units")
ODQ_APP_COMMAND(OdqCmd_RunProcess, "runprocess")
ODQ_APP_COMMAND(OdqCmd_LineTypesEdit, "linetypes")
ODQ_APP_COMMAND(OdqCmd_LineTypesImport, "linetypesload")
ODQ_APP_COMMAND(OdqCmd_PatternsImport, "patternsload")
ODQ_APP_COMMAND(OdqCmd_WebEngineWorkaround, "webengineworkaround")
ODQ_APP_COMMAND(OdqCmd_Reloadxrefs, "reloadxrefs")
ODQ_APP_COMMAND(OdqCmd_PurgeTemp, "purge_temp")
ODQ_APP_COMMAND(OdqCmd_RegenCatalog, "regen_catalog")
ODQ_APP_COMMAND(OdqCmd_InvalidateRepresentationDependantObjects, "invalidate_repdep")
ODQ_APP_COMMAND(OdqCmd_SetAutoHelplines, "setautohelplines")
ODQ_APP_COMMAND(OdqCmd_TextStyle, "text_styles")
ODQ_APP_COMMAND(OdqCmd_DocEdit, "edit_doc")
ODQ_APP_COMMAND(OdqCmd_DocEditModal, "edit_doc_modal")

#undef ODQ_APP_COMMAND
#undef ODQ_APP_COMMAND_BASE_FLAGS

class OdqAppModule : public OdRxModule
{
public:
  OdqAppModule();

  void initApp() override;
  void uninitApp() override;

  // The 30 commands in member order.
  OdEdCommand* const* commands() const { return m_order; }
  static constexpr int kCommandCount = 30;

  OdStaticRxObject<OdqCmd_Menu> m_cmd_Menu;
  OdStaticRxObject<OdqCmd_CuiLoad> m_cmd_CuiLoad;
  OdStaticRxObject<OdqCmd_CuiUnload> m_cmd_CuiUnload;
  OdStaticRxObject<OdqCmd_SetLargeToolbars> m_cmd_SetLargeToolbars;
  OdStaticRxObject<OdqCmd_SetUIDifficulty> m_cmd_SetUIDifficulty;
  OdStaticRxObject<OdqCmd_Print> m_cmd_Print;
  OdStaticRxObject<OdqCmd_Plot> m_cmd_Plot;
  OdStaticRxObject<OdqCmd_PageSetup> m_cmd_PageSetup;
  OdStaticRxObject<OdqCmd_PlotPreview> m_cmd_PlotPreview;
  OdStaticRxObject<OdqCmd_Layer> m_cmd_Layer;
  OdStaticRxObject<OdqCmd_ResetVars> m_cmd_ResetVars;
  OdStaticRxObject<OdqCmd_About> m_cmd_About;
  OdStaticRxObject<OdqCmd_Help> m_cmd_Help;
  OdStaticRxObject<OdqCmd_Showhtml> m_cmd_Showhtml;
  OdStaticRxObject<OdqCmd_ShowhtmlExternal> m_cmd_ShowhtmlExternal;
  OdStaticRxObject<OdqCmd_ContentDialog> m_cmd_ContentDialog;
  OdStaticRxObject<OdqCmd_Units> m_cmd_Units;
  OdStaticRxObject<OdqCmd_RunProcess> m_cmd_RunProcess;
  OdStaticRxObject<OdqCmd_LineTypesEdit> m_cmd_LineTypesEdit;
  OdStaticRxObject<OdqCmd_LineTypesImport> m_cmd_LineTypesImport;
  OdStaticRxObject<OdqCmd_PatternsImport> m_cmd_PatternsImport;
  OdStaticRxObject<OdqCmd_WebEngineWorkaround> m_cmd_WebEngineWorkaround;
  OdStaticRxObject<OdqCmd_Reloadxrefs> m_cmd_Reloadxrefs;
  OdStaticRxObject<OdqCmd_PurgeTemp> m_cmd_PurgeTemp;
  OdStaticRxObject<OdqCmd_RegenCatalog> m_cmd_RegenCatalog;
  OdStaticRxObject<OdqCmd_InvalidateRepresentationDependantObjects> m_cmd_InvalidateRepresentationDependantObjects;
  OdStaticRxObject<OdqCmd_SetAutoHelplines> m_cmd_SetAutoHelplines;
  OdStaticRxObject<OdqCmd_TextStyle> m_cmd_TextStyle;
  OdStaticRxObject<OdqCmd_DocEdit> m_cmd_DocEdit;
  OdStaticRxObject<OdqCmd_DocEditModal> m_cmd_DocEditModal;

private:
  OdEdCommand* m_order[kCommandCount];
};

// The program's command module, or null before the console step created it
// (and when the console was missing).
OdRxModule* getAppModule();

// Creates the module object ("OdqAppModule") and runs its initApp; false when
// one exists already.
bool createAppModule();
// uninitApp, then deletes it; nothing when there is none.
void releaseAppModule();

#endif
