#ifndef KVN_PROJECT_COMMANDS_H
#define KVN_PROJECT_COMMANDS_H

// The project commands of the group "xProjectManagement". Each asks what it
// needs and hands on to the project service.
#include "OdEdCommand.h"

#define KVN_PROJECT_COMMAND(Name)                                                                  \
  class _##Name##_cmd : public OdEdCommand                                                          \
  {                                                                                                \
  public:                                                                                          \
    OdString groupName() const override { return OD_T("xProjectManagement"); }                     \
    OdString globalName() const override { return OD_T(#Name); }                                   \
    void execute(OdEdCommandContext* pCmdCtx) override;                                            \
  }

// Copies a chosen file into the working folder.
KVN_PROJECT_COMMAND(savetoproject);
// Removes a file of the working folder and its import record.
KVN_PROJECT_COMMAND(removefromproject);
// Gives the current drawing a new identity.
KVN_PROJECT_COMMAND(reset_db_guid);
// Deletes the resource folders no drawing of the project owns.
KVN_PROJECT_COMMAND(purgeproject);

#undef KVN_PROJECT_COMMAND

#endif
