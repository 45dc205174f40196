#ifndef KVN_BLOCK_PICK_H
#define KVN_BLOCK_PICK_H

// The values of the pick inside block references: a snapshot of a view with a
// model transform, and the candidates a pick finds.
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdGsView.h"

#include <cmath>

struct kvnPickViewInfo
{
  OdGeMatrix3d modelToWorld;
  OdGeMatrix3d worldToEye;
  OdGeMatrix3d modelToEye;
  OdGeMatrix3d projection;
  OdGeMatrix3d screen;
  OdGeMatrix3d worldToDevice;
  OdGePoint3d location;
  OdGePoint3d target;
  OdGeVector3d up;
  // Where pick lines start: the camera (parallel) or the eye of the projection (perspective).
  OdGePoint3d eye;
  bool perspective = false;

  static kvnPickViewInfo fromView(const OdGsView& view, const OdGeMatrix3d& modelToWorld)
  {
    kvnPickViewInfo info;
    info.modelToWorld = modelToWorld;
    info.worldToEye = view.viewingMatrix();
    info.modelToEye = info.worldToEye * modelToWorld;
    info.projection = view.projectionMatrix();
    info.screen = view.screenMatrix();
    info.worldToDevice = view.worldToDeviceMatrix();
    info.location = view.position();
    info.target = view.target();
    info.up = view.upVector();
    info.perspective = view.isPerspective();
    info.eye = info.location;
    if (info.perspective && std::fabs(info.projection(3, 2)) > 1e-300)
      info.eye = info.target + (info.target - info.location).normal() / info.projection(3, 2);
    return info;
  }
  // The same view with another model transform.
  kvnPickViewInfo derived(const OdGeMatrix3d& newModelToWorld) const
  {
    kvnPickViewInfo info = *this;
    info.modelToWorld = newModelToWorld;
    info.modelToEye = worldToEye * newModelToWorld;
    return info;
  }
};

struct kvnPickCandidate
{
  OdDbObjectIdArray path;  // the entity, then its block references, innermost first
  int kind = 0;            // 1: the entity's own pick, 0: the generic test
  OdUInt64 marker = 0;
  double distance = 0.0;   // from the eye to the hit (or to the box centre for a miss)
  bool hit = true;         // false: the line missed it (ranked by its box centre)
  OdGePoint3d point;       // the hit (the box centre for a miss), in world coordinates
};
typedef OdArray<kvnPickCandidate> kvnPickCandidateArray;

#endif
