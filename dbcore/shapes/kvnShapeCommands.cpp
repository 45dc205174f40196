// The four shape commands, each one operation over the shared body.
#include "kvnShapeCommandSet.h"
#include "kvnShapeBooleanCommand.h"

void _xunion_func(OdEdCommandContext* pCmdCtx) { runShapeBooleanCommand(pCmdCtx, kvnDbPolyShape::kFuse); }
void _xsubtract_func(OdEdCommandContext* pCmdCtx) { runShapeBooleanCommand(pCmdCtx, kvnDbPolyShape::kSubtractAB); }
void _xintersect_func(OdEdCommandContext* pCmdCtx) { runShapeBooleanCommand(pCmdCtx, kvnDbPolyShape::kIntersect); }
void _xappend_func(OdEdCommandContext* pCmdCtx) { runShapeBooleanCommand(pCmdCtx, kvnDbPolyShape::kAppend); }
