#ifndef KVN_KEYFRAME_VALUE_DIALOG_H
#define KVN_KEYFRAME_VALUE_DIALOG_H

// The "Edit Value" dialog of one keyframe (its time and its value by the
// sub-track's type) and the chooser of one animation per animated part of a
// block (the library's texts split by splitBlockAnimations).
#include "kvnDbAnimation.h"
#include "kvnXBlockAnimationList.h"

#include <QPair>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class kvnAnimationEditorWidget;

// The edited animation (kvnAnimator::globalEditingAnimationId) open for read.
kvnDbAnimationPtr editedAnimation();

// 1 when accepted, with time and value rewritten; controls left as shown
// give back what they showed from. 0 when cancelled, both untouched.
int editKeyframeValue(kvnAnimationEditorWidget* editor, const kvnAnimationItem& item, int& time, QVariant& value);

class QXBlockAnimationsSelector : public QWidget
{
  Q_OBJECT

public:
  // choiceLists: one text per representation (five; missing ones count as empty).
  QXBlockAnimationsSelector(const QStringList& choiceLists, const QString& currentValue, QWidget* parent = nullptr);

  // Each choice box's current data followed by ";", in their order.
  QString value() const;
};

#endif
