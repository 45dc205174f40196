#ifndef KVN_XBLOCK_MAINTENANCE_COMMANDS_H
#define KVN_XBLOCK_MAINTENANCE_COMMANDS_H

// The xBlock maintenance commands: binding the representations' external
// references, the representation the views show, dropping every instance
// onto the surface below it, repairing package files and the generation tool.
#include <QStringList>

#include <functional>

class OdEdCommandContext;

// What "xblockfix" asks the files with (the open-files dialog unless set;
// one file at the prompt for typed input).
using kvnPackageChooser = std::function<QStringList(const QString& caption)>;
kvnPackageChooser& xBlockFixPackageChooser();

void _bindmultiblock_func(OdEdCommandContext* pCmdCtx);
void _setmultiblocksrepresentation_func(OdEdCommandContext* pCmdCtx);
void _relocatexblocks_func(OdEdCommandContext* pCmdCtx);
void _xblockfix_func(OdEdCommandContext* pCmdCtx);
// Opens the xBlock generation tool on the command's drawing.
void _xblockstool_func(OdEdCommandContext* pCmdCtx);

#endif
