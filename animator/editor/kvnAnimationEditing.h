#ifndef KVN_ANIMATION_EDITING_H
#define KVN_ANIMATION_EDITING_H

// What the editor's widgets, models and dialogs share: opening an animation
// by id for one call, and the types they carry in variants and queued calls.
#include "kvnAnimator.h"
#include "kvnDbAnimation.h"

#include "OdDbDatabase.h"
#include "OdDbObjectId.h"

#include <QList>
#include <QMetaType>

class kvnEncodingSettingsWidget;

Q_DECLARE_METATYPE(const kvnAnimationTrack*)
Q_DECLARE_METATYPE(const kvnCameraCut*)
Q_DECLARE_METATYPE(kvnAnimationItem::AnimationType)
Q_DECLARE_METATYPE(kvnAnimationItem::ParameterType)

// The animation of id, open in mode; null for a null or erased id. An object
// of another class throws OdError_NotThatKindOfClass.
inline kvnDbAnimationPtr openAnimation(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead)
{
  if (id.isNull() || id.isErased())
    return kvnDbAnimationPtr();
  OdDbObjectPtr object = id.openObject(mode);
  if (object.isNull())
    return kvnDbAnimationPtr();
  return kvnDbAnimationPtr(object);
}

// The edited animation (kvnAnimator::globalEditingAnimationId), as above.
inline kvnDbAnimationPtr openEditedAnimation(OdDb::OpenMode mode = OdDb::kForRead)
{
  return openAnimation(kvnAnimator::globalEditingAnimationId(), mode);
}

// Starts the undo step of one edit the user makes in the editor: one undo
// takes back what the edit changes next, and nothing before it.
inline void startAnimationEdit(const OdDbObjectId& animationId = kvnAnimator::globalEditingAnimationId())
{
  if (OdDbDatabase* pDb = animationId.database())
    pDb->startUndoRecord();
}

// The read form of an open animation (the write forms assert write access).
inline const kvnDbAnimation* constOf(const kvnDbAnimationPtr& animation) { return animation.get(); }

// Registers the editor's variant and queued-call types (the module's start).
void registerAnimationEditorTypes();

#endif
