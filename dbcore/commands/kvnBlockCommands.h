#ifndef KVN_BLOCK_COMMANDS_H
#define KVN_BLOCK_COMMANDS_H

// The commands on ordinary blocks: a block from the selection, the selection
// of every reference of one block, dropping references onto the surface
// below, and giving one reference its own copy of its block.
#include "OdString.h"

#include <QString>

class OdDbBlockTable;
class OdEdCommandContext;

// The name block_makeunique gives the copy of an ordinary block: the name
// without a trailing "_<n>" (n >= 1), "_" and the first counter from 1 that
// the table does not hold.
OdString uniqueBlockCopyName(const OdString& sourceName, const OdDbBlockTable* table);

void _block_func(OdEdCommandContext* pCmdCtx);
void _block_selectsame_func(OdEdCommandContext* pCmdCtx);
void _relocateinstances_func(OdEdCommandContext* pCmdCtx);
void _block_makeunique_func(OdEdCommandContext* pCmdCtx);

#endif
