#ifndef KVN_KEYFRAME_VALUE_DIALOG_H
#define KVN_KEYFRAME_VALUE_DIALOG_H

// The "Edit Value" dialog of one keyframe (its time and its value by the
// sub-track's type) and the chooser of one animation per animated part of a
// block, with the splitting of the library's animation texts it reads.
#include "kvnDbAnimation.h"

#include <QPair>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class kvnAnimationEditorWidget;

// One animated part of a block: its name and its animations' names.
typedef QPair<QString, QStringList> kvnBlockPartAnimations;

// A representation's text "part:anim,anim;part:anim" split into its parts;
// entries that are not one part name and one list are skipped.
QList<kvnBlockPartAnimations> splitBlockAnimations(const QString& text);

// The edited animation (kvnAnimator::globalEditingAnimationId) open for read.
kvnDbAnimationPtr editedAnimation();

// 1 when accepted, with time and value rewritten; controls left as shown
// give back what they showed from. 0 when cancelled, both untouched.
int editKeyframeValue(kvnAnimationEditorWidget* editor, const kvnAnimationItem& item, int& time, QVariant& value);

class QXBlockAnimationsSelector : public QWidget
{
public:
  // choiceLists: one text per representation (five; missing ones count as empty).
  QXBlockAnimationsSelector(const QStringList& choiceLists, const QString& currentValue, QWidget* parent = nullptr);

  // Each choice box's current data followed by ";", in their order.
  QString value() const;
};

#endif
