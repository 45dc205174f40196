/*
 * Declares the export commands through one macro, since the classes differ only in their class
 * name and global name. The command stack finds a command by group and global name, and the module
 * uses the same pair to remove it again, so both must stay constant while a command is registered.
 */
#ifndef KVN_EXPORTER_COMMANDS_H
#define KVN_EXPORTER_COMMANDS_H

// The six commands of the group "Export". None shows a tool panel.
#include "kvnOdEdCommand.h"

// Only executeCommand is left without a body, so each class named below needs its own definition
// of it. Name must be a string literal, because OD_T works on the literal itself.
#define KVN_EXPORTER_COMMAND(Class, Name)                                                           \
  class Class : public kvnOdEdCommand                                                               \
  {                                                                                                 \
  public:                                                                                           \
    ~Class() override = default;                                                                    \
    OdString groupName() const override { return OdString(OD_T("Export")); }                       \
    OdString globalName() const override { return OdString(OD_T(Name)); }                           \
    void executeCommand(OdEdCommandContext* pCmdCtx) override;                                      \
    bool implementPropertiesSource() override { return false; }                                     \
  };

KVN_EXPORTER_COMMAND(kvnExportToDatasmithCommand, "exportdatasmith")
KVN_EXPORTER_COMMAND(kvnExportIfcToPDF3D, "exportifctopdf3d")
KVN_EXPORTER_COMMAND(kvnExportTestTable, "exporttesttable")
KVN_EXPORTER_COMMAND(kvnExportLayoutsToPdf, "exportlayoutstopdf")
KVN_EXPORTER_COMMAND(kvnExportToPDF, "exportpdf")
KVN_EXPORTER_COMMAND(kvnExportToPDF3D, "exportpdf3d")

#undef KVN_EXPORTER_COMMAND

#endif
