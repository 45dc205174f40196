#ifndef KVN_BLOCK_INSERTION_H
#define KVN_BLOCK_INSERTION_H
// The placement loop of block instances: each new reference is dragged to
// its insertion point, one after another, until Esc or an empty input (which
// may restart a command).
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"

#include <QString>

class OdDbDatabase;
class OdEdCommandContext;

// The block record new instances go to: the active layout's, or the model
// space while a floating viewport of the paper space is active.
OdDbObjectId insertionSpaceId(OdDbDatabase* database);

// On return transform holds the block transform of the last instance placed.
void insertBlockInstances(OdEdCommandContext* context, const OdDbObjectId& blockId, OdGeMatrix3d& transform,
                          const QString& restartCommand, bool repeat);

// The loop with the place-model options panel: every instance starts from
// the caller's transform and takes the panel's scale, rotation and mirroring;
// the panel's multi-insert switch decides after each placement whether
// another follows. An error inside the loop ends it and resets the console's
// input.
void insertBlockInstancesWithPanel(OdEdCommandContext* context, const OdDbObjectId& blockId,
                                   const OdGeMatrix3d& transform, const QString& restartCommand, bool multiInsert);

namespace kvn
{
namespace utilities
{
namespace commandEx
{
// The loop with a copy of the caller's transform.
void continueBlockInsert(OdEdCommandContext* context, OdDbObjectId blockId, OdGeMatrix3d transform,
                         const QString& restartCommand, bool repeat);
} // namespace commandEx
} // namespace utilities
} // namespace kvn

#endif
