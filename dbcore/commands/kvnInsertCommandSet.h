/*
 * Declares the insertion, import, block and placement commands and gathers their classes into one
 * set type. Each macro line names a command and its group, and the alias at the end lists the
 * matching class as the name between an underscore and "_cmd". The two lists have to be kept in
 * step: a command that is declared but not listed is no part of the set, and a listed class has to
 * be declared above the alias.
 */
#ifndef KVN_INSERT_COMMAND_SET_H
#define KVN_INSERT_COMMAND_SET_H

// The insertion, import, block and xBlock, model placement and scale commands.
#include "kvnCommandSet.h"

// The first argument is a bare word, not a string, because the class name is formed from it:
// pdfinsert becomes _pdfinsert_cmd in the alias below. The functions that do the work follow the
// same pattern, as _pdfinsert_func and _placemodel_func do.
KVN_GENERATED_COMMAND(createmultiblock, "xBlocksInternal")
KVN_GENERATED_COMMAND(insertmultiblock, "xBlocksInternal")
KVN_GENERATED_COMMAND(bindmultiblock, "xBlocksInternal")
KVN_GENERATED_COMMAND(exportmultiblock, "xBlocksInternal")
KVN_GENERATED_COMMAND(setmultiblocksrepresentation, "xBlocksInternal")
KVN_GENERATED_COMMAND(duplicatexblock, "xBlocks")
KVN_GENERATED_COMMAND(exportselection, "xBlocks")
KVN_GENERATED_COMMAND(assemblexblockfile, "xBlocks")
KVN_GENERATED_COMMAND(definexblockprj, "xBlocks")
KVN_GENERATED_COMMAND(insertxblockprj, "xBlocks")
KVN_GENERATED_COMMAND(insertxblockfile, "xBlocks")
KVN_GENERATED_COMMAND(insertxblockinstance, "xBlocks")
KVN_GENERATED_COMMAND(insertxblockcatalog, "xBlocks")
KVN_GENERATED_COMMAND(modifyxblockprj, "xBlocks")
KVN_GENERATED_COMMAND(exportxblockprj, "xBlocks")
KVN_GENERATED_COMMAND(relocatexblocks, "xBlocks")
KVN_GENERATED_COMMAND(xblockstool, "xBlocks")
KVN_GENERATED_COMMAND(xblockfix, "xBlocks")
KVN_GENERATED_COMMAND(shape2d, "vIraz")
KVN_GENERATED_COMMAND(pdfinsert, "vIraz")
KVN_GENERATED_COMMAND(imageinsert, "vIraz")
KVN_GENERATED_COMMAND(scale2p, "vIraz")
KVN_GENERATED_COMMAND(importmoasure, "vIraz")
KVN_GENERATED_COMMAND(scaleunits, "vIraz")
KVN_GENERATED_COMMAND(block_makeunique, "vIraz")
KVN_GENERATED_COMMAND(block_selectsame, "vIraz")
KVN_GENERATED_COMMAND(relocateinstances, "vIraz")
KVN_GENERATED_COMMAND(block, "xUtilities")
KVN_GENERATED_COMMAND(placemodel, "xImport")
KVN_GENERATED_COMMAND(placemodelasgroup, "xImport")
KVN_GENERATED_COMMAND(importtoblock, "xImport")
KVN_GENERATED_COMMAND(placemodelex, "xImport")

using kvnInsertCommandSet = kvnCommandSet<_createmultiblock_cmd, _insertmultiblock_cmd, _bindmultiblock_cmd,
    _exportmultiblock_cmd, _setmultiblocksrepresentation_cmd, _duplicatexblock_cmd, _exportselection_cmd,
    _assemblexblockfile_cmd, _definexblockprj_cmd, _insertxblockprj_cmd, _insertxblockfile_cmd,
    _insertxblockinstance_cmd, _insertxblockcatalog_cmd, _modifyxblockprj_cmd, _exportxblockprj_cmd,
    _relocatexblocks_cmd, _xblockstool_cmd, _xblockfix_cmd, _shape2d_cmd, _pdfinsert_cmd, _imageinsert_cmd,
    _scale2p_cmd, _importmoasure_cmd, _scaleunits_cmd, _block_makeunique_cmd, _block_selectsame_cmd,
    _relocateinstances_cmd, _block_cmd, _placemodel_cmd, _placemodelasgroup_cmd, _importtoblock_cmd,
    _placemodelex_cmd>;

#endif
