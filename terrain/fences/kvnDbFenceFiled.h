#ifndef KVN_DB_FENCE_FILED_H
#define KVN_DB_FENCE_FILED_H

// The fence's filed state, shared by its sources.
#include "kvnDbFence.h"

#include "CBillOfMaterials.h"
#include "kvnOCMaterialManager.h"
#include "kvnOdDbSplineStaticEx.h"

#include <QObject>

constexpr int kFenceGroupRows = 5;

// Everything the fence files after the spline's fields: read into a fresh
// one and taken over whole, so a damaged record leaves the fence as it was.
struct kvnDbFence::Filed
{
  // Written by the point-array grip query, which is const.
  mutable int splineGripCount = 0;
  SFenceParameters params;
  std::shared_ptr<kvnOCMaterialManager> materialManager;
  CEntityMeshManager partMeshes, railMeshes, gateMeshes;
  std::array<int, kFenceGroupRows * kVariants> partMeshGroups;
  OdArray<SFenceGate> gates;
  OdArray<SFenceColumn> columns;
  CModifySplineInterface::PathData terrainPath;
  kvnFieldEntityUnitTransform unitTransform;
  CBillOfMaterials bom;
  OdGePoint3dArray spineSamples;
  std::shared_ptr<kvnDbFenceIfcData> ifc;

  Filed()
  {
    partMeshGroups.fill(-1);
    bom.setPrefix(OdString::fromQString(QObject::tr("Fence")));
  }
  int& group(int row, int variant) { return partMeshGroups[size_t(row * kVariants + variant)]; }
};

#endif
