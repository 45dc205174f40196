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

// Asks for a project file, offers to save the current project and restarts
// the program on the chosen one.
KVN_PROJECT_COMMAND(openproject);
// Copies a chosen file into the working folder.
KVN_PROJECT_COMMAND(savetoproject);
// Runs saveprojectas with the current project file as its answer.
KVN_PROJECT_COMMAND(saveproject);
// Asks for a project file and saves the project there.
KVN_PROJECT_COMMAND(saveprojectas);
// Removes a file of the working folder and its import record.
KVN_PROJECT_COMMAND(removefromproject);
// Show or hide the browser dock; the settings and revision docks never exist.
KVN_PROJECT_COMMAND(projectbrowser);
KVN_PROJECT_COMMAND(projectsettings);
KVN_PROJECT_COMMAND(projectrevision);
// Gives the current drawing a new identity.
KVN_PROJECT_COMMAND(reset_db_guid);
// Deletes the resource folders no drawing of the project owns.
KVN_PROJECT_COMMAND(purgeproject);

#undef KVN_PROJECT_COMMAND

#endif
