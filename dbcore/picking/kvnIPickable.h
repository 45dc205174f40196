#ifndef KVN_I_PICKABLE_H
#define KVN_I_PICKABLE_H

// Mix-in of entities that pick themselves precisely; callers reach it from an
// OdDbEntity by a dynamic_cast. Both tests answer eOk for a hit, 3 (not
// implemented) to leave the decision to the caller's generic test, and any
// other result for a miss.
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdResult.h"

#include <QMap>

class OdGeLinearEnt3d;
class OdGeMatrix3d;
class OdGsDCRect;

class kvnIPickable
{
public:
  // The pick line against the entity placed by matrix (model to world):
  // index is the selection marker of the hit, point the hit in world
  // coordinates, *normal (when given) the surface normal there.
  virtual OdResult rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, int& index,
                                OdGePoint3d& point, OdGeVector3d* normal) const
  {
    (void)line, (void)matrix, (void)index, (void)point, (void)normal;
    return static_cast<OdResult>(3);
  }
  // The device rectangle rect against the entity: matrix1 is world to
  // device, matrix2 model to world; hits receives one world point per marker.
  virtual OdResult dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& matrix1, const OdGeMatrix3d& matrix2,
                               const OdGeLinearEnt3d& line, QMap<qint64, OdGePoint3d>& hits) const
  {
    (void)rect, (void)matrix1, (void)matrix2, (void)line, (void)hits;
    return static_cast<OdResult>(3);
  }
  virtual ~kvnIPickable() = default;
};

#endif
