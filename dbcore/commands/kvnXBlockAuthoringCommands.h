#ifndef KVN_XBLOCK_AUTHORING_COMMANDS_H
#define KVN_XBLOCK_AUTHORING_COMMANDS_H

// The commands that make, export, edit and copy xBlocks: from a drawing
// file, from the selection and from up to five representation files; into
// packages; the descriptor in the "xBlock Definition" dialog; a project
// xBlock's folder under the next free name.
#include <QString>

class OdEdCommandContext;

// Set by assemblexblockfile for the createmultiblock run it starts, which
// then keeps the name it is given and clears the flag.
bool& assemblingXBlock();

// The origin as the command texts carry it: x,y,z in 'g' format with six
// significant digits.
QString xBlockOriginText(double x, double y, double z);

void _createmultiblock_func(OdEdCommandContext* pCmdCtx);
void _assemblexblockfile_func(OdEdCommandContext* pCmdCtx);
void _definexblockprj_func(OdEdCommandContext* pCmdCtx);
void _exportmultiblock_func(OdEdCommandContext* pCmdCtx);
void _exportxblockprj_func(OdEdCommandContext* pCmdCtx);
void _modifyxblockprj_func(OdEdCommandContext* pCmdCtx);
void _duplicatexblock_func(OdEdCommandContext* pCmdCtx);

#endif
