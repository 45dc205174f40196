/*
 * Declares the viewer's command classes from one macro, so they differ only in class name and
 * global name, while each executeCommand body is defined in a source file. uninitApp removes the
 * commands by the group and global names returned here.
 */
#ifndef KVN_ENGINE_RENDER_COMMANDS_H
#define KVN_ENGINE_RENDER_COMMANDS_H

// The five commands of group "UnrealViewer": four drive the viewer; "fountain_create"
// places a water fountain (kvnFountainCommand.cpp).
#include "kvnOdEdCommand.h"

// Name must be a string literal, because OD_T works on the literal's text.
#define KVN_ENGINE_COMMAND(Class, Name)                                                             \
  class Class : public kvnOdEdCommand                                                               \
  {                                                                                                 \
  public:                                                                                           \
    OdString groupName() const override { return OdString(OD_T("UnrealViewer")); }                 \
    OdString globalName() const override { return OdString(OD_T(Name)); }                          \
    void executeCommand(OdEdCommandContext* pCmdCtx) override;                                      \
    bool implementPropertiesSource() override { return false; }                                     \
  };

// A new command also needs a static object and an entry in g_commands in kvnEngineRender.cpp.
KVN_ENGINE_COMMAND(_unrealcommand_cmd, "unrealcommand")
KVN_ENGINE_COMMAND(_unrealoutliner_cmd, "unrealoutliner")
KVN_ENGINE_COMMAND(_unrealpostprocess_cmd, "unrealpostprocess")
KVN_ENGINE_COMMAND(_unrealcameramode_cmd, "unrealcameramode")
KVN_ENGINE_COMMAND(_fountain_create_cmd, "fountain_create")

#undef KVN_ENGINE_COMMAND

#endif
