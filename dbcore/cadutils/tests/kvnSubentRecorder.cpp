#include "kvnSubentRecorder.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnSubentRecorder, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNSUBENTRECORDER"), OD_T("kvnTests"));

OdResult kvnSubentRecorder::subTransformBy(const OdGeMatrix3d&)
{
  assertWriteEnabled();
  ++wholeCalls;
  return eOk;
}

OdResult kvnSubentRecorder::subTransformSubentPathsBy(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d&)
{
  assertWriteEnabled();
  movedPaths = paths;
  return eOk;
}
