#ifndef OD_DB_NESTED_DRAW_LIMIT_H
#define OD_DB_NESTED_DRAW_LIMIT_H

// A lower budget for the outermost OdDbNestedDrawBudget scope of this thread
// (OdDbBlockReference.h), for walks whose every entity costs more than a
// view's (an export's node and mesh): at most limit entities in all, the
// message then naming limit. Nothing outside a scope or above its budget.
#include "OdaCommon.h"

void oddbLimitNestedDraw(OdUInt32 limit);

#endif
