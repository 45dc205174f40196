#ifndef KVN_FBX_ENTITY_INTERFACES_H
#define KVN_FBX_ENTITY_INTERFACES_H

// Interfaces of entities with precise picking, per-marker materials and
// animation. They have no run-time class: callers reach them by a
// dynamic_cast of the entity.
#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"

#include "OdaCommon.h"

#include <QStringList>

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
