#ifndef KVN_IMPORTER_COMMANDS_H
#define KVN_IMPORTER_COMMANDS_H

// The commands of the group "xImport". None is a property source of its
// own, so the console shows no options panel before they run.
#include "OdEdCommand.h"

#define KVN_IMPORT_COMMAND_GROUP "xImport"
#define KVN_IMPORT_COMMAND_GROUP_W L"xImport"

class kvnMultiImportCommand : public OdEdCommand
{
public:
  OdString groupName() const override { return OdString(KVN_IMPORT_COMMAND_GROUP_W); }
  OdString globalName() const override { return OD_T("import"); }
  void execute(OdEdCommandContext* pCmdCtx) override;
};

class kvnMultiExportCommand : public OdEdCommand
{
public:
  OdString groupName() const override { return OdString(KVN_IMPORT_COMMAND_GROUP_W); }
  OdString globalName() const override { return OD_T("export"); }
  void execute(OdEdCommandContext* pCmdCtx) override;
};

class kvnMultiCheckUpdatedImportedFilesCommand : public OdEdCommand
{
public:
  OdString groupName() const override { return OdString(KVN_IMPORT_COMMAND_GROUP_W); }
  OdString globalName() const override { return OD_T("checkUpdatedImportedFiles"); }
  void execute(OdEdCommandContext* pCmdCtx) override;
};

class kvnMultiReimportFileCommand : public OdEdCommand
{
public:
  OdString groupName() const override { return OdString(KVN_IMPORT_COMMAND_GROUP_W); }
  OdString globalName() const override { return OD_T("reimportFile"); }
  void execute(OdEdCommandContext* pCmdCtx) override;
};

#endif
