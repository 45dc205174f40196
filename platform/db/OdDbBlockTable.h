/*
 * Declares the block table class and the two space names.
 */
#ifndef OD_DB_BLOCK_TABLE_H
#define OD_DB_BLOCK_TABLE_H

#include "OdDbSymbolTable.h"

ODDB_DECLARE_SYMBOL_TABLE(OdDbBlockTable)

#define ODDB_MODEL_SPACE OD_T("*Model_Space")
#define ODDB_PAPER_SPACE OD_T("*Paper_Space")

#endif
