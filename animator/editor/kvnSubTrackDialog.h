#ifndef KVN_SUB_TRACK_DIALOG_H
#define KVN_SUB_TRACK_DIALOG_H

// The sub-track dialog: an item's animation type, its parameter name and
// value type, and the motion options, edited on a copy of the item.
#include "kvnDbAnimation.h"

class kvnAnimationEditorWidget;

// 1 when accepted (the copy changed, its keyframes emptied when their form
// changes after a confirmation); 0 when cancelled or declined, the copy untouched.
int editSubTrack(kvnAnimationEditorWidget* editor, kvnDbAnimationPtr animation, const kvnAnimationTrack& track,
                 kvnAnimationItem& item);

#endif
