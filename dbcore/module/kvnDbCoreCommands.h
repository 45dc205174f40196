/*
 * Holds the command sets as members and offers their commands as one ordered list. The constructor
 * fills that list once, and callers then walk it through all(), both to add the commands and to
 * remove them.
 */
#ifndef KVN_DB_CORE_COMMANDS_H
#define KVN_DB_CORE_COMMANDS_H

// The module's command sets, one of each folder that defines commands.
#include "kvnCaptureCommandSet.h"
#include "kvnCurveCommandSet.h"
#include "kvnCustomEntityCommandSet.h"
#include "kvnEditCommandSet.h"
#include "kvnFbxCommandSet.h"
#include "kvnInsertCommandSet.h"
#include "kvnLawnCommandSet.h"
#include "kvnMeshReduceCommandSet.h"
#include "kvnPolyMeshCommandSet.h"
#include "kvnProductionCommandSet.h"
#include "kvnShapeCommandSet.h"
#include "kvnSpawnerCommandSet.h"
#include "kvnTextCommandSet.h"

#include "OdArray.h"

class kvnDbCoreCommands
{
public:
  kvnDbCoreCommands();
  // A copied list would still point at the commands of the source object's sets.
  kvnDbCoreCommands(const kvnDbCoreCommands&) = delete;
  kvnDbCoreCommands& operator=(const kvnDbCoreCommands&) = delete;

  // Every command of the sets in the order they are added.
  const OdArray<OdEdCommand*>& all() const { return m_all; }

private:
  // The sets are declared before m_all because members are built in this order and destroyed in
  // reverse.
  kvnCustomEntityCommandSet m_customEntities;
  kvnEditCommandSet m_editing;
  kvnPolyMeshCommandSet m_polyMesh;
  kvnCaptureCommandSet m_capture;
  kvnSpawnerCommandSet m_spawner;
  kvnTextCommandSet m_texts;
  kvnCurveCommandSet m_curves;
  kvnInsertCommandSet m_inserts;
  kvnShapeCommandSet m_shapes;
  kvnLawnCommandSet m_lawn;
  kvnFbxCommandSet m_fbx;
  kvnProductionCommandSet m_productions;
  kvnMeshReduceCommandSet m_meshReduce;
  // Plain pointers taken from the sets; nothing is deleted through them here.
  OdArray<OdEdCommand*> m_all;
};

#endif
