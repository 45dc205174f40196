#ifndef SIMPLIFIED_VIEWPORT_INFO_H
#define SIMPLIFIED_VIEWPORT_INFO_H

// A viewport made from the pick snapshot of a view: it answers from the
// snapshot's matrices and camera, and keeps the snapshot's model transform,
// which a selection reactor takes as the drawable's model-to-world transform.
// Reference counting is the holder's (OdStaticRxObject).
#include "OdGiWorldDraw.h"
#include "kvnBlockPick.h"

class SimplifiedViewportInfo : public OdGiViewport
{
public:
  SimplifiedViewportInfo() = default;
  explicit SimplifiedViewportInfo(const kvnPickViewInfo& info) : m_info(info) {}

  const kvnPickViewInfo& info() const { return m_info; }
  const OdGeMatrix3d& modelTransform() const { return m_info.modelToWorld; }
  // The same view with another model transform.
  void setModelTransform(const OdGeMatrix3d& modelToWorld) { m_info = m_info.derived(modelToWorld); }

  OdGeMatrix3d getModelToEyeTransform() const override { return m_info.modelToEye; }
  OdGeMatrix3d getEyeToModelTransform() const override { return m_info.modelToEye.inverse(); }
  OdGeMatrix3d getWorldToEyeTransform() const override { return m_info.worldToEye; }
  OdGeMatrix3d getEyeToWorldTransform() const override { return m_info.worldToEye.inverse(); }
  bool isPerspective() const override { return m_info.perspective; }
  OdGePoint3d getCameraLocation() const override { return m_info.location; }
  OdGePoint3d getCameraTarget() const override { return m_info.target; }
  OdGeVector3d getCameraUpVector() const override { return m_info.up; }

private:
  kvnPickViewInfo m_info;
};

#endif
