#ifndef KVN_DB_CUTTING_SHAPE_H
#define KVN_DB_CUTTING_SHAPE_H

// A shape that cuts the terrain.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).

#include "kvnTerrainParents.h"

class kvnDbCuttingShape : public kvnTerrainXSplineParent
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbCuttingShape);

  kvnDbCuttingShape() = default;

  // Deepness: the extra depth of an object placed on a building; CutSize:
  // how far the opening reaches through the wall (0: the wall thickness
  // decides); Active: whether the shape cuts at all. Not filed yet.
  void getParams(double& deepness, double& cutSize, bool& active) const
  {
    assertReadEnabled();
    deepness = m_deepness;
    cutSize = m_cutSize;
    active = m_active;
  }
  void setParams(double deepness, double cutSize, bool active)
  {
    assertWriteEnabled();
    m_deepness = deepness;
    m_cutSize = cutSize;
    m_active = active;
  }

private:
  double m_deepness = 0.0;
  double m_cutSize = 1.0;
  bool m_active = true;
};
typedef OdSmartPtr<kvnDbCuttingShape> kvnDbCuttingShapePtr;

#endif
