#ifndef KVN_XBLOCK_REPLACE_H
#define KVN_XBLOCK_REPLACE_H

// Every xBlock of a drawing replaced by one representation's content.
#include "kvnDbXBlock.h"

#include "OdDbDatabase.h"

// In one transaction: each xBlock of each block that holds them is
// replaced in its block by the representation's content and erased; the
// external references are bound and inserted when any was replaced, the
// drawing keeping its identity (a copy made twice is the same). The
// first failure aborts the transaction (the drawing is as before) and
// answers false; false for a null drawing.
bool replaceXBlocksByRepresentation(OdDbDatabase* pDb, kvnDbXBlock::RepresentationType representation);
inline bool replaceXBlocks(OdDbDatabase* pDb, kvnDbXBlock::RepresentationType representation)
{
  return replaceXBlocksByRepresentation(pDb, representation);
}

#endif
