#ifndef KVN_DB_FENCE_FILED_H
#define KVN_DB_FENCE_FILED_H

// The fence's filed state, shared by its sources.
#include "kvnDbFence.h"

#include "CBillOfMaterials.h"
#include "kvnOCMaterialManager.h"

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

// The spline's NURBS data, as the fence compares and keeps it.
inline void kvnFenceNurbsOf(const OdDbSpline* spline, OdGePoint3dArray& points, OdGeDoubleArray& knots,
                            OdGeDoubleArray& weights)
{
  int degree = 0;
  bool rational = false, closed = false, periodic = false;
  double pointTol = 0.0, knotTol = 0.0;
  spline->getNurbsData(degree, rational, closed, periodic, points, knots, weights, pointTol, knotTol);
}

#endif
