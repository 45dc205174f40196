#ifndef KVN_XBLOCK_ANIMATION_LIST_H
#define KVN_XBLOCK_ANIMATION_LIST_H

// A block's animation list for one representation as the content library
// gives it ("scene:anim,anim;scene:anim"), split into its scenes.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One animated part (scene) of a block: its name and its animations' names.
typedef QPair<QString, QStringList> kvnBlockPartAnimations;

// Empty pieces dropped; entries that are not one name and one list skipped.
QList<kvnBlockPartAnimations> splitBlockAnimations(const QString& text);

#endif
