#ifndef KVN_TEXT_STYLE_PANEL_H
#define KVN_TEXT_STYLE_PANEL_H

// The small toolbar a text command shows while the text is typed: the new
// text's colour, layer and transparency. Its set callback also takes the
// names "TextEntityStyleToolbar/TextSetPosition" and ".../TextSetAlignment",
// which hand the keyword "Position" or "Alignment" to the waiting prompt, so
// the command asks for that point again.
#include "ConfigurablePropBase.h"

#include "OdDbObjectId.h"

class OdDbDatabase;
class StringTracker;
class TextEntityAdapter;

// The callbacks hold the references: valid while the command runs.
ConfigurablePropBasePtr kvnCreateTextStylePanel(TextEntityAdapter& text, StringTracker& tracker, OdDbDatabase* db,
                                                const OdDbObjectId& startStyle);

#endif
