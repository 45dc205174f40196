#ifndef KVN_DB_CORE_DRAWING_H
#define KVN_DB_CORE_DRAWING_H

// The drawing helpers of the core module that its commands and features use:
// the current space, the UCS normal, a drawing copied in as a block. The
// module object offers them under its own name too.
#include "OdDbObjectId.h"
#include "OdEdCommandContext.h"
#include "OdGeVector3d.h"
#include "OdString.h"

class OdDbDatabase;

struct kvnDbCoreDrawing
{
  // The block of the drawing's current space (model space while TILEMODE is on).
  static OdDbObjectId activeBlockTableRecord(OdDbDatabase* pDb);
  // The normal of the drawing's current UCS; the Z axis while new entities go
  // to a paper space.
  static OdGeVector3d ucsNormal(OdDbDatabase* pDb);
  // A new block of the drawing named blockName holding copies of the source
  // drawing's model space (symbol records matched by name); the source stays
  // as it was. The name must be free; a failed copy leaves no block.
  static OdDbObjectId copyDrawingAsBlock(OdDbDatabase* pDb, OdDbDatabase* source, const OdString& blockName);
};

// The context of a command run in a drawing; OdError_NotThatKindOfClass for a
// context of another kind (or none).
OdDbCommandContextPtr kvnDbCommandContextOf(OdEdCommandContext* pCmdCtx);

#endif
