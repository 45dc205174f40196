#ifndef KVN_FBX_ENTITY_INTERFACES_H
#define KVN_FBX_ENTITY_INTERFACES_H

// Interfaces of entities with precise picking, per-marker materials and
// animation. They have no run-time class: callers reach them by a
// dynamic_cast of the entity.
#include "OdDbObjectId.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdGi.h"
#include "OdResult.h"
#include "OdString.h"

#include <QMap>
#include <QRecursiveMutex>
#include <QStringList>

class OdGeLine3d;
class OdGeMatrix3d;
class OdGePoint2d;

class kvnIPickable
{
public:
  // 3 (not implemented): the caller falls back to box picking.
  virtual OdResult rayIntersect(const OdGeMatrix3d& transform, const OdGeLine3d& pickLine, OdGePoint3d& point,
                                OdGeVector3d& normal, int& faceIndex) const
  {
    (void)transform; (void)pickLine; (void)point; (void)normal; (void)faceIndex;
    return eNotImplementedYet;
  }
  virtual OdResult dcIntersect(const OdGePoint2d* rectangle, const OdGeMatrix3d& worldToDevice,
                               const OdGeMatrix3d& transform, const OdGeLine3d& pickLine,
                               QMap<double, OdGsMarker>& hits, QRecursiveMutex* mutex) const
  {
    (void)rectangle; (void)worldToDevice; (void)transform; (void)pickLine; (void)hits; (void)mutex;
    return eNotImplementedYet;
  }
  virtual ~kvnIPickable() = default;
};

class kvnIMultiMaterialEntity
{
public:
  virtual ~kvnIMultiMaterialEntity() = default;
  virtual bool supportGsMarkerMaterial(OdGsMarker marker) const = 0;
  virtual OdDbObjectId getGsMarkerMaterial(OdGsMarker marker) const = 0;
  virtual OdResult setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId) = 0;
};

// Times in milliseconds.
class kvnIAnimatedEntity
{
public:
  virtual ~kvnIAnimatedEntity() = default;
  virtual QStringList getAnimations() const = 0;
  virtual int getCurrentAnimationIndex() const = 0;
  virtual void setCurrentAnimationIndex(int index) = 0;
  virtual OdInt32 getCurrentAnimationTime() const = 0;
  virtual OdInt32 getCurrentAnimationTotalTime() const = 0;
  virtual void setCurrentAnimationTime(OdInt32 milliseconds) = 0;
};

#endif
