#ifndef KVN_DB_FENCE_FILED_H
#define KVN_DB_FENCE_FILED_H

// The fence's filed state, shared by its sources.
#include "kvnDbFence.h"

#include "CBillOfMaterials.h"
#include "kvnOCMaterialManager.h"
#include "kvnOdDbSplineStaticEx.h"

#include <QObject>

// Everything the fence files after the spline's fields: read into a fresh
// one and taken over whole, so a damaged record leaves the fence as it was.
struct kvnDbFence::Filed
{
  // Written by the point-array grip query, which is const.
  mutable int splineGripCount = 0;
  SFenceParameters params;
  std::shared_ptr<kvnOCMaterialManager> materialManager;
  CEntityMeshManager partMeshes, railMeshes, gateMeshes;
  kvnFencePartGroups partGroups;
  OdArray<SFenceGate> gates;
  OdArray<SFenceColumn> columns;
  CModifySplineInterface::PathData terrainPath;
  kvnFieldEntityUnitTransform unitTransform;
  CBillOfMaterials bom;
  OdGePoint3dArray spineSamples;
  std::shared_ptr<kvnDbFenceIfcData> ifc;

  Filed() { bom.setPrefix(OdString::fromQString(QObject::tr("Fence"))); }
};

#endif
