#ifndef KVN_FENCE_GATE_DRAWABLE_H
#define KVN_FENCE_GATE_DRAWABLE_H

// The FenceGate command's preview: the panel's gate closed where the point
// meets the fence, or a placeholder box for a drawable without drawing or fence.
#include "kvnDbFence.h"
#include "kvnFencesCommands.h"

#include "OdDb3dSolid.h"
#include "OdDbDatabase.h"
#include "OdGeMatrix3d.h"
#include "OdGiDrawable.h"
#include "OdGiWorldDraw.h"

class FenceGateDrawable : public OdGiDrawableImpl<OdGiDrawable>
{
public:
  // placeholder: show the placeholder box instead of the gate.
  void setup(OdDbDatabase* db, kvnDbFence* fence, bool placeholder = false)
  {
    m_db = db;
    m_fence = fence;
    m_placeholder = placeholder;
    if (placeholder)
      makePlaceholder();
    else
      rebuildMesh();
  }
  void rebuildMesh()
  {
    m_meshes.clear();
    if (!m_db || m_fence.isNull())
    {
      m_placeholder = true;
      makePlaceholder();
      return;
    }
    m_meshes.SetDataBase(m_db);
    const bool wasRead = !m_fence->isWriteEnabled();
    if (wasRead)
      m_fence->upgradeOpen();
    SFenceGate& gate = kvnFenceGateCommand::panelGate();
    m_fence->CreateGateMesh(gate, m_meshes);
    gate.placed = true;
    if (wasRead)
      m_fence->downgradeOpen();
  }
  void setPosition(const OdGePoint3d& point)
  {
    m_onFence = false;
    m_point = point;
    if (m_fence.isNull())
      return;
    double station = 0.0;
    m_onFence = m_fence->PointOnCurve(m_point, m_angle, station, kvnFenceGateCommand::panelGate().Width / 2.0);
  }
  const OdGePoint3d& position() const { return m_point; }
  bool onFence() const { return m_onFence; }
  int meshCount() const { return m_meshes.getMeshCount(); }
  bool showsPlaceholder() const { return m_placeholder; }
  const OdDbEntityPtr& placeholderSolid() const { return m_placeholderSolid; }

  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return 257; }
  bool subWorldDraw(OdGiWorldDraw* draw) const override
  {
    if (!m_onFence)
      return false;
    draw->geometry().pushModelTransform(OdGeMatrix3d::translation(m_point.asVector()) *
                                        OdGeMatrix3d::rotation(m_angle, OdGeVector3d::kZAxis));
    if (kvnFenceGateCommand::panelGate().placed || !m_placeholder)
      drawMeshes(draw);
    else if (!m_placeholderSolid.isNull())
      draw->geometry().draw(m_placeholderSolid.get());
    draw->geometry().popModelTransform();
    return true;
  }
  void subViewportDraw(OdGiViewportDraw*) const override {}
  void drawMeshes(OdGiWorldDraw* draw) const
  {
    for (int i = 0; i < m_meshes.getMeshCount(); ++i)
    {
      kvnDbPolyMeshPtr mesh;
      bool allowed = false;
      if (m_meshes.getMeshAt(i, mesh, &allowed) && allowed && !mesh.isNull() && mesh->database())
        draw->geometry().draw(mesh.get());
    }
  }

private:
  // A yellow box of 2 by 0.1 by 2 drawing units.
  void makePlaceholder()
  {
    OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
    if (solid->createBox(2.0, 0.1, 2.0) != eOk)
      return;
    solid->setColorIndex(2, true);
    m_placeholderSolid = solid;
  }

  OdDbDatabase* m_db = nullptr;
  kvnDbFencePtr m_fence;
  OdGePoint3d m_point;
  double m_angle = 0.0;
  bool m_onFence = false;
  bool m_placeholder = true;
  OdDbEntityPtr m_placeholderSolid;
  CEntityMeshManager m_meshes;
};

#endif
