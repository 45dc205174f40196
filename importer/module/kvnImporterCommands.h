#ifndef KVN_IMPORTER_COMMANDS_H
#define KVN_IMPORTER_COMMANDS_H

// The commands of the group "xImport". None is a property source of its
// own, so the console shows no options panel before they run.
#include "OdEdCommand.h"

#define KVN_IMPORT_COMMAND_GROUP "xImport"
#define KVN_IMPORT_COMMAND_GROUP_W L"xImport"

#define KVN_IMPORT_COMMAND(Class, Name)                                                 \
  class Class : public OdEdCommand                                                      \
  {                                                                                     \
  public:                                                                               \
    OdString groupName() const override { return OdString(KVN_IMPORT_COMMAND_GROUP_W); } \
    OdString globalName() const override { return OD_T(Name); }                         \
    void execute(OdEdCommandContext* pCmdCtx) override;                                 \
  };

KVN_IMPORT_COMMAND(kvnMultiImportCommand, "import")
KVN_IMPORT_COMMAND(kvnMultiExportCommand, "export")
KVN_IMPORT_COMMAND(kvnMultiCheckUpdatedImportedFilesCommand, "checkUpdatedImportedFiles")
KVN_IMPORT_COMMAND(kvnMultiReimportFileCommand, "reimportFile")

#endif
