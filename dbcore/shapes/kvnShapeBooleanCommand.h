#ifndef KVN_SHAPE_BOOLEAN_COMMAND_H
#define KVN_SHAPE_BOOLEAN_COMMAND_H
// The body of the shape commands: the user picks area shapes one after
// another and they are chained into boolean shapes by one operation.
#include "kvnDbPolyShape.h"

class OdEdCommandContext;

void runShapeBooleanCommand(OdEdCommandContext* pCmdCtx, kvnDbPolyShape::kvnPolyShapeOperation operation);

#endif
