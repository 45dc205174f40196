#ifndef KVN_SUBENT_RECORDER_H
#define KVN_SUBENT_RECORDER_H

// A test entity that counts its whole transforms and keeps the sub-entities
// it was last asked to move. A test registers it with rxInit() and takes it
// off with rxUninit().
#include "OdDbEntity.h"
#include "OdDbSubentPath.h"

class kvnSubentRecorder : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnSubentRecorder);
  kvnSubentRecorder() = default;
  int wholeCalls = 0;
  OdDbFullSubentPathArray movedPaths;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subTransformSubentPathsBy(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform) override;
};

#endif
