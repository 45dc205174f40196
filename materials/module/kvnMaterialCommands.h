#ifndef KVN_MATERIAL_COMMANDS_H
#define KVN_MATERIAL_COMMANDS_H

// The commands of the group "xMaterials". Each hands its context (and the
// apply mode) to its body.
#include "OdEdCommand.h"

#define KVN_MATERIAL_COMMAND(Name, Flags)                                                          \
  class _##Name##_cmd : public OdEdCommand                                                          \
  {                                                                                                \
  public:                                                                                          \
    OdString groupName() const override { return OD_T("xMaterials"); }                             \
    OdString globalName() const override { return OD_T(#Name); }                                   \
    void execute(OdEdCommandContext* pCmdCtx) override;                                            \
    Flags                                                                                          \
  }

// Without undo marks cleared: these commands change the drawing.
#define KVN_MATERIAL_UNDO_FLAGS                                                                    \
  OdInt32 flags() const override { return OdEdCommand::flags() & ~OdInt32(0x01000000); }

KVN_MATERIAL_COMMAND(materials, );
KVN_MATERIAL_COMMAND(applymaterial, KVN_MATERIAL_UNDO_FLAGS);
KVN_MATERIAL_COMMAND(replacematerial, KVN_MATERIAL_UNDO_FLAGS);
KVN_MATERIAL_COMMAND(applymaterialtowhole, KVN_MATERIAL_UNDO_FLAGS);
KVN_MATERIAL_COMMAND(pickmaterial, );
KVN_MATERIAL_COMMAND(injectmaterial, KVN_MATERIAL_UNDO_FLAGS);
KVN_MATERIAL_COMMAND(dependencies, );

#undef KVN_MATERIAL_COMMAND
#undef KVN_MATERIAL_UNDO_FLAGS

// The bodies (materials/commands). materialsCommand shows or hides the
// "Materials Library" dock; dependenciesCommand lists the drawing's external files.
void materialsCommand(OdEdCommandContext* pCmdCtx);
void applyMaterialCommand(OdEdCommandContext* pCmdCtx, int mode);
void pickMaterialCommand(OdEdCommandContext* pCmdCtx);
void injectMaterialCommand(OdEdCommandContext* pCmdCtx);
void dependenciesCommand(OdEdCommandContext* pCmdCtx);

#endif
